#ifndef ULVSCENEITEMPOLYGONPOINT_H
#define ULVSCENEITEMPOLYGONPOINT_H

#include <QGraphicsPixmapItem>
#include <QObject>

// A handle on one vertex of a polygon. While dragged it reports the vertex's new
// place in its owner's coordinates and moves itself with the mouse.
class ULVSceneItemPolygonPoint : public QObject, public QGraphicsPixmapItem
{
    Q_OBJECT
public:
    enum { Type = UserType + 3 };

    ULVSceneItemPolygonPoint(const QPixmap &pixmap, QGraphicsItem *parent, int index);

    int type() const override { return Type; }
    int index() const { return m_index; }

    // Scales the handle by the inverse of its owner's view scale and centres it on
    // its vertex.
    void updatePosition();

Q_SIGNALS:
    void moved(int x, int y, int index);
    void moved();

protected:
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;

private:
    int m_index;
    bool m_dragging = false;
};

#endif // ULVSCENEITEMPOLYGONPOINT_H
