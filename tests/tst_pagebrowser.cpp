/*
 * Reads a corpus of HTML pages with ULVPage, works out which element should lie under chosen
 * points, and holds both against what headless Chromium reports. initTestCase() does the costly
 * work once: it parses the pages, fills m_probes with points and expected elements, and ends with
 * runBrowser(), which writes a harness page holding those probes and stores its JSON answer in
 * m_results. The row-per-page tests then just look up their page in these members, so they depend
 * on that setup. Images are matched between reader, probes and browser by their index alone, so
 * the three lists must keep the same order and length.
 */
#include "browser.h"
#include "ulvgeometry.h"
#include "ulvpage.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLineF>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include <cmath>

// The browser as the judge of our page reading: every page of the corpus is
// loaded in headless Chromium, each image with a usemap is put on top of its
// page at a known place and size, and the browser says which element it
// finds at points inside and outside every area. Our reading (which map the
// image uses, which areas that map has and what shapes they are) must expect
// the same element at every point, and the same encoding.
class TestPageBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void encoding_data();
    void encoding();
    void hits_data();
    void hits();

private:
    // Needs m_pages and m_probes filled. A QVERIFY failing inside returns from this method only,
    // which does no harm because initTestCase() calls it last.
    void runBrowser();

    // Holds the copied site, the harness page and the browser's working folder. It is deleted with
    // the test object unless cleanupTestCase() turns that off.
    QTemporaryDir m_tmp;
    QString m_site;
    QStringList m_pages;
    // Parsed pages by file name, kept so that the tests can compare encoding and images without
    // reading the file again.
    QMap<QString, ULVPage> m_read;
    // per page: per image, the probes and the element we expect at each
    QJsonObject m_probes;
    // What the harness returned, by page name: "images" (one array of found elements per image),
    // "imageCount" and "charset", or "error" when a frame could not be inspected.
    QJsonObject m_results;
};

namespace {

// Distance from a point to the outline of a shape (infinite for a shape
// without outline).
double outlineDistance(const ULV::Shape &shape, const QPointF &p)
{
    // The 1e9 stands for infinitely far, so an empty or default area does not veto a probe in the
    // distance check of initTestCase().
    if (shape.empty || shape.kind == ULV::DefaultShape)
        return 1e9;
    switch (shape.kind) {
    case ULV::RectShape: {
        const QRectF &r = shape.rect;
        // Zero while the point is within the rectangle's horizontal span, else the gap to the
        // nearer side: for a span of 10 to 50 and x = 7, max(3, 0, -43) gives 3.
        const double dx = std::max({r.left() - p.x(), 0.0, p.x() - r.right()});
        const double dy = std::max({r.top() - p.y(), 0.0, p.y() - r.bottom()});
        if (dx > 0 || dy > 0)
            return std::hypot(dx, dy);
        // Inside, the nearest of the four sides decides; the result is positive on both sides of
        // the outline.
        return std::min({p.x() - r.left(), r.right() - p.x(), p.y() - r.top(), r.bottom() - p.y()});
    }
    case ULV::CircleShape:
        // The absolute value makes inside and outside alike: with radius 10, points 7 and 13 away
        // from the centre are both 3 from the outline.
        return std::abs(QLineF(shape.centre, p).length() - shape.radius);
    default: {
        double best = 1e9;
        const QPolygonF &poly = shape.polygon;
        for (int i = 0; i < poly.size(); ++i) {
            const QPointF a = poly.at(i);
            // The modulo joins the last vertex back to the first, so the closing edge is measured
            // too.
            const QPointF b = poly.at((i + 1) % poly.size());
            const QPointF ab = b - a;
            const double length2 = QPointF::dotProduct(ab, ab);
            // Position of the point's projection along the edge, 0 at a and 1 at b. A repeated
            // vertex gives length 0 and would divide by zero, hence the test. Clamping keeps the
            // nearest point on the edge: from (0,0) to (10,0) with p = (13,4), t is 1.3, becomes
            // 1, and the distance is 5.
            double t = length2 > 0 ? QPointF::dotProduct(p - a, ab) / length2 : 0.0;
            t = std::clamp(t, 0.0, 1.0);
            best = std::min(best, QLineF(a + t * ab, p).length());
        }
        return best;
    }
    }
}

// A default shape would fall into the polygon branch and has no box of its own, so callers skip
// empty and default areas before asking.
QRectF boundsOf(const ULV::Shape &s)
{
    switch (s.kind) {
    case ULV::RectShape:
        return s.rect;
    case ULV::CircleShape:
        return QRectF(s.centre.x() - s.radius, s.centre.y() - s.radius, 2 * s.radius, 2 * s.radius);
    default:
        return s.polygon.boundingRect();
    }
}

// Points to ask about for one area: inside it and just outside its box.
QVector<QPointF> candidates(const ULV::Shape &s)
{
    QVector<QPointF> points;
    const QRectF b = boundsOf(s);
    const QPointF c = b.center();
    // The centre of a polygon's box can lie outside the polygon, as in an L or a crescent, so it
    // can't serve as the inside point here.
    if (s.kind == ULV::PolyShape) {
        // an inside point well away from the outline, found on a grid
        QPointF best;
        double bestDistance = 0;
        // Steps 1 to 15 of 16 leave out the box's own border: a box from 0 to 160 is sampled at
        // 10, 20, up to 150.
        for (int i = 1; i < 16; ++i) {
            for (int j = 1; j < 16; ++j) {
                const QPointF p(b.left() + b.width() * i / 16.0, b.top() + b.height() * j / 16.0);
                if (!ULV::shapeContains(s, p))
                    continue;
                const double d = outlineDistance(s, p);
                if (d > bestDistance) {
                    bestDistance = d;
                    best = p;
                }
            }
        }
        // Stays 0 when no grid point falls inside, as with a very thin polygon; the area then gets
        // outside points only.
        if (bestDistance > 0)
            points << best;
    } else {
        points << c;
    }
    // A point near the corner shows that the area really is a rectangle and not something rounder.
    // The size limit of 6 keeps the point at least 2.5 from all four sides, beyond the 1 pixel
    // that initTestCase() demands.
    if (s.kind == ULV::RectShape && b.width() > 6 && b.height() > 6)
        points << b.topLeft() + QPointF(2.5, 2.5);
    // The point lies about 1.13 radii from the centre, so it tells a circle from its box. With
    // radius 20 it is (16,16) away, 22.6 in distance, 2.6 outside. The limit of 10 keeps that gap
    // above 1 pixel.
    if (s.kind == ULV::CircleShape && s.radius > 10)
        points << s.centre + QPointF(0.8 * s.radius, 0.8 * s.radius); // in the box, outside the circle
    // These points may still fall in a neighbouring area or off the image. The first is fine, as
    // expectedAt() looks at the whole map; the second is filtered by the caller.
    points << QPointF(b.left() - 3, c.y()) << QPointF(b.right() + 3, c.y()) << QPointF(c.x(), b.top() - 3)
           << QPointF(c.x(), b.bottom() + 3);
    return points;
}

// What the browser should find at p over an image using the map: the first
// area containing it, else the map's first default area, else the image.
QJsonObject expectedAt(const ULVPageMap &map, int mapIndex, const QPointF &p, const QSizeF &size)
{
    // A default area is remembered and not returned at once, since a later shape containing the
    // point goes before it. For the areas default, rect, default, a point in the rect gives 1 and
    // a point elsewhere gives 0.
    int defaultArea = -1;
    for (int i = 0; i < map.areas.size(); ++i) {
        const ULV::Shape &s = map.areas.at(i).shape;
        if (s.kind == ULV::DefaultShape) {
            if (defaultArea < 0)
                defaultArea = i;
            continue;
        }
        // The keys must match those that describe() in the harness returns, because hits()
        // compares whole objects.
        if (ULV::shapeContains(s, p, size))
            return {{QStringLiteral("tag"), QStringLiteral("AREA")}, {QStringLiteral("map"), mapIndex},
                    {QStringLiteral("area"), i}};
    }
    if (defaultArea >= 0)
        return {{QStringLiteral("tag"), QStringLiteral("AREA")}, {QStringLiteral("map"), mapIndex},
                {QStringLiteral("area"), defaultArea}};
    return {{QStringLiteral("tag"), QStringLiteral("IMG")}};
}

} // namespace

void TestPageBrowser::initTestCase()
{
    // Moves the standard paths to test locations, so the run does not touch the user's own
    // settings and data.
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_tmp.isValid());
    m_site = m_tmp.filePath(QStringLiteral("site"));
    QVERIFY(QDir().mkpath(m_site));
    const QDir corpus(QStringLiteral(ULV_TEST_DATA_DIR "/corpus"));
    m_pages = corpus.entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    // The test rows come from this list, so an empty or partly missing corpus would otherwise pass
    // with little or nothing checked.
    QVERIFY(m_pages.size() >= 21);

    for (const QString &name : std::as_const(m_pages)) {
        // The copies lie beside the harness, which loads them by bare file name.
        QVERIFY(QFile::copy(corpus.filePath(name), m_site + u'/' + name));
        QFile file(corpus.filePath(name));
        QVERIFY(file.open(QIODevice::ReadOnly));
        ULVPage page;
        QVERIFY(page.read(file.readAll()));

        QJsonArray images;
        for (const ULVPageImage &image : page.images()) {
            QJsonObject entry;
            QJsonArray probes;
            // Objects are not probed but still take a slot with no probes: the harness counts them
            // in its own image list, and dropping one would shift the indexes of the images after
            // it.
            if (image.object) {
                entry.insert(QStringLiteral("skip"), true);
                entry.insert(QStringLiteral("probes"), probes);
                images.append(entry);
                continue;
            }
            // The image's size: all of its map's areas inside, at least 100.
            QRectF all(0, 0, 100, 100);
            // Areas of all the page's maps count, not just those of the map in use, because an
            // image without a map is probed at their centres.
            for (const ULVPageMap &map : page.maps()) {
                for (const ULVPageArea &area : map.areas) {
                    if (!area.shape.empty && area.kind != ULV::DefaultShape)
                        all = all.united(boundsOf(area.shape));
                }
            }
            // The 20 pixels leave room for the probes 3 pixels outside an area: a right edge at
            // 412.3 gives a width of 433. The cap of 3000 keeps the image inside the harness's
            // frames of 3100.
            const QSizeF size(std::min(std::ceil(all.right()) + 20, 3000.0),
                              std::min(std::ceil(all.bottom()) + 20, 3000.0));
            entry.insert(QStringLiteral("width"), size.width());
            entry.insert(QStringLiteral("height"), size.height());

            if (image.map >= 0) {
                const ULVPageMap &map = page.maps().at(image.map);
                for (const ULVPageArea &area : map.areas) {
                    if (area.shape.empty || area.kind == ULV::DefaultShape)
                        continue;
                    for (const QPointF &p : candidates(area.shape)) {
                        // Outside probes of areas near the image's edge, and areas with negative
                        // coordinates, can leave the image, where something else would be found.
                        if (p.x() < 1 || p.y() < 1 || p.x() > size.width() - 1 || p.y() > size.height() - 1)
                            continue;
                        // no point where rounding could decide
                        bool clear = true;
                        // The probe's own area is checked along with its neighbours: a point 3
                        // pixels outside one rectangle but half a pixel from the next one's edge
                        // is dropped.
                        for (const ULVPageArea &other : map.areas)
                            clear = clear && outlineDistance(other.shape, p) >= 1.0;
                        if (!clear)
                            continue;
                        probes.append(QJsonObject{{QStringLiteral("x"), p.x()},
                                                  {QStringLiteral("y"), p.y()},
                                                  {QStringLiteral("expect"), expectedAt(map, image.map, p, size)}});
                    }
                }
            } else {
                // An image without a map: the centres of every map's areas
                // hit the image itself.
                for (const ULVPageMap &map : page.maps()) {
                    for (const ULVPageArea &area : map.areas) {
                        if (area.shape.empty || area.kind == ULV::DefaultShape)
                            continue;
                        // No distance check is needed here, since without a map no outline can
                        // change the answer.
                        const QPointF p = boundsOf(area.shape).center();
                        if (p.x() < 1 || p.y() < 1)
                            continue;
                        probes.append(QJsonObject{{QStringLiteral("x"), p.x()},
                                                  {QStringLiteral("y"), p.y()},
                                                  {QStringLiteral("expect"),
                                                   QJsonObject{{QStringLiteral("tag"), QStringLiteral("IMG")}}}});
                    }
                }
            }
            entry.insert(QStringLiteral("probes"), probes);
            images.append(entry);
        }
        // The file name is the key on both sides: the harness reads it back from the frame's src
        // to find the page's probes.
        m_probes.insert(name, images);
        m_read.insert(name, page);
    }
    runBrowser();
}

// Setting ULV_KEEP_BROWSER_PAGES, even to nothing, leaves the site and harness on disk so that
// they can be opened by hand.
void TestPageBrowser::cleanupTestCase()
{
    if (QTest::currentTestFailed() || qEnvironmentVariableIsSet("ULV_KEEP_BROWSER_PAGES"))
        m_tmp.setAutoRemove(false);
}

void TestPageBrowser::runBrowser()
{
    const QString browserPath = Browser::executable();
    QVERIFY2(!browserPath.isEmpty(), "chromium not found: ./scripts/setup.sh --test installs it");

    // Each page in a frame of its own, its scripts off (the harness alone
    // moves things); the harness asks each frame's document once all loaded.
    QString frames;
    // allow-same-origin lets the harness reach into the frame's document. The frame must be larger
    // than the biggest image, as elementFromPoint() finds nothing outside the viewport.
    for (const QString &page : std::as_const(m_pages))
        frames += QStringLiteral("<iframe sandbox=\"allow-same-origin\" src=\"%1\" width=\"3100\" height=\"3100\">"
                                 "</iframe>\n")
                      .arg(page);
    // The harness hides all mapped images, then shows them one by one, fixed at the frame's top
    // left corner, so probe coordinates are image coordinates and no other image lies on top. It
    // waits up to 100 times 20 ms for the one-pixel picture to load before asking. Areas are
    // numbered within their nearest enclosing map, as our reader does. Both placeholders are
    // filled by one arg() call, so a percent sign in the pages' data is not taken for a
    // placeholder.
    const QString harness = QStringLiteral(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>harness</title></head>
<body>
%1<pre id="result">pending</pre>
<script>
const probes = %2;
const pixel = 'data:image/png;base64,iVBORw0KGgoAAAANSUhEUgAAAAEAAAABCAQAAAC1HAwCAAAAC0lEQVR42mNkYAAAAAYAAjCB0C8AAAAASUVORK5CYII=';
function sleep(ms) { return new Promise(r => setTimeout(r, ms)); }
function describe(d, e) {
  if (!e) return { tag: 'none' };
  const tag = e.tagName.toUpperCase();
  if (tag !== 'AREA') return { tag: tag };
  const map = e.closest('map');
  const maps = Array.from(d.getElementsByTagName('map'));
  const mine = map ? Array.from(map.getElementsByTagName('area')).filter(a => a.closest('map') === map) : [];
  return { tag: tag, map: maps.indexOf(map), area: mine.indexOf(e) };
}
async function inspect(frame, pageProbes) {
  const d = frame.contentDocument;
  if (!d) return { error: 'no document' };
  const out = { images: [] };
  const images = Array.from(d.querySelectorAll('img[usemap], object[usemap]'));
  out.imageCount = images.length;
  const host = d.body || d.documentElement;
  for (const img of images) img.style.setProperty('display', 'none', 'important');
  for (let i = 0; i < pageProbes.length; ++i) {
    const entry = pageProbes[i];
    const img = images[i];
    const hits = [];
    if (!img || entry.skip) { out.images.push(hits); continue; }
    host.appendChild(img);
    img.removeAttribute('srcset');
    img.removeAttribute('width');
    img.removeAttribute('height');
    img.src = pixel;
    img.style.cssText = 'position:fixed !important; left:0 !important; top:0 !important; margin:0 !important;' +
      'border:0 !important; padding:0 !important; display:block !important; visibility:visible !important;' +
      'opacity:1 !important; max-width:none !important; max-height:none !important; transform:none !important;' +
      'z-index:2147483647 !important; width:' + entry.width + 'px !important; height:' + entry.height + 'px !important;';
    for (let t = 0; t < 100 && !(img.complete && img.naturalWidth > 0); ++t) await sleep(20);
    for (const p of entry.probes) hits.push(describe(d, d.elementFromPoint(p.x, p.y)));
    img.style.setProperty('display', 'none', 'important');
    out.images.push(hits);
  }
  return out;
}
// The encoding as a page opened on its own gets it (a frame would take its
// parent's when the page declares none).
async function charsetOf(page) {
  const w = window.open(page, '_blank');
  if (!w) return 'no window';
  for (let t = 0; t < 200; ++t) {
    await sleep(20);
    try {
      if (w.document && w.document.readyState === 'complete' && w.location.href.endsWith(page)) {
        const c = w.document.characterSet;
        w.close();
        return c;
      }
    } catch (x) { }
  }
  w.close();
  return 'not loaded';
}
window.addEventListener('load', async function () {
  const results = {};
  for (const frame of document.getElementsByTagName('iframe')) {
    const page = frame.getAttribute('src');
    try { results[page] = await inspect(frame, probes[page] || []); }
    catch (x) { results[page] = { error: String(x) }; }
    results[page].charset = await charsetOf(page);
  }
  document.getElementById('result').textContent = JSON.stringify(results);
});
</script>
</body></html>
)")
                                .arg(frames, QString::fromUtf8(QJsonDocument(m_probes).toJson(QJsonDocument::Compact)));
    {
        // The block closes the file, and so flushes it, before the browser opens it.
        QFile file(m_site + QStringLiteral("/harness.html"));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(harness.toUtf8());
    }

    Browser::Run run;
    run.browser = browserPath;
    run.workDir = m_tmp.path();
    run.page = m_site + QStringLiteral("/harness.html");
    run.loadSeconds = 90;
    run.waitSeconds = 180;
    // The first flag lets the harness read frames loaded from file URLs, which Chromium otherwise
    // treats as foreign origins. The virtual time budget makes the harness's timer waits pass
    // without waiting in real time.
    run.flags = {QStringLiteral("--allow-file-access-from-files"),
                 // each page is opened on its own too, for its encoding
                 QStringLiteral("--disable-popup-blocking"),
                 // the pages name images and scripts of their sites: nothing to fetch
                 QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND"),
                 QStringLiteral("--virtual-time-budget=60000")};
    QString why;
    // An empty object means the run gave no result; the reason is then in why.
    m_results = Browser::resultOf(run, &why);
    QVERIFY2(!m_results.isEmpty(), qPrintable(why));
}

void TestPageBrowser::encoding_data()
{
    QTest::addColumn<QString>("page");
    for (const QString &page : std::as_const(m_pages))
        QTest::newRow(qPrintable(page)) << page;
}

void TestPageBrowser::encoding()
{
    QFETCH(QString, page);
    const QJsonObject r = m_results.value(page).toObject();
    // A page absent from the results gives an empty object, so this catches both a missing answer
    // and a reported error before single values are compared.
    QVERIFY2(!r.isEmpty() && !r.contains(QStringLiteral("error")), qPrintable(QJsonDocument(r).toJson()));
    const ULVPage read = m_read.value(page);
    // Compared in lower case, so a difference in spelling such as "utf-8" and "UTF-8" is no
    // failure.
    QCOMPARE(r.value(QStringLiteral("charset")).toString().toLower(), read.encoding().toLower());
    // Ties our image list to the harness's selector; a differing count would make the index
    // matching in hits() compare the wrong images.
    QCOMPARE(r.value(QStringLiteral("imageCount")).toInt(), int(read.images().size()));
}

void TestPageBrowser::hits_data()
{
    encoding_data();
}

void TestPageBrowser::hits()
{
    QFETCH(QString, page);
    const QJsonObject r = m_results.value(page).toObject();
    QVERIFY2(!r.isEmpty() && !r.contains(QStringLiteral("error")), qPrintable(QJsonDocument(r).toJson()));
    const QJsonArray images = m_probes.value(page).toArray();
    const QJsonArray seen = r.value(QStringLiteral("images")).toArray();
    QCOMPARE(seen.size(), images.size());
    int probes = 0;
    // Mismatches are gathered and the first 20 shown together, since a wrong map choice tends to
    // fail at many points at once.
    QStringList wrong;
    for (int i = 0; i < images.size(); ++i) {
        const QJsonArray asked = images.at(i).toObject().value(QStringLiteral("probes")).toArray();
        const QJsonArray found = seen.at(i).toArray();
        // Skipped objects pass with 0 on both sides, as the harness returns an empty array for
        // them.
        QCOMPARE(found.size(), asked.size());
        for (int j = 0; j < asked.size(); ++j) {
            ++probes;
            const QJsonObject probe = asked.at(j).toObject();
            const QJsonObject expect = probe.value(QStringLiteral("expect")).toObject();
            if (found.at(j).toObject() != expect)
                wrong << QStringLiteral("image %1 at (%2, %3): expected %4, browser found %5")
                             .arg(i)
                             .arg(probe.value(QStringLiteral("x")).toDouble())
                             .arg(probe.value(QStringLiteral("y")).toDouble())
                             .arg(QString::fromUtf8(QJsonDocument(expect).toJson(QJsonDocument::Compact)),
                                  QString::fromUtf8(QJsonDocument(found.at(j).toObject()).toJson(QJsonDocument::Compact)));
        }
    }
    QVERIFY2(wrong.isEmpty(), qPrintable(wrong.mid(0, 20).join(u'\n')));
    // Every page with an image tied to a map asks something.
    bool mapped = false;
    const ULVPage read = m_read.value(page);
    for (const ULVPageImage &image : read.images())
        mapped = mapped || image.map >= 0;
    if (mapped)
        QVERIFY(probes > 0);
}

QTEST_GUILESS_MAIN(TestPageBrowser)
#include "tst_pagebrowser.moc"
