#include "ulvarealayer.h"

#include "ulvsceneitem.h"

#include <QGraphicsScene>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {

// Device pixels an area may paint beyond its bounding rectangle: the cosmetic
// outline straddles the edge, and antialiasing touches one pixel more.
constexpr int Margin = 2;
// Past this many separate rectangles the picture's dirty part is taken whole:
// a region of thousands of rectangles costs more to build than to repaint.
constexpr int MaxDirtyRects = 32;

bool isWhole(double value)
{
    return value == std::floor(value);
}

} // namespace

ULVAreaLayer::ULVAreaLayer(std::function<void()> liveAreaChanged)
    : m_liveAreaChanged(std::move(liveAreaChanged))
{
    setZValue(-0.5); // over the grid, under every area that paints itself
    setFlag(ItemUsesExtendedStyleOption); // only the exposed part is blitted
}

ULVAreaLayer::~ULVAreaLayer() = default;

bool ULVAreaLayer::fits(const QRectF &sceneBounds, double scale, qint64 maxPixels)
{
    const double width = sceneBounds.width() * scale + 2 * Margin + 1;
    const double height = sceneBounds.height() * scale + 2 * Margin + 1;
    return std::isfinite(width) && std::isfinite(height) && width * height <= double(maxPixels);
}

void ULVAreaLayer::takeArea(ULVSceneItem *area)
{
    ++m_count;
    place(area);
}

void ULVAreaLayer::releaseArea(ULVSceneItem *area)
{
    --m_count;
    invalidate(area->layerPlace());
}

void ULVAreaLayer::areaChanged(ULVSceneItem *area)
{
    if (area->isLayered()) {
        invalidate(area->layerPlace());
        place(area);
    }
    // which areas must paint themselves may change with any move
    if (m_liveAreaChanged)
        m_liveAreaChanged();
}

void ULVAreaLayer::place(ULVSceneItem *area)
{
    const QRectF where = area->sceneBoundingRect();
    area->setLayerPlace(where);
    if (!m_bounds.contains(where)) {
        prepareGeometryChange();
        m_bounds = m_bounds.isNull() ? where : m_bounds.united(where);
    }
    invalidate(where);
}

void ULVAreaLayer::setViewScale(double scale)
{
    if (scale > 0.0 && std::isfinite(scale))
        m_viewScale = scale;
}

void ULVAreaLayer::setBulkChange(bool on)
{
    m_bulkChange = on;
    if (!on) {
        m_dirty = QRegion(QRect(QPoint(0, 0), m_device.size()));
        update();
    }
}

QRectF ULVAreaLayer::reach(const QRectF &sceneRect, double scale)
{
    const double margin = scale > 0.0 ? (Margin + 1) / scale : 0.0;
    return sceneRect.adjusted(-margin, -margin, margin, margin);
}

void ULVAreaLayer::invalidate(const QRectF &sceneRect)
{
    if (sceneRect.isNull() || m_bulkChange)
        return;
    update(reach(sceneRect, m_viewScale));
    if (m_picture.isNull())
        return;
    const QRect device = QRectF(sceneRect.x() * m_scaleX - m_device.x(), sceneRect.y() * m_scaleY - m_device.y(),
                                sceneRect.width() * m_scaleX, sceneRect.height() * m_scaleY)
                             .toAlignedRect()
                             .adjusted(-Margin, -Margin, Margin, Margin);
    m_dirty += device & QRect(QPoint(0, 0), m_device.size());
    if (m_dirty.rectCount() > MaxDirtyRects)
        m_dirty = QRegion(m_dirty.boundingRect());
}

// The areas' own rectangles, like theirs without the outline's reach: the
// view widens what it repaints by as much, and a canvas without image takes
// its size from the items' rectangles.
QRectF ULVAreaLayer::boundingRect() const
{
    return m_bounds;
}

void ULVAreaLayer::paintAreas(QPainter *painter, const QRectF &sceneRect, const QTransform &sceneToDevice) const
{
    if (!scene())
        return;
    const double scale = std::sqrt(std::abs(sceneToDevice.determinant()));
    const QList<QGraphicsItem *> found =
        scene()->items(reach(sceneRect, scale), Qt::IntersectsItemBoundingRect, Qt::AscendingOrder);
    QStyleOptionGraphicsItem option;
    for (QGraphicsItem *item : found) {
        auto *area = qgraphicsitem_cast<ULVSceneItem *>(item);
        if (!area || area->layer() != this || !area->isLayered())
            continue;
        painter->setTransform(area->sceneTransform() * sceneToDevice);
        painter->setOpacity(area->effectiveOpacity());
        area->paint(painter, &option, nullptr);
    }
}

void ULVAreaLayer::repaintDirty()
{
    QPainter painter(&m_picture);
    painter.setRenderHints(m_hints);
    const QTransform sceneToPicture(m_scaleX, 0, 0, m_scaleY, -m_device.x(), -m_device.y());
    const QTransform pictureToScene = sceneToPicture.inverted();
    for (const QRect &rect : m_dirty) {
        painter.setTransform(QTransform());
        painter.setClipping(false);
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect, Qt::transparent);
        painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
        painter.setClipRect(rect);
        paintAreas(&painter, pictureToScene.mapRect(QRectF(rect)), sceneToPicture);
    }
    m_dirty = QRegion();
}

void ULVAreaLayer::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    if (m_count <= 0)
        return;
    const QTransform toDevice = painter->worldTransform();
    const QRectF exposed = option ? option->exposedRect : m_bounds;
    const double scaleX = toDevice.m11();
    const double scaleY = toDevice.m22();
    // The picture's pixels fall on the device's only for a plain scale and a
    // whole-pixel offset, as the canvas view gives; anything else (printing,
    // a rendered export, a rotated view) paints the areas themselves.
    // The view's pixels may be finer than its coordinates (a high-density
    // screen): the picture has as many pixels as the device.
    const double ratio = painter->device() ? painter->device()->devicePixelRatioF() : 1.0;
    const bool plain = toDevice.type() <= QTransform::TxScale && scaleX > 0.0 && scaleY > 0.0 && isWhole(ratio)
        && isWhole(toDevice.dx()) && isWhole(toDevice.dy()) && fits(m_bounds, std::max(scaleX, scaleY) * ratio);
    if (!plain) {
        painter->save();
        paintAreas(painter, exposed, toDevice);
        painter->restore();
        return;
    }

    // m_device and the dirty region are in the view's coordinates; the
    // picture's own pixels are `ratio` times finer
    const QRect device = QRectF(m_bounds.x() * scaleX, m_bounds.y() * scaleY, m_bounds.width() * scaleX,
                                m_bounds.height() * scaleY)
                             .toAlignedRect()
                             .adjusted(-Margin, -Margin, Margin, Margin);
    const QPainter::RenderHints hints = painter->renderHints();
    if (m_picture.isNull() || scaleX != m_scaleX || scaleY != m_scaleY || hints != m_hints || device != m_device
        || ratio != m_picture.devicePixelRatio()) {
        const QSize pixels = device.size() * ratio;
        if (m_picture.size() != pixels)
            m_picture = QImage(pixels, QImage::Format_ARGB32_Premultiplied);
        m_picture.setDevicePixelRatio(ratio);
        m_scaleX = scaleX;
        m_scaleY = scaleY;
        m_hints = hints;
        m_device = device;
        m_dirty = QRegion(QRect(QPoint(0, 0), device.size()));
    }
    if (!m_dirty.isEmpty())
        repaintDirty();

    // Only the exposed part.
    const QPoint at = m_device.topLeft() + QPoint(int(toDevice.dx()), int(toDevice.dy()));
    const QRect target = toDevice.mapRect(exposed).toAlignedRect().adjusted(-Margin, -Margin, Margin, Margin)
        & QRect(at, m_device.size());
    if (target.isEmpty())
        return;
    const QRect source = target.translated(-at);
    painter->save();
    painter->setWorldTransform(QTransform());
    painter->setOpacity(1.0);
    painter->drawImage(QRectF(target), m_picture,
                       QRectF(source.x() * ratio, source.y() * ratio, source.width() * ratio, source.height() * ratio));
    painter->restore();
}
