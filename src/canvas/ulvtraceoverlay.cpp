/*
 * Shows a picture at a place on the canvas; the item's position carries the offset, so the
 * bounding box and the drawing both start at (0, 0).
 */
#include "ulvtraceoverlay.h"

#include <QPainter>

ULVTraceOverlay::ULVTraceOverlay()
{
    setAcceptedMouseButtons(Qt::NoButton);
    setAcceptHoverEvents(false);
    // Over the areas, under the handles of the current one.
    setZValue(1000);
}

void ULVTraceOverlay::setRegion(const QImage &picture, const QPoint &topLeft)
{
    // cacheKey() identifies the image data without comparing pixels, so repeated calls with the
    // same picture and place cost no repaint.
    if (picture.cacheKey() == m_picture.cacheKey() && pos() == QPointF(topLeft))
        return;
    prepareGeometryChange();
    m_picture = picture;
    setPos(topLeft);
    update();
}

QRectF ULVTraceOverlay::boundingRect() const
{
    return QRectF(QPointF(0, 0), m_picture.size());
}

void ULVTraceOverlay::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    if (!m_picture.isNull())
        painter->drawImage(QPointF(0, 0), m_picture);
}
