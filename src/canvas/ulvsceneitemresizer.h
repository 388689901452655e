#ifndef ULVSCENEITEMRESIZER_H
#define ULVSCENEITEMRESIZER_H

#include <QGraphicsPixmapItem>
#include <QObject>

#include "ulvresizerpos.h"

// A resize handle on a corner or an edge middle of a rectangle, or on the circle
// of a circle. It never changes the geometry itself: it reports the drag offset
// from the press point and its owner resizes and places every handle again.
class ULVSceneItemResizer : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT
public:
    enum { Type = UserType + 2 };

    ULVSceneItemResizer(const QPixmap &pixmap, int shapeType, ULV::ResizerPos pos,
                        QGraphicsItem *parent);

    int type() const override { return Type; }
    ULV::ResizerPos position() const { return m_position; }

    // Scales the handle by the inverse of its owner's view scale and centres it on
    // its place of the owner's current box.
    void updatePosition();

Q_SIGNALS:
    void moved(int dx, int dy, ULV::ResizerPos pos);
    void moved();
    void pressed();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    int m_pressX = 0;
    int m_pressY = 0;
    bool m_dragging = false;
    ULV::ResizerPos m_position;
    int m_shapeType;
    QGraphicsItem *m_owner;
};

#endif // ULVSCENEITEMRESIZER_H
