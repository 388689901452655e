/*
 * Keeps a two-column list of areas in step with the document and carries selections and drags back
 * to it. updateFromModel() has refresh() splice the rows to match the document, then highlights
 * the current area's row; m_updating blocks the opposite path meanwhile. A row picked by the user
 * goes through currentChanged() into the model. A drop emits moveRequested, which move() turns
 * into a recorded change, and the rows follow at the next refresh. Rows hold bare ULVItem pointers
 * read when a cell is shown, so a refresh must follow a change in the set of areas before the list
 * is read again.
 */
#include "ulvareaslist.h"

#include <QApplication>
#include <QFont>
#include <QHeaderView>
#include <QIcon>
#include <QMimeData>
#include <QPainter>
#include <QPixmap>
#include <QStyle>

#include <algorithm>

#include "ulv.h"
#include "ulvgeometry.h"
#include "ulvitem.h"
#include "ulvmodel.h"

namespace {

const QString RowMimeType = QStringLiteral("application/x-ulvane-area-row");

// Small drawings of the three shapes, made once.
QIcon shapeIcon(int shape)
{
    // Filled on first use, not at static initialisation, because a QPixmap needs a running GUI
    // application.
    static QIcon icons[3];
    // Slot 0 is the rectangle and 1 the circle; whatever other value comes in falls to slot 2, the
    // polygon.
    const int index = shape == ULV::CircleShape ? 1 : shape == ULV::RectShape ? 0 : 2;
    if (icons[index].isNull()) {
        QPixmap pixmap(16, 16);
        pixmap.fill(Qt::transparent);
        QPainter painter(&pixmap);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(QColor(40, 40, 40), 1.2));
        painter.setBrush(QColor(120, 160, 220));
        if (index == 0)
            painter.drawRect(QRectF(2.5, 3.5, 11, 9));
        else if (index == 1)
            painter.drawEllipse(QRectF(2.5, 2.5, 11, 11));
        else
            painter.drawPolygon(QPolygonF({QPointF(2.5, 13.5), QPointF(5.5, 2.5), QPointF(13.5, 6.5),
                                           QPointF(10.5, 13.5)}));
        icons[index] = QIcon(pixmap);
    }
    return icons[index];
}

QIcon severityIcon(int severity)
{
    // Asked for at each call and not kept like the shape icons, so a change of application style
    // is followed.
    QStyle *style = QApplication::style();
    switch (severity) {
    case int(ULV::Severity::Error):
        return style->standardIcon(QStyle::SP_MessageBoxCritical);
    case int(ULV::Severity::Warning):
        return style->standardIcon(QStyle::SP_MessageBoxWarning);
    case int(ULV::Severity::Hint):
        return style->standardIcon(QStyle::SP_MessageBoxInformation);
    default:
        return QIcon();
    }
}

} // namespace

// ---- rows ---------------------------------------------------------------------

ULVAreasTableModel::Row ULVAreasTableModel::rowFor(ULVItem *item)
{
    // The item must not be null. Severity and problems start at -1 and empty; refresh() copies
    // them over for the rows it keeps.
    Row row;
    row.item = item;
    row.stamp = item->attributesStamp();
    return row;
}

// Findings are not compared here: applyFindings() detects and reports their changes by itself.
bool ULVAreasTableModel::sameContent(const Row &a, const Row &b)
{
    return a.item == b.item && a.stamp == b.stamp;
}

// The text a row shows: the alt text, or the title when the alt text is
// blank; empty when both are.
QString ULVAreasTableModel::textOf(const ULVItem *item)
{
    QString text = item->attribute(ULV::ATTR_ALT);
    if (text.trimmed().isEmpty())
        text = item->attribute(ULV::ATTR_TITLE);
    // Trimming serves the blank test only: " a " comes back with its spaces, while a title of
    // three spaces gives an empty string.
    return text.trimmed().isEmpty() ? QString() : text;
}

int ULVAreasTableModel::rowCount(const QModelIndex &parent) const
{
    // A valid parent is a row of this flat table, which has no children; giving the full count
    // there would nest the list under its own rows.
    return parent.isValid() ? 0 : int(m_rows.size());
}

int ULVAreasTableModel::columnCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ColumnCount;
}

QVariant ULVAreasTableModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= m_rows.size())
        return QVariant();
    const Row &row = m_rows.at(index.row());
    // The two custom roles are answered before the column is looked at, so an index in either
    // column gives them.
    if (role == AreaRole)
        return QVariant::fromValue(static_cast<void *>(row.item));
    if (role == SeverityRole)
        return row.severity;
    if (index.column() == TextColumn) {
        switch (role) {
        case Qt::DisplayRole: {
            const QString text = textOf(row.item);
            return text.isEmpty() ? tr("(sans texte)") : text;
        }
        case Qt::DecorationRole:
            return shapeIcon(ULV::htmlShapeKind(row.item->attribute(ULV::ATTR_SHAPE)));
        case Qt::ForegroundRole:
            if (textOf(row.item).isEmpty())
                return QApplication::palette().color(QPalette::Disabled, QPalette::Text);
            return QVariant();
        case Qt::ToolTipRole:
            return row.problems.isEmpty() ? QVariant() : QVariant(row.problems);
        default:
            return QVariant();
        }
    }
    if (index.column() == HrefColumn) {
        switch (role) {
        case Qt::DisplayRole:
            return row.item->attribute(ULV::ATTR_HREF);
        case Qt::DecorationRole:
            // The problem marker: the worst finding's severity.
            return row.severity < 0 ? QVariant() : QVariant(severityIcon(row.severity));
        case Qt::ToolTipRole:
            // Without findings the tooltip repeats the link, which the column may be too narrow to
            // show whole.
            return row.problems.isEmpty() ? QVariant(row.item->attribute(ULV::ATTR_HREF)) : QVariant(row.problems);
        default:
            return QVariant();
        }
    }
    return QVariant();
}

QVariant ULVAreasTableModel::headerData(int section, Qt::Orientation orientation, int role) const
{
    if (orientation != Qt::Horizontal || role != Qt::DisplayRole)
        return QVariant();
    return section == TextColumn ? tr("Texte") : tr("Lien");
}

Qt::ItemFlags ULVAreasTableModel::flags(const QModelIndex &index) const
{
    // Rows are dropped between others, never onto one.
    if (!index.isValid())
        return Qt::ItemIsDropEnabled;
    return Qt::ItemIsEnabled | Qt::ItemIsSelectable | Qt::ItemIsDragEnabled | Qt::ItemNeverHasChildren;
}

QStringList ULVAreasTableModel::mimeTypes() const
{
    return {RowMimeType};
}

QMimeData *ULVAreasTableModel::mimeData(const QModelIndexList &indexes) const
{
    if (indexes.isEmpty())
        return nullptr;
    auto *data = new QMimeData;
    // The payload is the token, a colon and the row number, such as 4120-7f3a:5 for row 5. The
    // first index is enough: selection is single, so the cells dragged belong to one row.
    data->setData(RowMimeType, dragToken() + ':' + QByteArray::number(indexes.constFirst().row()));
    return data;
}

bool ULVAreasTableModel::canDropMimeData(const QMimeData *data, Qt::DropAction action, int, int,
                                         const QModelIndex &parent) const
{
    // The colon is part of the test because one token can begin another: without it, 12-a1 would
    // also accept rows from 12-a10.
    return data && data->hasFormat(RowMimeType) && action == Qt::MoveAction && !parent.isValid()
        && data->data(RowMimeType).startsWith(dragToken() + ':');
}

bool ULVAreasTableModel::dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                                      const QModelIndex &parent)
{
    if (!canDropMimeData(data, action, row, column, parent))
        return false;
    bool ok = false;
    const int from = data->data(RowMimeType).mid(dragToken().size() + 1).toInt(&ok);
    // The number was written when the drag began and the list may have shrunk since, so it is
    // checked against the present rows.
    if (!ok || from < 0 || from >= m_rows.size())
        return false;
    // row is the gap the row was dropped into (-1: after the last row).
    const int gap = row < 0 ? int(m_rows.size()) : row;
    // Taking the row out shifts the gaps below it up by one. Row 1 dropped in gap 4 ends at 3,
    // while row 3 dropped in gap 1 ends at 1. Gaps 2 and 3 both leave row 2 where it is, so
    // nothing is emitted.
    const int to = gap > from ? gap - 1 : gap;
    if (to != from)
        Q_EMIT moveRequested(from, to);
    // The document moved the area and the refresh moved the row: the view
    // has nothing left to remove (removeRows is not offered).
    return true;
}

// Rows dragged from another list (another window or program) name areas of
// another document: the data carries which list it comes from.
QByteArray ULVAreasTableModel::dragToken() const
{
    // The process number separates programs, the object's address separates lists within one
    // program.
    return QByteArray::number(QCoreApplication::applicationPid()) + '-'
        + QByteArray::number(quintptr(this), 16);
}

int ULVAreasTableModel::rowOf(const ULVItem *item) const
{
    if (!item)
        return -1;
    // Compares addresses only and does not dereference the item.
    for (int i = 0; i < m_rows.size(); ++i) {
        if (m_rows.at(i).item == item)
            return i;
    }
    return -1;
}

ULVItem *ULVAreasTableModel::itemAt(int row) const
{
    return row >= 0 && row < m_rows.size() ? m_rows.at(row).item : nullptr;
}

void ULVAreasTableModel::refresh(const ULVModel *model)
{
    QVector<Row> rows;
    if (model) {
        const QVector<ULVItem *> items = model->items();
        rows.reserve(items.size());
        for (ULVItem *item : items)
            rows.append(rowFor(item));
    }
    // The stretch that differs: after the rows shared at both ends.
    const int oldCount = int(m_rows.size());
    const int newCount = int(rows.size());
    int prefix = 0;
    // Matched by area and not by content: an area whose text changed still counts as kept, and
    // reportChanged() picks it up below.
    while (prefix < oldCount && prefix < newCount && m_rows.at(prefix).item == rows.at(prefix).item)
        ++prefix;
    int suffix = 0;
    // The limits keep the suffix from overlapping the prefix. Going from A B C to A B, the prefix
    // is 2 and no new row is left, so the suffix stays 0 and C alone is removed.
    while (suffix < oldCount - prefix && suffix < newCount - prefix
           && m_rows.at(oldCount - 1 - suffix).item == rows.at(newCount - 1 - suffix).item)
        ++suffix;

    // Findings of the kept rows stay until the checker's next word.
    for (int i = 0; i < prefix; ++i) {
        // Needed because reportChanged() overwrites a kept row with its new version, which would
        // otherwise lose its findings.
        rows[i].severity = m_rows.at(i).severity;
        rows[i].problems = m_rows.at(i).problems;
    }
    for (int i = 0; i < suffix; ++i) {
        rows[newCount - 1 - i].severity = m_rows.at(oldCount - 1 - i).severity;
        rows[newCount - 1 - i].problems = m_rows.at(oldCount - 1 - i).problems;
    }

    // Rows kept in place whose text changed.
    auto reportChanged = [this, &rows](int first, int last, int shift) {
        int start = -1;
        // Runs one step past last so that a run reaching the end is closed too. If rows 1, 2 and 4
        // of 0..4 differ, the signals cover 1 to 2 and then 4 alone.
        for (int i = first; i <= last + 1; ++i) {
            const bool differs = i <= last && !sameContent(m_rows.at(i), rows.at(i + shift));
            if (differs && start < 0)
                start = i;
            if (!differs && start >= 0) {
                for (int r = start; r < i; ++r)
                    m_rows[r] = rows.at(r + shift);
                Q_EMIT dataChanged(index(start, 0), index(i - 1, ColumnCount - 1));
                start = -1;
            }
        }
    };

    const int oldMiddle = oldCount - prefix - suffix;
    const int newMiddle = newCount - prefix - suffix;
    // From A B C D to A C B D, prefix and suffix are 1 and both middles 2: rows 1 and 2 are
    // overwritten in place. The view's selection stays on its row number meanwhile, and
    // followCurrent() then puts it on the right area.
    if (oldMiddle == newMiddle) {
        // Same rows in a different order (a reorder), or the same rows.
        if (oldMiddle > 0) {
            for (int i = 0; i < oldMiddle; ++i)
                m_rows[prefix + i] = rows.at(prefix + i);
            Q_EMIT dataChanged(index(prefix, 0), index(prefix + oldMiddle - 1, ColumnCount - 1));
        }
    } else {
        if (oldMiddle > 0) {
            // m_rows may change only between the begin and end calls, which let the view adjust
            // its indexes. Removal comes first, so the insertion below can use the same prefix.
            beginRemoveRows(QModelIndex(), prefix, prefix + oldMiddle - 1);
            m_rows.remove(prefix, oldMiddle);
            endRemoveRows();
        }
        if (newMiddle > 0) {
            beginInsertRows(QModelIndex(), prefix, prefix + newMiddle - 1);
            // An empty list here means prefix and suffix are both 0, so the reportChanged() calls
            // below have empty ranges and do not read the moved-from rows.
            if (m_rows.isEmpty()) {
                // all rows are new (another document): the list takes them
                // as built, without the room growing an insert would leave
                m_rows = std::move(rows);
            } else {
                m_rows.insert(prefix, newMiddle, Row());
                for (int i = 0; i < newMiddle; ++i)
                    m_rows[prefix + i] = rows.at(prefix + i);
            }
            endInsertRows();
        }
    }
    reportChanged(0, prefix - 1, 0);
    // The rows now number newCount, so the suffix has the same indexes in both lists and needs no
    // shift.
    reportChanged(int(m_rows.size()) - suffix, int(m_rows.size()) - 1, 0);
    // Findings go by index, so an insertion or removal shifts which ones fall on the rows after
    // it; the pass therefore runs from the first differing row to the end, suffix included.
    if (m_findings.size() > 0 && (oldMiddle > 0 || newMiddle > 0))
        applyFindings(prefix, int(m_rows.size()) - 1);
}

void ULVAreasTableModel::setFindings(const QVector<ULVFinding> &findings)
{
    // Kept so that refresh() can apply them again when rows move.
    m_findings = findings;
    applyFindings(0, int(m_rows.size()) - 1);
}

// Findings name areas by their index: they belong to the rows as the document
// was when the checker ran, which the window keeps the same as the list's.
void ULVAreasTableModel::applyFindings(int first, int last)
{
    // An empty table arrives here as 0 and -1.
    if (first > last)
        return;
    QVector<int> severity(last - first + 1, -1);
    QVector<QString> problems(last - first + 1);
    for (const ULVFinding &finding : std::as_const(m_findings)) {
        if (finding.area < first || finding.area > last)
            continue;
        const int i = finding.area - first;
        // A lower number is a worse severity and -1 means none yet: findings of 2, 0 and 1 on one
        // area leave 0.
        if (severity[i] < 0 || int(finding.severity) < severity[i])
            severity[i] = int(finding.severity);
        if (!problems[i].isEmpty())
            problems[i] += u'\n';
        problems[i] += finding.message;
    }
    int start = -1;
    // As in reportChanged(), the extra step closes the last run. Unchanged rows emit nothing, so
    // repeating the same findings causes no repaint.
    for (int r = first; r <= last + 1; ++r) {
        const bool differs = r <= last
            && (m_rows.at(r).severity != severity.at(r - first) || m_rows.at(r).problems != problems.at(r - first));
        if (differs) {
            m_rows[r].severity = severity.at(r - first);
            m_rows[r].problems = problems.at(r - first);
            if (start < 0)
                start = r;
        } else if (start >= 0) {
            Q_EMIT dataChanged(index(start, 0), index(r - 1, ColumnCount - 1));
            start = -1;
        }
    }
}

// ---- view ---------------------------------------------------------------------

ULVAreasList::ULVAreasList()
    : m_table(new ULVAreasTableModel(this))
{
    // Comes before the header calls below, since the header has no sections to size until a model
    // is set.
    setModel(m_table);
    setRootIsDecorated(false);
    setUniformRowHeights(true); // keeps scrolling and refreshes cheap at thousands of rows
    setAllColumnsShowFocus(true);
    setSelectionMode(QAbstractItemView::SingleSelection);
    setSelectionBehavior(QAbstractItemView::SelectRows);
    setEditTriggers(QAbstractItemView::NoEditTriggers);
    setDragEnabled(true);
    setAcceptDrops(true);
    setDropIndicatorShown(true);
    // Not InternalMove, which takes only drags that the toolkit itself saw
    // start in this view; the model accepts rows of this list only.
    setDragDropMode(QAbstractItemView::DragDrop);
    setDragDropOverwriteMode(false);
    setDefaultDropAction(Qt::MoveAction);
    header()->setStretchLastSection(true);
    header()->resizeSection(ULVAreasTableModel::TextColumn, 160);
    connect(m_table, &ULVAreasTableModel::moveRequested, this, &ULVAreasList::move);
}

void ULVAreasList::updateFromModel(ULVModel *model)
{
    // Removing rows can make the view choose another current row by itself; without this flag
    // currentChanged() would write that choice into the document.
    m_updating = true;
    m_model = model;
    m_table->refresh(model);
    followCurrent();
    m_updating = false;
}

void ULVAreasList::setFindings(const QVector<ULVFinding> &findings)
{
    m_table->setFindings(findings);
}

void ULVAreasList::followCurrent()
{
    // With no model or no current area the row is -1, and the selection is cleared.
    const int row = m_table->rowOf(m_model ? m_model->currentItem() : nullptr);
    if (row < 0) {
        selectionModel()->clear();
        return;
    }
    const QModelIndex index = m_table->index(row, 0);
    // Both are tested because a row can be current without being selected.
    if (currentIndex() != index || !selectionModel()->isSelected(index)) {
        selectionModel()->setCurrentIndex(index, QItemSelectionModel::ClearAndSelect | QItemSelectionModel::Rows);
    }
    scrollTo(index);
}

void ULVAreasList::currentChanged(const QModelIndex &current, const QModelIndex &previous)
{
    // The base class runs first, even during a refresh, so that the view updates its own display
    // of the current row.
    QTreeView::currentChanged(current, previous);
    if (m_updating || !m_model || !current.isValid())
        return;
    ULVItem *item = m_table->itemAt(current.row());
    // Stops a row that merely mirrors the document from being recorded as a change.
    if (!item || item == m_model->currentItem())
        return;
    m_model->setCurrentItem(item);
    m_model->recordChange(ULV::FromCommand, ULV::GeneralChange);
}

bool ULVAreasList::moveArea(ULVModel *model, int from, int to)
{
    // moveItem() is tried last, and a refused move records nothing.
    if (!model || from == to || !model->moveItem(from, to))
        return false;
    model->recordChange(ULV::FromCommand, ULV::GeneralChange);
    return true;
}

void ULVAreasList::move(int from, int to)
{
    if (!m_model)
        return;
    // The dragged area is the one the user holds: it becomes current.
    m_model->setCurrentItem(m_table->itemAt(from));
    // The area was looked up before this call because from is its index only until the move. The
    // recording in moveArea() comes after both steps, so one change covers them.
    moveArea(m_model, from, to);
}

#include "moc_ulvareaslist.cpp"
