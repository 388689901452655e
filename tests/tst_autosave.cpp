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
    void liveSessionsAreNotOrphans();
    void deadSessionLeavesOrphans();
    void staleLocksAreSwept();
    void normalEndLeavesNothing();
};

void TestAutosave::storeWritesOnlyChanges()
{
    QTemporaryDir dir;
    ULVAutosave autosave(dir.path());
    int key = 0;
    QVERIFY(autosave.store(&key, QStringLiteral("/maps/a.map"), QStringLiteral("<img/>\n")));
    QVERIFY(!autosave.store(&key, QStringLiteral("/maps/a.map"), QStringLiteral("<img/>\n")));
    QVERIFY(autosave.store(&key, QStringLiteral("/maps/a.map"), QStringLiteral("<img alt=\"é\"/>\n")));
    QCOMPARE(QDir(dir.path()).entryList({QStringLiteral("*.autosave")}).size(), 1);
    autosave.remove(&key);
    QVERIFY(QDir(dir.path()).entryList({QStringLiteral("*.autosave")}).isEmpty());
    // after a removal the same code is written again
    QVERIFY(autosave.store(&key, QString(), QStringLiteral("<img alt=\"é\"/>\n")));
}

void TestAutosave::liveSessionsAreNotOrphans()
{
    QTemporaryDir dir;
    ULVAutosave running(dir.path());
    int key = 0;
    running.store(&key, QString(), QStringLiteral("<img/>\n"));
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
        R"({"format":"ulvane-autosave-1","fileName":"/maps/été.map","code":"<img alt=\"é\"/>\n"})")));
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

void TestAutosave::normalEndLeavesNothing()
{
    QTemporaryDir dir;
    {
        ULVAutosave autosave(dir.path());
        int key = 0;
        autosave.store(&key, QString(), QStringLiteral("<img/>\n"));
    }
    QVERIFY(QDir(dir.path()).entryList(QDir::Files).isEmpty());
}

QTEST_GUILESS_MAIN(TestAutosave)
#include "tst_autosave.moc"
