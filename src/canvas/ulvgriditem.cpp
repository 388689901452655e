#include "ulvgriditem.h"

#include <QPainter>
#include <QStyleOptionGraphicsItem>

#include <cmath>

namespace {

// Closest spacing of drawn lines, in device pixels.
constexpr double MinSpacing = 4.0;

} // namespace

ULVGridItem::ULVGridItem()
{
    setAcceptedMouseButtons(Qt::NoButton);
    // Under the areas (at 0) and never hit by a click.
    setZValue(-1);
    setFlag(ItemUsesExtendedStyleOption); // paint only what is exposed
}

void ULVGridItem::setArea(const QRectF &imageRect)
{
    if (imageRect == m_area)
        return;
    prepareGeometryChange();
    m_area = imageRect;
}

void ULVGridItem::setStep(int step)
{
    if (step <= 0 || step == m_step)
        return;
    m_step = step;
    update();
}

void ULVGridItem::paint(QPainter *painter, const QStyleOptionGraphicsItem *option, QWidget *)
{
    const double scale = painter->worldTransform().m11();
    if (!(scale > 0.0))
        return;
    double step = m_step;
    while (step * scale < MinSpacing)
        step *= 2;
    const QRectF exposed = option->exposedRect.intersected(m_area);
    if (exposed.isEmpty())
        return;

    QVector<QLineF> lines;
    const double firstX = std::ceil(exposed.left() / step) * step;
    for (double x = firstX; x <= exposed.right(); x += step)
        lines.append(QLineF(x, exposed.top(), x, exposed.bottom()));
    const double firstY = std::ceil(exposed.top() / step) * step;
    for (double y = firstY; y <= exposed.bottom(); y += step)
        lines.append(QLineF(exposed.left(), y, exposed.right(), y));

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing, false);
    // Width 0: cosmetic, one device pixel. The dash pattern starts at the
    // scene origin, so dashes line up whatever part is repainted.
    QPen dark(QColor(0, 0, 0, 110), 0);
    painter->setPen(dark);
    painter->drawLines(lines);
    QPen light(QColor(255, 255, 255, 150), 0);
    light.setDashPattern({3, 3});
    painter->setPen(light);
    painter->drawLines(lines);
    painter->restore();
}
