// Snapping through the real view: each gesture (drawing a rectangle, moving an
// area, resizing by a handle, moving a polygon vertex) against each target (the
// grid, another area's vertex, another area's edge, nothing in reach, Alt held),
// with the coords that come out. Also the snapper's own rules and the grid item.
#include "fixtures.h"
#include "ulvgriditem.h"
#include "ulvsceneitempolygonpoint.h"
#include "ulvsceneitemresizer.h"
#include "ulvsnapmarker.h"
#include "ulvsnapper.h"

#include <QApplication>
#include <QPainter>
#include <QStyleOptionGraphicsItem>
#include <QMouseEvent>
#include <QStandardPaths>

namespace {

// DrawPolygon takes a branch of its own in gestures(); the others share one press, drag and
// release sequence. MoveArea, ResizeCorner and MoveVertex also need an area to work on before the
// mouse goes down.
enum Gesture { DrawRect, DrawPolygon, MoveArea, ResizeCorner, MoveVertex };
// What should decide the result in a row. gestures() acts on two of these values: Nothing turns
// grid snapping off and AltHeld adds the Alt key. Grid, Vertex and Edge share one setup and differ
// just in the coordinates of their rows.
enum Target { Grid, Vertex, Edge, Nothing, AltHeld };

// Another area, the one everything snaps to: corners (300,350) and (400,450).
const QString Other = QStringLiteral("300,350,400,450");

} // namespace

// Lets addColumn() and QFETCH carry the enums. The macro specialises a Qt template, so it must
// stand at global scope, after the anonymous namespace is closed.
Q_DECLARE_METATYPE(Gesture)
Q_DECLARE_METATYPE(Target)

class TestSnapping : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends settings and data paths to Qt's test locations, away from the user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void gestures_data();
    void gestures();
    void snapperRules_data();
    void snapperRules();
    void reachFollowsZoom();
    void gridItem();

private:
    // A move with the left button held and the given keys, which QTest's
    // mouseMove cannot carry.
    static void dragTo(SceneFixture &f, double x, double y, Qt::KeyboardModifiers mods)
    {
        const QPoint local = f.at(x, y);
        // A move has no button of its own, hence NoButton; the held one goes in the buttons state
        // that follows it.
        QMouseEvent move(QEvent::MouseMove, QPointF(local), QPointF(f.viewport()->mapToGlobal(local)),
                         Qt::NoButton, Qt::LeftButton, mods);
        // sendEvent() returns once the event is handled, so the caller can look at the marker
        // right away.
        QApplication::sendEvent(f.viewport(), &move);
    }
};

// Points are in image coordinates. The grid step is 10 and the other area spans (300,350) to
// (400,450), so its corners also lie on grid crossings; the edge rows are the ones that tell area
// snapping from grid snapping.
void TestSnapping::gestures_data()
{
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<Target>("target");
    QTest::addColumn<QPointF>("press");
    QTest::addColumn<QPointF>("to");
    QTest::addColumn<QString>("coords");
    QTest::addColumn<QPointF>("marker"); // where the marker shows before the release; null: hidden

    // gestures() turns a hidden or absent marker into the same null point, so a row cannot expect
    // a visible marker at (0,0).
    const QPointF none;
    // From (50,50), a grid crossing: the far corner lands on the target.
    QTest::newRow("draw / grid") << DrawRect << Grid << QPointF(50, 50) << QPointF(146, 93)
                                 << QStringLiteral("50,50,150,90") << QPointF(150, 90);
    QTest::newRow("draw / vertex") << DrawRect << Vertex << QPointF(50, 50) << QPointF(295, 353)
                                   << QStringLiteral("50,50,300,350") << QPointF(300, 350);
    // While drawing, the far corner lies one pixel beyond the mouse. The mouse at (304,399) gives
    // (305,400), which is 5 from the edge x = 300 and lands on (300,400). The grid would have
    // taken x to 310.
    QTest::newRow("draw / edge") << DrawRect << Edge << QPointF(50, 50) << QPointF(304, 399)
                                 << QStringLiteral("50,50,300,400") << QPointF(300, 400);
    // Nothing pulls here, so the extra pixel is plain to see: (146,93) comes out as 147,94.
    QTest::newRow("draw / nothing") << DrawRect << Nothing << QPointF(52, 53) << QPointF(146, 93)
                                    << QStringLiteral("52,53,147,94") << none;
    // The grid is on in this row, unlike the one before, and Alt alone has to keep it from acting.
    QTest::newRow("draw / Alt") << DrawRect << AltHeld << QPointF(52, 53) << QPointF(146, 93)
                                << QStringLiteral("52,53,147,94") << none;
    // The press itself snaps: a polygon's vertices land on the targets.
    QTest::newRow("polygon vertex / grid") << DrawPolygon << Grid << QPointF(123, 117) << QPointF()
                                           << QStringLiteral("120,120,60,60,60,120") << QPointF(60, 120);
    // The press is 4 off in both directions, about 5.7 from the corner and so within the reach of
    // 8. For polygon rows the marker column refers to the third vertex at (60,120), not to this
    // press, and the "to" column stays unused.
    QTest::newRow("polygon vertex / vertex") << DrawPolygon << Vertex << QPointF(296, 354) << QPointF()
                                             << QStringLiteral("300,350,60,60,60,120") << QPointF(60, 120);
    QTest::newRow("polygon vertex / edge") << DrawPolygon << Edge << QPointF(296, 400) << QPointF()
                                           << QStringLiteral("300,400,60,60,60,120") << QPointF(60, 120);
    QTest::newRow("polygon vertex / nothing") << DrawPolygon << Nothing << QPointF(123, 117) << QPointF()
                                              << QStringLiteral("123,117,60,60,60,120") << none;
    QTest::newRow("polygon vertex / Alt") << DrawPolygon << AltHeld << QPointF(123, 117) << QPointF()
                                          << QStringLiteral("123,117,60,60,60,120") << none;
    // The area 100,300,140,330 pressed at (120,315): its top-left corner
    // follows the mouse and lands on the target.
    QTest::newRow("move / grid") << MoveArea << Grid << QPointF(120, 315) << QPointF(143, 332)
                                 << QStringLiteral("120,320,160,350") << QPointF(120, 320);
    // The mouse travels (197,54), which takes the top-left corner from (100,300) to (297,354), 5
    // away from (300,350). The area keeps its size of 40 x 30, so the other corner follows to
    // (340,380).
    QTest::newRow("move / vertex") << MoveArea << Vertex << QPointF(120, 315) << QPointF(317, 369)
                                   << QStringLiteral("300,350,340,380") << QPointF(300, 350);
    // The travel is (304,100): the corner reaches (404,400) and is drawn back 4 pixels to the edge
    // x = 400.
    QTest::newRow("move / edge") << MoveArea << Edge << QPointF(120, 315) << QPointF(424, 415)
                                 << QStringLiteral("400,400,440,430") << QPointF(400, 400);
    QTest::newRow("move / nothing") << MoveArea << Nothing << QPointF(120, 315) << QPointF(143, 332)
                                    << QStringLiteral("123,317,163,347") << none;
    QTest::newRow("move / Alt") << MoveArea << AltHeld << QPointF(120, 315) << QPointF(143, 332)
                                << QStringLiteral("123,317,163,347") << none;
    // The bottom-right handle of 100,300,140,330 pressed on its corner.
    QTest::newRow("resize / grid") << ResizeCorner << Grid << QPointF(140, 330) << QPointF(163, 347)
                                   << QStringLiteral("100,300,160,350") << QPointF(160, 350);
    QTest::newRow("resize / vertex") << ResizeCorner << Vertex << QPointF(140, 330) << QPointF(297, 354)
                                     << QStringLiteral("100,300,300,350") << QPointF(300, 350);
    // The edge wins over the grid and moves the corner across to it alone: x goes from 305 to 300
    // while y stays 398, where the grid would have made it 400.
    QTest::newRow("resize / edge") << ResizeCorner << Edge << QPointF(140, 330) << QPointF(305, 398)
                                   << QStringLiteral("100,300,300,398") << QPointF(300, 398);
    QTest::newRow("resize / nothing") << ResizeCorner << Nothing << QPointF(140, 330) << QPointF(163, 347)
                                      << QStringLiteral("100,300,163,347") << none;
    QTest::newRow("resize / Alt") << ResizeCorner << AltHeld << QPointF(140, 330) << QPointF(163, 347)
                                  << QStringLiteral("100,300,163,347") << none;
    // The first vertex of 100,100,160,100,130,150 dragged by its handle.
    QTest::newRow("vertex / grid") << MoveVertex << Grid << QPointF(100, 100) << QPointF(123, 117)
                                   << QStringLiteral("120,120,160,100,130,150") << QPointF(120, 120);
    QTest::newRow("vertex / vertex") << MoveVertex << Vertex << QPointF(100, 100) << QPointF(397, 455)
                                     << QStringLiteral("400,450,160,100,130,150") << QPointF(400, 450);
    // The bottom edge at y = 450 is 4 below the mouse. The two vertices that are not dragged keep
    // their places.
    QTest::newRow("vertex / edge") << MoveVertex << Edge << QPointF(100, 100) << QPointF(350, 446)
                                   << QStringLiteral("350,450,160,100,130,150") << QPointF(350, 450);
    QTest::newRow("vertex / nothing") << MoveVertex << Nothing << QPointF(100, 100) << QPointF(123, 117)
                                      << QStringLiteral("123,117,160,100,130,150") << none;
    QTest::newRow("vertex / Alt") << MoveVertex << AltHeld << QPointF(100, 100) << QPointF(123, 117)
                                  << QStringLiteral("123,117,160,100,130,150") << none;
}

void TestSnapping::gestures()
{
    QFETCH(Gesture, gesture);
    QFETCH(Target, target);
    QFETCH(QPointF, press);
    QFETCH(QPointF, to);
    QFETCH(QString, coords);
    QFETCH(QPointF, marker);

    SceneFixture f;
    // Added first, so that an area drawn later is the last in the list.
    f.addArea(ULV::RectShape, Other);
    // Grid snapping everywhere but in the "nothing" rows; areas always.
    f.scene->setSnapping(target != Nothing, true);
    // The grid is not shown but keeps its step of 10; snapping to it is switched separately by
    // setSnapping().
    f.scene->setGrid(false, 10);
    const Qt::KeyboardModifiers mods = target == AltHeld ? Qt::AltModifier : Qt::NoModifier;

    ULVItem *subject = nullptr;
    if (gesture == MoveArea || gesture == ResizeCorner)
        subject = f.addArea(ULV::RectShape, QStringLiteral("100,300,140,330"));
    else if (gesture == MoveVertex)
        subject = f.addArea(ULV::PolyShape, QStringLiteral("100,100,160,100,130,150"));
    if (subject) {
        // The area is made current before the change is announced, as the resize and vertex
        // gestures need its handles on the canvas. The itemAt() checks below confirm that they are
        // there.
        f.shown->setCurrentItem(subject);
        f.command(ULV::GeneralChange);
    }

    if (gesture == DrawPolygon) {
        f.setTool(ULV::PolyTool);
        f.move(press.x(), press.y());
        f.press(press.x(), press.y(), mods);
        f.release(press.x(), press.y(), mods);
        // Two more vertices on grid crossings far from the other area.
        f.click(60, 60, mods);
        // The third vertex is placed step by step rather than with click(), to read the marker
        // before the double click that ends the polygon.
        f.move(60, 120);
        f.press(60, 120, mods);
        f.release(60, 120, mods);
        const QPointF shown = f.scene->snapMarker() && f.scene->snapMarker()->isVisible()
            ? f.scene->snapMarker()->pos() : QPointF();
        QCOMPARE(shown, marker);
        // The double click falls on the third vertex and must not add a fourth: the expected
        // coords hold three pairs.
        QTest::mouseDClick(f.viewport(), Qt::LeftButton, mods, f.at(60, 120));
        f.release(60, 120, mods);
        QCOMPARE(f.shown->items().size(), 2);
        QCOMPARE(f.shown->items().last()->attribute(ULV::ATTR_COORDS), coords);
        return;
    }

    if (gesture == DrawRect)
        f.setTool(ULV::RectTool);
    if (gesture == ResizeCorner) {
        // The handle is over the corner, above the area.
        QGraphicsItem *top = f.scene->itemAt(press, f.view->transform());
        // If the area itself were on top, the press would move it instead of resizing it. The cast
        // gives null for another item type, which ends the row here rather than with puzzling
        // coords.
        QVERIFY(qgraphicsitem_cast<ULVSceneItemResizer *>(top));
    } else if (gesture == MoveVertex) {
        QGraphicsItem *top = f.scene->itemAt(press, f.view->transform());
        QVERIFY(qgraphicsitem_cast<ULVSceneItemPolygonPoint *>(top));
    }
    f.move(press.x(), press.y());
    f.press(press.x(), press.y(), mods);
    // Through a point on the way, as a hand does.
    dragTo(f, (press.x() + to.x()) / 2, (press.y() + to.y()) / 2, mods);
    dragTo(f, to.x(), to.y(), mods);
    // Read while the button is still down, because the release hides the marker.
    const QPointF shown = f.scene->snapMarker() && f.scene->snapMarker()->isVisible()
        ? f.scene->snapMarker()->pos() : QPointF();
    QCOMPARE(shown, marker);
    f.release(to.x(), to.y(), mods);
    QVERIFY(!f.scene->snapMarker() || !f.scene->snapMarker()->isVisible());

    // A drawn rectangle is the newest item. In the other gestures the existing area is changed in
    // place, so the pointer taken before the drag still serves.
    ULVItem *result = gesture == DrawRect ? f.shown->items().last() : subject;
    QVERIFY(result);
    QCOMPARE(result->attribute(ULV::ATTR_COORDS), coords);
    // The other area plus the drawn or edited one: a gesture must not leave an additional item
    // behind.
    QCOMPARE(f.shown->items().size(), 2);
}

void TestSnapping::snapperRules_data()
{
    QTest::addColumn<QPointF>("point");
    // The grid step in pixels; 0 means no grid.
    QTest::addColumn<int>("grid");
    QTest::addColumn<bool>("areas");
    QTest::addColumn<QPointF>("expected");
    // Held as int, so that ULVSnapper's enum needs no metatype declaration for the table.
    QTest::addColumn<int>("target");

    // A square 100..200 and a circle at (400,100) of radius 50.
    QTest::newRow("vertex before the nearer edge") << QPointF(106, 101) << 0 << true << QPointF(100, 100)
                                                   << int(ULVSnapper::Vertex);
    // The bottom edge y = 200 is 4 away. The projection is (150.4,200), and rounding makes it
    // (150,200).
    QTest::newRow("edge, projected and rounded") << QPointF(150.4, 196) << 0 << true << QPointF(150, 200)
                                                 << int(ULVSnapper::Edge);
    // The edge is 9 away with a reach of 8, and the point comes back unchanged.
    QTest::newRow("just out of reach") << QPointF(150, 209) << 0 << true << QPointF(150, 209)
                                       << int(ULVSnapper::None);
    // The reach does not limit the grid: 150 / 20 = 7.5 rounds to 8 and gives 160, 209 / 20 =
    // 10.45 gives 200, about 13 from the point.
    QTest::newRow("out of reach, grid") << QPointF(150, 209) << 20 << true << QPointF(160, 200)
                                        << int(ULVSnapper::Grid);
    // The same point as in the first row. The square's corner and the grid crossing coincide at
    // (100,100), so the target column is what shows that the areas were left out.
    QTest::newRow("areas off: grid only") << QPointF(106, 101) << 20 << false << QPointF(100, 100)
                                          << int(ULVSnapper::Grid);
    // The centre counts as a vertex although it is not on the outline; here it is about 4.2 away.
    QTest::newRow("circle centre") << QPointF(403, 97) << 0 << true << QPointF(400, 100)
                                   << int(ULVSnapper::Vertex);
    // 55 from the centre with a radius of 50: the outline is 5 away, along the line to the centre.
    QTest::newRow("circle outline") << QPointF(455, 100) << 0 << true << QPointF(450, 100)
                                    << int(ULVSnapper::Edge);
    // -15 / 10 = -1.5 goes to -2, and 2.5 goes to 3.
    QTest::newRow("grid, half away from zero") << QPointF(-15, 25) << 10 << false << QPointF(-20, 30)
                                               << int(ULVSnapper::Grid);
    // With neither target the fraction survives; rounding belongs to snapping.
    QTest::newRow("nothing on") << QPointF(106.3, 101) << 0 << false << QPointF(106.3, 101)
                                << int(ULVSnapper::None);
}

// Runs the snapper alone, without a scene. Both shapes are present in every row, so a row's point
// has to stay out of reach of the shape it is not about.
void TestSnapping::snapperRules()
{
    QFETCH(QPointF, point);
    QFETCH(int, grid);
    QFETCH(bool, areas);
    QFETCH(QPointF, expected);
    QFETCH(int, target);

    ULVSnapper snapper;
    snapper.setShapes({ULV::htmlShape(u"rect", u"100,100,200,200"), ULV::htmlShape(u"circle", u"400,100,50")});
    snapper.setGrid(grid);
    snapper.setSnapToAreas(areas);
    const ULVSnapper::Result result = snapper.snap(point, 8.0);
    QCOMPARE(result.point, expected);
    QCOMPARE(int(result.target), target);
}

void TestSnapping::reachFollowsZoom()
{
    // 8 screen pixels: 4 image pixels at 200 %, 16 at 50 %.
    SceneFixture f;
    f.addArea(ULV::RectShape, Other);
    // With the grid off, a point that reaches no area comes back as it was, which is how a miss is
    // recognised.
    f.scene->setSnapping(false, true);
    f.scene->setZoom(200);
    // 5 away with a reach of 4 stays put; 3 away, in the next check, snaps.
    QCOMPARE(f.scene->snapPoint(QPointF(295, 350)), QPointF(295, 350));
    QCOMPARE(f.scene->snapPoint(QPointF(297, 350)), QPointF(300, 350));
    f.scene->setZoom(50);
    // 15 away, just inside the reach of 16.
    QCOMPARE(f.scene->snapPoint(QPointF(285, 350)), QPointF(300, 350));
}

void TestSnapping::gridItem()
{
    SceneFixture f;
    // There is no item until setGrid() asks for a visible grid.
    QVERIFY(!f.scene->gridItem());
    f.scene->setGrid(true, 20);
    ULVGridItem *grid = f.scene->gridItem();
    QVERIFY(grid);
    QVERIFY(grid->isVisible());
    QCOMPARE(grid->step(), 20);
    // The grid covers the fixture's picture and nothing beyond it.
    QCOMPARE(grid->boundingRect(), QRectF(0, 0, 640, 480));
    // Under the areas.
    ULVItem *area = f.addArea(ULV::RectShape, Other);
    QVERIFY(grid->zValue() < area->sceneItem()->zValue());
    QCOMPARE(grid->scene(), f.scene);
    // It survives a rebuild of the canvas, and hides.
    f.command(ULV::GeneralChange);
    QCOMPARE(grid->scene(), f.scene);
    // Hiding keeps the item, so the pointer remains usable for the drawing checks below.
    f.scene->setGrid(false, 20);
    QVERIFY(!grid->isVisible());

    // Drawn: lines every 20 pixels, dark on a light picture and light on a
    // dark one, one device pixel wide.
    f.scene->setGrid(true, 20);
    QImage shot(100, 100, QImage::Format_RGB32);
    shot.fill(Qt::white);
    {
        // The inner block ends the painter before the pixels are read.
        QPainter p(&shot);
        QStyleOptionGraphicsItem option;
        // No view is involved to fill in the exposed area, so it is set by hand.
        option.exposedRect = QRectF(0, 0, 100, 100);
        grid->paint(&p, &option, nullptr);
    }
    // One column marked near x = 40, none between the lines.
    int marked = 0;
    // Row 7 lies clear of the horizontal lines at 0 and 20. Five columns are searched because the
    // line may fall beside x = 40; a total of exactly 1 rules out a line smeared over two columns.
    for (int x = 38; x <= 42; ++x)
        marked += qGray(shot.pixel(x, 7)) < 230 ? 1 : 0;
    QCOMPARE(marked, 1);
    QCOMPARE(qGray(shot.pixel(30, 7)), 255);
    QImage dark(100, 100, QImage::Format_RGB32);
    dark.fill(Qt::black);
    {
        QPainter p(&dark);
        QStyleOptionGraphicsItem option;
        option.exposedRect = QRectF(0, 0, 100, 100);
        grid->paint(&p, &option, nullptr);
    }
    // The light part is dashed, so a single row could fall in a gap. Rows 1 to 18 are counted
    // together, leaving out the horizontal lines at 0 and 20.
    int lit = 0;
    for (int y = 1; y < 19; ++y) {
        for (int x = 38; x <= 42; ++x)
            lit += qGray(dark.pixel(x, y)) > 60 ? 1 : 0;
    }
    QVERIFY(lit >= 6); // the light dashes
    QCOMPARE(qGray(dark.pixel(30, 7)), 0);
}

QTEST_MAIN(TestSnapping)
#include "tst_snapping.moc"
