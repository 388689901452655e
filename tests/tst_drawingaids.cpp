// The drawing aids in the main window: zoom to fit for wide, tall and tiny
// pictures and the zoom steps that gain the fitted value, zoom to the current
// area, the trace tool's action and remembered settings with its status-bar
// note, and grid and snapping as view settings that leave the document saved.
#include "ulv.h"
#include "ulvcontroler.h"
#include "ulvgriditem.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvscene.h"
#include "ulvsceneitem.h"
#include "ulvtracer.h"
#include "ulvzoomfit.h"

#include <QAction>
#include <QDoubleSpinBox>
#include <QGraphicsView>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QPainter>
#include <QScrollBar>
#include <QSettings>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolBar>

// Each test builds its own window in m_window and drops it at the end. A failed check returns
// early and leaves the window alive until the next test assigns a new one. The lookup helpers
// search m_window, so they may be called only while it is set.
class TestDrawingAids : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void zoomToFit_data();
    void zoomToFit();
    void zoomToArea();
    void traceTool();
    void traceSettingsRemembered();
    void gridAndSnappingLeaveDocumentSaved();

private:
    QString image(int width, int height, const QString &name);
    QAction *actionNamed(const QString &name) const;
    QAction *actionTexted(const QString &text) const;

    // Declared before m_window so that it is destroyed after it: a window left over from a failed
    // test still has its pictures and settings folder while it closes.
    QTemporaryDir m_dir;
    std::unique_ptr<ULVControler> m_window;
};

// QTest runs this once before the other tests. The settings path has to be redirected before the
// first window exists, because QSettings objects already created keep their old location.
void TestDrawingAids::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
}

// Paints a blue rectangle of half the width and height in the middle of a white picture. For 400 x
// 300 it starts at (100, 75) and measures 200 x 150, so its last pixels are at x 299 and y 224;
// traceTool relies on these numbers.
QString TestDrawingAids::image(int width, int height, const QString &name)
{
    QImage picture(width, height, QImage::Format_RGB32);
    picture.fill(Qt::white);
    // The painter is a temporary, so painting has ended by the time the picture is saved.
    QPainter(&picture).fillRect(QRect(width / 4, height / 4, width / 2, height / 2), QColor(40, 90, 160));
    const QString path = m_dir.filePath(name);
    picture.save(path);
    return path;
}

// Finds an action by object name at any depth below the window, and gives null when there is none.
QAction *TestDrawingAids::actionNamed(const QString &name) const
{
    return m_window->findChild<QAction *>(name);
}

// For actions looked up by their label: the text must match exactly, in the language of the
// interface, and the first match wins. Gives null when nothing matches.
QAction *TestDrawingAids::actionTexted(const QString &text) const
{
    const QList<QAction *> all = m_window->findChildren<QAction *>();
    for (QAction *action : all) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// The first two sizes are limited by one side of the view. The tiny one, 28 x 28 with its margin,
// would fit at a huge zoom, so it is expected to stop at the upper limit instead.
void TestDrawingAids::zoomToFit_data()
{
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("heldAtLargest");

    QTest::newRow("wide") << QSize(3000, 400) << false;
    QTest::newRow("tall") << QSize(300, 2400) << false;
    QTest::newRow("tiny") << QSize(8, 8) << true;
}

void TestDrawingAids::zoomToFit()
{
    QFETCH(QSize, size);
    QFETCH(bool, heldAtLargest);

    m_window = std::make_unique<ULVControler>();
    m_window->show();
    // The fit depends on the size of the view, which is settled only once the window has been laid
    // out and shown.
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->loadFile(image(size.width(), size.height(), QStringLiteral("picture.png")));
    ULVModel *doc = m_window->currentModel();
    QVERIFY(doc);
    QAction *fit = actionNamed(QStringLiteral("zoomFitAction"));
    QVERIFY(fit && fit->isEnabled());
    QCOMPARE(fit->shortcut(), QKeySequence(QStringLiteral("Ctrl+9")));

    fit->trigger();
    const double zoom = doc->zoom();
    auto *view = qobject_cast<QGraphicsView *>(m_window->centralWidget());
    QVERIFY(view);
    // The document keeps its zoom in percent and the view a factor, so 50 must appear as 0.5.
    QCOMPARE(view->transform().m11(), zoom / 100.0);
    // This size is what the viewport would have without scroll bars, so it does not depend on
    // whether bars happen to be showing.
    const QSize room = view->maximumViewportSize();
    // The image and its margin fit, and one step more would not.
    const QSizeF shown = QSizeF(size.width() + 20, size.height() + 20) * (zoom / 100.0);
    QVERIFY(shown.width() <= room.width() && shown.height() <= room.height());
    if (heldAtLargest) {
        QCOMPARE(zoom, ULV::MaxFitZoom);
    } else {
        // One hundredth of a percent more must overflow at least one side, which proves the fit is
        // the largest value at that precision and was not rounded up.
        const QSizeF more = QSizeF(size.width() + 20, size.height() + 20) * ((zoom + 0.01) / 100.0);
        QVERIFY(more.width() > room.width() || more.height() > room.height());
        // No scroll bar is needed: the whole image shows.
        QTRY_VERIFY(!view->horizontalScrollBar()->isVisible() && !view->verticalScrollBar()->isVisible());
    }
    QVERIFY(m_window->zoomLevels().contains(zoom));

    // Zooming in goes on to the next step, and the fitted value leaves the list.
    actionTexted(QStringLiteral("Zoom avant"))->trigger();
    // The fixed steps in ascending order, as upper_bound needs. It picks the first step strictly
    // above the fit: from a fit of 30 the next zoom is 33.
    const QVector<double> standard{10, 25, 33, 50, 66, 75, 100, 200, 300, 400, 500, 600};
    if (!heldAtLargest) {
        QCOMPARE(doc->zoom(), *std::upper_bound(standard.begin(), standard.end(), zoom));
        QCOMPARE(m_window->zoomLevels(), standard);
    }
    m_window.reset();
}

void TestDrawingAids::zoomToArea()
{
    m_window = std::make_unique<ULVControler>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->loadFile(image(2000, 1500, QStringLiteral("big.png")));
    ULVModel *doc = m_window->currentModel();
    QVERIFY(doc);
    QAction *toArea = actionNamed(QStringLiteral("zoomAreaAction"));
    QVERIFY(toArea);
    QCOMPARE(toArea->shortcut(), QKeySequence(QStringLiteral("Ctrl+8")));
    QVERIFY(!toArea->isEnabled()); // no current area yet

    auto *item = new ULVSceneItem(ULV::RectShape); // owned by the area
    // An area 100 wide and 50 high, centred on (1550, 1225), far from the picture's top left
    // corner so that the view has to scroll to it.
    item->setCoords(QStringLiteral("1500,1200,1600,1250"));
    auto *area = new ULVItem(item); // owned by the document
    area->setAttribute(ULV::ATTR_SHAPE, QStringLiteral("rect"));
    area->setAttribute(ULV::ATTR_COORDS, item->coords());
    doc->addItem(area);
    doc->setCurrentItem(area);
    doc->recordChange(ULV::FromCommand, ULV::GeneralChange);
    QVERIFY(toArea->isEnabled());

    toArea->trigger();
    auto *view = qobject_cast<QGraphicsView *>(m_window->centralWidget());
    // The area's 100 x 50 plus 20 in each direction, the same allowance the whole picture gets in
    // zoomToFit.
    const double expected = ULV::fitZoom(QSizeF(120, 60), view->maximumViewportSize());
    QCOMPARE(doc->zoom(), expected);
    // The area sits in the middle of the view.
    const QPoint centre = view->mapFromScene(QPointF(1550, 1225));
    // Two pixels of slack absorb the rounding, since mapFromScene and the scroll bars work in
    // whole pixels.
    QVERIFY(qAbs(centre.x() - view->viewport()->width() / 2) <= 2);
    QVERIFY(qAbs(centre.y() - view->viewport()->height() / 2) <= 2);
    m_window.reset();
}

void TestDrawingAids::traceTool()
{
    m_window = std::make_unique<ULVControler>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    QAction *trace = actionNamed(QStringLiteral("traceAction"));
    QVERIFY(trace);
    QCOMPARE(trace->text(), QStringLiteral("Tracer"));
    QCOMPARE(trace->shortcut(), QKeySequence(QStringLiteral("T")));
    QVERIFY(!trace->icon().isNull());
    QVERIFY(!trace->isEnabled());
    // In the tools menu, after the five others, and on its toolbar.
    QMenu *tools = nullptr;
    const QList<QAction *> menus = m_window->menuBar()->actions();
    for (QAction *menu : menus) {
        // The menu's text includes the mnemonic mark, so the ampersand belongs to the comparison.
        if (menu->text() == QStringLiteral("&Outils"))
            tools = menu->menu();
    }
    QVERIFY(tools);
    QCOMPARE(tools->actions().size(), 6);
    QCOMPARE(tools->actions().last(), trace);
    auto *toolBar = m_window->findChild<QToolBar *>(QStringLiteral("toolsMenuToolBar"));
    QVERIFY(toolBar && toolBar->actions().contains(trace));

    m_window->loadFile(image(400, 300, QStringLiteral("room.png")));
    ULVModel *doc = m_window->currentModel();
    QVERIFY(trace->isEnabled());
    trace->trigger();
    QCOMPARE(doc->tool(), int(ULV::TraceTool));

    // A click on the paper around the room draws nothing and says why.
    auto *view = qobject_cast<QGraphicsView *>(m_window->centralWidget());
    // Mouse events go to the viewport in its own coordinates, so each scene point is converted
    // first. (10, 10) lies in the white border, outside the rectangle that begins at (100, 75).
    QTest::mouseMove(view->viewport(), view->mapFromScene(QPointF(10, 10)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->mapFromScene(QPointF(10, 10)));
    QVERIFY(doc->items().isEmpty());
    QCOMPARE(m_window->findChild<QStatusBar *>()->currentMessage(),
             QStringLiteral("Rien n'est tracé : la région touche toute l'image"));
    // Inside the room: one area, current, and back to the selection tool.
    QTest::mouseMove(view->viewport(), view->mapFromScene(QPointF(200, 150)));
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, view->mapFromScene(QPointF(200, 150)));
    QCOMPARE(doc->items().size(), 1);
    QCOMPARE(doc->currentItem(), doc->items().first());
    // The corners run from the top left down the left side and round to the top right. They name
    // the outermost pixels inside the rectangle: 100 + 200 - 1 = 299 and 75 + 150 - 1 = 224.
    QCOMPARE(doc->items().first()->attribute(ULV::ATTR_COORDS), QStringLiteral("100,75,100,224,299,224,299,75"));
    QCOMPARE(doc->tool(), int(ULV::SelectTool));
    QVERIFY(actionTexted(QStringLiteral("Sélection"))->isChecked());
    m_window.reset();
}

void TestDrawingAids::traceSettingsRemembered()
{
    // Clears stored values first, so that the defaults checked below do not depend on what ran
    // earlier.
    QSettings(QStringLiteral("Ulvo"), QStringLiteral("Ulvane")).remove(QStringLiteral("trace"));
    m_window = std::make_unique<ULVControler>();
    // In the tool's own menu.
    QMenu *settings = actionNamed(QStringLiteral("traceAction"))->menu();
    QVERIFY(settings);
    auto *tolerance = settings->findChild<QSpinBox *>(QStringLiteral("toleranceBox"));
    auto *detail = settings->findChild<QDoubleSpinBox *>(QStringLiteral("detailBox"));
    QVERIFY(tolerance && detail);
    QCOMPARE(tolerance->value(), 32);
    QCOMPARE(detail->value(), 2.0);
    tolerance->setValue(60);
    detail->setValue(4.5);
    auto *scene = qobject_cast<ULVScene *>(qobject_cast<QGraphicsView *>(m_window->centralWidget())->scene());
    // A changed box must reach the tracer at once, with no confirmation step in between.
    QCOMPARE(scene->tracer()->tolerance(), 60);
    QCOMPARE(scene->tracer()->detail(), 4.5);

    // A new window (the next start) takes them back.
    m_window = std::make_unique<ULVControler>();
    // The second window was fully built before the assignment destroyed the first, so the values
    // must have been stored when they were changed, not when the old window closed.
    settings = actionNamed(QStringLiteral("traceAction"))->menu();
    tolerance = settings->findChild<QSpinBox *>(QStringLiteral("toleranceBox"));
    detail = settings->findChild<QDoubleSpinBox *>(QStringLiteral("detailBox"));
    QCOMPARE(tolerance->value(), 60);
    QCOMPARE(detail->value(), 4.5);
    scene = qobject_cast<ULVScene *>(qobject_cast<QGraphicsView *>(m_window->centralWidget())->scene());
    QCOMPARE(scene->tracer()->tolerance(), 60);
    m_window.reset();
}

void TestDrawingAids::gridAndSnappingLeaveDocumentSaved()
{
    m_window = std::make_unique<ULVControler>();
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->loadFile(image(400, 300, QStringLiteral("grid.png")));
    ULVModel *doc = m_window->currentModel();
    // Starts from a saved document and a known history length; both are compared again at the end,
    // after every view setting has been changed.
    doc->setSaved(true);
    const int snapshots = doc->history().count();
    auto *scene = qobject_cast<ULVScene *>(qobject_cast<QGraphicsView *>(m_window->centralWidget())->scene());

    QAction *grid = actionNamed(QStringLiteral("gridAction"));
    QVERIFY(grid && grid->isEnabled() && !grid->isChecked());
    grid->trigger();
    QVERIFY(scene->gridItem() && scene->gridItem()->isVisible());
    QCOMPARE(scene->gridItem()->step(), 10);
    // A step from the menu.
    QAction *twenty = actionTexted(QStringLiteral("20 pixels"));
    QVERIFY(twenty);
    twenty->trigger();
    QCOMPARE(doc->gridStep(), 20);
    QCOMPARE(scene->gridItem()->step(), 20);
    // A step of one's own, through the dialog.
    m_window->dialogs().integer = [](QWidget *, const QString &, const QString &, int, int, int, bool *ok) {
        *ok = true;
        // Stands in for a user who types 25 and accepts; ok must be set as well, as it is how the
        // dialog reports acceptance.
        return 25;
    };
    actionNamed(QStringLiteral("gridCustomAction"))->trigger();
    QCOMPARE(doc->gridStep(), 25);
    QCOMPARE(scene->gridItem()->step(), 25);
    QCOMPARE(actionNamed(QStringLiteral("gridCustomAction"))->text(), QStringLiteral("Autre (25 pixels)..."));
    actionNamed(QStringLiteral("snapGridAction"))->trigger();
    actionNamed(QStringLiteral("snapAreasAction"))->trigger();
    QVERIFY(doc->snapToGrid() && doc->snapToAreas());
    // With a step of 25 the halfway points are 37.5 and 62.5, so 37 goes down to 25 and 61 down to
    // 50. The test adds no area, so the grid alone decides.
    QCOMPARE(scene->snapPoint(QPointF(37, 61)), QPointF(25, 50));

    QVERIFY(doc->isSaved());
    QCOMPARE(doc->history().count(), snapshots);
    m_window.reset();
}

// Creates a QApplication, which the windows need, and runs the slots in the order they are
// declared.
QTEST_MAIN(TestDrawingAids)
#include "tst_drawingaids.moc"
