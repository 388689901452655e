/*
 * Tests the main window of an image map editor by loading files into it, triggering its actions
 * and comparing the resulting model, files on disk, warnings and questions. init() builds a fresh
 * window and swaps its dialog functions for lambdas that answer from queues held in the fixture
 * and record what they were asked. A test therefore fills a queue first, then triggers the action,
 * then reads the counters. An empty queue answers as a cancelled dialog would. cleanup() closes
 * the window without questions and removes the temporary folder, and two tests call init() again
 * midway to look at the same folder through a second window.
 */
#include "fixtures.h"
#include "ulv.h"
#include "ulvcontroler.h"
#include "ulvhtmlviewer.h"
#include "ulvitem.h"
#include "ulvmapsexplorer.h"
#include "ulvautosave.h"
#include "ulvmodel.h"
#include "ulvproperties.h"
#include "ulvpropertiestable.h"
#include "ulvrecentdocuments.h"
#include "ulvscene.h"
#include "ulvsceneitem.h"
#include "ulvsettings.h"
#include "ulvstatusbar.h"
#include "ulvtextfile.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QGraphicsView>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QStatusBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTableWidget>
#include <QTextDocument>
#include <QToolBar>
#include <QTranslator>

#include <unistd.h>

// Drives the main window through its slots and actions, with every dialog
// answered by the test through the window's dialog seam.
class TestControler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test runs initTestCase() once before the first test, and init() and cleanup() around each
    // test function. For a data-driven test they run around each of its rows.
    void initTestCase();
    void init();
    void cleanup();

    void menusAndToolbars();
    void actionStatesFollowTheDocument();
    // Qt Test pairs a slot ending in _data with the slot of the same name: the first fills a
    // table, and the second runs once per row and reads it with QFETCH.
    void loadFileByExtension_data();
    void loadFileByExtension();
    void newDocumentFromImage();
    void saveAndReopenRoundTrip();
    void brokenMapWarnsAndStaysRecent();
    void failedSaveWarnsAndStaysModified();
    void saveAsIntoAnotherFolderKeepsTheImage();
    void busyCursorWhileViewsRefresh();
    void unsavedQuestion_data();
    void unsavedQuestion();
    void cancelledSaveDialogKeepsDocument();
    void closingWindowAsksForEachDocument();
    void droppedFilesOpen();

    void selectionStepping();
    void copyDeletePaste();
    void cutInOneDocumentPasteInAnother();
    void zoomSequences_data();
    void zoomSequences();
    void wheelZoom();
    void undoAfterDelete();
    void viewSettingsKeepTheDocumentSaved();
    void savedFlag_data();
    void savedFlag();
    void neverSavedDocumentStaysUnsaved();
    void saveNameGetsMapExtension();
    void droppedFilesThatCannotOpenAreReported();
    void mapWithMissingImageOpens();
    void unsavedQuestionIsTranslated();
    void sameFileOpensOnce_data();
    void sameFileOpensOnce();
    void tabBelongsToTheCellEditor();
    void tabStepsAreasFromTheCanvas();
    void cancelledColourChangesNothing();
    void colourDialogSetsAreaOrDocumentColour();

    void languageChoice();
    void englishCatalogueTranslatesMenus();

private:
    // Writes a filled PNG of the given size into the temporary folder and returns its full path.
    QString makeImage(const QString &name, int w = 64, int h = 48);
    ULVItem *addArea(ULVModel *model, const QString &coords);
    void select(ULVModel *model, ULVItem *item);
    QAction *action(const char *name) const;
    // a menu, dock or view of the window by object name
    template<typename T>
    T *part(const char *name) const;
    QStringList recentFiles() const;
    void deliverDrop(QDropEvent *drop);
    QString writeMap(const QString &name, const QString &code);
    int crashCopies() const;

    std::unique_ptr<ULVControler> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;
    // The answer queues are consumed from the front. A test that finds its queue empty afterwards
    // knows that the dialog was really opened.
    QStringList m_saveAnswers; // what the save dialog answers, in turn
    QStringList m_openAnswers;
    // With nothing queued the answer is Cancel, so an unexpected question leaves the document
    // open.
    QList<ULVDialogs::UnsavedAnswer> m_unsavedAnswers;
    // Collects the texts of both warning and critical boxes, in the order they were shown.
    QStringList m_warnings;
    // Counted by the warning box and checked in cleanup(), so a test need not look at it.
    int m_warningsUnderBusyCursor = 0;
    QStringList m_informations;
    QList<QUrl> m_urls;
    // An invalid colour stands for a cancelled colour dialog. The same value is returned each time
    // until a test sets another, since this is a plain value and not a queue.
    QColor m_colorAnswer;
    // Counts the unsaved-changes question and the yes/no questions together.
    int m_questions = 0;
    // The wording that the unsaved-changes question must carry. A test that runs the question in
    // another language changes it first.
    QString m_unsavedText = QStringLiteral("Le document a changé depuis le dernier enregistrement");
    QList<bool> m_questionAnswers; // the yes/no questions, in turn (no when none left)
};

void TestControler::initTestCase()
{
    // In test mode QStandardPaths returns separate folders, so code that asks it for a location
    // does not get the user's real one. This has to come before init() opens the settings for the
    // first time.
    QStandardPaths::setTestModeEnabled(true);
}

void TestControler::init()
{
    // French chosen, whatever the system's language (first start without a
    // choice: tst_settings)
    openSettings()->setValue(QStringLiteral("lang"), QStringLiteral("fr"));
    if (!m_dir) // kept when a test starts a second window
        m_dir = std::make_unique<QTemporaryDir>();
    // The language must be stored before the window is built, because the window takes it from the
    // settings at that point: see languageChoice(), where a window built under another language
    // checks neither flag.
    m_window = std::make_unique<ULVControler>();
    // Starting from empty queues and zero counters also matters for a second window in the same
    // test: its counts then do not include what the first window asked.
    m_saveAnswers.clear();
    m_openAnswers.clear();
    m_unsavedAnswers.clear();
    m_warnings.clear();
    m_warningsUnderBusyCursor = 0;
    m_informations.clear();
    m_urls.clear();
    m_questions = 0;
    m_questionAnswers.clear();
    // This is a reference to the window's own set of dialog functions, so the assignments below
    // take effect in that window. They have to be repeated for each new window.
    ULVDialogs &d = m_window->dialogs();
    d.openFileName = [this](QWidget *, const QString &, const QString &, const QString &) {
        return m_openAnswers.isEmpty() ? QString() : m_openAnswers.takeFirst();
    };
    d.saveFileName = [this](QWidget *, const QString &, const QString &, const QString &) {
        return m_saveAnswers.isEmpty() ? QString() : m_saveAnswers.takeFirst();
    };
    d.askUnsaved = [this](QWidget *, const QString &title, const QString &text) {
        ++m_questions;
        // QCOMPARE leaves the enclosing function with a plain return, which does not compile in a
        // lambda that must return an answer. The inner void lambda takes that return: a mismatch
        // is recorded as a failure, and the window still gets its answer.
        [&] {
            QCOMPARE(title, ULV::TITLE);
            QCOMPARE(text, m_unsavedText);
        }();
        return m_unsavedAnswers.isEmpty() ? ULVDialogs::Cancel : m_unsavedAnswers.takeFirst();
    };
    d.warning = [this](QWidget *, const QString &, const QString &text) {
        m_warnings << text;
        // a box must never sit under the busy cursor
        if (QApplication::overrideCursor())
            ++m_warningsUnderBusyCursor;
    };
    // Critical boxes join the same list as warnings, so a test that expects one message does not
    // depend on which kind of box showed it.
    d.critical = [this](QWidget *, const QString &, const QString &text) { m_warnings << text; };
    d.information = [this](QWidget *, const QString &, const QString &text) { m_informations << text; };
    d.color = [this](const QColor &) { return m_colorAnswer; };
    d.question = [this](QWidget *, const QString &, const QString &) {
        ++m_questions;
        // The emptiness test comes first because takeFirst() must not be called on an empty list.
        // No answer left means "no".
        return !m_questionAnswers.isEmpty() && m_questionAnswers.takeFirst();
    };
    // Records the address and reports success, so that no browser is started during the tests.
    d.openUrl = [this](const QUrl &url) {
        m_urls << url;
        return true;
    };
}

void TestControler::cleanup()
{
    // This holds for every test: a warning box opened while an override cursor was set fails here,
    // even when the test itself does not look at cursors.
    QCOMPARE(m_warningsUnderBusyCursor, 0);
    QVERIFY2(!QApplication::overrideCursor(), "a busy cursor was left on");
    // close every document without questions, so nothing outlives the test
    m_window->dialogs().askUnsaved = [](QWidget *, const QString &, const QString &) { return ULVDialogs::Discard; };
    m_window->close();
    // The window goes before the folder, so that no document is still open when the files it came
    // from are deleted.
    m_window.reset();
    m_dir.reset();
}

QString TestControler::makeImage(const QString &name, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = m_dir->filePath(name);
    // The format is named explicitly, so the content is PNG whatever extension the name has.
    const bool saved = image.save(path, "PNG");
    // The QVERIFY macros cannot be used here because they return without a value. The failure is
    // logged, and the test goes on with a path that does not exist.
    if (!saved)
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

ULVItem *TestControler::addArea(ULVModel *model, const QString &coords)
{
    // The area is added to the model, and the change is then recorded in the way the canvas
    // reports one. The record is the step that undo later takes back, as
    // neverSavedDocumentStaysUnsaved() relies on.
    ULVItem *item = Fixtures::addArea(*model, ULV::RectShape, coords);
    model->recordChange(ULV::FromScene, ULV::GeneralChange);
    return item;
}

// as the canvas selects: set the current area, then record the change
void TestControler::select(ULVModel *model, ULVItem *item)
{
    model->setCurrentItem(item);
    // Recording a mere selection adds no undo step, since the map code stays the same. The "select
    // an area" row of savedFlag_data() checks this.
    model->recordChange(ULV::FromScene, ULV::GeneralChange);
}

// The window's actions by object name: "save" finds "saveAction".
QAction *TestControler::action(const char *name) const
{
    QAction *found = m_window->findChild<QAction *>(QLatin1String(name) + QLatin1String("Action"));
    // The missing name is logged before the null pointer is returned, so the log tells which
    // action was asked for even if the caller uses the result at once.
    if (!found)
        qWarning("no action %sAction", name);
    return found;
}

// Both the object name and the class must match: a child with the right name but another type
// counts as not found, and gives a logged name and a null pointer.
template<typename T>
T *TestControler::part(const char *name) const
{
    T *found = m_window->findChild<T *>(QLatin1String(name));
    if (!found)
        qWarning("no %s", name);
    return found;
}

// The application object only delivers drops that a drag of its own started,
// so the drop is handed to the window's event handler as the drag would.
void TestControler::deliverDrop(QDropEvent *drop)
{
    // event() is protected in the widget classes but public in QObject, so the call goes through
    // the base type. It is virtual and still reaches the window's own handler.
    static_cast<QObject *>(m_window.get())->event(drop);
}

// Reads the path that each menu entry carries as data, not its visible text, so the result can be
// compared with full file names. An entry without data adds an empty string.
QStringList TestControler::recentFiles() const
{
    QStringList files;
    const QList<QAction *> entries = part<QMenu>("recentMenu")->actions();
    for (QAction *entry : entries)
        files << entry->data().toString();
    return files;
}

void TestControler::menusAndToolbars()
{
    const QList<QAction *> menus = m_window->menuBar()->actions();
    QStringList titles;
    for (QAction *menu : menus)
        titles << menu->text();
    // The comparison covers the order and the mnemonics as well as the words, so moving an
    // ampersand in a title fails here.
    QCOMPARE(titles, (QStringList{QStringLiteral("&Fichier"), QStringLiteral("Éditio&n"), QStringLiteral("&Affichage"),
                                  QStringLiteral("&Outils"), QStringLiteral("&Langue"), QStringLiteral("&?")}));

    const QList<QToolBar *> bars = m_window->findChildren<QToolBar *>();
    QCOMPARE(bars.size(), 6);
    QStringList visible;
    for (QToolBar *bar : bars) {
        // The window is not shown in this test, so isVisible() would be false for all the bars.
        // isHidden() tells whether a bar itself was hidden, whatever the state of its parent.
        if (!bar->isHidden())
            visible << bar->windowTitle();
    }
    // Sorting makes the comparison independent of the order in which the bars were created. Titles
    // that start with "&" come before the one that starts with "É".
    visible.sort();
    QCOMPARE(visible, (QStringList{QStringLiteral("&Affichage"), QStringLiteral("&Fichier"), QStringLiteral("&Outils"),
                                   QStringLiteral("Éditio&n")}));

    // every action with an icon name has its picture
    for (const char *name : {"openImage", "openMap", "save", "saveAs", "html", "closeMap", "quit", "previous", "next",
                             "cut", "copy", "paste", "del", "undo", "redo", "zoomIn", "zoomOut", "zoomNormal",
                             "aliasing", "sel", "rect", "circle", "polygon", "freeHand", "flagFr", "flagEn", "webSite",
                             "about", "help"})
        QVERIFY2(!action(name)->icon().isNull(), name);

    QCOMPARE(action("openImage")->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(action("saveAs")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    QCOMPARE(action("next")->shortcut(), QKeySequence(QStringLiteral("Tab")));
    QCOMPARE(action("about")->statusTip(), QStringLiteral("À propos de ") + ULV::TITLE);
    QVERIFY(action("sel")->isChecked());
    QVERIFY(action("aliasing")->isChecked());
    QVERIFY(action("flagFr")->isChecked());
    QVERIFY(!action("flagEn")->isChecked());

    // The free-hand action carries a submenu with the smoothing levels. Entry 1 is the default,
    // and other tests pick entry 0 to get level 0.
    const QList<QAction *> smoothing = action("freeHand")->menu()->actions();
    QCOMPARE(smoothing.size(), 4);
    QCOMPARE(smoothing.at(1)->text(), QStringLiteral("Lissé"));
    QVERIFY(smoothing.at(1)->isChecked());
}

void TestControler::actionStatesFollowTheDocument()
{
    const char *documentActions[] = {"save", "saveAs", "html", "closeMap", "previous", "next", "cut", "copy",
                                     "paste", "del", "undo", "redo", "zoomIn", "zoomOut", "zoomNormal",
                                     "aliasing", "color", "sel", "rect", "circle", "polygon", "freeHand"};
    // Without a document all of these have nothing to act on. Opening a file must stay possible,
    // which is checked just after.
    for (const char *name : documentActions)
        QVERIFY2(!action(name)->isEnabled(), name);
    QVERIFY(action("openImage")->isEnabled());
    // The icon of the colour action is painted in the current colour. The pixel at (5, 5) is the
    // centre of an 11 by 11 picture, and it is black while no document is open.
    QCOMPARE(action("color")->icon().pixmap(11, 11).toImage().pixelColor(5, 5), QColor(Qt::black));

    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    ULVModel *model = m_window->currentModel();
    QVERIFY(model);
    for (const char *name : {"save", "saveAs", "html", "closeMap", "zoomIn", "aliasing", "color", "sel"})
        QVERIFY2(action(name)->isEnabled(), name);
    // A new document has no area to step to or copy and only its first state, so neither undo nor
    // redo applies. Nothing has been copied in this window yet, so paste is off too.
    for (const char *name : {"previous", "next", "cut", "copy", "del", "undo", "redo", "paste"})
        QVERIFY2(!action(name)->isEnabled(), name);

    ULVItem *area = addArea(model, QStringLiteral("1,1,10,10"));
    // One area is enough for stepping, even with none selected. Copying needs a current area,
    // which select() sets below.
    QVERIFY(action("next")->isEnabled());
    QVERIFY(!action("copy")->isEnabled());
    // The colour is set before the selection, so that the change recorded by select() is the last
    // update before the icon is read.
    area->setColor(Qt::red);
    select(model, area);
    for (const char *name : {"cut", "copy", "del"})
        QVERIFY2(action(name)->isEnabled(), name);
    QCOMPARE(action("color")->icon().pixmap(11, 11).toImage().pixelColor(5, 5), QColor(Qt::red));
}

// What a file opens as is decided by one function for every way a file
// arrives; what it cannot open is reported, never passed over in silence.
void TestControler::loadFileByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("content"); // "png", "map", "text", "garbage" or "none" (no file)
    QTest::addColumn<int>("documents");
    QTest::addColumn<QString>("warning"); // the start of the warning, empty when none
    // Every "png" row holds real PNG data, here under a .JPG name, so the file must open although
    // its extension and its content disagree.
    QTest::newRow("upper-case image") << QStringLiteral("photo.JPG") << "png" << 1 << QString();
    QTest::newRow("upper-case map") << QStringLiteral("plan.MAP") << "map" << 1 << QString();
    // These rows have no extension that says "map" and must open all the same, on the strength of
    // what the file contains.
    QTest::newRow("map saved without extension") << QStringLiteral("plan") << "map" << 1 << QString();
    QTest::newRow("map under another extension") << QStringLiteral("plan.v2") << "map" << 1 << QString();
    QTest::newRow("image without extension") << QStringLiteral("picture") << "png" << 1 << QString();
    // The test replaces %1 with the path in native form before it compares.
    QTest::newRow("text file") << QStringLiteral("notes.txt") << "text" << 0
                               << QStringLiteral("Le fichier %1 ne peut pas être ouvert : ce n'est ni une map (.map), ni une page HTML, ni une image");
    QTest::newRow("no extension, not a map") << QStringLiteral("README") << "text" << 0
                                             << QStringLiteral("Le fichier %1 ne peut pas être ouvert");
    QTest::newRow("missing file") << QStringLiteral("gone.txt") << "none" << 0
                                  << QStringLiteral("Le fichier %1 est introuvable");
    // An image extension selects the image messages: an unreadable picture and an absent one are
    // told apart, and neither gets the general "cannot be opened" text.
    QTest::newRow("undecodable image") << QStringLiteral("broken.png") << "garbage" << 0
                                       << QStringLiteral("L'image %1 n'a pas pu être lue");
    QTest::newRow("missing image") << QStringLiteral("gone.png") << "none" << 0
                                   << QStringLiteral("L'image %1 est introuvable");
}

void TestControler::loadFileByExtension()
{
    QFETCH(QString, name);
    QFETCH(QString, content);
    QFETCH(int, documents);
    QFETCH(QString, warning);
    const QString path = m_dir->filePath(name);
    // The picture is written under a fixed name and then renamed, which puts PNG content under
    // whatever name the row asks for.
    if (content == QLatin1String("png"))
        QVERIFY(QFile::rename(makeImage(QStringLiteral("made.png")), path));
    else if (content == QLatin1String("map"))
        QVERIFY(writeTextFile(path, QStringLiteral("<img src=\"a.png\" usemap=\"#plan\"/>\n<map name=\"plan\" id=\"plan\"/>\n")));
    else if (content == QLatin1String("text"))
        QVERIFY(writeTextFile(path, QStringLiteral("just some words\n")));
    else if (content == QLatin1String("garbage"))
        QVERIFY(writeTextFile(path, QStringLiteral("\x89PNG not really an image")));

    m_window->loadFile(path);
    // A row expects either one document or none, so comparing two booleans is enough.
    QCOMPARE(m_window->currentModel() != nullptr, documents == 1);
    if (warning.isEmpty()) {
        QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join(QLatin1Char('\n'))));
    } else {
        QCOMPARE(m_warnings.size(), 1);
        // Just the beginning is compared, which lets a row give a shortened text. The actual
        // message is printed on failure.
        QVERIFY2(m_warnings.first().startsWith(warning.arg(QDir::toNativeSeparators(path))),
                 qPrintable(m_warnings.first()));
        // nothing that did not open joins the recent documents
        QVERIFY(!recentFiles().contains(path));
    }
    // This is limited to maps because a document made from an image has no file name until it is
    // saved.
    if (documents == 1 && content == QLatin1String("map"))
        QCOMPARE(m_window->currentModel()->fileName(), path);
}

void TestControler::newDocumentFromImage()
{
    // The name has two dots on purpose: the map is named after the part before the first dot,
    // "logo", while the alt text keeps the whole "logo.final.png".
    const QString path = makeImage(QStringLiteral("logo.final.png"));
    m_window->loadFile(path);
    ULVModel *model = m_window->currentModel();
    QVERIFY(model);
    QCOMPARE(model->imageAttribute(ULV::ATTR_USEMAP), QStringLiteral("#logo"));
    QCOMPARE(model->imageAttribute(ULV::ATTR_SRC), path);
    QCOMPARE(model->imageAttribute(ULV::ATTR_ALT), QStringLiteral("logo.final.png"));
    QVERIFY(!model->isSaved());
    QVERIFY(model->canUndo() || !model->canRedo()); // one snapshot
    QCOMPARE(m_window->windowTitle(), QStringLiteral("Sans Titre - ") + ULV::TITLE);

    // the same image again gives a second document
    m_window->loadFile(path);
    // Loading an image starts a new map each time, unlike loading a map file, which returns to the
    // document already open for it.
    QVERIFY(m_window->currentModel() != model);
}

void TestControler::saveAndReopenRoundTrip()
{
    // The picture is 200 by 100 so that the areas, which reach x = 150, lie inside it.
    m_window->loadFile(makeImage(QStringLiteral("plan.png"), 200, 100));
    ULVModel *model = m_window->currentModel();
    addArea(model, QStringLiteral("10,10,50,40"));
    addArea(model, QStringLiteral("60,10,90,40"));

    // never saved: "Enregistrer" asks for a name
    const QString mapPath = m_dir->filePath(QStringLiteral("plan.map"));
    m_saveAnswers << mapPath;
    action("save")->trigger();
    // The queued name is gone, which proves that the save dialog was opened.
    QVERIFY(m_saveAnswers.isEmpty());
    QVERIFY(model->isSaved());
    QVERIFY(!action("save")->isEnabled());
    QCOMPARE(m_window->windowTitle(), mapPath + QStringLiteral(" - ") + ULV::TITLE);
    const QString saved = readTextFile(mapPath);
    QCOMPARE(saved, model->code(true));

    // with a name, "Enregistrer" writes at once; "Enregistrer sous" always asks
    addArea(model, QStringLiteral("100,10,150,40"));
    // No answer is queued here. If the dialog opened by mistake it would return an empty name, and
    // the document would not end up saved.
    action("save")->trigger();
    QVERIFY(model->isSaved());
    QCOMPARE(readTextFile(mapPath), model->code(true));
    const QString other = m_dir->filePath(QStringLiteral("other.map"));
    m_saveAnswers << other;
    action("saveAs")->trigger();
    QVERIFY(m_saveAnswers.isEmpty());
    // "Save as" moves the document to the new file: later saves and the search for an already open
    // map use this name.
    QCOMPARE(model->fileName(), other);

    // opening an open map selects its document
    m_window->loadFile(m_dir->filePath(QStringLiteral("plan.png")));
    // The same image gives a second document, which becomes the current one. The next load then
    // has to switch back to the first.
    QVERIFY(m_window->currentModel() != model);
    m_window->loadFile(other);
    QCOMPARE(m_window->currentModel(), model);

    // a fresh window reads the same areas back
    m_unsavedAnswers << ULVDialogs::Discard; // the second plan.png document
    // One answer is enough, because the map was just saved under its new name and closes without a
    // question.
    QVERIFY(m_window->close());
    QVERIFY(!m_window->currentModel());
    // Builds a second window over the same temporary folder, so that other.map is read from disk
    // by a program that has not seen it before.
    init();
    m_window->loadFile(other);
    ULVModel *reread = m_window->currentModel();
    QVERIFY(reread);
    QCOMPARE(reread->items().size(), 3);
    QCOMPARE(reread->code(true), readTextFile(other));
    QVERIFY(reread->isSaved());
    // Reading a file gives the first state of the document, with nothing before it to go back to.
    QVERIFY(!reread->canUndo());
    QVERIFY(reread->image() && !reread->image()->isNull());
}

void TestControler::brokenMapWarnsAndStaysRecent()
{
    const QString path = m_dir->filePath(QStringLiteral("broken.map"));
    // The text stops in the middle of the area tag, so the file is recognised as a map and then
    // fails to parse.
    QVERIFY(writeTextFile(path, QStringLiteral("<img src=\"a.png\"/>\n<map name=\"a\">\n<area shape=\"rect\"\n")));
    m_window->loadFile(path);
    QVERIFY(!m_window->currentModel());
    QCOMPARE(m_warnings.size(), 1);
    QVERIFY2(m_warnings.first().startsWith(QStringLiteral("Le fichier n'a pas pu être lu : ")), qPrintable(m_warnings.first()));
    // The message must end with the line and the column of the error, so that the user can find
    // the place in the file.
    QVERIFY(m_warnings.first().contains(QRegularExpression(QStringLiteral(" \\(ligne \\d+, colonne \\d+\\)$"))));
    QStringList recent;
    const QList<QAction *> entries = part<QMenu>("recentMenu")->actions();
    for (QAction *entry : entries)
        recent << entry->text() + QLatin1Char('|') + entry->data().toString();
    // A broken map is listed among the recent documents, unlike the files refused in
    // loadFileByExtension(), so it can be opened again from there once repaired.
    QVERIFY2(recent.join(QLatin1Char('\n')).contains(QStringLiteral("broken.map")), qPrintable(recent.join(QLatin1Char('\n'))));
}

void TestControler::failedSaveWarnsAndStaysModified()
{
    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    ULVModel *model = m_window->currentModel();
    // Neither folder in this path exists, so the file cannot be created.
    m_saveAnswers << m_dir->filePath(QStringLiteral("missing/folder/plan.map"));
    action("save")->trigger();
    QCOMPARE(m_warnings.size(), 1);
    QVERIFY(m_warnings.first().contains(QStringLiteral("plan.map")));
    QVERIFY(!model->isSaved());
    // The chosen name is taken over after a successful write and not before. If it were kept here,
    // the next save would go to the same unusable path without asking.
    QVERIFY(model->fileName().isEmpty());
    QVERIFY(action("save")->isEnabled());
}

// A relative src follows the map into its new folder: the picture stays on
// the canvas, and the saved map, opened again, finds it.
void TestControler::saveAsIntoAnotherFolderKeepsTheImage()
{
    // The size differs from the default 64 by 48, so the checks below recognise this very picture.
    makeImage(QStringLiteral("plan.png"), 40, 30);
    const QString mapPath = m_dir->filePath(QStringLiteral("plan.map"));
    QVERIFY(writeTextFile(mapPath, QStringLiteral("<img src=\"plan.png\" usemap=\"#plan\"/>\n"
                                                  "<map name=\"plan\">\n<area coords=\"1,2,3,4\"/>\n</map>\n")));
    m_window->loadFile(mapPath);
    ULVModel *model = m_window->currentModel();
    QVERIFY(model && model->image() && !model->image()->isNull());

    QVERIFY(QDir(m_dir->path()).mkpath(QStringLiteral("site/maps")));
    const QString moved = m_dir->filePath(QStringLiteral("site/maps/plan.map"));
    m_saveAnswers << moved;
    action("saveAs")->trigger();
    QVERIFY(m_warnings.isEmpty());
    QCOMPARE(model->fileName(), moved);
    QVERIFY(model->isSaved());
    // The new map lies two folders below the picture, in site/maps, so the relative address climbs
    // twice: "plan.png" becomes "../../plan.png".
    QCOMPARE(model->imageAttribute(ULV::ATTR_SRC), QStringLiteral("../../plan.png"));
    QCOMPARE(model->image()->size(), QSize(40, 30));
    QCOMPARE(readTextFile(moved), model->code(true));
    // the code viewer shows the new address at once
    QVERIFY(part<ULVHTMLViewer>("codeViewer")->toPlainText().contains(QStringLiteral("src=\"../../plan.png\"")));

    // A bare model, with no window, reads the moved file again. The address in the text is
    // relative, so the picture can be found after setFileName() has told the model which folder
    // the map is in.
    ULVModel reread;
    QVERIFY(reread.readCode(readTextFile(moved)));
    reread.setFileName(moved);
    QCOMPARE(reread.image()->size(), QSize(40, 30));
}

// Switching to another document redraws every view: the busy cursor is up
// meanwhile, and gone after.
void TestControler::busyCursorWhileViewsRefresh()
{
    m_window->loadFile(makeImage(QStringLiteral("first.png")));
    m_window->loadFile(makeImage(QStringLiteral("second.png")));
    QList<int> shapes;
    // the image properties take the other document's values (the code
    // viewer only shows the other document's own text again)
    auto *table = part<QWidget>("imageProperties")->findChild<QTableWidget *>();
    QVERIFY(table);
    QList<QMetaObject::Connection> watches;
    const auto note = [&shapes] {
        // Runs inside the refresh and notes which cursor is up at that moment, or -1 for none.
        shapes << (QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1);
    };
    watches << connect(table->model(), &QAbstractItemModel::dataChanged, this, note);
    watches << connect(table->model(), &QAbstractItemModel::rowsInserted, this, note);
    // Choosing the first row of the explorer makes the first document current again, as a click
    // would.
    part<ULVMapsExplorer>("mapsExplorer")->setCurrentIndex(part<ULVMapsExplorer>("mapsExplorer")->model()->index(0, 0));
    // The lambda holds a reference to a local list. Left connected, it would write to that list
    // after this function has returned, when the table changes again.
    for (const QMetaObject::Connection &watch : std::as_const(watches))
        disconnect(watch);
    QCOMPARE(m_window->currentModel()->imageAttribute(QStringLiteral("alt")), QStringLiteral("first.png"));
    // Without this check the loop below would pass even if no change had been seen at all.
    QVERIFY(!shapes.isEmpty());
    for (int shape : std::as_const(shapes))
        QCOMPARE(shape, int(Qt::WaitCursor));
    QVERIFY(!QApplication::overrideCursor());
}

void TestControler::unsavedQuestion_data()
{
    QTest::addColumn<int>("answer");
    QTest::addColumn<bool>("closed");
    QTest::addColumn<bool>("written");
    QTest::newRow("Enregistrer") << int(ULVDialogs::Save) << true << true;
    QTest::newRow("Fermer") << int(ULVDialogs::Discard) << true << false;
    QTest::newRow("Annuler") << int(ULVDialogs::Cancel) << false << false;
}

void TestControler::unsavedQuestion()
{
    QFETCH(int, answer);
    QFETCH(bool, closed);
    QFETCH(bool, written);
    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    const QString mapPath = m_dir->filePath(QStringLiteral("plan.map"));
    m_unsavedAnswers << ULVDialogs::UnsavedAnswer(answer);
    // The name is queued for every row, but it is taken just when the answer is Save. In the other
    // rows the file must not appear.
    m_saveAnswers << mapPath;
    action("closeMap")->trigger();
    QCOMPARE(m_questions, 1);
    QCOMPARE(m_window->currentModel() == nullptr, closed);
    QCOMPARE(QFile::exists(mapPath), written);

    // a saved document closes without a question
    if (!closed) {
        // This part runs for the Cancel row, whose document is still open. Once it is marked as
        // saved, closing it leaves the question count at 1.
        m_window->currentModel()->setSaved(true);
        action("closeMap")->trigger();
        QCOMPARE(m_questions, 1);
        QVERIFY(!m_window->currentModel());
    }
}

void TestControler::cancelledSaveDialogKeepsDocument()
{
    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    m_unsavedAnswers << ULVDialogs::Save; // and the save dialog is cancelled
    action("closeMap")->trigger();
    QVERIFY(m_window->currentModel());
}

void TestControler::closingWindowAsksForEachDocument()
{
    // The window has to be shown, or the later check that it is still visible after a refused
    // close would mean nothing.
    m_window->show();
    m_window->loadFile(makeImage(QStringLiteral("a.png")));
    m_window->loadFile(makeImage(QStringLiteral("b.png")));
    ULVModel *second = m_window->currentModel();
    // The documents are asked about one after the other: b.png is discarded, then a.png is
    // cancelled, and that stops the window from closing. The document discarded before the cancel
    // is already gone.
    m_unsavedAnswers << ULVDialogs::Discard << ULVDialogs::Cancel;
    QVERIFY(!m_window->close());
    QCOMPARE(m_questions, 2);
    QVERIFY(m_window->currentModel());
    QVERIFY(m_window->currentModel() != second); // the current one went first
    QVERIFY(m_window->isVisible());

    // A single answer is left to give, because one document is still open.
    m_unsavedAnswers << ULVDialogs::Discard;
    QVERIFY(m_window->close());
    QVERIFY(!m_window->currentModel());
}

void TestControler::droppedFilesOpen()
{
    const QString image = makeImage(QStringLiteral("dropped.png"));
    QMimeData data;
    data.setUrls({QUrl::fromLocalFile(image)});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliverDrop(&drop);
    QVERIFY(m_window->currentModel());
    QCOMPARE(m_window->currentModel()->imageAttribute(ULV::ATTR_SRC), image);
}

void TestControler::selectionStepping()
{
    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    ULVModel *model = m_window->currentModel();
    ULVItem *a = addArea(model, QStringLiteral("1,1,5,5"));
    ULVItem *b = addArea(model, QStringLiteral("6,1,9,5"));
    ULVItem *c = addArea(model, QStringLiteral("10,1,15,5"));

    action("next")->trigger();
    QCOMPARE(model->currentItem(), a); // none current: next gives the first
    model->setCurrentItem(nullptr);
    action("previous")->trigger();
    QCOMPARE(model->currentItem(), c); // none current: previous gives the last
    // From the middle area the steps go b, c, then around to a, and one step back from a gives c
    // again: both ends wrap.
    model->setCurrentItem(b);
    action("next")->trigger();
    QCOMPARE(model->currentItem(), c);
    action("next")->trigger();
    QCOMPARE(model->currentItem(), a);
    action("previous")->trigger();
    QCOMPARE(model->currentItem(), c);
    QVERIFY(!model->isSaved());
}

void TestControler::copyDeletePaste()
{
    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    ULVModel *model = m_window->currentModel();
    addArea(model, QStringLiteral("1,1,5,5"));
    ULVItem *b = addArea(model, QStringLiteral("6,1,9,5"));
    // The colour is set so that the paste can be seen to carry it along with the coordinates.
    b->setColor(Qt::blue);
    select(model, b);
    action("copy")->trigger();
    QVERIFY(action("paste")->isEnabled());
    action("del")->trigger();
    QCOMPARE(model->items().size(), 1);
    QVERIFY(!model->currentItem());

    action("paste")->trigger();
    QCOMPARE(model->items().size(), 2);
    // A pasted area goes to the end of the list and does not become the current one.
    ULVItem *pasted = model->items().last();
    QCOMPARE(pasted->attribute(ULV::ATTR_COORDS), QStringLiteral("6,1,9,5"));
    QCOMPARE(pasted->color(), QColor(Qt::blue));
    QVERIFY(!model->currentItem());

    // A second paste must give an area of its own, with its own item on the canvas. Shared ones
    // would move or be deleted together.
    action("paste")->trigger();
    QCOMPARE(model->items().size(), 3);
    QVERIFY(model->items().at(2) != model->items().at(1));
    QCOMPARE(model->items().at(2)->attribute(ULV::ATTR_COORDS), QStringLiteral("6,1,9,5"));
    QVERIFY(model->items().at(2)->sceneItem() != model->items().at(1)->sceneItem());
}

void TestControler::cutInOneDocumentPasteInAnother()
{
    m_window->loadFile(makeImage(QStringLiteral("a.png")));
    ULVModel *first = m_window->currentModel();
    ULVItem *area = addArea(first, QStringLiteral("2,3,12,13"));
    select(first, area);
    // The area leaves the first document here, so what is pasted later has to come from a copy
    // that does not depend on that document.
    action("cut")->trigger();
    QVERIFY(first->items().isEmpty());

    m_window->loadFile(makeImage(QStringLiteral("b.png")));
    ULVModel *second = m_window->currentModel();
    QVERIFY(second != first);
    QVERIFY(action("paste")->isEnabled()); // stays enabled across documents
    action("paste")->trigger();
    QCOMPARE(second->items().size(), 1);
    QCOMPARE(second->items().first()->attribute(ULV::ATTR_COORDS), QStringLiteral("2,3,12,13"));
}

void TestControler::zoomSequences_data()
{
    QTest::addColumn<double>("start");
    QTest::addColumn<QString>("actionName");
    QTest::addColumn<QList<double>>("expected");
    // Each expected value stands for one trigger of the action. The steps run from 10 to 600 and
    // are uneven, for example 100, 75, 66, 50 on the way down, and both ends hold still.
    QTest::newRow("in from 100") << 100.0 << "zoomIn" << QList<double>{200, 300};
    QTest::newRow("out from 100") << 100.0 << "zoomOut" << QList<double>{75, 66, 50};
    QTest::newRow("out at 10 stays") << 10.0 << "zoomOut" << QList<double>{10};
    QTest::newRow("in at 600 stays") << 600.0 << "zoomIn" << QList<double>{600};
    // 150 is not one of the steps: zooming in from there gives 10, and zooming out leaves 150
    // unchanged.
    QTest::newRow("in from outside the list") << 150.0 << "zoomIn" << QList<double>{10};
    QTest::newRow("out from outside the list") << 150.0 << "zoomOut" << QList<double>{150};
    QTest::newRow("normal") << 300.0 << "zoomNormal" << QList<double>{100};
}

void TestControler::zoomSequences()
{
    QFETCH(double, start);
    QFETCH(QString, actionName);
    QFETCH(QList<double>, expected);
    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    ULVModel *model = m_window->currentModel();
    model->setZoom(start);
    // A document made from an image starts out unsaved, so it is marked as saved first. The check
    // in the loop can then notice a zoom that changes the flag.
    model->setSaved(true);
    for (double zoom : expected) {
        action(actionName.toLatin1().constData())->trigger();
        QCOMPARE(model->zoom(), zoom);
        QVERIFY(model->isSaved()); // the zoom is no part of the map code
    }
}

void TestControler::wheelZoom()
{
    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    ULVModel *model = m_window->currentModel();
    auto *scene = m_window->findChild<ULVScene *>();
    // The signal is emitted directly, without a real wheel event. A positive value zooms out by
    // one step, from 100 to 75.
    Q_EMIT scene->zoomRequested(120); // away from the user
    QCOMPARE(model->zoom(), 75.0);
    // Two negative turns go from 75 to 100 and then to 200. A value of 0, sent afterwards, changes
    // nothing.
    Q_EMIT scene->zoomRequested(-120);
    Q_EMIT scene->zoomRequested(-120);
    QCOMPARE(model->zoom(), 200.0);
    Q_EMIT scene->zoomRequested(0);
    QCOMPARE(model->zoom(), 200.0);
}

void TestControler::undoAfterDelete()
{
    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    ULVModel *model = m_window->currentModel();
    ULVItem *area = addArea(model, QStringLiteral("1,2,30,40"));
    select(model, area);
    action("del")->trigger();
    QVERIFY(model->items().isEmpty());
    QVERIFY(action("undo")->isEnabled());
    action("undo")->trigger();
    QCOMPARE(model->items().size(), 1);
    QCOMPARE(model->items().first()->attribute(ULV::ATTR_COORDS), QStringLiteral("1,2,30,40"));
    // Undo brings the area back but not the selection, so actions that need a current area stay
    // off until one is chosen.
    QVERIFY(!model->currentItem());
    QVERIFY(action("redo")->isEnabled());
    action("redo")->trigger();
    QVERIFY(model->items().isEmpty());
}

void TestControler::viewSettingsKeepTheDocumentSaved()
{
    const QString map = m_dir->filePath(QStringLiteral("plan.map"));
    // The document is read from a map file because such a document starts as saved. One made from
    // an image would not.
    QVERIFY(writeTextFile(map, QStringLiteral("<img src=\"a.png\" usemap=\"#plan\"/>\n<map name=\"plan\" id=\"plan\"/>\n")));
    m_window->loadFile(map);
    ULVModel *model = m_window->currentModel();
    QVERIFY(model->isSaved());

    action("aliasing")->trigger();
    QVERIFY(!model->antialiasing());
    QVERIFY(model->isSaved());
    action("rect")->trigger();
    // Tool 1 is the one that the rectangle action selects.
    QCOMPARE(model->tool(), 1);
    action("freeHand")->menu()->actions().at(0)->trigger();
    QCOMPARE(model->smoothing(), 0);
    QCOMPARE(model->tool(), 1); // choosing a smoothing level keeps the tool
    // the map code did not change: the first snapshot is the only one
    QVERIFY(!model->canRedo());
    model->undo();
    QVERIFY(!model->canUndo());
}

void TestControler::cancelledColourChangesNothing()
{
    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    ULVModel *model = m_window->currentModel();
    model->setSaved(true);
    m_colorAnswer = QColor(); // cancelled
    action("color")->trigger();
    QCOMPARE(model->color(), QColor(Qt::black));
    QVERIFY(model->isSaved());
}

void TestControler::colourDialogSetsAreaOrDocumentColour()
{
    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    ULVModel *model = m_window->currentModel();
    m_colorAnswer = QColor(Qt::green);
    // With no area selected the dialog sets the colour of the document. Further down an area is
    // current, so the area takes the magenta, the document keeps its green and the icon shows the
    // colour of the area.
    action("color")->trigger();
    QCOMPARE(model->color(), QColor(Qt::green));
    ULVItem *area = addArea(model, QStringLiteral("1,1,9,9"));
    select(model, area);
    m_colorAnswer = QColor(Qt::magenta);
    action("color")->trigger();
    QCOMPARE(area->color(), QColor(Qt::magenta));
    QCOMPARE(model->color(), QColor(Qt::green));
    QCOMPARE(action("color")->icon().pixmap(11, 11).toImage().pixelColor(5, 5), QColor(Qt::magenta));
}

void TestControler::languageChoice()
{
    QVERIFY(action("flagFr")->isChecked());
    action("help")->trigger();
    QCOMPARE(m_urls.size(), 1);
    QVERIFY(m_urls.first().toLocalFile().endsWith(QStringLiteral("/share/docs/fr.html")));

    // The choice is stored at once and the notice comes in the language just chosen, while the
    // texts of the running window stay as they are. The help page follows the stored choice
    // straight away.
    action("flagEn")->trigger();
    QCOMPARE(openSettings()->value(QStringLiteral("lang")).toString(), QStringLiteral("en"));
    QCOMPARE(m_informations, QStringList{QStringLiteral("You must restart the application to apply the changes")});
    QCOMPARE(action("openImage")->text(), QStringLiteral("Ouvrir une image")); // until restart
    action("help")->trigger();
    QVERIFY(m_urls.last().toLocalFile().endsWith(QStringLiteral("/share/docs/en.html")));

    action("flagFr")->trigger();
    QCOMPARE(m_informations.last(), QStringLiteral("Vous devez redémarrer l'application pour appliquer les changements"));
    action("flagFr")->trigger(); // already French: the notice still shows
    // One notice for English and two for French, since choosing the language already in use counts
    // as well.
    QCOMPARE(m_informations.size(), 3);

    // A stored language without a flag of its own must leave both flags unchecked, and neither
    // serves as a fallback.
    openSettings()->setValue(QStringLiteral("lang"), QStringLiteral("de"));
    ULVControler other;
    QVERIFY(!other.findChild<QAction *>(QStringLiteral("flagFrAction"))->isChecked());
    QVERIFY(!other.findChild<QAction *>(QStringLiteral("flagEnAction"))->isChecked());
}

void TestControler::englishCatalogueTranslatesMenus()
{
    openSettings()->setValue(QStringLiteral("lang"), QStringLiteral("en"));
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(ULV_BIN_DIR "/share/lang/qm/ulv/en.qm")));
    // The translator has to be in place before the window is built, because the menu texts are
    // translated during construction. It is removed before they are read, so the checks see texts
    // that were settled while the window was being built.
    QCoreApplication::installTranslator(&translator);
    ULVControler english;
    QCoreApplication::removeTranslator(&translator);
    QVERIFY(english.findChild<QAction *>(QStringLiteral("flagEnAction"))->isChecked());
    QCOMPARE(english.menuBar()->actions().first()->text(), QStringLiteral("&File"));
    QCOMPARE(english.findChild<QAction *>(QStringLiteral("openImageAction"))->text(), QStringLiteral("Open an image"));
    QCOMPARE(english.findChild<QAction *>(QStringLiteral("saveAsAction"))->text(), QStringLiteral("Save as"));
}

// Writes any text under any name in the temporary folder, and logs a failure without stopping the
// test, as makeImage() does.
QString TestControler::writeMap(const QString &name, const QString &code)
{
    const QString path = m_dir->filePath(name);
    if (!writeTextFile(path, code))
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

// Counts the recovery copies in the program's default folder, which is not the temporary folder of
// the test.
int TestControler::crashCopies() const
{
    return int(QDir(ULVAutosave::defaultFolder()).entryList({QStringLiteral("*.autosave")}, QDir::Files).size());
}

// A document counts as modified exactly when its map code with colours differs
// from the code last read from or written to its file: view settings and the
// selection never count, and undo can go back to the state that was opened.
void TestControler::savedFlag_data()
{
    QTest::addColumn<QStringList>("steps");
    QTest::addColumn<bool>("saved");
    QTest::addColumn<bool>("canUndo");
    // Splits a line such as "select del undo" into steps. A step is the name of an action without
    // its suffix, or one of the special words that savedFlag() handles itself.
    const auto steps = [](const char *list) { return QString::fromLatin1(list).split(QLatin1Char(' ')); };
    QTest::newRow("opened") << QStringList() << true << false;
    QTest::newRow("select an area") << steps("select") << true << false;
    QTest::newRow("step with Item suivant") << steps("next next") << true << false;
    QTest::newRow("zoom in, out, normal") << steps("zoomIn zoomOut zoomOut zoomNormal") << true << false;
    QTest::newRow("wheel zoom") << steps("wheel") << true << false;
    QTest::newRow("tool") << steps("rect") << true << false;
    QTest::newRow("antialiasing") << steps("aliasing") << true << false;
    QTest::newRow("smoothing") << steps("smoothing") << true << false;
    QTest::newRow("switch away and back") << steps("switch") << true << false;
    QTest::newRow("move an area") << steps("move") << false << true;
    // Moving back makes the code equal to the file again, so the document counts as saved, yet two
    // changes are recorded and undo is available. The two columns are independent of each other.
    QTest::newRow("move it back") << steps("move moveBack") << true << true;
    QTest::newRow("area colour") << steps("select colour") << false << true;
    QTest::newRow("delete") << steps("select del") << false << true;
    QTest::newRow("delete, undo to the opened state") << steps("select del undo") << true << false;
    QTest::newRow("delete, undo, redo") << steps("select del undo redo") << false << true;
    QTest::newRow("delete, zoom") << steps("select del zoomIn") << false << true;
    // Saving makes the state without the area the reference. Undo then returns to the opened
    // state, which now differs from the file and has nothing before it, and redo brings back the
    // saved state.
    QTest::newRow("delete, save") << steps("select del save") << true << true;
    QTest::newRow("delete, save, undo") << steps("select del save undo") << false << false;
    QTest::newRow("delete, save, undo, redo") << steps("select del save undo redo") << true << true;
}

void TestControler::savedFlag()
{
    QFETCH(QStringList, steps);
    QFETCH(bool, saved);
    QFETCH(bool, canUndo);
    makeImage(QStringLiteral("plan.png"), 200, 100);
    const QString path = writeMap(QStringLiteral("plan.map"),
        QStringLiteral("<img src=\"plan.png\" usemap=\"#plan\"/>\n<map name=\"plan\" id=\"plan\">\n"
                       "<area shape=\"rect\" coords=\"10,10,50,40\" href=\"a.html\" alt=\"A\" color=\"#ff0000\"/>\n"
                       "<area shape=\"rect\" coords=\"60,10,90,40\" href=\"b.html\" alt=\"B\" color=\"#0000ff\"/>\n"
                       "</map>\n"));
    m_window->loadFile(path);
    ULVModel *model = m_window->currentModel();
    QVERIFY(model);
    QVERIFY(model->isSaved());
    // Moves the first area as a drag would: the canvas item takes the coordinates, the attribute
    // is read back from that item, and the change is recorded last, when both agree.
    const auto moveFirst = [model](const QString &coords) {
        ULVItem *first = model->items().first();
        first->sceneItem()->setCoords(coords);
        first->setAttribute(ULV::ATTR_COORDS, first->sceneItem()->coords());
        model->recordChange(ULV::FromScene, ULV::GeneralChange);
    };

    for (const QString &step : std::as_const(steps)) {
        if (step == QLatin1String("select")) {
            select(model, model->items().first());
        } else if (step == QLatin1String("wheel")) {
            Q_EMIT m_window->findChild<ULVScene *>()->zoomRequested(120);
        } else if (step == QLatin1String("smoothing")) {
            action("freeHand")->menu()->actions().at(0)->trigger();
        } else if (step == QLatin1String("switch")) {
            // The new image becomes the current document, and choosing the first row of the
            // explorer returns to the map. That document stays open, and it is counted below.
            m_window->loadFile(makeImage(QStringLiteral("other.png")));
            QVERIFY(m_window->currentModel() != model);
            part<ULVMapsExplorer>("mapsExplorer")->setCurrentIndex(part<ULVMapsExplorer>("mapsExplorer")->model()->index(0, 0));
            QCOMPARE(m_window->currentModel(), model);
        } else if (step == QLatin1String("move")) {
            // Two pixels to the right: x goes from 10 to 12 and from 50 to 52, while y is
            // unchanged.
            moveFirst(QStringLiteral("12,10,52,40"));
        } else if (step == QLatin1String("moveBack")) {
            moveFirst(QStringLiteral("10,10,50,40"));
        } else if (step == QLatin1String("colour")) {
            m_colorAnswer = QColor(Qt::green);
            action("color")->trigger();
        } else {
            // Any other step is taken as an action name. The check stops on a misspelt step before
            // the pointer is used.
            QAction *command = action(step.toLatin1().constData());
            QVERIFY2(command, qPrintable(step));
            command->trigger();
        }
    }

    // The state of the actions follows the current document, so the comparisons below make sense
    // just while the map is the current one.
    QCOMPARE(m_window->currentModel(), model);
    QCOMPARE(model->isSaved(), saved);
    QCOMPARE(action("save")->isEnabled(), !saved);
    QCOMPARE(action("undo")->isEnabled(), canUndo);
    // crash-recovery copies follow the same flag
    m_window->autosaveDocuments();
    const int otherDocuments = steps.contains(QLatin1String("switch")) ? 1 : 0; // the image, never saved
    // A modified document has one copy and a saved one has none. After "select del" that makes 1 +
    // 0, and after "switch" 0 + 1, where the copy belongs to the image document.
    QCOMPARE(crashCopies(), (saved ? 0 : 1) + otherDocuments);
    // closing asks exactly when the document is modified
    m_unsavedAnswers << ULVDialogs::Discard;
    action("closeMap")->trigger();
    QCOMPARE(m_questions, saved ? 0 : 1);
}

void TestControler::neverSavedDocumentStaysUnsaved()
{
    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    ULVModel *model = m_window->currentModel();
    addArea(model, QStringLiteral("1,1,9,9"));
    action("undo")->trigger();
    QVERIFY(model->items().isEmpty());
    QVERIFY(!model->canUndo());
    QVERIFY(!model->isSaved()); // back to the first state, which no file holds
    // A change of view must not turn the flag to saved either.
    action("zoomIn")->trigger();
    QVERIFY(!model->isSaved());
    QVERIFY(action("save")->isEnabled());
}

// A name typed without ".map" gets it, so that the file opens again by name.
void TestControler::saveNameGetsMapExtension()
{
    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    ULVModel *model = m_window->currentModel();
    const QString typed = m_dir->filePath(QStringLiteral("plan"));
    // The file does not exist yet under its completed name, so it is written without a question,
    // as the count of 0 confirms.
    m_saveAnswers << typed;
    action("save")->trigger();
    QCOMPARE(model->fileName(), typed + QStringLiteral(".map"));
    QVERIFY(QFile::exists(typed + QStringLiteral(".map")));
    QVERIFY(!QFile::exists(typed));
    QVERIFY(model->isSaved());
    QCOMPARE(m_questions, 0);

    // a ".MAP" name is kept as typed
    const QString upper = m_dir->filePath(QStringLiteral("upper.MAP"));
    m_saveAnswers << upper;
    action("saveAs")->trigger();
    QCOMPARE(model->fileName(), upper);

    // the completed name is an existing file the dialog did not ask about:
    // the program asks, and "no" leaves everything as it was
    m_window->loadFile(makeImage(QStringLiteral("second.png")));
    ULVModel *second = m_window->currentModel();
    // The content is kept so that a refused overwrite can be shown to have left the file
    // untouched.
    const QString before = readTextFile(typed + QStringLiteral(".map"));
    m_saveAnswers << typed;
    m_questionAnswers << false;
    action("saveAs")->trigger();
    QCOMPARE(m_questions, 1);
    QVERIFY(second->fileName().isEmpty());
    QCOMPARE(readTextFile(typed + QStringLiteral(".map")), before);
    // The same name again, this time with "yes": the second document takes over the file and its
    // content.
    m_saveAnswers << typed;
    m_questionAnswers << true;
    action("saveAs")->trigger();
    QCOMPARE(m_questions, 2);
    QCOMPARE(second->fileName(), typed + QStringLiteral(".map"));
    QCOMPARE(readTextFile(typed + QStringLiteral(".map")), second->code(true));

    // and it opens again from the recent documents
    m_unsavedAnswers << ULVDialogs::Discard << ULVDialogs::Discard;
    QVERIFY(m_window->close());
    // The second window has to learn of the file from what the first one stored, since the two
    // share nothing else but the disk.
    init();
    const QList<QAction *> entries = part<QMenu>("recentMenu")->actions();
    QAction *entry = nullptr;
    for (QAction *candidate : entries) {
        // The entry is looked up by its full path and not by position, as other files may be
        // listed too.
        if (candidate->data().toString() == typed + QStringLiteral(".map"))
            entry = candidate;
    }
    QVERIFY(entry);
    entry->trigger();
    QVERIFY(m_window->currentModel());
    QCOMPARE(m_window->currentModel()->fileName(), typed + QStringLiteral(".map"));
}

void TestControler::droppedFilesThatCannotOpenAreReported()
{
    const QString text = writeMap(QStringLiteral("notes.txt"), QStringLiteral("words\n"));
    QMimeData data;
    // One file that is there but is of no known kind, and one address that is not a local file.
    // Each gets its own warning, in the order of the drop.
    data.setUrls({QUrl::fromLocalFile(text), QUrl(QStringLiteral("https://example.org/plan.png"))});
    QDropEvent drop(QPointF(10, 10), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    deliverDrop(&drop);
    QVERIFY(!m_window->currentModel());
    QCOMPARE(m_warnings.size(), 2);
    QVERIFY2(m_warnings.at(0).contains(QStringLiteral("notes.txt")), qPrintable(m_warnings.at(0)));
    QVERIFY2(m_warnings.at(1).contains(QStringLiteral("https://example.org/plan.png")), qPrintable(m_warnings.at(1)));
}

// The areas of a map stay editable without its picture; the status bar names
// the file the map points at.
void TestControler::mapWithMissingImageOpens()
{
    const QString path = writeMap(QStringLiteral("plan.map"),
        QStringLiteral("<img src=\"pictures/plan.png\" usemap=\"#plan\"/>\n<map name=\"plan\" id=\"plan\">\n"
                       "<area shape=\"rect\" coords=\"10,10,50,40\" href=\"a.html\" alt=\"A\"/>\n</map>\n"));
    m_window->loadFile(path);
    ULVModel *model = m_window->currentModel();
    QVERIFY(model);
    // An absent picture is reported in the status bar and not in a box, because the map itself did
    // open.
    QVERIFY(m_warnings.isEmpty());
    QCOMPARE(model->items().size(), 1);
    action("next")->trigger();
    QCOMPARE(model->currentItem(), model->items().first());
    // The relative address is resolved against the folder of the map, so the message names the
    // full path of the picture it looked for.
    const QString missing = QDir::toNativeSeparators(m_dir->filePath(QStringLiteral("pictures/plan.png")));
    QCOMPARE(part<QStatusBar>("statusBar")->currentMessage(), QStringLiteral("L'image %1 est introuvable").arg(missing));
    QVERIFY(recentFiles().contains(path));

    // with its picture there, no word
    part<QStatusBar>("statusBar")->clearMessage();
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("pictures")));
    QVERIFY(QFile::rename(makeImage(QStringLiteral("made.png")), m_dir->filePath(QStringLiteral("pictures/plan.png"))));
    // The copy has a new name because loading plan.map again would return to the open document
    // without reading anything.
    const QString copy = m_dir->filePath(QStringLiteral("copy.map"));
    QVERIFY(QFile::copy(path, copy));
    m_window->loadFile(copy);
    QVERIFY(m_window->currentModel() != model);
    QVERIFY(part<QStatusBar>("statusBar")->currentMessage().isEmpty());
}

void TestControler::unsavedQuestionIsTranslated()
{
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(ULV_BIN_DIR "/share/lang/qm/ulv/en.qm")));
    QCoreApplication::installTranslator(&translator);
    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    // The window was built in French before the translator came, and the question must still be in
    // English: its text is translated when it is asked. The expected text is changed first because
    // the dialog lambda compares against it.
    m_unsavedText = QStringLiteral("The document has changed since the last save");
    m_unsavedAnswers << ULVDialogs::Cancel;
    action("closeMap")->trigger();
    QCoreApplication::removeTranslator(&translator);
    QCOMPARE(m_questions, 1);
    QVERIFY(m_window->currentModel());
}

// Documents are matched by the file they are, not by the name they came by.
void TestControler::sameFileOpensOnce_data()
{
    QTest::addColumn<QString>("other"); // how the second name reaches plan.map
    QTest::newRow("symbolic link") << "link";
    QTest::newRow("link to the folder") << "folderLink";
    QTest::newRow("hard link") << "hardLink";
    QTest::newRow("dot segments") << "dots";
}

void TestControler::sameFileOpensOnce()
{
    QFETCH(QString, other);
    // The map goes into a subfolder so that the folder itself can be reached through a link.
    QVERIFY(QDir(m_dir->path()).mkdir(QStringLiteral("maps")));
    const QString path = m_dir->filePath(QStringLiteral("maps/plan.map"));
    QVERIFY(writeTextFile(path, QStringLiteral("<img src=\"a.png\" usemap=\"#plan\"/>\n<map name=\"plan\" id=\"plan\"/>\n")));
    QString second;
    if (other == QLatin1String("link")) {
        second = m_dir->filePath(QStringLiteral("link.map"));
        QVERIFY(QFile::link(path, second));
    } else if (other == QLatin1String("folderLink")) {
        QVERIFY(QFile::link(m_dir->filePath(QStringLiteral("maps")), m_dir->filePath(QStringLiteral("shortcut"))));
        second = m_dir->filePath(QStringLiteral("shortcut/plan.map"));
    } else if (other == QLatin1String("hardLink")) {
        second = m_dir->filePath(QStringLiteral("hard.map"));
        // QFile::link() makes symbolic links, so the system call is used for a hard link. Such a
        // name has no target to resolve: both paths are equally real, and comparing cleaned-up
        // paths cannot match them. The files themselves must be compared.
        QVERIFY(::link(QFile::encodeName(path).constData(), QFile::encodeName(second).constData()) == 0);
    } else {
        second = m_dir->path() + QStringLiteral("/maps/../maps/./plan.map");
    }
    m_window->loadFile(path);
    ULVModel *first = m_window->currentModel();
    // Another document is made current in between, so that the last load has to switch back to the
    // first.
    m_window->loadFile(makeImage(QStringLiteral("a.png")));
    QVERIFY(m_window->currentModel() != first);
    m_window->loadFile(second);
    QCOMPARE(m_window->currentModel(), first);
    // Two documents are open, the map and the image. A third would mean that the second name was
    // opened separately.
    QCOMPARE(part<ULVMapsExplorer>("mapsExplorer")->models().size(), 2);
}

// Tab and Shift+Tab belong to a cell editor that has the focus: the typed
// value is kept and the focus moves on, the selection stays.
void TestControler::tabBelongsToTheCellEditor()
{
    m_window->show();
    m_window->activateWindow();
    // Keyboard focus and shortcuts need an active window, so the test waits for that before it
    // types.
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    ULVModel *model = m_window->currentModel();
    ULVItem *a = addArea(model, QStringLiteral("1,1,5,5"));
    addArea(model, QStringLiteral("6,1,9,5"));
    select(model, a);

    QTableWidget *table = part<ULVProperties>("itemProperties")->table();
    // The row is found by the attribute name in column 0, so the test does not depend on the order
    // of the attributes. The value to edit is in column 1.
    int altRow = -1;
    for (int row = 0; row < table->rowCount(); ++row) {
        if (table->item(row, 0) && table->item(row, 0)->text() == ULV::ATTR_ALT)
            altRow = row;
    }
    QVERIFY(altRow >= 0);
    table->setFocus();
    table->setCurrentCell(altRow, 1);
    table->editItem(table->item(altRow, 1));
    // The focus may arrive a little after the edit starts, so the check is repeated for a while
    // and not made once.
    QTRY_VERIFY(qobject_cast<QLineEdit *>(QApplication::focusWidget()));
    QWidget *editor = QApplication::focusWidget();
    QTest::keyClicks(editor, QStringLiteral("Kitchen"));
    // Tab is also the shortcut for stepping to the next area. If the shortcut won, the second area
    // would become current and the checks below would fail.
    QTest::keyClick(editor, Qt::Key_Tab);

    QCOMPARE(model->currentItem(), a);
    QCOMPARE(a->attribute(ULV::ATTR_ALT), QStringLiteral("Kitchen"));
    // The old editor may already be gone by now, so its pointer is compared and not used.
    QVERIFY(QApplication::focusWidget() != editor);

    // Shift+Tab from the next editor comes back without stepping the selection
    QWidget *next = QApplication::focusWidget();
    QVERIFY(next);
    // Tab must land in another open cell editor and not merely leave the table. The class name is
    // printed if something else has the focus.
    QVERIFY2(qobject_cast<QLineEdit *>(next), next->metaObject()->className());
    // Qt reports Shift+Tab as the separate key Backtab with the Shift modifier, so the test sends
    // it in that form.
    QTest::keyClick(next, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(model->currentItem(), a);
    QCOMPARE(a->attribute(ULV::ATTR_ALT), QStringLiteral("Kitchen"));
}

void TestControler::tabStepsAreasFromTheCanvas()
{
    m_window->show();
    m_window->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_window.get()));
    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    ULVModel *model = m_window->currentModel();
    ULVItem *a = addArea(model, QStringLiteral("1,1,5,5"));
    ULVItem *b = addArea(model, QStringLiteral("6,1,9,5"));
    // The same keys as in the previous test, but with the focus on the canvas: here Tab does step
    // through the areas, from none to a, then to b, and Shift+Tab goes back to a.
    QWidget *canvas = part<QGraphicsView>("canvas");
    canvas->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), canvas);
    QTest::keyClick(canvas, Qt::Key_Tab);
    QCOMPARE(model->currentItem(), a);
    QTest::keyClick(canvas, Qt::Key_Tab);
    QCOMPARE(model->currentItem(), b);
    QTest::keyClick(canvas, Qt::Key_Backtab, Qt::ShiftModifier);
    QCOMPARE(model->currentItem(), a);
}

// Supplies a main() that creates the QApplication and runs the slots. The class with Q_OBJECT is
// defined in this source file and not in a header, so its generated moc code has to be included
// here, after the class.
QTEST_MAIN(TestControler)
#include "tst_controler.moc"
