#include "ulvhittester.h"

#include <QImage>

#include <algorithm>
#include <cmath>

#include "ulv.h"
#include "ulvitem.h"
#include "ulvmodel.h"

namespace {

// The smallest box holding the shape; the image's box for "default".
QRectF shapeBounds(const ULV::Shape &shape, const QSizeF &imageSize)
{
    switch (shape.kind) {
    case ULV::RectShape:
        return shape.rect;
    case ULV::CircleShape:
        return QRectF(shape.centre.x() - shape.radius, shape.centre.y() - shape.radius,
                      2 * shape.radius, 2 * shape.radius);
    case ULV::PolyShape:
        return shape.polygon.boundingRect();
    case ULV::DefaultShape:
        return QRectF(QPointF(0, 0), imageSize);
    }
    return QRectF();
}

// Whole-pixel positions are kept within this range, so that sizes computed
// from them fit an int even for absurd coordinates.
constexpr double PositionLimit = 1 << 29;

} // namespace

ULVHitTester::ULVHitTester(const ULVModel &model)
{
    const QImage *image = model.image();
    if (image && !image->isNull())
        m_imageSize = image->size();
    const QVector<ULVItem *> items = model.items();
    QVector<ULV::Shape> shapes;
    shapes.reserve(items.size());
    for (const ULVItem *item : items)
        shapes.append(ULV::htmlShape(item->attribute(ULV::ATTR_SHAPE), item->attribute(ULV::ATTR_COORDS)));
    build(shapes);
}

ULVHitTester::ULVHitTester(const QVector<ULV::Shape> &shapes, const QSizeF &imageSize)
    : m_imageSize(imageSize)
{
    build(shapes);
}

void ULVHitTester::build(const QVector<ULV::Shape> &shapes)
{
    m_areas.clear();
    m_areas.reserve(shapes.size());
    for (const ULV::Shape &shape : shapes) {
        Area area;
        area.shape = shape;
        if (!shape.empty && (shape.kind != ULV::DefaultShape || !m_imageSize.isEmpty())) {
            area.bounds = shapeBounds(shape, m_imageSize);
            // Browsers reject a point outside the box of the area's outline
            // before testing the outline, so a shape whose box has no width
            // or no height (a flat rectangle or polygon) is never hit, not even
            // on its line.
            area.usable = area.bounds.width() > 0 && area.bounds.height() > 0
                && std::isfinite(area.bounds.width()) && std::isfinite(area.bounds.height());
        }
        if (area.usable) {
            // Outlines belong to their shape: the positions on the box's edges count.
            const double left = std::max(std::ceil(area.bounds.left()), -PositionLimit);
            const double top = std::max(std::ceil(area.bounds.top()), -PositionLimit);
            const double right = std::min(std::floor(area.bounds.right()), PositionLimit);
            const double bottom = std::min(std::floor(area.bounds.bottom()), PositionLimit);
            if (left <= right && top <= bottom)
                area.pixels = QRect(QPoint(int(left), int(top)), QPoint(int(right), int(bottom)));
        }
        m_areas.append(area);
    }
    buildGrid();
}

void ULVHitTester::buildGrid()
{
    m_cells.clear();
    m_columns = m_rows = 0;
    // The grid covers the positions a click can have: the image's when its
    // size is known, otherwise those of all the areas.
    QRect extent;
    if (!m_imageSize.isEmpty()) {
        extent = QRect(0, 0, int(std::min(std::ceil(m_imageSize.width()), PositionLimit)),
                       int(std::min(std::ceil(m_imageSize.height()), PositionLimit)));
    } else {
        for (const Area &area : std::as_const(m_areas))
            extent |= area.pixels;
    }
    if (extent.isEmpty() || m_areas.isEmpty())
        return;
    // About one cell per area, but not smaller than 16 pixels.
    const double surface = double(extent.width()) * double(extent.height());
    m_cellSize = std::max(16, int(std::ceil(std::sqrt(surface / double(m_areas.size())))));
    m_origin = extent.topLeft();
    m_columns = int((qint64(extent.width()) + m_cellSize - 1) / m_cellSize);
    m_rows = int((qint64(extent.height()) + m_cellSize - 1) / m_cellSize);
    m_cells.resize(qsizetype(m_columns) * m_rows);
    for (int i = 0; i < m_areas.size(); ++i) {
        const QRect pixels = m_areas.at(i).pixels & extent;
        if (pixels.isEmpty())
            continue;
        const int x0 = (pixels.left() - m_origin.x()) / m_cellSize;
        const int x1 = (pixels.right() - m_origin.x()) / m_cellSize;
        const int y0 = (pixels.top() - m_origin.y()) / m_cellSize;
        const int y1 = (pixels.bottom() - m_origin.y()) / m_cellSize;
        for (int cy = y0; cy <= y1; ++cy) {
            for (int cx = x0; cx <= x1; ++cx)
                m_cells[cellIndex(cx, cy)].append(i);
        }
    }
}

bool ULVHitTester::contains(int area, const QPointF &point) const
{
    const Area &a = m_areas.at(area);
    if (!a.usable || point.x() < a.bounds.left() || point.x() > a.bounds.right()
        || point.y() < a.bounds.top() || point.y() > a.bounds.bottom())
        return false;
    // Outside the image nothing is clicked; its box holds the positions 0 to
    // width - 1 (a browser's boxes end before their right and bottom edges).
    if (!m_imageSize.isEmpty()
        && (point.x() < 0 || point.y() < 0 || point.x() >= m_imageSize.width() || point.y() >= m_imageSize.height()))
        return false;
    return ULV::shapeContains(a.shape, point, m_imageSize);
}

int ULVHitTester::areaAt(const QPointF &point) const
{
    if (m_cells.isEmpty())
        return -1;
    const double fx = std::floor((point.x() - m_origin.x()) / m_cellSize);
    const double fy = std::floor((point.y() - m_origin.y()) / m_cellSize);
    if (!(fx >= 0 && fy >= 0 && fx < m_columns && fy < m_rows))
        return -1;
    for (int i : m_cells.at(cellIndex(int(fx), int(fy)))) {
        if (contains(i, point))
            return i;
    }
    return -1;
}

QVector<int> ULVHitTester::areasAt(const QPointF &point) const
{
    QVector<int> found;
    if (m_cells.isEmpty())
        return found;
    const double fx = std::floor((point.x() - m_origin.x()) / m_cellSize);
    const double fy = std::floor((point.y() - m_origin.y()) / m_cellSize);
    if (!(fx >= 0 && fy >= 0 && fx < m_columns && fy < m_rows))
        return found;
    for (int i : m_cells.at(cellIndex(int(fx), int(fy)))) {
        if (contains(i, point))
            found.append(i);
    }
    return found;
}

QVector<int> ULVHitTester::candidates(const QRect &rect, int before) const
{
    QVector<int> found;
    if (m_cells.isEmpty() || rect.isEmpty())
        return found;
    const QRect grid(m_origin, QSize(m_columns * m_cellSize, m_rows * m_cellSize));
    const QRect r = rect & grid;
    if (r.isEmpty())
        return found;
    const int x0 = (r.left() - m_origin.x()) / m_cellSize;
    const int x1 = (r.right() - m_origin.x()) / m_cellSize;
    const int y0 = (r.top() - m_origin.y()) / m_cellSize;
    const int y1 = (r.bottom() - m_origin.y()) / m_cellSize;
    for (int cy = y0; cy <= y1; ++cy) {
        for (int cx = x0; cx <= x1; ++cx) {
            for (int i : m_cells.at(cellIndex(cx, cy))) {
                if (i >= before)
                    break; // cells list areas in ascending order
                if (m_areas.at(i).pixels.intersects(rect))
                    found.append(i);
            }
        }
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    return found;
}
