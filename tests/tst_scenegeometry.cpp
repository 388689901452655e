// The plane geometry behind polygon vertex insertion.
#include "ulvscene.h"

#include <QTest>

using Points = QVector<QPointF>;

class TestSceneGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void distanceToSegment_data();
    void distanceToSegment();
    void insertionIndex_data();
    void insertionIndex();
};

void TestSceneGeometry::distanceToSegment_data()
{
    QTest::addColumn<QPointF>("p");
    QTest::addColumn<QPointF>("a");
    QTest::addColumn<QPointF>("b");
    QTest::addColumn<double>("expected");

    QTest::newRow("above the middle") << QPointF(5, 3) << QPointF(0, 0) << QPointF(10, 0) << 3.0;
    // The foot of the perpendicular would be at x = 13, past b, so the distance is to (10, 0):
    // legs 3 and 4 give 5.
    QTest::newRow("beyond b: distance to b") << QPointF(13, 4) << QPointF(0, 0) << QPointF(10, 0) << 5.0;
    QTest::newRow("before a: distance to a") << QPointF(-3, -4) << QPointF(0, 0) << QPointF(10, 0) << 5.0;
    // QCOMPARE compares doubles relatively, so an expected 0.0 needs an exact zero. The point is
    // the exact middle of the segment, which avoids rounding.
    QTest::newRow("on the segment") << QPointF(2, 2) << QPointF(0, 0) << QPointF(4, 4) << 0.0;
    // A projection onto this segment would divide by its squared length, 0; the distance to the
    // single point is expected instead.
    QTest::newRow("zero-length segment") << QPointF(3, 4) << QPointF(0, 0) << QPointF(0, 0) << 5.0;
}

void TestSceneGeometry::distanceToSegment()
{
    QFETCH(QPointF, p);
    QFETCH(QPointF, a);
    QFETCH(QPointF, b);
    QFETCH(double, expected);
    QCOMPARE(ULV::distanceToSegment(p, a, b), expected);
    // Swapping the ends must not change the result, so each row also covers the clamping at the
    // other end.
    QCOMPARE(ULV::distanceToSegment(p, b, a), expected);
    QCOMPARE(ULV::distance(QPointF(1, 1), QPointF(4, 5)), 5.0);
}

void TestSceneGeometry::insertionIndex_data()
{
    QTest::addColumn<Points>("vertices");
    QTest::addColumn<QPointF>("p");
    QTest::addColumn<int>("index");

    // The result is where the new vertex goes in the list: 1 puts it between vertices 0 and 1. For
    // the closing edge from the last vertex to the first, 0 is expected, not 4.
    const Points square{{10, 10}, {100, 10}, {100, 100}, {10, 100}};
    QTest::newRow("top edge, nearer the first vertex") << square << QPointF(40, 5) << 1;
    QTest::newRow("top edge, nearer the second vertex") << square << QPointF(80, 5) << 1;
    QTest::newRow("right edge") << square << QPointF(105, 40) << 2;
    QTest::newRow("bottom edge") << square << QPointF(60, 104) << 3;
    QTest::newRow("closing edge, near the last vertex") << square << QPointF(5, 60) << 0;
    QTest::newRow("closing edge, near the first vertex") << square << QPointF(5, 40) << 0;
    QTest::newRow("equal distances: first vertex wins") << square << QPointF(55, 4) << 1;
    // The right edge is 8 away, while the bottom edge is nearest at its corner (100, 100), about
    // 9.4 away, so the point goes between vertices 1 and 2.
    QTest::newRow("outside a corner, nearer the previous edge") << square << QPointF(108, 95) << 2;
    // The closing edge from (50, 50) to (0, 0) runs through (1, 1), so it wins over the edge
    // between the two equal vertices.
    QTest::newRow("zero-length edge after k") << Points{{0, 0}, {0, 0}, {50, 0}, {50, 50}}
                                              << QPointF(1, 1) << 0;
    QTest::newRow("zero-length edge before k") << Points{{0, 0}, {50, 0}, {50, 50}, {0, 0}}
                                               << QPointF(1, -1) << 0;
    // 0 is also the one valid insertion position in an empty list.
    QTest::newRow("empty outline") << Points{} << QPointF(1, 1) << 0;
}

void TestSceneGeometry::insertionIndex()
{
    QFETCH(Points, vertices);
    QFETCH(QPointF, p);
    QFETCH(int, index);
    QCOMPARE(ULV::insertionIndex(p, vertices), index);
}

QTEST_MAIN(TestSceneGeometry)
#include "tst_scenegeometry.moc"
