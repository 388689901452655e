/*
 * Records changes on a ULVModel, walks back and forth through them, and checks the document, the
 * snapshots kept and the saved state along the way. A change made with the setters becomes a
 * snapshot only once recordChange is called, and only if the code, colours included, then differs
 * from the current snapshot, so the tests edit first and record after. The push test drives a bare
 * ULVHistory; the others go through the model, filled by fromImage, readCode or setters. Undo
 * builds new items, so a ULVItem pointer taken before it must not be used afterwards.
 */
#include <QImage>
#include <QSet>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include "fixtures.h"
#include "ulvhistory.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvsceneitem.h"

// Snapshots, undo and redo, and the saved flag.
class TestHistory : public QObject
{
    Q_OBJECT

private:
    // Holds photo.png, written once in initTestCase and read by the documents that fromImage
    // fills. The folder goes with the test object.
    QTemporaryDir m_dir;

    // Adds a rectangle, selects it and records it, so one call makes one snapshot. The tests pass
    // a different i each time; that keeps the code different from the current snapshot, without
    // which nothing would be stored.
    static ULVItem *drawRect(ULVModel &model, int i)
    {
        // The first arg fills both %1 and the second both %2, so i = 3 gives "3,3,13,13", a square
        // of side 10 on the diagonal.
        const QString coords = QStringLiteral("%1,%1,%2,%2").arg(i).arg(i + 10);
        ULVItem *item = Fixtures::addArea(model, ULV::RectShape, coords);
        model.setCurrentItem(item);
        model.recordChange(ULV::FromScene, ULV::GeneralChange);
        return item;
    }

    // A new document made from an image, as the main window fills it.
    void fromImage(ULVModel &model)
    {
        // The three attributes are set before the single recordChange, so together they make one
        // snapshot. It sits at index 0 with nothing to undo, which fortyAreas checks.
        const QString path = m_dir.filePath(QStringLiteral("photo.png"));
        model.setImageAttribute(QStringLiteral("usemap"), QStringLiteral("#photo"));
        model.setImageAttribute(QStringLiteral("src"), path);
        model.setImageAttribute(QStringLiteral("alt"), QStringLiteral("photo.png"));
        model.recordChange(ULV::FromCommand, ULV::GeneralChange);
    }

private Q_SLOTS:
    // Runs once before the first test, and a QVERIFY that fails here keeps the other tests from
    // running. The size of 64 by 48 is the one undoReusesTheDecodedImage expects back.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dir.isValid());
        QImage photo(64, 48, QImage::Format_RGB32);
        photo.fill(Qt::darkCyan);
        QVERIFY(photo.save(m_dir.filePath(QStringLiteral("photo.png"))));
    }

    // A history driven by steps: "+text" pushes, "<" goes back, ">" forward.
    // Each row gives what every push answered, the snapshots kept (oldest
    // first) and the index reached.
    void push_data()
    {
        // The column pushed has one character for each push, 1 when the text was stored and 0 when
        // it was not; steps back and forward add none. The index counts from 0 within kept, and -1
        // stands for an empty history.
        QTest::addColumn<int>("limit");
        QTest::addColumn<QStringList>("steps");
        QTest::addColumn<QString>("pushed");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<int>("index");

        QTest::newRow("empty") << 3 << QStringList() << "" << QStringList() << -1;
        QTest::newRow("first push") << 3 << QStringList{"+a"} << "1" << QStringList{"a"} << 0;
        QTest::newRow("equal to the current: nothing stored")
            << 3 << QStringList{"+a", "+a"} << "10" << QStringList{"a"} << 0;
        QTest::newRow("non-ASCII text") << 3 << QStringList{"+a", QString::fromUtf8("+c é")} << "11"
                                        << QStringList{"a", QString::fromUtf8("c é")} << 1;
        QTest::newRow("back stops at the first")
            << 3 << QStringList{"+a", "+b", "+c", "<", "<", "<"} << "111" << QStringList{"a", "b", "c"} << 0;
        QTest::newRow("forward stops at the last")
            << 3 << QStringList{"+a", "+b", "<", ">", ">"} << "11" << QStringList{"a", "b"} << 1;
        // After two steps back the current snapshot is a, at index 0. Pushing a again is refused,
        // and b and c stay ahead for redo.
        QTest::newRow("equal to a current that is not the last: nothing changes")
            << 3 << QStringList{"+a", "+b", "+c", "<", "<", "+a"} << "1110" << QStringList{"a", "b", "c"} << 0;
        // One step back from c makes b current at index 1. Pushing d removes c and takes its
        // place, so the index ends at 2 with three snapshots.
        QTest::newRow("a new text drops the redo tail")
            << 3 << QStringList{"+a", "+b", "+c", "<", "+d"} << "1111" << QStringList{"a", "b", "d"} << 2;
        // With room for three, d drives out a and e drives out b. The index stays at 2 because the
        // remaining snapshots move down by one each time.
        QTest::newRow("at the limit the oldest goes")
            << 3 << QStringList{"+a", "+b", "+c", "+d", "+e"} << "11111" << QStringList{"c", "d", "e"} << 2;
        QStringList hundred;
        QStringList numbers;
        for (int i = 0; i < 100; ++i) {
            hundred << QStringLiteral("+%1").arg(i);
            numbers << QString::number(i);
        }
        // A limit of 0 keeps the whole hundred, so the index ends at 99.
        QTest::newRow("no limit") << 0 << hundred << QString(100, u'1') << numbers << 99;
    }

    void push()
    {
        QFETCH(int, limit);
        QFETCH(QStringList, steps);
        QFETCH(QString, pushed);
        QFETCH(QStringList, kept);
        QFETCH(int, index);

        ULVHistory history(limit);
        QString answers;
        for (const QString &step : std::as_const(steps)) {
            if (step == QLatin1String("<"))
                history.back();
            else if (step == QLatin1String(">"))
                history.forward();
            else
                answers += history.push(step.mid(1)) ? u'1' : u'0';
        }
        QCOMPARE(answers, pushed);
        QCOMPARE(history.index(), index);
        QCOMPARE(history.count(), kept.size());
        QCOMPARE(history.isEmpty(), kept.isEmpty());
        // With nothing kept there is no current text to compare, and the index of -1 would be out
        // of range for kept.
        if (kept.isEmpty())
            return;
        QCOMPARE(history.current(), kept.at(index));
        // Every kept snapshot, walking from the first.
        ULVHistory walk = history;
        // The walk moves a copy, so history keeps its own index. Since a row may end anywhere, the
        // copy first returns to index 0 and then steps forward to the last snapshot, collecting
        // the texts in order.
        while (walk.index() > 0)
            walk.back();
        QStringList seen{walk.current()};
        while (walk.index() < walk.count() - 1) {
            walk.forward();
            seen << walk.current();
        }
        QCOMPARE(seen, kept);
    }

    void fortyAreas()
    {
        ULVModel model;
        fromImage(model);
        QCOMPARE(model.history().index(), 0);
        QVERIFY(!model.canUndo());
        for (int i = 0; i < 40; ++i)
            drawRect(model, i);
        // The image and the 40 rectangles make 41 states. With 30 kept, the 11 oldest are gone,
        // those with 0 to 10 areas, so undo takes 29 steps and stops at the state with 11 areas.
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
        // The spy is set up after the drawing, so it counts just the four recordings below. These
        // announce a change though they store no snapshot, since selection, zoom, antialiasing and
        // tool are not part of the code.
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
        QVERIFY(model.isSaved()); // the code is still the file's
        QCOMPARE(model.changeOrigin(), int(ULV::FromCommand));
        QCOMPARE(model.changeDetail(), int(ULV::ToolChange));
    }

    void redoTail()
    {
        ULVModel model;
        fromImage(model);
        ULVItem *first = drawRect(model, 1);
        // The undo calls below replace the items, so this pointer is of no use after them and the
        // test asks the model for its first item again.
        Q_UNUSED(first);
        drawRect(model, 2);
        drawRect(model, 3);
        // The snapshots are the image and then one, two and three rectangles. Two undos lead from
        // index 3 to index 1 and leave two states to redo.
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
        // Indexes 0 and 1 stay, the two states ahead are dropped and the changed one is added,
        // which makes 3.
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
        // The ampersand and the quotes have a meaning of their own in the map code, so getting
        // this title back after undo shows that writing and reading escape them alike.
        circle->setAttribute(QStringLiteral("title"), QStringLiteral("R&D \"lab\""));
        circle->setColor(QColor(10, 200, 30));
        model.addItem(circle);
        model.recordChange(ULV::FromScene, ULV::GeneralChange);
        const QString withCircle = model.code(true);

        // These are set after the snapshot with the circle was recorded and to values of their
        // own, so an undo that brought back view settings would show in the comparisons at the
        // end.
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
        // The area selected before the undo belonged to the replaced set of items, so the
        // selection is cleared instead of pointing at an item the model no longer holds.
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

    // A snapshot keeps the areas' colours beside the code the viewer shows:
    // a change of colour alone is a step, undone like any other, and the
    // viewer's text is the current snapshot's own bytes whenever the history
    // holds the present state.
    void coloursAreKeptBesideTheShownCode()
    {
        ULVModel model;
        model.setFileName(m_dir.filePath(QStringLiteral("x.map")));
        model.setImageAttribute(QStringLiteral("usemap"), QStringLiteral("#photo"));
        model.setImageAttribute(QStringLiteral("src"), QStringLiteral("photo.png"));
        model.recordChange(ULV::FromCommand, ULV::GeneralChange);
        ULVItem *area = drawRect(model, 1);
        area->setColor(QColor(200, 10, 10));
        model.recordChange(ULV::FromItemProperties, ULV::GeneralChange);
        model.setSaved(true);
        // The first half compares the text. The second asks whether both byte arrays use the same
        // data in memory, which an equal copy would fail.
        const auto shownIsSnapshot = [&model] {
            return model.shownCode() == model.code(false).toUtf8()
                && model.shownCode().isSharedWith(model.history().currentPacked());
        };
        QVERIFY(shownIsSnapshot());

        const int steps = model.history().count();
        area->setColor(QColor(0, 0, 255));
        model.recordChange(ULV::FromItemProperties, ULV::GeneralChange);
        QCOMPARE(model.history().count(), steps + 1);
        QVERIFY(!model.isSaved());
        // The colour stands in code(true) as the decimal number of its rgb value. The viewer's
        // code is code(false), so a colour change makes a step and clears the saved flag without
        // depending on what the viewer shows.
        QVERIFY(model.code(true).contains(QString::number(QColor(0, 0, 255).rgb())));
        QVERIFY(shownIsSnapshot());

        model.undo();
        QCOMPARE(model.items().at(0)->color(), QColor(200, 10, 10));
        QVERIFY(model.isSaved());
        QVERIFY(shownIsSnapshot());
        model.redo();
        QCOMPARE(model.items().at(0)->color(), QColor(0, 0, 255));
        QVERIFY(!model.isSaved());
        QVERIFY(shownIsSnapshot());

        // the rewritten snapshots of a moved map are still the present state
        model.moveToFile(m_dir.filePath(QStringLiteral("sub/x.map")));
        // Seen from the folder sub, the picture lies one level up, so src changes from photo.png
        // to ../photo.png.
        QVERIFY(model.shownCode().contains("src=\"../photo.png\""));
        QVERIFY(shownIsSnapshot());

        // a change of the document not yet recorded is shown as it is
        model.setImageAttribute(QStringLiteral("alt"), QStringLiteral("plan"));
        QVERIFY(!model.shownCode().isSharedWith(model.history().currentPacked()));
    }

    void undoRecordsNothing()
    {
        ULVModel model;
        fromImage(model);
        drawRect(model, 1);
        // Undo and redo move within the snapshots without announcing a change: a recording on the
        // way would raise the spy's count.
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
        // constBits gives the address of the pixels without detaching the image, which bits might
        // do. The same address after undo means the file was not decoded again and the pixels were
        // not copied.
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
        // The saved flag follows a comparison of code, not a position in the history, so from here
        // on each return to A2 reads as saved and A1 and A3 do not.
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
        // A recorded change that leaves the code as it is keeps it.
        model.undo();
        QVERIFY(model.isSaved());
        model.setZoom(50);
        model.recordChange(ULV::FromCommand, ULV::ZoomChange);
        QVERIFY(model.isSaved());
        drawRect(model, 4);
        QVERIFY(!model.isSaved());
    }

    void neverSavedStaysUnsaved()
    {
        ULVModel model;
        fromImage(model);
        drawRect(model, 1);
        model.undo();
        // No call to setSaved was made, so there is no file state to match, even back at the first
        // snapshot.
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
        // True only for a revision not met before, which it then adds to seen; the comma makes the
        // insertion yield true. Each call therefore checks against the whole past of the test, not
        // just the previous value.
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
        // Reading back the very same code still gives a new revision: it marks an event, and equal
        // code does not bring an old number back.
        QVERIFY(model.readCode(model.code(true)));
        QVERIFY(moved());
        const quint64 afterRead = model.revision();
        QVERIFY(!model.readCode(QStringLiteral("<img"))); // leaves the document as it was
        QCOMPARE(model.revision(), afterRead);
        // A fresh document must not start at a number the first one has used, so the revisions
        // cannot be counted separately in each model.
        const ULVModel other;
        QVERIFY(!seen.contains(other.revision()));
    }

    // The first snapshot is the state the history starts at, whether or not
    // the file's code taken before is still the present code.
    void firstSnapshotIsThePresentCode_data()
    {
        QTest::addColumn<bool>("readAgain");
        QTest::newRow("just read from its file") << false;
        QTest::newRow("read again after") << true;
    }

    void firstSnapshotIsThePresentCode()
    {
        QFETCH(bool, readAgain);
        ULVModel model;
        QVERIFY(model.readCode(QStringLiteral("<img usemap=\"#m\"/><map><area shape=\"rect\" coords=\"1,1,4,4\"/></map>")));
        model.setFileName(m_dir.filePath(QStringLiteral("m.map")));
        model.setSaved(true);
        if (readAgain)
            QVERIFY(model.readCode(QStringLiteral("<img usemap=\"#m\"/><map><area shape=\"circle\" coords=\"9,9,3\"/></map>")));
        // Taken before startHistory, so the comparison after undo shows that the first snapshot is
        // this state. In the second row that is the circle, while the code marked as saved is the
        // rectangle, hence the unsaved result there.
        const QString started = model.code(true);
        model.startHistory();
        drawRect(model, 1);
        model.undo();
        QCOMPARE(model.code(true), started);
        QCOMPARE(model.isSaved(), !readAgain);
        QVERIFY(!model.canUndo());
    }

    void emptyHistoryDoesNothing()
    {
        ULVModel model;
        QVERIFY(model.readCode(QStringLiteral("<img/><map><area coords=\"1,2,3,4\"/></map>")));
        // No startHistory and no recordChange came before, so undo and redo have no snapshot to
        // load and must leave the area that was read.
        model.undo();
        model.redo();
        QCOMPARE(model.items().size(), 1);
    }
};

// The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included after it for the test to link.
QTEST_MAIN(TestHistory)
#include "tst_history.moc"
