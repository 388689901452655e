// Drawing tools and editing gestures on the canvas, driven by mouse and key
// events on a real view.
#include "fixtures.h"

#include <QContextMenuEvent>
#include <QGraphicsSceneMouseEvent>
#include <QMenu>
#include <QScreen>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTimer>
#include <QWheelEvent>

using Points = QVector<QPointF>;

// Sends real mouse, key, wheel and context menu events through a view and checks what arrives at
// the other end: the coords text, shape and current item in the model, the tool, and the items
// left in the scene. Every test builds its own SceneFixture, so areas, tool and zoom start afresh,
// and QtTest repeats a test with a `_data` twin once per row. Positions given to the fixture's
// mouse helpers are image pixels, which `at()` turns into viewport pixels for the current zoom. A
// setting changed on `shown` has to be followed by `command()` before the gesture that relies on
// it.
class TestSceneTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();

    void dragShape_data();
    void dragShape();
    void polygon_data();
    void polygon();
    void polygonFinishedByToolChange();
    void freeHand_data();
    void freeHand();
    void samplingPeriod_data();
    void samplingPeriod();

    void drawingWithoutDocument();
    void selectAndDrag();
    void clickKeepsCoordsText_data();
    void clickKeepsCoordsText();
    void dragStaysOnWholePixels();
    void dragRepaintsWhatMoved_data();
    void dragRepaintsWhatMoved();
    void clickOnEmptyImageDeselects();
    void handleResize();
    void ctrlClickVertex_data();
    void ctrlClickVertex();
    void ctrlClickInsertsVertex();
    void ctrlClickEmptyWithRectangleDeselects();

    void keys_data();
    void keys();
    void keysWithoutCurrentItemDoNothing();

    void rightClick();
    void wheelRequestsZoom();
    void mousePositionIsTruncated();
};

void TestSceneTools::initTestCase()
{
    // Sends the writable standard locations to test folders before the first fixture is built, so
    // that no test touches the user's own files.
    QStandardPaths::setTestModeEnabled(true);
    // The hook is static and so serves every fixture of this program. QFAIL returns from the
    // lambda only: the test is marked as failed, but its remaining lines still run.
    SceneFixture::invalidCoordsMessage = [] { QFAIL("no message expected here"); };
}

void TestSceneTools::dragShape_data()
{
    QTest::addColumn<int>("tool");
    QTest::addColumn<Points>("path"); // press, moves..., the release at the last point
    QTest::addColumn<QString>("coords"); // empty: nothing is drawn

    // The pixel under the mouse belongs to the box, so right and bottom lie one past it: a drag
    // from 10,10 to 20,15 gives 21 and 16.
    QTest::newRow("rectangle right and down") << int(ULV::RectTool)
        << Points{{10, 10}, {15, 12}, {20, 15}} << QStringLiteral("10,10,21,16");
    // Dragged backwards, the press point becomes the far edge and the release pixel falls outside:
    // from 30,30 to 20,25 the width is 20 - 30 + 1 = -9, which turned round spans 21 to 30.
    QTest::newRow("rectangle left and up") << int(ULV::RectTool)
        << Points{{30, 30}, {20, 25}} << QStringLiteral("21,26,30,30");
    QTest::newRow("rectangle click without move") << int(ULV::RectTool)
        << Points{{10, 10}} << QString();
    // The same sum gives 9 - 10 + 1 = 0 here, so one pixel to the left is an empty box, however
    // tall it is.
    QTest::newRow("rectangle of zero width") << int(ULV::RectTool)
        << Points{{10, 10}, {9, 30}} << QString();
    // The drag covers 10 by 5 pixels, yet the result has a single radius: an uneven box is reduced
    // to a true circle.
    QTest::newRow("circle 0,0 to 9,4") << int(ULV::CircleTool)
        << Points{{0, 0}, {9, 4}} << QStringLiteral("3,3,3");
    QTest::newRow("circle click without move") << int(ULV::CircleTool)
        << Points{{50, 50}} << QString();
    QTest::newRow("circle of zero height") << int(ULV::CircleTool)
        << Points{{50, 50}, {80, 49}} << QString();
}

void TestSceneTools::dragShape()
{
    QFETCH(int, tool);
    QFETCH(Points, path);
    QFETCH(QString, coords);

    SceneFixture f;
    f.setTool(tool);
    f.move(path.first().x(), path.first().y());
    f.press(path.first().x(), path.first().y());
    // Point 0 was the press. A path of one point skips the loop and becomes a click without a
    // move.
    for (int i = 1; i < path.size(); ++i)
        f.move(path.at(i).x(), path.at(i).y());
    f.release(path.last().x(), path.last().y());

    if (coords.isEmpty()) {
        QVERIFY(f.model->items().isEmpty());
        QCOMPARE(f.topLevelCount(), 0); // the gesture's item was removed
        QCOMPARE(f.scene->currentItem(), nullptr);
        // A gesture that draws nothing keeps its tool, in the scene and in the model alike, so the
        // user can try again at once. Only a finished area switches back to selection.
        QCOMPARE(f.scene->tool(), tool);
        QCOMPARE(f.model->tool(), tool);
        return;
    }
    QCOMPARE(f.model->items().size(), 1);
    ULVItem *area = f.model->items().first();
    QCOMPARE(area->attribute(ULV::ATTR_COORDS), coords);
    QCOMPARE(area->attribute(ULV::ATTR_SHAPE), tool == ULV::CircleTool ? ULV::SHAPE_CIRCLE : ULV::SHAPE_RECT);
    // Exactly these four attributes, in this order: a new area has its href from the start, with
    // an empty value.
    QCOMPARE(area->attributes().keys(),
             (QStringList{ULV::ATTR_ALT, ULV::ATTR_COORDS, ULV::ATTR_HREF, ULV::ATTR_SHAPE}));
    QCOMPARE(area->attribute(ULV::ATTR_HREF), QString());
    // Back to selection, with the new area current and highlighted.
    QCOMPARE(f.scene->tool(), int(ULV::SelectTool));
    QCOMPARE(f.model->tool(), int(ULV::SelectTool));
    QCOMPARE(f.model->currentItem(), area);
    QCOMPARE(f.scene->currentItem(), area->sceneItem());
    QVERIFY(area->sceneItem()->isCurrent());
    // The origin tells a change made on the canvas from one made by a command, and the generated
    // code must already hold the new area at this point.
    QCOMPARE(f.model->changeOrigin(), int(ULV::FromScene));
    QVERIFY(f.model->code(false).contains(coords));
}

void TestSceneTools::polygon_data()
{
    QTest::addColumn<Points>("clicks");
    QTest::addColumn<QPointF>("doubleClick");
    QTest::addColumn<QString>("coords");

    // The double click adds the last vertex itself, so two clicks before it are enough for the
    // three points a polygon needs.
    QTest::newRow("two clicks and a double click") << Points{{0, 0}, {10, 0}} << QPointF(10, 10)
                                                   << QStringLiteral("0,0,10,0,10,10");
    // A repeated position still counts as a vertex: 10,0 is stored twice and brings the total to
    // three.
    QTest::newRow("double click on the second point") << Points{{0, 0}, {10, 0}} << QPointF(10, 0)
                                                       << QStringLiteral("0,0,10,0,10,0");
    // Two points make no polygon; the lines are dropped and nothing reaches the model.
    QTest::newRow("one click and a double click") << Points{{0, 0}} << QPointF(20, 20) << QString();
    QTest::newRow("double click alone") << Points{} << QPointF(20, 20) << QString();
    QTest::newRow("five vertices") << Points{{100, 100}, {200, 100}, {250, 150}, {200, 200}}
                                   << QPointF(100, 200)
                                   << QStringLiteral("100,100,200,100,250,150,200,200,100,200");
}

void TestSceneTools::polygon()
{
    QFETCH(Points, clicks);
    QFETCH(QPointF, doubleClick);
    QFETCH(QString, coords);

    SceneFixture f;
    f.setTool(ULV::PolyTool);
    for (const QPointF &p : clicks)
        f.click(p.x(), p.y());
    f.move(doubleClick.x(), doubleClick.y());
    // While capturing, rubber lines follow the mouse: one per vertex so far.
    QCOMPARE(f.topLevelCount(), clicks.size());
    f.doubleClick(doubleClick.x(), doubleClick.y());

    QCOMPARE(f.topLevelCount(), coords.isEmpty() ? 0 : 1); // rubber lines gone
    if (coords.isEmpty()) {
        QVERIFY(f.model->items().isEmpty());
        // As with a failed drag, too few points leave the polygon tool active.
        QCOMPARE(f.scene->tool(), int(ULV::PolyTool));
        return;
    }
    QCOMPARE(f.model->items().size(), 1);
    ULVItem *area = f.model->items().first();
    QCOMPARE(area->attribute(ULV::ATTR_COORDS), coords);
    QCOMPARE(area->attribute(ULV::ATTR_SHAPE), ULV::SHAPE_POLY);
    // A new polygon sits at the origin, with its vertices in image coordinates. The offset only
    // differs from zero once the area has been dragged.
    QCOMPARE(area->sceneItem()->pos(), QPointF(0, 0));
    QCOMPARE(f.scene->tool(), int(ULV::SelectTool));
    QCOMPARE(f.model->currentItem(), area);
    QVERIFY(area->sceneItem()->isCurrent());
}

// Three clicks are already enough for a polygon, so ending the capture without a double click must
// keep them instead of throwing them away.
void TestSceneTools::polygonFinishedByToolChange()
{
    SceneFixture f;
    f.setTool(ULV::PolyTool);
    f.click(10, 10);
    f.click(60, 10);
    f.click(60, 40);
    QVERIFY(f.model->items().isEmpty());
    // Switching tools leaves the polygon open until the next mouse move.
    f.setTool(ULV::SelectTool);
    QVERIFY(f.model->items().isEmpty());
    // This move only ends the capture. Its position does not become a vertex, as the three clicked
    // points in the coords show.
    f.move(100, 100);
    QCOMPARE(f.model->items().size(), 1);
    QCOMPARE(f.model->items().first()->attribute(ULV::ATTR_COORDS), QStringLiteral("10,10,60,10,60,40"));
    QCOMPARE(f.topLevelCount(), 1);
}

void TestSceneTools::freeHand_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("moves");
    QTest::addColumn<int>("vertices"); // 0: nothing is drawn

    // The number of vertices is the press plus one per full period: level 3 samples every 10th
    // move, so 25 moves give 1 + 2 = 3.
    QTest::newRow("level 3, 25 moves") << 3 << 25 << 3;
    // Only the 10th move is sampled here, which makes two points with the press, one too few for a
    // polygon.
    QTest::newRow("level 3, 15 moves") << 3 << 15 << 0;
    QTest::newRow("level 0, 25 moves") << 0 << 25 << 7;
    QTest::newRow("level 1, 25 moves") << 1 << 25 << 5;
    QTest::newRow("level 2, 25 moves") << 2 << 25 << 4;
    QTest::newRow("press and release") << 3 << 0 << 0;
    // Outside the menu's levels the period never drops below one move.
    QTest::newRow("level -2: every move") << -2 << 5 << 6;
}

void TestSceneTools::freeHand()
{
    QFETCH(int, level);
    QFETCH(int, moves);
    QFETCH(int, vertices);

    SceneFixture f;
    f.shown->setSmoothing(level);
    // The level is stored first and then announced; the check of the scene's period below shows
    // that it has arrived before drawing starts.
    f.command(ULV::SmoothingChange);
    // Recomputes the period independently of the scene: level 0 gives 4, level 3 gives 10, and
    // level -2 would give 0, which is raised to 1 so that the modulo below never divides by zero.
    const int period = qMax(1, 4 + 2 * level);
    QCOMPARE(f.scene->samplingPeriod(), period);
    f.setTool(ULV::FreeHandTool);

    // The press point is the first vertex, before a single move has been counted.
    QStringList expected{QStringLiteral("100"), QStringLiteral("100")};
    f.move(100, 100);
    f.press(100, 100);
    for (int i = 1; i <= moves; ++i) {
        // a loop of distinct whole-pixel positions
        const int x = 100 + 3 * i;
        const int y = 100 + (i % 7) * 2;
        f.move(x, y);
        // Keeps the same moves as the scene should. With 25 moves at period 10 these are the 10th
        // and 20th, so the text is 100,100,130,106,160,112.
        if (i % period == 0)
            expected << QString::number(x) << QString::number(y);
    }
    QCOMPARE(f.topLevelCount(), moves / period); // one rubber line per sample
    // The release adds no vertex: after 25 moves at period 10 the mouse is at 175,108, and the
    // outline still ends at the sample 160,112.
    f.release(100 + 3 * moves, 100 + (moves % 7) * 2);

    QCOMPARE(f.topLevelCount(), vertices ? 1 : 0);
    if (!vertices) {
        QVERIFY(f.model->items().isEmpty());
        QCOMPARE(f.scene->tool(), int(ULV::FreeHandTool));
        return;
    }
    QCOMPARE(f.model->items().size(), 1);
    ULVItem *area = f.model->items().first();
    QCOMPARE(area->attribute(ULV::ATTR_SHAPE), ULV::SHAPE_POLY);
    QCOMPARE(area->sceneItem()->points().size(), vertices);
    QCOMPARE(area->attribute(ULV::ATTR_COORDS), expected.join(QLatin1Char(',')));
    QCOMPARE(f.scene->tool(), int(ULV::SelectTool));
    QCOMPARE(f.model->currentItem(), area);
}

void TestSceneTools::samplingPeriod_data()
{
    QTest::addColumn<int>("level");
    QTest::addColumn<int>("period");
    QTest::newRow("very smoothed") << 0 << 4;
    QTest::newRow("smoothed") << 1 << 6;
    QTest::newRow("little smoothed") << 2 << 8;
    QTest::newRow("very little smoothed") << 3 << 10;
    // One level under the menu's lowest still follows the rule, 4 - 2 = 2.
    QTest::newRow("no level") << -1 << 2;
    // The rule would give 4 - 10 = -6 here; the result is held at 1, since a period below one move
    // has no meaning.
    QTest::newRow("below the menu") << -5 << 1;
}

void TestSceneTools::samplingPeriod()
{
    QFETCH(int, level);
    QFETCH(int, period);
    // Checks the function on its own first, then the value the scene takes over from the setting,
    // so a failure shows which of the two is wrong.
    QCOMPARE(freeHandSamplingPeriod(level), period);
    SceneFixture f;
    f.shown->setSmoothing(level);
    f.command(ULV::SmoothingChange);
    QCOMPARE(f.scene->samplingPeriod(), period);
}

void TestSceneTools::drawingWithoutDocument()
{
    SceneFixture f;
    f.setTool(ULV::RectTool);
    // Takes the document away after the tool was chosen; the tool has to survive that, otherwise
    // the drag below would not draw at all.
    f.install(nullptr);
    QCOMPARE(f.scene->tool(), int(ULV::RectTool));
    // No document to own an area: the drawn box goes away on release.
    f.drag(10, 10, 60, 40);
    QVERIFY(f.scene->items().isEmpty());
    QCOMPARE(f.scene->currentItem(), nullptr);
    QVERIFY(f.model->items().isEmpty());
}

void TestSceneTools::selectAndDrag()
{
    SceneFixture f;
    ULVItem *first = f.addArea(ULV::RectShape, QStringLiteral("10,10,60,40"));
    ULVItem *second = f.addArea(ULV::CircleShape, QStringLiteral("200,200,30"));
    QCOMPARE(f.topLevelCount(), 2);

    f.click(30, 20);
    QCOMPARE(f.model->currentItem(), first);
    QCOMPARE(f.scene->currentItem(), first->sceneItem());
    QVERIFY(first->sceneItem()->isCurrent());

    // There is no click beforehand: the press of the drag selects the circle itself. The move by
    // +40,-10 changes its centre and leaves the radius at 30.
    f.drag(200, 200, 240, 190);
    QCOMPARE(f.model->currentItem(), second);
    QVERIFY(!first->sceneItem()->isCurrent());
    QCOMPARE(second->attribute(ULV::ATTR_COORDS), QStringLiteral("240,190,30"));
    QCOMPARE(f.model->changeOrigin(), int(ULV::FromScene));
    QCOMPARE(first->attribute(ULV::ATTR_COORDS), QStringLiteral("10,10,60,40"));

    // A click outside the circle's disc but inside its box hits nothing.
    f.click(212, 162);
    QCOMPARE(f.model->currentItem(), nullptr);
}

void TestSceneTools::clickKeepsCoordsText_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("coords");
    QTest::addColumn<QPointF>("inside");
    // texts as pages and hand-written maps hold them
    QTest::newRow("rectangle with spaces") << int(ULV::RectShape) << "4, 3, 87, 31" << QPointF(40, 20);
    QTest::newRow("circle with spaces") << int(ULV::CircleShape) << "200, 200 ,30" << QPointF(200, 200);
    // Rewriting the coords from the item's numbers would lose the spaces and the ".0", which makes
    // these texts a good witness for an unwanted write.
    QTest::newRow("polygon with a fraction") << int(ULV::PolyShape) << "10,10, 60.0,10, 30,50" << QPointF(30, 20);
}

// Selecting an area by a click moves nothing: the document keeps the coords
// text it had, so a page saved after a change elsewhere keeps the area as is.
void TestSceneTools::clickKeepsCoordsText()
{
    QFETCH(int, shape);
    QFETCH(QString, coords);
    QFETCH(QPointF, inside);
    SceneFixture f;
    ULVItem *area = f.addArea(shape, coords);
    area->setAttribute(ULV::ATTR_COORDS, coords); // as the page or map file holds it
    f.command(ULV::GeneralChange);
    // Code and revision are recorded after the raw text is in place and announced, so the click is
    // the only thing that can make them differ.
    const QString code = f.model->code(false);
    const quint64 revision = f.model->revision();

    f.click(inside.x(), inside.y());
    QCOMPARE(f.model->currentItem(), area);
    QCOMPARE(area->attribute(ULV::ATTR_COORDS), coords);
    QCOMPARE(f.model->code(false), code);
    // Making an area current is not an edit, so the revision must stay as it was although the
    // model's current item has changed.
    QCOMPARE(f.model->revision(), revision);
}

void TestSceneTools::dragStaysOnWholePixels()
{
    SceneFixture f;
    ULVItem *area = f.addArea(ULV::RectShape, QStringLiteral("10,10,60,40"));
    f.shown->setZoom(300);
    f.command(ULV::ZoomChange);
    // Has to follow the zoom change, since the same image point lies elsewhere in the viewport at
    // 300 %. The events are sent directly because the fixture's own drag takes image pixels and
    // could not express 7 device pixels.
    const QPoint start = f.at(30, 20);
    QTest::mouseMove(f.viewport(), start);
    QTest::mousePress(f.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    // 7 device pixels at 300 % are 2.33 image pixels
    QTest::mouseMove(f.viewport(), start + QPoint(7, 4));
    QTest::mouseRelease(f.viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(7, 4));
    // A rectangle's position is its top-left corner. The drag of 2.33 by 1.33 image pixels is cut
    // to 2 and 1, and both corners shift alike, so the size stays 50 by 30.
    QCOMPARE(area->sceneItem()->pos(), QPointF(12, 11));
    QCOMPARE(area->attribute(ULV::ATTR_COORDS), QStringLiteral("12,11,62,41"));
}

void TestSceneTools::dragRepaintsWhatMoved_data()
{
    QTest::addColumn<double>("zoom");
    // At 100 % image and device pixels coincide. The other two zooms make the edges of a repainted
    // region fall between pixels, where a remainder of the outline could stay behind.
    QTest::newRow("100 %") << 100.0;
    QTest::newRow("33 %") << 33.0;
    QTest::newRow("300 %") << 300.0;
}

// A drag repaints only what changed; the screen must still show exactly what a
// repaint of the whole view shows: no trace of the old place, of the handles or
// of the antialiased outline.
void TestSceneTools::dragRepaintsWhatMoved()
{
    QFETCH(double, zoom);
    SceneFixture f;
    f.shown->setZoom(zoom);
    f.command(ULV::ZoomChange);
    // The circle starts on top of the rectangle and is pulled across towards the polygon, so the
    // partial repaints also have to restore the areas beneath and beside it.
    f.addArea(ULV::RectShape, QStringLiteral("20,20,120,90"));
    ULVItem *circle = f.addArea(ULV::CircleShape, QStringLiteral("60,60,25"));
    f.addArea(ULV::PolyShape, QStringLiteral("90,30,150,40,110,100"));
    QScreen *screen = f.view->screen();
    // Lets pending paint events run and then reads the pixels from the screen. Rendering the
    // widget into an image instead would draw everything anew and hide exactly the leftovers this
    // test looks for.
    auto shown = [&f, screen] {
        QCoreApplication::processEvents();
        return screen->grabWindow(f.view->winId()).toImage();
    };

    const QPoint start = f.at(60, 60);
    QTest::mouseMove(f.viewport(), start);
    QTest::mousePress(f.viewport(), Qt::LeftButton, Qt::NoModifier, start);
    QCoreApplication::processEvents();
    // Events are processed after each step so that every step is painted by itself; otherwise the
    // updates would merge into one. Twelve steps of 5,3 end at 60,36, the offset used for the
    // release.
    for (int i = 1; i <= 12; ++i) {
        QTest::mouseMove(f.viewport(), start + QPoint(5 * i, 3 * i));
        QCoreApplication::processEvents();
    }
    QTest::mouseRelease(f.viewport(), Qt::LeftButton, Qt::NoModifier, start + QPoint(60, 36));
    // Makes sure that the circle was the item dragged; without this the images could match because
    // nothing had moved.
    QCOMPARE(f.model->currentItem(), circle);
    const QImage partial = shown();

    // Marks the whole viewport as dirty, so the second picture owes nothing to the partial
    // repaints.
    f.view->viewport()->update();
    const QImage whole = shown();
    // Two null images compare as equal, so a failed grab would otherwise pass unnoticed.
    QVERIFY(!whole.isNull());
    QCOMPARE(partial, whole);
}

void TestSceneTools::clickOnEmptyImageDeselects()
{
    SceneFixture f;
    ULVItem *area = f.addArea(ULV::RectShape, QStringLiteral("10,10,60,40"));
    f.click(20, 20);
    QCOMPARE(f.model->currentItem(), area);
    // Created after the selecting click, so that it counts only what the deselection emits.
    QSignalSpy changed(f.model.get(), &ULVModel::changed);
    f.click(300, 300);
    QCOMPARE(f.model->currentItem(), nullptr);
    QCOMPARE(f.scene->currentItem(), nullptr);
    QVERIFY(!area->sceneItem()->isCurrent());
    QVERIFY(changed.count() >= 1);
}

void TestSceneTools::handleResize()
{
    SceneFixture f;
    ULVItem *area = f.addArea(ULV::RectShape, QStringLiteral("10,10,110,60"));
    f.click(50, 30);
    QVERIFY(area->sceneItem()->isCurrent());
    // Taken after the selecting click, which leaves the drag as the only thing that can add a
    // step.
    const int steps = f.model->history().count();

    // The top-left handle sits on the corner; the drag is one undo step.
    f.drag(10, 10, 30, 20);
    QCOMPARE(f.model->history().count(), steps + 1);
    QCOMPARE(area->attribute(ULV::ATTR_COORDS), QStringLiteral("30,20,110,60"));
    QCOMPARE(f.model->currentItem(), area);

    // Bottom-right handle, dragged past the opposite corner: the box turns inside out.
    f.drag(110, 60, 20, 10);
    QCOMPARE(area->attribute(ULV::ATTR_COORDS), QStringLiteral("20,10,30,20"));
}

void TestSceneTools::ctrlClickVertex_data()
{
    QTest::addColumn<QString>("coords");
    QTest::addColumn<QPointF>("vertex");
    QTest::addColumn<QString>("after");

    QTest::newRow("square loses a corner") << QStringLiteral("10,10,100,10,100,100,10,100")
                                           << QPointF(100, 10) << QStringLiteral("10,10,100,100,10,100");
    // Without its first vertex the list simply starts at the second one; the order of the others
    // is kept.
    QTest::newRow("square loses its first vertex") << QStringLiteral("10,10,100,10,100,100,10,100")
                                                   << QPointF(10, 10) << QStringLiteral("100,10,100,100,10,100");
    // Three vertices are the minimum, so the click is refused and the text stays the same.
    QTest::newRow("triangle keeps its vertices") << QStringLiteral("10,10,100,10,100,100")
                                                 << QPointF(100, 10) << QStringLiteral("10,10,100,10,100,100");
}

void TestSceneTools::ctrlClickVertex()
{
    QFETCH(QString, coords);
    QFETCH(QPointF, vertex);
    QFETCH(QString, after);

    SceneFixture f;
    ULVItem *area = f.addArea(ULV::PolyShape, coords);
    ULVItem *other = f.addArea(ULV::RectShape, QStringLiteral("300,300,320,320"));
    // Another area is made current first, so that the polygon is selected by the click that
    // follows. That click lies inside both the square and the triangle, away from their vertices.
    f.click(310, 310);
    QCOMPARE(f.model->currentItem(), other);
    f.click(80, 30); // inside the polygon
    QCOMPARE(f.model->currentItem(), area);

    f.click(vertex.x(), vertex.y(), Qt::ControlModifier);
    QCOMPARE(area->attribute(ULV::ATTR_COORDS), after);
    // A text of n vertices has 2n - 1 commas, and the integer division gives n again: 5 commas, 5
    // / 2 + 1 = 3 handles. The handles must follow the vertices after a removal.
    QCOMPARE(area->sceneItem()->vertexHandles().size(), after.count(QLatin1Char(',')) / 2 + 1);
    QCOMPARE(f.model->currentItem(), area);
    QVERIFY(area->sceneItem()->isCurrent());
}

void TestSceneTools::ctrlClickInsertsVertex()
{
    SceneFixture f;
    ULVItem *area = f.addArea(ULV::PolyShape, QStringLiteral("10,10,100,10,100,100,10,100"));
    f.click(50, 50);
    QCOMPARE(f.model->currentItem(), area);

    // Beside the edge from the last vertex back to the first.
    f.click(5, 60, Qt::ControlModifier);
    QCOMPARE(area->attribute(ULV::ATTR_COORDS), QStringLiteral("5,60,10,10,100,10,100,100,10,100"));
    QCOMPARE(f.model->currentItem(), area);

    // Beside the top edge: between the first two original vertices.
    f.click(55, 4, Qt::ControlModifier);
    QCOMPARE(area->attribute(ULV::ATTR_COORDS),
             QStringLiteral("5,60,10,10,55,4,100,10,100,100,10,100"));

    // A polygon that was moved takes the click relative to its position.
    f.drag(50, 50, 60, 70);
    QCOMPARE(area->attribute(ULV::ATTR_COORDS),
             QStringLiteral("15,80,20,30,65,24,110,30,110,120,20,120"));
    // Lies beside the right edge, between 110,30 and 110,120. Measured from the moved polygon the
    // click is at 110,55; if the offset were not taken off first, it would count twice in the
    // coords.
    f.click(120, 75, Qt::ControlModifier);
    QCOMPARE(area->attribute(ULV::ATTR_COORDS),
             QStringLiteral("15,80,20,30,65,24,110,30,120,75,110,120,20,120"));
}

void TestSceneTools::ctrlClickEmptyWithRectangleDeselects()
{
    SceneFixture f;
    ULVItem *area = f.addArea(ULV::RectShape, QStringLiteral("10,10,60,40"));
    f.click(20, 20);
    QCOMPARE(f.model->currentItem(), area);
    // Only polygons take new vertices. With a rectangle current, Ctrl and a click on empty space
    // acts as a plain click there and the coords stay as they are.
    f.click(200, 200, Qt::ControlModifier);
    QCOMPARE(f.model->currentItem(), nullptr);
    QCOMPARE(area->attribute(ULV::ATTR_COORDS), QStringLiteral("10,10,60,40"));
}

void TestSceneTools::keys_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("coords");
    QTest::addColumn<int>("key");
    QTest::addColumn<int>("modifiers");
    QTest::addColumn<QString>("after");

    const int shift = Qt::ShiftModifier;
    const int alt = Qt::AltModifier;
    const QString rect = QStringLiteral("10,10,30,20");
    const int r = ULV::RectShape;
    QTest::newRow("right") << r << rect << int(Qt::Key_Right) << 0 << QStringLiteral("11,10,31,20");
    QTest::newRow("left") << r << rect << int(Qt::Key_Left) << 0 << QStringLiteral("9,10,29,20");
    QTest::newRow("up") << r << rect << int(Qt::Key_Up) << 0 << QStringLiteral("10,9,30,19");
    QTest::newRow("down") << r << rect << int(Qt::Key_Down) << 0 << QStringLiteral("10,11,30,21");
    // Shift makes the step 8 pixels instead of 1, for moving and for resizing alike.
    QTest::newRow("shift right") << r << rect << int(Qt::Key_Right) << shift << QStringLiteral("18,10,38,20");
    QTest::newRow("shift up") << r << rect << int(Qt::Key_Up) << shift << QStringLiteral("10,2,30,12");
    // "Lower" means less height: Alt moves the bottom or right edge while the top-left corner
    // stays, so the bottom goes from 20 to 19.
    QTest::newRow("alt up: one pixel lower") << r << rect << int(Qt::Key_Up) << alt << QStringLiteral("10,10,30,19");
    QTest::newRow("alt right") << r << rect << int(Qt::Key_Right) << alt << QStringLiteral("10,10,31,20");
    QTest::newRow("alt shift down") << r << rect << int(Qt::Key_Down) << (alt | shift)
                                    << QStringLiteral("10,10,30,28");
    QTest::newRow("other key") << r << rect << int(Qt::Key_A) << 0 << rect;
    // The left and top edges of the circle's box stay at 40, so centre and radius grow together:
    // 40 + 11 = 51.
    QTest::newRow("circle alt right stays round") << int(ULV::CircleShape) << QStringLiteral("50,50,10")
                                                  << int(Qt::Key_Right) << alt << QStringLiteral("51,51,11");
    // The box shrinks by 8 from 20 to 12, which gives radius 6 and, from the same corner at 40,
    // the centre 46.
    QTest::newRow("circle alt shift up") << int(ULV::CircleShape) << QStringLiteral("50,50,10")
                                         << int(Qt::Key_Up) << (alt | shift) << QStringLiteral("46,46,6");
    QTest::newRow("circle moves") << int(ULV::CircleShape) << QStringLiteral("50,50,10")
                                  << int(Qt::Key_Down) << shift << QStringLiteral("50,58,10");
    const QString poly = QStringLiteral("10,10,40,10,40,40");
    // A polygon has no size to change with Alt; its vertices are edited with the mouse.
    QTest::newRow("polygon not resized") << int(ULV::PolyShape) << poly << int(Qt::Key_Right) << alt << poly;
    QTest::newRow("polygon moves") << int(ULV::PolyShape) << poly << int(Qt::Key_Left) << shift
                                   << QStringLiteral("2,10,32,10,32,40");
}

void TestSceneTools::keys()
{
    QFETCH(int, shape);
    QFETCH(QString, coords);
    QFETCH(int, key);
    QFETCH(int, modifiers);
    QFETCH(QString, after);

    SceneFixture f;
    ULVItem *area = f.addArea(shape, coords);
    // Set on the scene and read back from the model, which proves that both agree on the area the
    // key will act on.
    f.scene->setCurrentItem(area->sceneItem());
    QCOMPARE(f.model->currentItem(), area);
    // Used as a marker: an arrow that changes the area must overwrite it with FromScene, and one
    // that does nothing must leave it.
    f.shown->setChangeOrigin(ULV::FromCommand);

    QTest::keyClick(f.view.get(), Qt::Key(key), Qt::KeyboardModifiers(modifiers));
    QCOMPARE(area->attribute(ULV::ATTR_COORDS), after);
    // The attribute and the item on the canvas each give their own coords, and a key press must
    // not let them drift apart.
    QCOMPARE(area->sceneItem()->coords(), after);
    // An arrow that changes nothing (Alt on a polygon) records nothing.
    const bool changed = key != Qt::Key_A && after != coords;
    QCOMPARE(f.model->changeOrigin(), int(changed ? ULV::FromScene : ULV::FromCommand));
}

void TestSceneTools::keysWithoutCurrentItemDoNothing()
{
    SceneFixture f;
    ULVItem *area = f.addArea(ULV::RectShape, QStringLiteral("10,10,30,20"));
    // Adding an area does not make it current, so the arrows have no target.
    QCOMPARE(f.scene->currentItem(), nullptr);
    QSignalSpy changed(f.model.get(), &ULVModel::changed);
    QTest::keyClick(f.view.get(), Qt::Key_Right);
    QTest::keyClick(f.view.get(), Qt::Key_Down, Qt::AltModifier);
    QCOMPARE(changed.count(), 0);
    QCOMPARE(area->sceneItem()->coords(), QStringLiteral("10,10,30,20"));
}

void TestSceneTools::rightClick()
{
    SceneFixture f;
    ULVItem *area = f.addArea(ULV::RectShape, QStringLiteral("10,10,60,40"));
    QMenu menu;
    menu.addAction(QStringLiteral("Couper"));
    f.scene->setContextMenu(&menu);
    int shown = 0;
    QObject::connect(&menu, &QMenu::aboutToShow, &menu, [&menu, &shown] {
        ++shown;
        // aboutToShow comes before the menu is visible, so the closing is queued for the event
        // loop instead of being called here. Nobody is present to dismiss the menu.
        QTimer::singleShot(0, &menu, &QMenu::close);
    });
    // Builds the context menu event by hand and delivers it between press and release, with the
    // local and the global position belonging to the same point.
    auto contextMenu = [&f](double x, double y) {
        const QPoint pos = f.at(x, y);
        QContextMenuEvent event(QContextMenuEvent::Mouse, pos, f.viewport()->mapToGlobal(pos));
        QCoreApplication::sendEvent(f.viewport(), &event);
    };

    // With the rectangle tool a right click neither draws nor selects nor opens the menu.
    f.setTool(ULV::RectTool);
    f.move(20, 20);
    // The press is left unaccepted under a drawing tool, and QtTest warns about that. The
    // expectation has to be registered beforehand, and the test fails if the warning does not
    // come.
    QTest::ignoreMessage(QtWarningMsg, "Mouse event \"MousePress\" not accepted by receiving widget");
    f.press(20, 20, Qt::NoModifier, Qt::RightButton);
    contextMenu(20, 20);
    f.move(40, 30);
    f.release(40, 30, Qt::NoModifier, Qt::RightButton);
    QCOMPARE(shown, 0);
    QCOMPARE(f.model->items().size(), 1);
    QCOMPARE(f.topLevelCount(), 1);
    QCOMPARE(f.model->currentItem(), nullptr);

    // With the select tool the press selects the area and the menu opens.
    f.setTool(ULV::SelectTool);
    f.move(20, 20);
    f.press(20, 20, Qt::NoModifier, Qt::RightButton);
    contextMenu(20, 20);
    f.release(20, 20, Qt::NoModifier, Qt::RightButton);
    QCOMPARE(shown, 1);
    QCOMPARE(f.model->currentItem(), area);

    // The right press started no drag: a later left click elsewhere deselects.
    f.click(300, 300);
    QCOMPARE(f.model->currentItem(), nullptr);
    QCOMPARE(area->attribute(ULV::ATTR_COORDS), QStringLiteral("10,10,60,40"));

    // The same without a menu: the right release still ends the press on the area.
    f.scene->setContextMenu(nullptr);
    f.move(20, 20);
    f.press(20, 20, Qt::NoModifier, Qt::RightButton);
    f.release(20, 20, Qt::NoModifier, Qt::RightButton);
    QCOMPARE(f.model->currentItem(), area);
    ULVItem *other = f.addArea(ULV::RectShape, QStringLiteral("300,300,340,340"));
    // If the earlier right press still held the first area, this drag would move that one. Instead
    // the new area is selected and shifted by +10,+20.
    f.drag(310, 310, 320, 330);
    QCOMPARE(f.model->currentItem(), other);
    QCOMPARE(other->attribute(ULV::ATTR_COORDS), QStringLiteral("310,320,350,360"));
    QCOMPARE(area->attribute(ULV::ATTR_COORDS), QStringLiteral("10,10,60,40"));
    QCOMPARE(shown, 1);
}

void TestSceneTools::wheelRequestsZoom()
{
    SceneFixture f;
    QSignalSpy zoom(f.scene, &ULVScene::zoomRequested);
    const QPoint pos = f.at(50, 50);
    // An angle delta of -120 is one notch of an ordinary wheel, turned towards the user. The pixel
    // delta stays empty, as with a plain mouse.
    QWheelEvent wheel(pos, f.viewport()->mapToGlobal(pos), QPoint(), QPoint(0, -120), Qt::NoButton,
                      Qt::NoModifier, Qt::NoScrollPhase, false);
    QCoreApplication::sendEvent(f.viewport(), &wheel);
    QCOMPARE(zoom.count(), 1);
    // The signal passes on the raw delta with its sign; turning it into a zoom factor is left to
    // the receiver.
    QCOMPARE(zoom.first().first().toInt(), -120);
    QCOMPARE(f.scene->zoom(), 100.0); // the canvas only asks
}

void TestSceneTools::mousePositionIsTruncated()
{
    SceneFixture f;
    QSignalSpy moved(f.scene, &ULVScene::mouseMoved);

    // The event goes straight to the scene, because at 100 % the viewport can only deliver whole
    // pixels and never a position such as -0.7.
    QGraphicsSceneMouseEvent event(QEvent::GraphicsSceneMouseMove);
    event.setScenePos(QPointF(-0.7, 3.9));
    QCoreApplication::sendEvent(f.scene, &event);
    QCOMPARE(moved.count(), 1);
    // Truncation runs towards zero: -0.7 becomes 0, where rounding down would give -1, and 3.9
    // becomes 3.
    QCOMPARE(moved.last(), (QVariantList{0, 3}));

    // At 300 % a device pixel is a third of an image pixel.
    f.shown->setZoom(300);
    f.command(ULV::ZoomChange);
    // Two device pixels past (20, 30) are 20.67, 30.67: truncated, not rounded.
    QTest::mouseMove(f.viewport(), f.at(20, 30) + QPoint(2, 2));
    QCOMPARE(moved.last(), (QVariantList{20, 30}));
}

// Creates the full QApplication that the view and the menu need.
QTEST_MAIN(TestSceneTools)
#include "tst_scenetools.moc"
