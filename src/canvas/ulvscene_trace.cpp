// The trace tool on the canvas: the region under the mouse shown while
// hovering, and a click that turns it into a new polygon area.
#include "ulvscene.h"

#include "ulvsceneitem.h"
#include "ulvtraceoverlay.h"
#include "ulvtracer.h"

#include <QImage>

#include <cmath>

namespace {

// Light enough to see the image through, strong enough on dark and light
// pictures alike.
const QColor OverlayTint(0, 140, 255, 96);

QPoint pixelAt(const QPointF &scenePos)
{
    // The pixel the mouse is over (as the status bar shows it).
    return QPoint(int(std::floor(scenePos.x())), int(std::floor(scenePos.y())));
}

} // namespace

void ULVScene::setTraceSettings(int tolerance, double detail)
{
    m_tracer->setTolerance(tolerance);
    m_tracer->setDetail(detail);
    if (m_traceOverlay && m_traceOverlay->isVisible())
        hideTraceOverlay(); // shown again, with the new tolerance, at the next move
}

void ULVScene::hideTraceOverlay()
{
    if (m_traceOverlay)
        m_traceOverlay->setVisible(false);
}

void ULVScene::hoverTrace(const QPointF &scenePos)
{
    if (!hasImage()) {
        hideTraceOverlay();
        return;
    }
    m_tracer->setImage(*m_image);
    QRect bounds;
    const QImage picture = m_tracer->regionOverlay(pixelAt(scenePos), OverlayTint, &bounds);
    if (picture.isNull()) {
        hideTraceOverlay();
        return;
    }
    if (!m_traceOverlay)
        m_traceOverlay = std::make_unique<ULVTraceOverlay>();
    if (m_traceOverlay->scene() != this)
        addItem(m_traceOverlay.get()); // a refresh may have taken it out
    m_traceOverlay->setRegion(picture, bounds.topLeft());
    m_traceOverlay->setVisible(true);
}

void ULVScene::pressTrace(const QPointF &scenePos)
{
    QPolygon polygon;
    ULVTracer::Outcome outcome = ULVTracer::NoImage;
    if (hasImage()) {
        m_tracer->setImage(*m_image);
        outcome = m_tracer->trace(pixelAt(scenePos), &polygon);
    }
    switch (outcome) {
    case ULVTracer::Traced:
        break;
    case ULVTracer::NoImage:
        Q_EMIT message(tr("Rien n'est tracé : le document n'a pas d'image"));
        return;
    case ULVTracer::OutsideImage:
        Q_EMIT message(tr("Rien n'est tracé : cliquez dans l'image"));
        return;
    case ULVTracer::WholeImage:
        Q_EMIT message(tr("Rien n'est tracé : la région touche toute l'image"));
        return;
    case ULVTracer::TooFewPoints:
        Q_EMIT message(tr("Rien n'est tracé : la région donne moins de 3 points"));
        return;
    }
    hideTraceOverlay();
    // The new area becomes current in the same recorded change that adds it.
    if (m_currentItem)
        m_currentItem->setCurrent(false);
    auto *item = new ULVSceneItem(ULV::PolyShape); // handed to its area by addNewItem
    QVector<QPointF> points;
    points.reserve(polygon.size());
    for (const QPoint &p : std::as_const(polygon))
        points.append(QPointF(p));
    item->setPoints(points);
    addItem(item);
    item->setPen(m_pen);
    addNewItem(item);
}
