/*
 * Builds the panel that edits attributes as name and value rows, for an image or for one area, and
 * adds or deletes rows. setModel() brings a document in: it lists the attribute names still
 * absent, then passes the document to the table. An added row goes the other way, through the
 * table's writeBack(). The kind, fixed at construction, picks the table class, the names offered
 * and the names that may not be deleted.
 */
#include "ulvproperties.h"

#include "ulv.h"
#include "ulvimgpropertiestable.h"
#include "ulvitem.h"
#include "ulvitempropertiestable.h"
#include "ulvmodel.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QPushButton>
#include <QVBoxLayout>

// Any kind other than 0 is stored as 1. m_kind is declared before m_attributeNames, so it is
// already set when the names are looked up.
ULVProperties::ULVProperties(int kind)
    : m_kind(kind == 0 ? 0 : 1)
    , m_attributeNames(attributeNames(m_kind))
{
    if (m_kind == 0)
        m_table = new ULVImgPropertiesTable;
    else
        m_table = new ULVItemPropertiesTable;

    m_addButton = new QPushButton(tr("Ajouter"));
    m_addButton->setEnabled(false);
    m_names = new QComboBox;
    m_names->setEnabled(false);
    m_names->setMinimumWidth(100);
    m_deleteButton = new QPushButton(tr("Supprimer"));
    m_deleteButton->setEnabled(false);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_names, 1);
    buttons->addWidget(m_addButton);
    buttons->addWidget(m_deleteButton);
    // The widgets above have no parent; this layout, installed on the panel, makes them its
    // children.
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_table);
    layout->addLayout(buttons);

    connect(m_table, &QTableWidget::currentCellChanged, this, &ULVProperties::updateButtons);
    // insertRow() emits this before addTableRow() has set the cells, so updateButtons() has to
    // cope with a row that has no name cell yet.
    connect(m_table->model(), &QAbstractItemModel::rowsInserted, this,
            &ULVProperties::updateButtons);
    connect(m_addButton, &QPushButton::clicked, this, &ULVProperties::addTableRow);
    connect(m_deleteButton, &QPushButton::clicked, this, &ULVProperties::deleteTableRow);
}

ULVProperties::~ULVProperties() = default;

QStringList ULVProperties::attributeNames(int kind)
{
    if (kind == 0) {
        return {ULV::ATTR_ALT,         ULV::ATTR_SRC,         ULV::ATTR_USEMAP,
                ULV::ATTR_BORDER,      ULV::ATTR_WIDTH,       ULV::ATTR_HEIGHT,
                ULV::ATTR_TITLE,       ULV::ATTR_LONGDESC,    ULV::ATTR_ALIGN,
                ULV::ATTR_HSPACE,      ULV::ATTR_VSPACE,      ULV::ATTR_ISMAP,
                ULV::ATTR_CLASS,       ULV::ATTR_ID,          ULV::ATTR_STYLE,
                ULV::ATTR_DIR,         ULV::ATTR_LANG,        ULV::ATTR_XML_LANG,
                ULV::ATTR_ONABORT,     ULV::ATTR_ONCLICK,     ULV::ATTR_ONDBLCLICK,
                ULV::ATTR_ONMOUSEDOWN, ULV::ATTR_ONMOUSEMOVE, ULV::ATTR_ONMOUSEOUT,
                ULV::ATTR_ONMOUSEOVER, ULV::ATTR_ONMOUSEUP,   ULV::ATTR_ONKEYDOWN,
                ULV::ATTR_ONKEYPRESS,  ULV::ATTR_ONKEYUP};
    }
    return {ULV::ATTR_ALT,         ULV::ATTR_COORDS,     ULV::ATTR_HREF,
            ULV::ATTR_SHAPE,       ULV::ATTR_TARGET,     ULV::ATTR_TITLE,
            ULV::ATTR_CLASS,       ULV::ATTR_ID,         ULV::ATTR_STYLE,
            ULV::ATTR_DIR,         ULV::ATTR_LANG,       ULV::ATTR_XML_LANG,
            ULV::ATTR_TABINDEX,    ULV::ATTR_NOHREF,     ULV::ATTR_ACCESSKEY,
            ULV::ATTR_ONBLUR,      ULV::ATTR_ONCLICK,    ULV::ATTR_ONDBLCLICK,
            ULV::ATTR_ONMOUSEDOWN, ULV::ATTR_ONMOUSEMOVE, ULV::ATTR_ONMOUSEOUT,
            ULV::ATTR_ONMOUSEOVER, ULV::ATTR_ONMOUSEUP,  ULV::ATTR_ONKEYDOWN,
            ULV::ATTR_ONKEYPRESS,  ULV::ATTR_ONKEYUP};
}

// The kind matters as much as the name: src is protected for an image but not for an area. The
// comparison is case-sensitive.
bool ULVProperties::isProtected(int kind, const QString &name)
{
    if (kind == 0)
        return name == ULV::ATTR_SRC || name == ULV::ATTR_ALT || name == ULV::ATTR_USEMAP;
    return name == ULV::ATTR_COORDS || name == ULV::ATTR_HREF || name == ULV::ATTR_SHAPE
           || name == ULV::ATTR_ALT;
}

// Attributes with a fixed choice start on the first entry of their list in ULVPropertiesDelegate,
// so the cell and its combo box agree; the others start empty.
QString ULVProperties::newRowValue(const QString &name)
{
    if (name == ULV::ATTR_DIR)
        return ULV::DIR_LTR;
    if (name == ULV::ATTR_ALIGN)
        return ULV::ALIGN_TOP;
    if (name == ULV::ATTR_TARGET)
        return ULV::TARGET_BLANK;
    if (name == ULV::ATTR_ISMAP)
        return ULV::VALUE_ISMAP;
    if (name == ULV::ATTR_NOHREF)
        return ULV::VALUE_NOHREF;
    return QString();
}

void ULVProperties::setDialogs(const ULVDialogs *dialogs)
{
    m_table->setDialogs(dialogs);
}

void ULVProperties::setModel(ULVModel *model)
{
    m_names->clear();
    m_model = model;

    if (m_model) {
        QStringList names = m_attributeNames;
        QMap<QString, QString> present;
        if (m_kind == 0)
            present = m_model->imageAttributes();
        else if (const ULVItem *item = m_model->currentItem())
            present = item->attributes();
        // With alt, src and usemap present, 26 of the 29 image names remain and border comes
        // first. Without a current area nothing is removed, so the whole area list goes into the
        // combo box.
        for (auto it = present.cbegin(); it != present.cend(); ++it)
            names.removeAll(it.key());
        m_names->addItems(names);
    }

    m_table->setModel(model);
    // Comes last because it reads both the combo box and the table's row count.
    updateAddControls();
}

void ULVProperties::clearTable()
{
    // writeBack() clears the document's attributes before copying the rows, so writing from the
    // emptied table would erase them.
    m_table->setModelUpdatesEnabled(false);
    m_table->clearRows();
    m_table->setModelUpdatesEnabled(true);
}

void ULVProperties::updateAddControls()
{
    // An empty table blocks adding even when names are left.
    const bool canAdd = m_table->rowCount() > 0 && m_names->count() > 0;
    m_addButton->setEnabled(canAdd);
    m_names->setEnabled(canAdd);
}

void ULVProperties::updateButtons()
{
    updateAddControls();

    const int row = m_table->currentRow();
    const QTableWidgetItem *nameCell = row >= 0 ? m_table->item(row, 0) : nullptr;
    m_deleteButton->setEnabled(nameCell && !isProtected(m_kind, nameCell->text()));
}

void ULVProperties::addTableRow()
{
    const QString name = m_names->currentText();
    // an unnamed attribute would break the map code
    if (name.isEmpty() || !m_model)
        return;

    // Updates stay off until the row has both cells, so a half-made row is not written. The
    // writeBack() below then stores the whole table; a new usemap row, empty here, is stored as
    // "#".
    m_table->setModelUpdatesEnabled(false);
    m_table->insertRow(0);
    m_table->setItem(0, 0, new QTableWidgetItem(name));
    m_table->setItem(0, 1, new QTableWidgetItem(newRowValue(name)));
    m_table->setModelUpdatesEnabled(true);
    m_table->writeBack();
}

void ULVProperties::deleteTableRow()
{
    // This is -1 when no cell is current.
    const int row = m_table->currentRow();
    if (row < 0)
        return;
    // a protected row is never removed, whatever enabled the button
    if (const QTableWidgetItem *nameCell = m_table->item(row, 0);
        nameCell && isProtected(m_kind, nameCell->text()))
        return;
    m_table->removeRow(row);
}

#include "moc_ulvproperties.cpp"
