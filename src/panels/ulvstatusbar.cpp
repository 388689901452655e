/*
 * Turns the current document's state into short status texts and shows them in fixed-width fields
 * on the right of the bar. The static text functions only format numbers and touch no widget,
 * while the setters choose between a formatted text and an empty label. A refresh stores the
 * document pointer first, and later mouse moves test that pointer to decide whether a position is
 * shown. The checker's counts take their own path and are not changed by a document refresh.
 */
#include "ulvstatusbar.h"

#include "ulvgeometry.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvsceneitem.h"

#include <QImage>
#include <QLabel>
#include <QPointF>
#include <QRectF>

namespace {

const QString separator = QStringLiteral(" : ");
const QChar tab = QLatin1Char('\t');

} // namespace

ULVStatusbar::ULVStatusbar()
{
    addWidget(new QLabel(tr("Prêt"), this), 0);

    m_imageLabel = new QLabel(this);
    m_imageLabel->setFixedWidth(200);
    m_mouseLabel = new QLabel(this);
    m_mouseLabel->setFixedWidth(150);
    m_itemLabel = new QLabel(this);
    m_itemLabel->setFixedWidth(250);
    addPermanentWidget(m_imageLabel, 0);
    addPermanentWidget(m_mouseLabel, 0);
    addPermanentWidget(m_itemLabel, 0);
    m_findingsLabel = new QLabel(this);
    m_findingsLabel->setObjectName(QStringLiteral("findingsLabel"));
    addPermanentWidget(m_findingsLabel, 0);

    setSizeGripEnabled(true);
}

ULVStatusbar::~ULVStatusbar() = default;

QString ULVStatusbar::mouseText(int x, int y)
{
    return tr("Souris") + separator + QString::number(x) + QStringLiteral(", ") + QString::number(y)
           + tab;
}

QString ULVStatusbar::imageText(int width, int height, int depth, double zoom)
{
    // The 'g' format with 6 digits drops trailing zeros: a zoom of 100 reads "100 %", and one of
    // 33.33333 reads "33.3333 %".
    return tr("Image") + separator + QString::number(width) + QStringLiteral(" x ")
           + QString::number(height) + QStringLiteral(" x ") + QString::number(depth)
           + QStringLiteral(" (") + QString::number(zoom, 'g', 6) + QStringLiteral(" %)") + tab;
}

QString ULVStatusbar::itemText(const QRectF &rect, const QPointF &pos)
{
    // The far corner is the sum of the rounded origin and the rounded size, so the printed numbers
    // agree with each other. With a left edge of 10.4 and a width of 20.4 the text gives 10, 30
    // and 20, although the exact right edge, 30.8, would round to 31.
    const qint64 x1 = roundHalfAway(rect.x() + pos.x());
    const qint64 y1 = roundHalfAway(rect.y() + pos.y());
    const qint64 w = roundHalfAway(rect.width());
    const qint64 h = roundHalfAway(rect.height());
    const qint64 x2 = x1 + w;
    const qint64 y2 = y1 + h;
    return tr("Item") + separator + QString::number(x1) + QStringLiteral(", ") + QString::number(y1)
           + QStringLiteral(" ==> ") + QString::number(x2) + QStringLiteral(", ")
           + QString::number(y2) + QStringLiteral(" (") + QString::number(w) + QStringLiteral(" x ")
           + QString::number(h) + QStringLiteral(")") + tab;
}

QString ULVStatusbar::findingsText(int errors, int warnings, int hints)
{
    // French, the source language, takes the singular for 0 and 1; each
    // catalogue has its own plural rule (English: "0 errors"), so the count
    // is also handed to the translation.
    const QString e = errors > 1 ? tr("%n erreurs", nullptr, errors) : tr("%n erreur", nullptr, errors);
    const QString w = warnings > 1 ? tr("%n avertissements", nullptr, warnings) : tr("%n avertissement", nullptr, warnings);
    const QString h = hints > 1 ? tr("%n conseils", nullptr, hints) : tr("%n conseil", nullptr, hints);
    return e + QStringLiteral(", ") + w + QStringLiteral(", ") + h;
}

void ULVStatusbar::setFindingCounts(int errors, int warnings, int hints)
{
    // One negative count blanks the whole label. Three zeros are a real result and are shown.
    if (errors < 0 || warnings < 0 || hints < 0)
        m_findingsLabel->clear();
    else
        m_findingsLabel->setText(findingsText(errors, warnings, hints));
}

void ULVStatusbar::setMouseInfo(int x, int y)
{
    m_mouseLabel->setText(m_model ? mouseText(x, y) : QString());
}

void ULVStatusbar::updateFromModel(ULVModel *model)
{
    m_model = model;

    const QImage *image = m_model ? m_model->image() : nullptr;
    if (image && !image->isNull())
        m_imageLabel->setText(
            imageText(image->width(), image->height(), image->depth(), m_model->zoom()));
    else
        m_imageLabel->setText(QString());

    // shown even when the image failed to load
    const ULVItem *item = m_model ? m_model->currentItem() : nullptr;
    const ULVSceneItem *sceneItem = item ? item->sceneItem() : nullptr;
    if (sceneItem)
        m_itemLabel->setText(itemText(sceneItem->boundingRect(), sceneItem->pos()));
    else
        m_itemLabel->setText(QString());

    // With a document present the last mouse text stays until the next mouse move.
    if (!m_model)
        m_mouseLabel->setText(QString());
}

#include "moc_ulvstatusbar.cpp"
