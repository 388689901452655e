// Area geometry without any graphics item: shape names, rounding, our coords
// text both ways, the browsers' reading of shape and coords, and hit tests.
#include "ulvgeometry.h"

#include <QTest>

#include <cmath>
#include <limits>

using Numbers = QVector<double>;
using Points = QVector<QPointF>;

namespace {

// What the canvas writes back after placing an item from `geometry`: its box
// is drawn with a non-negative size whatever the sign of the stored one.
QString canvasText(int shape, const CoordsGeometry &geometry)
{
    // A box at 60,60 with size -20 by -20 becomes one at 40,40 with size 20 by 20, which describes
    // the same circle around 50,50.
    const QRectF box = QRectF(geometry.pos, QSizeF(geometry.width, geometry.height)).normalized();
    if (shape == ULV::RectShape)
        return rectCoordsText(box);
    if (shape == ULV::CircleShape)
        return circleCoordsText(box);
    // Any other shape number ends here too, which the row with kind 7 relies on. The text comes
    // from the points, not from the box.
    return polyCoordsText(geometry.points);
}

} // namespace

// Each test takes its rows from the function of the same name ending in _data; placement has none
// and spells out its cases. Several slots share their name with the function they test, so those
// calls need the :: or ULV:: prefix: without it the compiler would find the slot instead.
class TestGeometry : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void shapeNames_data();
    void shapeNames();
    void rounding_data();
    void rounding();
    void formatCoordinate_data();
    void formatCoordinate();
    void readCoords_data();
    void readCoords();
    void placement();
    void writtenTextReadsBack_data();
    void writtenTextReadsBack();
    void htmlShapeKind_data();
    void htmlShapeKind();
    void htmlNumber_data();
    void htmlNumber();
    void htmlNumberList_data();
    void htmlNumberList();
    void htmlShape_data();
    void htmlShape();
    void hitTest_data();
    void hitTest();
};

void TestGeometry::shapeNames_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("name");
    QTest::newRow("rect") << 1 << "rect";
    QTest::newRow("circle") << 2 << "circle";
    QTest::newRow("poly") << 3 << "poly";
    // Two shape numbers share the name poly, so a name alone does not lead back to a single
    // number.
    QTest::newRow("freehand tool") << 4 << "poly";
    // The cast matters: Qt Test requires the type of a value to match its column, and this column
    // is int.
    QTest::newRow("default") << int(ULV::DefaultShape) << "default";
    QTest::newRow("select tool") << 0 << "rect";
}

void TestGeometry::shapeNames()
{
    QFETCH(int, shape);
    QFETCH(QString, name);
    QCOMPARE(shapeName(shape), name);
}

void TestGeometry::rounding_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<int>("rounded");
    // The same value goes through both conversions, because they differ: 2.5 rounds to 3 but
    // truncates to 2.
    QTest::addColumn<int>("truncated");
    const double big = 1e12;
    const int top = std::numeric_limits<int>::max();
    const int bottom = std::numeric_limits<int>::min();
    QTest::newRow("half up") << 2.5 << 3 << 2;
    // Both conversions treat the sign symmetrically. Rounding moves -2.5 outward to -3, while
    // truncating drops the fraction and gives -2, not the floor.
    QTest::newRow("negative half away") << -2.5 << -3 << -2;
    QTest::newRow("minus a half") << -0.5 << -1 << 0;
    QTest::newRow("below half") << 2.49 << 2 << 2;
    QTest::newRow("negative below half") << -0.49 << 0 << 0;
    // Converting a double beyond the int range with a plain cast is undefined behaviour in C++, so
    // the functions must clamp to the nearest limit before they convert.
    QTest::newRow("saturates high") << big << top << top;
    QTest::newRow("saturates low") << -big << bottom << bottom;
    // NaN is neither above nor below a limit, so clamping by comparison would not catch it. The
    // expected result is 0.
    QTest::newRow("nan") << std::nan("") << 0 << 0;
    QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << top << top;
}

void TestGeometry::rounding()
{
    QFETCH(double, value);
    QFETCH(int, rounded);
    QFETCH(int, truncated);
    QCOMPARE(roundHalfAway(value), rounded);
    QCOMPARE(truncToInt(value), truncated);
    // The point version must round each coordinate on its own: 2.5,-2.5 gives 3,-3. The guard
    // leaves out NaN, infinity and the clamped values, since the int limits are not mirror images
    // and negating the lowest int overflows.
    if (std::isfinite(value) && std::abs(value) < 1e6)
        QCOMPARE(roundHalfAway(QPointF(value, -value)), QPointF(rounded, -rounded));
}

void TestGeometry::formatCoordinate_data()
{
    QTest::addColumn<double>("value");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << 0.0 << "0";
    // A minus sign must not reach the text. The value still passes the comparison after reading
    // back, because 0.0 and -0.0 are equal.
    QTest::newRow("negative zero") << -0.0 << "0";
    QTest::newRow("small integer") << 42.0 << "42";
    QTest::newRow("negative integer") << -17.0 << "-17";
    // The usual general format with six significant digits would give an exponent here and would
    // drop the last digit of the next row.
    QTest::newRow("a million, not 1e+06") << 1000000.0 << "1000000";
    QTest::newRow("seven digits") << 1234567.0 << "1234567";
    QTest::newRow("int limit") << 2147483647.0 << "2147483647";
    QTest::newRow("half") << 10.5 << "10.5";
    QTest::newRow("fraction of a large value") << 1234567.25 << "1234567.25";
    QTest::newRow("tenth") << 0.1 << "0.1";
    // General number formats switch to an exponent for values this small, so plain digits have to
    // be asked for.
    QTest::newRow("tiny fraction without exponent") << 0.0000125 << "0.0000125";
    QTest::newRow("many digits") << 10.123456789 << "10.123456789";
}

void TestGeometry::formatCoordinate()
{
    QFETCH(double, value);
    QFETCH(QString, text);
    QCOMPARE(::formatCoordinate(value), text);
    bool ok = false;
    // The text must also lead back to the value. QCOMPARE allows doubles a tiny relative
    // difference, so the exact text match above is the stricter of the two checks.
    QCOMPARE(text.toDouble(&ok), value);
    QVERIFY(ok);
}

// Our reading of a coords text, and what the canvas writes back after placing
// an item from it.
void TestGeometry::readCoords_data()
{
    QTest::addColumn<int>("shape");
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("accepted");
    // Compared for accepted rows alone; rejected rows leave it empty.
    QTest::addColumn<QString>("written");

    // The corners may come in any order. The box starts at 5,8 and measures 5 by 12, so the
    // smaller corner is written first.
    QTest::newRow("rect swapped corners") << 1 << "10,20,5,8" << true << "5,8,10,20";
    // Each value loses its fraction instead of being rounded: 1.9 becomes 1 and 10.5 becomes 10.
    QTest::newRow("rect truncates") << 1 << "1.9,2.9,10.5,10.5" << true << "1,2,10,10";
    // Dropping the fraction of -1.9 gives -1. Taking the floor would give -2 and shift the corner
    // outward.
    QTest::newRow("rect negative truncates toward zero") << 1 << "-1.9,-2.9,3,4" << true << "-1,-2,3,4";
    QTest::newRow("rect million written exactly") << 1 << "0,0,1000000,5" << true << "0,0,1000000,5";
    // The two x values differ in the seventh digit. Text with six significant digits would make
    // them equal and flatten the box.
    QTest::newRow("rect seven digits read back the same") << 1 << "1234567,0,1234568,5" << true
                                                           << "1234567,0,1234568,5";
    QTest::newRow("rect spaces around numbers") << 1 << " 1, 2 ,3,4 " << true << "1,2,3,4";
    QTest::newRow("rect three values") << 1 << "1,2,3" << false << "";
    QTest::newRow("rect five values") << 1 << "1,2,3,4,5" << false << "";
    QTest::newRow("rect trailing comma") << 1 << "1,2,3,4," << false << "";
    QTest::newRow("rect word") << 1 << "1,2,x,4" << false << "";
    // This reader is stricter than ULV::htmlNumberList, which accepts semicolons as separators.
    QTest::newRow("rect semicolons are not ours") << 1 << "1;2;3;4" << false << "";
    QTest::newRow("rect empty") << 1 << "" << false << "";
    QTest::newRow("rect inf") << 1 << "0,0,inf,4" << false << "";
    QTest::newRow("rect nan") << 1 << "nan,0,3,4" << false << "";
    QTest::newRow("rect beyond int") << 1 << "0,0,3e9,4" << false << "";
    // Both corners fit an int, but the width between them, 4000000000, does not. Checking the
    // single numbers is not enough.
    QTest::newRow("rect width beyond int") << 1 << "-2000000000,0,2000000000,4" << false << "";
    // The width and height are exactly 2147483647, the largest int, so this is the widest box that
    // still passes.
    QTest::newRow("rect int limits") << 1 << "-2147483647,0,0,2147483647" << true
                                     << "-2147483647,0,0,2147483647";

    QTest::newRow("circle") << 2 << "50,50,10" << true << "50,50,10";
    // The diameter 20.8 is cut to 20. The box then runs from 39.6 to 59.6, so its centre 49.6
    // rounds back to 50 and the radius is 10.
    QTest::newRow("circle fractional radius") << 2 << "50,50,10.4" << true << "50,50,10";
    // The box starts at 0,0 and is 5 wide. Its centre and radius are 2.5, and each rounds to 3, so
    // a half that the box keeps is settled when the text is written.
    QTest::newRow("circle width 5 rounds half away") << 2 << "2.5,2.5,2.5" << true << "3,3,3";
    // Accepted here, whereas ULV::htmlShape calls a circle with a negative radius empty.
    QTest::newRow("circle negative radius draws the same circle") << 2 << "50,50,-10" << true << "50,50,10";
    QTest::newRow("circle two values") << 2 << "1,2" << false << "";
    QTest::newRow("circle four values") << 2 << "1,2,3,4" << false << "";
    QTest::newRow("circle empty") << 2 << "" << false << "";
    // The radius alone would fit an int, but the diameter of 3e9 does not.
    QTest::newRow("circle huge radius") << 2 << "0,0,1.5e9" << false << "";
    QTest::newRow("circle infinite centre") << 2 << "-inf,0,3" << false << "";

    QTest::newRow("poly triangle") << 3 << "1,2,3,4,5,6" << true << "1,2,3,4,5,6";
    // Polygon points keep their fractions, in contrast to the corners of a rect.
    QTest::newRow("poly keeps decimals") << 3 << "10.5,20,30,40,50,60" << true << "10.5,20,30,40,50,60";
    QTest::newRow("poly keeps every digit") << 3 << "10.123456789,0,1,1,2,0" << true
                                            << "10.123456789,0,1,1,2,0";
    QTest::newRow("poly large fractional value") << 3 << "1234567.5,0,1,1,2,0" << true
                                                 << "1234567.5,0,1,1,2,0";
    QTest::newRow("poly odd count") << 3 << "1,2,3,4,5" << false << "";
    QTest::newRow("poly too few") << 3 << "1,2,3,4" << false << "";
    // A missing number is an error here. The HTML list reader would take the two commas as one
    // separator.
    QTest::newRow("poly empty part") << 3 << "1,2,,4,5,6" << false << "";
    QTest::newRow("poly empty") << 3 << "" << false << "";
    QTest::newRow("poly nan") << 3 << "1,2,3,4,5,nan" << false << "";
    // An exponent may be read but is not written back: 1e2 comes out as 100.
    QTest::newRow("poly exponent input") << 3 << "1e2,2,3,4,5,6" << true << "100,2,3,4,5,6";
    QTest::newRow("other kind acts as polygon") << 7 << "1,2,3,4,5,6" << true << "1,2,3,4,5,6";
    // Four numbers would do for a rect, yet this shape is refused whatever its text holds.
    QTest::newRow("default has no geometry") << int(ULV::DefaultShape) << "1,2,3,4" << false << "";
}

void TestGeometry::readCoords()
{
    QFETCH(int, shape);
    QFETCH(QString, text);
    QFETCH(bool, accepted);
    QFETCH(QString, written);
    CoordsGeometry geometry;
    QCOMPARE(::readCoords(shape, text, &geometry), accepted);
    // The geometry is looked at after success alone, so these rows promise nothing about its
    // contents after a rejected text.
    if (accepted)
        QCOMPARE(canvasText(shape, geometry), written);
}

void TestGeometry::placement()
{
    // Looks at the stored numbers directly. The rows of readCoords see them through the written
    // text, where normalising and rounding could hide a difference.
    CoordsGeometry rect;
    QVERIFY(::readCoords(ULV::RectShape, u"10,20,5,8", &rect));
    QCOMPARE(rect.pos, QPointF(5, 8));
    QCOMPARE(rect.width, 5);
    QCOMPARE(rect.height, 12);

    // The circle's box is not rounded: its corner keeps the fraction of the radius.
    CoordsGeometry circle;
    QVERIFY(::readCoords(ULV::CircleShape, u"50,50,10.4", &circle));
    QCOMPARE(circle.pos, QPointF(39.6, 39.6));
    // The diameter is 20.8 and loses its fraction, so this is 20 and not 21, although the corner
    // keeps its own.
    QCOMPARE(circle.width, 20);
    QCOMPARE(circle.height, 20);

    CoordsGeometry poly;
    QVERIFY(::readCoords(ULV::PolyShape, u"1,2,3,4,5,6", &poly));
    // The points hold image coordinates and the position stays at the origin. Moving it to the
    // first point as well would count that offset twice.
    QCOMPARE(poly.pos, QPointF(0, 0));
    QCOMPARE(poly.points, QPolygonF(Points{{1, 2}, {3, 4}, {5, 6}}));
}

// Whatever the canvas writes, it reads back to the same text.
void TestGeometry::writtenTextReadsBack_data()
{
    QTest::addColumn<int>("shape");
    // A row fills either the box or the points, and the shape number decides which one is used.
    QTest::addColumn<QRectF>("box");
    QTest::addColumn<Points>("points");
    QTest::newRow("rect of millions") << 1 << QRectF(1999999, 2500000, 1234567, 7654321) << Points{};
    // Left and top lie halfway between two integers on either side of zero, so -2.5 has to go to
    // -3 and 2.5 to 3.
    QTest::newRow("rect at fractions rounds half away") << 1 << QRectF(-2.5, 2.5, 10.5, 0.5) << Points{};
    // The odd diameter puts the centre at 4000000.5 and the radius at 1000000.5. The first writing
    // rounds them to 4000001 and 1000001, and from then on the text must stay the same.
    QTest::newRow("circle of millions") << 2 << QRectF(3000000, 3000000, 2000001, 2000001) << Points{};
    // These points need more than a short format: 1e-7 tempts it to use an exponent, and two
    // thirds has no finite decimal form, so enough digits must be written.
    QTest::newRow("polygon of awkward fractions")
        << 3 << QRectF() << Points{{0.1, 0.2}, {1e-7, 1234567.125}, {-0.3, 2.0 / 3.0}};
}

void TestGeometry::writtenTextReadsBack()
{
    QFETCH(int, shape);
    QFETCH(QRectF, box);
    QFETCH(Points, points);
    const QString once = shape == ULV::RectShape     ? rectCoordsText(box)
                         : shape == ULV::CircleShape ? circleCoordsText(box)
                                                     : polyCoordsText(QPolygonF(points));
    // A letter e would mean an exponent has slipped into the coords text.
    QVERIFY2(!once.contains(u'e'), qPrintable(once));
    CoordsGeometry geometry;
    QVERIFY2(::readCoords(shape, once, &geometry), qPrintable(once));
    // The text is compared, not the box: writing a rect or circle rounds it, so the box read back
    // may differ from the first one.
    QCOMPARE(canvasText(shape, geometry), once);
    // Polygons are written without rounding, so here the points themselves must come back.
    if (shape == ULV::PolyShape)
        QCOMPARE(geometry.points, QPolygonF(points));
}

void TestGeometry::htmlShapeKind_data()
{
    QTest::addColumn<QString>("attribute");
    QTest::addColumn<int>("kind");
    QTest::newRow("rect") << "rect" << 1;
    QTest::newRow("rectangle") << "rectangle" << 1;
    QTest::newRow("circle") << "circle" << 2;
    QTest::newRow("circ") << "circ" << 2;
    QTest::newRow("upper case CIRCLE") << "CIRCLE" << 2;
    QTest::newRow("poly") << "poly" << 3;
    QTest::newRow("mixed case Polygon") << "Polygon" << 3;
    QTest::newRow("default") << "default" << int(ULV::DefaultShape);
    QTest::newRow("DEFAULT") << "DEFAULT" << int(ULV::DefaultShape);
    QTest::newRow("missing or empty") << "" << 1;
    // An unknown word falls back to a rect, not to an error, so the coords are then read as
    // corners.
    QTest::newRow("unknown") << "triangle" << 1;
    // The keyword must match as a whole. The leading space makes this an unknown word, which ends
    // as a rect.
    QTest::newRow("spaces are not trimmed") << " circle" << 1;
    QTest::newRow("our freeHand is no HTML keyword") << "freeHand" << 1;
    QTest::newRow("only ASCII letters fold (Kelvin sign)") << QString::fromUtf8("CIRC\u212A") << 1;
}

void TestGeometry::htmlShapeKind()
{
    QFETCH(QString, attribute);
    QFETCH(int, kind);
    QCOMPARE(int(ULV::htmlShapeKind(attribute)), kind);
}

void TestGeometry::htmlNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("valid");
    // Rows marked invalid carry 0.0 just to fill the column; the test does not compare it.
    QTest::addColumn<double>("value");
    QTest::newRow("integer") << "42" << true << 42.0;
    QTest::newRow("leading white space") << " \t\n7" << true << 7.0;
    QTest::newRow("negative") << "-3.25" << true << -3.25;
    QTest::newRow("plus ignored") << "+8" << true << 8.0;
    QTest::newRow("leading point") << ".5" << true << 0.5;
    QTest::newRow("negative leading point") << "-.5" << true << -0.5;
    QTest::newRow("trailing point") << "5." << true << 5.0;
    // Reading stops at the first character that cannot continue the number and keeps what came
    // before.
    QTest::newRow("trailing text") << "12px" << true << 12.0;
    QTest::newRow("exponent") << "1.5e3" << true << 1500.0;
    QTest::newRow("capital exponent with sign") << "25E-1" << true << 2.5;
    QTest::newRow("point then exponent") << "5.e2" << true << 500.0;
    // An exponent counts once it has a digit. Without one the reader falls back to the digits
    // before the e, so this is 3 and not a failure.
    QTest::newRow("exponent without digits ignored") << "3e" << true << 3.0;
    QTest::newRow("exponent sign without digits ignored") << "3e+x" << true << 3.0;
    QTest::newRow("second point ends the number") << "1.2.3" << true << 1.2;
    QTest::newRow("negative zero is zero") << "-0" << true << 0.0;
    // Too small and too large are treated differently: underflow is a valid zero, while the
    // overflow in the next row gives no number.
    QTest::newRow("underflow is zero") << "1e-999999" << true << 0.0;
    QTest::newRow("overflow") << "1e400" << false << 0.0;
    QTest::newRow("empty") << "" << false << 0.0;
    QTest::newRow("only a sign") << "-" << false << 0.0;
    QTest::newRow("point alone") << "." << false << 0.0;
    QTest::newRow("letters") << "abc" << false << 0.0;
    // General parsers such as strtod accept this word, so it has to be ruled out by itself.
    QTest::newRow("infinity is no number") << "inf" << false << 0.0;
    QTest::newRow("long mantissa rounds to nearest") << "0.1000000000000000055511151231257827" << true << 0.1;
}

void TestGeometry::htmlNumber()
{
    QFETCH(QString, text);
    QFETCH(bool, valid);
    QFETCH(double, value);
    const std::optional<double> number = ULV::htmlNumber(text);
    QCOMPARE(number.has_value(), valid);
    // The optional may be read when it holds a value and not otherwise, so invalid rows stop after
    // the check above.
    if (valid) {
        QCOMPARE(*number, value);
        // QCOMPARE takes -0.0 and 0.0 as equal, so the sign bit is tested separately: a zero must
        // not carry a minus.
        QVERIFY(!std::signbit(*number) || *number != 0.0);
    }
}

void TestGeometry::htmlNumberList_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Numbers>("numbers");
    QTest::newRow("commas") << "1,2,3,4" << Numbers{1, 2, 3, 4};
    QTest::newRow("spaces and commas") << " 1, 2 ,3 , 4 " << Numbers{1, 2, 3, 4};
    QTest::newRow("semicolons") << "1;2;3" << Numbers{1, 2, 3};
    QTest::newRow("runs of separators count once") << "1,,2;; 3\t\n4" << Numbers{1, 2, 3, 4};
    QTest::newRow("leading and trailing separators") << ",;1,2," << Numbers{1, 2};
    // Characters in front of a number are dropped within its token, so x1 gives 1. In the row
    // above the tail is dropped instead.
    QTest::newRow("junk before a number skipped") << "x1,y2,+3" << Numbers{1, 2, 3};
    QTest::newRow("trailing text of a token ignored") << "10px,20px" << Numbers{10, 20};
    // The zero keeps the place of the token. Leaving it out would move the 3 forward and turn an x
    // into a y.
    QTest::newRow("token without number is zero") << "1,abc,3" << Numbers{1, 0, 3};
    QTest::newRow("trailing junk is a zero") << "1,2 x" << Numbers{1, 2, 0};
    QTest::newRow("lone minus is zero") << "1,-,3" << Numbers{1, 0, 3};
    QTest::newRow("fractions and exponents") << "0.5,.25,1e2" << Numbers{0.5, 0.25, 100};
    // ULV::htmlNumber reports no value for this text; in a list it becomes 0, so the 2 stays
    // second.
    QTest::newRow("overflow is zero") << "1e400,2" << Numbers{0, 2};
    QTest::newRow("empty") << "" << Numbers{};
    QTest::newRow("only separators") << " , ; " << Numbers{};
    // The no-break space does not separate tokens. It and the 2 behind it are the ignored tail of
    // the first token, so one number is left.
    QTest::newRow("non-ASCII space is junk") << QString::fromUtf8("1\u00a02") << Numbers{1};
}

void TestGeometry::htmlNumberList()
{
    QFETCH(QString, text);
    QFETCH(Numbers, numbers);
    QCOMPARE(ULV::htmlNumberList(text), numbers);
}

void TestGeometry::htmlShape_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("coords");
    // When this is true the test stops before the fields that follow, so their values in such rows
    // are fillers.
    QTest::addColumn<bool>("empty");
    QTest::addColumn<QRectF>("rect");
    QTest::addColumn<QPointF>("centre");
    QTest::addColumn<double>("radius");
    QTest::addColumn<Points>("polygon");
    // Stand for fields that a kind does not use. In rows that are not empty they are compared too,
    // so an unused field must keep its default value.
    const QRectF noRect;
    const QPointF noCentre;
    QTest::newRow("rect") << "rect" << "1,2,30,40" << false << QRectF(1, 2, 29, 38) << noCentre << 0.0 << Points{};
    // Each axis is ordered by itself: x runs from 10 to 30 and y from 20 to 40, which gives 20 by
    // 20.
    QTest::newRow("rect corners put in order") << "rect" << "30,40,10,20" << false << QRectF(10, 20, 20, 20)
                                               << noCentre << 0.0 << Points{};
    // The first four numbers decide: 1 to 3 and 2 to 4 make a box of 2 by 2.
    QTest::newRow("rect extra numbers dropped") << "rect" << "1,2,3,4,5,6" << false << QRectF(1, 2, 2, 2)
                                                << noCentre << 0.0 << Points{};
    QTest::newRow("rect too few") << "rect" << "1,2,3" << true << noRect << noCentre << 0.0 << Points{};
    QTest::newRow("missing shape is a rect") << "" << "0,0,5,5" << false << QRectF(0, 0, 5, 5) << noCentre
                                             << 0.0 << Points{};
    QTest::newRow("circle") << "circle" << "50,50,10" << false << noRect << QPointF(50, 50) << 10.0 << Points{};
    QTest::newRow("circ with extra numbers") << "circ" << "5,6,7,8" << false << noRect << QPointF(5, 6) << 7.0
                                             << Points{};
    QTest::newRow("circle zero radius") << "circle" << "5,5,0" << true << noRect << noCentre << 0.0 << Points{};
    QTest::newRow("circle negative radius") << "circle" << "50,50,-10" << true << noRect << noCentre << 0.0
                                            << Points{};
    QTest::newRow("circle too few") << "circle" << "5,5" << true << noRect << noCentre << 0.0 << Points{};
    QTest::newRow("poly") << "poly" << "0,0,10,0,0,10" << false << noRect << noCentre << 0.0
                          << Points{{0, 0}, {10, 0}, {0, 10}};
    QTest::newRow("polygon odd last dropped") << "polygon" << "0,0,10,0,0,10,99" << false << noRect << noCentre
                                              << 0.0 << Points{{0, 0}, {10, 0}, {0, 10}};
    // Dropping the odd fifth number leaves two points, one short of a polygon.
    QTest::newRow("poly too few") << "poly" << "0,0,10,0,5" << true << noRect << noCentre << 0.0 << Points{};
    // Not empty even without coords, because this kind needs none. Its extent comes from the image
    // size passed to ULV::shapeContains.
    QTest::newRow("default needs no numbers") << "default" << "" << false << noRect << noCentre << 0.0
                                              << Points{};
}

void TestGeometry::htmlShape()
{
    QFETCH(QString, shape);
    QFETCH(QString, coords);
    QFETCH(bool, empty);
    QFETCH(QRectF, rect);
    QFETCH(QPointF, centre);
    QFETCH(double, radius);
    QFETCH(Points, polygon);
    const ULV::Shape s = ULV::htmlShape(shape, coords);
    // Checked before the early return, so an empty shape must still report the right kind.
    QCOMPARE(int(s.kind), int(ULV::htmlShapeKind(shape)));
    QCOMPARE(s.empty, empty);
    if (empty)
        return;
    QCOMPARE(s.rect, rect);
    QCOMPARE(s.centre, centre);
    QCOMPARE(s.radius, radius);
    QCOMPARE(s.polygon, QPolygonF(polygon));
}

void TestGeometry::hitTest_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("coords");
    QTest::addColumn<QPointF>("point");
    QTest::addColumn<bool>("hit");
    QTest::newRow("rect inside") << "rect" << "10,10,20,20" << QPointF(15, 15) << true;
    QTest::newRow("rect top-left corner") << "rect" << "10,10,20,20" << QPointF(10, 10) << true;
    // The outline belongs to the shape, on the right and bottom sides as well. QRectF and polygon
    // tests often differ on such edges, so they need cases of their own.
    QTest::newRow("rect right edge") << "rect" << "10,10,20,20" << QPointF(20, 15) << true;
    QTest::newRow("rect just outside") << "rect" << "10,10,20,20" << QPointF(20.5, 15) << false;
    QTest::newRow("rect typed backwards") << "rect" << "20,20,10,10" << QPointF(15, 15) << true;
    QTest::newRow("circle centre") << "circle" << "50,50,10" << QPointF(50, 50) << true;
    QTest::newRow("circle on the outline") << "circle" << "50,50,10" << QPointF(60, 50) << true;
    // The point lies inside the box from 40 to 60, but its distance from the centre is about 12.7,
    // more than the radius of 10.
    QTest::newRow("circle box corner") << "circle" << "50,50,10" << QPointF(59, 59) << false;
    QTest::newRow("circle of no radius") << "circle" << "50,50,0" << QPointF(50, 50) << false;
    // Five corners joined so that the edges cross. The outline goes around the middle twice, and
    // the even-odd rule counts that as outside.
    const QString star = QStringLiteral("50,0,79,90,2,35,98,35,21,90");
    QTest::newRow("star point") << "poly" << star << QPointF(50, 10) << true;
    QTest::newRow("star centre is a hole (even-odd)") << "poly" << star << QPointF(50, 50) << false;
    QTest::newRow("star outside") << "poly" << star << QPointF(5, 80) << false;
    QTest::newRow("triangle vertex") << "poly" << "0,0,10,0,0,10" << QPointF(10, 0) << true;
    // On the slanted edge x and y add up to 10. This point lies exactly on it, and 6,6 in the next
    // row lies beyond.
    QTest::newRow("triangle slanted edge") << "poly" << "0,0,10,0,0,10" << QPointF(5, 5) << true;
    QTest::newRow("triangle beyond slanted edge") << "poly" << "0,0,10,0,0,10" << QPointF(6, 6) << false;
    QTest::newRow("poly too short hits nothing") << "poly" << "0,0,10,0" << QPointF(0, 0) << false;
    QTest::newRow("default inside the image") << "default" << "" << QPointF(99, 0) << true;
    QTest::newRow("default outside the image") << "default" << "" << QPointF(101, 5) << false;
}

void TestGeometry::hitTest()
{
    QFETCH(QString, shape);
    QFETCH(QString, coords);
    QFETCH(QPointF, point);
    QFETCH(bool, hit);
    // The image measures 100 by 80, which is what the rows for the default shape depend on: x 99
    // is inside and x 101 is not.
    QCOMPARE(ULV::shapeContains(ULV::htmlShape(shape, coords), point, QSizeF(100, 80)), hit);
}

QTEST_MAIN(TestGeometry)
#include "tst_geometry.moc"
