/*
 * Turns mouse drags on one polygon vertex into moved() signals, and keeps its pixmap centred on
 * that vertex and scaled against the view's zoom. The vertex is only read here, through the parent
 * item's points(). A press sets m_dragging, moves are reported while it is set, and the release
 * clears it and emits the moved() without arguments.
 */
#include "ulvsceneitempolygonpoint.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>

#include "ulvsceneitem.h"

ULVSceneItemPolygonPoint::ULVSceneItemPolygonPoint(const QPixmap &pixmap, QGraphicsItem *parent,
                                                   int index)
    : QObject(nullptr)
    , QGraphicsPixmapItem(pixmap, parent)
    , m_index(index)
{
    setFlag(QGraphicsItem::ItemIsMovable);
    setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
}

void ULVSceneItemPolygonPoint::updatePosition()
{
    setCursor(Qt::SizeAllCursor);
    QGraphicsItem *owner = parentItem();
    const auto *item = qgraphicsitem_cast<const ULVSceneItem *>(owner);
    const double s = item ? 1.0 / item->viewScale() : 1.0;
    setScale(s);
    const QVector<QPointF> vertices = item ? item->points() : QVector<QPointF>();
    // An index with no vertex leaves the handle where it was; only its scale and cursor are
    // renewed.
    if (m_index >= 0 && m_index < vertices.size()) {
        const QPointF vertex = vertices.at(m_index);
        const int x = truncToInt(vertex.x());
        const int y = truncToInt(vertex.y());
        // The item is placed by its top left corner, so half the scaled pixmap is taken off: at
        // view scale 2 a pixmap 8 wide has s = 0.5, and a vertex at x = 40 puts the handle at 38.
        setPos(x - s * pixmap().width() * 0.5, y - s * pixmap().height() * 0.5);
    }
    update();
}

void ULVSceneItemPolygonPoint::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    m_dragging = true;
    QGraphicsPixmapItem::mousePressEvent(event);
    event->accept();
}

void ULVSceneItemPolygonPoint::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_dragging) {
        const QPointF ownerPos = parentItem() ? parentItem()->scenePos() : QPointF();
        // The scene position is rounded before the owner's is taken off: x = 57.6 with an owner at
        // 10 gives 58 - 10 = 48.
        const int x = truncToInt(roundHalfAway(event->scenePos().x()) - ownerPos.x());
        const int y = truncToInt(roundHalfAway(event->scenePos().y()) - ownerPos.y());
        Q_EMIT moved(x, y, m_index);
    }
    QGraphicsPixmapItem::mouseMoveEvent(event);
    event->accept();
}

void ULVSceneItemPolygonPoint::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    m_dragging = false;
    Q_EMIT moved();
    QGraphicsPixmapItem::mouseReleaseEvent(event);
    event->accept();
}

#include "moc_ulvsceneitempolygonpoint.cpp"
