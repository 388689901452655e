/*
 * Exports one image map in three forms, loads them in headless Chromium and checks which link lies
 * at the centre of each area. The costly work happens once, in initTestCase(): it saves the pages,
 * writes a harness page that shows them in frames of several widths, and runs the browser. The
 * harness returns a JSON object that is kept in m_results, and the test functions only read from
 * it. The steps depend on their order, since each one uses files written by the one before.
 */
#include "browser.h"
#include "ulvdialogs.h"
#include "ulvhtmldialog.h"
#include "ulvmodel.h"

#include <QCheckBox>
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

// Outputs for screens of any width, judged by a real browser: the responsive
// page export and the SVG output, both saved through the export dialog, are
// loaded in headless Chromium at several widths; a click at the centre of
// each area (mapped to where the image is shown) must reach that area's link.
// The classic export is the control: shown on a narrow screen it misses.
class TestResponsiveBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void hits_data();
    void hits();
    void classicMissesOnNarrowScreen();
    void rotation();
    void imageNotYetLoaded();
    void restoredExactly();

private:
    void save(bool responsive, bool svg, const QString &fileName);
    void writeHarness();
    void runBrowser();
    QJsonObject frame(const QString &name) const;
    void compareHits(const QJsonArray &hits, const QString &context);

    // Holds the settings, the pages and the picture for the whole run.
    QTemporaryDir m_tmp;
    QString m_site;
    QString m_browser;
    // What the harness measured, keyed by frame id such as "responsive.html@320", "rotate" or
    // "late".
    QJsonObject m_results;
};

namespace {

// The picture is 1000 by 600: wider than a phone and than a small window.
const int ImageWidth = 1000;
const int ImageHeight = 600;

// One area of the test map together with the point to probe in it. shape and coords are written
// into the map as they stand, so coords is also the exact text expected back from the page.
struct Area
{
    const char *shape;
    const char *coords;
    double cx; // a point well inside the area, in image pixels
    double cy;
};

// The probe points are centres: the first rectangle spans 20 to 220 and 20 to 180, giving 120,
// 100, and the first triangle's corners average to 150, 313. The order matters, because area i
// must lead to hrefOf(i).
const Area Areas[] = {
    {"rect", "20,20,220,180", 120, 100},
    {"rect", "300,40,480,160", 390, 100},
    {"circle", "650,110,80", 650, 110},
    {"circle", "880,120,70", 880, 120},
    {"poly", "40,260,260,260,150,420", 150, 313},
    {"poly", "320,250,520,250,560,400,300,420", 425, 330},
    {"circle", "700,350,90", 700, 350},
    {"rect", "820,260,980,440", 900, 350},
    {"poly", "100,480,400,470,250,590", 250, 513},
};

// Two widths below the picture's 1000 pixels, where it has to shrink, and one above it, where it
// should keep its size.
const int Widths[] = {320, 800, 1600};

// Counts from 1: index 0 gives "area1.html".
QString hrefOf(int i)
{
    return QStringLiteral("area%1.html").arg(i + 1);
}

} // namespace

void TestResponsiveBrowser::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_tmp.isValid());
    // Keeps settings in the temporary folder. This comes before the first dialog is created, so
    // the user's own settings neither affect the export nor get changed by it.
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_tmp.filePath(QStringLiteral("settings")));
    m_browser = Browser::executable();
    QVERIFY2(!m_browser.isEmpty(), "chromium not found: ./scripts/setup.sh --test installs it");

    m_site = m_tmp.filePath(QStringLiteral("site"));
    QVERIFY(QDir().mkpath(m_site));
    // The picture's real size is what the areas refer to, so it is written before the exports that
    // need it.
    QImage image(ImageWidth, ImageHeight, QImage::Format_RGB32);
    image.fill(QColor(235, 235, 225));
    QVERIFY(image.save(m_site + QStringLiteral("/plan.png")));

    save(false, false, QStringLiteral("classic.html"));
    save(true, false, QStringLiteral("responsive.html"));
    save(false, true, QStringLiteral("plan.svg"));

    // The same responsive page with an image that is not there when the
    // script runs; the harness gives it the real picture afterwards.
    QFile page(m_site + QStringLiteral("/responsive.html"));
    QVERIFY(page.open(QIODevice::ReadOnly));
    QByteArray late = page.readAll();
    // If the export wrote the attribute differently, the replacement below would do nothing and
    // the late page would simply load the picture.
    QVERIFY(late.contains("src=\"plan.png\""));
    late.replace("src=\"plan.png\"", "src=\"not-yet.png\"");
    QFile latePage(m_site + QStringLiteral("/late.html"));
    QVERIFY(latePage.open(QIODevice::WriteOnly));
    latePage.write(late);
    // Closing writes out buffered data, so the browser finds the complete page.
    latePage.close();

    writeHarness();
    runBrowser();
}

// Setting ULV_KEEP_BROWSER_PAGES, to any value, keeps the pages for a look in a browser.
void TestResponsiveBrowser::cleanupTestCase()
{
    if (QTest::currentTestFailed() || qEnvironmentVariableIsSet("ULV_KEEP_BROWSER_PAGES"))
        m_tmp.setAutoRemove(false);
}

// Builds the map from Areas, reads it into a model and exports it through the dialog's own
// controls. svg chooses which button is clicked, and responsive sets the check box.
void TestResponsiveBrowser::save(bool responsive, bool svg, const QString &fileName)
{
    QString code = QStringLiteral("<img alt=\"Plan\" src=\"plan.png\" usemap=\"#plan\"/>\n<map name=\"plan\" id=\"plan\">\n");
    for (int i = 0; i < int(std::size(Areas)); ++i)
        code += QStringLiteral("    <area alt=\"Zone %1\" coords=\"%2\" href=\"%3\" shape=\"%4\"/>\n")
                    .arg(i + 1)
                    .arg(QLatin1String(Areas[i].coords), hrefOf(i), QLatin1String(Areas[i].shape));
    code += QStringLiteral("</map>\n");
    auto model = std::make_unique<ULVModel>();
    // A map read with an area missing would make the later hits hard to explain, so the count is
    // checked straight away.
    QVERIFY(model->readCode(code));
    QCOMPARE(model->items().size(), qsizetype(std::size(Areas)));
    // Saved beside the picture, so the picture's size is known from its file.
    model->setFileName(m_site + QStringLiteral("/plan.map"));

    const QString target = m_site + QLatin1Char('/') + fileName;
    ULVDialogs seam; // outlives the dialog, which keeps a pointer to it
    // Answers the save dialog with the wanted path; target is captured by value.
    seam.saveFileName = [target](QWidget *, const QString &, const QString &, const QString &) { return target; };
    // Declared after the model and the seam, so it is destroyed before them and takes the dialog,
    // its child, along.
    QWidget window;
    auto *dialog = new ULVHTMLDialog(&window);
    dialog->setDialogs(&seam);
    dialog->setModel(model.get());
    auto *templates = dialog->findChild<QComboBox *>(QStringLiteral("templateCombo"));
    const int index = templates->findText(QStringLiteral("html5.tpl"));
    // findText() returns -1 if the template is not in the list.
    QVERIFY(index >= 0);
    templates->setCurrentIndex(index);
    dialog->findChild<QComboBox *>(QStringLiteral("encodingCombo"))->setCurrentIndex(1);
    dialog->findChild<QLineEdit *>(QStringLiteral("titleEdit"))->setText(QStringLiteral("Plan"));
    auto *check = dialog->findChild<QCheckBox *>(QStringLiteral("responsiveCheck"));
    QVERIFY(check);
    check->setChecked(responsive);
    auto *button = dialog->findChild<QPushButton *>(svg ? QStringLiteral("svgButton") : QStringLiteral("saveButton"));
    QVERIFY(button);
    button->click();
    // Checked directly after the click, which runs the whole export before it returns.
    QVERIFY2(QFile::exists(target), qPrintable(target));
}

// Writes the page that loads all exports in frames and probes them from one script. There is a
// frame for each pairing of three widths and three pages, plus "rotate", which is resized step by
// step, and "late", whose picture arrives afterwards.
void TestResponsiveBrowser::writeHarness()
{
    // The probe points go to the script as JSON, still in image pixels; the script scales them by
    // the width at which the picture is shown.
    QJsonArray areas;
    for (int i = 0; i < int(std::size(Areas)); ++i)
        areas.append(QJsonObject{{QStringLiteral("x"), Areas[i].cx},
                                 {QStringLiteral("y"), Areas[i].cy},
                                 {QStringLiteral("coords"), QLatin1String(Areas[i].coords)}});
    QString frames;
    for (const int w : Widths) {
        for (const char *page : {"responsive.html", "classic.html", "plan.svg"})
            frames += QStringLiteral("<iframe id=\"%1@%2\" src=\"%1\" style=\"width:%2px;height:1100px\"></iframe>\n")
                          .arg(QLatin1String(page))
                          .arg(w);
    }
    frames += QStringLiteral("<iframe id=\"rotate\" src=\"responsive.html\" style=\"width:800px;height:1100px\"></iframe>\n"
                             "<iframe id=\"late\" src=\"late.html\" style=\"width:320px;height:1100px\"></iframe>\n");

    // The script measures the shown picture and divides by its natural width: at 300 pixels the
    // scale is 0.3, so the point 120, 100 is probed at 36, 30. An SVG page has no img element, so
    // its root element is measured. The two-argument arg() fills %1 and %2 in one pass, and the
    // next call fills %3, so the inserted text must contain no percent sign followed by a digit.
    // The text must also never contain a closing bracket followed by a double quote, which would
    // end the raw string.
    const QString harness = QStringLiteral(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>harness</title></head>
<body style="margin:0">
%1<pre id="result">pending</pre>
<script>
const areas = %2;
const naturalWidth = %3;
function wait(ms) { return new Promise(function (r) { setTimeout(r, ms); }); }
// A window sends resize at its next rendered frame; headless Chromium under
// virtual time renders none, so the harness sends the event the browser
// would, after the frame has really changed size (the layout is read first).
async function resize(frame, width) {
  frame.style.width = width + 'px';
  void frame.contentDocument.documentElement.offsetWidth;
  frame.contentWindow.dispatchEvent(new Event('resize'));
  await wait(100);
}
// What a click at the centre of each area hits, the image being where the
// page shows it.
function hits(d) {
  const picture = d.querySelector('img') || d.documentElement;
  const r = picture.getBoundingClientRect();
  const scale = r.width / naturalWidth;
  return { scale: scale, hits: areas.map(function (a) {
    const e = d.elementFromPoint(r.left + a.x * scale, r.top + a.y * scale);
    if (!e) return 'nothing';
    const link = e.closest('a') || e;
    return link.tagName.toLowerCase() + ':' + (link.getAttribute('href') || '');
  }) };
}
function coords(d) {
  return Array.from(d.getElementsByTagName('area')).map(function (a) { return a.getAttribute('coords'); });
}
window.addEventListener('load', async function () {
  const out = {};
  try {
    for (const f of document.getElementsByTagName('iframe')) {
      if (f.id === 'rotate' || f.id === 'late') continue;
      out[f.id] = hits(f.contentDocument);
    }
    const rotate = document.getElementById('rotate');
    out.rotate = { at800: hits(rotate.contentDocument) };
    await resize(rotate, 320);
    out.rotate.at320 = hits(rotate.contentDocument);
    await resize(rotate, 1600);
    out.rotate.at1600 = hits(rotate.contentDocument);
    out.rotate.coords1600 = coords(rotate.contentDocument);

    const late = document.getElementById('late');
    const img = late.contentDocument.querySelector('img');
    out.late = { loadedAtStart: img.complete && img.naturalWidth > 0, coordsBefore: coords(late.contentDocument) };
    const loaded = new Promise(function (r) { img.addEventListener('load', r); });
    img.src = 'plan.png';
    await loaded;
    await wait(300);
    out.late.after = hits(late.contentDocument);
  } catch (x) { out.error = String(x) + ' ' + x.stack; }
  document.getElementById('result').textContent = JSON.stringify(out);
});
</script>
</body></html>
)")
                                .arg(frames, QString::fromUtf8(QJsonDocument(areas).toJson(QJsonDocument::Compact)))
                                .arg(ImageWidth);
    // The file is closed when this function returns, so it is complete before runBrowser() starts.
    QFile file(m_site + QStringLiteral("/harness.html"));
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(harness.toUtf8());
}

void TestResponsiveBrowser::runBrowser()
{
    Browser::Run run;
    run.browser = m_browser;
    run.workDir = m_tmp.path();
    run.page = m_site + QStringLiteral("/harness.html");
    // Wider than the widest frame of 1600 pixels.
    run.window = QSize(1700, 1200);
    // Chromium treats file pages as separate origins; without this flag the harness could not
    // reach into its frames.
    run.flags = {QStringLiteral("--allow-file-access-from-files"),
                 // the harness waits for resizes and a late image: let its timers run
                 QStringLiteral("--virtual-time-budget=30000")};
    QString why;
    m_results = Browser::resultOf(run, &why);
    QVERIFY2(!m_results.isEmpty(), qPrintable(why));
    // The script catches its own exceptions and returns them under "error", so a failure inside
    // the page is reported with its message.
    QVERIFY2(!m_results.contains(QStringLiteral("error")), qPrintable(m_results.value(QStringLiteral("error")).toString()));
}

// An unknown name gives an empty object, which most callers rule out first.
QJsonObject TestResponsiveBrowser::frame(const QString &name) const
{
    return m_results.value(name).toObject();
}

// Requires each probe to have met its own area's link, in order. A point with no element is
// reported as "nothing" and matches neither form.
void TestResponsiveBrowser::compareHits(const QJsonArray &hits, const QString &context)
{
    // Missing results give an empty array, which would otherwise pass the loop without a single
    // check.
    QCOMPARE(hits.size(), qsizetype(std::size(Areas)));
    for (int i = 0; i < hits.size(); ++i) {
        const QString hit = hits.at(i).toString();
        // An <area> of the page, or an SVG <a>: either way the area's link.
        QVERIFY2(hit == QStringLiteral("area:") + hrefOf(i) || hit == QStringLiteral("a:") + hrefOf(i),
                 qPrintable(QStringLiteral("%1, area %2: hit %3").arg(context).arg(i + 1).arg(hit)));
    }
}

void TestResponsiveBrowser::hits_data()
{
    QTest::addColumn<QString>("page");
    QTest::addColumn<int>("width");
    // The classic page is left out here, because it is expected to fail on narrow screens.
    for (const char *page : {"responsive.html", "plan.svg"}) {
        for (const int w : Widths)
            QTest::addRow("%s at %d px", page, w) << QString::fromLatin1(page) << w;
    }
}

void TestResponsiveBrowser::hits()
{
    QFETCH(QString, page);
    QFETCH(int, width);
    // Has to match the frame ids written by writeHarness(), such as "plan.svg@800".
    const QJsonObject r = frame(page + u'@' + QString::number(width));
    QVERIFY(!r.isEmpty());
    const double scale = r.value(QStringLiteral("scale")).toDouble();
    // The picture fits the screen: shrunk on narrow ones, never enlarged by the page.
    if (page.endsWith(QLatin1String(".html")))
        QVERIFY2(width < ImageWidth ? scale < 1.0 : qFuzzyCompare(scale, 1.0), qPrintable(QString::number(scale)));
    else
        QVERIFY2(scale > 0.2, qPrintable(QString::number(scale)));
    compareHits(r.value(QStringLiteral("hits")).toArray(), page);
}

void TestResponsiveBrowser::classicMissesOnNarrowScreen()
{
    // The control: the classic page keeps its areas right where the image is
    // shown whole, and not on a phone's width.
    compareHits(frame(QStringLiteral("classic.html@1600")).value(QStringLiteral("hits")).toArray(), QStringLiteral("classic"));
    const QJsonArray narrow = frame(QStringLiteral("classic.html@320")).value(QStringLiteral("hits")).toArray();
    QCOMPARE(narrow.size(), qsizetype(std::size(Areas)));
    // Counts the areas that still answer. One miss is enough, since some areas may be hit by
    // chance even when the map does not fit the picture.
    int reached = 0;
    for (int i = 0; i < narrow.size(); ++i)
        reached += narrow.at(i).toString() == QStringLiteral("area:") + hrefOf(i);
    QVERIFY2(reached < narrow.size(), "the classic page should not work at 320 px");
}

void TestResponsiveBrowser::rotation()
{
    // One page turned from landscape to portrait and to a wide screen: each
    // resize moves the areas with the image.
    const QJsonObject r = frame(QStringLiteral("rotate"));
    QVERIFY(!r.isEmpty());
    // All three steps were measured in one frame, one after the other, so an error left by one
    // resize would show in the next.
    for (const char *step : {"at800", "at320", "at1600"}) {
        const QJsonObject at = r.value(QLatin1String(step)).toObject();
        compareHits(at.value(QStringLiteral("hits")).toArray(), QLatin1String(step));
    }
    // At most 320 of 1000 pixels fit, a scale of 0.32. This makes sure that the frame really
    // shrank and the hits were not measured at the old size.
    QVERIFY(r.value(QStringLiteral("at320")).toObject().value(QStringLiteral("scale")).toDouble() < 0.4);
}

void TestResponsiveBrowser::imageNotYetLoaded()
{
    const QJsonObject r = frame(QStringLiteral("late"));
    QVERIFY(!r.isEmpty());
    QVERIFY(!r.value(QStringLiteral("loadedAtStart")).toBool());
    // Without a picture the script leaves the coords alone...
    QJsonArray expected;
    // The browser lists the area elements in document order, which is the order of Areas.
    for (const Area &a : Areas)
        expected.append(QLatin1String(a.coords));
    QCOMPARE(r.value(QStringLiteral("coordsBefore")).toArray(), expected);
    // ... and fits them once it arrives.
    const QJsonObject after = r.value(QStringLiteral("after")).toObject();
    // The picture must be shown shrunk as well, or unscaled coords would pass as fitted ones.
    QVERIFY(after.value(QStringLiteral("scale")).toDouble() < 0.4);
    compareHits(after.value(QStringLiteral("hits")).toArray(), QStringLiteral("late image"));
}

// Compares the attribute text and not numbers. Scaling back from rounded values could drift: 110
// at 0.32 is 35.2, rounded to 35, and 35 divided by 0.32 gives 109.
void TestResponsiveBrowser::restoredExactly()
{
    // Back at full size after being shrunk, the coords are the written text again.
    QJsonArray expected;
    for (const Area &a : Areas)
        expected.append(QLatin1String(a.coords));
    QCOMPARE(frame(QStringLiteral("rotate")).value(QStringLiteral("coords1600")).toArray(), expected);
}

QTEST_MAIN(TestResponsiveBrowser)
#include "tst_responsivebrowser.moc"
