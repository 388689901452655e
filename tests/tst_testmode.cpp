/*
 * Sends QTest mouse and key events to a real ULVControler window and reads the answer back from
 * its ULVTestMode, status bar, viewport cursor and tooltip. initTestCase writes one picture and
 * one map file; init then opens that map in a new window before each test function and data row
 * and switches the mode on. The pointers to model, view, mode and action are looked up in that
 * window and are valid only until cleanup destroys it.
 */
#include <QAction>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolTip>

#include "ulv.h"
#include "ulvcontroler.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvtestmode.h"

// Test mode in the real main window: the mouse moves over the canvas's view
// and the window shows what a visitor's click would activate; nothing the
// mouse or the keys do on the canvas changes the document.
//
// The map (image 200 x 120): 0 rect 0,0,100,100 href a.html title "Salon";
// 1 circle 80,80,40 href b.html alt "B" (partly under 0); 2 rect 150,10,190,50
// nohref alt "N".
class TestTestMode : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void hover_data();
    void hover();
    void canvasEditsNothing();
    void leavingRestores();
    void followsEdits();

private:
    void moveTo(const QPointF &scenePoint);

    QTemporaryDir m_tmp;
    std::unique_ptr<ULVControler> m_window;
    ULVModel *m_model = nullptr;
    QGraphicsView *m_view = nullptr;
    ULVTestMode *m_testMode = nullptr;
    QAction *m_toggle = nullptr;
};

void TestTestMode::initTestCase()
{
    // This and the settings path have to be set before init builds the first window: setPath does
    // not affect QSettings objects that already exist.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_tmp.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_tmp.filePath(QStringLiteral("settings")));
    QImage picture(200, 120, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QVERIFY(picture.save(m_tmp.filePath(QStringLiteral("plan.png"))));
    QFile file(m_tmp.filePath(QStringLiteral("plan.map")));
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The src is relative, so plan.png has to lie in the same folder. Where areas overlap, the
    // first in this order answers, which the hover rows and followsEdits rely on.
    file.write("<img src=\"plan.png\" alt=\"Plan\" usemap=\"#plan\"/>\n<map name=\"plan\" id=\"plan\">\n"
               "<area shape=\"rect\" coords=\"0,0,100,100\" href=\"a.html\" title=\"Salon\" alt=\"A\"/>\n"
               "<area shape=\"circle\" coords=\"80,80,40\" href=\"b.html\" alt=\"B\"/>\n"
               "<area shape=\"rect\" coords=\"150,10,190,50\" nohref=\"nohref\" alt=\"N\"/>\n"
               "</map>\n");
}

void TestTestMode::init()
{
    m_window = std::make_unique<ULVControler>();
    // Answers the unsaved-changes question with Discard, so that close() in cleanup cannot wait on
    // a dialog after followsEdits has changed the map.
    m_window->dialogs().askUnsaved = [](QWidget *, const QString &, const QString &) { return ULVDialogs::Discard; };
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->loadFile(m_tmp.filePath(QStringLiteral("plan.map")));
    m_model = m_window->currentModel();
    QVERIFY(m_model);
    m_view = qobject_cast<QGraphicsView *>(m_window->centralWidget());
    m_testMode = m_window->findChild<ULVTestMode *>();
    m_toggle = m_window->findChild<QAction *>(QStringLiteral("testModeAction"));
    QVERIFY(m_view && m_testMode && m_toggle);
    QVERIFY(m_toggle->isEnabled());
    m_toggle->trigger();
    QVERIFY(m_testMode->isActive());
}

void TestTestMode::cleanup()
{
    m_window->close();
    m_window.reset();
}

// mapFromScene rounds to a whole viewport pixel, so a fractional point picks the nearest one.
// processEvents lets the window handle the move before the caller compares anything.
void TestTestMode::moveTo(const QPointF &scenePoint)
{
    QTest::mouseMove(m_view->viewport(), m_view->mapFromScene(scenePoint));
    QCoreApplication::processEvents();
}

void TestTestMode::hover_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("area");
    QTest::addColumn<QVector<int>>("hidden");
    QTest::addColumn<QString>("status");
    QTest::addColumn<int>("cursor");
    QTest::addColumn<QString>("tip"); // a part of the tooltip, empty: none

    QTest::newRow("rectangle") << QPointF(20.4, 20.4) << 0 << QVector<int>() << "a.html"
                               << int(Qt::PointingHandCursor) << "Salon";
    // Inside the rectangle and about 14.8 from the circle's centre at 80,80, well within its
    // radius of 40: area 0 answers and area 1 is listed as hidden.
    QTest::newRow("rectangle over the circle") << QPointF(90.2, 90.7) << 0 << QVector<int>{1} << "a.html"
                                               << int(Qt::PointingHandCursor) << "a.html";
    // x is past the rectangle's right edge at 100, while the circle's centre is about 27.4 away.
    // Area 1 has no title, so its alt text is expected in the tooltip.
    QTest::newRow("circle alone, alt as name") << QPointF(105.3, 90.5) << 1 << QVector<int>() << "b.html"
                                               << int(Qt::PointingHandCursor) << "B";
    QTest::newRow("area without link") << QPointF(170.5, 30.5) << 2 << QVector<int>() << ""
                                       << int(Qt::ArrowCursor) << "N";
    QTest::newRow("no area") << QPointF(130.5, 10.5) << -1 << QVector<int>() << "" << int(Qt::ArrowCursor) << "";
}

void TestTestMode::hover()
{
    QFETCH(QPointF, point);
    QFETCH(int, area);
    QFETCH(QVector<int>, hidden);
    QFETCH(QString, status);
    QFETCH(int, cursor);
    QFETCH(QString, tip);

    moveTo(QPointF(195, 115)); // start from elsewhere
    moveTo(point);
    QCOMPARE(m_testMode->hoveredArea(), area);
    QCOMPARE(m_testMode->hiddenAreas(), hidden);
    QCOMPARE(m_window->findChild<QStatusBar *>()->currentMessage(), status);
    QCOMPARE(int(m_view->viewport()->cursor().shape()), cursor);
    // The overlay may be missing as long as no area has been hovered. Once it exists, an empty
    // bounding rectangle means that nothing is marked.
    QVERIFY(m_testMode->overlay() || area < 0);
    if (m_testMode->overlay())
        QCOMPARE(m_testMode->overlay()->boundingRect().isEmpty(), area < 0);
    if (!tip.isEmpty())
        QVERIFY2(QToolTip::text().contains(tip), qPrintable(QToolTip::text()));
}

void TestTestMode::canvasEditsNothing()
{
    const QString before = m_model->code(true);
    const int history = m_model->history().count();
    // Without a current area the keys below would have nothing to act on, and the comparison would
    // prove little.
    m_model->setCurrentItem(m_model->items().at(0));
    // a drag on the area, a double click, keys that move or resize the current area
    const QPoint start = m_view->mapFromScene(QPointF(50, 50));
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QTest::mouseMove(m_view->viewport(), start + QPoint(30, 20));
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(30, 20));
    QTest::mouseDClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, start);
    m_view->setFocus();
    QTest::keyClick(m_view, Qt::Key_Right);
    QTest::keyClick(m_view, Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(m_model->code(true), before);
    // Catches a change that was recorded although the text came out the same.
    QCOMPARE(m_model->history().count(), history);

    // drawing tools do nothing either
    m_model->setTool(1); // rectangle
    // The drag from 120,60 to 140,80 crosses no area, so a working tool would add a fourth one
    // here.
    QTest::mousePress(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, m_view->mapFromScene(QPointF(120, 60)));
    QTest::mouseMove(m_view->viewport(), m_view->mapFromScene(QPointF(140, 80)));
    QTest::mouseRelease(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, m_view->mapFromScene(QPointF(140, 80)));
    QCOMPARE(m_model->items().size(), 3);
    QCOMPARE(m_model->code(true), before);
}

void TestTestMode::leavingRestores()
{
    const Qt::CursorShape shape = Qt::ArrowCursor;
    moveTo(QPointF(20.5, 20.5));
    QCOMPARE(int(m_view->viewport()->cursor().shape()), int(Qt::PointingHandCursor));
    // The mouse stays where it is, so cursor, overlay and status text have to be reset by leaving
    // the mode itself, not by a later move.
    m_toggle->trigger();
    QVERIFY(!m_testMode->isActive());
    QCOMPARE(m_view->viewport()->cursor().shape(), shape);
    QVERIFY(m_testMode->overlay()->boundingRect().isEmpty());
    QCOMPARE(m_window->findChild<QStatusBar *>()->currentMessage(), QString());
    // The canvas answers the mouse again: a click selects.
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::NoModifier, m_view->mapFromScene(QPointF(170, 30)));
    QCOMPARE(m_model->currentItem(), m_model->items().at(2));
}

// Reordering while in test mode changes the answer at once.
void TestTestMode::followsEdits()
{
    moveTo(QPointF(90.5, 90.5));
    QCOMPARE(m_testMode->hoveredArea(), 0);
    // selected in the areas list, as the canvas takes no clicks now
    m_model->setCurrentItem(m_model->items().at(1));
    m_model->recordChange(ULV::FromCommand, ULV::GeneralChange);
    m_window->findChild<QAction *>(QStringLiteral("moveTopAction"))->trigger();
    // Still inside both areas, one unit lower so that the view gets a real move.
    moveTo(QPointF(90.5, 91.5));
    QCOMPARE(m_testMode->hoveredArea(), 0); // the circle is first now
    // The index is 0 before and after, since moving the circle up pushed the rectangle down to 1.
    // The href and the status text are what tell that another area answers.
    QCOMPARE(m_model->items().at(0)->attribute(ULV::ATTR_HREF), QStringLiteral("b.html"));
    QCOMPARE(m_window->findChild<QStatusBar *>()->currentMessage(), QStringLiteral("b.html"));
    QCOMPARE(m_testMode->hiddenAreas(), QVector<int>{1});
}

QTEST_MAIN(TestTestMode)
#include "tst_testmode.moc"
