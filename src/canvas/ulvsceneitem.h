#ifndef ULVSCENEITEM_H
#define ULVSCENEITEM_H

#include <QGraphicsPolygonItem>
#include <QObject>
#include <QPixmap>
#include <QPointF>
#include <QString>
#include <QVector>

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
class ULVSceneItem : public QObject, public QGraphicsPolygonItem
{
    Q_OBJECT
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
    QVector<ULVSceneItemResizer *> resizers() const { return m_resizers; }
    QVector<ULVSceneItemPolygonPoint *> vertexHandles() const { return m_vertexHandles; }

    // Sets the outline pen (its colour is the area's colour) and repaints. It
    // hides the base class's setPen to note the colour for the map code
    // writer: always set the pen through a ULVSceneItem pointer.
    void setPen(const QPen &pen);
    // pen() is that of QAbstractGraphicsShapeItem, always cosmetic (one
    // device pixel at any zoom). penRgb() is its colour's ARGB value.
    QRgb penRgb() const { return m_penRgb; }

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

protected:
    QVariant itemChange(GraphicsItemChange change, const QVariant &value) override;

public Q_SLOTS:
    void resize(int width, int height);
    void resizeBy(int widthStep, int heightStep);

Q_SIGNALS:
    // A handle drag ended.
    void resized();

private Q_SLOTS:
    void resize(int dx, int dy, ULV::ResizerPos pos);
    void initResize();
    void emitResized();
    void updatePoint(int x, int y, int index);

private:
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
    int m_shapeType;
    QRgb m_penRgb = 0xff000000;
    int m_width = 0;
    int m_height = 0;
    int m_pressWidth = 0;
    int m_pressHeight = 0;
    QPolygonF m_points;
    QRectF m_bounds;
    // Children of this item: QGraphicsItem deletes them with it.
    QVector<ULVSceneItemResizer *> m_resizers;
    QVector<ULVSceneItemPolygonPoint *> m_vertexHandles;
    double m_viewScale = 1.0;
    ULVAreaLayer *m_layer = nullptr; // not owned: the scene's
    QRectF m_layerPlace;
};

#endif // ULVSCENEITEM_H
