/*
 * Chooses and serves the editor of a value cell from the attribute name beside it. The view calls
 * createEditor(), fills the editor through setEditorData() and, when the edit is committed, stores
 * the result through setModelData(). Each of these looks the name up again from the index, so a
 * change of widget class in createEditor() has to be matched in the other two. The value lists are
 * filled in the constructor and only read afterwards.
 */
#include "ulvpropertiesdelegate.h"

#include "ulv.h"
#include "ulvimagetypes.h"
#include "ulvpropertiesbrowseeditor.h"

#include <QComboBox>
#include <QIntValidator>
#include <QLineEdit>
#include <QRegularExpression>
#include <QRegularExpressionValidator>

#include <limits>

ULVPropertiesDelegate::ULVPropertiesDelegate(QObject *parent)
    : QItemDelegate(parent)
{
    // An attribute with an entry here is edited in a combo box that takes no free text. The first
    // value is also the fallback in setEditorData() and matches ULVProperties::newRowValue(), so
    // the order counts.
    m_valueLists.insert(ULV::ATTR_DIR, {ULV::DIR_LTR, ULV::DIR_RTL});
    m_valueLists.insert(ULV::ATTR_ALIGN, {ULV::ALIGN_TOP, ULV::ALIGN_LEFT, ULV::ALIGN_BOTTOM,
                                          ULV::ALIGN_RIGHT, ULV::ALIGN_MIDDLE});
    m_valueLists.insert(ULV::ATTR_TARGET, {ULV::TARGET_BLANK, ULV::TARGET_PARENT,
                                           ULV::TARGET_SELF, ULV::TARGET_TOP});
    m_valueLists.insert(ULV::ATTR_ISMAP, {ULV::VALUE_ISMAP});
    m_valueLists.insert(ULV::ATTR_NOHREF, {ULV::VALUE_NOHREF});
}

bool ULVPropertiesDelegate::isNumberAttribute(const QString &name)
{
    return name == ULV::ATTR_BORDER || name == ULV::ATTR_HSPACE || name == ULV::ATTR_VSPACE
           || name == ULV::ATTR_TABINDEX;
}

bool ULVPropertiesDelegate::isLengthAttribute(const QString &name)
{
    return name == ULV::ATTR_WIDTH || name == ULV::ATTR_HEIGHT;
}

bool ULVPropertiesDelegate::isAddressAttribute(const QString &name)
{
    return name == ULV::ATTR_SRC || name == ULV::ATTR_HREF;
}

QString ULVPropertiesDelegate::imageFilter()
{
    return imageFileFilter(tr("Images"));
}

// The name sits in the same row, one column to the left of the value.
QString ULVPropertiesDelegate::attributeName(const QModelIndex &index)
{
    if (!index.isValid() || !index.model())
        return QString();
    // For column 0 this asks for column -1, which yields an invalid index and so an empty name;
    // the cell then gets a plain line edit.
    const QModelIndex nameIndex = index.model()->index(index.row(), index.column() - 1,
                                                       index.parent());
    return index.model()->data(nameIndex, Qt::DisplayRole).toString();
}

QWidget *ULVPropertiesDelegate::createEditor(QWidget *parent, const QStyleOptionViewItem &,
                                             const QModelIndex &index) const
{
    const QString name = attributeName(index);

    if (m_valueLists.contains(name)) {
        auto *combo = new QComboBox(parent);
        combo->setEditable(false);
        return combo;
    }
    // Tested before isNumberAttribute(), which is also true for tabindex and would lead to a range
    // from 0 that refuses -1.
    if (name == ULV::ATTR_TABINDEX) {
        // -1 takes an area out of the keyboard order; 32767 is the highest
        // position browsers have always honoured.
        auto *edit = new QLineEdit(parent);
        edit->setValidator(new QIntValidator(-1, 32767, edit));
        return edit;
    }
    if (isNumberAttribute(name)) {
        auto *edit = new QLineEdit(parent);
        edit->setValidator(new QIntValidator(0, std::numeric_limits<int>::max(), edit));
        return edit;
    }
    if (isLengthAttribute(name)) {
        // digits, optionally followed by one '%'
        auto *edit = new QLineEdit(parent);
        // Accepts "50" and "50%", but not "-5", "1.5" or "50%%".
        edit->setValidator(new QRegularExpressionValidator(
            QRegularExpression(QStringLiteral("^\\d+%?$")), edit));
        return edit;
    }
    if (name == ULV::ATTR_USEMAP) {
        auto *edit = new QLineEdit(parent);
        // At least one character must follow the '#': "#a" is complete, "#" alone is not, and "a"
        // cannot be typed.
        edit->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("^#.+$")), edit));
        return edit;
    }
    if (isAddressAttribute(name)) {
        auto *browse = new ULVPropertiesBrowseEditor(parent);
        browse->setDialogs(m_dialogs);
        // An href keeps the editor's default filter, which shows all files.
        if (name == ULV::ATTR_SRC)
            browse->setFilter(imageFilter());
        return browse;
    }
    return new QLineEdit(parent);
}

void ULVPropertiesDelegate::setEditorData(QWidget *editor, const QModelIndex &index) const
{
    const QString name = attributeName(index);
    const QString value = index.model()->data(index, Qt::EditRole).toString();

    if (m_valueLists.contains(name)) {
        if (auto *combo = qobject_cast<QComboBox *>(editor)) {
            const QStringList values = m_valueLists.value(name);
            // The view may call this again while the editor is open; without the clearing, the
            // values would be listed twice.
            combo->clear();
            combo->addItems(values);
            // indexOf() gives -1 for a value outside the list, and qMax turns that into 0, the
            // first entry. Committing the editor then replaces the old value with that entry.
            combo->setCurrentIndex(qMax(0, int(values.indexOf(value))));
        }
        return;
    }
    if (isAddressAttribute(name)) {
        if (auto *browse = qobject_cast<ULVPropertiesBrowseEditor *>(editor)) {
            browse->setText(value);
            // Follows setText() so that the selection covers the new text.
            browse->selectAll();
        }
        return;
    }
    if (auto *edit = qobject_cast<QLineEdit *>(editor))
        edit->setText(value);
    else
        QItemDelegate::setEditorData(editor, index);
}

void ULVPropertiesDelegate::setModelData(QWidget *editor, QAbstractItemModel *model,
                                         const QModelIndex &index) const
{
    const QString name = attributeName(index);
    QString value;
    if (auto *combo = qobject_cast<QComboBox *>(editor); combo && m_valueLists.contains(name)) {
        value = combo->currentText();
    } else if (auto *browse = qobject_cast<ULVPropertiesBrowseEditor *>(editor)) {
        value = browse->text();
    } else if (auto *edit = qobject_cast<QLineEdit *>(editor)) {
        value = edit->text();
    } else {
        QItemDelegate::setModelData(editor, model, index);
        return;
    }
    // The text is stored as it stands; a usemap gets a missing '#' later, in the image table's
    // writeBack().
    model->setData(index, value, Qt::EditRole);
}

void ULVPropertiesDelegate::updateEditorGeometry(QWidget *editor,
                                                 const QStyleOptionViewItem &option,
                                                 const QModelIndex &) const
{
    // Covers the whole cell, not only the text area that QItemDelegate would use.
    editor->setGeometry(option.rect);
}

#include "moc_ulvpropertiesdelegate.cpp"
