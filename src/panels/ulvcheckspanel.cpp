/*
 * Turns the checker's results into a table and turns clicks on that table back into a selection in
 * the document. updateFromModel decides whether the code needs checking again, and run does the
 * check, fills the table model and then emits the findings. Rows carry a zero-based area index,
 * negative for a finding about the image as a whole, and both the displayed name and the selection
 * look it up in the document's current item list. Switching a check in the menu updates the
 * checker and the settings, then runs again directly.
 */
#include "ulvcheckspanel.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QMenu>
#include <QStyle>
#include <QToolButton>
#include <QTreeView>
#include <QVBoxLayout>

#include "ulv.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvsettings.h"

namespace {

// Holds the ids that are off, not those that are on, so an id absent from the list counts as
// active.
const QString DisabledKey = QStringLiteral("checks/disabled");

QIcon severityIcon(ULV::Severity severity)
{
    QStyle *style = QApplication::style();
    switch (severity) {
    case ULV::Severity::Error:
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case ULV::Severity::Warning:
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case ULV::Severity::Hint:
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    }
    return QIcon();
}

} // namespace

// ---- findings ---------------------------------------------------------------

int ULVFindingsTableModel::rowCount(const QModelIndex &parent) const
{
    // The table is flat: a valid parent has no children. Without this the tree view would find the
    // same rows again under each row.
    return parent.isValid() ? 0 : int(m_findings.size());
}

int ULVFindingsTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ULVFindingsTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_findings.size())
        return QVariant();
    const ULVFinding &finding = m_findings.at(index.row());
    // The raw area index is given for any column, before the switch on columns.
    if (role == Qt::UserRole)
        return finding.area;
    if (role == Qt::ToolTipRole)
        return finding.message;
    switch (index.column()) {
    case SeverityColumn:
        if (role == Qt::DecorationRole)
            return severityIcon(finding.severity);
        if (role == Qt::DisplayRole) {
            switch (finding.severity) {
            case ULV::Severity::Error: return tr("Erreur");
            case ULV::Severity::Warning: return tr("Avertissement");
            case ULV::Severity::Hint: return tr("Conseil");
            }
        }
        break;
    case AreaColumn:
        // Negative areas stop here, so areaName only receives indexes from 0 up.
        if (role == Qt::DisplayRole)
            return finding.area < 0 ? tr("Image") : areaName(finding.area);
        break;
    case MessageColumn:
        if (role == Qt::DisplayRole)
            return finding.message;
        break;
    case RuleColumn:
        if (role == Qt::DisplayRole)
            return finding.rule;
        break;
    default:
        break;
    }
    return QVariant();
}

QVariant ULVFindingsTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    switch (section) {
    case SeverityColumn: return tr("Gravité");
    case AreaColumn: return tr("Zone");
    case MessageColumn: return tr("Problème");
    case RuleColumn: return tr("Règle");
    default: return QVariant();
    }
}

void ULVFindingsTableModel::setFindings(const QVector<ULVFinding> &findings, const ULVModel *model)
{
    // The findings and the document they refer to change inside one reset, since the names shown
    // depend on both.
    beginResetModel();
    m_findings = findings;
    m_model = model;
    endResetModel();
}

// Worked out when shown: kept for every area at each run, the names (with the
// areas' alternative texts) of a large map took as much memory as its code.
// The panel runs again after every change to the code, alt and title included.
QString ULVFindingsTableModel::areaName(int area) const
{
    const QString number = ULVChecksPanel::tr("Zone %1").arg(area + 1);
    const QVector<ULVItem *> items = m_model ? m_model->items() : QVector<ULVItem *>();
    // The document may have lost areas since the run, or be gone (then items is empty); the bare
    // number still works.
    if (area >= items.size())
        return number;
    const ULVItem *item = items.at(area);
    // simplified() makes an alt text of blanks count as empty, so the title is tried next. Area 2
    // with alt "  north   wing " reads "Zone 3 · north wing".
    QString text = item->attribute(ULV::ATTR_ALT).simplified();
    if (text.isEmpty())
        text = item->attribute(ULV::ATTR_TITLE).simplified();
    return text.isEmpty() ? number : number + QStringLiteral(" · ") + text;
}

// ---- panel ----------------------------------------------------------------------

ULVChecksPanel::ULVChecksPanel()
    : m_table(new ULVFindingsTableModel(this))
    , m_view(new QTreeView(this))
    , m_menuButton(new QToolButton(this))
    , m_menu(new QMenu(this))
{
    // Must come before the menu is filled, because the actions take their initial state from the
    // checker.
    m_checker.setDisabled(disabledChecks());

    m_view->setObjectName(QStringLiteral("findings"));
    m_view->setModel(m_table);
    m_view->setRootIsDecorated(false);
    // Lets the view measure one row instead of all of them; it holds because no row wraps its
    // text.
    m_view->setUniformRowHeights(true);
    m_view->setAllColumnsShowFocus(true);
    m_view->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_view->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_view->setWordWrap(false);
    m_view->header()->resizeSection(ULVFindingsTableModel::SeverityColumn, 120);
    m_view->header()->resizeSection(ULVFindingsTableModel::AreaColumn, 120);
    m_view->header()->resizeSection(ULVFindingsTableModel::MessageColumn, 420);

    const QSet<QString> disabled = m_checker.disabled();
    for (const QString &check : ULVChecker::checkIds()) {
        QAction *action = m_menu->addAction(ULVChecker::checkTitle(check));
        action->setObjectName(QStringLiteral("check-") + check);
        action->setData(check);
        action->setCheckable(true);
        action->setChecked(!disabled.contains(check));
        // Connected after setChecked, otherwise building the menu would already save settings and
        // start runs. The id is captured by value because the loop's reference does not outlive
        // its turn.
        connect(action, &QAction::toggled, this, [this, check](bool on) { switchCheck(check, on); });
    }
    m_menuButton->setObjectName(QStringLiteral("checksMenuButton"));
    m_menuButton->setText(tr("Vérifications actives"));
    m_menuButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    m_menuButton->setPopupMode(QToolButton::InstantPopup);
    m_menuButton->setMenu(m_menu);

    auto *top = new QHBoxLayout;
    top->setContentsMargins(0, 0, 0, 0);
    top->addWidget(m_menuButton);
    top->addStretch(1);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(2, 2, 2, 2);
    layout->setSpacing(2);
    layout->addLayout(top);
    layout->addWidget(m_view);

    // One gesture may send both signals; the second call finds the area already current and does
    // nothing.
    connect(m_view, &QTreeView::clicked, this, &ULVChecksPanel::selectFinding);
    connect(m_view, &QTreeView::activated, this, &ULVChecksPanel::selectFinding);
}

QSet<QString> ULVChecksPanel::disabledChecks()
{
    const QStringList list = openSettings()->value(DisabledKey).toStringList();
    return QSet<QString>(list.cbegin(), list.cend());
}

void ULVChecksPanel::setDisabledChecks(const QSet<QString> &checks)
{
    QStringList list(checks.cbegin(), checks.cend());
    // A set has no fixed order; sorting makes equal sets store equal lists.
    list.sort();
    openSettings()->setValue(DisabledKey, list);
}

void ULVChecksPanel::updateFromModel(ULVModel *model)
{
    // Compared before m_model is replaced. m_checkedModel is a plain address that a new document
    // could reuse after the old one is deleted; m_model would be null by then, so both must match.
    const bool sameDocument = model == m_checkedModel && model == m_model.data();
    m_model = model;
    // Tests for the same buffer, not equal bytes. Keeping m_checkedCode also keeps that buffer
    // alive, so its address can't come back with other contents. A null model or an empty history
    // always leads to a run.
    if (sameDocument && model && !model->history().isEmpty()
        && model->history().currentPacked().isSharedWith(m_checkedCode))
        return;
    run();
}

void ULVChecksPanel::run()
{
    ULVModel *model = m_model.data();
    m_checkedModel = model;
    m_checkedCode = model && !model->history().isEmpty() ? model->history().currentPacked() : QByteArray();
    QVector<ULVFinding> findings;
    if (model)
        findings = m_checker.check(*model);
    // With no document the empty list still goes to the table and the signal, which clears old
    // findings. The table comes first, so a slot that calls findings() gets what the signal
    // carries.
    m_table->setFindings(findings, model);
    Q_EMIT findingsChanged(findings);
}

void ULVChecksPanel::selectFinding(const QModelIndex &index)
{
    ULVModel *model = m_model.data();
    if (!index.isValid() || !model)
        return;
    const int area = m_table->findings().value(index.row()).area;
    const QVector<ULVItem *> items = model->items();
    // Image findings have no area to select, and an area already current must not record another
    // change.
    if (area < 0 || area >= items.size() || items.at(area) == model->currentItem())
        return;
    model->setCurrentItem(items.at(area));
    model->recordChange(ULV::FromCommand, ULV::GeneralChange);
}

void ULVChecksPanel::switchCheck(const QString &check, bool on)
{
    QSet<QString> disabled = m_checker.disabled();
    if (on)
        disabled.remove(check);
    else
        disabled.insert(check);
    m_checker.setDisabled(disabled);
    setDisabledChecks(disabled);
    // Calls run directly: the map code is unchanged, so updateFromModel would skip the check.
    run();
}

#include "moc_ulvcheckspanel.cpp"
