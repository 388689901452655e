#include "fixtures.h"
#include "ulv.h"
#include "ulvcontroler.h"
#include "ulvhtmlviewer.h"
#include "ulvitem.h"
#include "ulvmapsexplorer.h"
#include "ulvmodel.h"
#include "ulvrecentdocuments.h"
#include "ulvscene.h"
#include "ulvsceneitem.h"
#include "ulvsettings.h"
#include "ulvtextfile.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCursor>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTextDocument>
#include <QToolBar>
#include <QTranslator>

// Drives the main window through its slots and actions, with every dialog
// answered by the test through the window's dialog seam.
class TestControler : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();

    void menusAndToolbars();
    void actionStatesFollowTheDocument();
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
    void viewSettingsMarkModifiedWithoutSnapshot();
    void cancelledColourChangesNothing();
    void colourDialogSetsAreaOrDocumentColour();

    void languageChoice();
    void englishCatalogueTranslatesMenus();

private:
    QString makeImage(const QString &name, int w = 64, int h = 48);
    ULVItem *addArea(ULVModel *model, const QString &coords);
    void select(ULVModel *model, ULVItem *item);
    QAction *action(const char *field);

    std::unique_ptr<ULVControler> m_window;
    std::unique_ptr<QTemporaryDir> m_dir;
    QStringList m_saveAnswers; // what the save dialog answers, in turn
    QStringList m_openAnswers;
    QList<ULVDialogs::UnsavedAnswer> m_unsavedAnswers;
    QStringList m_warnings;
    int m_warningsUnderBusyCursor = 0;
    QStringList m_informations;
    QList<QUrl> m_urls;
    QColor m_colorAnswer;
    int m_questions = 0;
};

void TestControler::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestControler::init()
{
    // French chosen, whatever the system's language (first start without a
    // choice: tst_settings)
    openSettings()->setValue(QStringLiteral("lang"), QStringLiteral("fr"));
    if (!m_dir) // kept when a test starts a second window
        m_dir = std::make_unique<QTemporaryDir>();
    m_window = std::make_unique<ULVControler>();
    m_saveAnswers.clear();
    m_openAnswers.clear();
    m_unsavedAnswers.clear();
    m_warnings.clear();
    m_warningsUnderBusyCursor = 0;
    m_informations.clear();
    m_urls.clear();
    m_questions = 0;
    ULVDialogs &d = m_window->dialogs();
    d.openFileName = [this](QWidget *, const QString &, const QString &, const QString &) {
        return m_openAnswers.isEmpty() ? QString() : m_openAnswers.takeFirst();
    };
    d.saveFileName = [this](QWidget *, const QString &, const QString &, const QString &) {
        return m_saveAnswers.isEmpty() ? QString() : m_saveAnswers.takeFirst();
    };
    d.askUnsaved = [this](QWidget *, const QString &title, const QString &text) {
        ++m_questions;
        [&] {
            QCOMPARE(title, ULV::TITLE);
            QCOMPARE(text, QStringLiteral("Le document a changé depuis la dernière modification"));
        }();
        return m_unsavedAnswers.isEmpty() ? ULVDialogs::Cancel : m_unsavedAnswers.takeFirst();
    };
    d.warning = [this](QWidget *, const QString &, const QString &text) {
        m_warnings << text;
        // a box must never sit under the busy cursor
        if (QApplication::overrideCursor())
            ++m_warningsUnderBusyCursor;
    };
    d.information = [this](QWidget *, const QString &, const QString &text) { m_informations << text; };
    d.color = [this](const QColor &) { return m_colorAnswer; };
    d.openUrl = [this](const QUrl &url) {
        m_urls << url;
        return true;
    };
}

void TestControler::cleanup()
{
    QCOMPARE(m_warningsUnderBusyCursor, 0);
    QVERIFY2(!QApplication::overrideCursor(), "a busy cursor was left on");
    // close every document without questions, so nothing outlives the test
    m_window->dialogs().askUnsaved = [](QWidget *, const QString &, const QString &) { return ULVDialogs::Discard; };
    m_window->close();
    m_window.reset();
    m_dir.reset();
}

QString TestControler::makeImage(const QString &name, int w, int h)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(Qt::darkCyan);
    const QString path = m_dir->filePath(name);
    const bool saved = image.save(path, "PNG");
    if (!saved)
        qWarning("cannot write %s", qPrintable(path));
    return path;
}

ULVItem *TestControler::addArea(ULVModel *model, const QString &coords)
{
    ULVItem *item = Fixtures::addArea(*model, ULV::RectShape, coords);
    model->recordChange(ULV::FromScene, ULV::GeneralChange);
    return item;
}

// as the canvas selects: set the current area, then record the change
void TestControler::select(ULVModel *model, ULVItem *item)
{
    model->setCurrentItem(item);
    model->recordChange(ULV::FromScene, ULV::GeneralChange);
}

QAction *TestControler::action(const char *field)
{
    const QByteArray name(field);
    ULVControler *w = m_window.get();
    const QHash<QByteArray, QAction *> all = {
        {"openImage", w->openImageAction}, {"openMap", w->openMapAction}, {"save", w->saveAction},
        {"saveAs", w->saveAsAction}, {"html", w->htmlAction}, {"close", w->closeMapAction},
        {"quit", w->quitAction}, {"previous", w->previousAction}, {"next", w->nextAction},
        {"cut", w->cutAction}, {"copy", w->copyAction}, {"paste", w->pasteAction}, {"del", w->delAction},
        {"undo", w->undoAction}, {"redo", w->redoAction}, {"zoomIn", w->zoomInAction},
        {"zoomOut", w->zoomOutAction}, {"zoomNormal", w->zoomNormalAction}, {"aliasing", w->aliasingAction},
        {"color", w->colorAction}, {"sel", w->selAction}, {"rect", w->rectAction}, {"circle", w->circleAction},
        {"polygon", w->polygonAction}, {"freeHand", w->freeHandAction}, {"fr", w->flagFrAction},
        {"en", w->flagEnAction}, {"webSite", w->webSiteAction}, {"about", w->aboutAction},
        {"help", w->helpAction}};
    return all.value(name);
}

void TestControler::menusAndToolbars()
{
    const QList<QAction *> menus = m_window->menuBar()->actions();
    QStringList titles;
    for (QAction *menu : menus)
        titles << menu->text();
    QCOMPARE(titles, (QStringList{QStringLiteral("&Fichier"), QStringLiteral("Éditio&n"), QStringLiteral("&Affichage"),
                                  QStringLiteral("&Outils"), QStringLiteral("&Langue"), QStringLiteral("&?")}));

    const QList<QToolBar *> bars = m_window->findChildren<QToolBar *>();
    QCOMPARE(bars.size(), 6);
    QStringList visible;
    for (QToolBar *bar : bars) {
        if (!bar->isHidden())
            visible << bar->windowTitle();
    }
    visible.sort();
    QCOMPARE(visible, (QStringList{QStringLiteral("&Affichage"), QStringLiteral("&Fichier"), QStringLiteral("&Outils"),
                                   QStringLiteral("Éditio&n")}));

    // every action with an icon name has its picture
    for (const char *name : {"openImage", "openMap", "save", "saveAs", "html", "close", "quit", "previous", "next",
                             "cut", "copy", "paste", "del", "undo", "redo", "zoomIn", "zoomOut", "zoomNormal",
                             "aliasing", "sel", "rect", "circle", "polygon", "freeHand", "fr", "en", "webSite",
                             "about", "help"})
        QVERIFY2(!action(name)->icon().isNull(), name);

    QCOMPARE(action("openImage")->shortcut(), QKeySequence(QKeySequence::Open));
    QCOMPARE(action("saveAs")->shortcut(), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    QCOMPARE(action("next")->shortcut(), QKeySequence(QStringLiteral("Tab")));
    QCOMPARE(action("about")->statusTip(), QStringLiteral("À propos de ") + ULV::TITLE);
    QVERIFY(action("sel")->isChecked());
    QVERIFY(action("aliasing")->isChecked());
    QVERIFY(action("fr")->isChecked());
    QVERIFY(!action("en")->isChecked());

    const QList<QAction *> smoothing = action("freeHand")->menu()->actions();
    QCOMPARE(smoothing.size(), 4);
    QCOMPARE(smoothing.at(1)->text(), QStringLiteral("Lissé"));
    QVERIFY(smoothing.at(1)->isChecked());
}

void TestControler::actionStatesFollowTheDocument()
{
    const char *documentActions[] = {"save", "saveAs", "html", "close", "previous", "next", "cut", "copy",
                                     "paste", "del", "undo", "redo", "zoomIn", "zoomOut", "zoomNormal",
                                     "aliasing", "color", "sel", "rect", "circle", "polygon", "freeHand"};
    for (const char *name : documentActions)
        QVERIFY2(!action(name)->isEnabled(), name);
    QVERIFY(action("openImage")->isEnabled());
    QCOMPARE(action("color")->icon().pixmap(11, 11).toImage().pixelColor(5, 5), QColor(Qt::black));

    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    ULVModel *model = m_window->currentModel();
    QVERIFY(model);
    for (const char *name : {"save", "saveAs", "html", "close", "zoomIn", "aliasing", "color", "sel"})
        QVERIFY2(action(name)->isEnabled(), name);
    for (const char *name : {"previous", "next", "cut", "copy", "del", "undo", "redo", "paste"})
        QVERIFY2(!action(name)->isEnabled(), name);

    ULVItem *area = addArea(model, QStringLiteral("1,1,10,10"));
    QVERIFY(action("next")->isEnabled());
    QVERIFY(!action("copy")->isEnabled());
    area->setColor(Qt::red);
    select(model, area);
    for (const char *name : {"cut", "copy", "del"})
        QVERIFY2(action(name)->isEnabled(), name);
    QCOMPARE(action("color")->icon().pixmap(11, 11).toImage().pixelColor(5, 5), QColor(Qt::red));
}

void TestControler::loadFileByExtension_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<int>("documents");
    QTest::newRow("upper-case image") << QStringLiteral("photo.JPG") << 1;
    QTest::newRow("mng image") << QStringLiteral("anim.mng") << 1;
    QTest::newRow("text file") << QStringLiteral("notes.txt") << 0;
    QTest::newRow("no extension") << QStringLiteral("README") << 0;
}

void TestControler::loadFileByExtension()
{
    QFETCH(QString, name);
    QFETCH(int, documents);
    m_window->loadFile(m_dir->filePath(name));
    QCOMPARE(m_window->currentModel() != nullptr, documents == 1);
    QVERIFY(m_warnings.isEmpty());

    // plan.MAP goes through the map reader
    const QString map = m_dir->filePath(QStringLiteral("plan.MAP"));
    QVERIFY(writeTextFile(map, QStringLiteral("<img src=\"a.png\" usemap=\"#plan\"/>\n<map name=\"plan\" id=\"plan\"/>\n")));
    m_window->loadFile(map);
    QVERIFY(m_window->currentModel());
    QCOMPARE(m_window->currentModel()->fileName(), map);
}

void TestControler::newDocumentFromImage()
{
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
    QVERIFY(m_window->currentModel() != model);
}

void TestControler::saveAndReopenRoundTrip()
{
    m_window->loadFile(makeImage(QStringLiteral("plan.png"), 200, 100));
    ULVModel *model = m_window->currentModel();
    addArea(model, QStringLiteral("10,10,50,40"));
    addArea(model, QStringLiteral("60,10,90,40"));

    // never saved: "Enregistrer" asks for a name
    const QString mapPath = m_dir->filePath(QStringLiteral("plan.map"));
    m_saveAnswers << mapPath;
    action("save")->trigger();
    QVERIFY(m_saveAnswers.isEmpty());
    QVERIFY(model->isSaved());
    QVERIFY(!action("save")->isEnabled());
    QCOMPARE(m_window->windowTitle(), mapPath + QStringLiteral(" - ") + ULV::TITLE);
    const QString saved = readTextFile(mapPath);
    QCOMPARE(saved, model->code(true));

    // with a name, "Enregistrer" writes at once; "Enregistrer sous" always asks
    addArea(model, QStringLiteral("100,10,150,40"));
    action("save")->trigger();
    QVERIFY(model->isSaved());
    QCOMPARE(readTextFile(mapPath), model->code(true));
    const QString other = m_dir->filePath(QStringLiteral("other.map"));
    m_saveAnswers << other;
    action("saveAs")->trigger();
    QVERIFY(m_saveAnswers.isEmpty());
    QCOMPARE(model->fileName(), other);

    // opening an open map selects its document
    m_window->loadFile(m_dir->filePath(QStringLiteral("plan.png")));
    QVERIFY(m_window->currentModel() != model);
    m_window->loadFile(other);
    QCOMPARE(m_window->currentModel(), model);

    // a fresh window reads the same areas back
    m_unsavedAnswers << ULVDialogs::Discard; // the second plan.png document
    QVERIFY(m_window->close());
    QVERIFY(!m_window->currentModel());
    init();
    m_window->loadFile(other);
    ULVModel *reread = m_window->currentModel();
    QVERIFY(reread);
    QCOMPARE(reread->items().size(), 3);
    QCOMPARE(reread->code(true), readTextFile(other));
    QVERIFY(reread->isSaved());
    QVERIFY(!reread->canUndo());
    QVERIFY(reread->image() && !reread->image()->isNull());
}

void TestControler::brokenMapWarnsAndStaysRecent()
{
    const QString path = m_dir->filePath(QStringLiteral("broken.map"));
    QVERIFY(writeTextFile(path, QStringLiteral("<img src=\"a.png\"/>\n<map name=\"a\">\n<area shape=\"rect\"\n")));
    m_window->loadFile(path);
    QVERIFY(!m_window->currentModel());
    QCOMPARE(m_warnings.size(), 1);
    QVERIFY2(m_warnings.first().startsWith(QStringLiteral("Le fichier n'a pas pu être lu : ")), qPrintable(m_warnings.first()));
    QVERIFY(m_warnings.first().contains(QRegularExpression(QStringLiteral(" \\(ligne \\d+, colonne \\d+\\)$"))));
    QStringList recent;
    const QList<QAction *> entries = m_window->recentMenu->actions();
    for (QAction *entry : entries)
        recent << entry->text() + QLatin1Char('|') + entry->data().toString();
    QVERIFY2(recent.join(QLatin1Char('\n')).contains(QStringLiteral("broken.map")), qPrintable(recent.join(QLatin1Char('\n'))));
}

void TestControler::failedSaveWarnsAndStaysModified()
{
    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    ULVModel *model = m_window->currentModel();
    m_saveAnswers << m_dir->filePath(QStringLiteral("missing/folder/plan.map"));
    action("save")->trigger();
    QCOMPARE(m_warnings.size(), 1);
    QVERIFY(m_warnings.first().contains(QStringLiteral("plan.map")));
    QVERIFY(!model->isSaved());
    QVERIFY(model->fileName().isEmpty());
    QVERIFY(action("save")->isEnabled());
}

// A relative src follows the map into its new folder: the picture stays on
// the canvas, and the saved map, opened again, finds it.
void TestControler::saveAsIntoAnotherFolderKeepsTheImage()
{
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
    QCOMPARE(model->imageAttribute(ULV::ATTR_SRC), QStringLiteral("../../plan.png"));
    QCOMPARE(model->image()->size(), QSize(40, 30));
    QCOMPARE(readTextFile(moved), model->code(true));
    // the code viewer shows the new address at once
    QVERIFY(m_window->htmlViewer->toPlainText().contains(QStringLiteral("src=\"../../plan.png\"")));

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
    const QMetaObject::Connection watch = connect(m_window->htmlViewer->document(), &QTextDocument::contentsChanged, this, [&shapes] {
        shapes << (QApplication::overrideCursor() ? int(QApplication::overrideCursor()->shape()) : -1);
    });
    m_window->mapsExplorer->setCurrentIndex(m_window->mapsExplorer->model()->index(0, 0));
    disconnect(watch);
    QCOMPARE(m_window->currentModel()->imageAttribute(QStringLiteral("alt")), QStringLiteral("first.png"));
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
    m_saveAnswers << mapPath;
    action("close")->trigger();
    QCOMPARE(m_questions, 1);
    QCOMPARE(m_window->currentModel() == nullptr, closed);
    QCOMPARE(QFile::exists(mapPath), written);

    // a saved document closes without a question
    if (!closed) {
        m_window->currentModel()->setSaved(true);
        action("close")->trigger();
        QCOMPARE(m_questions, 1);
        QVERIFY(!m_window->currentModel());
    }
}

void TestControler::cancelledSaveDialogKeepsDocument()
{
    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    m_unsavedAnswers << ULVDialogs::Save; // and the save dialog is cancelled
    action("close")->trigger();
    QVERIFY(m_window->currentModel());
}

void TestControler::closingWindowAsksForEachDocument()
{
    m_window->show();
    m_window->loadFile(makeImage(QStringLiteral("a.png")));
    m_window->loadFile(makeImage(QStringLiteral("b.png")));
    ULVModel *second = m_window->currentModel();
    m_unsavedAnswers << ULVDialogs::Discard << ULVDialogs::Cancel;
    QVERIFY(!m_window->close());
    QCOMPARE(m_questions, 2);
    QVERIFY(m_window->currentModel());
    QVERIFY(m_window->currentModel() != second); // the current one went first
    QVERIFY(m_window->isVisible());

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
    m_window->dropEvent(&drop); // the toolkit only delivers drops that a drag started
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
    b->setColor(Qt::blue);
    select(model, b);
    action("copy")->trigger();
    QVERIFY(action("paste")->isEnabled());
    action("del")->trigger();
    QCOMPARE(model->items().size(), 1);
    QVERIFY(!model->currentItem());

    action("paste")->trigger();
    QCOMPARE(model->items().size(), 2);
    ULVItem *pasted = model->items().last();
    QCOMPARE(pasted->attribute(ULV::ATTR_COORDS), QStringLiteral("6,1,9,5"));
    QCOMPARE(pasted->color(), QColor(Qt::blue));
    QVERIFY(!model->currentItem());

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
    QTest::newRow("in from 100") << 100.0 << "zoomIn" << QList<double>{200, 300};
    QTest::newRow("out from 100") << 100.0 << "zoomOut" << QList<double>{75, 66, 50};
    QTest::newRow("out at 10 stays") << 10.0 << "zoomOut" << QList<double>{10};
    QTest::newRow("in at 600 stays") << 600.0 << "zoomIn" << QList<double>{600};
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
    model->setSaved(true);
    for (double zoom : expected) {
        action(actionName.toLatin1().constData())->trigger();
        QCOMPARE(model->zoom(), zoom);
        QVERIFY(!model->isSaved()); // even an unchanged zoom marks the document modified
    }
}

void TestControler::wheelZoom()
{
    m_window->loadFile(makeImage(QStringLiteral("plan.png")));
    ULVModel *model = m_window->currentModel();
    ULVScene *scene = m_window->scene;
    Q_EMIT scene->zoomRequested(120); // away from the user
    QCOMPARE(model->zoom(), 75.0);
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
    QVERIFY(!model->currentItem());
    QVERIFY(action("redo")->isEnabled());
    action("redo")->trigger();
    QVERIFY(model->items().isEmpty());
}

void TestControler::viewSettingsMarkModifiedWithoutSnapshot()
{
    const QString map = m_dir->filePath(QStringLiteral("plan.map"));
    QVERIFY(writeTextFile(map, QStringLiteral("<img src=\"a.png\" usemap=\"#plan\"/>\n<map name=\"plan\" id=\"plan\"/>\n")));
    m_window->loadFile(map);
    ULVModel *model = m_window->currentModel();
    QVERIFY(model->isSaved());

    action("aliasing")->trigger();
    QVERIFY(!model->antialiasing());
    QVERIFY(!model->isSaved());
    action("rect")->trigger();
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
    QVERIFY(action("fr")->isChecked());
    action("help")->trigger();
    QCOMPARE(m_urls.size(), 1);
    QVERIFY(m_urls.first().toLocalFile().endsWith(QStringLiteral("/share/docs/fr.html")));

    action("en")->trigger();
    QCOMPARE(openSettings()->value(QStringLiteral("lang")).toString(), QStringLiteral("en"));
    QCOMPARE(m_informations, QStringList{QStringLiteral("You must restart the application to apply the changes")});
    QCOMPARE(action("openImage")->text(), QStringLiteral("Ouvrir une image")); // until restart
    action("help")->trigger();
    QVERIFY(m_urls.last().toLocalFile().endsWith(QStringLiteral("/share/docs/en.html")));

    action("fr")->trigger();
    QCOMPARE(m_informations.last(), QStringLiteral("Vous devez redémarrer l'application pour appliquer les changements"));
    action("fr")->trigger(); // already French: the notice still shows
    QCOMPARE(m_informations.size(), 3);

    openSettings()->setValue(QStringLiteral("lang"), QStringLiteral("de"));
    ULVControler other;
    QVERIFY(!other.flagFrAction->isChecked());
    QVERIFY(!other.flagEnAction->isChecked());
}

void TestControler::englishCatalogueTranslatesMenus()
{
    openSettings()->setValue(QStringLiteral("lang"), QStringLiteral("en"));
    QTranslator translator;
    QVERIFY(translator.load(QStringLiteral(ULV_BIN_DIR "/share/lang/qm/ulv/en.qm")));
    QCoreApplication::installTranslator(&translator);
    ULVControler english;
    QCoreApplication::removeTranslator(&translator);
    QVERIFY(english.flagEnAction->isChecked());
    QCOMPARE(english.menuBar()->actions().first()->text(), QStringLiteral("&File"));
    QCOMPARE(english.openImageAction->text(), QStringLiteral("Open an image"));
    QCOMPARE(english.saveAsAction->text(), QStringLiteral("Save as"));
}

QTEST_MAIN(TestControler)
#include "tst_controler.moc"
