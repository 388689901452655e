#ifndef ULVPROPERTIES_H
#define ULVPROPERTIES_H

#include <QStringList>
#include <QWidget>

class QComboBox;
class QPushButton;
class ULVModel;
struct ULVDialogs;
class ULVPropertiesTable;

// Attribute panel of the image (kind 0) or of the current area (kind 1): the
// table, a list of the names that can still be added, "Ajouter" and
// "Supprimer".
class ULVProperties : public QWidget
{
    Q_OBJECT
public:
    explicit ULVProperties(int kind);
    ~ULVProperties() override;

    // Refresh from a document or from none; writes nothing back.
    void setModel(ULVModel *model);
    // Where the value editors ask the user (file pickers); not owned.
    void setDialogs(const ULVDialogs *dialogs);
    // Empties the table without writing back.
    void clearTable();

    // Value given to a new row of that name.
    static QString newRowValue(const QString &name);
    // The names offered for a kind, in the order of the list.
    static QStringList attributeNames(int kind);
    // Rows of these names cannot be deleted.
    static bool isProtected(int kind, const QString &name);

    ULVPropertiesTable *table() const { return m_table; }

private Q_SLOTS:
    void updateButtons();
    void addTableRow();
    void deleteTableRow();

private:
    void updateAddControls();

    ULVPropertiesTable *m_table = nullptr;
    QPushButton *m_addButton = nullptr;
    QComboBox *m_names = nullptr;
    QPushButton *m_deleteButton = nullptr;
    int m_kind = 0;
    ULVModel *m_model = nullptr; // not owned
    QStringList m_attributeNames;
};

#endif // ULVPROPERTIES_H
