/*
 * Drives area items from their coords text through to mouse gestures. Most tests make a
 * ULVSceneItem, give it geometry with setCoords, change it with setPos or resize, and read it back
 * through coords, pos and the signed width and height. Handle drags need initResize first, since
 * the offsets given to resize count from the box noted there. Handles exist only after
 * setCurrent(true), so tests that read them call it first. The later tests put items in a scene or
 * view, because pixmap caching, zoomed handles and real mouse events depend on one.
 */
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QPainter>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStyleOptionGraphicsItem>
#include <QtTest>

#include <cmath>
#include <memory>
#include <vector>
#ifdef __GLIBC__
#include <malloc.h>
#endif

#include "ulvareahost.h"
#include "ulvsceneitem.h"
#include "ulvsceneitempolygonpoint.h"
#include "ulvsceneitemresizer.h"

// Geometry of scene items, their coords text, handle drags and handle placement.
// A scene that notes the handle drags its areas report finished.
class ReshapeNotingScene : public QGraphicsScene, public ULVAreaHost
{
public:
    using QGraphicsScene::QGraphicsScene;
    // Fits the unscaled view this scene is used with in mouseDragOnHandles.
    double viewScale() const override { return 1.0; }
    void areaReshaped(ULVSceneItem *area) override { reshaped.append(area); }
    // Holds the areas in the order reported, repeats included, so a test can tell one report from
    // several. The pointers are not owned.
    QVector<ULVSceneItem *> reshaped;
};

class TestSceneItem : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // QtTest runs this once before the tests, so standard paths looked up by an item already lead
    // to the test locations and not to the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Areas of one colour share their outline pen: made black, then given
    // the map's colour, two thousand red areas hold no pen of their own,
    // where areas of two thousand colours must.
    void areasOfOneColourShareTheirPen()
    {
#ifdef __GLIBC__
        // Returns the growth in bytes in use while the 2000 items are alive: the return value is
        // worked out before the vector is destroyed.
        const auto heldFor = [](bool oneColour) -> qint64 {
            std::vector<std::unique_ptr<ULVSceneItem>> items;
            // Reserved before the first reading, so the vector's own storage is not counted and
            // does not grow during the loop.
            items.reserve(2000);
            const size_t before = mallinfo2().uordblks;
            for (int k = 0; k < 2000; ++k) {
                items.push_back(std::make_unique<ULVSceneItem>(1));
                // The loop number becomes the low bits of an opaque colour, so each k from 0 to
                // 1999 gives a different one.
                items.back()->setPen(QPen(oneColour ? QColor(Qt::red) : QColor::fromRgb(QRgb(0xff000000u | uint(k)))));
            }
            return qint64(mallinfo2().uordblks) - qint64(before);
        };
        // Both runs make the same number of items, so their own size cancels out in own - shared
        // and what the pens take is left.
        const qint64 shared = heldFor(true);
        const qint64 own = heldFor(false);
        if (shared <= 0)
            QSKIP("the allocator does not report its use (a sanitizer's)");
        // a pen of one's own is a QPen's data and its brush's: over 150 bytes
        QVERIFY2(own - shared > 2000 * 150, qPrintable(QStringLiteral("%1 against %2").arg(shared).arg(own)));
#else
        QSKIP("measured with glibc's allocator statistics");
#endif
    }

    // The text rules themselves are tested in tst_geometry; here, that the item
    // takes the geometry of an accepted text and keeps its own otherwise.
    void setCoords_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("accepted");
        QTest::addColumn<QString>("coords");

        QTest::newRow("rect swapped corners") << 1 << "10,20,5,8" << true << "5,8,10,20";
        // Six significant digits, the default when Qt writes a double, would turn this into 1e+06.
        QTest::newRow("rect million written exactly") << 1 << "0,0,1000000,5" << true << "0,0,1000000,5";
        // For refused texts the coords column stays empty and is not read; setCoords compares with
        // the state before the call instead.
        QTest::newRow("rect three values") << 1 << "1,2,3" << false << "";
        // The box starts at 50 - 10.4 = 39.6 and its width is kept as the whole number 20. The
        // middle is then 49.6, written as 50, and the radius 10.
        QTest::newRow("circle fractional radius") << 2 << "50,50,10.4" << true << "50,50,10";
        QTest::newRow("circle negative radius") << 2 << "50,50,-10" << true << "50,50,10";
        QTest::newRow("circle four values") << 2 << "1,2,3,4" << false << "";
        QTest::newRow("poly keeps decimals") << 3 << "10.5,20,30,40,50,60" << true << "10.5,20,30,40,50,60";
        QTest::newRow("poly odd count") << 3 << "1,2,3,4,5" << false << "";
        QTest::newRow("other kind acts as polygon") << 7 << "1,2,3,4,5,6" << true << "1,2,3,4,5,6";
    }

    void setCoords()
    {
        QFETCH(int, shape);
        QFETCH(QString, text);
        QFETCH(bool, accepted);
        QFETCH(QString, coords);
        ULVSceneItem item(shape);
        // Taken before the call, so a refused text that had already changed part of the item would
        // show up.
        const QString before = item.coords();
        const QPointF beforePos = item.pos();
        QCOMPARE(item.setCoords(text), accepted);
        if (accepted) {
            QCOMPARE(item.coords(), coords);
        } else {
            QCOMPARE(item.coords(), before);
            QCOMPARE(item.pos(), beforePos);
        }
    }

    void placement()
    {
        ULVSceneItem rect(ULV::RectShape);
        QVERIFY(rect.setCoords(QStringLiteral("10,20,5,8")));
        // The position is the smaller corner whatever the order in the text, and the size is the
        // difference: 10 - 5 = 5 and 20 - 8 = 12.
        QCOMPARE(rect.pos(), QPointF(5, 8));
        QCOMPARE(rect.width(), 5);
        QCOMPARE(rect.height(), 12);

        ULVSceneItem circle(ULV::CircleShape);
        QVERIFY(circle.setCoords(QStringLiteral("50,50,10.4")));
        // The position keeps its fraction while the size is cut to an int: 2 * 10.4 = 20.8 becomes
        // 20.
        QCOMPARE(circle.pos(), QPointF(39.6, 39.6));
        QCOMPARE(circle.width(), 20);
        QCOMPARE(circle.height(), 20);

        ULVSceneItem poly(ULV::PolyShape);
        // An earlier position must not shift the new vertices, so setCoords has to put a polygon
        // back at the origin.
        poly.setPos(7, 7);
        QVERIFY(poly.setCoords(QStringLiteral("1,2,3,4,5,6")));
        QCOMPARE(poly.pos(), QPointF(0, 0));
        QCOMPARE(poly.points().size(), 3);
        poly.setPos(3, 4);
        // Moving a polygon leaves its vertices alone; coords adds the position, so (1, 2) at (3,
        // 4) is written as 4,6.
        QCOMPARE(poly.coords(), QStringLiteral("4,6,6,8,8,10"));
    }

    void negativeBox()
    {
        ULVSceneItem rect(ULV::RectShape);
        rect.setPos(100, 100);
        // A negative size is kept as it is: the position stays at (100, 100) and the box reaches
        // left and up from it, to 70 and 80. Only coords puts the corners in order.
        rect.resize(-30, -20);
        QCOMPARE(rect.boundingRect(), QRectF(-30, -20, 30, 20));
        QCOMPARE(rect.coords(), QStringLiteral("70,80,100,100"));
    }

    void circleSquaring_data()
    {
        QTest::addColumn<int>("askedW");
        QTest::addColumn<int>("askedH");
        QTest::addColumn<int>("w");
        QTest::addColumn<int>("h");
        // The smaller magnitude is used for both sides and each side keeps its own sign: 7 and -3
        // become 3 and -3.
        QTest::newRow("wider") << 7 << -3 << 3 << -3;
        QTest::newRow("taller") << -2 << 5 << -2 << 2;
        // With one side at zero the squaring is left out; otherwise the smaller magnitude would
        // bring the other side to zero as well.
        QTest::newRow("zero width stays") << 0 << 9 << 0 << 9;
        QTest::newRow("zero height stays") << 7 << 0 << 7 << 0;
        QTest::newRow("equal") << -4 << 4 << -4 << 4;
    }

    void circleSquaring()
    {
        QFETCH(int, askedW);
        QFETCH(int, askedH);
        QFETCH(int, w);
        QFETCH(int, h);
        ULVSceneItem circle(ULV::CircleShape);
        circle.resize(askedW, askedH);
        QCOMPARE(circle.width(), w);
        QCOMPARE(circle.height(), h);
    }

    void resizeByAndPolygon()
    {
        ULVSceneItem circle(ULV::CircleShape);
        circle.resize(10, 10);
        // The 11 by 10 asked for is squared to the smaller side, so growing a circle along one
        // axis changes nothing.
        circle.resizeBy(1, 0);
        QCOMPARE(circle.width(), 10);
        QCOMPARE(circle.height(), 10);

        ULVSceneItem poly(ULV::PolyShape);
        QVERIFY(poly.setCoords(QStringLiteral("0,0,10,0,5,5")));
        poly.resize(50, 50);
        QCOMPARE(poly.coords(), QStringLiteral("0,0,10,0,5,5"));
        // A polygon's shape is in its vertices alone; resize is ignored and the width stays 0.
        QCOMPARE(poly.width(), 0);
    }

    // The drag arithmetic, driven through the slots the handles are connected to.
    void handleDrag_data()
    {
        QTest::addColumn<int>("shape");
        QTest::addColumn<QString>("start");
        // The handle position travels as an int and is cast back to ULV::ResizerPos in handleDrag.
        QTest::addColumn<int>("pos");
        QTest::addColumn<QPoint>("offset");
        QTest::addColumn<QString>("coords");
        QTest::newRow("top-left inward") << 1 << "10,10,110,60" << int(ULV::TopLeft) << QPoint(20, 10)
                                         << "30,20,110,60";
        // The left edge goes to 10 + 120 = 130, past the right one at 110, so the box is now
        // mirrored and the text lists 110 first.
        QTest::newRow("top-left across the right edge") << 1 << "10,10,110,60" << int(ULV::TopLeft)
                                                         << QPoint(120, 0) << "110,10,130,60";
        QTest::newRow("top edge ignores dx") << 1 << "10,10,110,60" << int(ULV::Top) << QPoint(33, -5)
                                             << "10,5,110,60";
        QTest::newRow("right edge") << 1 << "10,10,110,60" << int(ULV::Right) << QPoint(-5, 40)
                                    << "10,10,105,60";
        QTest::newRow("bottom-left") << 1 << "10,10,110,60" << int(ULV::BottomLeft) << QPoint(-10, 10)
                                     << "0,10,110,70";
        QTest::newRow("bottom across the top edge") << 1 << "10,10,110,60" << int(ULV::Bottom)
                                                     << QPoint(0, -70) << "10,-10,110,10";
        // The box starts as 40,40 to 60,60. The drag asks for 30 by 24, which becomes 24 by 24
        // from the fixed corner (40, 40): centre 52, radius 12.
        QTest::newRow("circle bottom-right squares") << 2 << "50,50,10" << int(ULV::BottomRight)
                                                     << QPoint(10, 4) << "52,52,12";
        // The corner (60, 60) stays and the box grows to 30 by 30, giving centre 45 and radius 15.
        QTest::newRow("circle top-left keeps opposite corner") << 2 << "50,50,10" << int(ULV::TopLeft)
                                                               << QPoint(-10, -10) << "45,45,15";
    }

    void handleDrag()
    {
        QFETCH(int, shape);
        QFETCH(QString, start);
        QFETCH(int, pos);
        QFETCH(QPoint, offset);
        QFETCH(QString, coords);
        ULVSceneItem item(shape);
        QVERIFY(item.setCoords(start));
        // Notes the box at the press. The half-way call after it must leave no trace in the
        // result: adding up the offsets would move the first row's left edge by 10 + 20, to 40
        // instead of 30.
        item.initResize();
        // A drag sends each mouse position's offset from the press point.
        item.resize(offset.x() / 2, offset.y() / 2, ULV::ResizerPos(pos));
        item.resize(offset.x(), offset.y(), ULV::ResizerPos(pos));
        QCOMPARE(item.coords(), coords);
    }

    void dragInsideOut()
    {
        ULVSceneItem rect(ULV::RectShape);
        QVERIFY(rect.setCoords(QStringLiteral("10,10,110,60")));
        const auto drag = [&rect](int dx, int dy) { rect.resize(dx, dy, ULV::TopLeft); };
        rect.initResize();
        drag(20, 10);
        QCOMPARE(rect.pos(), QPointF(30, 20));
        QCOMPARE(rect.width(), 80);
        QCOMPARE(rect.height(), 40);
        // Counted from the box at initResize, not from the previous call: the left edge is at 10 +
        // 120 = 130, so the width is 110 - 130 = -20.
        drag(120, 0);
        QCOMPARE(rect.width(), -20);
        QCOMPARE(rect.mapRectToScene(rect.boundingRect()).left(), 110.0);
        QCOMPARE(rect.mapRectToScene(rect.boundingRect()).right(), 130.0);

        // A new drag on the now mirrored box: the handle on the screen's left is
        // the former top-right one, and dragging it left widens the box.
        rect.initResize();
        // After the second initResize, ULV::TopLeft acts on the edge that is left on the screen:
        // it goes from 110 to 100 while the right edge stays at 130.
        drag(-10, 0);
        QCOMPARE(rect.coords(), QStringLiteral("100,10,130,60"));
    }

    void handlesAreCreatedWhenShown()
    {
        ULVSceneItem rect(ULV::RectShape);
        ULVSceneItem circle(ULV::CircleShape);
        ULVSceneItem poly(ULV::PolyShape);
        QVERIFY(poly.setCoords(QStringLiteral("1,2,3,4,5,6")));
        QVERIFY(rect.childItems().isEmpty());
        rect.setCurrent(true);
        circle.setCurrent(true);
        poly.setCurrent(true);
        QCOMPARE(rect.resizers().size(), 8);
        QCOMPARE(circle.resizers().size(), 4);
        QCOMPARE(poly.vertexHandles().size(), 3);
        QCOMPARE(poly.childItems().size(), 3);
        // The list order of a rectangle matches the ResizerPos values, and other tests rely on
        // that when they call resizers().at(ULV::TopLeft).
        for (int i = 0; i < 8; ++i)
            QCOMPARE(int(rect.resizers().at(i)->position()), i);
        QCOMPARE(int(circle.resizers().at(1)->position()), int(ULV::TopRight));
        QVERIFY(rect.resizers().first()->isVisible());
        QVERIFY(rect.flags() & QGraphicsItem::ItemIsMovable);
        QCOMPARE(rect.brush().color().alpha(), 30);

        rect.setCurrent(false);
        // The handles are hidden, not deleted, when the area stops being the current one, so the
        // list can still be read here.
        QVERIFY(!rect.resizers().first()->isVisible());
        QVERIFY(!(rect.flags() & QGraphicsItem::ItemIsMovable));
        QCOMPARE(rect.brush().color().alpha(), 10);

        // New vertices, new handles, shown as the item is.
        QVERIFY(poly.setCoords(QStringLiteral("0,0,10,0,10,10,0,10")));
        QCOMPARE(poly.vertexHandles().size(), 4);
        // Four children and not seven: the three handles of the old outline must be gone from the
        // item as well as from the list.
        QCOMPARE(poly.childItems().size(), 4);
        QCOMPARE(poly.vertexHandles().at(3)->index(), 3);
        QVERIFY(poly.vertexHandles().at(3)->isVisible());
    }

    // Pointers to an area become null when it is deleted, whatever their
    // number, copies and order of going.
    void areaPointerFollowsDeletion()
    {
        auto *a = new ULVSceneItem(ULV::RectShape);
        auto *b = new ULVSceneItem(ULV::RectShape);
        ULVAreaPointer first(a);
        // The same area is in the list twice, so deleting it has to clear several pointers, not
        // just the one registered first or last.
        QVector<ULVAreaPointer> list{a, b, a};
        {
            const ULVAreaPointer gone(b); // leaves before b is deleted
            QCOMPARE(gone.data(), b);
        }
        ULVAreaPointer copy(first);
        // Pointing elsewhere must also end the tie to a, or deleting a would clear a pointer that
        // now belongs to b.
        copy = b;
        delete a;
        QCOMPARE(first.data(), nullptr);
        QCOMPARE(list.at(0).data(), nullptr);
        QCOMPARE(list.at(1).data(), b);
        QCOMPARE(list.at(2).data(), nullptr);
        QCOMPARE(copy.data(), b);
        // These pointers go before b does, so the deletion below must not touch them and must
        // still reach copy.
        list.clear();
        delete b;
        QCOMPARE(copy.data(), nullptr);
        // Assigning from a pointer that has already become null has to work like any other
        // assignment.
        first = copy;
        QCOMPARE(first.data(), nullptr);
    }

    // A big area paints through a pixmap of its own, but only once it is in
    // a scene: the reader makes all areas of a map before any is shown.
    void pixmapCacheOnlyInAScene()
    {
        auto *big = new ULVSceneItem(ULV::RectShape);
        QVERIFY(big->setCoords(QStringLiteral("0,0,200,100")));
        ULVSceneItem small(ULV::RectShape);
        QVERIFY(small.setCoords(QStringLiteral("0,0,4,4")));
        QCOMPARE(big->cacheMode(), QGraphicsItem::NoCache);

        QGraphicsScene scene;
        scene.addItem(big);
        scene.addItem(&small);
        QCOMPARE(big->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
        QCOMPARE(small.cacheMode(), QGraphicsItem::NoCache);
        // Turning caching off acts at once on an item already in a scene, and allowing it again
        // brings the pixmap back.
        big->setCachingAllowed(false);
        QCOMPARE(big->cacheMode(), QGraphicsItem::NoCache);
        big->setCachingAllowed(true);
        QCOMPARE(big->cacheMode(), QGraphicsItem::DeviceCoordinateCache);

        scene.removeItem(big);
        QCOMPARE(big->cacheMode(), QGraphicsItem::NoCache);
        // A scene deletes the items it still holds, and this one is a local variable that outlives
        // the scene, so it has to be taken out first. The removal of big likewise hands it back to
        // the test, which then deletes it.
        scene.removeItem(&small);
        delete big;
    }

    void handlePlacement()
    {
        QGraphicsScene scene;
        QGraphicsView view(&scene);
        auto *rect = new ULVSceneItem(ULV::RectShape);
        scene.addItem(rect); // the scene owns it
        QVERIFY(rect->setCoords(QStringLiteral("0,0,100,50")));
        rect->setPos(0, 0);
        rect->setCurrent(true);
        ULVSceneItemResizer *topLeft = rect->resizers().at(ULV::TopLeft);
        const QSize picture = topLeft->pixmap().size();
        // The handle's own top-left corner is placed half a picture up and left, which centres it
        // on the area's corner, rounded to whole units.
        QCOMPARE(topLeft->pos(), QPointF(std::round(-picture.width() / 2.0), std::round(-picture.height() / 2.0)));
        QCOMPARE(topLeft->cursor().shape(), Qt::SizeFDiagCursor);
        ULVSceneItemResizer *bottom = rect->resizers().at(ULV::Bottom);
        QCOMPARE(bottom->cursor().shape(), Qt::SizeVerCursor);

        // Zoomed to 200 %: told so, the item fits its handles to half their scale.
        view.scale(2, 2);
        // At half scale a handle keeps its size on the screen. Its extent in the scene is halved
        // too, so the centring offset becomes a quarter of the picture.
        rect->setViewScale(2.0);
        QCOMPARE(topLeft->scale(), 0.5);
        QCOMPARE(topLeft->pos(), QPointF(std::round(-picture.width() / 4.0), std::round(-picture.height() / 4.0)));

        // Circle handles sit on the circle at 45 degrees.
        auto *circle = new ULVSceneItem(ULV::CircleShape);
        scene.addItem(circle);
        QVERIFY(circle->setCoords(QStringLiteral("50,50,50")));
        circle->setCurrent(true);
        ULVSceneItemResizer *handle = circle->resizers().at(0);
        // The box is 100 wide. The square inside its circle has sides of 100 * sqrt(0.5), about
        // 70.7, which leaves about 14.6 on each side: there the 45 degree points lie.
        const double inset = (100 - std::sqrt(100.0 * 100.0 * 0.5)) * 0.5;
        // Half the picture's width at scale 0.5. setViewScale is not called for this circle, so it
        // is expected to have taken up the zoom of the view without it.
        const double half = 0.5 * 0.5 * picture.width();
        QCOMPARE(handle->pos().x(), std::round(inset - half));
    }

    void vertexHandlePlacement()
    {
        ULVSceneItem poly(ULV::PolyShape);
        QVERIFY(poly.setCoords(QStringLiteral("10.7,20,30,40,50,60")));
        poly.setCurrent(true);
        ULVSceneItemPolygonPoint *first = poly.vertexHandles().first();
        const QSize picture = first->pixmap().size();
        // The vertex at 10.7 has its handle centred on 10: the fraction is cut off, not rounded to
        // 11.
        QCOMPARE(first->pos(), QPointF(10 - picture.width() * 0.5, 20 - picture.height() * 0.5));
        QCOMPARE(first->cursor().shape(), Qt::SizeAllCursor);
    }

    // Real mouse gestures on the handles, through a view.
    void mouseDragOnHandles()
    {
        ReshapeNotingScene scene(0, 0, 400, 300);
        QGraphicsView view(&scene);
        view.setAlignment(Qt::AlignLeft | Qt::AlignTop);
        view.resize(500, 400);
        view.show();
        // The gestures go through the viewport of a real window, so it has to be on the screen
        // before the first press.
        QVERIFY(QTest::qWaitForWindowExposed(&view));

        auto *rect = new ULVSceneItem(ULV::RectShape);
        scene.addItem(rect);
        QVERIFY(rect->setCoords(QStringLiteral("100,100,200,150")));
        rect->setCurrent(true);
        // Drops anything reported while the area was set up, so the comparison below sees only
        // this gesture.
        scene.reshaped.clear();
        ULVSceneItemResizer *corner = rect->resizers().at(ULV::BottomRight);
        // Pressing the middle of the handle's picture makes sure that the handle, not the area
        // beneath it, gets the mouse.
        const QPointF grip = corner->sceneBoundingRect().center();
        const QPoint press = view.mapFromScene(grip);
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, press);
        QTest::mouseMove(view.viewport(), press + QPoint(30, 20));
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, press + QPoint(30, 20));
        QCOMPARE(rect->coords(), QStringLiteral("100,100,230,170"));
        QCOMPARE(scene.reshaped, QVector<ULVSceneItem *>{rect}); // once, at the release

        auto *poly = new ULVSceneItem(ULV::PolyShape);
        scene.addItem(poly);
        QVERIFY(poly->setCoords(QStringLiteral("20,20,60,20,40,60")));
        poly->setPos(3, 4);
        poly->setCurrent(true);
        scene.reshaped.clear();
        const QPoint vertex = view.mapFromScene(poly->vertexHandles().at(1)->sceneBoundingRect().center());
        QTest::mousePress(view.viewport(), Qt::LeftButton, {}, vertex);
        QTest::mouseMove(view.viewport(), view.mapFromScene(QPointF(90, 30)));
        QTest::mouseRelease(view.viewport(), Qt::LeftButton, {}, view.mapFromScene(QPointF(90, 30)));
        // Vertices are kept relative to the item, which sits at (3, 4), so the scene point (90,
        // 30) is stored as (87, 26).
        QCOMPARE(poly->points().at(1), QPointF(87, 26));
        QCOMPARE(scene.reshaped, QVector<ULVSceneItem *>{poly});
    }

    void hitShape()
    {
        ULVSceneItem circle(ULV::CircleShape);
        QVERIFY(circle.setCoords(QStringLiteral("50,50,50")));
        QVERIFY(circle.contains(QPointF(50, 50)));
        // Inside the bounding box but about 66 from the centre, beyond the radius of 50. The
        // rectangle below does contain the same point.
        QVERIFY(!circle.contains(QPointF(3, 3)));
        ULVSceneItem rect(ULV::RectShape);
        QVERIFY(rect.setCoords(QStringLiteral("0,0,100,100")));
        QVERIFY(rect.contains(QPointF(3, 3)));
        ULVSceneItem poly(ULV::PolyShape);
        QVERIFY(poly.setCoords(QStringLiteral("0,0,100,0,0,100")));
        QVERIFY(poly.contains(QPointF(10, 10)));
        // Also inside the bounding box, but past the slanted side, where x + y is 100.
        QVERIFY(!poly.contains(QPointF(90, 90)));
    }
};

QTEST_MAIN(TestSceneItem)
#include "tst_sceneitem.moc"
