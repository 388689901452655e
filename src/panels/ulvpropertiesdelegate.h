#ifndef ULVPROPERTIESDELEGATE_H
#define ULVPROPERTIESDELEGATE_H

#include <QItemDelegate>
#include <QMap>
#include <QStringList>

struct ULVDialogs;

// Editor of the value column of a properties table. The editor depends on
// the attribute name in the cell to the left: a fixed list of values, a
// number, a length, a map reference, an address with a file picker, or
// plain text.
class ULVPropertiesDelegate : public QItemDelegate
{
    Q_OBJECT
public:
    explicit ULVPropertiesDelegate(QObject *parent);

    QWidget *createEditor(QWidget *parent, const QStyleOptionViewItem &option,
                          const QModelIndex &index) const override;
    void setEditorData(QWidget *editor, const QModelIndex &index) const override;
    void setModelData(QWidget *editor, QAbstractItemModel *model,
                      const QModelIndex &index) const override;
    void updateEditorGeometry(QWidget *editor, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const override;

    static bool isNumberAttribute(const QString &name);
    static bool isLengthAttribute(const QString &name);

    // The file filter of the image address editor.
    static QString imageFilter();

    // Handed to every address editor (see ULVPropertiesBrowseEditor); not owned.
    void setDialogs(const ULVDialogs *dialogs) { m_dialogs = dialogs; }

private:
    static QString attributeName(const QModelIndex &index);
    static bool isAddressAttribute(const QString &name);

    QMap<QString, QStringList> m_valueLists;
    const ULVDialogs *m_dialogs = nullptr;
};

#endif // ULVPROPERTIESDELEGATE_H
