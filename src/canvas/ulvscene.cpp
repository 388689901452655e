#include "ulvscene.h"

#include "ulv.h"
#include "ulvgeometry.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvarealayer.h"
#include "ulvsceneitem.h"
#include "ulvgriditem.h"
#include "ulvsnapmarker.h"
#include "ulvsnapper.h"
#include "ulvtraceoverlay.h"
#include "ulvtracer.h"

#include <QGraphicsLineItem>
#include <QGraphicsSceneContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsSceneWheelEvent>
#include <QGraphicsView>
#include <QPixmapCache>
#include <QScrollBar>
#include <QTimer>
#include <QKeyEvent>
#include <QMenu>

#include <algorithm>
#include <cmath>
#include <limits>
#include <utility>

namespace ULV {

double distance(const QPointF &a, const QPointF &b)
{
    return std::hypot(b.x() - a.x(), b.y() - a.y());
}

double distanceToSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const QPointF ab = b - a;
    const double lengthSquared = QPointF::dotProduct(ab, ab);
    if (lengthSquared == 0.0)
        return distance(p, a);
    double t = QPointF::dotProduct(ab, p - a) / lengthSquared;
    t = qBound(0.0, t, 1.0);
    return distance(p, a + t * ab);
}

int insertionIndex(const QPointF &p, const QVector<QPointF> &vertices)
{
    const int n = int(vertices.size());
    if (n == 0)
        return 0;
    int k = 0;
    double nearest = std::numeric_limits<double>::infinity();
    for (int i = 0; i < n; ++i) {
        const double d = distance(p, vertices.at(i));
        if (d < nearest) {
            nearest = d;
            k = i;
        }
    }
    const int prev = (k - 1 + n) % n;
    const int next = (k + 1) % n;
    // A zero-length edge on either side keeps the new vertex before V[k].
    if (vertices.at(k) == vertices.at(next) || vertices.at(k) == vertices.at(prev))
        return k;
    if (distanceToSegment(p, vertices.at(k), vertices.at(next))
        < distanceToSegment(p, vertices.at(k), vertices.at(prev)))
        return next;
    return k;
}

} // namespace ULV


ULVScene::ULVScene(QGraphicsView *view)
    : QGraphicsScene(view)
    , m_view(view)
    , m_tracer(std::make_unique<ULVTracer>())
    , m_snapper(std::make_unique<ULVSnapper>())
{
    m_pen = QPen(QColor(Qt::black));
    m_pen.setWidth(0);
    if (view)
        view->setMouseTracking(true);
    // Areas big on screen paint through cached pixmaps (ULVSceneItem): room
    // for several screens' worth of them, beyond the toolkit's default 10 MB.
    QPixmapCache::setCacheLimit(std::max(QPixmapCache::cacheLimit(), 64 * 1024));
    m_cacheAgain = new QTimer(this);
    m_cacheAgain->setSingleShot(true);
    m_cacheAgain->setInterval(300);
    connect(m_cacheAgain, &QTimer::timeout, this, &ULVScene::cacheAreas);
    m_areaLayer = std::make_unique<ULVAreaLayer>([this] { arrangeLiveAreas(); });
    m_arrangeAgain = new QTimer(this);
    m_arrangeAgain->setSingleShot(true);
    m_arrangeAgain->setInterval(100);
    connect(m_arrangeAgain, &QTimer::timeout, this, &ULVScene::arrangeLayers);
    if (view) {
        view->viewport()->installEventFilter(this);
        connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this, &ULVScene::viewScrolled);
        connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &ULVScene::viewScrolled);
    }
}

bool ULVScene::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Resize && m_view && watched == m_view->viewport()) {
        m_arrangeAgain->start();
        m_cacheAgain->start(); // more areas may be near the view
    }
    return QGraphicsScene::eventFilter(watched, event);
}

ULVScene::~ULVScene()
{
    // The areas own their items: take them off before the base class would
    // delete everything still in the scene. Only an unfinished rectangle or
    // circle and the rubber lines belong to the scene.
    delete m_newItem;
    m_newItem = nullptr;
    const QList<QGraphicsItem *> all = items();
    for (QGraphicsItem *item : all) {
        if (item->parentItem())
            continue;
        if (auto *sceneItem = dynamic_cast<ULVSceneItem *>(item))
            hideItem(sceneItem);
    }
    dropRubberLines();
    for (QGraphicsItem *aid : {static_cast<QGraphicsItem *>(m_traceOverlay.get()),
                               static_cast<QGraphicsItem *>(m_grid.get()),
                               static_cast<QGraphicsItem *>(m_snapMarker.get()),
                               static_cast<QGraphicsItem *>(m_areaLayer.get())}) {
        if (aid && aid->scene() == this)
            removeItem(aid);
    }
}

ULVModel *ULVScene::model() const
{
    return m_model;
}

ULVSceneItem *ULVScene::currentItem() const
{
    return m_currentItem;
}

void ULVScene::setCurrentItem(ULVSceneItem *item)
{
    if (m_currentItem)
        m_currentItem->setCurrent(false);
    m_currentItem = item;
    if (item)
        item->setCurrent(true);
    arrangeLiveAreas();
    if (m_model) {
        m_model->setCurrentSceneItem(item);
        m_model->recordChange(ULV::FromScene, ULV::GeneralChange);
    }
}

void ULVScene::reportItemChanges()
{
    areaReshaped(m_currentItem);
}

// Items call this themselves rather than through a signal: a connection for
// each of a large map's areas cost more memory than its outline pens.
void ULVScene::areaReshaped(ULVSceneItem *item)
{
    if (!item || !m_model)
        return;
    if (ULVItem *area = m_model->itemForSceneItem(item)) {
        const QString coords = item->coords();
        // A click that selects moves nothing: the text as typed or read (a
        // page's "4, 3, 87, 31") stays, and there is no change to record.
        if (sameCoordValues(area->attribute(ULV::ATTR_COORDS), coords))
            return;
        area->setAttribute(ULV::ATTR_COORDS, coords);
    }
    m_model->recordChange(ULV::FromScene, ULV::GeneralChange);
}

void ULVScene::addNewItem(ULVSceneItem *item)
{
    if (!item)
        return;
    if (!m_model) {
        // No document to hold the area: the drawn item goes away.
        delete item;
        return;
    }
    ULVItem *area = ULVItem::forShape(item).release(); // owned by the document from addItem on
    m_model->addItem(area);
    m_model->setCurrentItem(area);
    m_model->setTool(ULV::SelectTool);
    m_tool = ULV::SelectTool;
    hideTraceOverlay();
    m_currentItem = item;
    item->setCurrent(true);
    arrangeLayers(); // a new area
    m_model->recordChange(ULV::FromScene, ULV::GeneralChange);
}

QGraphicsLineItem *ULVScene::addRubberLine(const QPointF &from, const QPointF &to)
{
    auto *line = new QGraphicsLineItem(QLineF(from, to)); // owned through m_rubberLines
    line->setPen(m_pen);
    addItem(line);
    m_rubberLine = line;
    m_rubberLines.append(line);
    return line;
}

void ULVScene::dropRubberLines()
{
    m_rubberLine = nullptr;
    qDeleteAll(m_rubberLines);
    m_rubberLines.clear();
}

void ULVScene::finishPolyline()
{
    if (m_gesture != Gesture::Polygon && m_gesture != Gesture::FreeHand)
        return;
    m_gesture = Gesture::None;
    dropRubberLines();
    const QVector<QPointF> points = std::exchange(m_points, {});
    if (points.size() > 2) {
        auto *item = new ULVSceneItem(ULV::PolyShape); // handed to its area by addNewItem
        item->setPoints(points);
        addItem(item);
        item->setPen(m_pen);
        addNewItem(item);
    }
}

void ULVScene::cancelGesture()
{
    switch (std::exchange(m_gesture, Gesture::None)) {
    case Gesture::Box:
        delete m_newItem; // leaves the scene as it goes
        m_newItem = nullptr;
        break;
    case Gesture::FreeHand:
    case Gesture::Polygon:
        m_points.clear();
        dropRubberLines();
        break;
    case Gesture::Select:
        if (QGraphicsItem *grabber = mouseGrabberItem()) {
            // An area or one of its handles being dragged.
            QGraphicsItem *top = grabber->parentItem() ? grabber->parentItem() : grabber;
            auto *item = qgraphicsitem_cast<ULVSceneItem *>(top);
            grabber->ungrabMouse();
            ULVItem *area = item && m_model ? m_model->itemForSceneItem(item) : nullptr;
            if (area)
                item->setCoords(area->attribute(ULV::ATTR_COORDS));
        }
        break;
    case Gesture::None:
        break;
    }
}

void ULVScene::contextMenuEvent(QGraphicsSceneContextMenuEvent *event)
{
    if (m_contextMenu && m_tool == ULV::SelectTool)
        m_contextMenu->exec(event->screenPos());
}

void ULVScene::keyPressEvent(QKeyEvent *event)
{
    int dx = 0;
    int dy = 0;
    const int step = (event->modifiers() & Qt::ShiftModifier) ? 8 : 1;
    switch (event->key()) {
    case Qt::Key_Left:
        dx = -step;
        break;
    case Qt::Key_Right:
        dx = step;
        break;
    case Qt::Key_Up:
        dy = -step;
        break;
    case Qt::Key_Down:
        dy = step;
        break;
    default:
        // Not ours: the view may still scroll with its own keys.
        event->ignore();
        return;
    }
    event->accept();
    ULVSceneItem *item = m_currentItem;
    if (!item)
        return;
    if (event->modifiers() & Qt::AltModifier) {
        if (item->shapeType() == ULV::CircleShape) {
            // A circle grows on both axes so that it stays round.
            if (dx == 0)
                dx = dy;
            else if (dy == 0)
                dy = dx;
            item->resizeBy(dx, dy);
        } else if (item->shapeType() != ULV::PolyShape) {
            item->resizeBy(dx, dy);
        }
    } else {
        item->moveBy(dx, dy);
    }
    reportItemChanges();
}

void ULVScene::mousePressEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::RightButton && m_tool != ULV::SelectTool)
        return;

    // A polygon left open when the tool changed is finished first; any other
    // gesture still going (another button was pressed meanwhile) is dropped.
    if (m_gesture == Gesture::Polygon && m_tool != ULV::PolyTool)
        finishPolyline();
    if (m_gesture != Gesture::None && m_gesture != Gesture::Polygon)
        cancelGesture();

    m_moveCount = 0;
    beginSnap(event); // may move the press onto a snap target
    // Every gesture works on whole pixels.
    m_pressX = roundHalfAway(event->scenePos().x());
    m_pressY = roundHalfAway(event->scenePos().y());
    const QPointF press(m_pressX, m_pressY);

    switch (m_tool) {
    case ULV::SelectTool:
        m_gesture = Gesture::Select;
        pressSelect(event);
        break;
    case ULV::PolyTool:
        setCurrentItem(nullptr);
        m_gesture = Gesture::Polygon;
        addRubberLine(press, press);
        m_points.append(press);
        break;
    case ULV::FreeHandTool:
        setCurrentItem(nullptr);
        startFreeHand();
        break;
    case ULV::RectTool:
    case ULV::CircleTool: {
        setCurrentItem(nullptr);
        m_newItem = new ULVSceneItem(m_tool); // see m_newItem
        addItem(m_newItem);
        m_newItem->setPos(press);
        m_newItem->setPen(m_pen);
        m_gesture = Gesture::Box;
        break;
    }
    case ULV::TraceTool:
        // Done at the press: the click has nothing to drag. Not handed to the
        // items either, or the new area (current, movable) would follow the
        // mouse until the release.
        pressTrace(event->scenePos());
        event->accept();
        return;
    default:
        setCurrentItem(nullptr);
        break;
    }

    update();
    QGraphicsScene::mousePressEvent(event);
    // The canvas has acted on the press even when no item took it.
    event->accept();
}

void ULVScene::pressSelect(QGraphicsSceneMouseEvent *event)
{
    QGraphicsItem *hit = itemAt(event->scenePos(), m_view ? m_view->transform() : QTransform());
    const bool ctrl = event->modifiers() & Qt::ControlModifier;

    if (hit && hit->parentItem()) {
        // A handle: its owner becomes current; Ctrl deletes a polygon vertex.
        auto *owner = dynamic_cast<ULVSceneItem *>(hit->parentItem());
        if (owner && ctrl && owner->shapeType() == ULV::PolyShape) {
            QVector<QPointF> vertices = owner->points();
            const int index = int(owner->childItems().indexOf(hit));
            if (vertices.size() > 3 && index >= 0 && index < vertices.size()) {
                vertices.remove(index);
                owner->setPoints(vertices);
            }
        }
        setCurrentItem(owner);
        return;
    }

    if (auto *item = dynamic_cast<ULVSceneItem *>(hit)) {
        setCurrentItem(item);
        return;
    }

    ULVSceneItem *current = m_currentItem;
    if (current && ctrl && current->shapeType() == ULV::PolyShape) {
        const QPointF p = QPointF(m_pressX, m_pressY) - current->scenePos();
        QVector<QPointF> vertices = current->points();
        vertices.insert(ULV::insertionIndex(p, vertices), p);
        current->setPoints(vertices);
        setCurrentItem(current);
        return;
    }
    setCurrentItem(nullptr);
}

void ULVScene::mouseMoveEvent(QGraphicsSceneMouseEvent *event)
{
    snapMove(event);
    const double x = roundHalfAway(event->scenePos().x());
    const double y = roundHalfAway(event->scenePos().y());

    // A polygon left unfinished when the tool changed is completed (or dropped) now.
    if (m_gesture == Gesture::Polygon && m_tool != ULV::PolyTool)
        finishPolyline();

    if (m_gesture == Gesture::FreeHand) {
        sampleFreeHand(x, y);
    } else if (m_gesture == Gesture::Box) {
        m_newItem->resize(int(x - m_pressX + 1), int(y - m_pressY + 1));
    } else if (m_gesture == Gesture::Polygon) {
        if (m_rubberLine)
            m_rubberLine->setLine(QLineF(m_pressX, m_pressY, x, y));
    } else if (m_tool == ULV::SelectTool) {
        QGraphicsScene::mouseMoveEvent(event);
        if (m_currentItem)
            m_currentItem->setPos(roundHalfAway(m_currentItem->scenePos()));
    } else if (m_tool == ULV::TraceTool) {
        hoverTrace(event->scenePos());
    }

    // No whole-scene repaint here: every change above (a moved item or handle,
    // a resized box, a rubber line) repaints its own old and new place, padded
    // by the view for antialiasing, so the picture is the same at a fraction
    // of the cost on large documents.

    // Truncated, not rounded: the pixel the mouse is over.
    Q_EMIT mouseMoved(int(event->scenePos().x()), int(event->scenePos().y()));
}

void ULVScene::mouseReleaseEvent(QGraphicsSceneMouseEvent *event)
{
    if (event->button() == Qt::RightButton)
        return;
    if (m_gesture != Gesture::Polygon) // a polygon goes on, snapping, to its double click
        endSnap();

    // The release ends what its press started, whatever the tool is now; a
    // gesture cancelled meanwhile leaves nothing to do.
    switch (m_gesture) {
    case Gesture::Box: {
        m_gesture = Gesture::None;
        ULVSceneItem *item = std::exchange(m_newItem, nullptr);
        const QRectF box = item->boundingRect();
        if (box.width() == 0 || box.height() == 0)
            delete item; // leaves the scene as it goes
        else
            addNewItem(item);
        break;
    }
    case Gesture::FreeHand:
        finishPolyline();
        break;
    case Gesture::Select:
        m_gesture = Gesture::None;
        if (m_currentItem)
            reportItemChanges();
        break;
    case Gesture::Polygon: // goes on until a double click
    case Gesture::None:
        break;
    }

    QGraphicsScene::mouseReleaseEvent(event);
}

void ULVScene::mouseDoubleClickEvent(QGraphicsSceneMouseEvent *event)
{
    // Never the default handling: a double click must not act as a second press.
    if (m_gesture == Gesture::Polygon)
        finishPolyline();
    event->accept();
}

void ULVScene::wheelEvent(QGraphicsSceneWheelEvent *event)
{
    Q_EMIT zoomRequested(event->delta());
    // Left unaccepted so that the view scrolls as well.
    event->ignore();
}

#include "moc_ulvscene.cpp"
