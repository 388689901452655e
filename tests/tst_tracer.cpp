// The tracer on generated images whose shapes are known: the polygon of a click
// against the true region (area and bounding box), simplification by detail,
// the colour tolerance, the clicks that give no polygon, and the hover region
// reused between mouse moves.
#include "ulvtracer.h"

#include <QBuffer>
#include <QPainter>
#include <QRandomGenerator>
#include <QTest>

#include <cmath>

Q_DECLARE_METATYPE(ULVTracer::Outcome)

namespace {

const QColor Paper(250, 248, 240);
const QColor Ink(30, 30, 40);

double polygonArea(const QPolygon &polygon)
{
    double twice = 0.0;
    for (int i = 0; i < polygon.size(); ++i) {
        const QPoint &a = polygon.at(i);
        const QPoint &b = polygon.at((i + 1) % polygon.size());
        twice += double(a.x()) * b.y() - double(b.x()) * a.y();
    }
    return std::abs(twice) / 2.0;
}

QImage paper(int width = 400, int height = 300)
{
    QImage image(width, height, QImage::Format_RGB32);
    image.fill(Paper);
    return image;
}

QImage filledRect()
{
    QImage image = paper();
    QPainter(&image).fillRect(50, 40, 200, 120, QColor(40, 60, 160));
    return image;
}

QImage filledCircle()
{
    QImage image = paper();
    QPainter p(&image);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(180, 40, 40));
    p.drawEllipse(QPointF(200.5, 150.5), 80, 80);
    return image;
}

// An L-shaped room drawn as a floor plan does: an 8-pixel wall around it.
QImage lRoom()
{
    QImage image = paper();
    QPainter p(&image);
    p.fillRect(40, 40, 260, 100, Ink);
    p.fillRect(40, 40, 140, 220, Ink);
    p.fillRect(48, 48, 244, 84, Paper);
    p.fillRect(48, 48, 124, 204, Paper);
    return image;
}

// The room with grain on every pixel, through a JPEG encoder and back.
QImage noisyJpeg()
{
    QImage image = lRoom();
    QRandomGenerator random(18);
    for (int y = 0; y < image.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < image.width(); ++x) {
            const int n = random.bounded(-8, 9);
            const QRgb c = line[x];
            line[x] = qRgb(qBound(0, qRed(c) + n, 255), qBound(0, qGreen(c) + n, 255),
                           qBound(0, qBlue(c) + n, 255));
        }
    }
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "JPEG", 75);
    return QImage::fromData(bytes, "JPEG");
}

} // namespace

class TestTracer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void knownShapes_data();
    void knownShapes();
    void detailLowersPointCount();
    void pointsStayWithinDetail();
    void tolerance_data();
    void tolerance();
    void noPolygon_data();
    void noPolygon();
    void holesIgnored();
    void hoverReusesRegion();
    void hoverOverlayCoversRegion();
    void settingsClamped();
    void imageNotCopied();
};

void TestTracer::knownShapes_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<double>("trueArea");
    QTest::addColumn<QRect>("trueBounds");

    const double circleArea = M_PI * 80 * 80;
    QTest::newRow("rectangle") << filledRect() << QPoint(120, 100) << 200.0 * 120 << QRect(50, 40, 200, 120);
    QTest::newRow("circle") << filledCircle() << QPoint(200, 150) << circleArea << QRect(120, 70, 160, 160);
    const double lArea = 244 * 84 + 124 * 204 - 124 * 84;
    QTest::newRow("L-shaped room") << lRoom() << QPoint(100, 200) << lArea << QRect(48, 48, 244, 204);
    QTest::newRow("L-shaped room, noisy JPEG") << noisyJpeg() << QPoint(100, 200) << lArea
                                               << QRect(48, 48, 244, 204);
    QTest::newRow("rectangle, grey") << filledRect().convertToFormat(QImage::Format_Grayscale8)
                                     << QPoint(120, 100) << 200.0 * 120 << QRect(50, 40, 200, 120);
    QTest::newRow("rectangle, 24 bits") << filledRect().convertToFormat(QImage::Format_RGB888)
                                        << QPoint(120, 100) << 200.0 * 120 << QRect(50, 40, 200, 120);
    QTest::newRow("rectangle, palette") << filledRect().convertToFormat(QImage::Format_Indexed8)
                                        << QPoint(120, 100) << 200.0 * 120 << QRect(50, 40, 200, 120);
}

void TestTracer::knownShapes()
{
    QFETCH(QImage, image);
    QFETCH(QPoint, click);
    QFETCH(double, trueArea);
    QFETCH(QRect, trueBounds);

    ULVTracer tracer;
    tracer.setImage(image);
    QPolygon polygon;
    QCOMPARE(tracer.trace(click, &polygon), ULVTracer::Traced);
    QVERIFY(polygon.size() >= 3);

    // Vertices sit on the centres of the region's edge pixels, half a pixel
    // inside its outline: the area may fall short by half the perimeter, and
    // detail 2 may cut or add up to 2 pixels along it.
    const QRect bounds = polygon.boundingRect();
    const double perimeter = 2.0 * (trueBounds.width() + trueBounds.height());
    const double area = polygonArea(polygon);
    QVERIFY2(std::abs(area - trueArea) <= perimeter,
             qPrintable(QStringLiteral("area %1, truth %2").arg(area).arg(trueArea)));
    QVERIFY2(std::abs(bounds.left() - trueBounds.left()) <= 2
                 && std::abs(bounds.top() - trueBounds.top()) <= 2
                 && std::abs(bounds.right() - trueBounds.right()) <= 2
                 && std::abs(bounds.bottom() - trueBounds.bottom()) <= 2,
             qPrintable(QStringLiteral("bounds %1,%2 %3x%4")
                            .arg(bounds.x()).arg(bounds.y()).arg(bounds.width()).arg(bounds.height())));
}

void TestTracer::detailLowersPointCount()
{
    ULVTracer tracer;
    tracer.setImage(filledCircle());
    QVector<int> counts;
    for (double detail : {0.5, 1.0, 2.0, 5.0, 10.0, 20.0}) {
        tracer.setDetail(detail);
        QPolygon polygon;
        QCOMPARE(tracer.trace(QPoint(200, 150), &polygon), ULVTracer::Traced);
        counts.append(polygon.size());
    }
    for (int i = 1; i < counts.size(); ++i)
        QVERIFY2(counts.at(i) <= counts.at(i - 1), qPrintable(QStringLiteral("counts %1 then %2")
                                                                  .arg(counts.at(i - 1)).arg(counts.at(i))));
    QVERIFY(counts.constFirst() >= 3 * counts.constLast());
    // The rectangle's four corners are all a coarse trace needs.
    tracer.setImage(filledRect());
    QPolygon rectangle;
    QCOMPARE(tracer.trace(QPoint(60, 50), &rectangle), ULVTracer::Traced);
    QCOMPARE(rectangle.size(), 4);
}

void TestTracer::pointsStayWithinDetail()
{
    // Every pixel-centre of the circle's edge lies within `detail` of the
    // simplified outline, which is what the detail promises.
    ULVTracer tracer;
    tracer.setImage(filledCircle());
    tracer.setDetail(5.0);
    QPolygon polygon;
    QCOMPARE(tracer.trace(QPoint(200, 150), &polygon), ULVTracer::Traced);
    const auto distanceToOutline = [&polygon](QPointF p) {
        double best = 1e9;
        for (int i = 0; i < polygon.size(); ++i) {
            const QPointF a = polygon.at(i);
            const QPointF b = polygon.at((i + 1) % polygon.size());
            const QPointF ab = b - a;
            const double t = qBound(0.0, QPointF::dotProduct(p - a, ab) / QPointF::dotProduct(ab, ab), 1.0);
            const QPointF d = p - (a + t * ab);
            best = std::min(best, std::hypot(d.x(), d.y()));
        }
        return best;
    };
    for (int k = 0; k < 360; k += 7) {
        const double angle = k * M_PI / 180.0;
        // The outermost pixel centre of the disc along this direction.
        const QPointF edge(200 + 79.5 * std::cos(angle), 150 + 79.5 * std::sin(angle));
        QVERIFY2(distanceToOutline(edge) <= 5.0 + 1.0, qPrintable(QString::number(k)));
    }
}

void TestTracer::tolerance_data()
{
    QTest::addColumn<int>("tolerance");
    QTest::addColumn<ULVTracer::Outcome>("outcome");
    QTest::addColumn<int>("minWidth");
    QTest::addColumn<int>("maxWidth");

    // A band whose grey rises by one level per column, on a black page:
    // tolerance t takes 2t + 1 columns around the click.
    QTest::newRow("0: one column, no outline") << 0 << ULVTracer::TooFewPoints << 0 << 0;
    QTest::newRow("10: 21 columns") << 10 << ULVTracer::Traced << 20 << 20;
    QTest::newRow("32: 65 columns") << 32 << ULVTracer::Traced << 64 << 64;
    QTest::newRow("255: the whole image") << 255 << ULVTracer::WholeImage << 0 << 0;
}

void TestTracer::tolerance()
{
    QFETCH(int, tolerance);
    QFETCH(ULVTracer::Outcome, outcome);
    QFETCH(int, minWidth);
    QFETCH(int, maxWidth);

    QImage image(300, 100, QImage::Format_RGB32);
    image.fill(Qt::black);
    for (int x = 0; x < 250; ++x) {
        for (int y = 20; y < 80; ++y)
            image.setPixel(x + 25, y, qRgb(x + 3, x + 3, x + 3));
    }
    ULVTracer tracer;
    tracer.setImage(image);
    tracer.setTolerance(tolerance);
    QPolygon polygon;
    QCOMPARE(tracer.trace(QPoint(150, 50), &polygon), outcome);
    if (outcome == ULVTracer::Traced) {
        const QRect bounds = polygon.boundingRect();
        // Widths between the vertices' pixel centres.
        QVERIFY(bounds.width() - 1 >= minWidth && bounds.width() - 1 <= maxWidth);
        QCOMPARE(bounds.top(), 20);
        QCOMPARE(bounds.bottom(), 79);
    }
}

void TestTracer::noPolygon_data()
{
    QTest::addColumn<QImage>("image");
    QTest::addColumn<QPoint>("click");
    QTest::addColumn<ULVTracer::Outcome>("outcome");

    QImage plain(200, 100, QImage::Format_RGB32);
    plain.fill(QColor(12, 120, 50));
    QImage dot = paper();
    dot.setPixel(10, 10, qRgb(0, 0, 0));
    QImage line = paper();
    QPainter(&line).fillRect(30, 30, 100, 1, Qt::black);

    QTest::newRow("one-colour image") << plain << QPoint(100, 50) << ULVTracer::WholeImage;
    QTest::newRow("background around a shape") << filledRect() << QPoint(5, 5) << ULVTracer::WholeImage;
    QTest::newRow("single pixel") << dot << QPoint(10, 10) << ULVTracer::TooFewPoints;
    QTest::newRow("one-pixel line") << line << QPoint(60, 30) << ULVTracer::TooFewPoints;
    QTest::newRow("left of the image") << filledRect() << QPoint(-1, 50) << ULVTracer::OutsideImage;
    QTest::newRow("below the image") << filledRect() << QPoint(50, 300) << ULVTracer::OutsideImage;
    QTest::newRow("no image") << QImage() << QPoint(0, 0) << ULVTracer::NoImage;
}

void TestTracer::noPolygon()
{
    QFETCH(QImage, image);
    QFETCH(QPoint, click);
    QFETCH(ULVTracer::Outcome, outcome);

    ULVTracer tracer;
    tracer.setImage(image);
    QPolygon polygon{QPoint(1, 1), QPoint(2, 2), QPoint(3, 1)};
    const QPolygon untouched = polygon;
    QCOMPARE(tracer.trace(click, &polygon), outcome);
    QCOMPARE(polygon, untouched);
}

void TestTracer::holesIgnored()
{
    // A table in the middle of a room: the room's outline goes around it.
    QImage image = lRoom();
    QPainter(&image).fillRect(70, 70, 40, 30, Qt::darkGreen);
    ULVTracer tracer;
    tracer.setImage(image);
    QPolygon polygon;
    QCOMPARE(tracer.trace(QPoint(100, 200), &polygon), ULVTracer::Traced);
    QVERIFY(polygon.containsPoint(QPoint(90, 85), Qt::OddEvenFill));
    QCOMPARE(polygon.boundingRect(), QRect(48, 48, 244, 204));
}

void TestTracer::hoverReusesRegion()
{
    ULVTracer tracer;
    tracer.setImage(lRoom());
    QRect bounds;
    QVERIFY(!tracer.regionOverlay(QPoint(100, 200), Qt::red, &bounds).isNull());
    QCOMPARE(bounds, QRect(48, 48, 244, 204));
    QCOMPARE(tracer.fillCount(), 1);
    // Moves inside the room, then the click there, fill nothing again.
    tracer.regionOverlay(QPoint(60, 60), Qt::red, &bounds);
    tracer.regionOverlay(QPoint(280, 100), Qt::red, &bounds);
    QPolygon polygon;
    QCOMPARE(tracer.trace(QPoint(150, 60), &polygon), ULVTracer::Traced);
    QCOMPARE(tracer.fillCount(), 1);
    // Onto the wall: another region; back in the room: filled anew, and the
    // wall's region left no trace in the mask (the room comes out the same).
    tracer.regionOverlay(QPoint(44, 100), Qt::red, &bounds);
    QCOMPARE(tracer.fillCount(), 2);
    QCOMPARE(bounds, QRect(40, 40, 260, 220));
    tracer.regionOverlay(QPoint(100, 200), Qt::red, &bounds);
    QCOMPARE(tracer.fillCount(), 3);
    QCOMPARE(bounds, QRect(48, 48, 244, 204));
    QPolygon again;
    QCOMPARE(tracer.trace(QPoint(100, 200), &again), ULVTracer::Traced);
    QCOMPARE(again, polygon);
    // A new tolerance gives another region.
    tracer.setTolerance(tracer.tolerance() + 1);
    tracer.regionOverlay(QPoint(100, 200), Qt::red, &bounds);
    QCOMPARE(tracer.fillCount(), 4);
}

void TestTracer::hoverOverlayCoversRegion()
{
    ULVTracer tracer;
    tracer.setImage(lRoom());
    QRect bounds;
    const QColor tint(0, 120, 255, 100);
    const QImage overlay = tracer.regionOverlay(QPoint(100, 200), tint, &bounds);
    QCOMPARE(overlay.size(), bounds.size());
    // Inside the room: the tint; in the L's missing corner (outside the room
    // but inside its box): nothing.
    QCOMPARE(overlay.pixel(QPoint(100, 200) - bounds.topLeft()), qPremultiply(tint.rgba()));
    QCOMPARE(overlay.pixel(QPoint(250, 200) - bounds.topLeft()), 0u);
    QCOMPARE(overlay.pixel(QPoint(48, 48) - bounds.topLeft()), qPremultiply(tint.rgba()));
}

void TestTracer::settingsClamped()
{
    ULVTracer tracer;
    QCOMPARE(tracer.tolerance(), 32);
    QCOMPARE(tracer.detail(), 2.0);
    tracer.setTolerance(300);
    QCOMPARE(tracer.tolerance(), 255);
    tracer.setTolerance(-4);
    QCOMPARE(tracer.tolerance(), 0);
    tracer.setDetail(0.1);
    QCOMPARE(tracer.detail(), 0.5);
    tracer.setDetail(100);
    QCOMPARE(tracer.detail(), 20.0);
    tracer.setDetail(std::nan(""));
    QCOMPARE(tracer.detail(), 20.0);
}

void TestTracer::imageNotCopied()
{
    // A three-byte image is read in place: the tracer shares its data and
    // never detaches it.
    const QImage image = filledRect().convertToFormat(QImage::Format_RGB888);
    const uchar *before = image.constBits();
    ULVTracer tracer;
    tracer.setImage(image);
    QPolygon polygon;
    QCOMPARE(tracer.trace(QPoint(120, 100), &polygon), ULVTracer::Traced);
    QCOMPARE(tracer.image().constBits(), before);
    QCOMPARE(image.constBits(), before);
}

QTEST_GUILESS_MAIN(TestTracer)
#include "tst_tracer.moc"
