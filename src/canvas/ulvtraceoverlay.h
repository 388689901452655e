#ifndef ULVTRACEOVERLAY_H
#define ULVTRACEOVERLAY_H

#include <QGraphicsItem>
#include <QImage>

// The region a trace click would take, drawn over the image as a translucent
// picture the size of the region's box. It takes no mouse button, so clicks go
// to the canvas beneath it.
class ULVTraceOverlay : public QGraphicsItem
{
public:
    enum { Type = UserType + 20 };

    ULVTraceOverlay();

    int type() const override { return Type; }
    // picture: the tinted region (transparent elsewhere); topLeft: where its
    // box starts in the image.
    void setRegion(const QImage &picture, const QPoint &topLeft);
    QImage picture() const { return m_picture; }

    QRectF boundingRect() const override;
    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *widget) override;

private:
    QImage m_picture;
};

#endif // ULVTRACEOVERLAY_H
