// How the canvas follows its document: full reloads on a document switch and
// after undo or redo, and smaller refreshes chosen by the change's origin and
// detail. Also the view state kept in step with the document.
#include "ulvscene.h"

#include "ulv.h"
#include "ulvarealayer.h"
#include "ulvdialogs.h"
#include "ulvgeometry.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvsceneitem.h"

#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QRegion>
#include <QTimer>

#include <algorithm>
#include <cmath>

void ULVScene::interruptGesture(const ULVModel *model)
{
    if (m_gesture == Gesture::None)
        return;
    if (model && model == m_model && model->changeOrigin() == ULV::FromCommand) {
        switch (model->changeDetail()) {
        case ULV::AliasingChange:
        case ULV::ZoomChange:
        case ULV::ColorChange:
        case ULV::SmoothingChange:
            return; // how the canvas looks, not what it holds
        case ULV::ToolChange:
            if (m_gesture == Gesture::Polygon)
                return; // the next mouse event finishes the outline
            break;
        default:
            break;
        }
    }
    cancelGesture();
}

void ULVScene::updateFromModel(ULVModel *model)
{
    // Nothing a gesture began may act on what this refresh brings: another
    // document, the areas undo read back, another current area.
    interruptGesture(model);

    if (!model) {
        m_model = nullptr;
        hideTraceOverlay();
        clearItems();
        setImage(nullptr);
        m_currentItem = nullptr;
        return;
    }

    const ULV::ChangeDetail detail = model->changeDetail();
    if (model != m_model || detail == ULV::UndoChange || detail == ULV::RedoChange) {
        // The rebuild clears every highlight, so the old one is simply dropped.
        m_currentItem = nullptr;
        m_model = model;
        setImage(model->image());
        rebuildItems();
        setZoom(model->zoom());
        setAntialiasing(model->antialiasing());
        m_smoothing = model->smoothing();
        m_tool = model->tool();
        if (m_tool != ULV::TraceTool)
            hideTraceOverlay();
        setColor(model->color());
        setSnapping(model->snapToGrid(), model->snapToAreas());
        setGrid(model->gridVisible(), model->gridStep());
        return;
    }

    switch (model->changeOrigin()) {
    case ULV::FromImageProperties:
        setImage(model->image());
        restoreAids(); // the grid covers the new image
        break;
    case ULV::FromItemProperties:
        if (ULVItem *area = model->currentItem()) {
            ULVSceneItem *item = area->sceneItem();
            if (!item)
                break;
            const QString typed = area->attribute(ULV::ATTR_COORDS);
            // The numbers of the shape shown: another attribute was edited, or
            // the same coords retyped. The text stays as read or typed, so a
            // page saved after a link change keeps the area's coords as they were.
            if (sameCoordValues(typed, item->coords()))
                break;
            const bool accepted = item->setCoords(typed);
            // The area keeps the item's own text: the text of the shape the
            // canvas shows (corners in order, a positive radius, exact whole
            // numbers), or its previous one when the typed text does not fit
            // the shape. So the code and the page show what the canvas shows.
            const QString own = item->coords();
            if (own != typed) {
                area->setAttribute(ULV::ATTR_COORDS, own);
                model->recordChange(ULV::FromScene, ULV::GeneralChange);
            }
            if (!accepted) {
                const ULVDialogs &dialogs = m_dialogs ? *m_dialogs : ULVDialogs::shared();
                dialogs.critical(view(), ULV::TITLE, tr("Coordonnées invalides"));
            }
        } else if (ULVSceneItem *item = m_currentItem) {
            // The current area was deleted. An item that still belongs to an
            // area of the document stays on the canvas, only unhighlighted.
            if (model->itemForSceneItem(item)) {
                item->setCurrent(false);
            } else {
                hideItem(item);
                update();
            }
            m_currentItem = nullptr;
            arrangeLayers();
        }
        break;
    case ULV::FromCommand:
        switch (detail) {
        case ULV::AliasingChange:
            setAntialiasing(model->antialiasing());
            break;
        case ULV::ZoomChange:
            setZoom(model->zoom());
            break;
        case ULV::ColorChange:
            setColor(model->color());
            break;
        case ULV::SmoothingChange:
            m_smoothing = model->smoothing();
            break;
        case ULV::ToolChange:
            m_tool = model->tool();
            if (m_tool != ULV::TraceTool)
                hideTraceOverlay();
            break;
        default:
            rebuildItems();
            restoreAids();
            break;
        }
        break;
    default:
        break;
    }
}

void ULVScene::showItem(ULVSceneItem *item)
{
    addItem(item);
}

void ULVScene::hideItem(ULVSceneItem *item)
{
    removeItem(item);
}

void ULVScene::rebuildItems()
{
    clearItems();
    if (!m_model)
        return;
    const QVector<ULVItem *> areas = m_model->items();
    ULVItem *currentArea = m_model->currentItem();
    // Only the areas near the view take a pixmap (see cacheAreas): the
    // toolkit's bookkeeping of one costs as much as a small area.
    const QRectF near = nearView();
    for (ULVItem *area : areas) {
        ULVSceneItem *item = area ? area->sceneItem() : nullptr;
        if (!item)
            continue;
        item->setCachingAllowed(near.isNull() || near.intersects(item->sceneBoundingRect()));
        item->setVisible(true);
        item->setCurrent(false);
        if (area == currentArea)
            setCurrentItem(item);
        if (item->scene() != this)
            showItem(item);
    }
    m_cachedNear = near;
    arrangeLayers();
}

void ULVScene::clearItems()
{
    cancelGesture();
    const QList<QGraphicsItem *> all = items();
    for (QGraphicsItem *item : all) {
        if (item->parentItem())
            continue;
        if (auto *sceneItem = dynamic_cast<ULVSceneItem *>(item))
            hideItem(sceneItem);
        else
            removeItem(item); // the layer of areas too
    }
    m_liveAreas.clear();
}

bool ULVScene::hasImage() const
{
    // A document whose image file is missing holds an empty image: it is shown
    // like a document without image, so its areas stay reachable.
    return m_image && !m_image->isNull();
}

void ULVScene::setImage(QImage *image)
{
    m_image = image;
    if (hasImage()) {
        const double w = m_image->width();
        const double h = m_image->height();
        setSceneRect(0, 0, w, h);
        if (m_view)
            m_view->setSceneRect(0, 0, w + 20, h + 20); // room to scroll past the edges
        m_rectsFollowItems = false;
    }
    setBackgroundBrush(Qt::NoBrush);
    update();
}

void ULVScene::drawBackground(QPainter *painter, const QRectF &rect)
{
    if (hasImage()) {
        // The texture starts at the scene origin, so the image is drawn at its
        // natural size there; only the exposed part is filled.
        const QRectF imageRect(0, 0, m_image->width(), m_image->height());
        painter->fillRect(imageRect & rect, QBrush(*m_image));
        return;
    }
    // Only the exposed part: erasing the whole scene costs a large map's
    // worth of pixels at every repaint, all of them clipped away.
    painter->eraseRect(sceneRect() & rect);
    if (!m_rectsFollowItems) {
        m_rectsFollowItems = true;
        if (m_view)
            m_view->setSceneRect(QRectF());
        setSceneRect(QRectF());
    }
}

void ULVScene::setZoom(double percent)
{
    // A zero, negative or undefined zoom would make the view unusable.
    if (!(percent > 0.0) || !std::isfinite(percent))
        return;
    if (m_view)
        m_view->setTransform(QTransform::fromScale(percent / 100.0, percent / 100.0));
    // Each area's cached pixmap would be remade at every step of a zoom,
    // which costs more than painting the area: the areas paint directly
    // until the zoom has settled.
    const bool rescaled = percent != m_zoom;
    m_zoom = percent;
    // The items refit their handles to the new scale now, so handles keep
    // their screen size however and whenever they were made.
    const QList<QGraphicsItem *> all = items();
    for (QGraphicsItem *item : all) {
        if (auto *sceneItem = qgraphicsitem_cast<ULVSceneItem *>(item)) {
            if (rescaled)
                sceneItem->setCachingAllowed(false);
            sceneItem->setViewScale(percent / 100.0);
        }
    }
    if (rescaled) {
        m_cachedNear = QRectF();
        m_cacheAgain->start();
    }
    m_areaLayer->setViewScale(percent / 100.0);
    if (rescaled)
        arrangeLayers();
}

QRectF ULVScene::nearView() const
{
    if (!m_view)
        return QRectF();
    const QRectF shown = m_view->mapToScene(m_view->viewport()->rect()).boundingRect();
    const double dx = shown.width() / 2.0;
    const double dy = shown.height() / 2.0;
    return shown.adjusted(-dx, -dy, dx, dy);
}

// The areas near the view may paint through their pixmaps; the others keep
// whatever they had. A large map's areas mostly lie out of view, and the
// toolkit keeps an item's cache bookkeeping for good once it had one.
void ULVScene::cacheAreas()
{
    const QRectF near = nearView();
    allowCaching(near.isNull() ? items() : items(near, Qt::IntersectsItemBoundingRect));
    m_cachedNear = near;
}

// A scroll brings areas near the view: they take their pixmaps before the
// view paints, as they would have had them from the start. Only the strips
// new since the last time are looked up.
void ULVScene::viewScrolled()
{
    // while a zoom settles, the areas paint directly (see setZoom)
    if (m_cacheAgain->isActive())
        return;
    const QRectF near = nearView();
    if (near.isNull() || m_cachedNear.contains(near))
        return;
    const QRegion fresh = QRegion(near.toAlignedRect()).subtracted(QRegion(m_cachedNear.toAlignedRect()));
    for (const QRect &strip : fresh)
        allowCaching(items(QRectF(strip), Qt::IntersectsItemBoundingRect));
    m_cachedNear = near;
}

void ULVScene::allowCaching(const QList<QGraphicsItem *> &items)
{
    for (QGraphicsItem *item : items) {
        if (auto *sceneItem = qgraphicsitem_cast<ULVSceneItem *>(item))
            sceneItem->setCachingAllowed(true);
    }
}

void ULVScene::setLayering(bool on)
{
    m_layering = on;
    arrangeLayers();
}

void ULVScene::arrangeLayers()
{
    QVector<ULVSceneItem *> areas;
    QRectF bounds;
    if (m_model) {
        const QVector<ULVItem *> all = m_model->items();
        areas.reserve(all.size());
        for (ULVItem *area : all) {
            ULVSceneItem *item = area ? area->sceneItem() : nullptr;
            if (!item || item->scene() != this)
                continue;
            areas.append(item);
            bounds |= item->sceneBoundingRect();
        }
    }
    // The picture holds every area, shown or not: when the areas spread far
    // beyond the view, painting the picture whole after a zoom costs more
    // than painting what is in view, so the layer is used only for a picture
    // not much larger than the view.
    qint64 budget = ULVAreaLayer::MaxPixels;
    if (m_view) {
        const QSize shown = m_view->viewport()->size();
        budget = std::min(budget, qint64(shown.width()) * shown.height() * 3 / 2);
    }
    const bool layered = m_layering && !areas.isEmpty() && ULVAreaLayer::fits(bounds, viewScale(), budget);
    // Many areas come or go, or the zoom changed: the whole picture is
    // painted again in one go rather than place by place.
    const bool bulk = !layered || m_areaLayer->scene() != this || m_areaLayer->pictureOutdated();
    if (bulk)
        m_areaLayer->setBulkChange(true);
    if (!layered) {
        // every area paints itself, through its own pixmap when big on screen
        if (m_areaLayer->scene() == this)
            removeItem(m_areaLayer.get());
        for (ULVSceneItem *item : std::as_const(areas))
            item->setLayer(nullptr, false);
        m_liveAreas.clear();
        m_areaLayer->setBulkChange(false);
        return;
    }
    if (m_areaLayer->scene() != this)
        addItem(m_areaLayer.get());
    const QVector<ULVSceneItem *> live = liveAreas();
    m_liveAreas.clear();
    for (ULVSceneItem *item : live)
        m_liveAreas.append(item);
    for (ULVSceneItem *item : std::as_const(areas))
        item->setLayer(m_areaLayer.get(), !live.contains(item));
    if (bulk)
        m_areaLayer->setBulkChange(false);
}

void ULVScene::arrangeLiveAreas()
{
    if (m_areaLayer->scene() != this)
        return;
    const QVector<ULVSceneItem *> live = liveAreas();
    for (const ULVAreaPointer &item : std::as_const(m_liveAreas)) {
        if (item && item->scene() == this && !live.contains(item.data()))
            item->setLayer(m_areaLayer.get(), true);
    }
    m_liveAreas.clear();
    for (ULVSceneItem *item : live) {
        item->setLayer(m_areaLayer.get(), false);
        m_liveAreas.append(item);
    }
}

QVector<ULVSceneItem *> ULVScene::liveAreas() const
{
    QVector<ULVSceneItem *> live;
    ULVSceneItem *current = m_currentItem;
    if (!current || current->scene() != this)
        return live;
    live.append(current);
    // a couple of device pixels: outlines and antialiasing reach past the edges
    const double margin = 3.0 / viewScale();
    for (int i = 0; i < live.size(); ++i) {
        const ULVSceneItem *under = live.at(i);
        const QList<QGraphicsItem *> found = items(under->sceneBoundingRect().adjusted(-margin, -margin, margin, margin),
                                                   Qt::IntersectsItemBoundingRect, Qt::AscendingOrder);
        bool after = false;
        for (QGraphicsItem *item : found) {
            if (item == under) {
                after = true;
                continue;
            }
            if (!after || item->parentItem() || item == m_newItem)
                continue;
            auto *area = qgraphicsitem_cast<ULVSceneItem *>(item);
            if (area && !live.contains(area))
                live.append(area);
        }
    }
    return live;
}

void ULVScene::setAntialiasing(bool on)
{
    if (!m_view)
        return;
    m_view->setRenderHint(QPainter::Antialiasing, on);
    m_view->setRenderHint(QPainter::SmoothPixmapTransform, on);
    // The areas' cached pixmaps were painted with the old hints.
    const QList<QGraphicsItem *> all = items();
    for (QGraphicsItem *item : all) {
        if (item->cacheMode() != QGraphicsItem::NoCache)
            item->update();
    }
    m_view->viewport()->update();
}

void ULVScene::setColor(const QColor &color)
{
    m_pen = QPen(color);
    m_pen.setWidth(0); // one device pixel at any zoom
}
