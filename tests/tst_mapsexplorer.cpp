/*
 * Drives the list of open documents the way the main window and the user do, and checks the row
 * texts, the current document and the modelChanged signal after each step. Picking another row, by
 * click or by file name, and closing report through that signal; adding, renaming and destroying
 * the explorer do not. The explorer owns a document from addModel() on and deletes it when it is
 * closed or when the explorer goes, so tests that look at a document afterwards hold it in a
 * QPointer.
 */
#include "ulvmapsexplorer.h"
#include "ulvmodel.h"
#include "ulv.h"
#include "ulvitem.h"
#include "ulvsceneitem.h"

#include <QDir>
#include <QGraphicsScene>
#include <QLineEdit>
#include <QPointer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStringListModel>
#include <QTemporaryDir>
#include <QTest>

#include <memory>


class TestMapsExplorer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanup();

    void addShowsNameWithoutReporting();
    void sameNameTwice();
    void clickingRowReportsDocument();
    void rename_data();
    void rename();
    void renameThroughEditor();
    void nameFollowsUsemapEdit();
    void nameFollowsChangeOfOtherDocument();
    void selectByFileName();
    void closeCurrent_data();
    void closeCurrent();
    void closedDocumentLeavesTheCanvas_data();
    void closedDocumentLeavesTheCanvas();
    void closeWithoutCurrentRow();
    void closingEverythingLikeQuit();
    void openDocumentsGoWithExplorer();

private:
    // A document made the way a picture opens: usemap, src, alt; owned by the
    // explorer once added.
    static ULVModel *newDocument(const QString &mapName, const QString &fileName = QString());
    static QStringList rows(const ULVMapsExplorer &explorer);
    static QStringListModel *listModel(const ULVMapsExplorer &explorer);
};

void TestMapsExplorer::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// Without a running event loop a deferred deletion would stay queued; sending it here keeps one
// test's leftovers out of the next.
void TestMapsExplorer::cleanup()
{
    // Documents dropped areas may still be waiting for their deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
}

ULVModel *TestMapsExplorer::newDocument(const QString &mapName, const QString &fileName)
{
    auto *model = new ULVModel;
    // A null name leaves the usemap attribute out altogether, which is how a test gets a document
    // without a name.
    if (!mapName.isNull())
        model->setImageAttribute(ULV::ATTR_USEMAP, mapName);
    model->setImageAttribute(ULV::ATTR_ALT, QStringLiteral("plan.png"));
    if (!fileName.isEmpty())
        model->setFileName(fileName);
    return model;
}

// Gives access to the row texts and indexes, and lets a test write a row as an editor would. The
// result is null if the view's model is of another type.
QStringListModel *TestMapsExplorer::listModel(const ULVMapsExplorer &explorer)
{
    return qobject_cast<QStringListModel *>(explorer.model());
}

QStringList TestMapsExplorer::rows(const ULVMapsExplorer &explorer)
{
    return listModel(explorer)->stringList();
}

void TestMapsExplorer::addShowsNameWithoutReporting()
{
    ULVMapsExplorer explorer;
    QCOMPARE(explorer.width(), 150);
    QCOMPARE(explorer.currentModel(), nullptr);
    // Connected before the first addModel(), so the final count of 0 covers both additions. The
    // caller adding a document has to show it without waiting for the signal.
    QSignalSpy changed(&explorer, &ULVMapsExplorer::modelChanged);

    ULVModel *plan = newDocument(QStringLiteral("#plan"));
    explorer.addModel(plan);
    QCOMPARE(rows(explorer), QStringList{QStringLiteral("#plan")});
    QCOMPARE(explorer.currentModel(), plan);
    QCOMPARE(explorer.currentIndex().row(), 0);

    // A document without usemap gets an empty row, last, and current.
    ULVModel *unnamed = newDocument(QString());
    explorer.addModel(unnamed);
    QCOMPARE(rows(explorer), (QStringList{QStringLiteral("#plan"), QString()}));
    QCOMPARE(explorer.currentModel(), unnamed);
    QCOMPARE(explorer.currentIndex().row(), 1);
    // models() is in row order, which lets the other tests use a row number as an index into it.
    QCOMPARE(explorer.models(), (QList<ULVModel *>{plan, unnamed}));
    QCOMPARE(changed.size(), 0);
}

void TestMapsExplorer::sameNameTwice()
{
    ULVMapsExplorer explorer;
    ULVModel *first = newDocument(QStringLiteral("#plan"));
    ULVModel *second = newDocument(QStringLiteral("#plan"));
    explorer.addModel(first);
    explorer.addModel(second);
    // Names are not keys: two documents may share one, and only the row tells them apart.
    QCOMPARE(rows(explorer), (QStringList{QStringLiteral("#plan"), QStringLiteral("#plan")}));
    QCOMPARE(explorer.count(), 2);
}

void TestMapsExplorer::clickingRowReportsDocument()
{
    ULVMapsExplorer explorer;
    ULVModel *a = newDocument(QStringLiteral("#a"));
    ULVModel *b = newDocument(QStringLiteral("#b"));
    explorer.addModel(a);
    explorer.addModel(b);
    // The explorer has to be on screen before visualRect() gives a position that a mouse click can
    // use.
    explorer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&explorer));
    // Created after both additions, when b is current, so the click on a is a real change of row.
    QSignalSpy changed(&explorer, &ULVMapsExplorer::modelChanged);

    const QRect rowA = explorer.visualRect(listModel(explorer)->index(0));
    QTest::mouseClick(explorer.viewport(), Qt::LeftButton, Qt::NoModifier, rowA.center());
    QCOMPARE(changed.size(), 1);
    // The first argument of the first emission; the spy keeps arguments as QVariants.
    QCOMPARE(changed.at(0).at(0).value<ULVModel *>(), a);
    QCOMPARE(explorer.currentModel(), a);

    // Clicking the current row again reports nothing.
    QTest::mouseClick(explorer.viewport(), Qt::LeftButton, Qt::NoModifier, rowA.center());
    QCOMPARE(changed.size(), 1);
}

void TestMapsExplorer::rename_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");
    // Leading white space is removed first and then "#" is put in front unless it is already
    // there: "  #salon" gives "#salon", not "##salon".
    QTest::newRow("plain name gets #") << "salon" << "#salon";
    QTest::newRow("leading spaces removed") << "   salon" << "#salon";
    QTest::newRow("leading tab and newline removed") << "\t\n salon" << "#salon";
    QTest::newRow("already with #") << "#salon" << "#salon";
    QTest::newRow("spaces before #") << "  #salon" << "#salon";
    QTest::newRow("trailing spaces kept") << "salon  " << "#salon  ";
    QTest::newRow("inner spaces kept") << "rez de chaussée" << "#rez de chaussée";
    // An emptied name is stored as "#" and not as an empty string; the map's name in the code is
    // then empty.
    QTest::newRow("emptied") << "" << "#";
    QTest::newRow("only spaces") << "   " << "#";
    QTest::newRow("only #") << "#" << "#";
}

void TestMapsExplorer::rename()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);
    ULVMapsExplorer explorer;
    ULVModel *other = newDocument(QStringLiteral("#other"));
    ULVModel *plan = newDocument(QStringLiteral("#plan"));
    explorer.addModel(other);
    explorer.addModel(plan);
    QSignalSpy reported(&explorer, &ULVMapsExplorer::modelChanged);
    // Watches only the renamed document; the other one is checked by its unchanged usemap.
    QSignalSpy recorded(plan, &ULVModel::changed);

    // What the row editor does when the user confirms.
    QVERIFY(listModel(explorer)->setData(listModel(explorer)->index(1), typed));

    QCOMPARE(plan->imageAttributes().value(ULV::ATTR_USEMAP), stored);
    // The row's text is corrected after typing, for instance from "salon" to "#salon", and that
    // correction must not be recorded as a second change.
    QCOMPARE(recorded.size(), 1);
    // The origin tells listeners that the change came from this list.
    QCOMPARE(plan->changeOrigin(), int(ULV::FromMapsExplorer));
    QVERIFY(!plan->isSaved());
    QCOMPARE(rows(explorer), (QStringList{QStringLiteral("#other"), stored}));
    QCOMPARE(other->imageAttributes().value(ULV::ATTR_USEMAP), QStringLiteral("#other"));
    QCOMPARE(explorer.currentIndex().row(), 1);
    QCOMPARE(explorer.currentModel(), plan);
    // The current document is still the same one, so a rename is not reported as a switch.
    QCOMPARE(reported.size(), 0);
    // The new name is the map's name in the code.
    const QString mapLine = plan->code(false).split(QLatin1Char('\n')).value(1);
    // The usemap "#salon" refers to a map named "salon", hence mid(1) to drop the "#". The map
    // element is on the second line of the code, after the image.
    QVERIFY2(mapLine.contains(QStringLiteral("name=\"") + stored.mid(1) + QLatin1Char('"')), qPrintable(mapLine));
}

void TestMapsExplorer::renameThroughEditor()
{
    ULVMapsExplorer explorer;
    ULVModel *plan = newDocument(QStringLiteral("#plan"));
    explorer.addModel(plan);
    explorer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&explorer));

    explorer.edit(explorer.currentIndex());
    // The view creates the row's editor as a child of its viewport, so it can be found there as
    // soon as edit() returns.
    auto *editor = explorer.viewport()->findChild<QLineEdit *>();
    QVERIFY(editor);
    QCOMPARE(editor->text(), QStringLiteral("#plan"));
    // The leading blank shows that text typed in the editor goes through the same clean-up as in
    // rename().
    editor->setText(QStringLiteral(" cuisine"));
    QTest::keyClick(editor, Qt::Key_Return);

    // The delegate commits from the event loop.
    QTRY_COMPARE(plan->imageAttributes().value(ULV::ATTR_USEMAP), QStringLiteral("#cuisine"));
    QCOMPARE(rows(explorer), QStringList{QStringLiteral("#cuisine")});
    QCOMPARE(explorer.currentModel(), plan);
}

void TestMapsExplorer::nameFollowsUsemapEdit()
{
    ULVMapsExplorer explorer;
    ULVModel *a = newDocument(QStringLiteral("#a"));
    ULVModel *b = newDocument(QStringLiteral("#b"));
    explorer.addModel(a);
    explorer.addModel(b);
    QSignalSpy reported(&explorer, &ULVMapsExplorer::modelChanged);
    QSignalSpy recorded(b, &ULVModel::changed);

    // As the image properties panel writes back a usemap edit.
    b->setImageAttribute(ULV::ATTR_USEMAP, QStringLiteral("#salle"));
    // The row is brought up to date when the document records the change.
    b->recordChange(ULV::FromImageProperties, ULV::GeneralChange);
    QCOMPARE(rows(explorer), (QStringList{QStringLiteral("#a"), QStringLiteral("#salle")}));
    QCOMPARE(explorer.currentIndex().row(), 1);
    QCOMPARE(reported.size(), 0);
    // The explorer records nothing of its own for it.
    QCOMPARE(recorded.size(), 1);

    // Other changes leave the row alone.
    b->recordChange(ULV::FromScene, ULV::GeneralChange);
    QCOMPARE(rows(explorer), (QStringList{QStringLiteral("#a"), QStringLiteral("#salle")}));
}

void TestMapsExplorer::nameFollowsChangeOfOtherDocument()
{
    ULVMapsExplorer explorer;
    ULVModel *a = newDocument(QStringLiteral("#a"));
    ULVModel *b = newDocument(QStringLiteral("#b"));
    explorer.addModel(a);
    explorer.addModel(b);

    // A change recorded by a document that is not current renames its own row,
    // not the current one, and the current row stays.
    a->setImageAttribute(ULV::ATTR_USEMAP, QStringLiteral("#atelier"));
    // The row has to be found from the document that sent the change. Taking the current row would
    // rename "#b" here.
    a->recordChange(ULV::FromCommand, ULV::GeneralChange);
    QCOMPARE(rows(explorer), (QStringList{QStringLiteral("#atelier"), QStringLiteral("#b")}));
    QCOMPARE(explorer.currentModel(), b);
    QCOMPARE(explorer.currentIndex().row(), 1);
}

void TestMapsExplorer::selectByFileName()
{
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    // Neither file is created, so the search has to work on paths alone, even for files that do
    // not exist.
    const QString planFile = dir.filePath(QStringLiteral("plan.map"));
    const QString roomFile = dir.filePath(QStringLiteral("salle.map"));

    ULVMapsExplorer explorer;
    // Has no file name and comes first, so a search that treated an empty name as a match would
    // stop at it.
    ULVModel *unsaved = newDocument(QStringLiteral("#neuf"));
    ULVModel *plan = newDocument(QStringLiteral("#plan"), planFile);
    ULVModel *room = newDocument(QStringLiteral("#salle"), roomFile);
    explorer.addModel(unsaved);
    explorer.addModel(plan);
    explorer.addModel(room);
    QSignalSpy reported(&explorer, &ULVMapsExplorer::modelChanged);

    QVERIFY(explorer.selectByFileName(planFile));
    QCOMPARE(explorer.currentModel(), plan);
    QCOMPARE(explorer.currentIndex().row(), 1);
    // Unlike addModel(), a successful search moves the current row and reports it, here from the
    // last document to the second.
    QCOMPARE(reported.size(), 1);
    QCOMPARE(reported.at(0).at(0).value<ULVModel *>(), plan);

    // Already current: found, nothing reported.
    QVERIFY(explorer.selectByFileName(planFile));
    QCOMPARE(reported.size(), 1);

    // A relative path to the same file matches.
    const QString saved = QDir::currentPath();
    // Makes "./salle.map" stand for roomFile. The old directory is put back straight afterwards,
    // since the setting belongs to the whole process.
    QDir::setCurrent(dir.path());
    QVERIFY(explorer.selectByFileName(QStringLiteral("./salle.map")));
    QDir::setCurrent(saved);
    QCOMPARE(explorer.currentModel(), room);
    QCOMPARE(reported.size(), 2);

    // Letter case counts; a never-saved document has no file to match.
    QVERIFY(!explorer.selectByFileName(dir.filePath(QStringLiteral("PLAN.map"))));
    QVERIFY(!explorer.selectByFileName(dir.filePath(QStringLiteral("autre.map"))));
    QVERIFY(!explorer.selectByFileName(QString()));
    // A search without a result leaves the current document as it was.
    QCOMPARE(explorer.currentModel(), room);
    QCOMPARE(reported.size(), 2);
}

void TestMapsExplorer::closeCurrent_data()
{
    QTest::addColumn<int>("documents");
    QTest::addColumn<int>("closedRow");
    QTest::addColumn<int>("newCurrentRow");   // among the remaining rows; -1 for none
    QTest::addColumn<QStringList>("remaining");

    QTest::newRow("only") << 1 << 0 << -1 << QStringList();
    // The row above the closed one becomes current, or the new first row if there is none above:
    // closing row 0 of three leaves row 0, now "#d1", closing row 1 gives row 0, and closing row 2
    // gives row 1.
    QTest::newRow("first of three") << 3 << 0 << 0 << QStringList{"#d1", "#d2"};
    QTest::newRow("middle of three") << 3 << 1 << 0 << QStringList{"#d0", "#d2"};
    QTest::newRow("last of three") << 3 << 2 << 1 << QStringList{"#d0", "#d1"};
}

void TestMapsExplorer::closeCurrent()
{
    QFETCH(int, documents);
    QFETCH(int, closedRow);
    QFETCH(int, newCurrentRow);
    QFETCH(QStringList, remaining);

    ULVMapsExplorer explorer;
    // A QPointer turns null when its document is deleted, so the test can ask whether it is gone
    // without touching freed memory.
    QList<QPointer<ULVModel>> models;
    for (int i = 0; i < documents; ++i) {
        ULVModel *model = newDocument(QStringLiteral("#d%1").arg(i));
        models.append(model);
        explorer.addModel(model);
    }
    // Done before the signal is connected below, so this change of row is not counted as a report
    // of the closing.
    explorer.setCurrentIndex(listModel(explorer)->index(closedRow));
    QCOMPARE(explorer.currentModel(), models.at(closedRow).data());
    const QPointer<ULVModel> closing = models.at(closedRow);

    // What the main window sees while it installs the replacement: the closed
    // document is marked closed and still alive.
    bool closedWhenReported = false;
    bool aliveWhenReported = false;
    // An address that no document has, so a reported null can be told from no report at all. It is
    // only compared, never followed.
    ULVModel *reportedModel = reinterpret_cast<ULVModel *>(quintptr(1));
    int reports = 0;
    // Runs inside closeCurrent(), while the signal is being sent, and notes the closed document's
    // state at that moment; by the time closeCurrent() returns the document is gone.
    connect(&explorer, &ULVMapsExplorer::modelChanged, this, [&](ULVModel *model) {
        ++reports;
        reportedModel = model;
        aliveWhenReported = !closing.isNull();
        closedWhenReported = closing && closing->isClosed();
    });

    explorer.closeCurrent();
    QCOMPARE(reports, 1);
    QVERIFY(aliveWhenReported);
    QVERIFY(closedWhenReported);
    // Deleted once the replacement was reported.
    QVERIFY(closing.isNull());

    QCOMPARE(rows(explorer), remaining);
    QCOMPARE(explorer.count(), documents - 1);
    if (newCurrentRow < 0) {
        // Closing the last document still reports, with null, so a listener knows that there is
        // nothing left to show.
        QCOMPARE(reportedModel, nullptr);
        QCOMPARE(explorer.currentModel(), nullptr);
        QVERIFY(!explorer.currentIndex().isValid());
    } else {
        ULVModel *expected = explorer.models().at(newCurrentRow);
        QCOMPARE(reportedModel, expected);
        QCOMPARE(explorer.currentModel(), expected);
        QCOMPARE(explorer.currentIndex().row(), newCurrentRow);
        QVERIFY(!expected->isClosed());
    }
}

void TestMapsExplorer::closedDocumentLeavesTheCanvas_data()
{
    QTest::addColumn<bool>("canvasFollows");
    QTest::newRow("canvas shows the next document") << true;
    QTest::newRow("nobody takes the areas off") << false;
}

void TestMapsExplorer::closedDocumentLeavesTheCanvas()
{
    QFETCH(bool, canvasFollows);
    // Each "%1" is replaced by the same letter; the two areas give every document two items on the
    // canvas.
    const QString code = QStringLiteral(
        "<img usemap=\"#%1\"/>\n<map name=\"%1\" id=\"%1\">\n"
        "    <area shape=\"rect\" coords=\"0,0,10,10\" href=\"a.html\" alt=\"\"/>\n"
        "    <area shape=\"circle\" coords=\"30,30,5\" href=\"b.html\" alt=\"\"/>\n</map>\n");
    auto *a = new ULVModel;
    auto *b = new ULVModel;
    QVERIFY(a->readCode(code.arg(QLatin1Char('a'))));
    QVERIFY(b->readCode(code.arg(QLatin1Char('b'))));

    // Declared before the explorer and so destroyed after it, which means the scene still exists
    // while the explorer deletes its documents and their items.
    QGraphicsScene scene;
    // Plays the part of the main window: takes the shown items off the scene and adds those of the
    // given document, or none for null. Only top-level items are removed, since children go with
    // their parent.
    auto show = [&scene](ULVModel *model) {
        // A copy of the list, because removeItem() changes the scene's own during the loop.
        const QList<QGraphicsItem *> shown = scene.items();
        for (QGraphicsItem *item : shown) {
            if (!item->parentItem())
                scene.removeItem(item);
        }
        if (model) {
            const auto areas = model->items();
            for (ULVItem *area : areas)
                scene.addItem(area->sceneItem());
        }
    };

    ULVMapsExplorer explorer;
    explorer.addModel(a);
    explorer.addModel(b);
    // b was added last and is therefore the current document, the one that closeCurrent() closes.
    show(b);
    QCOMPARE(scene.items().size(), 2);
    if (canvasFollows)
        connect(&explorer, &ULVMapsExplorer::modelChanged, this, show);

    explorer.closeCurrent();
    QCOMPARE(explorer.currentModel(), a);
    // Either the canvas let go of them, or they left it as they were deleted.
    const QList<QGraphicsItem *> left = scene.items();
    // With the canvas following, the two items are those of a. Without it nobody adds a's items,
    // and b's have left the scene on being deleted.
    QCOMPARE(left.size(), canvasFollows ? 2 : 0);
    // Each remaining item has to belong to a. The cast is valid because this scene only ever
    // receives items from sceneItem().
    for (QGraphicsItem *item : left)
        QVERIFY(a->itemForSceneItem(static_cast<ULVSceneItem *>(item)));
    // Empties the scene, since a scene deletes the items it still holds when it is destroyed.
    show(nullptr);
}

void TestMapsExplorer::closeWithoutCurrentRow()
{
    ULVMapsExplorer explorer;
    QSignalSpy reported(&explorer, &ULVMapsExplorer::modelChanged);
    // With no document open this does nothing, and it does not report null either.
    explorer.closeCurrent();
    QCOMPARE(reported.size(), 0);
    QCOMPARE(explorer.count(), 0);
}

void TestMapsExplorer::closingEverythingLikeQuit()
{
    ULVMapsExplorer explorer;
    for (int i = 0; i < 4; ++i)
        explorer.addModel(newDocument(QStringLiteral("#d%1").arg(i)));
    QSignalSpy reported(&explorer, &ULVMapsExplorer::modelChanged);
    QStringList closedOrder;
    // Asks for the current document afresh each time round, because closing deletes the one just
    // seen; the loop ends when none is left.
    while (ULVModel *model = explorer.currentModel()) {
        // The name has to be read before closeCurrent(), which deletes the document.
        closedOrder << model->imageAttributes().value(ULV::ATTR_USEMAP);
        explorer.closeCurrent();
    }
    // From the current (last) one upwards.
    QCOMPARE(closedOrder, (QStringList{"#d3", "#d2", "#d1", "#d0"}));
    // One report for each closing; the last carries null because no document follows.
    QCOMPARE(reported.size(), 4);
    QCOMPARE(reported.constLast().at(0).value<ULVModel *>(), nullptr);
    QVERIFY(rows(explorer).isEmpty());
}

void TestMapsExplorer::openDocumentsGoWithExplorer()
{
    // Held by pointer so that the test can destroy the explorer and then look at what remains.
    auto explorer = std::make_unique<ULVMapsExplorer>();
    QPointer<ULVModel> a = newDocument(QStringLiteral("#a"));
    QPointer<ULVModel> b = newDocument(QStringLiteral("#b"));
    explorer->addModel(a);
    explorer->addModel(b);
    QSignalSpy reported(explorer.get(), &ULVMapsExplorer::modelChanged);
    explorer.reset();
    QVERIFY(a.isNull());
    QVERIFY(b.isNull());
    // Destroying the explorer sends no modelChanged, so a listener is never handed a document that
    // is about to be deleted.
    QCOMPARE(reported.size(), 0);
}

QTEST_MAIN(TestMapsExplorer)
#include "tst_mapsexplorer.moc"
