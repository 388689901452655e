// The files that fit the program into a Linux desktop: the desktop entry, the
// map file type and the AppStream metadata. Each passes its own validator, and
// the file type is recognised the way a file manager recognises it.
#include <QDir>
#include <QFile>
#include <QMimeDatabase>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

const QString DesktopDir = QStringLiteral(ULV_SOURCE_DIR "/share/desktop");
const QString DesktopEntry = DesktopDir + QStringLiteral("/ulvane.desktop");
const QString MimeFile = DesktopDir + QStringLiteral("/ulvane-mime.xml");
// configured by the build from share/desktop/org.ulvane.Ulvane.metainfo.xml.in
const QString MetaInfo = QStringLiteral(ULV_BIN_DIR "/../org.ulvane.Ulvane.metainfo.xml");
const QString MapType = QStringLiteral("application/x-ulvane-map");

struct Run {
    int exitCode = -1;
    QString output;
};

// Runs a validator; a missing one fails with the package that brings it.
Run run(const QString &program, const QStringList &arguments)
{
    Run result;
    QProcess process;
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    if (!process.waitForStarted(10000)) {
        result.output = program + QStringLiteral(" cannot be started (scripts/setup.sh --test installs it)");
        return result;
    }
    process.waitForFinished(60000);
    result.exitCode = process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    result.output = QString::fromUtf8(process.readAll());
    return result;
}

// The values of one key of the [Desktop Entry] group, split at ';'.
QStringList desktopValues(const QString &key)
{
    QFile file(DesktopEntry);
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    const QString prefix = key + QLatin1Char('=');
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        if (line.startsWith(prefix))
            return line.mid(prefix.size()).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    }
    return {};
}

} // namespace

class TestDesktopFiles : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void validators_data();
    void validators();
    void desktopEntry();
    void openedTypesDeclared_data();
    void openedTypesDeclared();
    void mapTypeByName();
    void mapTypeByContent_data();
    void mapTypeByContent();

private:
    QTemporaryDir m_data; // an XDG data folder holding only our file type
};

void TestDesktopFiles::initTestCase()
{
    QVERIFY(m_data.isValid());
    const QString packages = m_data.filePath(QStringLiteral("mime/packages"));
    QVERIFY(QDir().mkpath(packages));
    QVERIFY(QFile::copy(MimeFile, packages + QStringLiteral("/ulvane.xml")));
    // the file type database of the desktop, built the way the package's
    // installation builds it; it also rejects what it cannot read
    const Run update = run(QStringLiteral("update-mime-database"), {m_data.filePath(QStringLiteral("mime"))});
    QVERIFY2(update.exitCode == 0, qPrintable(update.output));
    QVERIFY2(!update.output.contains(QLatin1String("rror")) && !update.output.contains(QLatin1String("nknown")),
             qPrintable(update.output));
    // read before the first use of the file type database in this process
    qputenv("XDG_DATA_DIRS", QFile::encodeName(m_data.path()) + ":/usr/local/share:/usr/share");
}

void TestDesktopFiles::validators_data()
{
    QTest::addColumn<QString>("program");
    QTest::addColumn<QStringList>("arguments");
    QTest::newRow("desktop entry") << "desktop-file-validate" << QStringList{DesktopEntry};
    QTest::newRow("AppStream metadata") << "appstreamcli" << QStringList{"validate", "--no-net", MetaInfo};
    QTest::newRow("file type XML") << "xmllint" << QStringList{"--noout", MimeFile};
}

void TestDesktopFiles::validators()
{
    QFETCH(QString, program);
    QFETCH(QStringList, arguments);
    const Run result = run(program, arguments);
    QVERIFY2(result.exitCode == 0, qPrintable(result.output));
    // desktop-file-validate exits 0 on warnings too; only its hints may remain
    QVERIFY2(!result.output.contains(QLatin1String("error:")) && !result.output.contains(QLatin1String("warning:")),
             qPrintable(result.output));
}

void TestDesktopFiles::desktopEntry()
{
    // %F: every file chosen in the file manager comes to one call, which the
    // single-instance hand-off passes to the running window
    QCOMPARE(desktopValues(QStringLiteral("Exec")), QStringList{QStringLiteral("ulvane %F")});
    QCOMPARE(desktopValues(QStringLiteral("Icon")), QStringList{QStringLiteral("ulvane")});
    QCOMPARE(desktopValues(QStringLiteral("Categories")),
             (QStringList{QStringLiteral("Graphics"), QStringLiteral("WebDevelopment")}));
    const QStringList types = desktopValues(QStringLiteral("MimeType"));
    QVERIFY(types.contains(MapType));
    QVERIFY(types.contains(QStringLiteral("text/html")));
}

// The picture types File > Open image offers, and the usual names of HTML
// pages (the server-side ones, .php and the like, are left to their editors).
void TestDesktopFiles::openedTypesDeclared_data()
{
    QTest::addColumn<QString>("extension");
    for (const char *extension : {"png", "gif", "jpg", "jpeg", "bmp", "mng", "tiff", "ico", "html", "htm", "xhtml"})
        QTest::newRow(extension) << QString::fromLatin1(extension);
}

void TestDesktopFiles::openedTypesDeclared()
{
    QFETCH(QString, extension);
    const QMimeType type =
        QMimeDatabase().mimeTypeForFile(QStringLiteral("picture.") + extension, QMimeDatabase::MatchExtension);
    const QStringList declared = desktopValues(QStringLiteral("MimeType"));
    bool found = declared.contains(type.name());
    for (const QString &alias : type.aliases())
        found = found || declared.contains(alias);
    QVERIFY2(found, qPrintable(type.name()));
}

void TestDesktopFiles::mapTypeByName()
{
    const QMimeType type = QMimeDatabase().mimeTypeForFile(QStringLiteral("plan.map"), QMimeDatabase::MatchExtension);
    QCOMPARE(type.name(), MapType);
    QVERIFY(type.inherits(QStringLiteral("text/plain")));
    QCOMPARE(type.suffixes(), QStringList{QStringLiteral("map")});
}

void TestDesktopFiles::mapTypeByContent_data()
{
    QTest::addColumn<QByteArray>("content");
    QTest::addColumn<QString>("expected");
    QTest::newRow("img first") << QByteArray("<img alt=\"plan.png\" src=\"plan.png\" usemap=\"#plan\"/>\n<map name=\"plan\">")
                               << MapType;
    QTest::newRow("map first") << QByteArray("<map name=\"plan\" id=\"plan\">\n</map>\n") << MapType;
    QTest::newRow("html page") << QByteArray("<html><body><img src=\"a.png\"></body></html>")
                               << QStringLiteral("text/html");
    QTest::newRow("plain text") << QByteArray("a map of the town\n") << QStringLiteral("text/plain");
}

// A file without a name the desktop knows, recognised from its first bytes.
void TestDesktopFiles::mapTypeByContent()
{
    QFETCH(QByteArray, content);
    QFETCH(QString, expected);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QFile file(dir.filePath(QStringLiteral("plan")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(content);
    file.close();
    QCOMPARE(QMimeDatabase().mimeTypeForFile(file.fileName(), QMimeDatabase::MatchContent).name(), expected);
}

QTEST_GUILESS_MAIN(TestDesktopFiles)
#include "tst_desktopfiles.moc"
