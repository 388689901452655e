// The program itself on an X server (Xvfb), driven by the real mouse and
// keyboard through xdotool: a rectangle being dragged when Tab is pressed must
// not reshape the area Tab selects nor make a second area of the same canvas
// item; the document saves what it showed and the program quits cleanly.
// Skipped where Xvfb, xdotool or ImageMagick's import is missing.
#include "ulv.h"
#include "ulvgeometry.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvsceneitem.h"
#include "ulvtextfile.h"

#include <QDir>
#include <QFile>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

namespace {

// A colour found nowhere else on the screen: the picture is found by it.
const QColor PictureColour(255, 0, 255);

} // namespace

class TestDesktopGestures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void tabDuringRectangleDrag();

private:
    bool xdotool(const QStringList &arguments);
    QImage screenshot();
    QRect findPicture();
    QString writeMap();

    QTemporaryDir m_dir;
    QString m_xdotool;
    QString m_import;
    QString m_display;
    QProcess m_server;
    QProcess m_program;
};

void TestDesktopGestures::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    const QString xvfb = QStandardPaths::findExecutable(QStringLiteral("Xvfb"));
    m_xdotool = QStandardPaths::findExecutable(QStringLiteral("xdotool"));
    m_import = QStandardPaths::findExecutable(QStringLiteral("import"));
    if (xvfb.isEmpty() || m_xdotool.isEmpty() || m_import.isEmpty())
        QSKIP("needs Xvfb, xdotool and ImageMagick's import");
    QVERIFY(m_dir.isValid());

    // A display number nobody holds, so parallel runs do not meet.
    int number = 300 + int(QCoreApplication::applicationPid() % 600);
    while (QFile::exists(QStringLiteral("/tmp/.X%1-lock").arg(number))
           || QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)))
        ++number;
    m_display = QStringLiteral(":%1").arg(number);
    m_server.start(xvfb, {m_display, QStringLiteral("-screen"), QStringLiteral("0"),
                          QStringLiteral("1280x1024x24"), QStringLiteral("-nolisten"), QStringLiteral("tcp")});
    QVERIFY(m_server.waitForStarted(10000));
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(QStringLiteral("/tmp/.X11-unix/X%1").arg(number)), 20000);
}

void TestDesktopGestures::cleanupTestCase()
{
    for (QProcess *process : {&m_program, &m_server}) {
        if (process->state() != QProcess::NotRunning) {
            process->terminate();
            if (!process->waitForFinished(5000)) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    }
}

bool TestDesktopGestures::xdotool(const QStringList &arguments)
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(env);
    process.start(m_xdotool, arguments);
    const bool done = process.waitForFinished(10000) && process.exitCode() == 0;
    // Leave the program time to handle each step as a person would.
    QTest::qWait(150);
    return done;
}

QImage TestDesktopGestures::screenshot()
{
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    process.setProcessEnvironment(env);
    process.start(m_import, {QStringLiteral("-window"), QStringLiteral("root"), QStringLiteral("png:-")});
    if (!process.waitForFinished(20000))
        return QImage();
    return QImage::fromData(process.readAllStandardOutput(), "PNG");
}

// The picture's place on the screen: the bounding box of its colour (the
// areas' translucent fill and outlines cover only parts of it).
QRect TestDesktopGestures::findPicture()
{
    const QImage shot = screenshot().convertToFormat(QImage::Format_RGB32);
    QRect box;
    for (int y = 0; y < shot.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(shot.constScanLine(y));
        for (int x = 0; x < shot.width(); ++x) {
            if (line[x] == PictureColour.rgb())
                box |= QRect(x, y, 1, 1);
        }
    }
    return box;
}

QString TestDesktopGestures::writeMap()
{
    QImage picture(400, 300, QImage::Format_RGB32);
    picture.fill(PictureColour);
    const QString picturePath = m_dir.filePath(QStringLiteral("plan.png"));
    if (!picture.save(picturePath))
        return QString();

    ULVModel doc;
    doc.setImageAttribute(ULV::ATTR_SRC, picturePath);
    doc.setImageAttribute(ULV::ATTR_USEMAP, QStringLiteral("#plan"));
    doc.setImageAttribute(ULV::ATTR_ALT, QStringLiteral("plan"));
    for (const auto &[name, coords] : {std::pair{"Kitchen", "20,20,120,100"}, std::pair{"Bedroom", "200,150,300,250"}}) {
        auto *item = new ULVSceneItem(ULV::RectShape); // owned by its area
        if (!item->setCoords(QString::fromLatin1(coords)))
            return QString();
        auto *area = new ULVItem(item); // owned by the document
        area->setAttribute(ULV::ATTR_ALT, QString::fromLatin1(name));
        area->setAttribute(ULV::ATTR_COORDS, item->coords());
        area->setAttribute(ULV::ATTR_SHAPE, shapeName(ULV::RectShape));
        area->setAttribute(ULV::ATTR_HREF, QString::fromLatin1(name).toLower() + QStringLiteral(".html"));
        doc.addItem(area);
    }
    const QString path = m_dir.filePath(QStringLiteral("plan.map"));
    return writeTextFile(path, doc.code(true)) ? path : QString();
}

void TestDesktopGestures::tabDuringRectangleDrag()
{
    const QString mapPath = writeMap();
    QVERIFY(!mapPath.isEmpty());

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("DISPLAY"), m_display);
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    env.insert(QStringLiteral("HOME"), m_dir.path());
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), m_dir.filePath(QStringLiteral("config")));
    env.insert(QStringLiteral("XDG_DATA_HOME"), m_dir.filePath(QStringLiteral("data")));
    env.insert(QStringLiteral("XDG_CACHE_HOME"), m_dir.filePath(QStringLiteral("cache")));
    env.insert(QStringLiteral("ULVANE_INSTANCE_KEY"), m_dir.path());
    m_program.setProcessEnvironment(env);
    m_program.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    m_program.start(QStringLiteral(ULV_BIN_DIR "/ulvane"), {mapPath});
    QVERIFY(m_program.waitForStarted(10000));

    QRect picture;
    QTRY_VERIFY_WITH_TIMEOUT((picture = findPicture()).width() > 300, 30000);
    // At zoom 100 % one image pixel is one screen pixel.
    QCOMPARE(picture.size(), QSize(400, 300));
    const QPoint origin = picture.topLeft();
    const auto at = [origin](int x, int y) {
        return QStringList{QStringLiteral("mousemove"), QString::number(origin.x() + x),
                           QString::number(origin.y() + y)};
    };

    QProcess search;
    search.setProcessEnvironment(env);
    search.start(m_xdotool, {QStringLiteral("search"), QStringLiteral("--pid"),
                             QString::number(m_program.processId()), QStringLiteral("--onlyvisible"),
                             QStringLiteral(".")});
    QVERIFY(search.waitForFinished(10000));
    const QString window = QString::fromLatin1(search.readAllStandardOutput()).split(u'\n').value(0).trimmed();
    QVERIFY2(!window.isEmpty(), "no window");
    QVERIFY(xdotool({QStringLiteral("windowfocus"), QStringLiteral("--sync"), window}));

    // Select the kitchen, take the rectangle tool, drag out a new rectangle
    // and press Tab before letting the button go (the press cleared the
    // selection, so Tab selects the first area, the kitchen, again).
    QVERIFY(xdotool(at(70, 60)));
    QVERIFY(xdotool({QStringLiteral("click"), QStringLiteral("1")}));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("r")}));
    QVERIFY(xdotool(at(150, 200)));
    QVERIFY(xdotool({QStringLiteral("mousedown"), QStringLiteral("1")}));
    QVERIFY(xdotool(at(160, 215)));
    QVERIFY(xdotool(at(175, 240)));
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("Tab")}));
    QVERIFY(xdotool(at(185, 260)));
    QVERIFY(xdotool(at(190, 270)));
    QVERIFY(xdotool({QStringLiteral("mouseup"), QStringLiteral("1")}));
    QVERIFY(xdotool(at(380, 20)));

    // Save, then quit: nothing is asked, and the program ends normally.
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+s")}));
    QTest::qWait(500);
    QVERIFY(xdotool({QStringLiteral("key"), QStringLiteral("ctrl+q")}));
    // (The finish may already have been seen while waiting between steps.)
    QTRY_COMPARE_WITH_TIMEOUT(m_program.state(), QProcess::NotRunning, 20000);
    QCOMPARE(m_program.exitStatus(), QProcess::NormalExit);
    QCOMPARE(m_program.exitCode(), 0);

    // The saved map: both areas exactly as they were, and no new area.
    ULVModel saved;
    QString message;
    QVERIFY2(saved.readCode(readTextFile(mapPath), &message), qPrintable(message));
    const QVector<ULVItem *> areas = saved.items();
    QCOMPARE(areas.size(), 2);
    QCOMPARE(areas.at(0)->attribute(ULV::ATTR_ALT), QStringLiteral("Kitchen"));
    QCOMPARE(areas.at(0)->attribute(ULV::ATTR_COORDS), QStringLiteral("20,20,120,100"));
    QCOMPARE(areas.at(1)->attribute(ULV::ATTR_ALT), QStringLiteral("Bedroom"));
    QCOMPARE(areas.at(1)->attribute(ULV::ATTR_COORDS), QStringLiteral("200,150,300,250"));
}

QTEST_MAIN(TestDesktopGestures)
#include "tst_desktopgestures.moc"
