#include "ulv.h"
#include "ulvpaths.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

class TestPaths : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void buildTree();
    void resourceTree_data();
    void resourceTree();
};

// Tests, benchmarks and the program built here read share/ beside them.
void TestPaths::buildTree()
{
    QCOMPARE(resourceDir(), QStringLiteral(ULV_BIN_DIR "/share"));
    QCOMPARE(resourcePath(ULV::TEMPLATES_DIR), QStringLiteral(ULV_BIN_DIR "/share/tpl"));
    QVERIFY(QFile::exists(resourcePath(ULV::TEMPLATES_DIR + QStringLiteral("/html5.tpl"))));
}

// A copy of the program placed in a tree laid out like the build tree or like
// an installed package.
void TestPaths::resourceTree_data()
{
    QTest::addColumn<QString>("program");  // where the program lies
    QTest::addColumn<QStringList>("trees"); // resource folders that exist
    QTest::addColumn<QString>("plainFile"); // a file that is no folder, or none
    QTest::addColumn<QString>("expected");
    QTest::newRow("beside the executable") << "app/helper_paths" << QStringList{"app/share"} << "" << "app/share";
    QTest::newRow("installed package") << "usr/bin/helper_paths" << QStringList{"usr/share/ulvane"} << ""
                                       << "usr/share/ulvane";
    QTest::newRow("beside wins over installed") << "usr/bin/helper_paths"
                                                << QStringList{"usr/bin/share", "usr/share/ulvane"} << ""
                                                << "usr/bin/share";
    QTest::newRow("a file named share is no tree") << "usr/bin/helper_paths" << QStringList{"usr/share/ulvane"}
                                                   << "usr/bin/share" << "usr/share/ulvane";
}

void TestPaths::resourceTree()
{
    QFETCH(QString, program);
    QFETCH(QStringList, trees);
    QFETCH(QString, plainFile);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    const QString copy = dir.filePath(program);
    QVERIFY(QDir().mkpath(QFileInfo(copy).path()));
    QVERIFY(QFile::copy(QStringLiteral(ULV_BIN_DIR "/helper_paths"), copy));
    for (const QString &tree : trees)
        QVERIFY(QDir().mkpath(dir.filePath(tree)));
    if (!plainFile.isEmpty()) {
        QFile plain(dir.filePath(plainFile));
        QVERIFY(plain.open(QIODevice::WriteOnly));
    }

    QProcess helper;
    helper.start(copy, QStringList());
    QVERIFY2(helper.waitForFinished(30000), qPrintable(helper.errorString()));
    QCOMPARE(helper.exitCode(), 0);
    // the program learns its place from the system, with links resolved
    QCOMPARE(QString::fromLocal8Bit(helper.readAllStandardOutput()).trimmed(),
             QDir(dir.path()).canonicalPath() + QLatin1Char('/') + expected);
}

QTEST_GUILESS_MAIN(TestPaths)
#include "tst_paths.moc"
