/*
 * Checks the recent files submenu kept by ULVRecentDocuments: the order of its entries, the text
 * file that stores them and the signal sent when one is picked. Each test works in its own
 * temporary folder with real files, because paths whose file is gone are dropped from the list.
 * Tests usually compare three views of the same state, namely files(), the menu's actions and the
 * contents of the list file, which must agree after each change. A second ULVRecentDocuments on
 * the same list file plays the part of the next program start.
 */
#include "ulvrecentdocuments.h"
#include "ulvtextfile.h"
#include "ulvpaths.h"

#include <QAction>
#include <QDir>
#include <QFile>
#include <QMenu>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

class TestRecentDocuments : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void listFileIsPerUser();
    void newFilesGoToTheTop();
    void pickedEntryMovesToTheBottom();
    void samePathCountsOnce_data();
    void samePathCountsOnce();
    void clearEmptiesListAndFile();
    void deletedFileDisappearsAtNextStart();
    void missingListFileGivesEmptyList();
    void movingToAnotherMenu();
    void ampersandInPath();

private:
    QString touch(const QString &name);
    static QStringList entryTexts(const QMenu &menu);
    static QAction *entry(const QMenu &menu, const QString &path);
    // Names the list file without creating it. The folder is new for each test, so the first
    // ULVRecentDocuments finds no list unless the test has written one.
    QString listFile() const { return m_dir->filePath(QStringLiteral("recent.txt")); }

    std::unique_ptr<QTemporaryDir> m_dir;
    QString m_startDir;
};

void TestRecentDocuments::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // Remembered before any test runs, because samePathCountsOnce() changes the working directory
    // of the whole process.
    m_startDir = QDir::currentPath();
}

void TestRecentDocuments::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
}

void TestRecentDocuments::cleanup()
{
    // Leaves the temporary folder before it is removed; some systems refuse to delete the working
    // directory, and later relative paths would resolve against a missing folder.
    QDir::setCurrent(m_startDir);
    m_dir.reset();
}

// Creates an empty file in the test's folder, with sub folders as needed, and returns its full
// path. Returns an empty string if the file cannot be created.
QString TestRecentDocuments::touch(const QString &name)
{
    const QString path = m_dir->filePath(name);
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return QString();
    return path;
}

// The submenu's entries, without the separator and "Nettoyer".
QStringList TestRecentDocuments::entryTexts(const QMenu &menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu.actions();
    // The last two actions are left out. With five actions this reads 0 to 2, and with only the
    // separator and "Nettoyer" it reads none. It takes data() rather than text(), since the shown
    // text has its ampersands doubled.
    for (int i = 0; i + 2 < actions.size(); ++i)
        texts << actions.at(i)->data().toString();
    return texts;
}

// Finds an entry by its stored path, or returns null. The pointer should be fetched again after a
// change to the list, because the entries are replaced when the menu is rebuilt.
QAction *TestRecentDocuments::entry(const QMenu &menu, const QString &path)
{
    const QList<QAction *> actions = menu.actions();
    for (QAction *action : actions) {
        if (action->data().toString() == path)
            return action;
    }
    return nullptr;
}

// Uses the real location of the list file, which test mode has moved away from the user's own. It
// must lie in the per-user data folder and not below the program's folder.
void TestRecentDocuments::listFileIsPerUser()
{
    const QString path = recentDocumentsFile();
    QCOMPARE(QFileInfo(path).fileName(), QStringLiteral("recent.txt"));
    QVERIFY(path.startsWith(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation)));
    QVERIFY(!path.startsWith(appDir() + QLatin1Char('/')));
    QVERIFY(QFileInfo(QFileInfo(path).absolutePath()).isDir());

    // The folder is made again when it went missing, and the list can be kept there.
    QDir(QFileInfo(path).absolutePath()).removeRecursively();
    QMenu menu;
    const QString a = touch(QStringLiteral("a.map"));
    {
        ULVRecentDocuments recent(&menu, recentDocumentsFile());
        recent.addFile(a);
    }
    QCOMPARE(readTextFile(path), a + QLatin1Char('\n'));
    // This file lies outside the temporary folder, so cleanup() would leave it behind.
    QFile::remove(path);
}

void TestRecentDocuments::newFilesGoToTheTop()
{
    const QString a = touch(QStringLiteral("a.map"));
    const QString b = touch(QStringLiteral("b.png"));
    const QString c = touch(QStringLiteral("c.map"));
    QMenu menu;
    ULVRecentDocuments recent(&menu, listFile());
    // With nothing listed the submenu is disabled, even though it still holds the separator and
    // "Nettoyer".
    QVERIFY(!menu.isEnabled());

    recent.addFile(a);
    recent.addFile(b);
    recent.addFile(c);
    // Each new file goes in front: a, then b a, then c b a.
    const QStringList expected{c, b, a};
    QCOMPARE(recent.files(), expected);
    QCOMPARE(entryTexts(menu), expected);
    // One path per line, newest first, with a line end after the last one too.
    QCOMPARE(readTextFile(listFile()), expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
    QVERIFY(menu.isEnabled());

    // "Nettoyer" stays last, after a separator.
    const QList<QAction *> actions = menu.actions();
    // Three files plus the separator and "Nettoyer".
    QCOMPARE(actions.size(), 5);
    QVERIFY(actions.at(3)->isSeparator());
    QCOMPARE(actions.at(4)->text(), QStringLiteral("Nettoyer"));

    // Opening a file already listed changes nothing.
    recent.addFile(a);
    QCOMPARE(recent.files(), expected);
    QCOMPARE(readTextFile(listFile()), expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));
}

// Picking an entry sends its path once and moves it to the end: from c b a, picking b gives c a b.
void TestRecentDocuments::pickedEntryMovesToTheBottom()
{
    const QString a = touch(QStringLiteral("a.map"));
    const QString b = touch(QStringLiteral("b.png"));
    const QString c = touch(QStringLiteral("c.map"));
    QMenu menu;
    ULVRecentDocuments recent(&menu, listFile());
    QSignalSpy chosen(&recent, &ULVRecentDocuments::fileChoosen);
    recent.addFile(a);
    recent.addFile(b);
    recent.addFile(c);

    QAction *picked = entry(menu, b);
    QVERIFY(picked);
    picked->trigger();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), b);
    const QStringList expected{c, a, b};
    QCOMPARE(recent.files(), expected);
    QCOMPARE(entryTexts(menu), expected);
    QCOMPARE(readTextFile(listFile()), expected.join(QLatin1Char('\n')) + QLatin1Char('\n'));

    // The main window then opens it, which adds it again: nothing moves.
    recent.addFile(b);
    QCOMPARE(recent.files(), expected);

    // A file deleted since the last rebuild is still handed over, and dropped.
    QFile::remove(c);
    // The menu was not rebuilt after the removal, so the entry for c can still be found.
    // Triggering it sends the path first, and the rebuild then leaves out the missing file: c a b
    // becomes a b.
    entry(menu, c)->trigger();
    QCOMPARE(chosen.size(), 2);
    QCOMPARE(chosen.at(1).at(0).toString(), c);
    QCOMPARE(recent.files(), (QStringList{a, b}));
    // The replaced entries go once control is back in the event loop.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QCOMPARE(entryTexts(menu), (QStringList{a, b}));
}

// "<dir>" marks the place of the temporary folder, which cannot be written here because init()
// creates it only after the rows have been set up.
void TestRecentDocuments::samePathCountsOnce_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<QString>("stored");

    QTest::newRow("relative then absolute") << "plan.map" << "<dir>/plan.map" << "<dir>/plan.map";
    QTest::newRow("absolute then relative") << "<dir>/plan.map" << "plan.map" << "<dir>/plan.map";
    // The dot segments are resolved before comparing, so this is the same file as plan.map in the
    // folder itself.
    QTest::newRow("dot segments") << "./sub/../plan.map" << "<dir>/plan.map" << "<dir>/plan.map";
    QTest::newRow("relative in a sub folder") << "sub/plan.map" << "<dir>/sub/plan.map" << "<dir>/sub/plan.map";
}

void TestRecentDocuments::samePathCountsOnce()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(QString, stored);
    touch(QStringLiteral("plan.map"));
    touch(QStringLiteral("sub/plan.map"));
    // Relative names are resolved against the working directory, so it has to be the folder
    // holding the files before the first addFile().
    QDir::setCurrent(m_dir->path());
    // Read back from the system instead of taken from m_dir, since the two can differ in spelling
    // when the temporary path goes through a symbolic link.
    const QString dir = QDir::currentPath();
    first.replace(QStringLiteral("<dir>"), dir);
    second.replace(QStringLiteral("<dir>"), dir);
    stored.replace(QStringLiteral("<dir>"), dir);

    QMenu menu;
    ULVRecentDocuments recent(&menu, listFile());
    recent.addFile(first);
    recent.addFile(second);
    // Stored absolute, so a later run started elsewhere still finds it.
    QCOMPARE(recent.files(), QStringList{stored});
    QCOMPARE(readTextFile(listFile()), stored + QLatin1Char('\n'));
}

void TestRecentDocuments::clearEmptiesListAndFile()
{
    QMenu menu;
    ULVRecentDocuments recent(&menu, listFile());
    QSignalSpy chosen(&recent, &ULVRecentDocuments::fileChoosen);
    recent.addFile(touch(QStringLiteral("a.map")));
    recent.addFile(touch(QStringLiteral("b.png")));
    QVERIFY(menu.isEnabled());

    QAction *clear = menu.actions().constLast();
    QCOMPARE(clear->text(), QStringLiteral("Nettoyer"));
    // "Nettoyer" sits in the same menu as the files, so its click must empty the list without
    // being sent on as a chosen file.
    clear->trigger();
    QCOMPARE(chosen.size(), 0);
    QVERIFY(recent.files().isEmpty());
    QVERIFY(!menu.isEnabled());
    // The list file is emptied and not deleted; checked apart from its contents.
    QVERIFY(QFile::exists(listFile()));
    QCOMPARE(readTextFile(listFile()), QString());
    QCOMPARE(menu.actions().size(), 2);
    // The same action object stays in place; only the file entries are replaced.
    QCOMPARE(menu.actions().constLast(), clear);

    // The list fills again afterwards.
    const QString c = touch(QStringLiteral("c.map"));
    recent.addFile(c);
    QCOMPARE(entryTexts(menu), QStringList{c});
    QVERIFY(menu.isEnabled());
}

void TestRecentDocuments::deletedFileDisappearsAtNextStart()
{
    const QString a = touch(QStringLiteral("a.map"));
    const QString b = touch(QStringLiteral("b.png"));
    const QString c = touch(QStringLiteral("c.map"));
    {
        // The inner block ends the first list's life before the file is removed, as if the program
        // had been closed.
        QMenu menu;
        ULVRecentDocuments recent(&menu, listFile());
        recent.addFile(a);
        recent.addFile(b);
        recent.addFile(c);
    }
    QVERIFY(QFile::remove(b));

    QMenu menu;
    ULVRecentDocuments recent(&menu, listFile());
    // The stored order was c b a; dropping b keeps the others in their places.
    QCOMPARE(recent.files(), (QStringList{c, a}));
    QCOMPARE(entryTexts(menu), (QStringList{c, a}));
    // The list file is rewritten at start without it.
    QCOMPARE(readTextFile(listFile()), c + QLatin1Char('\n') + a + QLatin1Char('\n'));
}

void TestRecentDocuments::missingListFileGivesEmptyList()
{
    QMenu menu;
    // An action already in the menu must be gone once the list takes it over, which leaves two
    // actions.
    menu.addAction(QStringLiteral("left over"));
    ULVRecentDocuments recent(&menu, listFile());
    QVERIFY(recent.files().isEmpty());
    QVERIFY(!menu.isEnabled());
    QCOMPARE(menu.actions().size(), 2);
    QCOMPARE(menu.actions().constLast()->text(), QStringLiteral("Nettoyer"));
    QVERIFY(QFile::exists(listFile()));
    QCOMPARE(readTextFile(listFile()), QString());
}

void TestRecentDocuments::movingToAnotherMenu()
{
    const QString a = touch(QStringLiteral("a.map"));
    QMenu first;
    QMenu second;
    ULVRecentDocuments recent(&first, listFile());
    QSignalSpy chosen(&recent, &ULVRecentDocuments::fileChoosen);
    recent.addFile(a);
    QAction *oldEntry = entry(first, a);
    QVERIFY(oldEntry);

    recent.setMenu(&second);
    QVERIFY(first.actions().isEmpty());
    QCOMPARE(entryTexts(second), QStringList{a});

    // The first menu no longer reaches the list.
    QAction stray(QStringLiteral("stray"));
    first.addAction(&stray);
    stray.trigger();
    QCOMPARE(chosen.size(), 0);
    entry(second, a)->trigger();
    QCOMPARE(chosen.size(), 1);
}

// In an action's text a single ampersand marks a shortcut letter, so it is doubled for display
// while the signal must carry the path with the single one.
void TestRecentDocuments::ampersandInPath()
{
    const QString path = touch(QStringLiteral("Tom & Jerry.map"));
    QMenu menu;
    ULVRecentDocuments recent(&menu, listFile());
    QSignalSpy chosen(&recent, &ULVRecentDocuments::fileChoosen);
    recent.addFile(path);
    QAction *action = menu.actions().constFirst();
    // Shown as written: the ampersand is not taken for a mnemonic.
    QCOMPARE(action->text(), QString(path).replace(QStringLiteral("&"), QStringLiteral("&&")));
    action->trigger();
    QCOMPARE(chosen.size(), 1);
    QCOMPARE(chosen.at(0).at(0).toString(), path);
}

QTEST_MAIN(TestRecentDocuments)
#include "tst_recentdocuments.moc"
