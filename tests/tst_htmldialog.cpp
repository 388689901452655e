/*
 * Feeds a ULVHTMLDialog with templates and small documents in a temporary folder, then checks the
 * page shown, the bytes written and the life of the preview file. A test writes its templates,
 * calls newDialog, and hands over a document with setModel, which loads the template list and
 * builds the page. Buttons are clicked for real, while callbacks in m_seam record the page opened,
 * the file name asked for and the warnings. init and cleanup run around each test and each data
 * row, giving every one a new folder and parent window.
 */
#include "ulv.h"
#include "ulvdialogs.h"
#include "ulvhtmldialog.h"
#include "ulvhtmlviewer.h"
#include "ulvmodel.h"
#include "ulvsettings.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <memory>

// The export dialog driven as a user would: templates listed from a folder,
// fields typed, preview and save through replaceable desktop seams.
class TestHTMLDialog : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void construction();
    void templateList();
    void page_data();
    void page();
    void everyKeystrokeRebuildsAndRereads();
    void emptyTemplateFolder();
    void viewerFollowsPiecewiseChanges();
    void savedPageIsExactlyTheBuiltPage();
    void reopeningKeepsFields();
    void saveAsksAndWritesInEncoding_data();
    void saveAsksAndWritesInEncoding();
    void saveCancelled();
    void previewOfNeverSavedDocument();
    void previewBesideMapLeavesUserFilesAlone();
    void saveOntoPreviewKeepsIt();
    void previewFollowsDocumentFolder();
    void escapeKeepsPreviewUntilDialogEnds();
    void failedSaveWarns();
    void failedPreviewWarnsAndOpensNothing();

private:
    // Without a map file name the document counts as never saved, which sends the preview to the
    // temporary folder and leaves the save dialog without a starting folder.
    std::unique_ptr<ULVModel> makeDocument(const QString &mapFile = QString());
    void writeTemplate(const QString &name, const QByteArray &text);
    ULVHTMLDialog *newDialog();
    QString pageText() const;
    static QByteArray readBytes(const QString &path);

    // Lives as long as the test object, unlike m_tmp, because the settings path is set once for
    // the whole run.
    QTemporaryDir m_settingsDir;
    std::unique_ptr<QTemporaryDir> m_tmp;
    QString m_tplDir;
    // Stands in for the main window and owns the dialog through Qt's parent link, so resetting it
    // deletes the dialog too.
    std::unique_ptr<QWidget> m_parent;
    // Not owned here: it must be set to null whenever m_parent is reset.
    ULVHTMLDialog *m_dialog = nullptr;
    // The pages the dialog asked to open, in order. The callback answers true without starting a
    // browser.
    QList<QUrl> m_opened;
    ULVDialogs m_seam; // answers in the user's place
    // The latest request for a file name, in four parts: owner, caption, folder and filter. Empty
    // means that nothing was asked.
    QStringList m_askedArgs;
    QStringList m_warnings; // title, then text, of each warning shown
    // The name the save callback returns. Empty stands for a cancelled dialog, and init puts it
    // back to that.
    QString m_saveAnswer;
};

void TestHTMLDialog::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    // A settings folder of this test's own: other tests that run at the same
    // time write the language too.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_settingsDir.path());
}

void TestHTMLDialog::init()
{
    // The row of page that sets a language leaves it in the settings, which outlive a single test.
    // Without this removal, the rows and tests after it would no longer follow the system
    // language.
    openSettings()->remove(QStringLiteral("lang"));
    m_tmp = std::make_unique<QTemporaryDir>();
    QVERIFY(m_tmp->isValid());
    m_tplDir = m_tmp->filePath(QStringLiteral("tpl"));
    QVERIFY(QDir().mkpath(m_tplDir));
    m_parent = std::make_unique<QWidget>();
    m_opened.clear();
    m_askedArgs.clear();
    m_warnings.clear();
    m_saveAnswer.clear();
    m_dialog = nullptr;
}

void TestHTMLDialog::cleanup()
{
    // The order matters: the dialog removes its preview file when it is deleted, so it goes while
    // the folder still exists. The document was a local of the test and is already gone by now, so
    // the dialog is deleted after its model.
    m_parent.reset(); // deletes the dialog
    m_dialog = nullptr;
    m_tmp.reset();
}

std::unique_ptr<ULVModel> TestHTMLDialog::makeDocument(const QString &mapFile)
{
    // The leading # of usemap is dropped in the map's own name, so these two attributes give name
    // and id "plan" in the expected pages.
    auto model = std::make_unique<ULVModel>();
    model->setImageAttribute(QStringLiteral("src"), QStringLiteral("plan.png"));
    model->setImageAttribute(QStringLiteral("usemap"), QStringLiteral("#plan"));
    if (!mapFile.isEmpty())
        model->setFileName(mapFile);
    return model;
}

// Replaces a template of the same name, which lets a test edit one under an open dialog. The file
// is closed on return, so the dialog reads complete text. A failing QVERIFY leaves just this
// helper; the test is marked failed but goes on.
void TestHTMLDialog::writeTemplate(const QString &name, const QByteArray &text)
{
    QFile file(m_tplDir + QLatin1Char('/') + name);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    file.write(text);
}

// Needs m_parent from init. The template folder is set here but the list is filled by setModel, so
// a test can still write templates or choose another folder in between.
ULVHTMLDialog *TestHTMLDialog::newDialog()
{
    m_dialog = new ULVHTMLDialog(m_parent.get());
    m_dialog->setTemplateDirectory(m_tplDir);
    m_seam.openUrl = [this](const QUrl &url) {
        m_opened << url;
        return true;
    };
    m_seam.saveFileName = [this](QWidget *owner, const QString &caption, const QString &dir, const QString &filter) {
        // QCOMPARE leaves with a bare return, which a callback that returns a name cannot contain.
        // The owner is therefore kept as a word, "dialog" when it is right, for the test to
        // compare.
        m_askedArgs = QStringList{owner == m_dialog ? QStringLiteral("dialog") : QStringLiteral("other"), caption, dir,
                                  filter};
        return m_saveAnswer;
    };
    m_seam.warning = [this](QWidget *owner, const QString &title, const QString &text) {
        // Here the callback returns nothing, so the owner can be compared on the spot. On a
        // mismatch the warning is not added to the list.
        QCOMPARE(owner, m_dialog);
        m_warnings << title << text;
    };
    m_dialog->setDialogs(&m_seam);
    return m_dialog;
}

// The text as the viewer holds it, which is not always the page itself: toPlainText turns
// non-breaking spaces into plain ones. Tests of exact bytes read the saved file instead.
QString TestHTMLDialog::pageText() const
{
    return m_dialog->findChild<ULVHTMLViewer *>(QStringLiteral("pageViewer"))->toPlainText();
}

// A file that cannot be opened gives the same empty result as an empty file, so where that
// difference counts a test also asks whether the file exists.
QByteArray TestHTMLDialog::readBytes(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return QByteArray();
    return file.readAll();
}

void TestHTMLDialog::construction()
{
    ULVHTMLDialog *dialog = newDialog();
    QCOMPARE(dialog->parentWidget(), m_parent.get());
    QCOMPARE(dialog->windowTitle(), ULV::TITLE + QStringLiteral(" - Création d'un document HTML"));
    QCOMPARE(dialog->minimumSize(), QSize(700, 500));
    QVERIFY(dialog->isModal());
    // The dialog made by newDialog already has another template folder, so the default is read
    // from a second one, made without a parent and gone at the end of the statement.
    QCOMPARE(ULVHTMLDialog(nullptr).templateDirectory(),
             QCoreApplication::applicationDirPath() + QStringLiteral("/share/tpl"));

    auto *encodings = dialog->findChild<QComboBox *>(QStringLiteral("encodingCombo"));
    QVERIFY(encodings);
    QStringList labels;
    for (int i = 0; i < encodings->count(); ++i)
        labels << encodings->itemText(i);
    QCOMPARE(labels, QStringList({QStringLiteral("Occidental (ISO-8859-1)"), QStringLiteral("Unicode (UTF-8)"),
                                  QStringLiteral("Occidental (Euro) (ISO-8859-15)"),
                                  QStringLiteral("Cyrillique (Windows-1251)"),
                                  QStringLiteral("Europe centrale (Windows-1250)")}));
    QCOMPARE(encodings->currentIndex(), 0);
    // No model has been set yet, so there are no templates in the list, no page in the viewer and
    // no preview file.
    QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("templateCombo"))->count(), 0);
    QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->text().isEmpty());
    QVERIFY(dialog->findChild<QLineEdit *>(QStringLiteral("descriptionEdit"))->text().isEmpty());
    QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("previewButton"))->text(),
             QStringLiteral("Afficher dans le navigateur"));
    QCOMPARE(dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->text(), QStringLiteral("Enregistrer"));
    QVERIFY(pageText().isEmpty());
    QVERIFY(dialog->previewFilePath().isEmpty());
}

void TestHTMLDialog::templateList()
{
    writeTemplate(QStringLiteral("b.tpl"), "B");
    writeTemplate(QStringLiteral("A.TPL"), "A");
    writeTemplate(QStringLiteral("c.tpl"), "C");
    // Three entries that must stay out of the list: another extension, a hidden file and a folder
    // whose name ends like a template. A.TPL, on the other hand, must be in it, as the extension
    // is matched in either case.
    writeTemplate(QStringLiteral("notes.txt"), "x");
    writeTemplate(QStringLiteral(".hidden.tpl"), "x");
    QVERIFY(QDir(m_tplDir).mkdir(QStringLiteral("folder.tpl")));

    ULVHTMLDialog *dialog = newDialog();
    QCOMPARE(dialog->templateNames(),
             QStringList({QStringLiteral("A.TPL"), QStringLiteral("b.tpl"), QStringLiteral("c.tpl")}));
    auto doc = makeDocument();
    dialog->setModel(doc.get());
    auto *templates = dialog->findChild<QComboBox *>(QStringLiteral("templateCombo"));
    QCOMPARE(templates->count(), 3);
    // setModel selects the first template and builds its page at once, without any choice by the
    // user.
    QCOMPARE(templates->currentText(), QStringLiteral("A.TPL"));
    QCOMPARE(pageText(), QStringLiteral("A"));
    templates->setCurrentIndex(2);
    QCOMPARE(pageText(), QStringLiteral("C"));
}

void TestHTMLDialog::page_data()
{
    // The encoding is an index into the combo box, from 0 for ISO-8859-1 to 4 for Windows-1250. An
    // empty lang means that no language is written to the settings.
    QTest::addColumn<QByteArray>("templateText");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("description");
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QString>("lang");
    QTest::addColumn<QString>("expected");

    // A map without areas gets its end tag in every kind of page.
    const QString code = QStringLiteral("<img src=\"plan.png\" usemap=\"#plan\"/>\n<map name=\"plan\" id=\"plan\"></map>\n");
    // The same map as code except for the end of the img tag, ">" instead of "/>". Which of the
    // two is expected depends on the document type in the template.
    const QString htmlCode = QStringLiteral("<img src=\"plan.png\" usemap=\"#plan\">\n<map name=\"plan\" id=\"plan\"></map>\n");

    QTest::newRow("no placeholder") << QByteArray("<p>rien</p>\n") << QStringLiteral("T") << QString() << 0
                                    << QString() << QStringLiteral("<p>rien</p>\n");
    QTest::newRow("title twice") << QByteArray("{{ULV_TITLE}}/{{ULV_TITLE}}") << QStringLiteral("Plan") << QString()
                                 << 0 << QString() << QStringLiteral("Plan/Plan");
    QTest::newRow("unicode label gives UTF-8") << QByteArray("charset={{ULV_ENCODING}}") << QString() << QString()
                                               << 1 << QString() << QStringLiteral("charset=UTF-8");
    // This label has two pairs of brackets, "Occidental (Euro) (ISO-8859-15)", and the encoding is
    // the one in the last.
    QTest::newRow("euro label") << QByteArray("{{ULV_ENCODING}}") << QString() << QString() << 2 << QString()
                                << QStringLiteral("ISO-8859-15");
    QTest::newRow("language without setting follows the system")
        << QByteArray("{{ULV_LANG}}") << QString() << QString() << 0 << QString() << systemInterfaceLanguage();
    QTest::newRow("language from setting") << QByteArray("{{ULV_LANG}}") << QString() << QString() << 0
                                           << QStringLiteral("en") << QStringLiteral("en");
    QTest::newRow("software and description") << QByteArray("{{ULV_SOFTWARE}}|{{ULV_DESCRIPTION}}") << QString()
                                              << QStringLiteral("a < b") << 0 << QString()
                                              << ULV::TITLE + QStringLiteral("|a &lt; b");
    // The title is itself a placeholder. It must come out as typed, which it would not if the text
    // already filled in were searched again for the next placeholder.
    QTest::newRow("title pulls in no placeholder")
        << QByteArray("{{ULV_TITLE}}") << QStringLiteral("{{ULV_MAP_CODE}}") << QString() << 0 << QString()
        << QStringLiteral("{{ULV_MAP_CODE}}");
    QTest::newRow("html 4 drops the slashes")
        << QByteArray("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n{{ULV_MAP_CODE}}") << QString()
        << QString() << 0 << QString()
        << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">\n") + htmlCode;
    QTest::newRow("xhtml keeps them")
        << QByteArray("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">\n{{ULV_MAP_CODE}}") << QString()
        << QString() << 0 << QString()
        << QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">\n") + code;
    // The document type is recognised whatever its case: the lower-case xhtml still keeps "/>".
    QTest::newRow("xhtml in lower case keeps them")
        << QByteArray("<!doctype html public \"-//w3c//dtd xhtml 1.1//en\">\n{{ULV_MAP_CODE}}") << QString()
        << QString() << 0 << QString()
        << QStringLiteral("<!doctype html public \"-//w3c//dtd xhtml 1.1//en\">\n") + code;
    // The byte e9 followed by t is not valid UTF-8, so the file has to be read as Latin-1 to give
    // "été". In the next row c3 a9 is valid UTF-8 for é, and e2 82 ac for the euro sign.
    QTest::newRow("latin-1 template file") << QByteArray("<p>\xe9t\xe9 {{ULV_TITLE}}</p>") << QStringLiteral("é")
                                           << QString() << 0 << QString() << QStringLiteral("<p>été é</p>");
    QTest::newRow("utf-8 template file") << QByteArray("<p>\xc3\xa9t\xc3\xa9 \xe2\x82\xac</p>") << QString()
                                         << QString() << 0 << QString() << QStringLiteral("<p>été €</p>");
}

void TestHTMLDialog::page()
{
    QFETCH(QByteArray, templateText);
    QFETCH(QString, title);
    QFETCH(QString, description);
    QFETCH(int, encoding);
    QFETCH(QString, lang);
    QFETCH(QString, expected);

    // Written before the dialog exists, so that the page is built with it from the start.
    if (!lang.isEmpty())
        openSettings()->setValue(QStringLiteral("lang"), lang);
    writeTemplate(QStringLiteral("page.tpl"), templateText);
    ULVHTMLDialog *dialog = newDialog();
    // The fields are filled before there is a model, so the page that setModel builds must already
    // take them into account.
    dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->setText(title);
    dialog->findChild<QLineEdit *>(QStringLiteral("descriptionEdit"))->setText(description);
    dialog->findChild<QComboBox *>(QStringLiteral("encodingCombo"))->setCurrentIndex(encoding);
    auto doc = makeDocument();
    dialog->setModel(doc.get());
    QCOMPARE(pageText(), expected);
}

void TestHTMLDialog::everyKeystrokeRebuildsAndRereads()
{
    writeTemplate(QStringLiteral("page.tpl"), "<title>{{ULV_TITLE}}</title>");
    ULVHTMLDialog *dialog = newDialog();
    auto doc = makeDocument();
    dialog->setModel(doc.get());
    dialog->show();
    // The typing below needs a window that is really on screen.
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    auto *title = dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"));

    QTest::keyClicks(title, QStringLiteral("Pl"));
    QCOMPARE(pageText(), QStringLiteral("<title>Pl</title>"));
    // An edit of the template file shows at the very next keystroke.
    writeTemplate(QStringLiteral("page.tpl"), "<h1>{{ULV_TITLE}}</h1>");
    // The key gives a small a, making the title "Pla". The h1 in the result shows that the
    // template was read from disk again, not taken from what was loaded for the earlier keys.
    QTest::keyClick(title, Qt::Key_A);
    QCOMPARE(pageText(), QStringLiteral("<h1>Pla</h1>"));
    QTest::keyClick(title, Qt::Key_Backspace);
    QCOMPARE(pageText(), QStringLiteral("<h1>Pl</h1>"));
    // Enter presses no button: nothing is previewed or saved.
    QTest::keyClick(title, Qt::Key_Return);
    // In a QDialog, Enter can press a default button even while a line edit has the focus. No page
    // opened, no name asked and a dialog still visible rule out preview, save and closing.
    QVERIFY(m_opened.isEmpty());
    QVERIFY(m_askedArgs.isEmpty());
    QVERIFY(dialog->isVisible());
}

void TestHTMLDialog::emptyTemplateFolder()
{
    ULVHTMLDialog *dialog = newDialog();
    dialog->setTemplateDirectory(m_tmp->filePath(QStringLiteral("missing")));
    auto doc = makeDocument();
    dialog->setModel(doc.get());
    QCOMPARE(dialog->findChild<QComboBox *>(QStringLiteral("templateCombo"))->count(), 0);
    QVERIFY(pageText().isEmpty());

    m_saveAnswer = m_tmp->filePath(QStringLiteral("empty.html"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    // readBytes returns an empty result for a missing file too, so only this check shows that an
    // empty page is really written.
    QVERIFY(QFile::exists(m_saveAnswer));
    QCOMPARE(readBytes(m_saveAnswer), QByteArray());
}

void TestHTMLDialog::viewerFollowsPiecewiseChanges()
{
    // The viewer is updated by replacing only what changed; whatever the
    // change, it must end up showing the whole page.
    writeTemplate(QStringLiteral("a.tpl"), "<p>{{ULV_TITLE}}</p>\n{{ULV_MAP_CODE}}<p>{{ULV_TITLE}}</p>\n");
    // Template a has no document type and gets the HTML form of the map, b is XHTML and gets the
    // slash. Switching between them changes the page at its start and inside the map code, which
    // is otherwise the same.
    writeTemplate(QStringLiteral("b.tpl"), "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0//EN\">\n{{ULV_MAP_CODE}}");
    ULVHTMLDialog *dialog = newDialog();
    auto doc = makeDocument();
    dialog->setModel(doc.get());
    auto *title = dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"));
    auto *templates = dialog->findChild<QComboBox *>(QStringLiteral("templateCombo"));
    const QString code = QStringLiteral("<img src=\"plan.png\" usemap=\"#plan\">\n<map name=\"plan\" id=\"plan\"></map>\n");

    // The title occurs twice, on both sides of the map, so each step changes two distant places.
    // The steps add at the end, remove at the start, empty the title, add a line break, and end
    // with letters equal to those of the tags around them, where the limits of the changed part
    // are easily misjudged.
    const QStringList titles = {QStringLiteral("a"), QStringLiteral("ab"), QStringLiteral("b"), QString(),
                                QStringLiteral("x\ny"), QStringLiteral("p>p"), QStringLiteral("pp")};
    for (const QString &t : titles) {
        title->setText(t);
        const QString shown = QString(t).replace(QLatin1Char('>'), QStringLiteral("&gt;"));
        QCOMPARE(pageText(), QStringLiteral("<p>%1</p>\n%2<p>%1</p>\n").arg(shown, code));
    }
    templates->setCurrentIndex(1);
    QCOMPARE(pageText(), QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0//EN\">\n")
                             + QStringLiteral("<img src=\"plan.png\" usemap=\"#plan\"/>\n<map name=\"plan\" id=\"plan\"></map>\n"));
    templates->setCurrentIndex(0);
    QCOMPARE(pageText(), QStringLiteral("<p>pp</p>\n%1<p>pp</p>\n").arg(code));
}

void TestHTMLDialog::savedPageIsExactlyTheBuiltPage()
{
    // A non-breaking space is kept, although the viewer shows it as a space.
    writeTemplate(QStringLiteral("page.tpl"), "<title>{{ULV_TITLE}}</title>");
    ULVHTMLDialog *dialog = newDialog();
    auto doc = makeDocument();
    dialog->setModel(doc.get());
    dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->setText(QStringLiteral("a\u00a0b"));
    m_saveAnswer = m_tmp->filePath(QStringLiteral("nbsp.html"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    // The literal is split because a hexadecimal escape takes as many digits as it finds, and the
    // b would become part of it. The byte a0 is the non-breaking space in ISO-8859-1, the encoding
    // selected by default.
    QCOMPARE(readBytes(m_saveAnswer), QByteArray("<title>a\xa0" "b</title>"));
}

void TestHTMLDialog::reopeningKeepsFields()
{
    writeTemplate(QStringLiteral("b.tpl"), "{{ULV_TITLE}}|{{ULV_DESCRIPTION}}|{{ULV_ENCODING}}");
    ULVHTMLDialog *dialog = newDialog();
    auto doc = makeDocument();
    dialog->setModel(doc.get());
    dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->setText(QStringLiteral("T"));
    dialog->findChild<QLineEdit *>(QStringLiteral("descriptionEdit"))->setText(QStringLiteral("D"));
    dialog->findChild<QComboBox *>(QStringLiteral("encodingCombo"))->setCurrentIndex(3);
    // Closing must not empty the title, the description or the encoding; the same dialog is used
    // again below with another document.
    dialog->close();

    writeTemplate(QStringLiteral("a.tpl"), "new {{ULV_TITLE}}|{{ULV_DESCRIPTION}}|{{ULV_ENCODING}}");
    auto other = makeDocument();
    dialog->setModel(other.get());
    auto *templates = dialog->findChild<QComboBox *>(QStringLiteral("templateCombo"));
    QCOMPARE(templates->count(), 2);
    // The list is read again by setModel and a.tpl now comes first. The selection goes to the
    // first entry, although b.tpl was the one shown before.
    QCOMPARE(templates->currentText(), QStringLiteral("a.tpl"));
    QCOMPARE(pageText(), QStringLiteral("new T|D|Windows-1251"));
}

void TestHTMLDialog::saveAsksAndWritesInEncoding_data()
{
    QTest::addColumn<int>("encoding");
    QTest::addColumn<QByteArray>("expected");
    // The title is "é€Ж" in each row. A character the encoding has is written as its bytes, any
    // other as a decimal reference: ISO-8859-1 has é as e9 but neither the euro sign, 8364, nor Ж,
    // 1046.
    QTest::newRow("ISO-8859-1") << 0 << QByteArray("<title>\xe9&#8364;&#1046;</title>\n");
    QTest::newRow("UTF-8") << 1 << QByteArray("<title>\xc3\xa9\xe2\x82\xac\xd0\x96</title>\n");
    QTest::newRow("ISO-8859-15") << 2 << QByteArray("<title>\xe9\xa4&#1046;</title>\n");
    // Here it is é that is missing, so it becomes &#233;, while the euro sign is 88 and Ж is c6.
    QTest::newRow("Windows-1251") << 3 << QByteArray("<title>&#233;\x88\xc6</title>\n");
    QTest::newRow("Windows-1250") << 4 << QByteArray("<title>\xe9\x80&#1046;</title>\n");
}

void TestHTMLDialog::saveAsksAndWritesInEncoding()
{
    QFETCH(int, encoding);
    QFETCH(QByteArray, expected);
    writeTemplate(QStringLiteral("page.tpl"), "<title>{{ULV_TITLE}}</title>\n");
    const QString mapFile = m_tmp->filePath(QStringLiteral("maps/plan.map"));
    // The folder is created but not the map file: the dialog needs just the name to propose its
    // folder.
    QVERIFY(QDir().mkpath(QFileInfo(mapFile).absolutePath()));
    ULVHTMLDialog *dialog = newDialog();
    auto doc = makeDocument(mapFile);
    dialog->setModel(doc.get());
    dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->setText(QStringLiteral("é€Ж"));
    dialog->findChild<QComboBox *>(QStringLiteral("encodingCombo"))->setCurrentIndex(encoding);

    m_saveAnswer = m_tmp->filePath(QStringLiteral("maps/page"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    QCOMPARE(m_askedArgs, QStringList({QStringLiteral("dialog"), QStringLiteral("Enregistrer en HTML"),
                                       QFileInfo(mapFile).absolutePath(),
                                       QStringLiteral("Document HTML (*.html *.htm)")}));
    // No extension is added to the name the user gave.
    QCOMPARE(readBytes(m_saveAnswer), expected);
    // Saving writes the page without opening it.
    QVERIFY(m_opened.isEmpty());
}

void TestHTMLDialog::saveCancelled()
{
    writeTemplate(QStringLiteral("page.tpl"), "x");
    ULVHTMLDialog *dialog = newDialog();
    auto doc = makeDocument();
    dialog->setModel(doc.get());
    m_saveAnswer.clear();
    // Listed before the click, so that a file left behind by a cancelled save would show as a
    // difference.
    const QStringList before = QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    QCOMPARE(m_askedArgs.value(2), QString()); // never-saved document: the dialog's own default folder
    QCOMPARE(QDir(m_tmp->path()).entryList(QDir::AllEntries | QDir::NoDotAndDotDot), before);
}

void TestHTMLDialog::previewOfNeverSavedDocument()
{
    writeTemplate(QStringLiteral("page.tpl"), "<title>{{ULV_TITLE}}</title>");
    ULVHTMLDialog *dialog = newDialog();
    auto doc = makeDocument();
    dialog->setModel(doc.get());
    dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->setText(QStringLiteral("é"));
    auto *preview = dialog->findChild<QPushButton *>(QStringLiteral("previewButton"));
    QTest::mouseClick(preview, Qt::LeftButton);

    const QString path = dialog->previewFilePath();
    // There is no map file to put the page beside, so it goes to the system's temporary folder.
    // Both sides are made absolute because the paths are compared as text.
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(QDir::tempPath()).absoluteFilePath());
    QVERIFY(QFileInfo(path).fileName().startsWith(QStringLiteral("preview")));
    QVERIFY(path.endsWith(QStringLiteral(".html")));
    QCOMPARE(m_opened, QList<QUrl>({QUrl::fromLocalFile(path)}));
    // The preview is written in the selected encoding, as a saved page is: é is the single byte e9
    // in ISO-8859-1.
    QCOMPARE(readBytes(path), QByteArray("<title>\xe9</title>"));

    // A second preview rewrites the same file of ours.
    dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->setText(QStringLiteral("b"));
    QTest::mouseClick(preview, Qt::LeftButton);
    QCOMPARE(dialog->previewFilePath(), path);
    QCOMPARE(readBytes(path), QByteArray("<title>b</title>"));

    dialog->show();
    // Closing the dialog deletes the preview and forgets its path. Escape does not, as
    // escapeKeepsPreviewUntilDialogEnds shows.
    dialog->close();
    QVERIFY(!QFile::exists(path));
    QVERIFY(dialog->previewFilePath().isEmpty());
}

void TestHTMLDialog::previewBesideMapLeavesUserFilesAlone()
{
    writeTemplate(QStringLiteral("page.tpl"), "<title>{{ULV_TITLE}}</title>");
    const QString folder = m_tmp->filePath(QStringLiteral("site"));
    QVERIFY(QDir().mkpath(folder));
    // A page of the user's that happens to bear the old preview name.
    const QString usersPage = folder + QStringLiteral("/preview.html");
    QFile own(usersPage);
    QVERIFY(own.open(QIODevice::WriteOnly));
    own.write("mine");
    own.close();

    ULVHTMLDialog *dialog = newDialog();
    auto doc = makeDocument(folder + QStringLiteral("/plan.map"));
    dialog->setModel(doc.get());
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("previewButton")), Qt::LeftButton);
    const QString path = dialog->previewFilePath();
    QCOMPARE(QFileInfo(path).absolutePath(), QFileInfo(folder).absoluteFilePath());
    QVERIFY(path != QFileInfo(usersPage).absoluteFilePath());
    QCOMPARE(readBytes(path), QByteArray("<title></title>"));
    QCOMPARE(readBytes(usersPage), QByteArray("mine"));

    dialog->show();
    dialog->close();
    QVERIFY(!QFile::exists(path));
    QCOMPARE(readBytes(usersPage), QByteArray("mine"));
    // The user's page is all that remains: the preview is gone, and the map was never written to
    // disk.
    QCOMPARE(QDir(folder).entryList(QDir::Files), QStringList({QStringLiteral("preview.html")}));
}

void TestHTMLDialog::saveOntoPreviewKeepsIt()
{
    writeTemplate(QStringLiteral("page.tpl"), "<title>{{ULV_TITLE}}</title>");
    const QString folder = m_tmp->filePath(QStringLiteral("site"));
    QVERIFY(QDir().mkpath(folder));
    ULVHTMLDialog *dialog = newDialog();
    auto doc = makeDocument(folder + QStringLiteral("/plan.map"));
    dialog->setModel(doc.get());
    auto *title = dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"));
    title->setText(QStringLiteral("kept"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("previewButton")), Qt::LeftButton);
    const QString path = dialog->previewFilePath();

    // The user picks the preview's own file as the target. From then on the page is the user's, so
    // the dialog must no longer delete it on closing.
    m_saveAnswer = path;
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    QCOMPARE(readBytes(path), QByteArray("<title>kept</title>"));
    // The saved page gets the permissions of any page the user writes, not
    // the preview's private ones.
    const QString reference = folder + QStringLiteral("/reference.html");
    QFile ref(reference);
    QVERIFY(ref.open(QIODevice::WriteOnly));
    ref.close();
    // The reference is created in the same folder just before, so it has the permissions that new
    // files get under the current settings of the system, whatever these are.
    QCOMPARE(QFileInfo(path).permissions(), QFileInfo(reference).permissions());
    QVERIFY(ref.remove());
    dialog->show();
    dialog->close();
    QCOMPARE(readBytes(path), QByteArray("<title>kept</title>"));

    // Reopened: a new preview never writes over the page saved there.
    dialog->setModel(doc.get());
    title->setText(QStringLiteral("other"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("previewButton")), Qt::LeftButton);
    // The dialog has given up the saved path and chooses a new name. Reusing the old one would
    // replace "kept" with "other".
    QVERIFY(dialog->previewFilePath() != path);
    QCOMPARE(readBytes(path), QByteArray("<title>kept</title>"));
    const QString second = dialog->previewFilePath();
    dialog->show();
    dialog->close();
    // Only the second preview is removed; the first path still counts as a saved page after
    // another round of opening and closing.
    QVERIFY(!QFile::exists(second));
    QCOMPARE(readBytes(path), QByteArray("<title>kept</title>"));
}

void TestHTMLDialog::previewFollowsDocumentFolder()
{
    writeTemplate(QStringLiteral("page.tpl"), "x");
    const QString one = m_tmp->filePath(QStringLiteral("one"));
    const QString two = m_tmp->filePath(QStringLiteral("two"));
    QVERIFY(QDir().mkpath(one));
    QVERIFY(QDir().mkpath(two));
    ULVHTMLDialog *dialog = newDialog();
    auto first = makeDocument(one + QStringLiteral("/a.map"));
    auto second = makeDocument(two + QStringLiteral("/b.map"));
    dialog->setModel(first.get());
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("previewButton")), Qt::LeftButton);
    const QString firstPreview = dialog->previewFilePath();
    // The first file must exist here, or its absence at the end would prove nothing.
    QVERIFY(QFile::exists(firstPreview));

    // Hidden with Escape, then opened for another document in another folder:
    // the preview moves beside that map and the old file goes.
    dialog->setModel(second.get());
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("previewButton")), Qt::LeftButton);
    QCOMPARE(QFileInfo(dialog->previewFilePath()).absolutePath(), QFileInfo(two).absoluteFilePath());
    // Changing the model alone is not checked; after the next preview the file in the first folder
    // must be gone, so the dialog never leaves one behind in each folder visited.
    QVERIFY(!QFile::exists(firstPreview));
    QVERIFY(QDir(one).entryList(QDir::Files).isEmpty());
}

void TestHTMLDialog::escapeKeepsPreviewUntilDialogEnds()
{
    writeTemplate(QStringLiteral("page.tpl"), "x");
    ULVHTMLDialog *dialog = newDialog();
    auto doc = makeDocument();
    dialog->setModel(doc.get());
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("previewButton")), Qt::LeftButton);
    const QString path = dialog->previewFilePath();
    QVERIFY(QFile::exists(path));

    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    // Escape only hides the dialog, and the browser may still be showing the page, so the file
    // stays until the dialog is deleted.
    QVERIFY(QFile::exists(path));

    m_parent.reset(); // the main window goes, and the dialog with it
    // The dialog was deleted with its parent, so the pointer is cleared. cleanup then resets an
    // empty m_parent, which does nothing.
    m_dialog = nullptr;
    QVERIFY(!QFile::exists(path));
}

void TestHTMLDialog::failedSaveWarns()
{
    writeTemplate(QStringLiteral("page.tpl"), "<title>{{ULV_TITLE}}</title>");
    ULVHTMLDialog *dialog = newDialog();
    auto doc = makeDocument();
    dialog->setModel(doc.get());
    // The folders in this path do not exist. The dialog must report the failure rather than create
    // them.
    m_saveAnswer = m_tmp->filePath(QStringLiteral("missing/folder/page.html"));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("saveButton")), Qt::LeftButton);
    QCOMPARE(m_warnings, QStringList({ULV::TITLE, QStringLiteral("Le fichier %1 n'a pas pu être enregistré")
                                                      .arg(QDir::toNativeSeparators(m_saveAnswer))}));
    QVERIFY(!QFile::exists(m_saveAnswer));
    QVERIFY(m_opened.isEmpty());
}

// Neither the map's folder nor the temporary folder takes the preview: the
// user is told, and the browser is not sent to a page that is not there.
void TestHTMLDialog::failedPreviewWarnsAndOpensNothing()
{
    writeTemplate(QStringLiteral("page.tpl"), "<title>{{ULV_TITLE}}</title>");
    ULVHTMLDialog *dialog = newDialog();
    // The folder gone does not exist yet, so the first choice for the preview fails and the dialog
    // turns to the temporary folder.
    auto doc = makeDocument(m_tmp->filePath(QStringLiteral("gone/plan.map")));
    dialog->setModel(doc.get());
    // A temporary "folder" that is a file takes no file, whoever runs the test.
    const QString missingTemp = m_tmp->filePath(QStringLiteral("not-a-folder"));
    QFile blocker(missingTemp);
    QVERIFY(blocker.open(QIODevice::WriteOnly));
    blocker.close();
    // The old value is kept to be put back. A null result means that the variable was not set at
    // all, which differs from set but empty, so it is then removed instead of being given a value.
    const QByteArray previousTemp = qgetenv("TMPDIR");
    // QDir::tempPath reads TMPDIR when it is called on Unix systems, so the change takes effect
    // for the click that follows.
    qputenv("TMPDIR", QFile::encodeName(missingTemp));
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("previewButton")), Qt::LeftButton);
    if (previousTemp.isNull())
        qunsetenv("TMPDIR");
    else
        qputenv("TMPDIR", previousTemp);
    // Checked only after TMPDIR is restored: a failing comparison leaves the test at once and
    // would otherwise pass the broken folder on to whatever runs next. The message names the
    // temporary folder, the last place tried.
    QCOMPARE(m_warnings, QStringList({ULV::TITLE, QStringLiteral("L'aperçu n'a pas pu être écrit : ")
                                                      + QDir::toNativeSeparators(missingTemp)}));
    QVERIFY(m_opened.isEmpty());
    QVERIFY(dialog->previewFilePath().isEmpty());

    // Once the folder is there, the preview works again.
    QVERIFY(QDir().mkpath(m_tmp->filePath(QStringLiteral("gone"))));
    m_warnings.clear();
    QTest::mouseClick(dialog->findChild<QPushButton *>(QStringLiteral("previewButton")), Qt::LeftButton);
    QVERIFY(m_warnings.isEmpty());
    // The failed attempt opened nothing, so this one page comes from the second click. The failure
    // has left the dialog able to write a preview without being reopened.
    QCOMPARE(m_opened.size(), 1);
    QCOMPARE(readBytes(dialog->previewFilePath()), QByteArray("<title></title>"));
}

QTEST_MAIN(TestHTMLDialog)
#include "tst_htmldialog.moc"
