#include <QDir>
#include <QFile>
#include <QImage>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUrl>

#include "browser.h"
#include "ulvhittester.h"
#include "ulvmodel.h"

// Our hit test against a real browser's: a generated map of overlapping
// rectangles, circles and polygons (some crossing themselves), written by our
// own map code writer into a page that headless Chromium loads; at a grid of
// points of the image, and at every vertex and corner, elementFromPoint must
// pick the same area as ULVHitTester (which the checker and test mode use).
//
// A mouse over the pixel at column x, row y reports the whole position (x, y)
// at the natural size, so the points are whole positions from the image's
// top-left corner.
class TestHitBrowser : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void sameAreaAsChromium();

private:
    QJsonObject runBrowser(const QString &page);

    QTemporaryDir m_tmp;
    QString m_browser;
};

namespace {

constexpr int ImageWidth = 240;
constexpr int ImageHeight = 180;

// A map whose areas overlap a lot: the later ones are often hidden in part,
// some wholly. Integer coordinates, no flat shapes (their edges are a matter
// of the browser's floating-point details, not of the rules).
QString generatedAreas()
{
    QRandomGenerator random(16); // fixed: the same map every run
    QString areas;
    for (int i = 0; i < 40; ++i) {
        const int kind = i % 4;
        QString shape;
        QStringList coords;
        const int x = random.bounded(-10, ImageWidth);
        const int y = random.bounded(-10, ImageHeight);
        if (kind == 0) {
            shape = QStringLiteral("rect");
            coords << QString::number(x) << QString::number(y) << QString::number(x + random.bounded(4, 70))
                   << QString::number(y + random.bounded(4, 60));
        } else if (kind == 1) {
            shape = QStringLiteral("circle");
            coords << QString::number(x) << QString::number(y) << QString::number(random.bounded(3, 40));
        } else {
            // 3 to 7 vertices anywhere around (x, y): crossing outlines come often.
            shape = QStringLiteral("poly");
            const int vertices = random.bounded(3, 8);
            for (int v = 0; v < vertices; ++v)
                coords << QString::number(x + random.bounded(-40, 41)) << QString::number(y + random.bounded(-40, 41));
        }
        areas += QStringLiteral("<area shape=\"%1\" coords=\"%2\" href=\"#a%3\" alt=\"Area %3\" id=\"a%3\"/>\n")
                     .arg(shape, coords.join(u','), QString::number(i));
    }
    return areas;
}

} // namespace

void TestHitBrowser::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    QVERIFY(m_tmp.isValid());
    QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, m_tmp.filePath(QStringLiteral("settings")));
    m_browser = Browser::executable();
    QVERIFY2(!m_browser.isEmpty(), "chromium not found: ./scripts/setup.sh --test installs it");
}

QJsonObject TestHitBrowser::runBrowser(const QString &page)
{
    Browser::Run run;
    run.browser = m_browser;
    run.workDir = m_tmp.path();
    run.page = page;
    // whole CSS pixels are whole device pixels
    run.flags = {QStringLiteral("--force-device-scale-factor=1")};
    QString why;
    const QJsonObject result = Browser::resultOf(run, &why);
    if (result.isEmpty())
        qWarning("%s", qPrintable(why));
    return result;
}

void TestHitBrowser::sameAreaAsChromium()
{
    const QString imagePath = m_tmp.filePath(QStringLiteral("picture.png"));
    QImage picture(ImageWidth, ImageHeight, QImage::Format_RGB32);
    picture.fill(QColor(230, 230, 220));
    QVERIFY(picture.save(imagePath));

    ULVModel model;
    QVERIFY(model.readCode(QStringLiteral("<img src=\"picture.png\" alt=\"Picture\" usemap=\"#m\"/>\n"
                                          "<map name=\"m\" id=\"m\">\n%1</map>\n")
                               .arg(generatedAreas())));
    model.setFileName(m_tmp.filePath(QStringLiteral("picture.map"))); // src resolves beside it
    QVERIFY(model.image() && model.image()->size() == QSize(ImageWidth, ImageHeight));
    QCOMPARE(model.items().size(), 40);
    const ULVHitTester hits(model);

    // Points: a grid of every third position, and each area's own numbers
    // (vertices, corners, centres) with their neighbours, where the rules
    // for edges decide.
    QVector<QPoint> points;
    for (int y = 0; y < ImageHeight; y += 3) {
        for (int x = 0; x < ImageWidth; x += 3)
            points.append(QPoint(x, y));
    }
    for (int i = 0; i < hits.count(); ++i) {
        const QRect box = hits.pixelBounds(i);
        for (const QPoint &p : {box.topLeft(), box.bottomRight(), box.topRight(), box.bottomLeft(), box.center()}) {
            for (const QPoint &d : {QPoint(0, 0), QPoint(-1, 0), QPoint(0, -1), QPoint(1, 0), QPoint(0, 1)}) {
                const QPoint q = p + d;
                if (q.x() >= 0 && q.y() >= 0 && q.x() < ImageWidth && q.y() < ImageHeight)
                    points.append(q);
            }
        }
        const ULV::Shape &shape = hits.shape(i);
        for (const QPointF &v : shape.polygon) {
            const QPoint q = v.toPoint();
            if (q.x() >= 0 && q.y() >= 0 && q.x() < ImageWidth && q.y() < ImageHeight)
                points.append(q);
        }
    }
    QJsonArray probes;
    for (const QPoint &p : std::as_const(points))
        probes.append(QJsonArray{p.x(), p.y()});

    const QString page = QStringLiteral(R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><title>hits</title>
<style>body { margin: 0 } img { display: block }</style></head>
<body>
%1<pre id="result">pending</pre>
<script>
window.addEventListener('load', function () {
  const img = document.getElementsByTagName('img')[0];
  const r = img.getBoundingClientRect();
  const out = [];
  for (const p of %2) {
    const e = document.elementFromPoint(r.left + p[0], r.top + p[1]);
    out.push(e && e.tagName === 'AREA' ? Number(e.id.substring(1)) : -1);
  }
  document.getElementById('result').textContent =
    JSON.stringify({ loaded: img.complete && img.naturalWidth === %3, box: [r.left, r.top], hits: out });
});
</script>
</body></html>
)")
                             .arg(model.code(false), QString::fromUtf8(QJsonDocument(probes).toJson(QJsonDocument::Compact)),
                                  QString::number(ImageWidth));
    const QString pagePath = m_tmp.filePath(QStringLiteral("hits.html"));
    QFile file(pagePath);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write(page.toUtf8());
    file.close();

    const QJsonObject result = runBrowser(pagePath);
    QVERIFY2(!result.isEmpty(), "no result from the browser");
    QVERIFY2(result.value(QStringLiteral("loaded")).toBool(),
             qPrintable(QString::fromUtf8(QJsonDocument(result).toJson()).left(300)));
    const QJsonArray browserHits = result.value(QStringLiteral("hits")).toArray();
    QCOMPARE(browserHits.size(), points.size());

    QStringList mismatches;
    QSet<int> areasSeen;
    for (int k = 0; k < points.size(); ++k) {
        const int ours = hits.areaAt(points.at(k));
        const int theirs = browserHits.at(k).toInt();
        areasSeen.insert(theirs);
        if (ours != theirs) {
            mismatches << QStringLiteral("(%1, %2): ours %3, Chromium %4")
                              .arg(points.at(k).x()).arg(points.at(k).y()).arg(ours).arg(theirs);
        }
    }
    QVERIFY2(mismatches.isEmpty(), qPrintable(QString::number(mismatches.size()) + QStringLiteral(" of ")
                                              + QString::number(points.size()) + QStringLiteral(" points differ:\n")
                                              + mismatches.mid(0, 20).join(u'\n')));
    // The map is one of overlaps indeed: most areas win somewhere.
    QVERIFY(areasSeen.size() > 25);
}

QTEST_MAIN(TestHitBrowser)
#include "tst_hitbrowser.moc"
