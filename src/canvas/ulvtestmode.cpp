/*
 * While active, answers mouse moves on the scene with the area a click there would activate. The
 * event filter passes the scene position to hoverAt(), which brings the hit tester up to date,
 * stores the hits in m_hovered and m_hidden, and sets the overlay, cursor, tooltip and hovered()
 * from them. The hit tester is a cache keyed by model and revision and refreshed at the next
 * hover, so setModel() itself only drops a highlight that may be stale.
 */
#include "ulvtestmode.h"

#include <QGraphicsScene>
#include <QGraphicsSceneMouseEvent>
#include <QGraphicsView>
#include <QImage>
#include <QPainter>
#include <QToolTip>

#include <cmath>

#include "ulv.h"
#include "ulvitem.h"
#include "ulvmodel.h"

namespace {

QPainterPath shapePath(const ULV::Shape &shape, const QSizeF &imageSize)
{
    QPainterPath path;
    switch (shape.kind) {
    case ULV::RectShape:
        path.addRect(shape.rect);
        break;
    case ULV::CircleShape:
        path.addEllipse(shape.centre, shape.radius, shape.radius);
        break;
    case ULV::PolyShape:
        path.setFillRule(Qt::OddEvenFill); // as browsers fill polygons of areas
        path.addPolygon(shape.polygon);
        path.closeSubpath();
        break;
    case ULV::DefaultShape:
        path.addRect(QRectF(QPointF(0, 0), imageSize));
        break;
    }
    return path;
}

} // namespace

// ---- overlay ----------------------------------------------------------------------

void ULVTestOverlay::show(const ULV::Shape &winner, const QVector<ULV::Shape> &hidden, const QSizeF &imageSize)
{
    // Must come before m_bounds changes, because the scene still knows the item by its old box.
    prepareGeometryChange();
    m_winner = shapePath(winner, imageSize);
    m_hidden.clear();
    m_bounds = m_winner.boundingRect();
    for (const ULV::Shape &shape : hidden) {
        m_hidden.append(shapePath(shape, imageSize));
        m_bounds |= m_hidden.constLast().boundingRect();
    }
    m_bounds.adjust(-4, -4, 4, 4); // the cosmetic pens reach past the outline at small zooms
    update();
}

void ULVTestOverlay::clear()
{
    prepareGeometryChange();
    m_winner = QPainterPath();
    m_hidden.clear();
    m_bounds = QRectF();
}

QRectF ULVTestOverlay::boundingRect() const
{
    return m_bounds;
}

void ULVTestOverlay::paint(QPainter *painter, const QStyleOptionGraphicsItem *, QWidget *)
{
    painter->setRenderHint(QPainter::Antialiasing);
    QPen dashed(QColor(40, 40, 40), 2, Qt::DashLine);
    dashed.setCosmetic(true);
    painter->setBrush(Qt::NoBrush);
    painter->setPen(dashed);
    // The hidden outlines are drawn first, so that the winner's fill and outline lie over them.
    for (const QPainterPath &path : std::as_const(m_hidden))
        painter->drawPath(path);
    QPen outline(QColor(0, 110, 220), 3);
    outline.setCosmetic(true);
    painter->setPen(outline);
    painter->setBrush(QColor(0, 140, 255, 90));
    painter->drawPath(m_winner);
}

// ---- test mode ----------------------------------------------------------------------

ULVTestMode::ULVTestMode(QGraphicsScene *scene, QGraphicsView *view)
    : m_scene(scene)
    , m_view(view)
{
}

ULVTestMode::~ULVTestMode()
{
    // The pointer is null when the scene has already deleted the overlay with its other items, so
    // it is not deleted twice.
    if (m_overlay) {
        if (m_overlay->scene())
            m_overlay->scene()->removeItem(m_overlay.data());
        delete m_overlay.data();
    }
}

void ULVTestMode::setActive(bool on)
{
    // A second call to switch on must do nothing: it would save the arrow as the cursor to restore
    // later.
    if (on == m_active || !m_scene)
        return;
    m_active = on;
    if (on) {
        m_scene->installEventFilter(this);
        if (m_view) {
            m_savedCursor = m_view->viewport()->cursor();
            m_view->viewport()->setCursor(Qt::ArrowCursor);
        }
        m_hitsModel = nullptr; // read the document afresh
    } else {
        m_scene->removeEventFilter(this);
        hideOverlay();
        if (m_view)
            m_view->viewport()->setCursor(m_savedCursor);
        QToolTip::hideText();
        m_hovered = -1;
        m_hidden.clear();
        // Sent last, so that a slot which asks for hoveredArea() already gets -1.
        Q_EMIT hovered(QString());
    }
}

void ULVTestMode::setModel(ULVModel *model)
{
    m_model = model;
    if (m_active && m_hovered >= 0 && (model != m_hitsModel || !model || model->revision() != m_hitsRevision)) {
        // The areas may have moved: what was highlighted may be wrong now.
        hideOverlay();
        m_hovered = -1;
        m_hidden.clear();
    }
}

// Rebuilds the hit tester only when the model or its revision differs from the one it was built
// from. m_hitsModel is compared but never dereferenced, and setActive() clears it to force a
// rebuild. Without a model, an empty tester is built at every call.
void ULVTestMode::refreshHits()
{
    ULVModel *model = m_model.data();
    if (model == m_hitsModel && model && model->revision() == m_hitsRevision)
        return;
    m_hitsModel = model;
    m_hitsRevision = model ? model->revision() : 0;
    m_hits = model ? ULVHitTester(*model) : ULVHitTester();
}

void ULVTestMode::hideOverlay()
{
    if (m_overlay)
        m_overlay->clear();
}

int ULVTestMode::hoverAt(const QPointF &scenePoint)
{
    refreshHits();
    // A browser reports the whole pixel under the mouse (at the natural size).
    const QPointF point(std::floor(scenePoint.x()), std::floor(scenePoint.y()));
    // The first index is taken as the winner and the rest as the areas it hides. The point was
    // floored, not truncated: (12.9, -0.5) becomes (12, -1), so a position just above the image
    // does not count as its first row.
    const QVector<int> found = m_hits.areasAt(point);
    m_hovered = found.isEmpty() ? -1 : found.constFirst();
    m_hidden = found.mid(1);

    ULVModel *model = m_model.data();
    const QVector<ULVItem *> items = model ? model->items() : QVector<ULVItem *>();
    // Hit indexes are positions in the model's item list, so the tester must match the model's
    // present revision; the refreshHits() above sees to that.
    const ULVItem *item = m_hovered >= 0 && m_hovered < items.size() ? items.at(m_hovered) : nullptr;
    if (!item) {
        hideOverlay();
        if (m_view)
            m_view->viewport()->setCursor(Qt::ArrowCursor);
        QToolTip::hideText();
        Q_EMIT hovered(QString());
        return m_hovered;
    }

    if (m_scene) {
        if (!m_overlay)
            m_overlay = new ULVTestOverlay; // the scene owns it once added
        if (m_overlay->scene() != m_scene)
            m_scene->addItem(m_overlay.data());
        // Far above the Z values of the trace overlay (1000) and the snap marker (2000).
        m_overlay->setZValue(1e9);
        QVector<ULV::Shape> hidden;
        for (int i : std::as_const(m_hidden))
            hidden.append(m_hits.shape(i));
        const QImage *image = model->image();
        m_overlay->show(m_hits.shape(m_hovered), hidden, image ? QSizeF(image->size()) : QSizeF());
    }

    // The presence of the attribute makes a link, not its value: an area with an empty href still
    // gets the pointing hand, while hovered() sends an empty string for it.
    const bool isLink = item->hasAttribute(ULV::ATTR_HREF);
    const QString href = item->attribute(ULV::ATTR_HREF);
    if (m_view)
        m_view->viewport()->setCursor(isLink ? Qt::PointingHandCursor : Qt::ArrowCursor);
    // A title of nothing but blanks counts as missing, and the alt text takes its place.
    QString name = item->attribute(ULV::ATTR_TITLE);
    if (name.trimmed().isEmpty())
        name = item->attribute(ULV::ATTR_ALT);
    QString tip = name.toHtmlEscaped();
    if (isLink)
        tip += (tip.isEmpty() ? QString() : QStringLiteral("<br>")) + QStringLiteral("<i>") + href.toHtmlEscaped()
            + QStringLiteral("</i>");
    if (m_view && !tip.isEmpty()) {
        // Uses the position as it came, not the floored one, so the tip appears at the mouse
        // itself.
        const QPoint viewPoint = m_view->mapFromScene(scenePoint);
        QToolTip::showText(m_view->viewport()->mapToGlobal(viewPoint), tip, m_view->viewport());
    } else {
        QToolTip::hideText();
    }
    Q_EMIT hovered(isLink ? href : QString());
    return m_hovered;
}

// Returning true keeps an event from the scene. Hits are looked up on a move even with a button
// held, and only then is the move held back. Types not listed, such as the wheel, go on to the
// scene.
bool ULVTestMode::eventFilter(QObject *watched, QEvent *event)
{
    if (watched != m_scene.data() || !m_active)
        return QObject::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::GraphicsSceneMouseMove: {
        auto *mouse = static_cast<QGraphicsSceneMouseEvent *>(event);
        hoverAt(mouse->scenePos());
        // The canvas still reports the position; with a button held it would
        // drag, so it sees no such move.
        return mouse->buttons() != Qt::NoButton;
    }
    case QEvent::GraphicsSceneMousePress:
    case QEvent::GraphicsSceneMouseRelease:
    case QEvent::GraphicsSceneMouseDoubleClick:
    case QEvent::GraphicsSceneContextMenu:
    case QEvent::GraphicsSceneDragEnter:
    case QEvent::GraphicsSceneDragMove:
    case QEvent::GraphicsSceneDrop:
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
        return true; // the canvas edits nothing
    default:
        return QObject::eventFilter(watched, event);
    }
}

#include "moc_ulvtestmode.cpp"
