#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "ulvhistory.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvsceneitem.h"

// Snapshots, undo and redo, and the saved flag.
class TestHistory : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_dir;

    static ULVItem *drawRect(ULVModel &model, int i)
    {
        auto *item = new ULVItem(new ULVSceneItem(ULV::RectShape));
        const QString coords = QStringLiteral("%1,%1,%2,%2").arg(i).arg(i + 10);
        item->sceneItem()->setCoords(coords);
        item->setAttribute(QStringLiteral("coords"), item->sceneItem()->coords());
        item->setAttribute(QStringLiteral("shape"), QStringLiteral("rect"));
        item->setAttribute(QStringLiteral("href"), QString());
        item->setAttribute(QStringLiteral("alt"), QString());
        model.addItem(item);
        model.setCurrentItem(item);
        model.recordChange(ULV::FromScene, ULV::GeneralChange);
        return item;
    }

    // A new document made from an image, as the main window fills it.
    void fromImage(ULVModel &model)
    {
        const QString path = m_dir.filePath(QStringLiteral("photo.png"));
        model.setImageAttribute(QStringLiteral("usemap"), QStringLiteral("#photo"));
        model.setImageAttribute(QStringLiteral("src"), path);
        model.setImageAttribute(QStringLiteral("alt"), QStringLiteral("photo.png"));
        model.recordChange(ULV::FromCommand, ULV::GeneralChange);
    }

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        QVERIFY(photo.save(m_dir.filePath(QStringLiteral("photo.png"))));
    }

    void push()
    {
        ULVHistory history(3);
        QVERIFY(history.isEmpty());
        QCOMPARE(history.index(), -1);
        QVERIFY(history.push(QStringLiteral("a")));
        QVERIFY(!history.push(QStringLiteral("a")));
        QVERIFY(history.push(QStringLiteral("b")));
        QVERIFY(history.push(QString::fromUtf8("c é")));
        QCOMPARE(history.current(), QString::fromUtf8("c é"));
        history.back();
        history.back();
        history.back(); // stops at the first
        QCOMPARE(history.index(), 0);
        QCOMPARE(history.current(), QStringLiteral("a"));
        // Equal to the current entry, which is not the last: nothing changes.
        QVERIFY(!history.push(QStringLiteral("a")));
        QCOMPARE(history.count(), 3);
        QCOMPARE(history.index(), 0);
        history.forward();
        QCOMPARE(history.current(), QStringLiteral("b"));
        // A new text drops the redo tail.
        QVERIFY(history.push(QStringLiteral("d")));
        QCOMPARE(history.count(), 3);
        QCOMPARE(history.index(), 2);
        history.forward(); // already last
        QCOMPARE(history.current(), QStringLiteral("d"));
        // At the limit the oldest goes.
        QVERIFY(history.push(QStringLiteral("e")));
        QCOMPARE(history.count(), 3);
        QCOMPARE(history.index(), 2);
        history.back();
        history.back();
        QCOMPARE(history.current(), QStringLiteral("b"));

        ULVHistory unlimited(0);
        for (int i = 0; i < 100; ++i)
            QVERIFY(unlimited.push(QString::number(i)));
        QCOMPARE(unlimited.count(), 100);
    }

    void fortyAreas()
    {
        ULVModel model;
        fromImage(model);
        QCOMPARE(model.history().index(), 0);
        QVERIFY(!model.canUndo());
        for (int i = 0; i < 40; ++i)
            drawRect(model, i);
        QCOMPARE(model.history().count(), 30);
        QCOMPARE(model.items().size(), 40);
        int steps = 0;
        while (model.canUndo()) {
            model.undo();
            ++steps;
        }
        QCOMPARE(steps, 29);
        QCOMPARE(model.items().size(), 11);
        model.undo(); // nothing left to undo
        QCOMPARE(model.items().size(), 11);
        QVERIFY(model.canRedo());
        model.redo();
        QCOMPARE(model.items().size(), 12);
    }

    void settingsRecordNoSnapshot()
    {
        ULVModel model;
        fromImage(model);
        ULVItem *first = drawRect(model, 1);
        drawRect(model, 2);
        QSignalSpy spy(&model, &ULVModel::changed);
        model.setSaved(true);
        const int count = model.history().count();
        model.setCurrentItem(first);
        model.recordChange(ULV::FromScene, ULV::GeneralChange);
        model.setZoom(300);
        model.recordChange(ULV::FromCommand, ULV::ZoomChange);
        model.setAntialiasing(false);
        model.recordChange(ULV::FromCommand, ULV::AliasingChange);
        model.setTool(2);
        model.recordChange(ULV::FromCommand, ULV::ToolChange);
        QCOMPARE(spy.count(), 4);
        QCOMPARE(model.history().count(), count);
        QVERIFY(!model.isSaved());
        QCOMPARE(model.changeOrigin(), int(ULV::FromCommand));
        QCOMPARE(model.changeDetail(), int(ULV::ToolChange));
    }

    void redoTail()
    {
        ULVModel model;
        fromImage(model);
        ULVItem *first = drawRect(model, 1);
        Q_UNUSED(first);
        drawRect(model, 2);
        drawRect(model, 3);
        model.undo();
        model.undo();
        QVERIFY(model.canRedo());
        // Selecting changes no code: the redo tail stays.
        model.setCurrentItem(model.items().first());
        model.recordChange(ULV::FromScene, ULV::GeneralChange);
        QVERIFY(model.canRedo());
        QCOMPARE(model.history().count(), 4);
        // A real change drops it.
        model.items().first()->setAttribute(QStringLiteral("alt"), QStringLiteral("changed"));
        model.recordChange(ULV::FromItemProperties, ULV::GeneralChange);
        QVERIFY(!model.canRedo());
        QCOMPARE(model.history().count(), 3);
    }

    void undoRestoresAndKeepsViewSettings()
    {
        ULVModel model;
        fromImage(model);
        ULVItem *kept = drawRect(model, 1);
        auto *circle = new ULVItem(new ULVSceneItem(ULV::CircleShape));
        circle->sceneItem()->setCoords(QStringLiteral("40,40,12"));
        circle->setAttribute(QStringLiteral("coords"), circle->sceneItem()->coords());
        circle->setAttribute(QStringLiteral("shape"), QStringLiteral("circle"));
        circle->setAttribute(QStringLiteral("title"), QStringLiteral("R&D \"lab\""));
        circle->setColor(QColor(10, 200, 30));
        model.addItem(circle);
        model.recordChange(ULV::FromScene, ULV::GeneralChange);
        const QString withCircle = model.code(true);

        model.setZoom(250);
        model.setTool(3);
        model.setAntialiasing(false);
        model.setColor(Qt::magenta);
        model.setSmoothing(1);
        model.setCurrentItem(circle);
        model.removeItem(circle);
        model.recordChange(ULV::FromItemProperties, ULV::GeneralChange);
        QCOMPARE(model.items().size(), 1);

        model.setCurrentItem(kept);
        model.undo();
        QCOMPARE(model.code(true), withCircle);
        QVERIFY(!model.currentItem());
        QCOMPARE(model.items().size(), 2);
        ULVItem *back = model.items().at(1);
        QVERIFY(back != circle);
        QCOMPARE(back->sceneItem()->shapeType(), int(ULV::CircleShape));
        QCOMPARE(back->sceneItem()->coords(), QStringLiteral("40,40,12"));
        QCOMPARE(back->attribute(QStringLiteral("title")), QStringLiteral("R&D \"lab\""));
        QCOMPARE(back->color(), QColor(10, 200, 30));
        QCOMPARE(model.zoom(), 250.0);
        QCOMPARE(model.tool(), 3);
        QVERIFY(!model.antialiasing());
        QCOMPARE(model.color(), QColor(Qt::magenta));
        QCOMPARE(model.smoothing(), 1);
    }

    void undoRecordsNothing()
    {
        ULVModel model;
        fromImage(model);
        drawRect(model, 1);
        QSignalSpy spy(&model, &ULVModel::changed);
        const int count = model.history().count();
        model.undo();
        model.redo();
        QCOMPARE(spy.count(), 0);
        QCOMPARE(model.history().count(), count);
    }

    void undoReusesTheDecodedImage()
    {
        ULVModel model;
        fromImage(model);
        QImage *image = model.image();
        QVERIFY(image && !image->isNull());
        const uchar *bits = image->constBits();
        drawRect(model, 1);
        model.undo();
        QCOMPARE(model.image(), image);
        QCOMPARE(model.image()->constBits(), bits);
        QCOMPARE(model.image()->size(), QSize(64, 48));
    }

    // Saved exactly when the code equals the code at the last read or write.
    void savedFlagFollowsTheFile()
    {
        ULVModel model;
        QVERIFY(model.readCode(QStringLiteral("<img usemap=\"#m\"/><map><area shape=\"rect\" coords=\"1,1,4,4\"/></map>")));
        model.setFileName(m_dir.filePath(QStringLiteral("m.map")));
        model.setSaved(true);
        QVERIFY(model.isSaved());

        drawRect(model, 1); // A1
        drawRect(model, 2); // A2
        QVERIFY(!model.isSaved());
        model.setSaved(true); // written to its file at A2
        drawRect(model, 3); // A3
        QVERIFY(!model.isSaved());
        model.undo(); // back at A2: equals the file
        QVERIFY(model.isSaved());
        model.undo(); // A1: differs from the file
        QVERIFY(!model.isSaved());
        model.redo(); // A2
        QVERIFY(model.isSaved());
        model.redo(); // A3
        QVERIFY(!model.isSaved());
        // Any recorded change clears it, even one that changes no code.
        model.undo();
        QVERIFY(model.isSaved());
        model.setZoom(50);
        model.recordChange(ULV::FromCommand, ULV::ZoomChange);
        QVERIFY(!model.isSaved());
    }

    void neverSavedStaysUnsaved()
    {
        ULVModel model;
        fromImage(model);
        drawRect(model, 1);
        model.undo();
        QVERIFY(!model.isSaved());
        model.redo();
        QVERIFY(!model.isSaved());
    }

    // The revision moves with every state of the code and never repeats, even
    // across documents; view settings leave it alone.
    void revisionTellsCodeStatesApart()
    {
        ULVModel model;
        QSet<quint64> seen{model.revision()};
        const auto moved = [&] { return !seen.contains(model.revision()) && (seen.insert(model.revision()), true); };
        fromImage(model);
        QVERIFY(moved());
        drawRect(model, 1);
        QVERIFY(moved());
        const quint64 before = model.revision();
        model.setZoom(200);
        model.setCurrentItem(nullptr);
        model.setTool(2);
        QCOMPARE(model.revision(), before);
        model.undo();
        QVERIFY(moved());
        model.redo();
        QVERIFY(moved());
        QVERIFY(model.readCode(model.code(true)));
        QVERIFY(moved());
        const quint64 afterRead = model.revision();
        QVERIFY(!model.readCode(QStringLiteral("<img"))); // leaves the document as it was
        QCOMPARE(model.revision(), afterRead);
        const ULVModel other;
        QVERIFY(!seen.contains(other.revision()));
    }

    void emptyHistoryDoesNothing()
    {
        ULVModel model;
        QVERIFY(model.readCode(QStringLiteral("<img/><map><area coords=\"1,2,3,4\"/></map>")));
        model.undo();
        model.redo();
        QCOMPARE(model.items().size(), 1);
    }
};

QTEST_MAIN(TestHistory)
#include "tst_history.moc"
