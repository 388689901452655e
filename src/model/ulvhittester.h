#ifndef ULVHITTESTER_H
#define ULVHITTESTER_H

#include <QPointF>
#include <QRect>
#include <QRectF>
#include <QSizeF>
#include <QVector>

#include "ulvgeometry.h"

class ULVModel;

// Answers "which area does a click at this point activate?" the way a browser
// does: the first area in document order whose shape contains the point, each
// shape tested with the browsers' rules (the geometry unit's point-in-shape,
// even-odd for polygons). An area with no usable geometry is never hit.
//
// The checker's reachability, the canvas's test mode and the command line all
// ask this class, so they can never disagree with one another.
//
// Lookups go through a uniform grid of cells over the areas' bounding boxes: a
// point is tested only against the areas whose box covers its cell.
class ULVHitTester
{
public:
    ULVHitTester() = default;
    // Reads the shape and coords of every area of the document, in order, as
    // a browser does; the image's natural size bounds the "default" shape.
    explicit ULVHitTester(const ULVModel &model);
    ULVHitTester(const QVector<ULV::Shape> &shapes, const QSizeF &imageSize);

    int count() const { return int(m_areas.size()); }
    const ULV::Shape &shape(int area) const { return m_areas.at(area).shape; }
    // The area has a geometry a browser can hit (its coords fit its shape).
    bool isUsable(int area) const { return m_areas.at(area).usable; }
    // The smallest box holding the area's shape (empty when not usable).
    QRectF bounds(int area) const { return m_areas.at(area).bounds; }
    // The integer positions that can hit the area: x in [left, right], y in
    // [top, bottom] of the returned rectangle (null when none can).
    QRect pixelBounds(int area) const { return m_areas.at(area).pixels; }

    bool contains(int area, const QPointF &point) const;
    // The area a click at point activates, or -1.
    int areaAt(const QPointF &point) const;
    // Every area containing point, in document order (the first is areaAt).
    QVector<int> areasAt(const QPointF &point) const;
    // The areas before `before` whose pixel bounds meet rect, in document order.
    QVector<int> candidates(const QRect &rect, int before) const;

private:
    struct Area {
        ULV::Shape shape;
        bool usable = false;
        QRectF bounds;
        QRect pixels;
    };
    void build(const QVector<ULV::Shape> &shapes);
    void buildGrid();
    int cellIndex(int cx, int cy) const { return cy * m_columns + cx; }

    QVector<Area> m_areas;
    QSizeF m_imageSize;
    // The grid: cells of m_cellSize pixels from m_origin, each listing the
    // areas whose pixel bounds meet it, in ascending order.
    QPoint m_origin;
    int m_cellSize = 64;
    int m_columns = 0;
    int m_rows = 0;
    QVector<QVector<int>> m_cells;
};

#endif // ULVHITTESTER_H
