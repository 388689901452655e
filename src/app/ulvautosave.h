#ifndef ULVAUTOSAVE_H
#define ULVAUTOSAVE_H

#include <QHash>
#include <QList>
#include <QLockFile>
#include <QString>
#include <memory>

// Crash-recovery copies of modified documents. Each running instance holds a
// session lock in the autosave folder and writes one file per modified
// document there (its map code with colours and its file name). A normal save
// or close removes the document's file; a crash leaves it behind, and the next
// instance finds the files whose session lock no living process holds.
class ULVAutosave
{
public:
    struct Entry
    {
        QString fileName; // the document's .map file; empty when never saved
        QString code;     // map code with colours
        QString path;     // the autosave file itself
    };

    // folder: where the copies live; the default is the user's own
    // application-data folder.
    explicit ULVAutosave(const QString &folder = defaultFolder());
    ~ULVAutosave();
    ULVAutosave(const ULVAutosave &) = delete;
    ULVAutosave &operator=(const ULVAutosave &) = delete;

    static QString defaultFolder();
    QString folder() const { return m_folder; }

    // Whether the copy of document `key` was made at this revision (see
    // ULVModel::revision) and file name: then its code need not be written
    // out again to find that nothing changed.
    bool isUpToDate(const void *key, quint64 revision, const QString &fileName) const;
    // Writes the copy of document `key` unless the same code was written last
    // time. Returns whether a file was written; after a failed write the
    // next call tries again.
    bool store(const void *key, quint64 revision, const QString &fileName, const QString &code);
    // Removes the copy of document `key`, if any.
    void remove(const void *key);

    // Copies left by instances that are not running any more, oldest first.
    QList<Entry> orphans() const;
    // Deletes the given copies.
    void discard(const QList<Entry> &entries);

private:
    QString fileFor(const void *key) const;
    bool isAlive(const QString &session) const;

    QString m_folder;
    QString m_session;
    std::unique_ptr<QLockFile> m_lock; // held for the life of this instance
    QHash<const void *, int> m_ids;    // document -> number in this session
    struct Stored
    {
        size_t hash = 0;
        quint64 revision = 0;
        QString fileName;
    };
    QHash<const void *, Stored> m_stored; // the last copy written of each document
    int m_nextId = 1;
};

#endif // ULVAUTOSAVE_H
