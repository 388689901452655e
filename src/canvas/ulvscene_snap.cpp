// Grid and snapping on the canvas. A gesture that snaps moves the mouse's scene
// position before the usual handling sees it, so drawing, moving an area,
// resizing by a handle and moving a vertex all keep their own code and simply
// land on the snapped point.
#include "ulvscene.h"

#include "ulv.h"
#include "ulvgriditem.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvsceneitem.h"
#include "ulvsceneitempolygonpoint.h"
#include "ulvsceneitemresizer.h"
#include "ulvsnapmarker.h"
#include "ulvsnapper.h"

#include <QGraphicsSceneMouseEvent>
#include <QImage>

namespace {

// How near, in screen pixels, another area's vertex or edge pulls a point.
constexpr double Reach = 8.0;

// The point of a box a resize handle drags, in the owner's coordinates.
QPointF handlePoint(const QRectF &box, ULV::ResizerPos position)
{
    switch (position) {
    case ULV::TopLeft: return box.topLeft();
    case ULV::Top: return QPointF(box.center().x(), box.top());
    case ULV::TopRight: return box.topRight();
    case ULV::Right: return QPointF(box.right(), box.center().y());
    case ULV::BottomRight: return box.bottomRight();
    case ULV::Bottom: return QPointF(box.center().x(), box.bottom());
    case ULV::BottomLeft: return box.bottomLeft();
    case ULV::Left: return QPointF(box.left(), box.center().y());
    }
    return box.topLeft();
}

} // namespace

void ULVScene::setGrid(bool visible, int step)
{
    m_gridVisible = visible;
    if (step > 0)
        m_gridStep = step;
    m_snapper->setGrid(m_snapToGrid ? m_gridStep : 0);
    if (!visible && !m_grid)
        return;
    if (!m_grid)
        m_grid = std::make_unique<ULVGridItem>();
    m_grid->setStep(m_gridStep);
    restoreAids();
}

void ULVScene::setSnapping(bool toGrid, bool toAreas)
{
    m_snapToGrid = toGrid;
    m_snapToAreas = toAreas;
    m_snapper->setGrid(toGrid ? m_gridStep : 0);
    m_snapper->setSnapToAreas(toAreas);
}

void ULVScene::restoreAids()
{
    if (!m_grid)
        return;
    const bool show = m_gridVisible && hasImage();
    if (show) {
        m_grid->setArea(QRectF(0, 0, m_image->width(), m_image->height()));
        if (m_grid->scene() != this)
            addItem(m_grid.get());
    }
    m_grid->setVisible(show);
}

void ULVScene::indexAreas(const ULVSceneItem *except)
{
    if (m_snap.indexed && m_snap.indexedExcept == except)
        return;
    QVector<ULV::Shape> shapes;
    if (m_model && m_snapToAreas) {
        const QVector<ULVItem *> areas = m_model->items();
        shapes.reserve(areas.size());
        for (const ULVItem *area : areas) {
            if (!area || area->sceneItem() == except)
                continue;
            shapes.append(ULV::htmlShape(area->attribute(ULV::ATTR_SHAPE), area->attribute(ULV::ATTR_COORDS)));
        }
    }
    m_snapper->setShapes(shapes);
    m_snap.indexed = true;
    m_snap.indexedExcept = except;
}

QPointF ULVScene::snapPoint(const QPointF &p, const ULVSceneItem *except)
{
    if (!m_snapToGrid && !m_snapToAreas)
        return p;
    indexAreas(except);
    const double scale = m_zoom / 100.0;
    const ULVSnapper::Result result = m_snapper->snap(p, Reach / scale);
    if (result.target == ULVSnapper::None) {
        if (m_snapMarker)
            m_snapMarker->setVisible(false);
        return p;
    }
    if (!m_snapMarker)
        m_snapMarker = std::make_unique<ULVSnapMarker>();
    if (m_snapMarker->scene() != this)
        addItem(m_snapMarker.get());
    m_snapMarker->setPos(result.point);
    m_snapMarker->setVisible(true);
    return result.point;
}

void ULVScene::beginSnap(QGraphicsSceneMouseEvent *event)
{
    m_snap = SnapGesture();
    const bool snaps = m_tool == ULV::RectTool || m_tool == ULV::CircleTool || m_tool == ULV::PolyTool
        || m_tool == ULV::SelectTool;
    if (!snaps || (!m_snapToGrid && !m_snapToAreas) || (event->modifiers() & Qt::AltModifier))
        return;
    m_snap.on = true;
    if (m_tool == ULV::SelectTool) {
        // What the press grabs is known only after it: the first move finds
        // the dragged point (see snapMove).
        m_snap.press = event->scenePos();
        return;
    }
    // A new shape: its first corner or vertex is the press itself. The areas
    // are indexed afresh for each gesture, since any of them may have changed.
    event->setScenePos(snapPoint(event->scenePos()));
}

void ULVScene::snapMove(QGraphicsSceneMouseEvent *event)
{
    if (!m_snap.on)
        return;
    if (event->modifiers() & Qt::AltModifier) {
        m_snap.on = false;
        endSnap();
        return;
    }
    if (m_gesture == Gesture::Polygon) {
        event->setScenePos(snapPoint(event->scenePos()));
        return;
    }
    if (m_gesture == Gesture::Box) {
        // A box takes in the pixel under the mouse: its far side is one past
        // the mouse, and that side is what lands on the target.
        event->setScenePos(snapPoint(event->scenePos() + QPointF(1, 1)) - QPointF(1, 1));
        return;
    }
    if (m_gesture != Gesture::Select)
        return;
    QGraphicsItem *grabber = mouseGrabberItem();
    if (!grabber || !(event->buttons() & Qt::LeftButton))
        return;
    const ULVSceneItem *owner = nullptr;
    if (!m_snap.indexed) {
        // The first move of the drag: which point of what is dragged.
        if (auto *handle = qgraphicsitem_cast<ULVSceneItemResizer *>(grabber)) {
            owner = qgraphicsitem_cast<ULVSceneItem *>(handle->parentItem());
            if (!owner)
                return;
            // The handle reports whole-pixel offsets from its rounded press.
            m_snap.press = roundHalfAway(m_snap.press);
            m_snap.anchor = owner->mapToScene(handlePoint(owner->boundingRect(), handle->position()));
        } else if (auto *vertex = qgraphicsitem_cast<ULVSceneItemPolygonPoint *>(grabber)) {
            owner = qgraphicsitem_cast<ULVSceneItem *>(vertex->parentItem());
            if (!owner)
                return;
            // The vertex goes where the mouse is, so the mouse itself snaps.
            m_snap.anchor = m_snap.press;
        } else if (auto *item = qgraphicsitem_cast<ULVSceneItem *>(grabber)) {
            owner = item;
            // A box by its corner (as coords write it), a polygon by its
            // first vertex.
            if (item->shapeType() == ULV::PolyShape || item->shapeType() == ULV::FreeHandTool)
                m_snap.anchor = item->points().isEmpty() ? item->scenePos() : item->mapToScene(item->points().first());
            else
                m_snap.anchor = item->mapToScene(item->boundingRect().topLeft());
        } else {
            return;
        }
        indexAreas(owner);
    }
    const QPointF offset = event->scenePos() - m_snap.press;
    const QPointF landed = snapPoint(m_snap.anchor + offset, m_snap.indexedExcept);
    event->setScenePos(m_snap.press + (landed - m_snap.anchor));
}

void ULVScene::endSnap()
{
    if (m_snapMarker)
        m_snapMarker->setVisible(false);
    m_snap.on = false;
}
