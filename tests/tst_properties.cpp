#include "fixtures.h"
#include "ulv.h"
#include "ulvhtmlviewer.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvproperties.h"
#include "ulvpropertiesdelegate.h"
#include "ulvpropertiestable.h"
#include "ulvdialogs.h"
#include "ulvscene.h"
#include "ulvsceneitem.h"

#include <QComboBox>
#include <QFileInfo>
#include <QGraphicsView>
#include <QHeaderView>
#include <QImage>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

// The views of the main window that these panels work with, refreshed after
// every recorded change as the main window does: a view that made the change
// or cannot be affected by it is skipped.
struct Views
{
    // The number picks the kind of panel: 0 for image attributes, 1 for those of the current area.
    // The same numbers go to ULVProperties::attributeNames() and fill the "kind" column of
    // addRow_data().
    ULVProperties image{0};
    ULVProperties item{1};
    ULVHTMLViewer viewer;
    std::unique_ptr<QGraphicsView> view; // owns the canvas, when there is one
    // Stays null until addCanvas() is called; refresh() tests it, so most tests run without a
    // canvas.
    ULVScene *scene = nullptr;
    ULVDialogs dialogs; // the canvas's; answers in the user's place
    // Receiver of the connection made in show(). As the last member it is destroyed first, which
    // cuts the connection before the panels and the viewer used by the lambda go away.
    QObject context;

    // Call this before show(), so that the first refresh already reaches the canvas.
    void addCanvas()
    {
        view = std::make_unique<QGraphicsView>();
        // The view is passed as parent because setScene() does not take ownership; deleting the
        // view then deletes the scene.
        scene = new ULVScene(view.get());
        scene->setDialogs(&dialogs);
        view->setScene(scene);
    }

    // Accepts null, in which case nothing is connected and the views are merely refreshed to their
    // empty state. Call it once per model, as a second call would add a second connection and
    // refresh twice per change.
    void show(ULVModel *model)
    {
        if (model) {
            QObject::connect(model, &ULVModel::changed, &context, [this, model] { refresh(model); });
        }
        // Changes recorded before the connection was made have reached no view, so the first
        // filling is done by hand.
        refresh(model);
    }
    // Sends the model to the views that its last change may concern. For example, a change with
    // origin FromScene refreshes the area panel and the viewer but leaves the image panel and the
    // canvas alone.
    void refresh(ULVModel *model)
    {
        // Read once, before any view is touched: the canvas may record a change of its own during
        // this call, and the nested refresh then works from its own origin. Without a model the
        // origin counts as a command, so no view is skipped on account of it.
        const int origin = model ? model->changeOrigin() : ULV::FromCommand;
        if (origin != ULV::FromItemProperties && origin != ULV::FromScene)
            image.setModel(model);
        // The area panel is refreshed even after its own edits. That is how added rows get into
        // name order and how a value altered on the way in is shown as stored.
        if (origin != ULV::FromImageProperties)
            item.setModel(model);
        // After its own change the canvas already shows the result, so it is not updated from the
        // model again.
        if (scene && origin != ULV::FromScene)
            scene->updateFromModel(model);
        if (origin != ULV::FromCodeViewer)
            viewer.updateFromModel(model);
    }
};

// Takes the first combo box found anywhere below the panel, which the tests treat as the list of
// attribute names that can still be added.
QComboBox *namesOf(const ULVProperties &panel)
{
    return panel.findChild<QComboBox *>();
}

// Compares the whole label, so the texts passed in must match the buttons exactly, letter for
// letter. Gives null when no button matches.
QPushButton *buttonOf(const ULVProperties &panel, const QString &text)
{
    const QList<QPushButton *> buttons = panel.findChildren<QPushButton *>();
    for (QPushButton *button : buttons) {
        if (button->text() == text)
            return button;
    }
    return nullptr;
}

// Reads column 0 from top to bottom, so the result also shows the row order. Each row must have an
// item in that column.
QStringList rowNames(const ULVPropertiesTable *table)
{
    QStringList names;
    for (int row = 0; row < table->rowCount(); ++row)
        names << table->item(row, 0)->text();
    return names;
}

// Gives -1 when no row has this name. The row is only good until attributes are added or removed,
// since the rows are sorted by name.
int rowOf(const ULVPropertiesTable *table, const QString &name)
{
    return int(rowNames(table).indexOf(name));
}

// The open cell editor: editors the view has closed are hidden until deleted.
template<typename Editor = QLineEdit>
Editor *openEditor(const ULVPropertiesTable *table)
{
    // Item views create their cell editors as children of the viewport, so the search starts
    // there. An editor counts as visible only while the panel itself is shown.
    const QList<Editor *> editors = table->viewport()->findChildren<Editor *>();
    for (Editor *editor : editors) {
        if (editor->isVisible())
            return editor;
    }
    return nullptr;
}

QStringList comboEntries(const QComboBox *combo)
{
    QStringList entries;
    for (int k = 0; k < combo->count(); ++k)
        entries << combo->itemText(k);
    return entries;
}

} // namespace

// Qt Test runs the private slots as tests, apart from the set-up and clean-up slots and those
// ending in _data, which supply the rows for the test of the same name.
class TestProperties : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Runs before each test and again before each data row, with cleanup() after it, so no row
    // sees the document of another.
    void init();
    void cleanup();

    void tableConstruction();
    void panelWithoutDocument();
    void newImageDocument();
    void newArea();
    void documentWithoutCurrentArea();
    void addRow_data();
    void addRow();
    void usemapNormalised_data();
    void usemapNormalised();
    void editedValueReachesCode();
    void deleteTitleRow();
    void protectedRowIsNeverDeleted();
    void refreshWritesNothing();
    void everyNamePresent();
    void clearTable();
    void editThroughDelegate();
    void coordsTyped_data();
    void coordsTyped();

private:
    void newDocument(bool withCanvas = false);
    ULVItem *drawArea(const QString &coords);

    // Lives as long as the test object, so the picture written once in initTestCase() stays on
    // disk for all the tests.
    QTemporaryDir m_dir;
    QString m_imagePath;
    // Declared before m_views so that, should both still exist at the end, the views are destroyed
    // first.
    std::unique_ptr<ULVModel> m_model;
    std::unique_ptr<Views> m_views;
};

void TestProperties::initTestCase()
{
    // Redirects the standard locations to test folders, so settings or data written during the run
    // stay apart from the user's own.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // The file name matters: the tests expect "plan.png" as the image's alt and "#plan" as its
    // usemap.
    m_imagePath = m_dir.filePath(QStringLiteral("plan.png"));
    QImage image(120, 80, QImage::Format_ARGB32);
    image.fill(Qt::white);
    QVERIFY(image.save(m_imagePath));
}

void TestProperties::init()
{
    m_views = std::make_unique<Views>();
}

void TestProperties::cleanup()
{
    // The views go first because they were given a pointer to the model. Either pointer may be
    // null here, as the model is after panelWithoutDocument().
    m_views.reset();
    m_model.reset();
}

// A document made from an image, as the main window makes it.
void TestProperties::newDocument(bool withCanvas)
{
    // The canvas has to exist before show() below, whose refresh would otherwise pass it by.
    if (withCanvas)
        m_views->addCanvas();
    m_model = std::make_unique<ULVModel>();
    const QFileInfo info(m_imagePath);
    // The base name drops the folder and the suffix, so plan.png gives "#plan".
    m_model->setImageAttribute(ULV::ATTR_USEMAP, QLatin1Char('#') + info.baseName());
    m_model->setImageAttribute(ULV::ATTR_SRC, info.absoluteFilePath());
    m_model->setImageAttribute(ULV::ATTR_ALT, info.fileName());
    // No view is connected yet, so nothing is refreshed here. The origin is kept by the model, and
    // as a command it lets the refresh in show() reach all the views.
    m_model->recordChange(ULV::FromCommand, ULV::GeneralChange);
    m_views->show(m_model.get());
}

// An area as the canvas makes it when a rectangle is drawn.
ULVItem *TestProperties::drawArea(const QString &coords)
{
    ULVItem *item = Fixtures::addArea(*m_model, ULV::RectShape, coords);
    // Must come before the change is recorded: the refresh that follows fills the area panel from
    // the current item.
    m_model->setCurrentItem(item);
    // With this origin the canvas is not refreshed. A test that needs the area on the canvas has
    // to record another change, as coordsTyped() does.
    m_model->recordChange(ULV::FromScene, ULV::GeneralChange);
    return item;
}

void TestProperties::tableConstruction()
{
    ULVPropertiesTable *table = m_views->image.table();
    QCOMPARE(table->columnCount(), 2);
    QCOMPARE(table->selectionMode(), QAbstractItemView::SingleSelection);
    QVERIFY(table->verticalHeader()->isHidden());
    QVERIFY(table->horizontalHeader()->isHidden());
    QVERIFY(table->horizontalHeader()->stretchLastSection());
    QVERIFY(qobject_cast<ULVPropertiesDelegate *>(table->itemDelegateForColumn(1)));
    // A view does not take ownership of a column delegate, so the parent is what ensures that it
    // is deleted with the table.
    QCOMPARE(table->itemDelegateForColumn(1)->parent(), table);
    // the name column keeps the table's own editor
    QVERIFY(!table->itemDelegateForColumn(0));
    // Edits are to be written to the model from the start, without a first refresh having to
    // switch this on.
    QVERIFY(table->modelUpdatesEnabled());
}

void TestProperties::panelWithoutDocument()
{
    m_views->show(nullptr);
    for (ULVProperties *panel : {&m_views->image, &m_views->item}) {
        QCOMPARE(panel->table()->rowCount(), 0);
        QVERIFY(!namesOf(*panel)->isEnabled());
        QCOMPARE(namesOf(*panel)->count(), 0);
        QVERIFY(!buttonOf(*panel, QStringLiteral("Ajouter"))->isEnabled());
        QVERIFY(!buttonOf(*panel, QStringLiteral("Supprimer"))->isEnabled());
        // The empty list keeps a usable width, although it has no entry to take one from.
        QVERIFY(namesOf(*panel)->minimumWidth() >= 100);
    }
}

void TestProperties::newImageDocument()
{
    newDocument();
    const ULVProperties &panel = m_views->image;
    ULVPropertiesTable *table = panel.table();
    // Rows are in name order, so alt is row 0, src row 1 and usemap row 2; the fixed row numbers
    // below rely on this.
    QCOMPARE(rowNames(table), (QStringList{"alt", "src", "usemap"}));
    QCOMPARE(table->item(0, 1)->text(), QStringLiteral("plan.png"));
    QCOMPARE(table->item(2, 1)->text(), QStringLiteral("#plan"));

    QStringList offered = ULVProperties::attributeNames(0);
    QCOMPARE(offered.size(), 29);
    offered.removeAll(QStringLiteral("alt"));
    offered.removeAll(QStringLiteral("src"));
    offered.removeAll(QStringLiteral("usemap"));
    // Comparing whole lists checks the order of the offered names as well: 29 names less the 3
    // already in the table leave 26.
    QCOMPARE(comboEntries(namesOf(panel)), offered);
    QCOMPARE(offered.size(), 26);
    QVERIFY(namesOf(panel)->isEnabled());
    QVERIFY(buttonOf(panel, QStringLiteral("Ajouter"))->isEnabled());

    QPushButton *remove = buttonOf(panel, QStringLiteral("Supprimer"));
    for (int row = 0; row < 3; ++row) {
        // The delete button follows the current row, so each row is made current before the button
        // is looked at.
        table->setCurrentCell(row, 1);
        QVERIFY2(!remove->isEnabled(), qPrintable(table->item(row, 0)->text()));
        const QTableWidgetItem *name = table->item(row, 0);
        // Without any flags a name can be neither selected nor edited. The colours checked next
        // are set explicitly: black text on a black background of alpha 10 out of 255, which is a
        // very light tint.
        QCOMPARE(name->flags(), Qt::NoItemFlags);
        QCOMPARE(name->background().color(), QColor(0, 0, 0, 10));
        QCOMPARE(name->foreground().color(), QColor(Qt::black));
        QVERIFY(table->item(row, 1)->flags() & Qt::ItemIsEditable);
    }
}

void TestProperties::newArea()
{
    newDocument();
    drawArea(QStringLiteral("10,10,50,40"));
    const ULVProperties &panel = m_views->item;
    ULVPropertiesTable *table = panel.table();
    QCOMPARE(rowNames(table), (QStringList{"alt", "coords", "href", "shape"}));
    QCOMPARE(table->item(1, 1)->text(), QStringLiteral("10,10,50,40"));
    QCOMPARE(table->item(3, 1)->text(), QStringLiteral("rect"));
    // The shape is shown but cannot be typed over, while href, checked next, can.
    QVERIFY(!(table->item(3, 1)->flags() & Qt::ItemIsEditable));
    QVERIFY(table->item(2, 1)->flags() & Qt::ItemIsEditable);

    QStringList offered = ULVProperties::attributeNames(1);
    QCOMPARE(offered.size(), 26);
    for (const char *name : {"alt", "coords", "href", "shape"})
        offered.removeAll(QString::fromLatin1(name));
    QCOMPARE(comboEntries(namesOf(panel)), offered);
    // An area has 26 possible names; the 4 it is created with are not offered, which leaves 22.
    QCOMPARE(offered.size(), 22);

    QPushButton *remove = buttonOf(panel, QStringLiteral("Supprimer"));
    for (int row = 0; row < 4; ++row) {
        table->setCurrentCell(row, 1);
        QVERIFY(!remove->isEnabled());
    }
}

void TestProperties::documentWithoutCurrentArea()
{
    newDocument();
    ULVItem *area = drawArea(QStringLiteral("1,1,5,5"));
    QCOMPARE(m_views->item.table()->rowCount(), 4);
    // Only the selection is dropped, not the area. The panel has to empty itself without writing
    // the vanished rows back, which the attribute count at the end confirms.
    m_model->setCurrentItem(nullptr);
    m_model->recordChange(ULV::FromScene, ULV::GeneralChange);
    QCOMPARE(m_views->item.table()->rowCount(), 0);
    QVERIFY(!namesOf(m_views->item)->isEnabled());
    QVERIFY(!buttonOf(m_views->item, QStringLiteral("Ajouter"))->isEnabled());
    QVERIFY(!buttonOf(m_views->item, QStringLiteral("Supprimer"))->isEnabled());
    // the area is untouched
    QCOMPARE(area->attributes().size(), 4);
}

void TestProperties::addRow_data()
{
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("name");
    // The value the panel gives a newly added attribute by itself. It may be empty, as for title
    // and border.
    QTest::addColumn<QString>("value");

    QTest::newRow("area target") << 1 << "target" << "_blank";
    QTest::newRow("area title") << 1 << "title" << "";
    QTest::newRow("area nohref") << 1 << "nohref" << "nohref";
    QTest::newRow("area dir") << 1 << "dir" << "ltr";
    QTest::newRow("image align") << 0 << "align" << "top";
    QTest::newRow("image ismap") << 0 << "ismap" << "ismap";
    QTest::newRow("image border") << 0 << "border" << "";
}

void TestProperties::addRow()
{
    QFETCH(int, kind);
    QFETCH(QString, name);
    QFETCH(QString, value);

    newDocument();
    ULVItem *area = drawArea(QStringLiteral("10,10,50,40"));
    ULVProperties &panel = kind == 0 ? m_views->image : m_views->item;
    // Taken after the document and the area were recorded, so the comparison below counts only the
    // entry made by the button.
    const int snapshots = m_model->history().count();

    QSignalSpy changes(m_model.get(), &ULVModel::changed);
    QComboBox *names = namesOf(panel);
    names->setCurrentIndex(names->findText(name));
    QTest::mouseClick(buttonOf(panel, QStringLiteral("Ajouter")), Qt::LeftButton);

    // One click has to give one signal and one history entry. Rebuilding the table afterwards must
    // not count as a further edit.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(m_model->history().count(), snapshots + 1);
    if (kind == 0) {
        QCOMPARE(m_model->changeOrigin(), int(ULV::FromImageProperties));
        // Presence is checked apart from the value, because an attribute added with an empty value
        // must still be there.
        QVERIFY(m_model->imageAttributes().contains(name));
        QCOMPARE(m_model->imageAttribute(name), value);
    } else {
        QCOMPARE(m_model->changeOrigin(), int(ULV::FromItemProperties));
        QVERIFY(area->attributes().contains(name));
        QCOMPARE(area->attribute(name), value);
    }
    // the table is rebuilt in name order and the name is no longer offered
    QStringList sorted = rowNames(panel.table());
    // Sorting a copy and comparing it with the shown order proves the order without listing the
    // names for each data row.
    std::sort(sorted.begin(), sorted.end());
    QCOMPARE(rowNames(panel.table()), sorted);
    const int row = rowOf(panel.table(), name);
    QVERIFY(row >= 0);
    QCOMPARE(panel.table()->item(row, 1)->text(), value);
    QCOMPARE(panel.table()->item(row, 0)->flags(), Qt::NoItemFlags);
    QCOMPARE(names->findText(name), -1);

    // the new row can be deleted
    panel.table()->setCurrentCell(row, 1);
    QVERIFY(buttonOf(panel, QStringLiteral("Supprimer"))->isEnabled());
}

// Leading blanks are removed first and a "#" is put in front if there is none: "  plan" becomes
// "#plan", while " #x" becomes "#x" and not "##x". Blanks inside the name stay, and an empty entry
// still gives "#".
void TestProperties::usemapNormalised_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("stored");

    QTest::newRow("spaces and no #") << "  plan" << "#plan";
    QTest::newRow("tab and newline") << "\t\nplan b" << "#plan b";
    QTest::newRow("starts with #") << "#other" << "#other";
    QTest::newRow("spaces before #") << " #x" << "#x";
    QTest::newRow("emptied") << "" << "#";
    QTest::newRow("blanks only") << "   " << "#";
}

void TestProperties::usemapNormalised()
{
    QFETCH(QString, typed);
    QFETCH(QString, stored);

    newDocument();
    ULVPropertiesTable *table = m_views->image.table();
    QSignalSpy changes(m_model.get(), &ULVModel::changed);
    // Setting the item's text from code takes the same write-back path as a finished edit, so no
    // editor has to be opened.
    table->item(rowOf(table, QStringLiteral("usemap")), 1)->setText(typed);
    // The value is corrected as part of the same change; a second signal would mean that the raw
    // text had been recorded first.
    QCOMPARE(changes.count(), 1);
    QCOMPARE(m_model->imageAttribute(ULV::ATTR_USEMAP), stored);
    QCOMPARE(table->item(rowOf(table, QStringLiteral("usemap")), 1)->text(), stored);
    QVERIFY(m_model->code(false).contains(QStringLiteral("usemap=\"%1\"").arg(stored)));
}

void TestProperties::editedValueReachesCode()
{
    newDocument();
    drawArea(QStringLiteral("10,10,50,40"));
    drawArea(QStringLiteral("60,10,90,40"));
    ULVPropertiesTable *table = m_views->item.table();
    // The refresh after this edit rebuilds the rows, so the next line asks for the row again
    // instead of keeping an item pointer. The table itself stays the same object.
    table->item(rowOf(table, QStringLiteral("href")), 1)->setText(QStringLiteral("b.html"));
    table->item(rowOf(table, QStringLiteral("alt")), 1)->setText(QStringLiteral("Salle B"));

    const QStringList lines = m_views->viewer.toPlainText().split(QLatin1Char('\n'));
    QVERIFY(lines.size() > 3);
    QVERIFY(lines.at(3).contains(QStringLiteral("href=\"b.html\"")));
    QVERIFY(lines.at(3).contains(QStringLiteral("alt=\"Salle B\"")));
    QVERIFY(!lines.at(2).contains(QStringLiteral("b.html")));
    QCOMPARE(m_views->viewer.currentLine(), 3);
    // image attributes untouched, image table not refreshed from the area change
    QCOMPARE(m_model->imageAttribute(ULV::ATTR_ALT), QStringLiteral("plan.png"));
}

void TestProperties::deleteTitleRow()
{
    newDocument();
    ULVItem *area = drawArea(QStringLiteral("10,10,50,40"));
    ULVProperties &panel = m_views->item;
    QComboBox *names = namesOf(panel);
    names->setCurrentIndex(names->findText(QStringLiteral("title")));
    QTest::mouseClick(buttonOf(panel, QStringLiteral("Ajouter")), Qt::LeftButton);
    ULVPropertiesTable *table = panel.table();
    table->item(rowOf(table, QStringLiteral("title")), 1)->setText(QStringLiteral("Accueil"));
    QVERIFY(m_model->code(false).contains(QStringLiteral("title=\"Accueil\"")));

    // Created after the title was added and filled in, so that only the deletion is counted.
    QSignalSpy changes(m_model.get(), &ULVModel::changed);
    table->setCurrentCell(rowOf(table, QStringLiteral("title")), 1);
    QPushButton *remove = buttonOf(panel, QStringLiteral("Supprimer"));
    QVERIFY(remove->isEnabled());
    QTest::mouseClick(remove, Qt::LeftButton);

    QCOMPARE(changes.count(), 1);
    QVERIFY(!area->attributes().contains(QStringLiteral("title")));
    QVERIFY(!m_model->code(false).contains(QStringLiteral("title=")));
    QVERIFY(!m_views->viewer.toPlainText().contains(QStringLiteral("title=")));
    QCOMPARE(rowNames(table), (QStringList{"alt", "coords", "href", "shape"}));
    // A deleted name goes back into the list of names on offer.
    QVERIFY(names->findText(QStringLiteral("title")) >= 0);
    QVERIFY(!remove->isEnabled());
}

void TestProperties::protectedRowIsNeverDeleted()
{
    newDocument();
    ULVProperties &panel = m_views->image;
    QSignalSpy changes(m_model.get(), &ULVModel::changed);
    panel.table()->setCurrentCell(rowOf(panel.table(), QStringLiteral("src")), 1);
    // Calling the slot by name goes past the disabled button, so this checks that the slot itself
    // refuses to delete a protected row.
    QMetaObject::invokeMethod(&panel, "deleteTableRow");
    QCOMPARE(changes.count(), 0);
    QCOMPARE(panel.table()->rowCount(), 3);
}

// Filling a table also changes its items, which must not be mistaken for edits by the user.
// Repeated refreshes, and a switch to no model and back, must therefore leave both the signal
// count and the history as they were.
void TestProperties::refreshWritesNothing()
{
    newDocument();
    drawArea(QStringLiteral("10,10,50,40"));
    const int snapshots = m_model->history().count();
    QSignalSpy changes(m_model.get(), &ULVModel::changed);
    for (int k = 0; k < 3; ++k) {
        m_views->image.setModel(m_model.get());
        m_views->item.setModel(m_model.get());
    }
    m_views->item.setModel(nullptr);
    m_views->item.setModel(m_model.get());
    QCOMPARE(changes.count(), 0);
    QCOMPARE(m_model->history().count(), snapshots);
    QCOMPARE(m_views->item.table()->rowCount(), 4);
}

void TestProperties::everyNamePresent()
{
    newDocument();
    const QStringList all = ULVProperties::attributeNames(0);
    for (const QString &name : all) {
        // Attributes the document already has keep their values. The others get a placeholder,
        // since only their presence matters here.
        if (!m_model->imageAttributes().contains(name))
            m_model->setImageAttribute(name, QStringLiteral("1"));
    }
    // Setting attributes alone does not refresh the panel; recording the change does, once for the
    // whole batch.
    m_model->recordChange(ULV::FromCommand, ULV::GeneralChange);
    ULVProperties &panel = m_views->image;
    QCOMPARE(panel.table()->rowCount(), 29);
    QCOMPARE(namesOf(panel)->count(), 0);
    QVERIFY(!namesOf(panel)->isEnabled());
    QVERIFY(!buttonOf(panel, QStringLiteral("Ajouter"))->isEnabled());
    // nothing is added, even when asked
    QSignalSpy changes(m_model.get(), &ULVModel::changed);
    // Called by name because the button is disabled. With the name list empty there is no current
    // name to add, and the slot must cope with that.
    QMetaObject::invokeMethod(&panel, "addTableRow");
    QCOMPARE(changes.count(), 0);
}

void TestProperties::clearTable()
{
    newDocument();
    ULVItem *area = drawArea(QStringLiteral("10,10,50,40"));
    QSignalSpy changes(m_model.get(), &ULVModel::changed);
    // Empties the display only. The area keeps its 4 attributes, and write-back has to be on
    // afterwards so that later edits are not lost.
    m_views->item.clearTable();
    QCOMPARE(m_views->item.table()->rowCount(), 0);
    QCOMPARE(changes.count(), 0);
    QCOMPARE(area->attributes().size(), 4);
    QVERIFY(m_views->item.table()->modelUpdatesEnabled());
}

// Typing a value into the shown panel: the editor commits, the table writes
// back, and the refresh rebuilds the table under the closing editor.
void TestProperties::editThroughDelegate()
{
    newDocument();
    ULVItem *area = drawArea(QStringLiteral("10,10,50,40"));
    ULVPropertiesTable *table = m_views->item.table();
    m_views->item.resize(300, 300);
    // The panel has to be really on screen: openEditor() looks for visible editors, and the key
    // presses need a shown widget.
    m_views->item.show();
    QVERIFY(QTest::qWaitForWindowExposed(&m_views->item));

    const int row = rowOf(table, QStringLiteral("alt"));
    const QModelIndex index = table->model()->index(row, 1);
    table->setCurrentIndex(index);
    table->edit(index);
    auto *edit = openEditor(table);
    QVERIFY(edit);
    QTest::keyClicks(edit, QStringLiteral("Entree"));
    QTest::keyClick(edit, Qt::Key_Return);
    // the view commits on its next turn of the event loop
    QTRY_COMPARE(area->attribute(ULV::ATTR_ALT), QStringLiteral("Entree"));
    QCOMPARE(table->item(rowOf(table, QStringLiteral("alt")), 1)->text(), QStringLiteral("Entree"));
    // Closed editors are hidden at once but deleted later, so the wait is for none to be visible.
    QTRY_VERIFY(!openEditor(table));
    QVERIFY(m_views->viewer.toPlainText().contains(QStringLiteral("alt=\"Entree\"")));

    // Tab commits and moves on to the next editable value, coords
    table->setCurrentIndex(index);
    table->edit(index);
    // The earlier editor has been closed by the view, so the pointer must be fetched anew.
    edit = openEditor(table);
    QVERIFY(edit);
    edit->selectAll();
    QTest::keyClicks(edit, QStringLiteral("Porte"));
    QTest::keyClick(edit, Qt::Key_Tab);
    QTRY_COMPARE(area->attribute(ULV::ATTR_ALT), QStringLiteral("Porte"));
    // In name order coords follows alt, and its editor opens by itself after Tab.
    QTRY_COMPARE(table->currentRow(), rowOf(table, QStringLiteral("coords")));
    QTRY_VERIFY(openEditor(table));
    auto *coordsEdit = openEditor(table);
    QCOMPARE(coordsEdit->text(), QStringLiteral("10,10,50,40"));
    // Escape drops the edit, so the coordinates stay as they were and no editor is left open for
    // the part below.
    QTest::keyClick(coordsEdit, Qt::Key_Escape);
    QTRY_VERIFY(!openEditor(table));

    // an address cell: the typed text replaces the whole value
    const int hrefRow = rowOf(table, QStringLiteral("href"));
    // Gives the cell a value first, so that there is old text for the editor to select and for the
    // typing to replace.
    table->item(hrefRow, 1)->setText(QStringLiteral("old.html"));
    const QModelIndex hrefIndex = table->model()->index(hrefRow, 1);
    table->setCurrentIndex(hrefIndex);
    table->edit(hrefIndex);
    auto *hrefEdit = openEditor(table);
    QVERIFY(hrefEdit);
    QCOMPARE(hrefEdit->selectedText(), QStringLiteral("old.html"));
    QTest::keyClicks(hrefEdit, QStringLiteral("salle.html"));
    QTest::keyClick(hrefEdit, Qt::Key_Return);
    QTRY_COMPARE(area->attribute(ULV::ATTR_HREF), QStringLiteral("salle.html"));
    // After the editor has closed no widget may still hold the keyboard, or later key presses
    // would go to the wrong place.
    QTRY_COMPARE(QWidget::keyboardGrabber(), nullptr);
    QVERIFY(m_views->viewer.toPlainText().contains(QStringLiteral("href=\"salle.html\"")));
}

void TestProperties::coordsTyped_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("valid");

    // A rectangle needs four numbers, so three are refused, and so are four letters and an empty
    // text.
    QTest::newRow("three numbers for a rectangle") << "1,2,3" << false;
    QTest::newRow("letters") << "a,b,c,d" << false;
    QTest::newRow("emptied") << "" << false;
    QTest::newRow("new rectangle") << "5,5,40,30" << true;
}

// Coordinates typed into the area table go to the canvas; text that does not
// fit the shape is put back, with the message, and the panel shows it again.
void TestProperties::coordsTyped()
{
    QFETCH(QString, typed);
    QFETCH(bool, valid);

    int messages = 0;
    // Replaces the error message with a counter, so no box waits for an answer during the test.
    // The lambda refers to a local variable, so it must not be called after this function returns.
    m_views->dialogs.critical = [&messages](QWidget *, const QString &, const QString &) { ++messages; };

    newDocument(true);
    ULVItem *area = drawArea(QStringLiteral("10,10,50,40"));
    // the canvas takes the area in (the main window's refresh of a new area)
    m_model->recordChange(ULV::FromCommand, ULV::GeneralChange);
    // Confirms that the canvas now holds the area's item; without it the typed coordinates would
    // have nothing to be checked against.
    QCOMPARE(area->sceneItem()->scene(), m_views->scene);

    QSignalSpy changes(m_model.get(), &ULVModel::changed);
    ULVPropertiesTable *table = m_views->item.table();
    // The panel records the edit, and the refresh hands it to the canvas. If the canvas refuses
    // the text, it records the old coordinates as a change of its own, and a nested refresh shows
    // them in the panel, all before this call returns.
    table->item(rowOf(table, QStringLiteral("coords")), 1)->setText(typed);

    const QString shown = table->item(rowOf(table, QStringLiteral("coords")), 1)->text();
    if (valid) {
        QCOMPARE(messages, 0);
        // Valid text is taken over by the canvas without a change of its own, so only the edit is
        // counted.
        QCOMPARE(changes.count(), 1);
        QCOMPARE(area->sceneItem()->coords(), typed);
        QCOMPARE(area->attribute(ULV::ATTR_COORDS), typed);
        QCOMPARE(shown, typed);
    } else {
        QCOMPARE(messages, 1);
        // the edit, then the canvas putting the old text back
        QCOMPARE(changes.count(), 2);
        // The last change recorded is the canvas's correction, not the panel's edit.
        QCOMPARE(m_model->changeOrigin(), int(ULV::FromScene));
        QCOMPARE(area->sceneItem()->coords(), QStringLiteral("10,10,50,40"));
        QCOMPARE(area->attribute(ULV::ATTR_COORDS), QStringLiteral("10,10,50,40"));
        QCOMPARE(shown, QStringLiteral("10,10,50,40"));
    }
    // Holds for both outcomes: the viewer shows the value the model ended up with, be it the new
    // one or the restored one.
    QVERIFY(m_views->viewer.toPlainText().contains(
        QStringLiteral("coords=\"%1\"").arg(area->attribute(ULV::ATTR_COORDS))));

    // Done here and not left to cleanup(), which runs after the counter captured by the dialog
    // callback has gone out of scope.
    m_views.reset();
}

// Widgets need a full QApplication, which this macro creates before running the tests.
QTEST_MAIN(TestProperties)
#include "tst_properties.moc"
