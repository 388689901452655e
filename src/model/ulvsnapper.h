#ifndef ULVSNAPPER_H
#define ULVSNAPPER_H

#include "ulvgeometry.h"

#include <QHash>
#include <QPointF>
#include <QVector>

// Where a dragged point goes when snapping is on: onto another area's vertex
// within reach, else onto another area's edge within reach, else onto the
// nearest grid crossing (when the grid snaps), else it stays. The reach is given
// in image pixels (the canvas turns its 8 screen pixels into them).
//
// The areas' vertices and edges are kept in buckets of a uniform grid of cells,
// so a query looks at the few cells around the point instead of every area: a
// mouse move costs the same with 10 areas or 10,000.
class ULVSnapper
{
public:
    enum Target { None, Vertex, Edge, Grid };

    struct Result
    {
        QPointF point;        // whole pixels when snapped; the query point otherwise
        Target target = None;
    };

    // Replaces the areas snapped to. Rectangles give their four corners and
    // sides, polygons their vertices and sides, circles their centre (a
    // vertex) and their outline (an edge). Empty shapes give nothing.
    void setShapes(const QVector<ULV::Shape> &shapes);
    void clear();
    int segmentCount() const { return int(m_segments.size()); }

    // gridStep <= 0: no grid snapping. areas false: no vertex or edge snapping.
    void setGrid(int gridStep) { m_gridStep = gridStep; }
    void setSnapToAreas(bool on) { m_snapToAreas = on; }

    Result snap(const QPointF &p, double reach) const;

private:
    struct Segment
    {
        QPointF a;
        QPointF b;
    };
    struct Circle
    {
        QPointF centre;
        double radius;
    };
    using Cell = QPair<int, int>;
    struct Bucket
    {
        QVector<int> vertices; // indexes into m_vertices
        QVector<int> segments; // into m_segments
        QVector<int> circles;  // into m_circles
    };

    Cell cellOf(const QPointF &p) const;
    void addVertex(const QPointF &p);
    void addSegment(const QPointF &a, const QPointF &b);
    void addCircle(const QPointF &centre, double radius);
    Bucket &bucket(const Cell &cell) { return m_buckets[cell]; }

    static constexpr double CellSize = 64.0; // image pixels

    QVector<QPointF> m_vertices;
    QVector<Segment> m_segments;
    QVector<Circle> m_circles;
    QHash<Cell, Bucket> m_buckets;
    int m_gridStep = 0;
    bool m_snapToAreas = true;
};

#endif // ULVSNAPPER_H
