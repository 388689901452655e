// Gestures interrupted half-way: whatever happens while the mouse button is
// held or a polygon is being clicked (selection stepping, a tool key, undo,
// redo, a document switch, closing), the gesture ends finished or cleanly
// cancelled, no existing area is changed by the rest of it, no canvas item is
// shared by two areas or left on the canvas without one, and no half-drawn
// shape lingers.
#include "fixtures.h"
#include "ulvsceneitemresizer.h"

#include <QSet>
#include <QStandardPaths>

namespace {

enum Gesture { Rectangle, Circle, Polygon, FreeHand, MoveArea, HandleResize };
enum Interruption { Tab, ToolKey, Undo, Redo, Switch, Close };

} // namespace

Q_DECLARE_METATYPE(Gesture)
Q_DECLARE_METATYPE(Interruption)

class TestGestures : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void interrupted_data();
    void interrupted();

private:
    static QHash<ULVItem *, QString> coordsOf(const ULVModel *doc);
};

QHash<ULVItem *, QString> TestGestures::coordsOf(const ULVModel *doc)
{
    QHash<ULVItem *, QString> texts;
    if (doc) {
        const QVector<ULVItem *> areas = doc->items();
        for (ULVItem *area : areas)
            texts.insert(area, area->attribute(ULV::ATTR_COORDS));
    }
    return texts;
}

void TestGestures::interrupted_data()
{
    QTest::addColumn<Gesture>("gesture");
    QTest::addColumn<Interruption>("interruption");
    QTest::addColumn<int>("toolKey");

    const QList<QPair<Gesture, const char *>> gestures = {
        {Rectangle, "rectangle"}, {Circle, "circle"}, {Polygon, "polygon"},
        {FreeHand, "freehand"}, {MoveArea, "moving an area"}, {HandleResize, "resizing by a handle"}};
    const QList<QPair<int, const char *>> tools = {
        {ULV::SelectTool, "S"}, {ULV::RectTool, "R"}, {ULV::CircleTool, "C"},
        {ULV::PolyTool, "P"}, {ULV::FreeHandTool, "F"}};
    for (const auto &[gesture, name] : gestures) {
        const QByteArray g(name);
        QTest::newRow(g + " / Tab") << gesture << Tab << 0;
        for (const auto &[tool, key] : tools)
            QTest::newRow(g + " / tool key " + key) << gesture << ToolKey << tool;
        QTest::newRow(g + " / undo") << gesture << Undo << 0;
        QTest::newRow(g + " / redo") << gesture << Redo << 0;
        QTest::newRow(g + " / document switch") << gesture << Switch << 0;
        QTest::newRow(g + " / closing") << gesture << Close << 0;
    }
}

void TestGestures::interrupted()
{
    QFETCH(Gesture, gesture);
    QFETCH(Interruption, interruption);
    QFETCH(int, toolKey);

    SceneFixture f;
    ULVItem *bedroom = f.addArea(ULV::RectShape, QStringLiteral("10,10,60,40"));
    f.addArea(ULV::CircleShape, QStringLiteral("200,200,30"));
    f.addArea(ULV::PolyShape, QStringLiteral("400,50,450,60,420,120"));
    if (interruption == Redo) {
        // Something to redo: the last area comes back mid-gesture.
        f.addArea(ULV::RectShape, QStringLiteral("500,400,540,440"));
        f.shown->undo();
        f.shown->setChangeOrigin(ULV::FromCommand);
        f.shown->setChangeDetail(ULV::UndoChange);
        f.scene->updateFromModel(f.shown);
        bedroom = f.shown->items().first();
    }
    // Bedroom is selected, as in the report.
    f.scene->setCurrentItem(bedroom->sceneItem());

    std::unique_ptr<ULVModel> other = f.newModel(f.makeImage(640, 480, QStringLiteral("other.png")));
    auto *otherItem = new ULVSceneItem(ULV::RectShape); // owned by its area
    QVERIFY(otherItem->setCoords(QStringLiteral("20,20,80,80")));
    auto *otherArea = new ULVItem(otherItem); // owned by the other document
    otherArea->setAttribute(ULV::ATTR_COORDS, otherItem->coords());
    other->addItem(otherArea);
    other->setCurrentItem(otherArea);

    // The gesture, stopped half-way.
    switch (gesture) {
    case Rectangle:
    case Circle:
        f.setTool(gesture == Rectangle ? ULV::RectTool : ULV::CircleTool);
        f.move(300, 300);
        f.press(300, 300);
        f.move(340, 330);
        break;
    case Polygon:
        f.setTool(ULV::PolyTool);
        f.click(300, 300);
        f.click(350, 300);
        f.move(360, 350);
        break;
    case FreeHand:
        f.setTool(ULV::FreeHandTool);
        f.move(300, 300);
        f.press(300, 300);
        for (int i = 1; i <= 25; ++i)
            f.move(300 + 2 * i, 300 + (i % 5) * 3);
        break;
    case MoveArea:
        f.move(30, 20);
        f.press(30, 20);
        f.move(80, 70);
        break;
    case HandleResize: {
        ULVSceneItemResizer *corner = bedroom->sceneItem()->resizers().at(ULV::BottomRight);
        const QPointF grip = corner->sceneBoundingRect().center();
        f.move(grip.x(), grip.y());
        f.press(grip.x(), grip.y());
        f.move(grip.x() + 40, grip.y() + 30);
        break;
    }
    }

    ULVModel *started = f.shown;
    const QHash<ULVItem *, QString> beforeThis = coordsOf(started);
    const QHash<ULVItem *, QString> beforeOther = coordsOf(other.get());

    // The interruption, as the main window's commands make it.
    switch (interruption) {
    case Tab: {
        const QVector<ULVItem *> areas = f.shown->items();
        f.shown->setCurrentItem(areas.at((areas.indexOf(f.shown->currentItem()) + 1) % areas.size()));
        f.command(ULV::GeneralChange);
        break;
    }
    case ToolKey:
        f.setTool(toolKey);
        break;
    case Undo:
    case Redo:
        if (interruption == Undo)
            f.shown->undo();
        else
            f.shown->redo();
        f.shown->setChangeOrigin(ULV::FromCommand);
        f.shown->setChangeDetail(interruption == Undo ? ULV::UndoChange : ULV::RedoChange);
        f.scene->updateFromModel(f.shown);
        break;
    case Switch:
        f.install(other.get());
        break;
    case Close:
        // The closed document's successor is shown, then the closed one goes.
        f.install(other.get());
        f.model.reset();
        started = nullptr;
        break;
    }
    const QHash<ULVItem *, QString> afterInterruptionThis = coordsOf(started);

    // The rest of the gesture: the mouse goes on and is released; a polygon
    // gets one more click and a double click.
    f.move(380, 360);
    f.release(380, 360);
    if (gesture == Polygon) {
        f.click(390, 420);
        f.doubleClick(330, 420);
    }
    f.move(100, 300);

    // No area that existed when the interruption came was changed by the
    // rest of the gesture (undo and redo change the list themselves).
    const QHash<ULVItem *, QString> afterThis = coordsOf(started);
    for (auto it = afterInterruptionThis.cbegin(); it != afterInterruptionThis.cend(); ++it) {
        if (interruption != Undo && interruption != Redo)
            QCOMPARE(it.value(), beforeThis.value(it.key()));
        if (afterThis.contains(it.key()))
            QCOMPARE(afterThis.value(it.key()), it.value());
    }
    QCOMPARE(coordsOf(other.get()), beforeOther);
    if (started) {
        for (ULVItem *area : afterInterruptionThis.keys())
            QVERIFY2(afterThis.contains(area), "an area disappeared");
    }

    // Only a polygon left by a tool key may be finished, into its own document.
    const int added = int(afterThis.size() - afterInterruptionThis.size());
    if (gesture == Polygon && interruption == ToolKey)
        QVERIFY(added <= 1);
    else
        QCOMPARE(added, 0);

    // One item per area, each area's text is its item's geometry, and the
    // canvas shows exactly the shown document's areas: nothing else lingers.
    QSet<ULVSceneItem *> owned;
    for (const ULVModel *doc : {static_cast<const ULVModel *>(started), static_cast<const ULVModel *>(other.get())}) {
        if (!doc)
            continue;
        const QVector<ULVItem *> areas = doc->items();
        for (const ULVItem *area : areas) {
            QVERIFY2(!owned.contains(area->sceneItem()), "two areas share a canvas item");
            owned.insert(area->sceneItem());
            QCOMPARE(area->attribute(ULV::ATTR_COORDS), area->sceneItem()->coords());
        }
    }
    QSet<ULVSceneItem *> shownItems;
    const QVector<ULVItem *> shownAreas = f.shown->items();
    for (const ULVItem *area : shownAreas)
        shownItems.insert(area->sceneItem());
    const QList<QGraphicsItem *> all = f.scene->items();
    int topLevel = 0;
    for (QGraphicsItem *item : all) {
        if (item->parentItem() || item == f.scene->areaLayer())
            continue;
        ++topLevel;
        auto *sceneItem = qgraphicsitem_cast<ULVSceneItem *>(item);
        QVERIFY2(sceneItem && shownItems.contains(sceneItem), "the canvas shows an item of no shown area");
    }
    QCOMPARE(topLevel, int(shownAreas.size()));
    // The highlighted item, if any, is the shown document's current area's.
    if (f.scene->currentItem())
        QVERIFY(shownItems.contains(f.scene->currentItem()));
}

QTEST_MAIN(TestGestures)
#include "tst_gestures.moc"
