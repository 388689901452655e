#include "ulvpropertiestable.h"

#include "ulvpropertiesdelegate.h"

#include <QColor>
#include <QHeaderView>

ULVPropertiesTable::ULVPropertiesTable()
{
    setColumnCount(2);
    setSelectionMode(QAbstractItemView::SingleSelection);
    verticalHeader()->hide();
    horizontalHeader()->hide();
    horizontalHeader()->setStretchLastSection(true);
    setItemDelegateForColumn(1, new ULVPropertiesDelegate(this));

    QAbstractItemModel *items = QTableWidget::model();
    // rows added or removed by hand are no longer the rows the last fill made
    connect(items, &QAbstractItemModel::rowsInserted, this, [this] { m_filledFrom = nullptr; });
    connect(items, &QAbstractItemModel::rowsRemoved, this, [this] { m_filledFrom = nullptr; });
    connect(items, &QAbstractItemModel::dataChanged, this, &ULVPropertiesTable::doUpdateModel);
    connect(items, &QAbstractItemModel::rowsRemoved, this, &ULVPropertiesTable::doUpdateModel);
    connect(items, &QAbstractItemModel::rowsInserted, this, &ULVPropertiesTable::doUpdateModel);
}

ULVPropertiesTable::~ULVPropertiesTable() = default;

void ULVPropertiesTable::setDialogs(const ULVDialogs *dialogs)
{
    if (auto *delegate = qobject_cast<ULVPropertiesDelegate *>(itemDelegateForColumn(1)))
        delegate->setDialogs(dialogs);
}

void ULVPropertiesTable::setModel(ULVModel *model)
{
    setModelUpdatesEnabled(false);
    m_model = model;
    if (m_model)
        fillTable();
    else
        clearRows();
    setModelUpdatesEnabled(true);
}

void ULVPropertiesTable::setModelUpdatesEnabled(bool enabled)
{
    m_modelUpdates = enabled;
}

void ULVPropertiesTable::clearRows()
{
    m_filledFrom = nullptr;
    while (rowCount() > 0)
        removeRow(0);
}

void ULVPropertiesTable::doUpdateModel()
{
    if (m_modelUpdates)
        writeBack();
}

// A refresh after an edit of this very table finds the same attributes of
// the same element: the values are then updated in their cells, so that the
// editor being committed is not destroyed under the view (which would cut
// keyboard moves to the next cell short) and the current cell stays.
// Anything else rebuilds the rows.
void ULVPropertiesTable::fillRows(const void *source, const QMap<QString, QString> &attributes,
                                  const QString &fixedName)
{
    bool sameRows = source && source == m_filledFrom && rowCount() == attributes.size();
    if (sameRows) {
        int row = 0;
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it, ++row) {
            const QTableWidgetItem *nameCell = item(row, 0);
            if (!nameCell || !item(row, 1) || nameCell->text() != it.key()) {
                sameRows = false;
                break;
            }
        }
    }
    if (sameRows) {
        int row = 0;
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it, ++row) {
            QTableWidgetItem *valueCell = item(row, 1);
            if (valueCell->text() != it.value())
                valueCell->setText(it.value());
        }
        return;
    }

    clearRows();
    for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
        appendRow(it.key(), it.value(), it.key() != fixedName);
    m_filledFrom = source;
}

void ULVPropertiesTable::appendRow(const QString &name, const QString &value, bool valueEditable)
{
    const int row = rowCount();
    insertRow(row);

    auto *nameCell = new QTableWidgetItem(name);
    // the name is fixed: neither selectable nor editable, greyed background
    nameCell->setFlags(Qt::NoItemFlags);
    nameCell->setBackground(QColor(0, 0, 0, 10));
    nameCell->setForeground(QColor(Qt::black));
    setItem(row, 0, nameCell);

    auto *valueCell = new QTableWidgetItem(value);
    if (!valueEditable)
        valueCell->setFlags(valueCell->flags() & ~Qt::ItemIsEditable);
    setItem(row, 1, valueCell);
}

bool ULVPropertiesTable::rowCells(int row, QString *name, QString *value) const
{
    const QTableWidgetItem *nameCell = item(row, 0);
    const QTableWidgetItem *valueCell = item(row, 1);
    if (!nameCell || !valueCell)
        return false;
    *name = nameCell->text();
    *value = valueCell->text();
    return true;
}

#include "moc_ulvpropertiestable.cpp"
