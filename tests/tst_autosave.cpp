#include "ulvautosave.h"
#include "ulvtextfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QTest>

class TestAutosave : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void storeWritesOnlyChanges();
    void liveSessionsAreNotOrphans();
    void deadSessionLeavesOrphans();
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
