/*
 * Drives the main window on copies of HTML pages and checks both the documents it opens and the
 * bytes it writes back. A fresh window is built before each test, with its dialogs replaced by
 * lambdas that take answers from queues and keep the messages. A test puts its answers in the
 * queue, calls loadFile or triggers a menu action, then looks at the models, the recorded messages
 * and the file on disk. Cleanup marks the documents as saved before it destroys the window, while
 * the temporary directory lasts for the whole run.
 */
#include "ulv.h"
#include "ulvcontroler.h"
#include "ulvitem.h"
#include "ulvmapsexplorer.h"
#include "ulvmodel.h"
#include "ulvpage.h"

#include <QAction>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// HTML pages through the main window: opened from every way in, one
// document per map, saved back into the page.
class TestControlerPages : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void opensEveryMap_data();
    void opensEveryMap();
    void hiddenAreasAreListed();
    void saveWritesIntoThePage();
    void mapChangedMeanwhileWarns();
    void saveAsWritesAMapFile();

private:
    QString copyOfCorpus(const QString &name);
    QAction *action(const QString &text) const;
    QList<ULVModel *> documents() const;

    // Shared by all the tests, so a file left by one is still there for the next.
    QTemporaryDir m_dir;
    std::unique_ptr<ULVControler> m_window;
    // Answers are taken from the front, one per dialog. An empty queue gives an empty name, as
    // when the user cancels.
    QStringList m_openAnswers;
    QStringList m_saveAnswers;
    QStringList m_filters;
    QStringList m_warnings;
    QStringList m_informations;
};

void TestControlerPages::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_dir.isValid());
    // settings of this test's own: others running at the same time write theirs
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_dir.filePath(QStringLiteral("settings")));
}

void TestControlerPages::init()
{
    m_window = std::make_unique<ULVControler>();
    m_openAnswers.clear();
    m_saveAnswers.clear();
    m_filters.clear();
    m_warnings.clear();
    m_informations.clear();
    // The lambdas stand in for the dialogs, so no modal window waits for a user who isn't there.
    // They capture this and write to its lists, which are emptied above so that each test counts
    // its own messages only.
    ULVDialogs &d = m_window->dialogs();
    d.openFileName = [this](QWidget *, const QString &, const QString &, const QString &filter) {
        m_filters << filter;
        return m_openAnswers.isEmpty() ? QString() : m_openAnswers.takeFirst();
    };
    d.saveFileName = [this](QWidget *, const QString &, const QString &, const QString &) {
        return m_saveAnswers.isEmpty() ? QString() : m_saveAnswers.takeFirst();
    };
    d.askUnsaved = [](QWidget *, const QString &, const QString &) { return ULVDialogs::Discard; };
    d.warning = [this](QWidget *, const QString &, const QString &text) { m_warnings << text; };
    d.information = [this](QWidget *, const QString &, const QString &text) { m_informations << text; };
    d.question = [](QWidget *, const QString &, const QString &) { return false; };
    d.openUrl = [](const QUrl &) { return true; };
}

void TestControlerPages::cleanup()
{
    // The documents are reached through the window, so they have to be marked before the reset.
    for (ULVModel *document : documents())
        document->setSaved(true); // nothing to ask on closing
    m_window.reset();
}

// Gives the path of a writable copy, or an empty string if the copy fails. An older copy is
// removed first because QFile::copy does not overwrite. The copy takes over the permissions of its
// source, which may be read-only, and the saving tests need to write to it.
QString TestControlerPages::copyOfCorpus(const QString &name)
{
    const QString path = m_dir.filePath(name);
    QFile::remove(path);
    if (!QFile::copy(QStringLiteral(ULV_TEST_DATA_DIR "/corpus/") + name, path))
        return {};
    QFile(path).setPermissions(QFile::ReadOwner | QFile::WriteOwner);
    return path;
}

// Finds an action by its exact visible text, so a renamed menu entry gives null here. The first
// match wins.
QAction *TestControlerPages::action(const QString &text) const
{
    for (QAction *a : m_window->findChildren<QAction *>()) {
        if (a->text() == text)
            return a;
    }
    return nullptr;
}

// Gives an empty list when there is no window or no explorer, so cleanup can call it even if init
// did not finish.
QList<ULVModel *> TestControlerPages::documents() const
{
    const auto *explorer = m_window ? m_window->findChild<ULVMapsExplorer *>() : nullptr;
    return explorer ? explorer->models() : QList<ULVModel *>();
}

void TestControlerPages::opensEveryMap_data()
{
    QTest::addColumn<QString>("way");
    // The command line, the recent list, the hand-off and dropped files all
    // open through loadFile.
    QTest::newRow("loadFile") << QStringLiteral("loadFile");
    QTest::newRow("open dialog") << QStringLiteral("dialog");
}

// Runs once per row, with init and cleanup around each, so the dialog row starts with no documents
// from the loadFile row. Both rows must end in the same state.
void TestControlerPages::opensEveryMap()
{
    QFETCH(QString, way);
    const QString path = copyOfCorpus(QStringLiteral("32-iweb-nine-maps.html"));
    if (way == QLatin1String("loadFile")) {
        m_window->loadFile(path);
    } else {
        m_openAnswers << path;
        QAction *open = action(QStringLiteral("Ouvrir une map"));
        QVERIFY(open);
        open->trigger();
        // One entry means the dialog was asked for exactly once.
        QCOMPARE(m_filters.size(), 1);
        for (const char *extension : {"*.map", "*.html", "*.htm", "*.xhtml", "*.shtml", "*.php", "*.jsp", "*.asp"})
            QVERIFY2(m_filters.first().contains(QLatin1String(extension)), extension);
    }
    QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join(u'\n')));
    const QList<ULVModel *> opened = documents();
    // The page holds nine maps and each gets its own document, all nine with the same file name
    // and a link to the page.
    QCOMPARE(opened.size(), 9);
    for (ULVModel *document : opened) {
        QCOMPARE(document->fileName(), path);
        QVERIFY(document->pageLink());
        QVERIFY(document->isSaved());
    }
    QCOMPARE(m_window->currentModel(), opened.first());
    // the list shows the same document as current: closing closes that one
    const auto *explorer = m_window->findChild<ULVMapsExplorer *>();
    QCOMPARE(explorer->currentModel(), opened.first());
    QCOMPARE(explorer->currentIndex().row(), 0);
    // The documents keep the order of the page: index 2 is the third map.
    QCOMPARE(opened.at(2)->imageAttribute(ULV::ATTR_USEMAP), QStringLiteral("#map3"));
    // Opening it again shows it instead of a second copy.
    m_window->loadFile(path);
    QCOMPARE(documents().size(), 9);
}

void TestControlerPages::hiddenAreasAreListed()
{
    const QString path = m_dir.filePath(QStringLiteral("hidden.html"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("<img src=p.png usemap=#m>\n<map name=m>\n<area shape=default href=all>\n"
               "<area shape=circle coords=5,5,0>\n<area coords=1,1,9,9 href=a>\n</map>\n");
    // Closing flushes the text to disk before loadFile reads it.
    file.close();
    m_window->loadFile(path);
    QCOMPARE(documents().size(), 1);
    QCOMPARE(documents().first()->items().size(), 1);
    QCOMPARE(m_informations.size(), 1);
    QVERIFY2(m_informations.first().contains(QStringLiteral("ligne 3"))
                 && m_informations.first().contains(QStringLiteral("ligne 4")),
             qPrintable(m_informations.first()));
}

void TestControlerPages::saveWritesIntoThePage()
{
    const QString path = copyOfCorpus(QStringLiteral("34-frontpage5-fpmap0-mixed-eol.html"));
    QFile original(path);
    // Opened without the Text flag, so the mixed line ends are compared byte for byte.
    QVERIFY(original.open(QIODevice::ReadOnly));
    const QByteArray before = original.readAll();
    original.close();
    m_window->loadFile(path);
    ULVModel *document = m_window->currentModel();
    QVERIFY(document);
    ULVItem *area = document->items().at(1);
    // the area is the current one, as after the click that chose it, and its
    // coords ("190, 443, 258, 466") stay as the page writes them
    document->setCurrentItem(area);
    document->recordChange(ULV::FromCommand, ULV::GeneralChange);
    // Only the link changes, so everything else in the page, spacing in the coords included, has
    // to come back as it was.
    area->setAttribute(ULV::ATTR_HREF, QStringLiteral("nouveau.htm"));
    document->recordChange(ULV::FromItemProperties, ULV::GeneralChange);
    QVERIFY(!document->isSaved());
    QAction *save = action(QStringLiteral("Enregistrer"));
    QVERIFY(save && save->isEnabled());
    save->trigger();
    QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join(u'\n')));
    QVERIFY(document->isSaved());
    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    const QByteArray after = saved.readAll();
    QByteArray expected = before;
    // The expected page is the old one with g1.htm turned into nouveau.htm in that tag. A save
    // that wrote the map afresh in another style would differ from it.
    expected.replace("<area href=\"g1.htm\"", "<area href=\"nouveau.htm\"");
    QCOMPARE(after, expected);
}

void TestControlerPages::mapChangedMeanwhileWarns()
{
    const QString path = copyOfCorpus(QStringLiteral("16-w3c-katoomba-excerpt.html"));
    m_window->loadFile(path);
    ULVModel *document = m_window->currentModel();
    QVERIFY(document);
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    QByteArray theirs = file.readAll();
    // The same QFile is opened again below, which fails while it is still open.
    file.close();
    // The page changes on disk after it was loaded, so the document now rests on older text.
    theirs.replace("North Katoomba", "Katoomba North");
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(theirs);
    file.close();
    document->items().first()->setAttribute(ULV::ATTR_HREF, QStringLiteral("mine.html"));
    document->recordChange(ULV::FromItemProperties, ULV::GeneralChange);
    action(QStringLiteral("Enregistrer"))->trigger();
    // The save is refused: one warning, the document still unsaved, and the other change still in
    // the file with nothing of mine.html.
    QCOMPARE(m_warnings.size(), 1);
    QVERIFY(!document->isSaved());
    QVERIFY(file.open(QIODevice::ReadOnly));
    QCOMPARE(file.readAll(), theirs);
}

void TestControlerPages::saveAsWritesAMapFile()
{
    const QString path = copyOfCorpus(QStringLiteral("17-w3c-shop-nav-excerpt.html"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray page = file.readAll();
    file.close();
    m_window->loadFile(path);
    ULVModel *document = m_window->currentModel();
    const QString mapPath = m_dir.filePath(QStringLiteral("nav.map"));
    // Queued before the trigger, because an empty queue would count as a cancelled dialog.
    m_saveAnswers << mapPath;
    action(QStringLiteral("Enregistrer sous"))->trigger();
    QVERIFY2(m_warnings.isEmpty(), qPrintable(m_warnings.join(u'\n')));
    // The document moves over to the map file and lets go of its page link, so it no longer
    // belongs to the page.
    QCOMPARE(document->fileName(), mapPath);
    QVERIFY(!document->pageLink());
    QVERIFY(QFile::exists(mapPath));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The page itself keeps the bytes read before loading.
    QCOMPARE(file.readAll(), page);
}

QTEST_MAIN(TestControlerPages)
#include "tst_controlerpages.moc"
