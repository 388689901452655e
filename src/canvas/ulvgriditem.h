#ifndef ULVGRIDITEM_H
#define ULVGRIDITEM_H

#include <QGraphicsItem>

// The grid over the image, under the areas: lines every `step` image pixels,
// one device pixel wide at any zoom, each drawn dark with light dashes on top
// so it reads on light and dark pictures alike. When the lines would come
// closer than a few device pixels, only every second (fourth, ...) is drawn.
class ULVGridItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 21 };

    ULVGridItem();

    int type() const override { return Type; }
    void setArea(const QRectF &imageRect);
    void setStep(int step);
    int step() const { return m_step; }

    QRectF boundingRect() const override { return m_area; }
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QRectF m_area;
    int m_step = 10;
};

#endif // ULVGRIDITEM_H
