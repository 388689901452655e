// Zoom to fit: the fitted zoom for wide, tall, tiny and huge pictures, and the
// margin around an area that "zoom to area" fits.
#include "ulvzoomfit.h"

#include <QTest>

class TestZoomFit : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fitZoom_data();
    void fitZoom();
    void areaFitRect_data();
    void areaFitRect();
};

void TestZoomFit::fitZoom_data()
{
    QTest::addColumn<QSizeF>("content");
    QTest::addColumn<QSizeF>("available");
    QTest::addColumn<double>("zoom");

    // The viewport is 1000 x 600 in every row but the empty ones.
    const QSizeF viewport(1000, 600);
    // The smaller ratio wins: 1000/4000 is 25 %, 600/1000 is 60 %.
    QTest::newRow("wide: the width decides") << QSizeF(4000, 1000) << viewport << 25.0;
    QTest::newRow("tall: the height decides") << QSizeF(500, 3000) << viewport << 20.0;
    QTest::newRow("same shape as the view") << QSizeF(2000, 1200) << viewport << 50.0;
    // 1000/3000 is 33.333 %, cut to two decimals. 33.34 would make the picture 1000.2 wide, over
    // the viewport's 1000.
    QTest::newRow("rounded down, never over") << QSizeF(3000, 100) << viewport << 33.33;
    QTest::newRow("small: enlarged") << QSizeF(250, 100) << viewport << 400.0;
    QTest::newRow("tiny: held at the largest step") << QSizeF(16, 16) << viewport << 600.0;
    // Fitting would take 1000/500000, or 0.2 %; held at 1 % the picture is 5000 wide and does not
    // fit.
    QTest::newRow("huge: held at 1 %") << QSizeF(500000, 1000) << viewport << 1.0;
    // With a zero size there is no ratio to take, so 100 % is expected.
    QTest::newRow("empty picture") << QSizeF(0, 0) << viewport << 100.0;
    QTest::newRow("no viewport") << QSizeF(400, 300) << QSizeF(0, 0) << 100.0;
}

void TestZoomFit::fitZoom()
{
    QFETCH(QSizeF, content);
    QFETCH(QSizeF, available);
    QFETCH(double, zoom);
    QCOMPARE(ULV::fitZoom(content, available), zoom);
    // Whatever the rounding, the content fits.
    if (!available.isEmpty() && zoom > ULV::MinFitZoom && zoom < ULV::MaxFitZoom) {
        // Rows held at either limit are skipped, because the picture held at 1 % is wider than the
        // view.
        QVERIFY(content.width() * zoom / 100.0 <= available.width());
        QVERIFY(content.height() * zoom / 100.0 <= available.height());
    }
}

void TestZoomFit::areaFitRect_data()
{
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<QRectF>("fitted");

    // The margins are 300/10 = 30 and 100/10 = 10, added on both sides: 100 - 30 = 70, 300 + 60 =
    // 360.
    QTest::newRow("a tenth on every side") << QRectF(100, 200, 300, 100) << QRectF(70, 190, 360, 120);
    // A tenth would be 2 and 0.5, so both margins rise to 4: 20 + 8 = 28, 5 + 8 = 13.
    QTest::newRow("at least 4 pixels") << QRectF(10, 10, 20, 5) << QRectF(6, 6, 28, 13);
    QTest::newRow("a point") << QRectF(50, 50, 0, 0) << QRectF(46, 46, 8, 8);
}

void TestZoomFit::areaFitRect()
{
    QFETCH(QRectF, box);
    QFETCH(QRectF, fitted);
    QCOMPARE(ULV::areaFitRect(box), fitted);
}

QTEST_GUILESS_MAIN(TestZoomFit)
#include "tst_zoomfit.moc"
