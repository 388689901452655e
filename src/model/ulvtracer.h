#ifndef ULVTRACER_H
#define ULVTRACER_H

#include <QColor>
#include <QImage>
#include <QPoint>
#include <QPolygon>
#include <QRect>

#include <memory>

// Turns a region of an image into a polygon: the region is the 4-connected set
// of pixels around a seed whose every channel lies within `tolerance` of the
// seed pixel's (a fixed range, so the region does not creep along gradients);
// its outer contour, holes ignored, is simplified so that no point of the result
// is farther than `detail` image pixels from the contour. Vertices are pixel
// centres in image coordinates.
//
// The work between two calls is reused: the image is wrapped (or converted once)
// when it changes, and the last region is kept, so hovering inside one region
// costs nothing after the first mouse move, and the click that follows traces
// the region already filled.
class ULVTracer
{
public:
    enum Outcome {
        Traced,
        NoImage,       // no image, or an empty one
        OutsideImage,  // the seed lies outside the image
        WholeImage,    // the region reaches all four sides: nothing to outline
        TooFewPoints   // the simplified outline has fewer than 3 vertices
    };

    static constexpr int DefaultTolerance = 32;
    static constexpr double DefaultDetail = 2.0;
    static constexpr int MinTolerance = 0;
    static constexpr int MaxTolerance = 255;
    static constexpr double MinDetail = 0.5;
    static constexpr double MaxDetail = 20.0;

    ULVTracer();
    ~ULVTracer();
    ULVTracer(const ULVTracer &) = delete;
    ULVTracer &operator=(const ULVTracer &) = delete;

    // The image to trace in. The same image again (same cache key) keeps the
    // prepared pixels and the last region.
    void setImage(const QImage &image);
    QImage image() const { return m_image; }

    // Clamped to MinTolerance..MaxTolerance and MinDetail..MaxDetail.
    void setTolerance(int tolerance);
    int tolerance() const { return m_tolerance; }
    void setDetail(double detail);
    double detail() const { return m_detail; }

    // The region around `seed` as a picture of its bounding box, filled with
    // `color` where the region is and transparent elsewhere
    // (Format_ARGB32_Premultiplied); *bounds receives the box in image
    // coordinates. A null image when there is no region (see Outcome; a region
    // reaching all four sides is still shown).
    QImage regionOverlay(const QPoint &seed, const QColor &color, QRect *bounds);

    // The traced polygon for a click at `seed`, or why there is none.
    Outcome trace(const QPoint &seed, QPolygon *polygon);

    // How many flood fills ran since the image was set: lets tests and the
    // benchmark see that moves within a region reuse it.
    int fillCount() const { return m_fillCount; }

private:
    struct Pixels;
    // Fills the region around seed unless the last one is still valid for it.
    Outcome fill(const QPoint &seed);
    bool prepare();

    QImage m_image;
    qint64 m_imageKey = 0;
    std::unique_ptr<Pixels> m_pixels; // the OpenCV side: image matrix and mask
    int m_tolerance = DefaultTolerance;
    double m_detail = DefaultDetail;
    int m_fillCount = 0;

    // The last region: valid while the image and tolerance stay.
    bool m_haveRegion = false;
    QRect m_regionBounds;
    quint32 m_regionSeedValue = 0;
    QImage m_overlay;
    QRgb m_overlayColor = 0;
};

#endif // ULVTRACER_H
