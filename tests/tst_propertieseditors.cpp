/*
 * Checks the cell editors that ULVPropertiesDelegate makes for attribute values, using a
 * two-column table with the attribute name in column 0 and its value in column 1. init() builds a
 * fresh table and delegate for each test, and m_seam stands in for the file dialog so that no test
 * waits for a user. Several tests call the delegate by hand in the order a view would:
 * createEditor(), setEditorData(), then setModelData(). Two others show the table in a window and
 * let the view open the editor, because typed keys, focus changes and the closing of an editor
 * involve the view itself.
 */
#include "ulv.h"
#include "ulvdialogs.h"
#include "ulvpropertiesbrowseeditor.h"
#include "ulvpropertiesdelegate.h"

#include <QComboBox>
#include <QDir>
#include <QLineEdit>
#include <QPushButton>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTest>
#include <QValidator>
#include <QVBoxLayout>
#include <QApplication>

#include <memory>

// The value editors of the properties tables, driven through a plain table
// whose value column uses the delegate.
class TestPropertiesEditors : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode points QStandardPaths at separate locations, so paths asked of it do not lead to
    // the user's own data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void editorKind_data();
    void editorKind();
    void valueLists_data();
    void valueLists();
    void validators_data();
    void validators();
    void storesEditorValue_data();
    void storesEditorValue();
    void browseFilters();
    void browsePicksFile();
    void browseCancelledKeepsText();
    void addressEditorGrabsKeys();
    void editThroughView();
    void geometryFollowsCell();
    void leavingAddressEditorStoresAndCloses();

private:
    QTableWidget *table() const { return m_table.get(); }
    QModelIndex valueIndex(const QString &name, const QString &value);
    QWidget *createEditor(const QString &name, const QString &value);

    // Owns the table, and through it the delegate. A test that puts the table into a window must
    // take it out again before that window is destroyed.
    std::unique_ptr<QTableWidget> m_table;
    ULVPropertiesDelegate *m_delegate = nullptr; // owned by the table
    // Lives longer than the table and delegate, which cleanup() drops after each test. The
    // delegate and the browse editors are given its address, so a test can replace openFileName
    // after the editor exists.
    ULVDialogs m_seam; // answers in the user's place
};

// Starts each test with an empty table and a picker that must not be called; tests that expect a
// dialog install their own function later.
void TestPropertiesEditors::init()
{
    m_table = std::make_unique<QTableWidget>(0, 2);
    m_delegate = new ULVPropertiesDelegate(m_table.get());
    // The view does not take ownership here; the parent passed to the constructor is what ties the
    // delegate's lifetime to the table.
    m_table->setItemDelegateForColumn(1, m_delegate);
    // qFatal() ends the run, so a dialog opened by mistake shows up at once instead of blocking on
    // user input. Setting this again for each test also drops the lambdas of earlier tests, which
    // hold references to local variables that no longer exist.
    m_seam.openFileName = [](QWidget *, const QString &, const QString &, const QString &) -> QString {
        qFatal("unexpected file dialog");
        return QString();
    };
    m_delegate->setDialogs(&m_seam);
}

void TestPropertiesEditors::cleanup()
{
    // Deleting the table also deletes the delegate and any editor still open in the viewport.
    // m_delegate stays stale until the next init().
    m_table.reset();
}

// Appends a name and value row and returns the index of its value cell. The row number is the
// count before the insertion, so the first call gives row 0 and the second row 1. Rows are added
// only at the end, which keeps the row of an index returned earlier correct.
QModelIndex TestPropertiesEditors::valueIndex(const QString &name, const QString &value)
{
    const int row = table()->rowCount();
    table()->insertRow(row);
    table()->setItem(row, 0, new QTableWidgetItem(name));
    table()->setItem(row, 1, new QTableWidgetItem(value));
    return table()->model()->index(row, 1);
}

// The editor belongs to the table's viewport, like one the view would open.
QWidget *TestPropertiesEditors::createEditor(const QString &name, const QString &value)
{
    // The row has to exist before the editor is made, because the index is all that leads the
    // delegate to the attribute name and value.
    const QModelIndex index = valueIndex(name, value);
    QWidget *editor = m_delegate->createEditor(table()->viewport(), QStyleOptionViewItem(), index);
    // A null editor is passed back untouched, so the caller can check it with its own QVERIFY.
    if (editor)
        m_delegate->setEditorData(editor, index);
    return editor;
}

// Each row gives an attribute name and the kind of editor expected for it. The kinds are labels
// private to this test, which editorKind() turns into checks on class and validator.
void TestPropertiesEditors::editorKind_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("kind");

    QTest::newRow("dir") << ULV::ATTR_DIR << "list";
    QTest::newRow("align") << ULV::ATTR_ALIGN << "list";
    QTest::newRow("target") << ULV::ATTR_TARGET << "list";
    QTest::newRow("ismap") << ULV::ATTR_ISMAP << "list";
    QTest::newRow("nohref") << ULV::ATTR_NOHREF << "list";
    QTest::newRow("border") << ULV::ATTR_BORDER << "number";
    QTest::newRow("hspace") << ULV::ATTR_HSPACE << "number";
    QTest::newRow("vspace") << ULV::ATTR_VSPACE << "number";
    QTest::newRow("tabindex") << ULV::ATTR_TABINDEX << "position";
    QTest::newRow("width") << ULV::ATTR_WIDTH << "length";
    QTest::newRow("height") << ULV::ATTR_HEIGHT << "length";
    QTest::newRow("usemap") << ULV::ATTR_USEMAP << "usemap";
    QTest::newRow("src") << ULV::ATTR_SRC << "browse";
    QTest::newRow("href") << ULV::ATTR_HREF << "browse";
    // Names are matched with their case: "Width" must get the plain field although "width" gets
    // the one for lengths.
    QTest::newRow("Width is not width") << QStringLiteral("Width") << "plain";
    QTest::newRow("onclick") << ULV::ATTR_ONCLICK << "plain";
    QTest::newRow("coords") << ULV::ATTR_COORDS << "plain";
    QTest::newRow("unknown name") << QStringLiteral("data-x") << "plain";
}

// Opens an editor on an empty value and checks its class first, then its validator. For "length"
// and "usemap" only the presence of a validator is checked here; validators() tries what they
// accept.
void TestPropertiesEditors::editorKind()
{
    QFETCH(QString, name);
    QFETCH(QString, kind);

    QWidget *editor = createEditor(name, QString());
    QVERIFY(editor);
    QCOMPARE(editor->parentWidget(), table()->viewport());
    // Null for the list and browse kinds, so it is verified only in the last branch.
    auto *edit = qobject_cast<QLineEdit *>(editor);
    if (kind == QLatin1String("list")) {
        auto *combo = qobject_cast<QComboBox *>(editor);
        QVERIFY(combo);
        QVERIFY(!combo->isEditable());
    } else if (kind == QLatin1String("browse")) {
        QVERIFY(qobject_cast<ULVPropertiesBrowseEditor *>(editor));
    } else {
        QVERIFY(edit);
        const QValidator *validator = edit->validator();
        if (kind == QLatin1String("plain")) {
            QVERIFY(!validator);
        } else {
            QVERIFY(validator);
            // With the line edit as parent, the validator is deleted together with the editor and
            // does not pile up each time a cell is opened.
            QCOMPARE(validator->parent(), edit);
        }
        if (kind == QLatin1String("number")) {
            auto *intValidator = qobject_cast<const QIntValidator *>(validator);
            QVERIFY(intValidator);
            QCOMPARE(intValidator->bottom(), 0);
            // The largest 32-bit signed int, so the number field has no upper limit of its own
            // below what QIntValidator can hold.
            QCOMPARE(intValidator->top(), 2147483647);
        }
        if (kind == QLatin1String("position")) { // -1 leaves the keyboard order
            auto *intValidator = qobject_cast<const QIntValidator *>(validator);
            QVERIFY(intValidator);
            QCOMPARE(intValidator->bottom(), -1);
            QCOMPARE(intValidator->top(), 32767);
        }
    }
}

// "stored" is the cell's text before editing, "offered" the list in its exact order, and "opensOn"
// the entry shown first. A stored value that is not offered falls back to the first entry:
// "center" is not in the align list, so the editor opens on "top".
void TestPropertiesEditors::valueLists_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QStringList>("offered");
    QTest::addColumn<QString>("opensOn");

    QTest::newRow("dir") << ULV::ATTR_DIR << "rtl" << QStringList{"ltr", "rtl"} << "rtl";
    QTest::newRow("align center opens on top")
        << ULV::ATTR_ALIGN << "center" << QStringList{"top", "left", "bottom", "right", "middle"}
        << "top";
    QTest::newRow("align middle")
        << ULV::ATTR_ALIGN << "middle" << QStringList{"top", "left", "bottom", "right", "middle"}
        << "middle";
    QTest::newRow("target")
        << ULV::ATTR_TARGET << "_self" << QStringList{"_blank", "_parent", "_self", "_top"}
        << "_self";
    // The comparison keeps case, so "_TOP" does not match "_top" and the list opens on its first
    // entry, "_blank".
    QTest::newRow("target is case-sensitive")
        << ULV::ATTR_TARGET << "_TOP" << QStringList{"_blank", "_parent", "_self", "_top"}
        << "_blank";
    // With a single entry the list opens on it whatever the cell held, so opening and closing the
    // editor turns an empty value into "ismap".
    QTest::newRow("ismap") << ULV::ATTR_ISMAP << "" << QStringList{"ismap"} << "ismap";
    QTest::newRow("nohref") << ULV::ATTR_NOHREF << "yes" << QStringList{"nohref"} << "nohref";
}

void TestPropertiesEditors::valueLists()
{
    QFETCH(QString, name);
    QFETCH(QString, stored);
    QFETCH(QStringList, offered);
    QFETCH(QString, opensOn);

    const QModelIndex index = valueIndex(name, stored);
    // Calls the delegate directly instead of the createEditor() helper, which would fill the list
    // before the next checks could see it empty.
    auto *combo = qobject_cast<QComboBox *>(
        m_delegate->createEditor(table()->viewport(), QStyleOptionViewItem(), index));
    QVERIFY(combo);
    // Entries must come from setEditorData(), not from createEditor(); filling in both places
    // would list each choice twice.
    QCOMPARE(combo->count(), 0);
    m_delegate->setEditorData(combo, index);

    QStringList texts;
    for (int k = 0; k < combo->count(); ++k)
        texts << combo->itemText(k);
    QCOMPARE(texts, offered);
    QCOMPARE(combo->currentText(), opensOn);

    // closing the editor stores the shown choice
    m_delegate->setModelData(combo, table()->model(), index);
    // Holds even when the user chose nothing: an align cell with "center" contains "top" once its
    // editor has been stored.
    QCOMPARE(index.data(Qt::EditRole).toString(), opensOn);
}

// Each row pairs a text with the validator's verdict. Acceptable may be stored, Intermediate may
// stand in the field while typing goes on but is not a finished value, and Invalid is refused as
// it is typed.
void TestPropertiesEditors::validators_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("input");
    QTest::addColumn<int>("state");

    const int ok = QValidator::Acceptable;
    const int partial = QValidator::Intermediate;
    const int refused = QValidator::Invalid;
    QTest::newRow("border 0") << ULV::ATTR_BORDER << "0" << ok;
    QTest::newRow("border 12") << ULV::ATTR_BORDER << "12" << ok;
    QTest::newRow("border largest") << ULV::ATTR_BORDER << "2147483647" << ok;
    // With a lower bound of 0 no negative number can follow, so a lone minus is refused at once.
    // For tabindex, which allows -1, the same minus is a valid beginning.
    QTest::newRow("border minus") << ULV::ATTR_BORDER << "-" << refused;
    QTest::newRow("border -1") << ULV::ATTR_BORDER << "-1" << refused;
    QTest::newRow("border letters") << ULV::ATTR_BORDER << "ab" << refused;
    QTest::newRow("tabindex 3") << ULV::ATTR_TABINDEX << "3" << ok;
    QTest::newRow("tabindex 0") << ULV::ATTR_TABINDEX << "0" << ok;
    QTest::newRow("tabindex -1") << ULV::ATTR_TABINDEX << "-1" << ok;
    QTest::newRow("tabindex minus while typing") << ULV::ATTR_TABINDEX << "-" << partial;
    QTest::newRow("tabindex 32767") << ULV::ATTR_TABINDEX << "32767" << ok;
    // Above the top of 32767 but with no more digits than it, which QIntValidator reports as
    // Intermediate rather than Invalid.
    QTest::newRow("tabindex 32768") << ULV::ATTR_TABINDEX << "32768" << partial;
    // Below the bound of -1, and further digits would only take it lower, so it is refused
    // outright.
    QTest::newRow("tabindex -2") << ULV::ATTR_TABINDEX << "-2" << refused;
    QTest::newRow("width 100") << ULV::ATTR_WIDTH << "100" << ok;
    QTest::newRow("width 50%") << ULV::ATTR_WIDTH << "50%" << ok;
    QTest::newRow("width 50px") << ULV::ATTR_WIDTH << "50px" << refused;
    QTest::newRow("width %") << ULV::ATTR_WIDTH << "%" << refused;
    QTest::newRow("width 50%%") << ULV::ATTR_WIDTH << "50%%" << refused;
    QTest::newRow("height 7") << ULV::ATTR_HEIGHT << "7" << ok;
    QTest::newRow("usemap #map") << ULV::ATTR_USEMAP << "#map" << ok;
    QTest::newRow("usemap map") << ULV::ATTR_USEMAP << "map" << refused;
    // The hash alone is the start of "#map", so it must be allowed during typing without counting
    // as complete.
    QTest::newRow("usemap # alone") << ULV::ATTR_USEMAP << "#" << partial;
}

void TestPropertiesEditors::validators()
{
    QFETCH(QString, name);
    QFETCH(QString, input);
    QFETCH(int, state);

    auto *edit = qobject_cast<QLineEdit *>(createEditor(name, QString()));
    QVERIFY(edit);
    QVERIFY(edit->validator());
    // validate() takes the text and cursor position by non-const reference and may change both,
    // hence the local copies. The cursor stands at the end, as after typing.
    int pos = int(input.length());
    QString text = input;
    QCOMPARE(int(edit->validator()->validate(text, pos)), state);
}

void TestPropertiesEditors::storesEditorValue_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("typed");

    QTest::newRow("plain") << ULV::ATTR_TITLE << "Accueil";
    QTest::newRow("number") << ULV::ATTR_BORDER << "4";
    QTest::newRow("address") << ULV::ATTR_HREF << "https://example.org/a b";
}

// Carries a value from cell to editor and back: "old" must appear in the editor, and the text set
// there must reach the cell unchanged.
void TestPropertiesEditors::storesEditorValue()
{
    QFETCH(QString, name);
    QFETCH(QString, typed);

    const QModelIndex index = valueIndex(name, QStringLiteral("old"));
    QWidget *editor = m_delegate->createEditor(table()->viewport(), QStyleOptionViewItem(), index);
    m_delegate->setEditorData(editor, index);
    // The address editor is a composite widget and not a QLineEdit, so it is read and written
    // through its own text() and setText().
    if (auto *browse = qobject_cast<ULVPropertiesBrowseEditor *>(editor)) {
        QCOMPARE(browse->text(), QStringLiteral("old"));
        browse->setText(typed);
    } else {
        auto *edit = qobject_cast<QLineEdit *>(editor);
        QVERIFY(edit);
        // Also holds for the border row, where "old" is no number: a cell's existing text is shown
        // even if its validator would refuse it when typed.
        QCOMPARE(edit->text(), QStringLiteral("old"));
        edit->setText(typed);
    }
    m_delegate->setModelData(editor, table()->model(), index);
    QCOMPARE(table()->item(index.row(), 1)->text(), typed);
    // Deletes the editor before the test ends, so an address editor does not outlast its row.
    delete editor;
}

void TestPropertiesEditors::browseFilters()
{
    auto *src = qobject_cast<ULVPropertiesBrowseEditor *>(createEditor(ULV::ATTR_SRC, QString()));
    auto *href = qobject_cast<ULVPropertiesBrowseEditor *>(createEditor(ULV::ATTR_HREF, QString()));
    QVERIFY(src && href);
    QCOMPARE(href->filter(), QStringLiteral("Tous types (*.*)"));
    QCOMPARE(src->filter(),
             QStringLiteral("Images (*.png *.gif *.jpg *.jpeg *.bmp *.ico *.tiff *.mng)"));

    // each accepted image type once
    const QString patterns = src->filter().section(QLatin1Char('('), 1).chopped(1);
    // At this point the text runs from after the opening bracket to before the closing one, such
    // as "*.png *.gif", so splitting at spaces gives one pattern per item.
    const QStringList list = patterns.split(QLatin1Char(' '));
    // A set drops repeated patterns, so equal sizes mean that none occurs twice.
    QCOMPARE(QSet<QString>(list.begin(), list.end()).size(), list.size());
    for (const char *ext : {"png", "gif", "jpg", "jpeg", "bmp", "mng", "tiff", "ico"})
        QVERIFY2(list.contains(QStringLiteral("*.") + QLatin1String(ext)), ext);
}

// Uses a browse editor without the delegate: the button must hand the editor, title, start path
// and filter to the picker, and the returned path must replace the text.
void TestPropertiesEditors::browsePicksFile()
{
    // Made on the stack with the viewport as parent; it is destroyed at the end of the test,
    // before cleanup() deletes the viewport.
    ULVPropertiesBrowseEditor editor(table()->viewport());
    editor.setDialogs(&m_seam);
    QCOMPARE(editor.filter(), QStringLiteral("Tous types (*.*)"));
    auto *button = editor.findChild<QPushButton *>();
    QVERIFY(button);
    QCOMPARE(button->text(), QStringLiteral("..."));
    QCOMPARE(button->size(), QSize(30, 30));
    QVERIFY(editor.autoFillBackground());

    editor.setFilter(ULVPropertiesDelegate::imageFilter());
    editor.setText(QStringLiteral("pics/a.png"));
    QString caption, startPath, filter;
    QWidget *parent = nullptr;
    // Records the arguments for the checks below. It is installed after setDialogs(), so the test
    // relies on the editor looking up the function when the button is clicked.
    m_seam.openFileName = [&](QWidget *p, const QString &c,
                                                    const QString &d, const QString &f) {
        parent = p;
        caption = c;
        startPath = d;
        filter = f;
        return QStringLiteral("/images/chosen.png");
    };
    // mouseClick() delivers the event before it returns, and the replaced picker answers at once,
    // so the results can be checked without waiting.
    QTest::mouseClick(button, Qt::LeftButton);
    QCOMPARE(parent, &editor);
    QCOMPARE(caption, QStringLiteral("Ouvrir un fichier"));
    // a relative text starts from the working directory
    QCOMPARE(startPath, QDir::current().absoluteFilePath(QStringLiteral("pics/a.png")));
    QCOMPARE(filter, ULVPropertiesDelegate::imageFilter());
    QCOMPARE(editor.text(), QStringLiteral("/images/chosen.png"));
}

// An empty string from the picker means that the user cancelled. The text must then survive, and
// an absolute path must be passed on as the start path without change.
void TestPropertiesEditors::browseCancelledKeepsText()
{
    ULVPropertiesBrowseEditor editor(table()->viewport());
    editor.setDialogs(&m_seam);
    editor.setText(QStringLiteral("/abs/page.html"));
    QString startPath;
    m_seam.openFileName = [&](QWidget *, const QString &, const QString &d,
                                                    const QString &) {
        startPath = d;
        return QString();
    };
    QTest::mouseClick(editor.findChild<QPushButton *>(), Qt::LeftButton);
    QCOMPARE(startPath, QStringLiteral("/abs/page.html"));
    QCOMPARE(editor.text(), QStringLiteral("/abs/page.html"));
}

// Follows the keyboard grab through an editor's life: taken when the value is loaded, released for
// the dialog, taken back after it, and ended when the editor is deleted.
void TestPropertiesEditors::addressEditorGrabsKeys()
{
    auto *editor = qobject_cast<ULVPropertiesBrowseEditor *>(
        createEditor(ULV::ATTR_SRC, QStringLiteral("old.png")));
    QVERIFY(editor);
    auto *edit = editor->findChild<QLineEdit *>();
    QVERIFY(edit);
    // Selecting the whole value makes the first typed key replace it instead of adding to it.
    QCOMPARE(edit->selectedText(), QStringLiteral("old.png"));
    QCOMPARE(QWidget::keyboardGrabber(), edit);

    // the picker gets the keys while it is open, the field afterwards
    QWidget *grabberDuringDialog = edit;
    m_seam.openFileName = [&](QWidget *, const QString &, const QString &,
                                                    const QString &) {
        grabberDuringDialog = QWidget::keyboardGrabber();
        return QString();
    };
    QTest::mouseClick(editor->findChild<QPushButton *>(), Qt::LeftButton);
    QCOMPARE(grabberDuringDialog, nullptr);
    QCOMPARE(QWidget::keyboardGrabber(), edit);

    delete editor;
    // A grab that outlived the editor would keep keys from the rest of the application.
    QCOMPARE(QWidget::keyboardGrabber(), nullptr);
}

// Opening an address cell in a shown table: the typed keys replace the whole
// value, and Enter stores it.
void TestPropertiesEditors::editThroughView()
{
    // The index stays usable although another row is added next, since that row goes below it.
    const QModelIndex index = valueIndex(ULV::ATTR_HREF, QStringLiteral("old.html"));
    valueIndex(ULV::ATTR_ALT, QStringLiteral("x"));
    table()->resize(400, 200);
    table()->show();
    // The window handle used below exists only once the table has been shown, and keys should not
    // be sent before the window is on screen.
    QVERIFY(QTest::qWaitForWindowExposed(table()));

    table()->setCurrentIndex(index);
    table()->edit(index);
    auto *editor = table()->viewport()->findChild<ULVPropertiesBrowseEditor *>();
    QVERIFY(editor);
    QWindow *window = table()->window()->windowHandle();
    // Keys go to the window and not to the editor, so the test shows that they find their way to
    // the address field by themselves. toLatin1() is enough because the text is plain ASCII.
    for (const QChar c : QStringLiteral("new.html"))
        QTest::keyClick(window, c.toLatin1());
    QCOMPARE(editor->text(), QStringLiteral("new.html"));
    QTest::keyClick(window, Qt::Key_Return);
    QCOMPARE(table()->item(index.row(), 1)->text(), QStringLiteral("new.html"));
    // The value is in the cell as soon as Enter has been handled, but the view removes the editor
    // later from the event loop, so this check retries.
    QTRY_VERIFY(!table()->viewport()->findChild<ULVPropertiesBrowseEditor *>());
    QCOMPARE(QWidget::keyboardGrabber(), nullptr);
}

void TestPropertiesEditors::geometryFollowsCell()
{
    QWidget *editor = createEditor(ULV::ATTR_TITLE, QString());
    QStyleOptionViewItem option;
    option.rect = QRect(3, 40, 120, 22);
    // The rectangle comes from the option alone; an invalid index is enough.
    m_delegate->updateEditorGeometry(editor, option, QModelIndex());
    QCOMPARE(editor->geometry(), option.rect);
}

// Focus moving to another widget stores the typed address and closes the
// editor, which ends its keyboard grab; the file dialog does not close it.
void TestPropertiesEditors::leavingAddressEditorStoresAndCloses()
{
    QWidget window;
    auto *layout = new QVBoxLayout(&window);
    // The window becomes the table's parent while m_table still owns it, so both would delete it
    // unless it is detached at the end.
    m_table->setParent(&window);
    layout->addWidget(table());
    auto *other = new QLineEdit(&window);
    layout->addWidget(other);
    const QModelIndex index = valueIndex(ULV::ATTR_SRC, QStringLiteral("a.png"));
    window.resize(400, 300);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    table()->setCurrentIndex(index);
    table()->edit(index);
    auto *editor = table()->viewport()->findChild<ULVPropertiesBrowseEditor *>();
    QVERIFY(editor);
    // Focus arrives only after the window has been activated, which may take a few turns of the
    // event loop. The focus widget is a child of the editor, hence the ancestor test.
    QTRY_VERIFY(editor->isAncestorOf(QApplication::focusWidget()));

    // a cancelled file dialog leaves the editor open with the focus back in it
    m_seam.openFileName = [&](QWidget *, const QString &, const QString &,
                                                    const QString &) {
        // Takes the focus away as a real dialog would. The editor must not treat this as the user
        // leaving the cell.
        other->setFocus(Qt::OtherFocusReason);
        return QString();
    };
    QTest::mouseClick(editor->findChild<QPushButton *>(), Qt::LeftButton);
    QCOMPARE(table()->viewport()->findChild<ULVPropertiesBrowseEditor *>(), editor);
    QVERIFY(editor->isVisible());
    QVERIFY(editor->isAncestorOf(QApplication::focusWidget()));

    editor->setText(QStringLiteral("b.png"));
    // Here the focus leaves with no dialog open, so the text must already be in the cell when
    // setFocus() returns; only the removal of the editor may come later.
    other->setFocus(Qt::MouseFocusReason);
    QCOMPARE(table()->item(index.row(), 1)->text(), QStringLiteral("b.png"));
    QTRY_VERIFY(!table()->viewport()->findChild<ULVPropertiesBrowseEditor *>());
    QCOMPARE(QWidget::keyboardGrabber(), nullptr);

    // Gives the table back to m_table alone. Otherwise the window would delete it on leaving this
    // function and cleanup() would delete it a second time.
    m_table->setParent(nullptr);
}

QTEST_MAIN(TestPropertiesEditors)
#include "tst_propertieseditors.moc"
