// How the canvas follows its document: reloads, the per-origin and per-detail
// refreshes, and the view state kept in step with the document.
#include "fixtures.h"

#include "ulvsceneitempolygonpoint.h"
#include "ulvsceneitemresizer.h"

#include <QPainter>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>

#include <algorithm>
#include <cstdlib>

class TestSceneRefresh : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();

    void imageGivesSceneAndViewRectangles();
    void noDocumentClearsTheCanvas();
    void missingImageLetsRectanglesFollowItems();
    void newImageSource();

    void typedCoords_data();
    void typedCoords();
    void deletedAreaLeavesTheCanvas();
    void unselectedAreaStaysOnTheCanvas();

    void documentSwitchRestoresViewState();
    void undoReloadsWithoutHighlight();
    void zoomThereAndBack();
    void commandDetails();
    void pasteRebuilds();
    void sceneDoesNotDeleteAreas();
    void outlinesAreOneDevicePixel_data();
    void outlinesAreOneDevicePixel();
    void handlesKeepScreenSize_data();
    void handlesKeepScreenSize();
    void cachedAreasPaintAsUncached_data();
    void cachedAreasPaintAsUncached();
    void layerFollowsViewSize();
    void onlyAreasNearTheViewTakePixmaps();

private:
    int messages = 0;
};

void TestSceneRefresh::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    SceneFixture::invalidCoordsMessage = [this] { ++messages; };
}

void TestSceneRefresh::init()
{
    messages = 0;
}

void TestSceneRefresh::imageGivesSceneAndViewRectangles()
{
    SceneFixture f(640, 480);
    QCOMPARE(f.scene->image(), f.model->image());
    QCOMPARE(f.scene->sceneRect(), QRectF(0, 0, 640, 480));
    QCOMPARE(f.view->sceneRect(), QRectF(0, 0, 660, 500));
    QCOMPARE(f.scene->backgroundBrush().style(), Qt::NoBrush);

    // The image is painted at the scene origin at its natural size.
    QImage shot(100, 100, QImage::Format_RGB32);
    shot.fill(Qt::black);
    QPainter painter(&shot);
    f.scene->render(&painter, QRectF(0, 0, 100, 100), QRectF(600, 440, 100, 100));
    painter.end();
    QCOMPARE(shot.pixelColor(10, 10), QColor(200, 220, 240));
    QCOMPARE(shot.pixelColor(39, 39), QColor(200, 220, 240));
    QCOMPARE(shot.pixelColor(41, 41), QColor(Qt::black)); // nothing beyond the image
}

void TestSceneRefresh::noDocumentClearsTheCanvas()
{
    SceneFixture f;
    f.addArea(ULV::RectShape, QStringLiteral("10,10,60,40"));
    ULVItem *area = f.addArea(ULV::RectShape, QStringLiteral("100,100,700,600"));
    f.scene->setCurrentItem(area->sceneItem());
    QCOMPARE(f.topLevelCount(), 2);

    f.install(nullptr);
    QCOMPARE(f.scene->model(), nullptr);
    QCOMPARE(f.scene->image(), nullptr);
    QCOMPARE(f.scene->currentItem(), nullptr);
    QVERIFY(f.scene->items().isEmpty());
    QCOMPARE(f.model->items().size(), 2); // the areas themselves are untouched
    QCOMPARE(area->sceneItem()->scene(), nullptr);
    // The next paint lets both rectangles follow the items (none now).
    f.view->viewport()->repaint();
    QCOMPARE(f.scene->sceneRect(), QRectF());

    // Back again: everything is shown once more.
    f.install(f.model.get());
    QCOMPARE(f.topLevelCount(), 2);
    QCOMPARE(f.scene->sceneRect(), QRectF(0, 0, 640, 480));
    QCOMPARE(f.scene->currentItem(), area->sceneItem());
}

void TestSceneRefresh::missingImageLetsRectanglesFollowItems()
{
    SceneFixture f;
    auto doc = std::make_unique<ULVModel>();
    doc->setImageAttribute(ULV::ATTR_SRC, f.dir.filePath(QStringLiteral("missing.png")));
    QVERIFY(doc->image() == nullptr || doc->image()->isNull());
    auto *item = new ULVSceneItem(ULV::RectShape);
    item->setCoords(QStringLiteral("900,700,950,760"));
    auto *area = new ULVItem(item);
    area->setAttribute(ULV::ATTR_COORDS, item->coords());
    doc->addItem(area);
    f.install(doc.get());
    f.view->viewport()->repaint();
    // The area far outside the old image stays reachable.
    QCOMPARE(f.scene->sceneRect(), QRectF(900, 700, 50, 60));
    QCOMPARE(f.view->sceneRect(), QRectF(900, 700, 50, 60));
    f.install(nullptr);
}

void TestSceneRefresh::newImageSource()
{
    SceneFixture f;
    const QString other = f.makeImage(300, 200, QStringLiteral("other.png"));
    f.shown->setImageAttribute(ULV::ATTR_SRC, other);
    f.shown->recordChange(ULV::FromImageProperties, ULV::GeneralChange);
    QCOMPARE(f.scene->image(), f.shown->image());
    QCOMPARE(f.scene->sceneRect(), QRectF(0, 0, 300, 200));
    QCOMPARE(f.view->sceneRect(), QRectF(0, 0, 320, 220));
}

void TestSceneRefresh::typedCoords_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("after"); // the area's coords after the refresh
    QTest::addColumn<bool>("message");

    const int r = ULV::RectShape;
    const QString rect = QStringLiteral("10,10,60,40");
    QTest::newRow("rectangle moved and resized") << r << QStringLiteral("5,5,40,30")
                                                 << QStringLiteral("5,5,40,30") << false;
    QTest::newRow("three values for a rectangle") << r << QStringLiteral("1,2,3") << rect << true;
    QTest::newRow("trailing comma") << r << QStringLiteral("1,2,3,4,") << rect << true;
    QTest::newRow("not a number") << r << QStringLiteral("a,b,c,d") << rect << true;
    QTest::newRow("empty") << r << QString() << rect << true;
    QTest::newRow("circle") << int(ULV::CircleShape) << QStringLiteral("100,100,20")
                            << QStringLiteral("100,100,20") << false;
    QTest::newRow("polygon with odd count") << int(ULV::PolyShape) << QStringLiteral("1,2,3,4,5")
                                            << QStringLiteral("10,10,60,10,60,40") << true;
    // Accepted texts are stored as the canvas writes the shape it shows.
    QTest::newRow("rectangle typed backwards") << r << QStringLiteral("30,40,10,20")
                                               << QStringLiteral("10,20,30,40") << false;
    QTest::newRow("circle with a negative radius") << int(ULV::CircleShape) << QStringLiteral("50,50,-10")
                                                   << QStringLiteral("50,50,10") << false;
    QTest::newRow("rectangle with fractions") << r << QStringLiteral("1.9,2.9,10.5,10.5")
                                              << QStringLiteral("1,2,10,10") << false;
    QTest::newRow("rectangle with spaces") << r << QStringLiteral(" 5, 5 ,40,30")
                                           << QStringLiteral("5,5,40,30") << false;
    // The same numbers as the shape shown (another attribute edited, or the
    // coords retyped otherwise spelt): the text stays as it is.
    QTest::newRow("same numbers, other spelling") << r << QStringLiteral("10, 10, 60, 40")
                                                  << QStringLiteral("10, 10, 60, 40") << false;
    QTest::newRow("a million typed as an exponent") << r << QStringLiteral("0,0,1e6,5")
                                                    << QStringLiteral("0,0,1000000,5") << false;
}

void TestSceneRefresh::typedCoords()
{
    QFETCH(int, shape);
    QFETCH(QString, typed);
    QFETCH(QString, after);
    QFETCH(bool, message);

    SceneFixture f;
    const QString start = shape == ULV::CircleShape ? QStringLiteral("30,30,10")
                          : shape == ULV::PolyShape ? QStringLiteral("10,10,60,10,60,40")
                                                    : QStringLiteral("10,10,60,40");
    ULVItem *area = f.addArea(shape, start);
    f.scene->setCurrentItem(area->sceneItem());
    const int snapshots = f.model->history().count();

    // What the area properties panel does when the user types a value.
    area->setAttribute(ULV::ATTR_COORDS, typed);
    f.shown->recordChange(ULV::FromItemProperties, ULV::GeneralChange);

    QCOMPARE(messages, message ? 1 : 0);
    QCOMPARE(area->attribute(ULV::ATTR_COORDS), after);
    // the canvas shows those numbers (its own text may be spelt otherwise)
    QVERIFY2(sameCoordValues(area->sceneItem()->coords(), after), qPrintable(area->sceneItem()->coords()));
    QCOMPARE(f.scene->currentItem(), area->sceneItem());
    if (message) {
        // The text put back is recorded as coming from the canvas; the code is
        // the one before the bad text, so the history holds one more snapshot
        // (the bad one) at most.
        QCOMPARE(f.model->changeOrigin(), int(ULV::FromScene));
        QVERIFY(f.model->code(false).contains(start));
    } else if (typed != after) {
        // The canvas's own text replaces the typed one, recorded as its change.
        QCOMPARE(f.model->changeOrigin(), int(ULV::FromScene));
        QVERIFY(f.model->code(false).contains(QStringLiteral("coords=\"%1\"").arg(after)));
        QVERIFY(!f.model->code(false).contains(typed));
    } else {
        QCOMPARE(f.model->changeOrigin(), int(ULV::FromItemProperties));
        QCOMPARE(f.model->history().count(), snapshots + 1);
    }
}

void TestSceneRefresh::deletedAreaLeavesTheCanvas()
{
    SceneFixture f;
    ULVItem *first = f.addArea(ULV::RectShape, QStringLiteral("10,10,60,40"));
    ULVItem *doomed = f.addArea(ULV::CircleShape, QStringLiteral("100,100,20"));
    ULVItem *last = f.addArea(ULV::PolyShape, QStringLiteral("200,200,250,200,250,250"));
    f.scene->setCurrentItem(doomed->sceneItem());
    ULVSceneItem *doomedItem = doomed->sceneItem();
    const QPointF lastPos = last->sceneItem()->pos();

    // The delete command: unlink the current area and record.
    f.shown->removeItem(doomed);
    QVERIFY(doomedItem->scene() == f.scene); // still shown until the refresh
    f.shown->recordChange(ULV::FromItemProperties, ULV::GeneralChange);
    QCOMPARE(f.scene->currentItem(), nullptr);
    QCOMPARE(f.topLevelCount(), 2);
    QCOMPARE(first->sceneItem()->scene(), f.scene);
    QCOMPARE(last->sceneItem()->scene(), f.scene);
    QCOMPARE(last->sceneItem()->pos(), lastPos);
    // Stacking order unchanged: the later area is still on top.
    QVERIFY(last->sceneItem()->zValue() >= first->sceneItem()->zValue());
    const QList<QGraphicsItem *> order = f.scene->items(Qt::AscendingOrder);
    QVERIFY(order.indexOf(first->sceneItem()) < order.indexOf(last->sceneItem()));
}

// The area panel may record with no area current while the canvas still
// highlights one that belongs to the document: it must not vanish.
void TestSceneRefresh::unselectedAreaStaysOnTheCanvas()
{
    SceneFixture f;
    ULVItem *area = f.addArea(ULV::RectShape, QStringLiteral("10,10,60,40"));
    f.scene->setCurrentItem(area->sceneItem());
    f.shown->setCurrentItem(nullptr);
    f.shown->recordChange(ULV::FromItemProperties, ULV::GeneralChange);
    QCOMPARE(f.scene->currentItem(), nullptr);
    QCOMPARE(area->sceneItem()->scene(), f.scene);
    QVERIFY(!area->sceneItem()->isCurrent());
}

void TestSceneRefresh::documentSwitchRestoresViewState()
{
    SceneFixture f;
    ULVModel *a = f.model.get();
    ULVItem *aSecond = nullptr;
    f.addArea(ULV::RectShape, QStringLiteral("10,10,60,40"));
    aSecond = f.addArea(ULV::RectShape, QStringLiteral("100,100,160,140"));
    f.scene->setCurrentItem(aSecond->sceneItem());
    a->setZoom(200);
    a->setAntialiasing(false);
    a->setColor(Qt::red);
    a->setTool(ULV::CircleTool);
    a->setSmoothing(1);
    f.command(ULV::ZoomChange);
    f.command(ULV::AliasingChange);
    f.command(ULV::ColorChange);
    f.command(ULV::ToolChange);
    f.command(ULV::SmoothingChange);

    std::unique_ptr<ULVModel> b = f.newModel(f.makeImage(320, 240, QStringLiteral("b.png")));
    b->setColor(Qt::blue);
    b->setSmoothing(0);
    auto *bItem = new ULVSceneItem(ULV::CircleShape);
    bItem->setCoords(QStringLiteral("50,50,20"));
    auto *bArea = new ULVItem(bItem);
    bArea->setAttribute(ULV::ATTR_COORDS, bItem->coords());
    b->addItem(bArea);
    b->setCurrentItem(bArea);

    f.install(b.get());
    QCOMPARE(f.view->transform().m11(), 1.0);
    QVERIFY(f.view->renderHints() & QPainter::Antialiasing);
    QVERIFY(f.view->renderHints() & QPainter::SmoothPixmapTransform);
    QCOMPARE(f.scene->pen().color(), QColor(Qt::blue));
    QCOMPARE(f.scene->pen().widthF(), 0.0);
    QCOMPARE(f.scene->tool(), int(ULV::SelectTool));
    QCOMPARE(f.scene->samplingPeriod(), 4);
    QCOMPARE(f.scene->currentItem(), bItem);
    QVERIFY(bItem->isCurrent());
    QCOMPARE(f.topLevelCount(), 1);
    QCOMPARE(f.scene->sceneRect(), QRectF(0, 0, 320, 240));

    f.install(a);
    QCOMPARE(f.view->transform().m11(), 2.0);
    QCOMPARE(f.view->transform().m22(), 2.0);
    QVERIFY(!(f.view->renderHints() & QPainter::Antialiasing));
    QVERIFY(!(f.view->renderHints() & QPainter::SmoothPixmapTransform));
    QCOMPARE(f.scene->pen().color(), QColor(Qt::red));
    QCOMPARE(f.scene->tool(), int(ULV::CircleTool));
    QCOMPARE(f.scene->samplingPeriod(), 6);
    QCOMPARE(f.scene->currentItem(), aSecond->sceneItem());
    QVERIFY(aSecond->sceneItem()->isCurrent());
    QCOMPARE(f.model->currentItem(), aSecond);
    QCOMPARE(f.topLevelCount(), 2);
    QCOMPARE(bItem->scene(), nullptr);
    QCOMPARE(f.scene->sceneRect(), QRectF(0, 0, 640, 480));

    // A new circle takes the document's colour.
    f.drag(300, 300, 320, 320);
    QCOMPARE(a->items().size(), 3);
    QCOMPARE(a->items().last()->sceneItem()->pen().color(), QColor(Qt::red));
    QCOMPARE(a->items().last()->color(), QColor(Qt::red));
}

void TestSceneRefresh::undoReloadsWithoutHighlight()
{
    SceneFixture f;
    f.setTool(ULV::RectTool);
    f.drag(10, 10, 50, 40);
    f.setTool(ULV::RectTool);
    f.drag(100, 100, 150, 140);
    QCOMPARE(f.model->items().size(), 2);
    QVERIFY(f.model->canUndo());

    // The undo command: step back, then reinstall the same document.
    f.shown->undo();
    f.shown->setChangeOrigin(ULV::FromCommand);
    f.shown->setChangeDetail(ULV::UndoChange);
    f.scene->updateFromModel(f.shown);

    const QVector<ULVItem *> areas = f.model->items();
    QCOMPARE(areas.size(), 1);
    QCOMPARE(areas.first()->attribute(ULV::ATTR_COORDS), QStringLiteral("10,10,51,41"));
    QCOMPARE(f.topLevelCount(), 1);
    QCOMPARE(areas.first()->sceneItem()->scene(), f.scene);
    QCOMPARE(f.scene->currentItem(), nullptr);
    QVERIFY(!areas.first()->sceneItem()->isCurrent());

    // Redo brings the second area back, again without highlight.
    f.shown->redo();
    f.shown->setChangeDetail(ULV::RedoChange);
    f.scene->updateFromModel(f.shown);
    QCOMPARE(f.model->items().size(), 2);
    QCOMPARE(f.topLevelCount(), 2);
    QCOMPARE(f.scene->currentItem(), nullptr);

    // The reloaded areas can be selected and moved as usual.
    f.drag(120, 120, 130, 125);
    QCOMPARE(f.model->items().last()->attribute(ULV::ATTR_COORDS), QStringLiteral("110,105,161,146"));
}

void TestSceneRefresh::zoomThereAndBack()
{
    SceneFixture f;
    for (double zoom : {200.0, 100.0, 33.0, 600.0, 100.0}) {
        f.shown->setZoom(zoom);
        f.command(ULV::ZoomChange);
        QCOMPARE(f.scene->zoom(), zoom);
        QVERIFY(qFuzzyCompare(f.view->transform().m11(), zoom / 100.0));
    }
    QCOMPARE(f.view->transform(), QTransform());
    // A zoom of zero would make the view unusable: it is not applied.
    f.shown->setZoom(0);
    f.command(ULV::ZoomChange);
    QCOMPARE(f.scene->zoom(), 100.0);
    QCOMPARE(f.view->transform(), QTransform());
}

void TestSceneRefresh::commandDetails()
{
    SceneFixture f;
    f.shown->setAntialiasing(false);
    f.command(ULV::AliasingChange);
    QVERIFY(!(f.view->renderHints() & QPainter::Antialiasing));
    f.shown->setAntialiasing(true);
    f.command(ULV::AliasingChange);
    QVERIFY(f.view->renderHints() & QPainter::Antialiasing);

    f.shown->setColor(QColor(10, 200, 30));
    f.command(ULV::ColorChange);
    QCOMPARE(f.scene->pen().color(), QColor(10, 200, 30));
    QCOMPARE(f.scene->pen().style(), Qt::SolidLine);
    QVERIFY(f.scene->pen().isCosmetic());

    f.shown->setSmoothing(2);
    f.command(ULV::SmoothingChange);
    QCOMPARE(f.scene->samplingPeriod(), 8);
    f.shown->setSmoothing(-1); // no menu entry matched
    f.command(ULV::SmoothingChange);
    QCOMPARE(f.scene->samplingPeriod(), 2);

    f.setTool(ULV::PolyTool);
    QCOMPARE(f.scene->tool(), int(ULV::PolyTool));

    // Changes from other views leave the canvas alone.
    f.shown->setTool(ULV::RectTool);
    f.shown->recordChange(ULV::FromMapsExplorer, ULV::ToolChange);
    QCOMPARE(f.scene->tool(), int(ULV::PolyTool));
}

void TestSceneRefresh::pasteRebuilds()
{
    SceneFixture f;
    ULVItem *area = f.addArea(ULV::RectShape, QStringLiteral("10,10,60,40"));
    f.scene->setCurrentItem(area->sceneItem());
    auto *copy = new ULVItem(*area); // owned by the document
    f.shown->addItem(copy);
    f.command(ULV::GeneralChange);
    QCOMPARE(f.topLevelCount(), 2);
    QCOMPARE(copy->sceneItem()->scene(), f.scene);
    QCOMPARE(f.scene->currentItem(), area->sceneItem());
    QVERIFY(area->sceneItem()->isCurrent());
    QVERIFY(!copy->sceneItem()->isCurrent());
    // The copy lies on top and takes the click; its handle drag reports once it ends.
    f.click(20, 20);
    QCOMPARE(f.model->currentItem(), copy);
    QSignalSpy changed(f.shown, &ULVModel::changed);
    f.drag(10, 10, 0, 0);
    QCOMPARE(copy->attribute(ULV::ATTR_COORDS), QStringLiteral("0,0,60,40"));
    QCOMPARE(area->attribute(ULV::ATTR_COORDS), QStringLiteral("10,10,60,40"));
    QVERIFY(changed.count() >= 1);
}

void TestSceneRefresh::sceneDoesNotDeleteAreas()
{
    SceneFixture f;
    ULVItem *area = f.addArea(ULV::RectShape, QStringLiteral("10,10,60,40"));
    f.setTool(ULV::PolyTool);
    f.click(100, 100);
    f.click(150, 100); // a polygon in progress: its rubber lines belong to the canvas
    f.view.reset();    // the canvas goes first
    QCOMPARE(area->sceneItem()->scene(), nullptr);
    QCOMPARE(area->attribute(ULV::ATTR_COORDS), QStringLiteral("10,10,60,40"));
}

// Every area's outline is one device pixel wide at any zoom, however the area
// came to be.
void TestSceneRefresh::outlinesAreOneDevicePixel_data()
{
    QTest::addColumn<QString>("origin");
    QTest::newRow("drawn") << "drawn";
    QTest::newRow("read from map code") << "read";
    QTest::newRow("after undo") << "undo";
    QTest::newRow("after the colour command") << "colour";
    QTest::newRow("pasted copy") << "paste";
}

void TestSceneRefresh::outlinesAreOneDevicePixel()
{
    QFETCH(QString, origin);
    SceneFixture f;
    f.setTool(ULV::RectTool);
    f.drag(10, 10, 60, 40);
    QCOMPARE(f.model->items().size(), 1);
    if (origin == QLatin1String("read")) {
        QVERIFY(f.shown->readCode(f.shown->code(true)));
        f.command(ULV::GeneralChange);
    } else if (origin == QLatin1String("undo")) {
        f.setTool(ULV::RectTool);
        f.drag(100, 100, 150, 150);
        f.shown->undo();
        f.shown->setChangeOrigin(ULV::FromCommand);
        f.shown->setChangeDetail(ULV::UndoChange);
        f.scene->updateFromModel(f.shown);
    } else if (origin == QLatin1String("colour")) {
        f.model->items().first()->setColor(QColor(200, 0, 0));
        f.command(ULV::ColorChange);
    } else if (origin == QLatin1String("paste")) {
        f.shown->addItem(new ULVItem(*f.model->items().first())); // owned by the document
        f.command(ULV::GeneralChange);
    }
    const QVector<ULVItem *> areas = f.model->items();
    QVERIFY(!areas.isEmpty());
    for (const ULVItem *area : areas) {
        const QPen pen = area->sceneItem()->pen();
        QVERIFY(pen.isCosmetic());
        QCOMPARE(pen.widthF(), 0.0);
        QCOMPARE(area->sceneItem()->scene(), f.scene);
    }
    if (origin == QLatin1String("colour"))
        QCOMPARE(areas.first()->color(), QColor(200, 0, 0));
}

// Handles are drawn at the inverse of the zoom, so their screen size never
// changes, whenever and however they were made.
void TestSceneRefresh::handlesKeepScreenSize_data()
{
    QTest::addColumn<double>("zoom");
    QTest::addColumn<QString>("how");
    for (double zoom : {25.0, 400.0}) {
        const QByteArray z = QByteArray::number(zoom) + " %, ";
        QTest::newRow(z + "selected by Tab") << zoom << "tab";
        QTest::newRow(z + "clicked") << zoom << "click";
        QTest::newRow(z + "drawn") << zoom << "drawn";
        QTest::newRow(z + "selected, then zoomed") << zoom << "zoomed";
        QTest::newRow(z + "after undo") << zoom << "undo";
        QTest::newRow(z + "polygon selected by Tab") << zoom << "polygon";
    }
}

void TestSceneRefresh::handlesKeepScreenSize()
{
    QFETCH(double, zoom);
    QFETCH(QString, how);
    SceneFixture f(2000, 2000);
    ULVItem *area = f.addArea(ULV::RectShape, QStringLiteral("100,100,300,240"));
    ULVItem *polygon = f.addArea(ULV::PolyShape, QStringLiteral("400,400,600,400,500,600"));
    // Painted once at 100 % so that nothing depends on a first paint.
    f.view->viewport()->repaint();
    if (how != QLatin1String("zoomed")) {
        f.shown->setZoom(zoom);
        f.command(ULV::ZoomChange);
        f.view->viewport()->repaint();
    }
    ULVSceneItem *item = nullptr;
    if (how == QLatin1String("tab") || how == QLatin1String("zoomed") || how == QLatin1String("polygon")) {
        // What "Item suivant" does.
        ULVItem *chosen = how == QLatin1String("polygon") ? polygon : area;
        f.shown->setCurrentItem(chosen);
        f.command(ULV::GeneralChange);
        item = chosen->sceneItem();
    } else if (how == QLatin1String("click")) {
        f.view->centerOn(150, 150);
        f.click(150, 150);
        item = area->sceneItem();
    } else if (how == QLatin1String("drawn")) {
        f.setTool(ULV::RectTool);
        f.view->centerOn(1050, 1050);
        f.drag(1000, 1000, 1100, 1100);
        item = f.model->items().last()->sceneItem();
    } else if (how == QLatin1String("undo")) {
        f.shown->setCurrentItem(area);
        f.command(ULV::GeneralChange);
        f.shown->undo();
        f.shown->setChangeOrigin(ULV::FromCommand);
        f.shown->setChangeDetail(ULV::UndoChange);
        f.scene->updateFromModel(f.shown);
        f.scene->setCurrentItem(f.model->items().first()->sceneItem());
        item = f.model->items().first()->sceneItem();
    }
    if (how == QLatin1String("zoomed")) {
        f.shown->setZoom(zoom);
        f.command(ULV::ZoomChange);
    }
    QVERIFY(item);
    QVERIFY(item->isCurrent());
    QList<QGraphicsPixmapItem *> handles;
    for (ULVSceneItemResizer *handle : item->resizers())
        handles << handle;
    for (ULVSceneItemPolygonPoint *handle : item->vertexHandles())
        handles << handle;
    QVERIFY(!handles.isEmpty());
    // No paint in between: the scale is right as soon as the handle exists.
    for (QGraphicsPixmapItem *handle : std::as_const(handles)) {
        QVERIFY(handle->isVisible());
        QCOMPARE(handle->scale(), 100.0 / zoom);
        const QRect onScreen = f.view->mapFromScene(handle->sceneBoundingRect()).boundingRect();
        QVERIFY2(qAbs(onScreen.width() - handle->pixmap().width()) <= 2,
                 qPrintable(QString::number(onScreen.width())));
    }
}

void TestSceneRefresh::cachedAreasPaintAsUncached_data()
{
    // Areas paint through cached pictures: each big one through a pixmap of
    // its own, or all of them through the canvas's layer of areas. After each
    // change the view must look exactly as when every area paints directly.
    QTest::addColumn<QString>("change");
    QTest::addColumn<bool>("layering");
    // areas painting through a pixmap once the zoom has settled, or through the layer
    QTest::addColumn<int>("cachedCount");
    const struct {
        const char *name;
        const char *change;
        int pixmaps;
        int layered;
    } rows[] = {
        {"first paint", "", 3, 2},
        {"zoom in and back", "zoom", 3, 2},
        {"fractional zoom", "zoom 150", 3, 2},
        {"small on screen", "zoom 25", 0, 2},
        {"antialiasing off", "aliased", 3, 2},
        {"antialiasing off and on", "aliased and back", 3, 2},
        {"other area current", "current", 3, 2},
        {"no current area", "none", 3, 3},
        {"current under a later area", "covered", 3, 1},
        {"area moved", "moved", 3, 2},
        {"area made small", "shrunk", 2, 2},
        {"outline colour", "colour", 3, 2},
        {"other image", "image", 3, 2},
    };
    for (const auto &row : rows) {
        QTest::addRow("%s, own pixmaps", row.name) << QString::fromLatin1(row.change) << false << row.pixmaps;
        QTest::addRow("%s, layer", row.name) << QString::fromLatin1(row.change) << true << row.layered;
    }
}

void TestSceneRefresh::cachedAreasPaintAsUncached()
{
    QFETCH(QString, change);
    QFETCH(bool, layering);
    QFETCH(int, cachedCount);
    SceneFixture f;
    ULVItem *rectangle = f.addArea(ULV::RectShape, QStringLiteral("10,10,60,40"));
    ULVItem *circle = f.addArea(ULV::CircleShape, QStringLiteral("120,90,33"));
    ULVItem *polygon = f.addArea(ULV::PolyShape, QStringLiteral("200,20,260,35,230,95,205,60"));
    f.scene->setLayering(layering);
    f.scene->setCurrentItem(polygon->sceneItem());
    f.scene->setAntialiasing(true);
    const auto grab = [&f] {
        QCoreApplication::processEvents();
        return f.view->viewport()->grab().toImage();
    };
    grab(); // the cache is made

    if (change == QLatin1String("zoom")) {
        f.scene->setZoom(200);
        grab();
        f.scene->setZoom(100);
    } else if (change.startsWith(QLatin1String("zoom "))) {
        f.scene->setZoom(change.mid(5).toDouble());
    } else if (change.startsWith(QLatin1String("aliased"))) {
        f.scene->setAntialiasing(false);
        if (change.endsWith(QLatin1String("back"))) {
            grab();
            f.scene->setAntialiasing(true);
        }
    } else if (change == QLatin1String("current")) {
        f.scene->setCurrentItem(circle->sceneItem());
    } else if (change == QLatin1String("none")) {
        f.scene->setCurrentItem(nullptr);
    } else if (change == QLatin1String("covered")) {
        // the circle comes after the rectangle and now lies over it
        f.scene->setCurrentItem(rectangle->sceneItem());
        grab();
        circle->sceneItem()->setCoords(QStringLiteral("55,35,20"));
    } else if (change == QLatin1String("moved")) {
        circle->sceneItem()->setCoords(QStringLiteral("300,200,50"));
    } else if (change == QLatin1String("shrunk")) {
        circle->sceneItem()->setCoords(QStringLiteral("120,90,5"));
    } else if (change == QLatin1String("colour")) {
        circle->sceneItem()->setPen(QPen(QColor(250, 30, 160)));
    } else if (change == QLatin1String("image")) {
        f.shown->setImageAttribute(ULV::ATTR_SRC, f.makeImage(500, 400, QStringLiteral("other.png")));
        f.shown->recordChange(ULV::FromImageProperties, ULV::GeneralChange);
    }
    // While a zoom settles the areas paint directly; then through their
    // pixmaps again.
    const auto cachedAreas = [&f, layering] {
        if (layering)
            return f.scene->areaLayer()->scene() ? f.scene->areaLayer()->areaCount() : 0;
        const QList<QGraphicsItem *> items = f.scene->items();
        return int(std::count_if(items.cbegin(), items.cend(),
                                 [](QGraphicsItem *item) { return item->cacheMode() != QGraphicsItem::NoCache; }));
    };
    QTRY_COMPARE(cachedAreas(), cachedCount);
    const QImage cached = grab();

    f.scene->setLayering(false);
    QCOMPARE(f.scene->areaLayer()->scene(), nullptr);
    const QList<QGraphicsItem *> items = f.scene->items();
    for (QGraphicsItem *item : items)
        item->setCacheMode(QGraphicsItem::NoCache);
    // A pixmap composited onto the image rounds translucent pixels at most
    // two levels apart from painting them there directly; a stale cache
    // (old zoom, old antialiasing, old shape or colour) differs far more.
    const QImage direct = grab();
    QCOMPARE(cached.size(), direct.size());
    for (int y = 0; y < direct.height(); ++y) {
        for (int x = 0; x < direct.width(); ++x) {
            const QRgb c = cached.pixel(x, y);
            const QRgb d = direct.pixel(x, y);
            const int difference = std::max({std::abs(qRed(c) - qRed(d)), std::abs(qGreen(c) - qGreen(d)),
                                             std::abs(qBlue(c) - qBlue(d))});
            if (difference > 2)
                QFAIL(qPrintable(QStringLiteral("pixel %1,%2: %3 cached, %4 direct").arg(x).arg(y)
                                     .arg(c, 8, 16).arg(d, 8, 16)));
        }
    }
}

// The layer of areas is used while all the areas fit in a picture not much
// larger than the view: a smaller window gives the areas back to themselves,
// a larger one takes them in again.
void TestSceneRefresh::layerFollowsViewSize()
{
    SceneFixture f;
    f.addArea(ULV::RectShape, QStringLiteral("10,10,600,460"));
    f.addArea(ULV::CircleShape, QStringLiteral("120,90,33"));
    const auto layered = [&f] { return f.scene->areaLayer()->scene() ? f.scene->areaLayer()->areaCount() : 0; };
    QTRY_COMPARE(layered(), 2);

    f.view->resize(200, 150);
    QTRY_COMPARE(layered(), 0);
    for (ULVItem *area : f.shown->items())
        QVERIFY(!area->sceneItem()->isLayered() && !(area->sceneItem()->flags() & QGraphicsItem::ItemHasNoContents));

    f.view->resize(800, 600);
    QTRY_COMPARE(layered(), 2);
}

// A map wider than the view: the areas far out of view take no pixmap until
// the view is scrolled near them, and then before the view paints them.
void TestSceneRefresh::onlyAreasNearTheViewTakePixmaps()
{
    SceneFixture f(6000, 500);
    f.scene->setLayering(false);
    ULVItem *near = f.addArea(ULV::RectShape, QStringLiteral("10,10,200,200"));
    ULVItem *far = f.addArea(ULV::RectShape, QStringLiteral("5700,10,5900,200"));
    f.view->horizontalScrollBar()->setValue(f.view->horizontalScrollBar()->minimum());
    QTRY_COMPARE(near->sceneItem()->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
    QCOMPARE(far->sceneItem()->cacheMode(), QGraphicsItem::NoCache);
    // past the settling of the view's first size, when the pixmaps wait
    QTest::qWait(600);
    QCOMPARE(far->sceneItem()->cacheMode(), QGraphicsItem::NoCache);

    f.view->horizontalScrollBar()->setValue(f.view->horizontalScrollBar()->maximum());
    QCOMPARE(far->sceneItem()->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
    // an area once cached keeps its pixmap when it leaves the view
    QCOMPARE(near->sceneItem()->cacheMode(), QGraphicsItem::DeviceCoordinateCache);
}

QTEST_MAIN(TestSceneRefresh)
#include "tst_scenerefresh.moc"
