#ifndef ULVHISTORY_H
#define ULVHISTORY_H

#include <QByteArray>
#include <QRgb>
#include <QString>
#include <QVector>

#include <functional>

// One state of a document: its map code as UTF-8 and, apart, the areas' pen
// colours in the order of the areas. Kept apart, the colours leave the code
// as the code viewer shows it, so that the viewer can share its bytes.
struct ULVSnapshot
{
    QByteArray code;
    QVector<QRgb> colors;

    bool isEmpty() const { return code.isEmpty(); }
    bool operator==(const ULVSnapshot &other) const { return code == other.code && colors == other.colors; }
};

// A document's snapshots, oldest first, with the index of the one that
// matches the document's present state (-1 while empty) and the most
// snapshots kept (0: no limit).
//
// The code is kept as UTF-8, half the size of the UTF-16 text for map code,
// which is nearly all ASCII (compressing it would save more memory but cost
// a large map more time on every recorded change than writing its code).
// Equal texts give equal stored bytes, so the duplicate check stays a plain
// comparison of texts.
class ULVHistory
{
public:
    explicit ULVHistory(int limit = 0);

    // Stores the snapshot after the current one, dropping the redo tail and, at
    // the limit, the oldest; false (nothing changes) when it equals the current.
    bool push(const QString &snapshot);
    // The same for a snapshot already in its stored form (its code as pack
    // gives it); the stored copy keeps no spare room.
    bool pushSnapshot(ULVSnapshot snapshot);
    // The snapshot's code at the index; the history must not be empty.
    QString current() const;
    void back();
    void forward();

    int count() const { return int(m_list.size()); }
    int index() const { return m_index; }
    int limit() const { return m_limit; }
    bool isEmpty() const { return m_list.isEmpty(); }
    // Lets edit change every stored snapshot in place (a map moved to another
    // folder rewrites its image address in each of them).
    void rewrite(const std::function<void(QByteArray &packed)> &edit);

    // Bytes held by the stored snapshots.
    qint64 storedBytes() const;

    // The stored form of a snapshot; equal texts give equal bytes.
    static QByteArray pack(const QString &snapshot);
    static QString unpack(const QByteArray &packed);
    // The stored form of current(); the history must not be empty.
    QByteArray currentPacked() const { return m_list.at(m_index).code; }
    const ULVSnapshot &currentSnapshot() const { return m_list.at(m_index); }

private:
    QVector<ULVSnapshot> m_list;
    int m_index = -1;
    int m_limit;
};

#endif // ULVHISTORY_H
