/*
 * Draws the ring around the item's own origin, so placing the item at a scene point centres the
 * ring there.
 */
#include "ulvsnapmarker.h"

#include <QPainter>

namespace {

constexpr double Radius = 5.0; // device pixels

} // namespace

ULVSnapMarker::ULVSnapMarker()
{
    setAcceptedMouseButtons(Qt::NoButton);
    setFlag(ItemIgnoresTransformations);
    setZValue(2000);
}

QRectF ULVSnapMarker::boundingRect() const
{
    // The white pen is 3 wide and reaches 5 + 1.5 = 6.5 from the centre, which the 7 on each side
    // holds.
    return QRectF(-Radius - 2, -Radius - 2, 2 * Radius + 4, 2 * Radius + 4);
}

void ULVSnapMarker::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    painter->setBrush(Qt::NoBrush);
    // White under magenta: visible on any picture.
    painter->setPen(QPen(Qt::white, 3));
    painter->drawEllipse(QPointF(0, 0), Radius, Radius);
    painter->setPen(QPen(QColor(230, 0, 160), 1.5));
    painter->drawEllipse(QPointF(0, 0), Radius, Radius);
    painter->restore();
}
