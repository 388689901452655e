#include "ulvsceneitem.h"

#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QPainterPath>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <unordered_map>

#include "ulv.h"
#include "ulvarealayer.h"
#include "ulvpaths.h"
#include "ulvsceneitempolygonpoint.h"
#include "ulvsceneitemresizer.h"
#include "ulvareahost.h"

namespace {

// The pictures are shared by every handle; they are read once, when the first
// handle is made (a QPixmap needs the GUI application, which reading map code
// does not).
const QPixmap &resizerPixmap()
{
    static const QPixmap pixmap(resourcePath(ULV::PIXMAPS_DIR + QStringLiteral("/ui/resizer.png")));
    return pixmap;
}

const QPixmap &vertexPixmap()
{
    static const QPixmap pixmap(resourcePath(ULV::PIXMAPS_DIR + QStringLiteral("/ui/polygonPoint.png")));
    return pixmap;
}

// The faint fill of an area and the darker one of the current area. Every
// item takes one of these two, so thousands of areas share two brushes
// instead of holding one each.
const QBrush &areaFill(bool current)
{
    static const QBrush normal(QColor(0, 0, 0, 10));
    static const QBrush highlighted(QColor(0, 0, 0, 30));
    return current ? highlighted : normal;
}

// A map uses few outline colours: its areas share a pen of each rather than
// each holding its own copy. A few are remembered, since every item is made
// with a black pen before the reader gives it its colour.
const QPen &sharedOutline(const QPen &outline)
{
    static std::array<QPen, 8> pens;
    static std::size_t next = 0;
    for (const QPen &pen : pens) {
        if (pen == outline)
            return pen;
    }
    QPen &taken = pens[next];
    next = (next + 1) % pens.size();
    taken = outline;
    return taken;
}

// Steps of the keyboard and handle drags saturate rather than overflow.
int clampToInt(qint64 value)
{
    return int(std::clamp<qint64>(value, std::numeric_limits<int>::min(), std::numeric_limits<int>::max()));
}

} // namespace

struct ULVSceneItem::Handles {
    // Children of the item: QGraphicsItem deletes them with it.
    QVector<ULVSceneItemResizer *> resizers;
    QVector<ULVSceneItemPolygonPoint *> vertexHandles;
    // The box's signed size when the handle drag began.
    int pressWidth = 0;
    int pressHeight = 0;
};

ULVSceneItem::ULVSceneItem(int shapeType, QGraphicsItem *parent, QGraphicsScene *scene)
    : QGraphicsItem(parent)
    , m_shapeType(shapeType)
{
    setPen(QPen(Qt::black));
    if (isBoxShape())
        setBox(QRectF(0, 0, 0, 0));
    else
        setGeometry(m_points);
    if (scene)
        scene->addItem(this);
}

ULVSceneItem::~ULVSceneItem()
{
    if (m_watched)
        ULVAreaPointer::itemDeleted(this);
    // Leave the scene while this is still a whole ULVSceneItem, then the
    // handles go with the base class.
    if (scene())
        scene()->removeItem(this);
}

void ULVSceneItem::setPen(const QPen &pen)
{
    m_penRgb = pen.color().rgb();
    // Whoever gives the pen (a drawing tool, the reader, undo, the colour
    // command), the outline is one device pixel wide at any zoom.
    QPen outline(pen);
    outline.setWidth(0);
    outline.setCosmetic(true);
    const QPen &shared = sharedOutline(outline);
    if (m_pen != shared) {
        m_pen = shared;
        update();
    }
    noteChange();
}

QBrush ULVSceneItem::brush() const
{
    return areaFill(m_current);
}

void ULVSceneItem::setLayer(ULVAreaLayer *layer, bool layered)
{
    layered = layered && layer;
    if (layer == m_layer && layered == m_layered)
        return;
    if (m_layered)
        m_layer->releaseArea(this);
    m_layer = layer;
    m_layered = layered;
    // the layer follows moves through itemChange
    setFlag(ItemSendsGeometryChanges, layer != nullptr);
    setFlag(ItemHasNoContents, layered);
    refreshCacheMode();
    if (layered)
        m_layer->takeArea(this);
    else
        update();
}

void ULVSceneItem::noteChange()
{
    if (m_layer)
        m_layer->areaChanged(this);
}

void ULVSceneItem::setViewScale(double scale)
{
    if (!(scale > 0.0) || !std::isfinite(scale) || scale == m_viewScale)
        return;
    m_viewScale = scale;
    refitHandles();
    refreshCacheMode();
}

void ULVSceneItem::refitHandles()
{
    if (!m_handles)
        return;
    for (ULVSceneItemResizer *handle : std::as_const(m_handles->resizers))
        handle->updatePosition();
    for (ULVSceneItemPolygonPoint *handle : std::as_const(m_handles->vertexHandles))
        handle->updatePosition();
}

QVector<ULVSceneItemResizer *> ULVSceneItem::resizers() const
{
    return m_handles ? m_handles->resizers : QVector<ULVSceneItemResizer *>();
}

QVector<ULVSceneItemPolygonPoint *> ULVSceneItem::vertexHandles() const
{
    return m_handles ? m_handles->vertexHandles : QVector<ULVSceneItemPolygonPoint *>();
}

QVariant ULVSceneItem::itemChange(GraphicsItemChange change, const QVariant &value)
{
    if (change == ItemSceneChange)
        setLayer(nullptr, false); // the layer belongs to the scene left
    else if (change == ItemPositionHasChanged || change == ItemVisibleHasChanged)
        noteChange();
    if (change == ItemSceneHasChanged && scene()) {
        // Handles are sized for the view of the scene the item joins.
        double scale = 1.0;
        if (const auto *canvas = dynamic_cast<const ULVAreaHost *>(scene()))
            scale = canvas->viewScale();
        else if (!scene()->views().isEmpty())
            scale = scene()->views().constFirst()->transform().m11();
        setViewScale(scale);
    }
    if (change == ItemSceneHasChanged)
        refreshCacheMode();
    return QGraphicsItem::itemChange(change, value);
}

bool ULVSceneItem::isBoxShape() const
{
    return m_shapeType == ULV::RectShape || m_shapeType == ULV::CircleShape;
}

void ULVSceneItem::setGeometry(const QPolygonF &polygon)
{
    const QRectF bounds = polygon.boundingRect();
    if (bounds != m_bounds) {
        prepareGeometryChange(); // announces the change with the old bounds
        m_bounds = bounds;
    }
    update();
    refreshCacheMode();
    noteChange();
}

// A box is its bounds alone, which spares a large map an array per rectangle
// and circle. Bounds, shape and painting all come from the box.
void ULVSceneItem::setBox(const QRectF &signedBox)
{
    const QRectF box = signedBox.normalized(); // a box of negative size keeps its place
    if (box != m_bounds) {
        prepareGeometryChange(); // announces the change with the old bounds
        m_bounds = box;
        update();
    }
    refreshCacheMode();
    noteChange();
}

void ULVSceneItem::setCachingAllowed(bool allowed)
{
    m_cachingAllowed = allowed;
    refreshCacheMode();
}

// An area big on screen paints through a pixmap of its own, made once at the
// view's scale and blitted after: its antialiased translucent fill costs far
// more than the blit, so scrolling and unrelated updates stay quick. The
// toolkit remakes the pixmap when the area changes; the scene remakes them
// all when antialiasing is switched. Small areas paint directly: for them the
// pixmap's bookkeeping costs more than the fill, and tens of thousands of
// pixmaps would overflow the toolkit's pixmap cache. An area in no scene
// paints nothing: the bookkeeping, which the toolkit keeps once made, waits
// until the area joins one (the reader makes every area of a map before any
// of them is shown, and most are then painted by the layer).
void ULVSceneItem::refreshCacheMode()
{
    constexpr double MinCachedArea = 16.0 * 16.0; // device pixels
    const double deviceArea = m_bounds.width() * m_bounds.height() * m_viewScale * m_viewScale;
    const CacheMode wanted = m_cachingAllowed && !m_layered && scene() && deviceArea >= MinCachedArea
        ? DeviceCoordinateCache
        : NoCache;
    if (cacheMode() != wanted)
        setCacheMode(wanted); // setting the same mode again would drop the pixmap
}

QString ULVSceneItem::coords() const
{
    const QPointF p = pos();
    if (m_shapeType == ULV::RectShape)
        return rectCoordsText(m_bounds.translated(p));
    if (m_shapeType == ULV::CircleShape)
        return circleCoordsText(m_bounds.translated(p));
    return polyCoordsText(m_points.translated(p));
}

bool ULVSceneItem::setCoords(const QString &coords)
{
    CoordsGeometry geometry;
    if (!readCoords(m_shapeType, coords, &geometry))
        return false;
    setPos(geometry.pos);
    if (isBoxShape())
        resize(geometry.width, geometry.height);
    else
        setPoints(geometry.points);
    return true;
}

void ULVSceneItem::setPoints(const QVector<QPointF> &points)
{
    m_points = QPolygonF(points);
    setGeometry(m_points);
    destroyVertexHandles();
    if (m_handlesCreated && !isBoxShape())
        createVertexHandles();
}

void ULVSceneItem::destroyVertexHandles()
{
    if (!m_handles)
        return;
    for (ULVSceneItemPolygonPoint *handle : std::as_const(m_handles->vertexHandles)) {
        if (handle->scene())
            handle->scene()->removeItem(handle);
        delete handle;
    }
    m_handles->vertexHandles.clear();
}

void ULVSceneItem::createVertexHandles()
{
    const QPixmap &pixmap = vertexPixmap();
    if (!m_handles)
        m_handles = std::make_unique<Handles>();
    m_handles->vertexHandles.reserve(m_points.size());
    for (int i = 0; i < m_points.size(); ++i) {
        auto *handle = new ULVSceneItemPolygonPoint(pixmap, this, i); // child item
        // the handle, a child, goes before this item: it is the connections' context
        QObject::connect(handle, qOverload<int, int, int>(&ULVSceneItemPolygonPoint::moved), handle,
                         [this](int x, int y, int index) { updatePoint(x, y, index); });
        QObject::connect(handle, qOverload<>(&ULVSceneItemPolygonPoint::moved), handle,
                         [this] { finishReshape(); });
        handle->updatePosition();
        handle->setVisible(m_handlesVisible);
        m_handles->vertexHandles.append(handle);
    }
}

void ULVSceneItem::createResizers()
{
    const QPixmap &pixmap = resizerPixmap();
    QVector<ULV::ResizerPos> places;
    if (m_shapeType == ULV::RectShape)
        places = {ULV::TopLeft, ULV::Top, ULV::TopRight, ULV::Right,
                  ULV::BottomRight, ULV::Bottom, ULV::BottomLeft, ULV::Left};
    else
        places = {ULV::TopLeft, ULV::TopRight, ULV::BottomRight, ULV::BottomLeft};
    if (!m_handles)
        m_handles = std::make_unique<Handles>();
    for (ULV::ResizerPos place : std::as_const(places)) {
        auto *handle = new ULVSceneItemResizer(pixmap, m_shapeType, place, this); // child item
        // the handle, a child, goes before this item: it is the connections' context
        QObject::connect(handle, qOverload<int, int, ULV::ResizerPos>(&ULVSceneItemResizer::moved), handle,
                         [this](int dx, int dy, ULV::ResizerPos pos) { resize(dx, dy, pos); });
        QObject::connect(handle, qOverload<>(&ULVSceneItemResizer::moved), handle, [this] { finishReshape(); });
        QObject::connect(handle, &ULVSceneItemResizer::pressed, handle, [this] { initResize(); });
        handle->updatePosition();
        handle->setVisible(m_handlesVisible);
        m_handles->resizers.append(handle);
    }
}

void ULVSceneItem::createHandles()
{
    m_handlesCreated = true;
    if (isBoxShape())
        createResizers();
    else
        createVertexHandles();
}

void ULVSceneItem::resize(int width, int height)
{
    if (!isBoxShape())
        return;
    m_width = width;
    m_height = height;
    if (m_shapeType == ULV::CircleShape && m_width != 0 && m_height != 0) {
        const qint64 w = std::abs(qint64(m_width));
        const qint64 h = std::abs(qint64(m_height));
        if (w > h)
            m_width = int(m_width < 0 ? -h : h);
        else if (h > w)
            m_height = int(m_height < 0 ? -w : w);
    }
    setBox(QRectF(0, 0, m_width, m_height));
    if (m_handles) {
        for (ULVSceneItemResizer *handle : std::as_const(m_handles->resizers))
            handle->updatePosition();
    }
}

void ULVSceneItem::resizeBy(int widthStep, int heightStep)
{
    const auto clamp = clampToInt;
    resize(clamp(qint64(m_width) + widthStep), clamp(qint64(m_height) + heightStep));
}

void ULVSceneItem::resize(int dx, int dy, ULV::ResizerPos pos)
{
    const int pressWidth = m_handles ? m_handles->pressWidth : 0;
    const int pressHeight = m_handles ? m_handles->pressHeight : 0;
    if (pressWidth < 0) {
        switch (pos) {
        case ULV::TopLeft: pos = ULV::TopRight; break;
        case ULV::TopRight: pos = ULV::TopLeft; break;
        case ULV::Right: pos = ULV::Left; break;
        case ULV::Left: pos = ULV::Right; break;
        case ULV::BottomRight: pos = ULV::BottomLeft; break;
        case ULV::BottomLeft: pos = ULV::BottomRight; break;
        default: break;
        }
    }
    if (pressHeight < 0) {
        switch (pos) {
        case ULV::TopLeft: pos = ULV::BottomLeft; break;
        case ULV::BottomLeft: pos = ULV::TopLeft; break;
        case ULV::Top: pos = ULV::Bottom; break;
        case ULV::Bottom: pos = ULV::Top; break;
        case ULV::TopRight: pos = ULV::BottomRight; break;
        case ULV::BottomRight: pos = ULV::TopRight; break;
        default: break;
        }
    }
    const auto clamp = clampToInt;
    const qint64 w0 = pressWidth, h0 = pressHeight;
    const int w = m_width, h = m_height;
    switch (pos) {
    case ULV::TopLeft:
        resize(clamp(w0 - dx), clamp(h0 - dy));
        moveBy(double(w) - m_width, double(h) - m_height);
        break;
    case ULV::Top:
        resize(w, clamp(h0 - dy));
        moveBy(0, double(h) - m_height);
        break;
    case ULV::TopRight:
        resize(clamp(w0 + dx), clamp(h0 - dy));
        moveBy(0, double(h) - m_height);
        break;
    case ULV::Right:
        resize(clamp(w0 + dx), h);
        break;
    case ULV::BottomRight:
        resize(clamp(w0 + dx), clamp(h0 + dy));
        break;
    case ULV::Bottom:
        resize(w, clamp(h0 + dy));
        break;
    case ULV::BottomLeft:
        resize(clamp(w0 - dx), clamp(h0 + dy));
        moveBy(double(w) - m_width, 0);
        break;
    case ULV::Left:
        resize(clamp(w0 - dx), h);
        moveBy(double(w) - m_width, 0);
        break;
    }
}

void ULVSceneItem::initResize()
{
    if (!m_handles)
        m_handles = std::make_unique<Handles>();
    m_handles->pressWidth = m_width;
    m_handles->pressHeight = m_height;
}

void ULVSceneItem::finishReshape()
{
    if (auto *host = dynamic_cast<ULVAreaHost *>(scene()))
        host->areaReshaped(this);
}

void ULVSceneItem::updatePoint(int x, int y, int index)
{
    if (index < 0 || index >= m_points.size())
        return;
    m_points[index] = QPointF(x, y);
    setGeometry(m_points);
}

void ULVSceneItem::setCurrent(bool current)
{
    m_current = current;
    setHandlesVisible(current);
    setFlag(QGraphicsItem::ItemIsMovable, current);
    update();
    noteChange();
}

void ULVSceneItem::setHandlesVisible(bool visible)
{
    m_handlesVisible = visible;
    if (visible && !m_handlesCreated)
        createHandles();
    if (!m_handles)
        return;
    for (ULVSceneItemResizer *handle : std::as_const(m_handles->resizers))
        handle->setVisible(visible);
    for (ULVSceneItemPolygonPoint *handle : std::as_const(m_handles->vertexHandles))
        handle->setVisible(visible);
}

QRectF ULVSceneItem::boundingRect() const
{
    return m_bounds;
}

QPainterPath ULVSceneItem::shape() const
{
    QPainterPath path;
    if (m_shapeType == ULV::RectShape) {
        path.addRect(m_bounds);
    } else if (m_shapeType == ULV::CircleShape) {
        path.addEllipse(m_bounds);
    } else {
        path.addPolygon(m_points);
        path.closeSubpath();
    }
    return path;
}

void ULVSceneItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setPen(m_pen);
    painter->setBrush(areaFill(m_current));
    if (m_shapeType == ULV::CircleShape)
        painter->drawEllipse(m_bounds);
    else if (m_shapeType == ULV::RectShape)
        painter->drawRect(m_bounds);
    else
        painter->drawPolygon(m_points, Qt::OddEvenFill);
}

namespace {

// The pointers to each watched item; a handful at any time.
std::unordered_multimap<const ULVSceneItem *, ULVAreaPointer *> &watchers()
{
    static std::unordered_multimap<const ULVSceneItem *, ULVAreaPointer *> all;
    return all;
}

} // namespace

void ULVAreaPointer::reset(ULVSceneItem *item)
{
    if (item == m_item)
        return;
    auto &all = watchers();
    if (m_item) {
        auto [first, last] = all.equal_range(m_item);
        for (auto it = first; it != last; ++it) {
            if (it->second == this) {
                all.erase(it);
                break;
            }
        }
        if (all.count(m_item) == 0)
            m_item->m_watched = false;
    }
    m_item = item;
    if (m_item) {
        all.emplace(m_item, this);
        m_item->m_watched = true;
    }
}

void ULVAreaPointer::itemDeleted(ULVSceneItem *item)
{
    auto &all = watchers();
    auto [first, last] = all.equal_range(item);
    for (auto it = first; it != last; ++it)
        it->second->m_item = nullptr;
    all.erase(item);
}
