#include "ulvtracer.h"

#include <opencv2/core.hpp>
#include <opencv2/imgproc.hpp>

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

struct ULVTracer::Pixels
{
    // What floodFill reads: 1 or 3 channels of 8 bits. It points into
    // m_image's own data when the format allows, otherwise into `converted`.
    cv::Mat pixels;
    cv::Mat converted;
    // floodFill's mask, two pixels wider and taller than the image. Only the
    // last region's box is ever non-zero inside the border, so it is cleared
    // box by box instead of whole (12 MB for a 4000 x 3000 image).
    cv::Mat mask;
    cv::Rect lastFill;
};

namespace {

// The pixel value at p as one number, to tell whether two seeds have the same
// colour (then they take the same region).
quint32 packedValue(const cv::Mat &pixels, int x, int y)
{
    if (pixels.channels() == 1)
        return pixels.at<uchar>(y, x);
    const cv::Vec3b v = pixels.at<cv::Vec3b>(y, x);
    return quint32(v[0]) | quint32(v[1]) << 8 | quint32(v[2]) << 16;
}

} // namespace

ULVTracer::ULVTracer()
    : m_pixels(std::make_unique<Pixels>())
{
}

ULVTracer::~ULVTracer() = default;

void ULVTracer::setImage(const QImage &image)
{
    if (!m_image.isNull() && image.cacheKey() == m_imageKey)
        return;
    m_image = image; // shared, not copied: the matrix may point into its data
    m_imageKey = image.cacheKey();
    m_pixels = std::make_unique<Pixels>();
    m_haveRegion = false;
    m_overlay = QImage();
    m_fillCount = 0;
}

void ULVTracer::setTolerance(int tolerance)
{
    tolerance = std::clamp(tolerance, MinTolerance, MaxTolerance);
    if (tolerance == m_tolerance)
        return;
    m_tolerance = tolerance;
    m_haveRegion = false;
}

void ULVTracer::setDetail(double detail)
{
    if (!std::isfinite(detail))
        return;
    m_detail = std::clamp(detail, MinDetail, MaxDetail);
}

bool ULVTracer::prepare()
{
    if (m_image.isNull() || m_image.width() <= 0 || m_image.height() <= 0)
        return false;
    Pixels &px = *m_pixels;
    if (!px.pixels.empty())
        return true;
    // The matrices only read the image (the fill writes the mask alone), so
    // pointing them at the image's constant data is safe and detaches nothing.
    auto *data = const_cast<uchar *>(m_image.constBits());
    const size_t step = size_t(m_image.bytesPerLine());
    const int w = m_image.width();
    const int h = m_image.height();
    switch (m_image.format()) {
    case QImage::Format_Grayscale8:
        px.pixels = cv::Mat(h, w, CV_8UC1, data, step);
        break;
    case QImage::Format_RGB888:
    case QImage::Format_BGR888:
        px.pixels = cv::Mat(h, w, CV_8UC3, data, step);
        break;
    case QImage::Format_RGB32:
    case QImage::Format_ARGB32:
    case QImage::Format_ARGB32_Premultiplied:
        // floodFill takes 1 or 3 channels: the four-byte pixels are wrapped as
        // they are and dropped to three once per image.
        cv::cvtColor(cv::Mat(h, w, CV_8UC4, data, step), px.converted, cv::COLOR_BGRA2BGR);
        px.pixels = px.converted;
        break;
    default: {
        const QImage rgb = m_image.convertToFormat(QImage::Format_RGB888);
        // The conversion is a temporary image: its pixels are copied out.
        cv::Mat(h, w, CV_8UC3, const_cast<uchar *>(rgb.constBits()), size_t(rgb.bytesPerLine()))
            .copyTo(px.converted);
        px.pixels = px.converted;
        break;
    }
    }
    px.mask = cv::Mat::zeros(h + 2, w + 2, CV_8UC1);
    px.lastFill = cv::Rect();
    return true;
}

ULVTracer::Outcome ULVTracer::fill(const QPoint &seed)
{
    if (!prepare())
        return NoImage;
    if (!m_image.rect().contains(seed))
        return OutsideImage;
    Pixels &px = *m_pixels;
    const quint32 value = packedValue(px.pixels, seed.x(), seed.y());
    if (m_haveRegion && value == m_regionSeedValue) {
        // Same colour inside the last region: the fill would give it again.
        const uchar inside = px.mask.at<uchar>(seed.y() + 1, seed.x() + 1);
        if (inside == 255)
            return Traced;
    }

    if (!px.lastFill.empty()) {
        // Mask coordinates are one pixel off the image's.
        px.mask(px.lastFill + cv::Point(1, 1)).setTo(0);
        px.lastFill = cv::Rect();
    }
    const double t = m_tolerance;
    cv::Rect box;
    const int flags = 4 | cv::FLOODFILL_FIXED_RANGE | cv::FLOODFILL_MASK_ONLY | (255 << 8);
    cv::floodFill(px.pixels, px.mask, cv::Point(seed.x(), seed.y()), cv::Scalar(), &box,
                  cv::Scalar(t, t, t), cv::Scalar(t, t, t), flags);
    ++m_fillCount;
    px.lastFill = box;
    m_haveRegion = true;
    m_regionSeedValue = value;
    m_regionBounds = QRect(box.x, box.y, box.width, box.height);
    m_overlay = QImage();
    return Traced;
}

QImage ULVTracer::regionOverlay(const QPoint &seed, const QColor &color, QRect *bounds)
{
    if (fill(seed) != Traced)
        return QImage();
    if (bounds)
        *bounds = m_regionBounds;
    const QRgb premultiplied = qPremultiply(color.rgba());
    if (!m_overlay.isNull() && m_overlayColor == premultiplied)
        return m_overlay;

    const QRect &r = m_regionBounds;
    QImage overlay(r.size(), QImage::Format_ARGB32_Premultiplied);
    overlay.fill(Qt::transparent);
    cv::Mat target(r.height(), r.width(), CV_8UC4, overlay.bits(), size_t(overlay.bytesPerLine()));
    const cv::Mat region = m_pixels->mask(cv::Rect(r.x() + 1, r.y() + 1, r.width(), r.height()));
    // The mask's border holds 1s; only the region holds 255.
    cv::Mat inside;
    cv::compare(region, 255, inside, cv::CMP_EQ);
    // Format_ARGB32 keeps a pixel as one 32-bit word: B, G, R, A bytes on
    // little-endian machines, A, R, G, B on big-endian ones.
    const quint32 word = premultiplied;
    uchar bytes[4];
    std::memcpy(bytes, &word, 4);
    target.setTo(cv::Scalar(bytes[0], bytes[1], bytes[2], bytes[3]), inside);
    m_overlay = overlay;
    m_overlayColor = premultiplied;
    return m_overlay;
}

ULVTracer::Outcome ULVTracer::trace(const QPoint &seed, QPolygon *polygon)
{
    const Outcome filled = fill(seed);
    if (filled != Traced)
        return filled;
    const QRect &r = m_regionBounds;
    if (r == m_image.rect())
        return WholeImage;

    // The box with a ring of one pixel around it, in mask coordinates: the
    // ring is the mask's border or pixels outside the region, so the contour
    // never touches the edge of what findContours sees.
    const cv::Rect ringed(r.x(), r.y(), r.width() + 2, r.height() + 2);
    cv::Mat inside;
    cv::compare(m_pixels->mask(ringed), 255, inside, cv::CMP_EQ);
    std::vector<std::vector<cv::Point>> contours;
    cv::findContours(inside, contours, cv::RETR_EXTERNAL, cv::CHAIN_APPROX_NONE,
                     cv::Point(r.x() - 1, r.y() - 1));
    // The region is connected, so it has one outer contour; the largest is
    // taken should rounding ever split it.
    const std::vector<cv::Point> *outer = nullptr;
    double largest = -1.0;
    for (const std::vector<cv::Point> &contour : contours) {
        const double area = std::abs(cv::contourArea(contour));
        if (area > largest) {
            largest = area;
            outer = &contour;
        }
    }
    if (!outer)
        return TooFewPoints;
    std::vector<cv::Point> simplified;
    cv::approxPolyDP(*outer, simplified, m_detail, true);
    if (simplified.size() < 3)
        return TooFewPoints;
    QPolygon result;
    result.reserve(int(simplified.size()));
    for (const cv::Point &p : simplified)
        result.append(QPoint(p.x, p.y));
    if (polygon)
        *polygon = result;
    return Traced;
}
