#ifndef ULVAREASLIST_H
#define ULVAREASLIST_H

#include <QAbstractTableModel>
#include <QTreeView>
#include <QVector>

#include "ulvchecker.h"

class ULVItem;
class ULVModel;

// The rows of the areas list: one per area of the document, in document order,
// with what the list shows of it kept as text, so that a refresh compares the
// document with the rows and reports only the rows that differ.
class ULVAreasTableModel : public QAbstractTableModel
{
    Q_OBJECT
public:
    enum Column { TextColumn = 0, HrefColumn = 1, ColumnCount = 2 };
    // The area of a row (Qt::UserRole), as a pointer, for tests and the view.
    static constexpr int AreaRole = Qt::UserRole;
    // The worst severity of the row's findings, or -1 (Qt::UserRole + 1).
    static constexpr int SeverityRole = Qt::UserRole + 1;

    using QAbstractTableModel::QAbstractTableModel;

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    int columnCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role = Qt::DisplayRole) const override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;

    // Dragging a row moves its area: the drop only asks for the move
    // (moveRequested); the document changes and the refresh moves the row.
    Qt::DropActions supportedDropActions() const override { return Qt::MoveAction; }
    QStringList mimeTypes() const override;
    QMimeData *mimeData(const QModelIndexList &indexes) const override;
    bool canDropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                         const QModelIndex &parent) const override;
    bool dropMimeData(const QMimeData *data, Qt::DropAction action, int row, int column,
                      const QModelIndex &parent) override;

    // Compares the document's areas with the rows and reports the changes as
    // row insertions, removals and changed cells (a whole reset only when the
    // list changed in several places at once).
    void refresh(const ULVModel *model);
    void setFindings(const QVector<ULVFinding> &findings);
    int rowOf(const ULVItem *item) const;
    ULVItem *itemAt(int row) const;

Q_SIGNALS:
    // A row was dropped so that the area at `from` becomes the area at `to`
    // (both indexes in document order, `to` counted after the removal).
    void moveRequested(int from, int to);

private:
    // What a row shows is read from its area when shown; the row keeps only
    // the area's attributes stamp, to tell at a refresh whether that changed
    // (copies of every area's text doubled what a large map's text costs).
    struct Row {
        ULVItem *item = nullptr;
        quint64 stamp = 0;
        int severity = -1;
        QString problems; // the findings' sentences, one a line
    };
    static Row rowFor(ULVItem *item);
    static QString textOf(const ULVItem *item);
    QByteArray dragToken() const;
    static bool sameContent(const Row &a, const Row &b);
    void applyFindings(int first, int last);

    QVector<Row> m_rows;
    QVector<ULVFinding> m_findings;
};

// The areas list dock's view: selecting a row makes its area current, the
// current area's row follows the document, and rows can be dragged to change
// the order of the areas (a browser gives a click to the first area in that
// order that holds the point).
class ULVAreasList : public QTreeView
{
    Q_OBJECT
public:
    ULVAreasList();

    // Refresh from the current document, or from none (empties the list).
    void updateFromModel(ULVModel *model);
    void setFindings(const QVector<ULVFinding> &findings);
    ULVAreasTableModel *tableModel() const { return m_table; }

    // Moves the area at `from` so that it ends at `to` in the document, as one
    // recorded change; nothing when either is out of range or they are equal.
    static bool moveArea(ULVModel *model, int from, int to);

protected Q_SLOTS:
    void currentChanged(const QModelIndex &current, const QModelIndex &previous) override;

private Q_SLOTS:
    void move(int from, int to);

private:
    void followCurrent();

    ULVModel *m_model = nullptr;           // not owned
    ULVAreasTableModel *m_table = nullptr; // child of this
    bool m_updating = false;               // a refresh moves the current row itself
};

#endif // ULVAREASLIST_H
