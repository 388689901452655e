#ifndef ULVSCENEITEM_H
#define ULVSCENEITEM_H

#include <QBrush>
#include <QGraphicsItem>
#include <QPen>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QVector>

#include <memory>

#include "ulvgeometry.h"
#include "ulvresizerpos.h"

class ULVAreaLayer;
class ULVSceneItemResizer;
class ULVSceneItemPolygonPoint;

// The canvas item of one area. It holds the geometry (a box of signed integer
// size for rectangles and circles, a vertex list for polygons), converts it to
// and from the text of the coords attribute, draws the area and carries the
// handles with which the user reshapes it.
//
// Handles are child items. They are created the first time the item shows its
// handles (setHandlesVisible(true), which setCurrent(true) calls) and live as
// long as the item; a document of thousands of areas therefore does not pay for
// handles that nobody sees. Until then, resizers() and vertexHandles() are empty.
//
// The item is no QObject: a large map has one per area, and the object's own
// data cost more than the geometry. Handle drags reach it through connections
// whose context is the handle, and it tells the canvas of a finished drag
// through ULVAreaHost. ULVAreaPointer stands in for QPointer. For the same
// reason it is a plain QGraphicsItem: the toolkit's shape items keep a pen,
// a brush, a polygon and bounds of their own beside the item's.
class ULVSceneItem : public QGraphicsItem
{
public:
    enum { Type = UserType + 1 };

    explicit ULVSceneItem(int shapeType, QGraphicsItem *parent = nullptr,
                          QGraphicsScene *scene = nullptr);
    ~ULVSceneItem() override;

    int type() const override { return Type; }
    int shapeType() const { return m_shapeType; }

    // The coords text of the present geometry, in scene coordinates.
    QString coords() const;
    // Places the item from a coords text; false (item unchanged) when the text
    // does not fit the shape or holds values that are not finite or whose
    // truncation does not fit an int.
    bool setCoords(const QString &coords);

    // Replaces the polygon's vertices (item coordinates) and its vertex handles.
    void setPoints(const QVector<QPointF> &points);
    QVector<QPointF> points() const { return m_points; }

    // Signed box size of a rectangle or circle (0 for polygons).
    int width() const { return m_width; }
    int height() const { return m_height; }

    void setCurrent(bool current);
    bool isCurrent() const { return m_current; }
    void setHandlesVisible(bool visible);
    bool handlesVisible() const { return m_handlesVisible; }

    // The handles created so far (see the class comment), in creation order.
    QVector<ULVSceneItemResizer *> resizers() const;
    QVector<ULVSceneItemPolygonPoint *> vertexHandles() const;

    // Sets the outline pen (its colour is the area's colour) and repaints.
    void setPen(const QPen &pen);
    // The outline pen, always cosmetic (one device pixel at any zoom);
    // penRgb() is its colour's ARGB value.
    QPen pen() const { return m_pen; }
    QRgb penRgb() const { return m_penRgb; }
    // The fill: one of two brushes shared by every area, the current area's
    // darker.
    QBrush brush() const;

    // The scale of the view showing the item (1 at zoom 100 %). Handles are
    // drawn at the inverse scale so they keep their size on screen. The item
    // takes it from the scene it joins; the canvas tells it of every zoom.
    void setViewScale(double scale);
    // Whether the area may paint through a cached pixmap (see
    // refreshCacheMode); the scene turns it off while the zoom changes.
    void setCachingAllowed(bool allowed);
    double viewScale() const { return m_viewScale; }

    // The canvas's layer of areas (see ULVAreaLayer). Layered, the area is
    // painted by the layer and paints nothing itself; otherwise it paints
    // itself and, with a layer, tells it of its changes. Null: no layer. The
    // area leaves its layer when it leaves the scene.
    void setLayer(ULVAreaLayer *layer, bool layered);
    ULVAreaLayer *layer() const { return m_layer; }
    bool isLayered() const { return m_layered; }
    // Where the layer last painted the area (scene coordinates).
    QRectF layerPlace() const { return m_layerPlace; }
    void setLayerPlace(const QRectF &place) { m_layerPlace = place; }

    void paint(QPainter *painter, const QStyleOptionGraphicsItem *option,
               QWidget *widget = nullptr) override;
    QRectF boundingRect() const override;
    QPainterPath shape() const override;

    void resize(int width, int height);
    void resizeBy(int widthStep, int heightStep);

    // A drag of one of a box's handles: initResize() at the press, then
    // resize() with the offset from the press point at every move. At the
    // release of any handle, a box's or a polygon vertex's, finishReshape()
    // tells the canvas.
    void initResize();
    void resize(int dx, int dy, ULV::ResizerPos pos);
    void finishReshape();

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

private:
    friend class ULVAreaPointer;

    void updatePoint(int x, int y, int index);
    void setGeometry(const QPolygonF &polygon);
    void setBox(const QRectF &signedBox);
    void refreshCacheMode();
    // Tells the layer of a change of place or look.
    void noteChange();
    void createHandles();
    void refitHandles();
    void createResizers();
    void createVertexHandles();
    void destroyVertexHandles();
    bool isBoxShape() const;

    // The flags and small numbers lie together: a large map has one item per
    // area, and padding between them would add up.
    bool m_current = false;
    bool m_handlesVisible = false;
    bool m_handlesCreated = false;
    bool m_cachingAllowed = true;
    bool m_layered = false;
    bool m_watched = false; // an ULVAreaPointer points here
    int m_shapeType;
    QRgb m_penRgb = 0xff000000;
    int m_width = 0;
    int m_height = 0;
    QPen m_pen; // shared with the areas of the same colour
    QPolygonF m_points;
    QRectF m_bounds;
    // The handles and the state of a handle drag, made with the handles:
    // most areas of a large map never have any.
    struct Handles;
    std::unique_ptr<Handles> m_handles;
    double m_viewScale = 1.0;
    ULVAreaLayer *m_layer = nullptr; // not owned: the scene's
    QRectF m_layerPlace;
};

// A pointer to a canvas item that becomes null when the item is deleted, as a
// QPointer would. For the scene's few tracked items (the current one and those
// painted live), GUI thread only.
class ULVAreaPointer
{
public:
    ULVAreaPointer(ULVSceneItem *item = nullptr) { reset(item); }
    ULVAreaPointer(const ULVAreaPointer &other) { reset(other.m_item); }
    ULVAreaPointer &operator=(const ULVAreaPointer &other)
    {
        reset(other.m_item);
        return *this;
    }
    ULVAreaPointer &operator=(ULVSceneItem *item)
    {
        reset(item);
        return *this;
    }
    ~ULVAreaPointer() { reset(nullptr); }

    ULVSceneItem *data() const { return m_item; }
    operator ULVSceneItem *() const { return m_item; }
    ULVSceneItem *operator->() const { return m_item; }

private:
    friend class ULVSceneItem;
    void reset(ULVSceneItem *item);
    // Called by the item's destructor.
    static void itemDeleted(ULVSceneItem *item);

    ULVSceneItem *m_item = nullptr;
};

#endif // ULVSCENEITEM_H
