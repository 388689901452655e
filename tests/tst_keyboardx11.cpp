// Tab typed on a real keyboard: X key and mouse events made by xdotool on an
// Xvfb display reach the main window through the X server, as a user's would,
// so that the window's shortcuts and the focused widget compete for them the
// way they do on a desktop.
#include "ulv.h"
#include "ulvcontroler.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvproperties.h"
#include "ulvpropertiestable.h"
#include "ulvtextfile.h"

#include <QApplication>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

class TestKeyboardX11 : public QObject
{
    Q_OBJECT

public:
    // Set by main() before the test object exists, hence static; it stays false unless a private X
    // server has reported its display.
    static bool haveDisplay;

private Q_SLOTS:
    void initTestCase();
    void tabCommitsTheCellAndKeepsTheSelection();
    void tabOnTheCanvasStepsTheSelection();
    void cleanup();

private:
    void openMap();
    static void xdotool(const QStringList &arguments);
    static void clickAt(QWidget *widget, const QPoint &position, int clicks = 1);
    // Looks the area up in the current document on each call; index has to be below the number of
    // areas, since at() does no recovery.
    ULVItem *area(int index) const { return m_window->currentModel()->items().at(index); }

    QTemporaryDir m_dir;
    std::unique_ptr<ULVControler> m_window;
};

bool TestKeyboardX11::haveDisplay = false;

void TestKeyboardX11::initTestCase()
{
    // A skip in initTestCase() makes QTest skip the test functions as well, so none of them runs
    // without a display.
    if (!haveDisplay)
        QSKIP("needs Xvfb and xdotool");
}

void TestKeyboardX11::cleanup()
{
    // Null when a test ended before openMap() had created the window.
    if (!m_window)
        return;
    // The tests may leave the map changed; answering Discard here keeps close() from waiting for a
    // user's choice.
    m_window->dialogs().askUnsaved = [](QWidget *, const QString &, const QString &) { return ULVDialogs::Discard; };
    m_window->close();
    m_window.reset();
}

void TestKeyboardX11::xdotool(const QStringList &arguments)
{
    // execute() waits for xdotool to exit and gives a negative value if it cannot start or
    // crashes, so 0 means that the events were sent.
    QCOMPARE(QProcess::execute(QStringLiteral("xdotool"), arguments), 0);
}

void TestKeyboardX11::clickAt(QWidget *widget, const QPoint &position, int clicks)
{
    // xdotool moves the pointer in screen coordinates, whereas position is relative to the widget.
    const QPoint global = widget->mapToGlobal(position);
    xdotool({QStringLiteral("mousemove"), QString::number(global.x()), QString::number(global.y())});
    // Runs the event loop for a moment, so the window can take in the pointer's move before the
    // button goes down.
    QTest::qWait(100);
    // Both clicks of a double click come from one xdotool call, close enough together to count as
    // one; the final 1 is the left button.
    xdotool({QStringLiteral("click"), QStringLiteral("--repeat"), QString::number(clicks), QStringLiteral("1")});
}

// A map of two areas with the first one selected, in a shown window that has
// the keyboard.
void TestKeyboardX11::openMap()
{
    // At 300 by 200 the picture reaches well past the areas, which end at x 90 and y 40; the
    // canvas test clicks the free point 200,150.
    QImage picture(300, 200, QImage::Format_RGB32);
    picture.fill(Qt::darkCyan);
    QVERIFY(picture.save(m_dir.filePath(QStringLiteral("plan.png"))));
    const QString map = m_dir.filePath(QStringLiteral("plan.map"));
    QVERIFY(writeTextFile(map,
        QStringLiteral("<img src=\"plan.png\" usemap=\"#plan\"/>\n<map name=\"plan\" id=\"plan\">\n"
                       "<area shape=\"rect\" coords=\"10,10,50,40\" href=\"a.html\" alt=\"Bedroom\"/>\n"
                       "<area shape=\"rect\" coords=\"60,10,90,40\" href=\"b.html\" alt=\"Hall\"/>\n</map>\n")));
    m_window = std::make_unique<ULVControler>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->loadFile(map);
    QVERIFY(m_window->currentModel());
    // the pointer over the window gives it the keyboard (no window manager)
    clickAt(m_window.get(), QPoint(m_window->width() / 2, 5));
    QTRY_VERIFY(m_window->isActiveWindow());
}

void TestKeyboardX11::tabCommitsTheCellAndKeepsTheSelection()
{
    openMap();
    ULVModel *model = m_window->currentModel();
    model->setCurrentItem(area(0));
    model->recordChange(ULV::FromScene, ULV::GeneralChange);

    ULVPropertiesTable *table = m_window->findChild<ULVProperties *>(QStringLiteral("itemProperties"))->table();
    // The row is found by its label in column 0, so the order of attributes may change; the value
    // to edit is in column 1.
    int altRow = -1;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0) && table->item(row, 0)->text() == ULV::ATTR_ALT)
            altRow = row;
    }
    QVERIFY(altRow >= 0);
    // visualRect() answers in viewport coordinates, so the click has to be aimed at the viewport,
    // not the table.
    const QRect cell = table->visualRect(table->model()->index(altRow, 1));
    clickAt(table->viewport(), cell.center(), 2);
    // Typing may start only once the cell's line edit has the focus, or the keys would go to
    // another widget.
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));

    // Selects the old text "Bedroom", so that typing replaces it and the attribute becomes exactly
    // "Kitchen".
    xdotool({QStringLiteral("key"), QStringLiteral("ctrl+a")});
    xdotool({QStringLiteral("type"), QStringLiteral("Kitchen")});
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    QTRY_COMPARE(area(0)->attribute(ULV::ATTR_ALT), QStringLiteral("Kitchen"));
    QCOMPARE(model->currentItem(), area(0));
    QCOMPARE(area(1)->attribute(ULV::ATTR_ALT), QStringLiteral("Hall"));

    xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")});
    // The expected result is that nothing changes, so a retrying comparison would pass before the
    // key had arrived; a fixed wait gives it time to act.
    QTest::qWait(200);
    QCOMPARE(model->currentItem(), area(0));
}

void TestKeyboardX11::tabOnTheCanvasStepsTheSelection()
{
    openMap();
    ULVModel *model = m_window->currentModel();
    auto *canvas = m_window->findChild<QGraphicsView *>(QStringLiteral("canvas"));
    // a click on the picture outside the areas gives the canvas the focus
    clickAt(canvas->viewport(), canvas->mapFromScene(QPointF(200, 150)));
    QTRY_COMPARE(QApplication::focusWidget(), canvas);
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    // Each step is awaited before the next key is sent: area 0, then area 1, then back to area 0
    // with Shift+Tab.
    QTRY_COMPARE(model->currentItem(), area(0));
    xdotool({QStringLiteral("key"), QStringLiteral("Tab")});
    QTRY_COMPARE(model->currentItem(), area(1));
    xdotool({QStringLiteral("key"), QStringLiteral("shift+Tab")});
    QTRY_COMPARE(model->currentItem(), area(0));
}

// Written out instead of QTEST_MAIN because DISPLAY and the platform plugin have to be set before
// QApplication is constructed, which is when Qt connects to the display.
int main(int argc, char **argv)
{
    // An X server of our own: it prints the display it took, so parallel
    // runs never pick the same one.
    QProcess server;
    if (!QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()
        && !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty()) {
        server.start(QStringLiteral("Xvfb"), {QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                              QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                              QStringLiteral("-nolisten"), QStringLiteral("tcp")});
        QByteArray display;
        if (server.waitForStarted(10000)) {
            // The number may arrive in pieces, so reading goes on until the newline, or until ten
            // seconds pass without output. "99\n" ends up as DISPLAY ":99".
            while (!display.contains('\n') && server.waitForReadyRead(10000))
                display += server.readAllStandardOutput();
        }
        display = display.trimmed();
        if (!display.isEmpty()) {
            qputenv("DISPLAY", ":" + display);
            qputenv("QT_QPA_PLATFORM", "xcb");
            TestKeyboardX11::haveDisplay = true;
        }
    }
    int result = 0;
    {
        // The inner block destroys the application before the server is stopped, so its X
        // connection is closed while the server still runs.
        QApplication app(argc, argv);
        TestKeyboardX11 test;
        result = QTest::qExec(&test, argc, argv);
    }
    if (server.state() != QProcess::NotRunning) {
        server.terminate();
        if (!server.waitForFinished(5000))
            server.kill();
        // Waits for the end after a kill too, so the QProcess is not destroyed with its process
        // running; it returns at once if the server has already stopped.
        server.waitForFinished(5000);
    }
    return result;
}

#include "tst_keyboardx11.moc"
