#ifndef ULVMAPSEXPLORER_H
#define ULVMAPSEXPLORER_H

#include <QListView>
#include <QStringList>

#include <memory>
#include <vector>

class QStringListModel;
class ULVModel;

// The list of open documents, one row per document showing its map name (the
// image's usemap value). Selecting a row makes its document current, editing a
// row renames the map.
//
// Ownership: the explorer owns every open document, from addModel() until it
// closes it. closeCurrent() marks the document closed, tells the main window
// which document replaces it (modelChanged), and then deletes the closed one:
// once modelChanged has returned nobody shows it any more. The main window
// never deletes a document. Documents still open are deleted with the
// explorer.
class ULVMapsExplorer : public QListView
{
    Q_OBJECT
public:
    ULVMapsExplorer();
    ~ULVMapsExplorer() override;

    // Takes ownership of model, lists it as the last row and makes it current
    // without emitting modelChanged: the caller installs it itself.
    void addModel(ULVModel *model);
    // Makes an open document's row current without emitting modelChanged:
    // the caller installs it itself (the first of several added at once).
    void setCurrentModel(ULVModel *model);

    // Makes current the first document whose file is the file at path
    // (isSameFile: links and letter case on a disk that ignores it). Returns
    // false when no open document has that file; a document never saved has
    // no file and never matches.
    bool selectByFileName(const QString &path);

    // Closes the current row's document: it is marked closed, the row above
    // (or below, for the first row) becomes current and is reported through
    // modelChanged (null when the list is now empty), then the closed document
    // is deleted. Do not use the closed document after this returns.
    void closeCurrent();

    // The document the explorer considers current, or null.
    ULVModel *currentModel() const { return m_current; }
    // The open documents in row order (not owned by the caller).
    QList<ULVModel *> models() const;
    int count() const { return int(m_documents.size()); }

Q_SIGNALS:
    // The current document changed; null when no row is current.
    void modelChanged(ULVModel *model);

protected Q_SLOTS:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private Q_SLOTS:
    // After each recorded change: the row follows the document's usemap.
    void updateMapName();
    // A row was edited: the new text becomes the map name.
    void updateModel();

private:
    int rowOf(const ULVModel *model) const;
    // Hands the names to the list model and puts the current index back on the
    // current document's row, without reporting the intermediate states.
    void showNames();

    ULVModel *m_current = nullptr;                      // one of m_documents, or null
    QStringListModel *m_listModel = nullptr;           // child of this
    QStringList m_names;
    std::vector<std::unique_ptr<ULVModel>> m_documents;  // row for row with m_names
    bool m_followCurrent = true;
};

#endif // ULVMAPSEXPLORER_H
