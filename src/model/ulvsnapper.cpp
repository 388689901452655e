/*
 * Finds the point that a dragged position snaps to. setShapes breaks the shapes into vertices,
 * segments and circles, stores each once in a flat list and files its index in the buckets of the
 * cells it touches. snap then reads just the buckets around the query point, preferring a vertex
 * to an edge and an edge to the grid. Filing and lookup both go through cellOf, so they agree on
 * which cell a point belongs to.
 */
#include "ulvsnapper.h"

#include <cmath>
#include <limits>

namespace {

double length(const QPointF &v)
{
    return std::hypot(v.x(), v.y());
}

QPointF nearestOnSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    // Both ends coincide, so there is no direction to project on and the division below would be
    // by zero.
    if (lengthSquared == 0.0)
        return a;
    // The clamp keeps the result between the ends: for a (0,0), b (10,0) and p (14,3), 140 / 100 =
    // 1.4 becomes 1, which gives b.
    const double t = qBound(0.0, QPointF::dotProduct(p - a, ab) / lengthSquared, 1.0);
    return a + t * ab;
}

// Half the diagonal of a cell: a cell holds an edge that passes within this
// distance of its centre.
constexpr double HalfDiagonal = 64.0 * 0.7072;

} // namespace

// The lists and buckets must be emptied together, since the buckets hold indexes into the lists.
// The grid step and the area switch are kept.
void ULVSnapper::clear()
{
    m_vertices.clear();
    m_segments.clear();
    m_circles.clear();
    m_buckets.clear();
}

ULVSnapper::Cell ULVSnapper::cellOf(const QPointF &p) const
{
    // Coordinates beyond any image still land in a cell: clamped to the int range.
    const auto index = [](double v) {
        // floor, not a cast, which would round towards zero: x = -10 belongs to cell -1, not to
        // cell 0 with x = 10.
        const double cell = std::floor(v / CellSize);
        return int(qBound(double(std::numeric_limits<int>::min() / 2), cell,
                          double(std::numeric_limits<int>::max() / 2)));
    };
    return Cell(index(p.x()), index(p.y()));
}

void ULVSnapper::addVertex(const QPointF &p)
{
    const int index = int(m_vertices.size());
    m_vertices.append(p);
    bucket(cellOf(p)).vertices.append(index);
}

void ULVSnapper::addSegment(const QPointF &a, const QPointF &b)
{
    const int index = int(m_segments.size());
    m_segments.append({a, b});
    const Cell from = cellOf(QPointF(std::min(a.x(), b.x()), std::min(a.y(), b.y())));
    const Cell to = cellOf(QPointF(std::max(a.x(), b.x()), std::max(a.y(), b.y())));
    // When the range is a single row or column of cells, the segment crosses every cell in it, so
    // the distance test can be skipped.
    const bool straight = from.first == to.first || from.second == to.second;
    for (int cx = from.first; cx <= to.first; ++cx) {
        for (int cy = from.second; cy <= to.second; ++cy) {
            if (!straight) {
                // A slanted edge only in the cells it passes through (or near).
                const QPointF centre((cx + 0.5) * CellSize, (cy + 0.5) * CellSize);
                if (length(centre - nearestOnSegment(centre, a, b)) > HalfDiagonal)
                    continue;
            }
            bucket(Cell(cx, cy)).segments.append(index);
        }
    }
}

void ULVSnapper::addCircle(const QPointF &centre, double radius)
{
    const int index = int(m_circles.size());
    m_circles.append({centre, radius});
    const Cell from = cellOf(centre - QPointF(radius, radius));
    const Cell to = cellOf(centre + QPointF(radius, radius));
    for (int cx = from.first; cx <= to.first; ++cx) {
        for (int cy = from.second; cy <= to.second; ++cy) {
            const QPointF cellCentre((cx + 0.5) * CellSize, (cy + 0.5) * CellSize);
            // The distance from the cell's centre to the outline, not to the disc. With radius 100
            // around (0,0), cell (0,0) is about 54.7 from the outline and is left out, while cell
            // (1,0) is about 1.2 from it and is filed.
            if (std::abs(length(cellCentre - centre) - radius) <= HalfDiagonal)
                bucket(Cell(cx, cy)).circles.append(index);
        }
    }
}

void ULVSnapper::setShapes(const QVector<ULV::Shape> &shapes)
{
    clear();
    for (const ULV::Shape &shape : shapes) {
        if (shape.empty)
            continue;
        switch (shape.kind) {
        case ULV::RectShape: {
            const QRectF &r = shape.rect;
            const QPointF corners[4] = {r.topLeft(), r.topRight(), r.bottomRight(), r.bottomLeft()};
            for (int i = 0; i < 4; ++i) {
                addVertex(corners[i]);
                addSegment(corners[i], corners[(i + 1) % 4]);
            }
            break;
        }
        case ULV::CircleShape:
            addVertex(shape.centre);
            addCircle(shape.centre, shape.radius);
            break;
        case ULV::PolyShape: {
            const QPolygonF &polygon = shape.polygon;
            for (int i = 0; i < polygon.size(); ++i) {
                addVertex(polygon.at(i));
                // The modulo joins the last vertex to the first, closing the outline.
                addSegment(polygon.at(i), polygon.at((i + 1) % polygon.size()));
            }
            break;
        }
        case ULV::DefaultShape:
            break; // the whole image: nothing to snap to
        }
    }
}

ULVSnapper::Result ULVSnapper::snap(const QPointF &p, double reach) const
{
    Result result;
    result.point = p;
    // A NaN or infinite coordinate has no meaningful cell or grid crossing, so the point goes back
    // unchanged with target None.
    if (!std::isfinite(p.x()) || !std::isfinite(p.y()))
        return result;

    // Testing the vertices alone is enough, because each shape that files an edge also files a
    // vertex.
    if (m_snapToAreas && reach > 0.0 && !m_vertices.isEmpty()) {
        const Cell from = cellOf(p - QPointF(reach, reach));
        const Cell to = cellOf(p + QPointF(reach, reach));
        // Starting both at reach makes it the limit: a candidate exactly at reach still counts,
        // and of equally near ones the last visited wins.
        double bestVertex = reach;
        double bestEdge = reach;
        QPointF vertex;
        QPointF edge;
        bool haveVertex = false;
        bool haveEdge = false;
        for (int cx = from.first; cx <= to.first; ++cx) {
            for (int cy = from.second; cy <= to.second; ++cy) {
                // constFind, as bucket() would insert an empty entry for each cell looked up.
                const auto found = m_buckets.constFind(Cell(cx, cy));
                if (found == m_buckets.constEnd())
                    continue;
                for (int i : found->vertices) {
                    const double d = length(m_vertices.at(i) - p);
                    if (d <= bestVertex) {
                        bestVertex = d;
                        vertex = m_vertices.at(i);
                        haveVertex = true;
                    }
                }
                // Skips only this cell's edges; the remaining cells are still searched for a
                // nearer vertex. An edge found in an earlier cell loses anyway, as haveVertex is
                // tested first below.
                if (haveVertex)
                    continue; // vertices come first: edges no longer matter
                // A long segment can turn up in several cells; measuring it again gives the same
                // distance and does no harm.
                for (int i : found->segments) {
                    const Segment &s = m_segments.at(i);
                    const QPointF q = nearestOnSegment(p, s.a, s.b);
                    const double d = length(q - p);
                    if (d <= bestEdge) {
                        bestEdge = d;
                        edge = q;
                        haveEdge = true;
                    }
                }
                for (int i : found->circles) {
                    const Circle &c = m_circles.at(i);
                    const QPointF v = p - c.centre;
                    const double r = length(v);
                    // At the exact centre no outline point is nearest, and the scaling below would
                    // divide by zero.
                    if (r == 0.0)
                        continue;
                    // Moves p along its ray from the centre onto the outline: with centre (0,0),
                    // radius 10 and p (12,16), r is 20 and q is (6,8).
                    const QPointF q = c.centre + v * (c.radius / r);
                    const double d = std::abs(r - c.radius);
                    if (d <= bestEdge) {
                        bestEdge = d;
                        edge = q;
                        haveEdge = true;
                    }
                }
            }
        }
        if (haveVertex) {
            result.point = roundHalfAway(vertex);
            result.target = Vertex;
            return result;
        }
        if (haveEdge) {
            // Whole pixels like every other point of the canvas.
            result.point = roundHalfAway(edge);
            result.target = Edge;
            return result;
        }
    }

    // Reached when area snapping is off or found nothing. Reach does not limit the grid: with step
    // 10, (14,27) goes to (10,30).
    if (m_gridStep > 0) {
        const double step = m_gridStep;
        result.point = QPointF(roundHalfAway(p.x() / step) * step, roundHalfAway(p.y() / step) * step);
        result.target = Grid;
    }
    return result;
}
