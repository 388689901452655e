#ifndef ULVPROPERTIESTABLE_H
#define ULVPROPERTIESTABLE_H

#include <QMap>
#include <QTableWidget>

class ULVModel;
struct ULVDialogs;

// Two-column table of attribute names and values that edits the document
// directly: any change in it (a value edited, a row added or removed) is
// written back whole and recorded, unless write-back is switched off (as it
// is while the table fills itself from the document).
class ULVPropertiesTable : public QTableWidget
{
    Q_OBJECT
public:
    ULVPropertiesTable();
    ~ULVPropertiesTable() override;

    // Fills the table from the document (or empties it) without writing back.
    void setModel(ULVModel *model);
    void setModelUpdatesEnabled(bool enabled);
    // Where the value editors ask the user (file pickers); not owned.
    void setDialogs(const ULVDialogs *dialogs);
    bool modelUpdatesEnabled() const { return m_modelUpdates; }
    void clearRows();

    // Writes the table into the document and records the change.
    virtual void writeBack() = 0;
    // Fills the table from the document.
    virtual void fillTable() = 0;

protected:
    ULVModel *document() const { return m_model; }
    // Shows the attributes of one element (source identifies it) in name
    // order; the value of fixedName is not editable.
    void fillRows(const void *source, const QMap<QString, QString> &attributes,
                  const QString &fixedName = QString());
    // Appends a row: a greyed, inactive name cell and a value cell.
    void appendRow(const QString &name, const QString &value, bool valueEditable);
    // The name and value of a row, false when the row lacks one of its cells.
    bool rowCells(int row, QString *name, QString *value) const;

private Q_SLOTS:
    void doUpdateModel();

private:
    // The item-model setter of the view stays out of reach: this table fills
    // itself from a map document.
    using QTableView::setModel;

    ULVModel *m_model = nullptr; // not owned: the maps explorer owns documents
    bool m_modelUpdates = true;
    // The element whose attributes the rows show; null once emptied.
    const void *m_filledFrom = nullptr;
};

#endif // ULVPROPERTIESTABLE_H
