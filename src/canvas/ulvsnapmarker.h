#ifndef ULVSNAPMARKER_H
#define ULVSNAPMARKER_H

#include <QGraphicsItem>

// A small ring drawn at the point a dragged point snapped to, the same size on
// screen at any zoom.
class ULVSnapMarker : public QGraphicsItem
{
public:
    enum { Type = UserType + 22 };

    ULVSnapMarker();

    int type() const override { return Type; }
    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;
};

#endif // ULVSNAPMARKER_H
