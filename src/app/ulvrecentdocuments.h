#ifndef ULVRECENTDOCUMENTS_H
#define ULVRECENTDOCUMENTS_H

#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

class QAction;
class QMenu;

// Full path of the recent documents list in the user's own data folder (the
// platform's per-user location, for example ~/.local/share/Ulvo/Ulvane on
// Linux). The folder is created when missing. The program's own folder is
// neither per user nor, once installed, writable, so the list is not kept there.
QString recentDocumentsFile();

// The files the user opened or saved, shown as the entries of the "Documents
// récents" submenu and kept in a list file, one path per line. A new file goes
// to the top; an entry picked from the submenu moves to the bottom.
//
// Not a child of the menu: the main window keeps it (one per run). The entry
// actions, the separator and "Nettoyer" are children of this object, so
// clearing the submenu never deletes them behind its back.
class ULVRecentDocuments : public QObject
{
    Q_OBJECT
public:
    ULVRecentDocuments(QMenu *menu, const QString &listFile);
    ~ULVRecentDocuments() override;

    // Attaches to a submenu: the previous one is let go and cleared, the new
    // one is cleared and filled.
    void setMenu(QMenu *menu);

    // Remembers a file just opened or saved. A file already listed (same
    // absolute path) keeps its place.
    void addFile(const QString &path);

    // The remembered paths, top entry first.
    QStringList files() const { return m_files; }

Q_SIGNALS:
    // An entry was picked; carries its path.
    void fileChoosen(const QString &path);

private Q_SLOTS:
    void emitFilename(QAction *action);

private:
    // Rebuilds the submenu from the files that still exist and rewrites the
    // list file with them.
    void updateMenu();

    QPointer<QMenu> m_menu;   // not owned
    QString m_listFile;
    QStringList m_files;
    QAction *m_clearAction = nullptr;      // child of this
    QAction *m_separator = nullptr;        // child of this
    QList<QAction *> m_entryActions;       // children of this
};

#endif // ULVRECENTDOCUMENTS_H
