#include <QTest>

#include "ulvgeometry.h"
#include "ulvhittester.h"

// Which area a click activates, on one map of overlapping shapes (image 200 x
// 200), in this order:
//   0 rect 20,20,80,80
//   1 circle 70,70,30          (under the rectangle where they meet)
//   2 poly 100,20,180,100,180,20,100,100   (a bow-tie: crosses itself at 140,60)
//   3 rect 120,40,160,80       (partly under the bow-tie, reachable in its gaps)
//   4 rect 10,150,10,190       (no width: never hit)
//   5 poly: a square 110..190 with a square hole 130..170, drawn as one outline
//      (out to the inner square and back along the same edge): even-odd leaves
//      the hole out

//   6 rect 150,160,250,250     (runs past the image's edge)
class TestHitTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void areaAt_data();
    void areaAt();
    void areasAt();
    void candidates();
    void noImageSize();

private:
    ULVHitTester m_hits;
};

void TestHitTest::initTestCase()
{
    const char *areas[][2] = {
        {"rect", "20,20,80,80"},
        {"circle", "70,70,30"},
        {"poly", "100,20,180,100,180,20,100,100"},
        {"rect", "120,40,160,80"},
        {"rect", "10,150,10,190"},
        {"poly", "110,130,190,130,190,190,110,190,110,130,130,150,170,150,170,170,130,170,130,150"},
        {"rect", "150,160,250,250"},
    };
    QVector<ULV::Shape> shapes;
    for (const auto &area : areas)
        shapes.append(ULV::htmlShape(QString::fromLatin1(area[0]), QString::fromLatin1(area[1])));
    m_hits = ULVHitTester(shapes, QSizeF(200, 200));
}

void TestHitTest::areaAt_data()
{
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<int>("area");

    QTest::newRow("rectangle inside") << QPointF(30, 30) << 0;
    QTest::newRow("rectangle top-left corner") << QPointF(20, 20) << 0;
    QTest::newRow("rectangle bottom-right corner") << QPointF(80, 80) << 0;
    QTest::newRow("just outside the rectangle") << QPointF(19, 30) << -1;
    QTest::newRow("rectangle wins over the circle after it") << QPointF(75, 75) << 0;
    QTest::newRow("circle where the rectangle is not") << QPointF(90, 90) << 1;
    QTest::newRow("circle edge") << QPointF(100, 70) << 1;
    QTest::newRow("beside the circle's edge") << QPointF(99, 99) << -1;
    QTest::newRow("bow-tie left wing") << QPointF(110, 60) << 2;
    QTest::newRow("bow-tie right wing") << QPointF(170, 60) << 2;
    QTest::newRow("bow-tie crossing point") << QPointF(140, 60) << 2;
    QTest::newRow("bow-tie vertex") << QPointF(100, 20) << 2;
    QTest::newRow("rectangle in the bow-tie's upper gap") << QPointF(140, 42) << 3;
    QTest::newRow("rectangle in the bow-tie's lower gap") << QPointF(140, 78) << 3;
    QTest::newRow("bow-tie over the rectangle") << QPointF(125, 60) << 2;
    QTest::newRow("flat rectangle, on its line") << QPointF(10, 170) << -1;
    QTest::newRow("ring, solid part") << QPointF(120, 140) << 5;
    QTest::newRow("ring, even-odd hole") << QPointF(150, 160) << 6;
    QTest::newRow("ring hole, away from the rectangle") << QPointF(140, 155) << -1;
    QTest::newRow("ring's inner edge") << QPointF(130, 160) << 5;
    QTest::newRow("rectangle past the image, inside it") << QPointF(199, 199) << 6;
    QTest::newRow("image's last pixel") << QPointF(199, 170) << 6;
    QTest::newRow("just past the image's last pixel") << QPointF(200, 180) << -1;
    QTest::newRow("outside the image") << QPointF(220, 220) << -1;
    QTest::newRow("negative position") << QPointF(-1, -1) << -1;
}

void TestHitTest::areaAt()
{
    QFETCH(QPointF, point);
    QFETCH(int, area);
    QCOMPARE(m_hits.areaAt(point), area);
    // The first of all the areas holding the point, whichever way it is asked.
    const QVector<int> all = m_hits.areasAt(point);
    QCOMPARE(all.isEmpty() ? -1 : all.constFirst(), area);
}

void TestHitTest::areasAt()
{
    QCOMPARE(m_hits.areasAt(QPointF(75, 75)), (QVector<int>{0, 1}));
    QCOMPARE(m_hits.areasAt(QPointF(125, 60)), (QVector<int>{2, 3}));
    QCOMPARE(m_hits.areasAt(QPointF(180, 180)), (QVector<int>{5, 6}));
    QVERIFY(m_hits.areasAt(QPointF(5, 5)).isEmpty());
}

void TestHitTest::candidates()
{
    // Earlier areas whose boxes meet the box of area 3.
    QCOMPARE(m_hits.candidates(m_hits.pixelBounds(3), 3), (QVector<int>{2}));
    QCOMPARE(m_hits.candidates(m_hits.pixelBounds(1), 1), (QVector<int>{0}));
    QVERIFY(m_hits.candidates(m_hits.pixelBounds(0), 0).isEmpty());
    QVERIFY(!m_hits.isUsable(4));
    QVERIFY(m_hits.pixelBounds(4).isNull());
}

// Without the image's size every position counts, however far.
void TestHitTest::noImageSize()
{
    const ULVHitTester hits({ULV::htmlShape(u"rect", u"1000,1000,2000,2000"), ULV::htmlShape(u"circle", u"-50,-50,10")},
                            QSizeF());
    QCOMPARE(hits.areaAt(QPointF(1500, 1500)), 0);
    QCOMPARE(hits.areaAt(QPointF(-50, -45)), 1);
    QCOMPARE(hits.areaAt(QPointF(0, 0)), -1);
}

QTEST_MAIN(TestHitTest)
#include "tst_hittest.moc"
