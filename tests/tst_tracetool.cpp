// The trace tool on a real canvas: the hovered region shown, a click that
// makes one current polygon area as one recorded change, undone in one step,
// the fall back to the selection tool, and the clicks that draw nothing with
// their status-bar note.
#include "fixtures.h"
#include "ulvtraceoverlay.h"
#include "ulvtracer.h"

#include <QPainter>
#include <QSignalSpy>
#include <QStandardPaths>

namespace {

// Two rooms behind 6-pixel walls on white paper.
QString makePlan(const QTemporaryDir &dir)
{
    QImage image(640, 480, QImage::Format_RGB32);
    image.fill(Qt::white);
    QPainter p(&image);
    const QColor wall(30, 30, 30);
    p.fillRect(100, 100, 400, 6, wall);
    p.fillRect(100, 300, 400, 6, wall);
    p.fillRect(100, 100, 6, 206, wall);
    p.fillRect(300, 100, 6, 206, wall);
    p.fillRect(494, 100, 6, 206, wall);
    p.end();
    const QString path = dir.filePath(QStringLiteral("plan.png"));
    image.save(path);
    return path;
}

} // namespace

class TestTraceTool : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void hoverShowsRegion();
    void clickMakesOneArea();
    void nothingDrawn_data();
    void nothingDrawn();
};

void TestTraceTool::hoverShowsRegion()
{
    SceneFixture f;
    std::unique_ptr<ULVModel> plan = f.newModel(makePlan(f.dir));
    f.install(plan.get());
    f.setTool(ULV::TraceTool);

    f.move(200, 200);
    ULVTraceOverlay *overlay = f.scene->traceOverlay();
    QVERIFY(overlay);
    QVERIFY(overlay->isVisible());
    // The left room's inside: from the wall's inner edge to the next wall.
    QCOMPARE(overlay->sceneBoundingRect(), QRectF(106, 106, 194, 194));
    const int fills = f.scene->tracer()->fillCount();
    f.move(150, 250);
    QCOMPARE(f.scene->tracer()->fillCount(), fills);
    f.move(400, 200);
    QCOMPARE(overlay->sceneBoundingRect(), QRectF(306, 106, 188, 194));

    // Another tool hides it.
    f.setTool(ULV::SelectTool);
    QVERIFY(!overlay->isVisible());
    f.move(200, 200);
    QVERIFY(!overlay->isVisible());
}

void TestTraceTool::clickMakesOneArea()
{
    SceneFixture f;
    std::unique_ptr<ULVModel> plan = f.newModel(makePlan(f.dir));
    f.install(plan.get());
    ULVItem *before = f.addArea(ULV::RectShape, QStringLiteral("10,10,60,40"));
    f.shown->setCurrentItem(before);
    f.command(ULV::GeneralChange);
    f.setTool(ULV::TraceTool);
    const int snapshots = f.shown->history().count();

    f.move(150, 150);
    QVERIFY(f.scene->traceOverlay() && f.scene->traceOverlay()->isVisible());
    f.click(200, 200);
    QCOMPARE(f.shown->items().size(), 2);
    ULVItem *room = f.shown->items().last();
    QCOMPARE(f.shown->currentItem(), room);
    QCOMPARE(f.scene->currentItem(), room->sceneItem());
    QVERIFY(!before->sceneItem()->isCurrent());
    QCOMPARE(room->attribute(ULV::ATTR_SHAPE), QStringLiteral("poly"));
    // Vertices on the centres of the room's edge pixels.
    QCOMPARE(room->attribute(ULV::ATTR_COORDS), QStringLiteral("106,106,106,299,299,299,299,106"));
    QCOMPARE(f.shown->tool(), int(ULV::SelectTool));
    QCOMPARE(f.scene->tool(), int(ULV::SelectTool));
    QVERIFY(!f.scene->traceOverlay()->isVisible());
    QCOMPARE(f.shown->history().count(), snapshots + 1);

    // The release did not drag the new, movable area.
    f.move(250, 250);
    QCOMPARE(room->attribute(ULV::ATTR_COORDS), QStringLiteral("106,106,106,299,299,299,299,106"));
    QCOMPARE(room->sceneItem()->coords(), QStringLiteral("106,106,106,299,299,299,299,106"));

    f.shown->undo();
    QCOMPARE(f.shown->items().size(), 1);
}

void TestTraceTool::nothingDrawn_data()
{
    QTest::addColumn<QPointF>("click");
    QTest::addColumn<QString>("note");

    QTest::newRow("paper around the rooms") << QPointF(20, 20)
                                           << QStringLiteral("Rien n'est tracé : la région touche toute l'image");
    QTest::newRow("outside the image") << QPointF(700, 200)
                                       << QStringLiteral("Rien n'est tracé : cliquez dans l'image");
}

void TestTraceTool::nothingDrawn()
{
    QFETCH(QPointF, click);
    QFETCH(QString, note);

    SceneFixture f;
    std::unique_ptr<ULVModel> plan = f.newModel(makePlan(f.dir));
    f.install(plan.get());
    f.setTool(ULV::TraceTool);
    QSignalSpy notes(f.scene, &ULVScene::message);
    const int snapshots = f.shown->history().count();
    const int changes = f.shown->revision();

    f.click(click.x(), click.y());
    QCOMPARE(notes.count(), 1);
    QCOMPARE(notes.at(0).at(0).toString(), note);
    QVERIFY(f.shown->items().isEmpty());
    QCOMPARE(f.shown->history().count(), snapshots);
    QCOMPARE(int(f.shown->revision()), changes);
    // The tool stays, ready for a better click.
    QCOMPARE(f.shown->tool(), int(ULV::TraceTool));
}

QTEST_MAIN(TestTraceTool)
#include "tst_tracetool.moc"
