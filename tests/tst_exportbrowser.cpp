/*
 * Saves a set of pages once, has the browser look at them in a single run, and lets data-driven
 * tests compare the JSON that comes back. initTestCase does the slow work in a fixed order: it
 * paints the picture, fills m_site through exportPage, which notes each name in m_pages, then
 * writeHarness turns that list into one page of frames and runBrowser stores the answer in
 * m_results. The test functions start no browser; they fetch their page's entry with result(). A
 * new page must be exported before writeHarness runs, under the same name its data rows use.
 */
#include "browser.h"
#include "ulv.h"
#include "ulvdialogs.h"
#include "ulvhtmldialog.h"
#include "ulvmodel.h"
#include "ulvpaths.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineEdit>
#include <QPainter>
#include <QProcess>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

// The exported page in a real browser: pages saved through the export dialog
// are loaded in headless Chromium, which reports what a click at given
// points of the picture would hit, the page's title and charset, and whether
// the parsed page has the structure that was written.
class TestExportBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls this before the test functions and skips them when it fails, so they can count
    // on m_results being filled.
    void initTestCase();
    void cleanupTestCase();
    // Qt Test pairs a slot with the one of the same name plus _data, and calls the test once per
    // row that the data slot adds.
    void hits_data();
    void hits();
    void structure_data();
    void structure();
    void charset_data();
    void charset();
    void emptyMap_data();
    void emptyMap();

private:
    // Both factories signal failure with a null pointer, because QVERIFY leaves with a plain
    // return and cannot stand in a function that returns a value. exportPage does the checking for
    // them.
    static std::unique_ptr<ULVModel> makeShapesDocument();
    static std::unique_ptr<ULVModel> makeEmptyDocument();
    // The factory is a plain function pointer, so a caller swaps the whole document with one
    // argument. An empty templateDir leaves the dialog's template folder untouched.
    void exportPage(const QString &templateName, int encoding, const QString &fileName,
                    std::unique_ptr<ULVModel> (*makeDocument)() = &TestExportBrowser::makeShapesDocument,
                    const QString &templateDir = QString());
    void writeHarness();
    void runBrowser();
    QJsonObject result(const QString &page) const;

    // Owns everything on disk: the site, the edited templates, the settings and the browser's
    // working directory lie inside it, and it is removed with the test object unless
    // cleanupTestCase turns that off.
    QTemporaryDir m_tmp;
    QString m_site;
    QString m_browser;
    // File names relative to m_site. Each one becomes the src of a frame and then a key of
    // m_results, so a page made by copying a file has to be appended by hand.
    QStringList m_pages;
    // One object per page, keyed by the name in m_pages; filled by runBrowser and only read
    // afterwards.
    QJsonObject m_results;
};

namespace {

// One title with characters from three alphabets: every encoding lacks some
// of them, so each page proves its references too.
const QString PageTitle = QStringLiteral("Plan é € Ж & <b>");

// Labels of the encoding list as the browser names what it decoded.
const char *const BrowserCharsets[] = {"windows-1252", "UTF-8", "ISO-8859-15", "windows-1251", "windows-1250"};

// The three areas: a point inside each, and the href it must reach.
struct Probe
{
    // Serves as the key of the answer in the harness's JSON and as part of the row name, so it has
    // to be unique within the table.
    const char *name;
    int x;
    int y;
    // In upper case, because the harness upper-cases tag names: an XML document reports "area"
    // where an HTML one reports "AREA".
    const char *expectTag;
    const char *expectHref;
};

// Points are in picture pixels and must agree with the coords in makeShapesDocument. The circle
// has centre 200,60 and radius 40: 200,97 is 37 away and hits, while 232,28 is about 45 away and
// misses although it lies in the bounding box. The triangle's left edge is near x = 86 at y = 185,
// so 45,185 is outside it but inside its box. These corner points would tell a true circle or
// polygon from a plain rectangle.
const Probe Probes[] = {
    {"inside rectangle", 70, 55, "AREA", "rect.html"},
    {"inside circle", 200, 60, "AREA", "circle.html"},
    {"near circle edge inside", 200, 97, "AREA", "circle.html"},
    {"inside triangle", 90, 150, "AREA", "poly.html"},
    {"in no shape", 250, 170, "IMG", ""},
    {"circle box corner outside circle", 232, 28, "IMG", ""},
    {"triangle box corner outside triangle", 45, 185, "IMG", ""},
};

} // namespace

void TestExportBrowser::initTestCase()
{
    // Sends the standard writable locations to test folders, so a run leaves the user's own files
    // alone. It comes before any dialog is built.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_tmp.isValid());
    // A settings folder of this test's own: other tests that run at the same
    // time write the language too.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_tmp.filePath(QStringLiteral("settings")));
    // An empty path means no browser was found. Stopping here saves exporting pages that nothing
    // could load.
    m_browser = Browser::executable();
    QVERIFY2(!m_browser.isEmpty(), "chromium not found: ./scripts/setup.sh --test installs it");

    m_site = m_tmp.filePath(QStringLiteral("site"));
    QVERIFY(QDir().mkpath(m_site));

    // The picture the areas are drawn on, 300 by 200, with the shapes painted
    // where the areas are so that a screenshot of the page makes sense.
    QImage image(300, 200, QImage::Format_RGB32);
    // A new QImage has undefined pixels, so the background is filled before anything is painted on
    // it.
    image.fill(QColor(235, 235, 225));
    {
        // The painter lives in a block of its own so that it has finished with the image before
        // the image is saved.
        QPainter p(&image);
        p.setRenderHint(QPainter::Antialiasing);
        // Without a pen the shapes end where the areas do; an outline would add to their size.
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(200, 60, 60));
        // Position and size here, two corners in the area's coords: 20,20 plus 100 by 70 gives the
        // opposite corner 120,90.
        p.drawRect(20, 20, 100, 70);
        p.setBrush(QColor(60, 120, 200));
        p.drawEllipse(QPoint(200, 60), 40, 40);
        p.setBrush(QColor(60, 160, 80));
        p.drawPolygon(QPolygon({QPoint(40, 120), QPoint(140, 120), QPoint(90, 190)}));
    }
    // The name has to be the src in the documents' code. The harness also checks the natural size
    // of 300 by 200, so a missing file shows up as imageLoaded being false.
    QVERIFY(image.save(m_site + QStringLiteral("/shapes.png")));

    // The number is a position in the dialog's encoding list, in the order of BrowserCharsets: 1
    // is UTF-8 here.
    exportPage(QStringLiteral("html5.tpl"), 1, QStringLiteral("html5.html"));
    exportPage(QStringLiteral("xhtml1.0-strict.tpl"), 0, QStringLiteral("xhtml.html"));
    exportPage(QStringLiteral("html4.01-transitional.tpl"), 0, QStringLiteral("html4.html"));
    // The XHTML page once more, read by the browser's XML parser: any
    // well-formedness error shows there.
    QVERIFY(QFile::copy(m_site + QStringLiteral("/xhtml.html"), m_site + QStringLiteral("/xhtml.xhtml")));
    // The copy did not pass through exportPage, so without this line it would get no frame and its
    // rows would find an empty result.
    m_pages << QStringLiteral("xhtml.xhtml");
    for (int e = 0; e < 5; ++e)
        exportPage(QStringLiteral("html5.tpl"), e, QStringLiteral("encoding%1.html").arg(e));
    // Position 3 is windows-1251. Saved straight under .xhtml, the page goes to the XML parser,
    // which takes the encoding from the XML declaration and not from a meta element.
    exportPage(QStringLiteral("xhtml1.0-strict.tpl"), 3, QStringLiteral("xhtml-1251.xhtml"));

    // A map without areas, in every template, and once in a template where
    // the page goes on after the map: nothing after it may end up inside.
    exportPage(QStringLiteral("html5.tpl"), 1, QStringLiteral("empty-html5.html"), &makeEmptyDocument);
    exportPage(QStringLiteral("xhtml1.0-strict.tpl"), 1, QStringLiteral("empty-xhtml.html"), &makeEmptyDocument);
    QVERIFY(QFile::copy(m_site + QStringLiteral("/empty-xhtml.html"), m_site + QStringLiteral("/empty-xhtml.xhtml")));
    m_pages << QStringLiteral("empty-xhtml.xhtml");
    exportPage(QStringLiteral("html4.01-transitional.tpl"), 1, QStringLiteral("empty-html4.html"), &makeEmptyDocument);
    const QString ownTemplates = m_tmp.filePath(QStringLiteral("tpl"));
    QVERIFY(QDir().mkpath(ownTemplates));
    // An HTML parser ignores the slash in <map/> and leaves the map open, which is why both HTML
    // templates get a version with text after the map.
    for (const char *name : {"html5.tpl", "html4.01-transitional.tpl"}) {
        QFile delivered(resourcePath(ULV::TEMPLATES_DIR) + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(delivered.open(QIODevice::ReadOnly));
        QByteArray text = delivered.readAll();
        // replace() does nothing when the text is not found, and the page would then lack its
        // paragraph. This check reports a changed template at the place where it matters.
        QVERIFY(text.contains("{{ULV_MAP_CODE}}</div>"));
        // The paragraph goes before </div>, since that end tag would also close a map left open
        // and hide the mistake.
        text.replace("{{ULV_MAP_CODE}}</div>", "{{ULV_MAP_CODE}}<p id=\"after\">after</p></div>");
        // Declared inside the loop, the file is closed and flushed at the end of each pass, before
        // the dialog reads the folder.
        QFile own(ownTemplates + QLatin1Char('/') + QLatin1String(name));
        QVERIFY(own.open(QIODevice::WriteOnly));
        own.write(text);
    }
    exportPage(QStringLiteral("html5.tpl"), 1, QStringLiteral("empty-html5-after.html"), &makeEmptyDocument,
               ownTemplates);
    exportPage(QStringLiteral("html4.01-transitional.tpl"), 1, QStringLiteral("empty-html4-after.html"),
               &makeEmptyDocument, ownTemplates);

    // Only now is m_pages complete. The frames are made from it, and the browser needs the
    // finished harness file, so these two calls stay last and in this order.
    writeHarness();
    runBrowser();
}

void TestExportBrowser::cleanupTestCase()
{
    // Setting the variable to any value, even an empty one, keeps the pages for a look by hand.
    if (QTest::currentTestFailed() || qEnvironmentVariableIsSet("ULV_KEEP_BROWSER_PAGES"))
        m_tmp.setAutoRemove(false);
}

std::unique_ptr<ULVModel> TestExportBrowser::makeShapesDocument()
{
    auto model = std::make_unique<ULVModel>();
    // Each area's coords follow its shape: two corners for the rectangle, centre and radius for
    // the circle, and x,y pairs for the triangle. Changing one means changing the painted picture
    // and Probes as well.
    const bool read = model->readCode(QStringLiteral(
        "<img alt=\"shapes.png\" src=\"shapes.png\" usemap=\"#shapes\"/>\n"
        "<map name=\"shapes\" id=\"shapes\">\n"
        "    <area alt=\"Rectangle\" coords=\"20,20,120,90\" href=\"rect.html\" shape=\"rect\"/>\n"
        "    <area alt=\"Cercle\" coords=\"200,60,40\" href=\"circle.html\" shape=\"circle\"/>\n"
        "    <area alt=\"Triangle\" coords=\"40,120,140,120,90,190\" href=\"poly.html\" shape=\"poly\"/>\n"
        "</map>\n"));
    // The count catches a reader that accepts the code but drops an area, which would otherwise
    // appear only later as a missed probe.
    if (!read || model->items().size() != 3)
        return nullptr;
    return model;
}

std::unique_ptr<ULVModel> TestExportBrowser::makeEmptyDocument()
{
    auto model = std::make_unique<ULVModel>();
    // The map is written self-closed and without areas, the form whose export emptyMap() checks.
    if (!model->readCode(QStringLiteral("<img alt=\"shapes.png\" src=\"shapes.png\" usemap=\"#empty\"/>\n"
                                        "<map name=\"empty\" id=\"empty\"/>\n")))
        return nullptr;
    return model;
}

// Drives the dialog as a user would: choose template and encoding, type the title and description,
// press save. A failed check returns from this function only; the caller carries on, but the
// failure is recorded and the page stays out of m_pages.
void TestExportBrowser::exportPage(const QString &templateName, int encoding, const QString &fileName,
                                   std::unique_ptr<ULVModel> (*makeDocument)(), const QString &templateDir)
{
    QWidget window;
    // The window is the parent and deletes the dialog when this function returns.
    auto *dialog = new ULVHTMLDialog(&window);
    if (!templateDir.isEmpty())
        dialog->setTemplateDirectory(templateDir);
    const QString target = m_site + QLatin1Char('/') + fileName;
    ULVDialogs seam;
    // Stands in for the file chooser: it ignores the suggested arguments and answers with the
    // fixed target, so the click does not wait for a person.
    seam.saveFileName = [target](QWidget *, const QString &, const QString &, const QString &) { return target; };
    dialog->setDialogs(&seam);
    auto document = makeDocument();
    // Null is how the factories say that the code was not read as expected.
    QVERIFY(document);
    dialog->setModel(document.get());
    auto *templates = dialog->findChild<QComboBox *>(QStringLiteral("templateCombo"));
    const int index = templates->findText(templateName);
    // findText gives -1 for a name that is not in the list. The message then names the template.
    QVERIFY2(index >= 0, qPrintable(templateName));
    templates->setCurrentIndex(index);
    dialog->findChild<QComboBox *>(QStringLiteral("encodingCombo"))->setCurrentIndex(encoding);
    dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->setText(PageTitle);
    dialog->findChild<QLineEdit *>(QStringLiteral("descriptionEdit"))->setText(QStringLiteral("Trois zones \"test\""));
    dialog->findChild<QPushButton *>(QStringLiteral("saveButton"))->click();
    // Every call uses a new file name in a fresh folder, so the file can exist only if this click
    // saved it.
    QVERIFY2(QFile::exists(target), qPrintable(target));
    m_pages << fileName;
}

void TestExportBrowser::writeHarness()
{
    // Each page is loaded whole and unchanged in a frame of its own; the
    // harness asks each frame's document, once everything has loaded.
    QJsonArray probes;
    // The expected tag and href stay out of the harness: the page only reports what it finds, and
    // the comparison is made in hits().
    for (const Probe &p : Probes)
        probes.append(QJsonObject{{QStringLiteral("name"), QLatin1String(p.name)},
                                  {QStringLiteral("x"), p.x},
                                  {QStringLiteral("y"), p.y}});
    // The frame must be large enough to show the whole picture, since elementFromPoint gives null
    // for a point outside the frame's viewport and describe() turns that into the tag "none".
    QString frames;
    for (const QString &page : std::as_const(m_pages))
        frames += QStringLiteral("<iframe src=\"%1\" width=\"700\" height=\"450\"></iframe>\n").arg(page);

    // Probes are offsets from the picture's top left corner, plus 0.5 to aim at the middle of a
    // pixel: 70,55 asks at 70.5,55.5. The window's load event waits for the frames, and until then
    // the result element reads "pending". An exception in one frame becomes that page's error
    // entry and leaves the others intact. The arg() call with two strings fills %1 and %2 in one
    // pass, so text in the frames is not searched for markers again.
    const QString harness = QStringLiteral(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>harness</title></head>
<body>
%1<pre id="result">pending</pre>
<script>
const probes = %2;
function describe(e) {
  return e ? { tag: e.tagName.toUpperCase(), href: e.getAttribute('href') || '' } : { tag: 'none', href: '' };
}
function inspect(frame) {
  const d = frame.contentDocument;
  if (!d) return { error: 'no document' };
  const out = { title: d.title, charset: d.characterSet, mode: d.compatMode,
                contentType: d.contentType,
                doctype: d.doctype ? d.doctype.name : '',
                parserErrors: d.getElementsByTagName('parsererror').length,
                images: d.getElementsByTagName('img').length,
                maps: d.getElementsByTagName('map').length, probes: {} };
  const img = d.getElementsByTagName('img')[0];
  const map = d.getElementsByTagName('map')[0];
  if (map) {
    out.areaChildren = Array.from(map.children).map(a => a.tagName.toLowerCase() + ':' + a.getAttribute('shape'));
    out.mapName = map.getAttribute('name');
    out.headTitle = d.head ? d.head.getElementsByTagName('title').length : 0;
    out.mapInBody = d.body ? d.body.contains(map) : false;
    out.mapParent = map.parentNode ? map.parentNode.nodeName.toLowerCase() : '';
  }
  const after = d.getElementById('after');
  if (after) out.afterInMap = !!(map && map.contains(after));
  if (img) {
    out.usemap = img.getAttribute('usemap');
    out.imageLoaded = img.complete && img.naturalWidth === 300 && img.naturalHeight === 200;
    const r = img.getBoundingClientRect();
    out.imageBox = [r.width, r.height];
    for (const p of probes)
      out.probes[p.name] = describe(d.elementFromPoint(r.left + p.x + 0.5, r.top + p.y + 0.5));
  }
  return out;
}
window.addEventListener('load', function () {
  const results = {};
  for (const frame of document.getElementsByTagName('iframe')) {
    try { results[frame.getAttribute('src')] = inspect(frame); }
    catch (x) { results[frame.getAttribute('src')] = { error: String(x) }; }
  }
  document.getElementById('result').textContent = JSON.stringify(results);
});
</script>
</body></html>
)")
                                .arg(frames, QString::fromUtf8(QJsonDocument(probes).toJson(QJsonDocument::Compact)));
    // Saved beside the pages because the frames name them by relative path.
    QFile file(m_site + QStringLiteral("/harness.html"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(harness.toUtf8());
}

void TestExportBrowser::runBrowser()
{
    Browser::Run run;
    run.browser = m_browser;
    run.workDir = m_tmp.path();
    // Chromium treats local files as separate origins, so without the flag below contentDocument
    // would be null and the entries would read "no document".
    run.page = m_site + QStringLiteral("/harness.html");
    // the harness reads its frames' documents, all local files
    run.flags = {QStringLiteral("--allow-file-access-from-files")};
    QString why;
    m_results = Browser::resultOf(run, &why);
    // An empty object means that no usable answer came back; the reason is then in why.
    QVERIFY2(!m_results.isEmpty(), qPrintable(why));
}

// An unknown page gives an empty object and no failure, so each test checks isEmpty() first.
// Otherwise a missing count would read as 0 and pass for "no parser errors".
QJsonObject TestExportBrowser::result(const QString &page) const
{
    return m_results.value(page).toObject();
}

void TestExportBrowser::hits_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("probe");
    // Four pages by seven probes make 28 rows, each named after both, such as "html5.html inside
    // circle".
    for (const char *page : {"html5.html", "xhtml.html", "xhtml.xhtml", "html4.html"}) {
        for (int i = 0; i < int(std::size(Probes)); ++i)
            QTest::addRow("%s %s", page, Probes[i].name) << QString::fromLatin1(page) << i;
    }
}

void TestExportBrowser::hits()
{
    QFETCH(QString, page);
    QFETCH(int, probe);
    const QJsonObject r = result(page);
    QVERIFY2(!r.isEmpty() && !r.contains(QStringLiteral("error")),
             qPrintable(QString::fromUtf8(QJsonDocument(r).toJson())));
    // A picture that did not load would make the hit points meaningless, so this is settled before
    // the probe is read.
    QVERIFY(r.value(QStringLiteral("imageLoaded")).toBool());
    const QJsonObject hit = r.value(QStringLiteral("probes")).toObject().value(QLatin1String(Probes[probe].name)).toObject();
    QCOMPARE(hit.value(QStringLiteral("tag")).toString(), QLatin1String(Probes[probe].expectTag));
    // describe() reports an empty href for an element without one, which is what the IMG rows
    // expect.
    QCOMPARE(hit.value(QStringLiteral("href")).toString(), QLatin1String(Probes[probe].expectHref));
}

void TestExportBrowser::structure_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("contentType");
    QTest::newRow("html5") << QStringLiteral("html5.html") << QStringLiteral("text/html");
    QTest::newRow("xhtml as html") << QStringLiteral("xhtml.html") << QStringLiteral("text/html");
    // The same bytes as the row above; the browser picks its parser by the .xhtml ending, and
    // contentType proves which one was used.
    QTest::newRow("xhtml as xml") << QStringLiteral("xhtml.xhtml") << QStringLiteral("application/xhtml+xml");
    QTest::newRow("xhtml as xml in windows-1251") << QStringLiteral("xhtml-1251.xhtml")
                                                  << QStringLiteral("application/xhtml+xml");
    QTest::newRow("html 4.01") << QStringLiteral("html4.html") << QStringLiteral("text/html");
}

void TestExportBrowser::structure()
{
    QFETCH(QString, page);
    QFETCH(QString, contentType);
    const QJsonObject r = result(page);
    QVERIFY2(!r.isEmpty() && !r.contains(QStringLiteral("error")),
             qPrintable(QString::fromUtf8(QJsonDocument(r).toJson())));
    QCOMPARE(r.value(QStringLiteral("contentType")).toString(), contentType);
    // Chromium puts a parsererror element into an XML document that is not well-formed; text/html
    // pages have no such report.
    QCOMPARE(r.value(QStringLiteral("parserErrors")).toInt(), 0);
    QCOMPARE(r.value(QStringLiteral("doctype")).toString().toLower(), QStringLiteral("html"));
    // Standards mode: the doctype was recognised, not bumped into quirks.
    QCOMPARE(r.value(QStringLiteral("mode")).toString(), QStringLiteral("CSS1Compat"));
    QCOMPARE(r.value(QStringLiteral("title")).toString(), PageTitle);
    QCOMPARE(r.value(QStringLiteral("headTitle")).toInt(), 1);
    QCOMPARE(r.value(QStringLiteral("images")).toInt(), 1);
    QCOMPARE(r.value(QStringLiteral("maps")).toInt(), 1);
    QVERIFY(r.value(QStringLiteral("mapInBody")).toBool());
    QCOMPARE(r.value(QStringLiteral("mapName")).toString(), QStringLiteral("shapes"));
    QCOMPARE(r.value(QStringLiteral("usemap")).toString(), QStringLiteral("#shapes"));
    // The list keeps document order, so this checks the kind of each area, their sequence, and
    // that nothing else is a direct child of the map.
    QCOMPARE(r.value(QStringLiteral("areaChildren")).toArray(),
             QJsonArray({QStringLiteral("area:rect"), QStringLiteral("area:circle"), QStringLiteral("area:poly")}));
    // Shown at its natural size, the picture has one CSS pixel per map unit, which the probe
    // offsets rely on.
    QCOMPARE(r.value(QStringLiteral("imageBox")).toArray(), QJsonArray({300, 200}));
}

void TestExportBrowser::charset_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("charset");
    // The loop variable is both the number in the file name and the index into BrowserCharsets.
    // Browsers also report windows-1252 for a page labelled ISO-8859-1.
    for (int e = 0; e < 5; ++e)
        QTest::addRow("%s", BrowserCharsets[e]) << QStringLiteral("encoding%1.html").arg(e)
                                                << QString::fromLatin1(BrowserCharsets[e]);
    QTest::newRow("xhtml as xml, windows-1251") << QStringLiteral("xhtml-1251.xhtml") << QStringLiteral("windows-1251");
}

void TestExportBrowser::charset()
{
    // The page says which charset it is in, the browser decodes it so, and
    // the title reads back exactly as typed.
    QFETCH(QString, page);
    QFETCH(QString, charset);
    const QJsonObject r = result(page);
    QVERIFY2(!r.isEmpty(), qPrintable(page));
    // Case is levelled on both sides because only the identity of the charset matters.
    QCOMPARE(r.value(QStringLiteral("charset")).toString().toLower(), charset.toLower());
    QCOMPARE(r.value(QStringLiteral("title")).toString(), PageTitle);
    QCOMPARE(r.value(QStringLiteral("parserErrors")).toInt(), 0);
}

void TestExportBrowser::emptyMap_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<QString>("contentType");
    // True for the pages made from the edited templates, which carry the paragraph with the id
    // "after".
    QTest::addColumn<bool>("textAfter");
    QTest::newRow("html5") << QStringLiteral("empty-html5.html") << QStringLiteral("text/html") << false;
    QTest::newRow("xhtml as html") << QStringLiteral("empty-xhtml.html") << QStringLiteral("text/html") << false;
    QTest::newRow("xhtml as xml") << QStringLiteral("empty-xhtml.xhtml") << QStringLiteral("application/xhtml+xml")
                                  << false;
    QTest::newRow("html 4.01") << QStringLiteral("empty-html4.html") << QStringLiteral("text/html") << false;
    QTest::newRow("html5, page goes on after the map")
        << QStringLiteral("empty-html5-after.html") << QStringLiteral("text/html") << true;
    QTest::newRow("html 4.01, page goes on after the map")
        << QStringLiteral("empty-html4-after.html") << QStringLiteral("text/html") << true;
}

// A map with no areas is a whole, empty map element in every template.
void TestExportBrowser::emptyMap()
{
    QFETCH(QString, page);
    QFETCH(QString, contentType);
    QFETCH(bool, textAfter);
    const QJsonObject r = result(page);
    QVERIFY2(!r.isEmpty() && !r.contains(QStringLiteral("error")),
             qPrintable(QString::fromUtf8(QJsonDocument(r).toJson())));
    QCOMPARE(r.value(QStringLiteral("contentType")).toString(), contentType);
    QCOMPARE(r.value(QStringLiteral("parserErrors")).toInt(), 0);
    QCOMPARE(r.value(QStringLiteral("mode")).toString(), QStringLiteral("CSS1Compat"));
    QCOMPARE(r.value(QStringLiteral("title")).toString(), PageTitle);
    QCOMPARE(r.value(QStringLiteral("images")).toInt(), 1);
    QVERIFY(r.value(QStringLiteral("imageLoaded")).toBool());
    // Comes before the look at areaChildren: with no map that field would be missing, and a
    // missing field also reads as an empty array.
    QCOMPARE(r.value(QStringLiteral("maps")).toInt(), 1);
    QCOMPARE(r.value(QStringLiteral("mapName")).toString(), QStringLiteral("empty"));
    // In the templates the map code stands directly inside a div.
    QCOMPARE(r.value(QStringLiteral("mapParent")).toString(), QStringLiteral("div"));
    QCOMPARE(r.value(QStringLiteral("areaChildren")).toArray(), QJsonArray());
    // The harness sets the field only when the paragraph exists. Testing for its presence matters
    // because toBool() on a missing field is false too, which would pass the next check without
    // any paragraph.
    QCOMPARE(r.contains(QStringLiteral("afterInMap")), textAfter);
    if (textAfter)
        QCOMPARE(r.value(QStringLiteral("afterInMap")).toBool(), false);
}

// Makes a QApplication, which the dialog's widgets need. The moc file is included below because
// the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TestExportBrowser)
#include "tst_exportbrowser.moc"
