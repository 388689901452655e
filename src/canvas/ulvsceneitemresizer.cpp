/*
 * Reports drags of one resize handle as offsets from the press point, and puts the handle on its
 * owner's bounding box whenever updatePosition() is called. A press emits pressed() and records
 * the scene position, moves then emit moved(dx, dy, pos), and the release emits the moved()
 * without arguments. The mouse handlers do not call the base class, so ItemIsMovable alone does
 * not make the handle follow the mouse.
 */
#include "ulvsceneitemresizer.h"

#include <QCursor>
#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>

#include <cmath>

#include "ulvsceneitem.h"

ULVSceneItemResizer::ULVSceneItemResizer(const QPixmap &pixmap, int shapeType,
                                         ULV::ResizerPos pos, QGraphicsItem *parent)
    : QObject(nullptr)
    , QGraphicsPixmapItem(pixmap, parent)
    , m_position(pos)
    , m_shapeType(shapeType)
    , m_owner(parent)
{
    setFlag(QGraphicsItem::ItemIsMovable);
    setShapeMode(QGraphicsPixmapItem::BoundingRectShape);
}

void ULVSceneItemResizer::updatePosition()
{
    const auto *item = qgraphicsitem_cast<const ULVSceneItem *>(m_owner);
    const double s = item ? 1.0 / item->viewScale() : 1.0;
    setScale(s);

    const double hw = s * pixmap().width() * 0.5;
    const double hh = s * pixmap().height() * 0.5;
    const QRectF r = m_owner ? m_owner->boundingRect() : QRectF();
    double f = 0.0;
    // A circle's corner handles sit on the circle at 45 degrees, not at the corners of its box. A
    // box 100 wide gives f = (100 - 70.71) / 2 = 14.64; with x = 0 and hw = 4, left becomes 11 and
    // right 81, so the handles are centred at 15 and 85.
    if (m_shapeType == ULV::CircleShape)
        f = (r.width() - std::sqrt(r.width() * r.width() * 0.5)) * 0.5;

    const int right = roundHalfAway(r.x() + r.width() - hw - f);
    const int bottom = roundHalfAway(r.y() + r.height() - hh - f);
    const int left = roundHalfAway(r.x() - hw + f);
    const int top = roundHalfAway(r.y() - hh + f);
    // The sum is taken in 64 bits so that two large coordinates cannot overflow an int.
    const int centreX = int((qint64(left) + right) / 2);
    const int centreY = int((qint64(top) + bottom) / 2);

    switch (m_position) {
    case ULV::TopLeft:
        setPos(left, top);
        setCursor(Qt::SizeFDiagCursor);
        break;
    case ULV::Top:
        setPos(centreX, top);
        setCursor(Qt::SizeVerCursor);
        break;
    case ULV::TopRight:
        setPos(right, top);
        setCursor(Qt::SizeBDiagCursor);
        break;
    case ULV::Right:
        setPos(right, centreY);
        setCursor(Qt::SizeHorCursor);
        break;
    case ULV::BottomRight:
        setPos(right, bottom);
        setCursor(Qt::SizeFDiagCursor);
        break;
    case ULV::Bottom:
        setPos(centreX, bottom);
        setCursor(Qt::SizeVerCursor);
        break;
    case ULV::BottomLeft:
        setPos(left, bottom);
        setCursor(Qt::SizeBDiagCursor);
        break;
    case ULV::Left:
        setPos(left, centreY);
        setCursor(Qt::SizeHorCursor);
        break;
    }
}

void ULVSceneItemResizer::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    Q_EMIT pressed();
    m_dragging = true;
    m_pressX = roundHalfAway(event->scenePos().x());
    m_pressY = roundHalfAway(event->scenePos().y());
    event->accept();
}

void ULVSceneItemResizer::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    if (m_dragging) {
        // The offset covers the whole drag since the press, not the step since the last move: a
        // press at 100.4 is kept as 100, and a move to 112.7 reports 13.
        const int dx = roundHalfAway(event->scenePos().x() - m_pressX);
        const int dy = roundHalfAway(event->scenePos().y() - m_pressY);
        Q_EMIT moved(dx, dy, m_position);
    }
    event->accept();
}

void ULVSceneItemResizer::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    m_dragging = false;
    Q_EMIT moved();
    event->accept();
}

#include "moc_ulvsceneitemresizer.cpp"
