#ifndef ULVSCENE_H
#define ULVSCENE_H

#include <QGraphicsScene>
#include <QPen>
#include <QPointF>
#include <QPointer>
#include <QVector>

#include <functional>
#include <memory>

#include "ulvareahost.h"
#include "ulvsceneitem.h"

class QGraphicsLineItem;
class QGraphicsView;
class QImage;
class QMenu;
class QTimer;
class ULVAreaLayer;
class ULVModel;
struct ULVDialogs;
class ULVSceneItem;
class ULVGridItem;
class ULVSnapMarker;
class ULVSnapper;
class ULVTraceOverlay;
class ULVTracer;

namespace ULV {

// The drawing tools, in the order of the tool actions. The rectangle and
// circle tools share their numbers with the shape kinds, so a new item is
// created straight from the tool number. The trace tool makes a polygon of the
// image region under a click.
enum Tool : int {
    SelectTool = 0,
    RectTool = 1,
    CircleTool = 2,
    PolyTool = 3,
    FreeHandTool = 4,
    TraceTool = 5
};

// Plane geometry for polygon vertex editing, on real coordinates.
double distance(const QPointF &a, const QPointF &b);
// Distance from p to the closed segment a-b (to a when the segment is a point).
double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b);
// Index at which a new vertex p goes into the closed outline `vertices`: next to
// the nearest vertex, on the side of the nearer of its two edges.
int insertionIndex(const QPointF &p, const QVector<QPointF> &vertices);

} // namespace ULV

// Mouse moves between two vertices of a freehand outline for a smoothing level:
// 4, 6, 8 and 10 for the levels 0 to 3 of the menu, 2 without a level (-1),
// never less than 1.
int freeHandSamplingPeriod(int smoothingLevel);

// The canvas: shows the current document's image and its areas, and turns
// mouse and keyboard input into edits of the document, each recorded as a
// change coming from the canvas.
class ULVScene : public QGraphicsScene, public ULVAreaHost
{
    Q_OBJECT

public:
    explicit ULVScene(QGraphicsView *view);
    ~ULVScene() override;

    void setContextMenu(QMenu *menu) { m_contextMenu = menu; }

    // Changes the highlighted item and tells the document (always recorded).
    void setCurrentItem(ULVSceneItem *item);
    // Turns a freshly drawn item into a new, current area of the document.
    void addNewItem(ULVSceneItem *item);
    // Ends a polygon or freehand capture; only the first request after a press acts.
    void finishPolyline();

    // Refresh after a recorded change of `model` (or with no document).
    void updateFromModel(ULVModel *model);
    void rebuildItems();
    void clearItems();
    void setImage(QImage *image);
    void setZoom(double percent);
    void setAntialiasing(bool on);
    void setColor(const QColor &color);
    // Whether areas may paint through the layer of areas (see ULVAreaLayer);
    // on by default. Off, every area paints itself, as tests and the
    // benchmark compare.
    void setLayering(bool on);
    // The layer of areas, in the scene while it paints areas.
    ULVAreaLayer *areaLayer() const { return m_areaLayer.get(); }

    ULVModel *model() const;
    QImage *image() const { return m_image; }
    ULVSceneItem *currentItem() const;
    int tool() const { return m_tool; }
    double zoom() const { return m_zoom; }
    double viewScale() const override { return m_zoom / 100.0; }
    void areaReshaped(ULVSceneItem *area) override;
    QPen pen() const { return m_pen; }
    // Mouse moves per freehand vertex, from the shown document's smoothing level.
    int samplingPeriod() const { return freeHandSamplingPeriod(m_smoothing); }
    QGraphicsView *view() const { return m_view; }

    // Where the canvas tells the user of coords it cannot take ("Coordonnées
    // invalides"); not owned, kept by whoever hands it (the main window).
    // Without one, the toolkit's own boxes.
    void setDialogs(const ULVDialogs *dialogs) { m_dialogs = dialogs; }

    // The trace tool's colour tolerance (0-255) and detail (image pixels).
    void setTraceSettings(int tolerance, double detail);
    ULVTracer *tracer() const { return m_tracer.get(); }
    // The traced region shown while hovering with the trace tool (null when
    // none is shown).
    ULVTraceOverlay *traceOverlay() const { return m_traceOverlay.get(); }

    // Grid and snapping, view settings of the shown document (see ULVModel).
    void setGrid(bool visible, int step);
    void setSnapping(bool toGrid, bool toAreas);
    bool gridVisible() const { return m_gridVisible; }
    int gridStep() const { return m_gridStep; }
    // The grid item, null until the grid was first shown.
    ULVGridItem *gridItem() const { return m_grid.get(); }
    // The marker of the last snapped point, null until something snapped;
    // visible while a gesture holds a snapped point.
    ULVSnapMarker *snapMarker() const { return m_snapMarker.get(); }
    // Where a point dragged to p goes under the present snapping settings and
    // zoom, looking at every area but `except` (the one being changed). For
    // the benchmark and tests; gestures go through the same code.
    QPointF snapPoint(const QPointF &p, const ULVSceneItem *except = nullptr);

public Q_SLOTS:
    // Writes the current item's coords into its area and records the change.
    void reportItemChanges();

Q_SIGNALS:
    void mouseMoved(int x, int y);
    void zoomRequested(int delta);
    // A short note for the status bar (why a trace drew nothing).
    void message(const QString &text);

protected:
    void contextMenuEvent(QGraphicsSceneContextMenuEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseMoveEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseReleaseEvent(QGraphicsSceneMouseEvent *event) override;
    void mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event) override;
    void wheelEvent(QGraphicsSceneWheelEvent *event) override;
    void drawBackground(QPainter *painter, const QRectF &rect) override;
    // Watches the view's viewport: how large a layer of areas may be
    // depends on its size.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void cacheAreas();
    void viewScrolled();
    void allowCaching(const QList<QGraphicsItem *> &items);
    // The view's scene rectangle and half a view around it (null without a
    // view): the areas there may paint through pixmaps.
    QRectF nearView() const;
    // Puts every area of the document either in the layer or out of it: the
    // layer is used when all the areas fit in one picture at the present
    // zoom. The areas that paint themselves are those of liveAreas().
    void arrangeLayers();
    // Only the areas that paint themselves, after the current area changed
    // or moved.
    void arrangeLiveAreas();
    // The current area and every area after it in the stacking order that
    // overlaps it or another such area: painting them over the layer shows
    // the same stacking as painting every area in turn.
    QVector<ULVSceneItem *> liveAreas() const;
    void pressSelect(QGraphicsSceneMouseEvent *event);
    // Freehand capture: a vertex every few mouse moves, chosen by the smoothing level.
    void startFreeHand();
    void sampleFreeHand(double x, double y);
    // Ends the gesture in progress without leaving anything of it: a box
    // being drawn is destroyed, a polygon or freehand outline dropped, and a
    // dragged area or handle let go, its item put back where its area says.
    void cancelGesture();
    // Before a refresh for `model`: cancels the gesture unless the change
    // leaves it alone (view settings; a tool change while a polygon is open,
    // which the next mouse event finishes).
    void interruptGesture(const ULVModel *model);
    void dropRubberLines();
    // Trace tool: the region under the mouse shown, and a click turned into
    // a new polygon area (ulvscene_trace.cpp).
    void hoverTrace(const QPointF &scenePos);
    void hideTraceOverlay();
    void pressTrace(const QPointF &scenePos);
    // Snapping during a gesture (ulvscene_snap.cpp). beginSnap decides at
    // the press whether this gesture snaps and what it snaps (see m_snap);
    // snapMove moves the event's scene position to the snapped one; endSnap
    // hides the marker.
    void beginSnap(QGraphicsSceneMouseEvent *event);
    void snapMove(QGraphicsSceneMouseEvent *event);
    void endSnap();
    void indexAreas(const ULVSceneItem *except);
    // Puts the scene's own helper items back after a refresh took every
    // item that is not an area out of the scene.
    void restoreAids();
    QGraphicsLineItem *addRubberLine(const QPointF &from, const QPointF &to);
    void showItem(ULVSceneItem *item);
    void hideItem(ULVSceneItem *item);
    bool hasImage() const;

    // What the mouse is doing. Select: the button is held with the selection
    // tool (perhaps dragging an area or a handle); Box: a rectangle or circle
    // is being dragged out; FreeHand: the button is held with the freehand
    // tool; Polygon: vertices are being clicked, until a double click (or the
    // next mouse event after the tool changed) finishes the outline.
    enum class Gesture { None, Select, Box, FreeHand, Polygon };

    QGraphicsView *m_view = nullptr;
    QImage *m_image = nullptr;           // the document's image, not owned
    QPointer<ULVModel> m_model;          // the shown document, not owned
    Gesture m_gesture = Gesture::None;
    int m_tool = ULV::SelectTool;
    // The highlighted area's item (owned by its area).
    ULVAreaPointer m_currentItem;
    // The rectangle or circle being drawn: owned by the scene, and in it,
    // until release makes it an area or destroys it. Never an area's item.
    ULVSceneItem *m_newItem = nullptr;
    double m_pressX = 0.0;               // rounded scene position of the last press;
    double m_pressY = 0.0;               // with the polygon tool, the last vertex
    double m_lastX = 0.0;                // last freehand sample
    double m_lastY = 0.0;
    QGraphicsLineItem *m_rubberLine = nullptr; // newest rubber-band segment
    QVector<QPointF> m_points;           // polygon / freehand vertices, scene coordinates
    QVector<QGraphicsLineItem *> m_rubberLines; // owned: destroyed when the outline ends
    QPen m_pen;
    double m_zoom = 100.0;
    // Areas paint directly while the zoom is changing and through cached
    // pixmaps again once it has settled (see setZoom).
    QTimer *m_cacheAgain = nullptr;
    // Where the areas were last allowed their pixmaps (see viewScrolled).
    QRectF m_cachedNear;
    // In the scene while it paints areas; the areas it paints point to it.
    std::unique_ptr<ULVAreaLayer> m_areaLayer;
    bool m_layering = true;
    QTimer *m_arrangeAgain = nullptr; // after the viewport's size settles
    QVector<ULVAreaPointer> m_liveAreas; // see liveAreas()
    QMenu *m_contextMenu = nullptr;
    int m_smoothing = -1;                // the shown document's smoothing level
    int m_moveCount = 0;
    bool m_rectsFollowItems = true;      // scene and view rectangles are derived from the items
    const ULVDialogs *m_dialogs = nullptr;
    std::unique_ptr<ULVTracer> m_tracer;
    // Made at the first hover; in the scene while shown (the destructor takes
    // it out before the scene would delete it).
    std::unique_ptr<ULVTraceOverlay> m_traceOverlay;
    // Grid and snap marker: made when first needed, in the scene while shown,
    // taken out by the destructor like the overlay.
    std::unique_ptr<ULVGridItem> m_grid;
    std::unique_ptr<ULVSnapMarker> m_snapMarker;
    std::unique_ptr<ULVSnapper> m_snapper;
    bool m_gridVisible = false;
    int m_gridStep = 10;
    bool m_snapToGrid = false;
    bool m_snapToAreas = false;
    // The gesture in progress snaps: the point that lands on the target is
    // anchor + (mouse - press), anchor being the dragged corner, vertex or
    // the press point itself; Alt at the press or later turns it off.
    struct SnapGesture {
        bool on = false;
        QPointF anchor;
        QPointF press;
        const ULVSceneItem *indexedExcept = nullptr;
        bool indexed = false;
    } m_snap;
};

#endif // ULVSCENE_H
