/*
 * Works the areas list and the checks through the main window's actions, mouse and drag events and
 * the model itself. For each test init() loads a map of four areas, named A to D, into a new
 * window and keeps pointers to its model and list; cleanup() closes that window and clears them.
 * Tests that edit items directly call recordChange() before they look at the views. Results are
 * read back as letters through order(), from the list's table, from the undo history and from the
 * findings.
 */
#include <QAction>
#include <QApplication>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFile>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>

#include "ulv.h"
#include "ulvareaslist.h"
#include "ulvcheckspanel.h"
#include "ulvcontroler.h"
#include "ulvhtmlviewer.h"
#include "ulvitem.h"
#include "ulvmodel.h"

// The areas list and the checks dock in the real main window: the order
// commands (menu actions found by their names), dragging rows, selection both
// ways, the piecewise refresh, and the checks' findings reaching the list, the
// status bar and the selection.
class TestAreasList : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void rowsShowTheAreas();
    void reorder_data();
    void reorder();
    void reorderCommandsInMenus();
    void dragAndDrop_data();
    void dragAndDrop();
    void selectionBothWays();
    void piecewiseRefresh();
    void findingsReachListAndStatusBar();
    void clickingFindingSelectsArea();
    void switchedOffCheckIsRemembered();

private:
    QStringList order() const;
    QAction *action(const char *name) const;
    void select(int index);

    // Holds the picture, the map file and the settings for the whole run; init() writes the map
    // anew for each test.
    QTemporaryDir m_tmp;
    std::unique_ptr<ULVControler> m_window;
    // Both pointers are borrowed from m_window and are valid from init() to cleanup().
    ULVModel *m_model = nullptr;
    ULVAreasList *m_list = nullptr;
};

void TestAreasList::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_tmp.isValid());
    // setPath() has no effect on QSettings objects that exist already, so it comes before the
    // first window is made.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_tmp.filePath(QStringLiteral("settings")));
    // The size counts: findingsReachListAndStatusBar() covers the whole image with the rectangle
    // 0,0,199,99.
    QImage picture(200, 100, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QVERIFY(picture.save(m_tmp.filePath(QStringLiteral("plan.png"))));
}

void TestAreasList::init()
{
    // A test that failed while a check was switched off would leave it off in the settings and
    // change the counts of the next one.
    QSettings().remove(QStringLiteral("checks/disabled"));
    // Four areas side by side, all fine for the checker but D, which has no alt.
    const QString path = m_tmp.filePath(QStringLiteral("plan.map"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    // The checks find two errors here: C, which has just a title, and D, which has neither text.
    // The hrefs carry the areas' letters, which reorder() uses to find them in the code.
    file.write("<img src=\"plan.png\" alt=\"Plan\" usemap=\"#plan\"/>\n<map name=\"plan\" id=\"plan\">\n"
               "<area shape=\"rect\" coords=\"0,0,40,40\" href=\"a.html\" alt=\"A\"/>\n"
               "<area shape=\"circle\" coords=\"70,20,20\" href=\"b.html\" alt=\"B\"/>\n"
               "<area shape=\"poly\" coords=\"100,0,140,0,120,40\" href=\"c.html\" title=\"C\"/>\n"
               "<area shape=\"rect\" coords=\"150,0,190,40\" href=\"d.html\"/>\n"
               "</map>\n");
    file.close();
    m_window = std::make_unique<ULVControler>();
    // Tests leave the document changed. Answering Discard here keeps close() in cleanup() from
    // waiting on a question to the user.
    m_window->dialogs().askUnsaved = [](QWidget *, const QString &, const QString &) { return ULVDialogs::Discard; };
    m_window->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_window.get()));
    m_window->loadFile(path);
    m_model = m_window->currentModel();
    QVERIFY(m_model);
    QCOMPARE(m_model->items().size(), 4);
    m_list = m_window->findChild<ULVAreasList *>(QStringLiteral("areasList"));
    QVERIFY(m_list);
    // The list lives in a tab behind the maps: bring it forward for the mouse.
    m_window->findChild<QDockWidget *>(QStringLiteral("areasDock"))->raise();
    // Lets the raised tab take its place and size before a test asks for the position of a row.
    QCoreApplication::processEvents();
}

void TestAreasList::cleanup()
{
    m_window->close();
    m_window.reset();
    m_model = nullptr;
    m_list = nullptr;
}

// The areas' names in document order: alt, else title, else "-".
QStringList TestAreasList::order() const
{
    QStringList names;
    for (const ULVItem *item : m_model->items()) {
        QString name = item->attribute(ULV::ATTR_ALT);
        if (name.isEmpty())
            name = item->attribute(ULV::ATTR_TITLE);
        // D is the one area in the file with neither text, so it can be named by that alone and an
        // order compared as four letters.
        names << (name.isEmpty() ? QStringLiteral("D") : name);
    }
    return names;
}

QAction *TestAreasList::action(const char *name) const
{
    return m_window->findChild<QAction *>(QString::fromLatin1(name));
}

void TestAreasList::select(int index)
{
    m_model->setCurrentItem(m_model->items().at(index));
    // Recorded as coming from the scene, not from the list, so the list and the order commands
    // have to follow a selection made elsewhere.
    m_model->recordChange(ULV::FromScene, ULV::GeneralChange);
}

void TestAreasList::rowsShowTheAreas()
{
    const QAbstractItemModel *rows = m_list->model();
    QCOMPARE(rows->rowCount(), 4);
    QCOMPARE(rows->index(0, 0).data().toString(), QStringLiteral("A"));
    QCOMPARE(rows->index(2, 0).data().toString(), QStringLiteral("C")); // the title when no alt
    QCOMPARE(rows->index(3, 0).data().toString(), QStringLiteral("(sans texte)"));
    QCOMPARE(rows->index(1, 1).data().toString(), QStringLiteral("b.html"));
    for (int row = 0; row < 4; ++row)
        QVERIFY(!rows->index(row, 0).data(Qt::DecorationRole).value<QIcon>().isNull());
    // the shape icons differ by shape
    QVERIFY(rows->index(0, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey()
            != rows->index(1, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey());
    // Icons built separately have different cache keys even when they look alike. Equal keys for A
    // and D mean that both rectangles share one icon.
    QCOMPARE(rows->index(0, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey(),
             rows->index(3, 0).data(Qt::DecorationRole).value<QIcon>().cacheKey());
}

void TestAreasList::reorder_data()
{
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("current");
    QTest::addColumn<QStringList>("expected"); // empty: the command is off, nothing moves

    const QStringList same;
    QTest::newRow("up, first") << "moveUpAction" << 0 << same;
    // A step up or down swaps two neighbours: C on row 2 changes places with B.
    QTest::newRow("up, middle") << "moveUpAction" << 2 << QStringList{"A", "C", "B", "D"};
    QTest::newRow("up, last") << "moveUpAction" << 3 << QStringList{"A", "B", "D", "C"};
    QTest::newRow("down, first") << "moveDownAction" << 0 << QStringList{"B", "A", "C", "D"};
    QTest::newRow("down, middle") << "moveDownAction" << 1 << QStringList{"A", "C", "B", "D"};
    QTest::newRow("down, last") << "moveDownAction" << 3 << same;
    QTest::newRow("top, first") << "moveTopAction" << 0 << same;
    // Moving to the top or bottom keeps the order of the others: C goes from row 2 to row 0, and A
    // and B each slip down one row.
    QTest::newRow("top, middle") << "moveTopAction" << 2 << QStringList{"C", "A", "B", "D"};
    QTest::newRow("top, last") << "moveTopAction" << 3 << QStringList{"D", "A", "B", "C"};
    QTest::newRow("bottom, first") << "moveBottomAction" << 0 << QStringList{"B", "C", "D", "A"};
    QTest::newRow("bottom, middle") << "moveBottomAction" << 1 << QStringList{"A", "C", "D", "B"};
    QTest::newRow("bottom, last") << "moveBottomAction" << 3 << same;
}

// Runs one command on one area and follows the result through the document, the selection, the
// history, the list and the code viewer, then takes it back with undo and repeats it with redo.
void TestAreasList::reorder()
{
    QFETCH(QString, command);
    QFETCH(int, current);
    QFETCH(QStringList, expected);
    const QStringList original{"A", "B", "C", "D"};
    select(current);
    ULVItem *moved = m_model->currentItem();
    QAction *act = action(command.toLatin1().constData());
    QVERIFY(act);
    QCOMPARE(act->isEnabled(), !expected.isEmpty());
    // Read after select(), so that anything the selecting records is not counted as part of the
    // move.
    const int historyBefore = m_model->history().count();
    // trigger() does nothing on a disabled action, so a command that is off must leave both order
    // and history as they were.
    act->trigger();
    if (expected.isEmpty()) {
        QCOMPARE(order(), original);
        QCOMPARE(m_model->history().count(), historyBefore);
        return;
    }
    QCOMPARE(order(), expected);
    QCOMPARE(m_model->currentItem(), moved); // the moved area stays selected
    QVERIFY(!m_model->isSaved());
    QCOMPARE(m_model->history().count(), historyBefore + 1); // one recorded change
    // the list and the code viewer show the new order at once
    for (int row = 0; row < 4; ++row) {
        // The list shows "(sans texte)" where order() says "D", so the text is turned back into
        // the letter first.
        const QString shown = m_list->model()->index(row, 0).data().toString();
        QCOMPARE(shown == QStringLiteral("(sans texte)") ? QStringLiteral("D") : shown, expected.at(row));
    }
    // The selected row must be the moved area's new one. For "top, middle", current 2 is C, which
    // stands at 0 in C, A, B, D.
    QCOMPARE(m_list->currentIndex().row(), int(expected.indexOf(current == 3 ? QStringLiteral("D")
                                                                              : original.at(current))));
    auto *viewer = qobject_cast<ULVHTMLViewer *>(m_window->findChild<QDockWidget *>(QStringLiteral("codeDock"))->widget());
    QVERIFY(viewer);
    const QString code = viewer->toPlainText();
    // Compares the places of the first and last expected areas in the code. For the order D, A, B,
    // C, "d.html" has to come before "c.html".
    QVERIFY2(code.indexOf(QStringLiteral("href=\"") + expected.at(0).toLower() + QStringLiteral(".html\""))
                 < code.indexOf(QStringLiteral("href=\"") + expected.at(3).toLower() + QStringLiteral(".html\"")),
             qPrintable(code));

    // The slot is called by its name, and invokeMethod() returns false when there is none, so a
    // renamed slot fails the test here.
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "undo"));
    QCOMPARE(order(), original);
    QCOMPARE(m_list->model()->index(0, 0).data().toString(), QStringLiteral("A"));
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "redo"));
    QCOMPARE(order(), expected);
    const QString shown = m_list->model()->index(0, 0).data().toString();
    QCOMPARE(shown == QStringLiteral("(sans texte)") ? QStringLiteral("D") : shown, expected.at(0));
}

void TestAreasList::reorderCommandsInMenus()
{
    auto *edit = m_window->findChild<QMenu *>(QStringLiteral("editMenu"));
    QVERIFY(edit);
    const QList<QAction *> actions = edit->actions();
    for (const char *name : {"moveUpAction", "moveDownAction", "moveTopAction", "moveBottomAction"}) {
        QAction *a = action(name);
        QVERIFY(a);
        QVERIFY2(actions.contains(a), name); // also the canvas's context menu
        QVERIFY(!a->shortcut().isEmpty());
    }
    QCOMPARE(action("moveUpAction")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Up")));
    QCOMPARE(action("testModeAction")->shortcut(), QKeySequence(QStringLiteral("Ctrl+T")));
    QVERIFY(m_window->findChild<QMenu *>(QStringLiteral("viewMenu"))->actions().contains(action("testModeAction")));
    // Shortcut through the window, the way a user presses it.
    select(1);
    // Ctrl+Home must act as the move to the top: B, selected on row 1, goes in front of A.
    QTest::keyClick(m_window.get(), Qt::Key_Home, Qt::ControlModifier);
    QCOMPARE(order(), (QStringList{"B", "A", "C", "D"}));
}

void TestAreasList::dragAndDrop_data()
{
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("onto");   // row under the drop
    QTest::addColumn<bool>("below"); // dropped on that row's lower half
    QTest::addColumn<QStringList>("expected");

    // The drop means the gap after C. Once A is taken out, B and C move up, so A ends on row 2 and
    // not on row 3.
    QTest::newRow("first below the third") << 0 << 2 << true << QStringList{"B", "C", "A", "D"};
    QTest::newRow("last above the first") << 3 << 0 << false << QStringList{"D", "A", "B", "C"};
    QTest::newRow("middle below the last") << 1 << 3 << true << QStringList{"A", "C", "D", "B"};
    // The gap above row 2 is where C already stands, so nothing may move.
    QTest::newRow("onto itself") << 2 << 2 << false << QStringList{"A", "B", "C", "D"};
}

// The drop goes through the view's own drop handling (position -> gap ->
// the model's drop), with the data the view's drag would carry.
void TestAreasList::dragAndDrop()
{
    QFETCH(int, from);
    QFETCH(int, onto);
    QFETCH(bool, below);
    QFETCH(QStringList, expected);

    // Pressing the row to drag it selects it first.
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::NoModifier,
                      m_list->visualRect(m_list->model()->index(from, 0)).center());
    QCOMPARE(m_model->currentItem(), m_model->items().at(from));
    QAbstractItemModel *rows = m_list->model();
    // mimeData() hands its result to the caller. The events below just point to it, so it has to
    // live until the drop is done.
    std::unique_ptr<QMimeData> data(rows->mimeData({rows->index(from, 0)}));
    QVERIFY(data);
    const QRect target = m_list->visualRect(rows->index(onto, 0));
    QVERIFY(target.isValid());
    // One pixel inside the row's edge, because item views take a drop near the top edge as above
    // the row and one near the bottom edge as below it, while the middle can count as on the row.
    const QPoint pos(target.center().x(), below ? target.bottom() - 1 : target.top() + 1);
    QWidget *viewport = m_list->viewport();

    // A real drag would run its own loop until the button is released, so the events are sent by
    // hand to the viewport, in the order a drag delivers them: enter, move, drop.
    QDragEnterEvent enter(pos, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &enter);
    QVERIFY(enter.isAccepted());
    QDragMoveEvent move(pos, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &move);
    QVERIFY(move.isAccepted());
    QDropEvent drop(pos, Qt::MoveAction, data.get(), Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(viewport, &drop);

    QCOMPARE(order(), expected);
    // Dropping a row onto itself changes nothing, so there is no move to undo in that case.
    if (from != onto) {
        QVERIFY(!m_model->isSaved());
        // the dragged area is the current one, on its new row
        const int newRow = m_list->currentIndex().row();
        QCOMPARE(m_model->items().at(newRow), m_model->currentItem());
        QVERIFY(QMetaObject::invokeMethod(m_window.get(), "undo"));
        QCOMPARE(order(), (QStringList{"A", "B", "C", "D"}));
    }
}

void TestAreasList::selectionBothWays()
{
    // row -> document
    const QRect row2 = m_list->visualRect(m_list->model()->index(2, 0));
    QTest::mouseClick(m_list->viewport(), Qt::LeftButton, Qt::NoModifier, row2.center());
    QCOMPARE(m_model->currentItem(), m_model->items().at(2));
    // document -> row, as Tab stepping does
    QVERIFY(QMetaObject::invokeMethod(m_window.get(), "selectNextItem"));
    // The click left row 2 current, so one step on is row 3.
    QCOMPARE(m_model->currentItem(), m_model->items().at(3));
    QCOMPARE(m_list->currentIndex().row(), 3);
    // The current index and the selection are separate things in Qt, so a row can be current
    // without being shown as selected.
    QVERIFY(m_list->selectionModel()->isRowSelected(3, QModelIndex()));
}

// The list must report just the rows that a change touches. A model reset would make views drop
// their current row and selection, so its count has to stay 0 through the edit, the removal and
// the addition.
void TestAreasList::piecewiseRefresh()
{
    QAbstractItemModel *rows = m_list->model();
    QSignalSpy reset(rows, &QAbstractItemModel::modelReset);
    QSignalSpy changed(rows, &QAbstractItemModel::dataChanged);
    QSignalSpy inserted(rows, &QAbstractItemModel::rowsInserted);
    QSignalSpy removed(rows, &QAbstractItemModel::rowsRemoved);

    // one edited area: one row reported
    m_model->items().at(1)->setAttribute(ULV::ATTR_ALT, QStringLiteral("B2"));
    m_model->recordChange(ULV::FromItemProperties, ULV::GeneralChange);
    QCOMPARE(rows->index(1, 0).data().toString(), QStringLiteral("B2"));
    QCOMPARE(reset.count(), 0);
    // An edit may come as more than one signal, but each has to start and end on row 1.
    QVERIFY(changed.count() >= 1);
    for (const QList<QVariant> &signal : std::as_const(changed)) {
        QCOMPARE(signal.at(0).toModelIndex().row(), 1);
        QCOMPARE(signal.at(1).toModelIndex().row(), 1);
    }

    // a removed area: one row removed, the rest kept
    changed.clear();
    m_model->removeItem(m_model->items().at(0));
    m_model->recordChange(ULV::FromCommand, ULV::GeneralChange);
    QCOMPARE(reset.count(), 0);
    QCOMPARE(removed.count(), 1);
    // rowsRemoved() carries the parent, the first row and the last row, so arguments 1 and 2 are
    // both 0 when just the top row goes.
    QCOMPARE(removed.at(0).at(1).toInt(), 0);
    QCOMPARE(removed.at(0).at(2).toInt(), 0);
    QCOMPARE(rows->rowCount(), 3);
    QCOMPARE(rows->index(0, 0).data().toString(), QStringLiteral("B2"));

    // an added area: one row inserted at the end
    auto *item = new ULVItem(*m_model->items().at(0));
    item->setAttribute(ULV::ATTR_ALT, QStringLiteral("E"));
    m_model->addItem(item);
    m_model->recordChange(ULV::FromCommand, ULV::GeneralChange);
    QCOMPARE(inserted.count(), 1);
    // Three areas are left after the removal, so the added one lands on row 3.
    QCOMPARE(inserted.at(0).at(1).toInt(), 3);
    QCOMPARE(rows->index(3, 0).data().toString(), QStringLiteral("E"));
    QCOMPARE(reset.count(), 0);
}

void TestAreasList::findingsReachListAndStatusBar()
{
    // D is a link without alt: an error marker on its row, none on A's.
    QAbstractItemModel *rows = m_list->model();
    QCOMPARE(rows->index(3, 0).data(ULVAreasTableModel::SeverityRole).toInt(), int(ULV::Severity::Error));
    // -1 stands for a row without findings.
    QCOMPARE(rows->index(0, 0).data(ULVAreasTableModel::SeverityRole).toInt(), -1);
    QVERIFY(!rows->index(3, 1).data(Qt::DecorationRole).value<QIcon>().isNull());
    QVERIFY(rows->index(3, 0).data(Qt::ToolTipRole).toString().contains(QStringLiteral("alt")));
    auto *label = m_window->findChild<QLabel *>(QStringLiteral("findingsLabel"));
    QVERIFY(label);
    // C has a title but no alt: an error too.
    QCOMPARE(rows->index(2, 0).data(ULVAreasTableModel::SeverityRole).toInt(), int(ULV::Severity::Error));
    // French takes the singular for 0 and 1, so only the errors are in the plural here.
    QCOMPARE(label->text(), QStringLiteral("2 erreurs, 0 avertissement, 0 conseil"));

    // Giving D its alt clears the marker and the count, after the recorded change.
    m_model->items().at(3)->setAttribute(ULV::ATTR_ALT, QStringLiteral("D"));
    m_model->recordChange(ULV::FromItemProperties, ULV::GeneralChange);
    // Read straight after recordChange(), with no pass of the event loop between, so the checks
    // must have run by the time it returns.
    QCOMPARE(rows->index(3, 0).data(ULVAreasTableModel::SeverityRole).toInt(), -1);
    QCOMPARE(label->text(), QStringLiteral("1 erreur, 0 avertissement, 0 conseil"));

    // A first rectangle over the whole image hides every other area.
    m_model->items().at(0)->setAttribute(ULV::ATTR_COORDS, QStringLiteral("0,0,199,99"));
    m_model->recordChange(ULV::FromItemProperties, ULV::GeneralChange);
    // Where areas overlap, the first in the document gets the click. A now hides B, C and D, which
    // gives three errors, and C's missing alt is the fourth.
    QCOMPARE(label->text(), QStringLiteral("4 erreurs, 0 avertissement, 0 conseil"));
}

void TestAreasList::clickingFindingSelectsArea()
{
    auto *panel = m_window->findChild<ULVChecksPanel *>(QStringLiteral("checksPanel"));
    QVERIFY(panel);
    m_window->findChild<QDockWidget *>(QStringLiteral("checksDock"))->raise();
    QCoreApplication::processEvents();
    // Findings come in document order. Their area is an index from 0, while the text shown to the
    // user counts from 1: area 2 reads "Zone 3".
    QCOMPARE(panel->findings().size(), 2);
    QCOMPARE(panel->findings().at(0).area, 2);
    QCOMPARE(panel->findings().at(1).area, 3);
    QTreeView *view = panel->view();
    // a finding names its area by number and alt, else title
    QCOMPARE(view->model()->index(0, ULVFindingsTableModel::AreaColumn).data().toString(), QStringLiteral("Zone 3 · C"));
    QCOMPARE(view->model()->index(1, ULVFindingsTableModel::AreaColumn).data().toString(), QStringLiteral("Zone 4"));
    const QRect row = view->visualRect(view->model()->index(1, 2));
    QVERIFY(row.isValid());
    // The second finding belongs to the fourth area, so the click must select by the finding's
    // area and not by its row in the table.
    QTest::mouseClick(view->viewport(), Qt::LeftButton, Qt::NoModifier, row.center());
    QCOMPARE(m_model->currentItem(), m_model->items().at(3));
    QCOMPARE(m_list->currentIndex().row(), 3);
}

// Switches one check off and follows it to the findings, the list's markers and the stored
// settings, then to a second panel, and switches it on again.
void TestAreasList::switchedOffCheckIsRemembered()
{
    auto *panel = m_window->findChild<ULVChecksPanel *>(QStringLiteral("checksPanel"));
    QAction *areaAlt = panel->checksMenu()->findChild<QAction *>(QStringLiteral("check-area-alt"));
    QVERIFY(areaAlt && areaAlt->isChecked());
    // Triggering a checkable action flips it, so the same call turns the check off here and on
    // again at the end.
    areaAlt->trigger();
    QVERIFY(panel->findings().isEmpty());
    QCOMPARE(m_list->model()->index(3, 0).data(ULVAreasTableModel::SeverityRole).toInt(), -1);
    QVERIFY(ULVChecksPanel::disabledChecks().contains(QStringLiteral("area-alt")));

    // A new window starts with it off.
    ULVChecksPanel another;
    QVERIFY(!another.checksMenu()->findChild<QAction *>(QStringLiteral("check-area-alt"))->isChecked());
    // This panel belongs to no window, so it gets the model by hand. With its one relevant check
    // off, the same document gives no findings.
    another.updateFromModel(m_model);
    QVERIFY(another.findings().isEmpty());
    areaAlt->trigger();
    // Both errors, for C and D, come from this one check, so they return together.
    QCOMPARE(panel->findings().size(), 2);
    QVERIFY(!ULVChecksPanel::disabledChecks().contains(QStringLiteral("area-alt")));
}

QTEST_MAIN(TestAreasList)
#include "tst_areaslist.moc"
