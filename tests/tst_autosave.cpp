#include "ulvautosave.h"
#include "ulvtextfile.h"

#include <QDir>
#include <QLockFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestAutosave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storeWritesOnlyChanges();
    void failedWriteIsRetried();
    void liveSessionsAreNotOrphans();
    void deadSessionLeavesOrphans();
    void staleLocksAreSwept();
    void copyKeepsTheCodeExactly();
    void normalEndLeavesNothing();
};

void TestAutosave::storeWritesOnlyChanges()
{
    QTemporaryDir dir;
    ULVAutosave autosave(dir.path());
    int key = 0;
    const QString name = QStringLiteral("/maps/a.map");
    QVERIFY(!autosave.isUpToDate(&key, 1, name));
    QVERIFY(autosave.store(&key, 1, name, QStringLiteral("<img/>\n")));
    QVERIFY(autosave.isUpToDate(&key, 1, name));
    QVERIFY(!autosave.isUpToDate(&key, 1, QStringLiteral("/maps/b.map")));
    // a new revision with the same code (a change undone) is not written again
    QVERIFY(!autosave.isUpToDate(&key, 2, name));
    QVERIFY(!autosave.store(&key, 2, name, QStringLiteral("<img/>\n")));
    QVERIFY(autosave.isUpToDate(&key, 2, name));
    QVERIFY(autosave.store(&key, 3, name, QStringLiteral("<img alt=\"é\"/>\n")));
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.autosave")}).size(), 1);
    autosave.remove(&key);
    QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.autosave")}).isEmpty());
    QVERIFY(!autosave.isUpToDate(&key, 3, name));
    // after a removal the same code is written again
    QVERIFY(autosave.store(&key, 3, QString(), QStringLiteral("<img alt=\"é\"/>\n")));
}

// A copy that could not be written is tried again, even at the same revision.
void TestAutosave::failedWriteIsRetried()
{
    QTemporaryDir dir;
    ULVAutosave autosave(dir.path());
    int key = 0;
    QVERIFY(autosave.store(&key, 1, QString(), QStringLiteral("<img/>\n")));
    const QStringList copies = QDir(dir.path()).entryList({QStringLiteral("*.autosave")});
    QCOMPARE(copies.size(), 1);
    // a folder in the copy's place makes the next write fail
    QVERIFY(QFile::remove(dir.filePath(copies.first())));
    QVERIFY(QDir(dir.path()).mkdir(copies.first()));
    QVERIFY(!autosave.store(&key, 2, QString(), QStringLiteral("<img alt=\"x\"/>\n")));
    QVERIFY(!autosave.isUpToDate(&key, 2, QString()));
    QVERIFY(QDir(dir.path()).rmdir(copies.first()));
    QVERIFY(autosave.store(&key, 2, QString(), QStringLiteral("<img alt=\"x\"/>\n")));
    QVERIFY(readTextFile(dir.filePath(copies.first())).contains(QStringLiteral("alt=\"x\"")));
}

void TestAutosave::liveSessionsAreNotOrphans()
{
    QTemporaryDir dir;
    ULVAutosave running(dir.path());
    int key = 0;
    running.store(&key, 1, QString(), QStringLiteral("<img/>\n"));
    ULVAutosave starting(dir.path());
    QVERIFY(starting.orphans().isEmpty());
    QVERIFY(running.orphans().isEmpty()); // its own copies neither
}

void TestAutosave::deadSessionLeavesOrphans()
{
    QTemporaryDir dir;
    // a session whose lock is gone, as after a crash the lock's owner is
    const QString copy = dir.filePath(QStringLiteral("0123456789abcdef-1.autosave"));
    QVERIFY(writeTextFile(copy, QStringLiteral(
        "{\"format\":\"ulvane-autosave-2\",\"fileName\":\"/maps/été.map\"}\n<img alt=\"é\"/>\n")));
    QVERIFY(writeTextFile(dir.filePath(QStringLiteral("0123456789abcdef-2.autosave")), QStringLiteral("not json")));

    ULVAutosave autosave(dir.path());
    const QList<ULVAutosave::Entry> orphans = autosave.orphans();
    QCOMPARE(orphans.size(), 1);
    QCOMPARE(orphans.first().fileName, QStringLiteral("/maps/été.map"));
    QCOMPARE(orphans.first().code, QStringLiteral("<img alt=\"é\"/>\n"));
    autosave.discard(orphans);
    QVERIFY(!QFile::exists(copy));
    QVERIFY(autosave.orphans().isEmpty());
}

// Writes the lock a killed process would have left: a real lock whose
// process id is that of a process that has ended.
static bool writeStaleLock(const QString &path)
{
    QByteArray content;
    {
        QLockFile lock(path);
        if (!lock.tryLock(0))
            return false;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return false;
        content = file.readAll();
    }
    QProcess gone;
    qint64 pid = 0;
    QObject::connect(&gone, &QProcess::started, [&] { pid = gone.processId(); });
    gone.start(QStringLiteral("true"), {});
    if (!gone.waitForFinished() || pid <= 0)
        return false;
    const qsizetype lineEnd = content.indexOf('\n');
    content = QByteArray::number(pid) + content.mid(lineEnd);
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(content) == content.size();
}

void TestAutosave::staleLocksAreSwept()
{
    QTemporaryDir dir;
    const QString stale = dir.filePath(QStringLiteral("fedcba9876543210.lock"));
    QVERIFY(writeStaleLock(stale));
    ULVAutosave running(dir.path());
    ULVAutosave starting(dir.path());
    QVERIFY(starting.orphans().isEmpty());
    QVERIFY(!QFile::exists(stale));
    // the locks of both living instances stay
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.lock")}).size(), 2);
}

// What a crashed instance wrote comes back character for character.
void TestAutosave::copyKeepsTheCodeExactly()
{
    QTemporaryDir dir;
    const QString code = QStringLiteral("<img alt=\"a\r\nb é € 中\"/>\r\n<map name=\"m\">\n</map>\n\n");
    const QString fileName = QStringLiteral("/maps/plan \"été\".map");
    QString written;
    {
        ULVAutosave crashed(dir.path());
        int key = 0;
        QVERIFY(crashed.store(&key, 1, fileName, code));
        written = QDir(dir.path()).entryList({QStringLiteral("*.autosave")}).value(0);
        // as a crash would leave it: the copy under a session nobody holds
        QVERIFY(QFile::copy(dir.filePath(written), dir.filePath(QStringLiteral("0123456789abcdef-1.autosave"))));
    }
    ULVAutosave next(dir.path());
    const QList<ULVAutosave::Entry> orphans = next.orphans();
    QCOMPARE(orphans.size(), 1);
    QCOMPARE(orphans.first().fileName, fileName);
    QCOMPARE(orphans.first().code, code);
}

void TestAutosave::normalEndLeavesNothing()
{
    QTemporaryDir dir;
    {
        ULVAutosave autosave(dir.path());
        int key = 0;
        autosave.store(&key, 1, QString(), QStringLiteral("<img/>\n"));
    }
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(TestAutosave)
#include "tst_autosave.moc"
