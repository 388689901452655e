#ifndef ULVGEOMETRY_H
#define ULVGEOMETRY_H

// Geometry of image-map areas, without any graphics item: shape kinds and their
// names, the text of the coords attribute read and written by our own rules,
// the way browsers read the same attributes, and point-in-area tests.
//
// Two readings of a coords text live side by side here on purpose:
// - ours (readCoords/coordsText) is strict. The canvas, the .map reader and
//   the properties panel use it: a text that does not fit the shape is refused,
//   so a typing error is reported instead of silently becoming another shape.
// - the browsers' (htmlShape) never refuses: it follows the HTML rules for
//   lists of floating-point numbers and the image-map processing model, so the
//   checker, test mode and the command line see what a visitor's browser sees.

#include <QPointF>
#include <QPolygonF>
#include <QRectF>
#include <QSizeF>
#include <QString>
#include <QStringView>
#include <QVarLengthArray>
#include <QVector>

#include <optional>

namespace ULV {

// Shape kinds of an area. The rectangle and circle tools use the same numbers;
// 4 is the freehand tool, whose outlines are polygons. An item of any other
// value behaves as a polygon on the canvas. DefaultShape is HTML's "default"
// (the whole image): areas of that kind may be kept and written, but the canvas
// has nothing to draw for them.
enum ShapeType : int {
    RectShape = 1,
    CircleShape = 2,
    PolyShape = 3,
    DefaultShape = 5
};

} // namespace ULV

// The text of the shape attribute for a shape kind: "circle" for 2, "poly" for 3
// and 4 (the freehand tool draws polygons), "default" for DefaultShape, "rect"
// for everything else.
QString shapeName(int shapeType);

// Rounds half away from zero (2.5 gives 3, -2.5 gives -3), saturating at the
// ends of the int range; NaN gives 0. Every whole-pixel value of the program
// (mouse positions, coords written from the canvas, the status bar) goes
// through this one rule.
int roundHalfAway(double value);
QPointF roundHalfAway(const QPointF &point);
// Truncates toward zero, saturating at the ends of the int range; NaN gives 0.
int truncToInt(double value);

// ---- Our own coords text ----------------------------------------------------

// A coordinate as we write it: a whole number exactly ("1000000", never an
// exponent form), any other value with the fewest digits that read back as the
// same double; never a minus sign on zero.
QString formatCoordinate(double value);

// The numbers of a coords text by our rule: split at every "," (empty parts
// kept), each part a number the toolkit's conversion accepts (white space
// around it, signs and exponents allowed), finite and with a truncation that
// fits an int. False when any part is not such a number.
using CoordValues = QVarLengthArray<double, 16>;
bool readCoordValues(QStringView text, CoordValues *values);
// Whether two coords texts hold the same numbers by that rule, however they
// are spelt ("4, 3, 87, 31" and "4,3,87,31"); false when either does not read.
bool sameCoordValues(QStringView a, QStringView b);

// Geometry of an area as the canvas places it from a coords text.
struct CoordsGeometry
{
    // Rectangle and circle: the box's corner (the item position) and its
    // signed whole-number size. Polygon: (0, 0).
    QPointF pos;
    int width = 0;
    int height = 0;
    // Polygon: the vertices in scene coordinates.
    QPolygonF points;
};

// Reads a coords text for a shape kind by our rule; false when it does not fit:
// - rectangle: exactly 4 values, each truncated toward zero, corners swapped
//   into order; the size must fit an int;
// - circle: exactly 3 values cx, cy, r; the box starts at (cx - r, cy - r),
//   unrounded, and its side is 2r truncated;
// - polygon (and any other kind but DefaultShape): at least 6 values, an even
//   count; the pairs are the vertices.
// - DefaultShape: never (there is no geometry to place).
bool readCoords(int shapeType, QStringView text, CoordsGeometry *geometry);

// The coords text of a shape on the canvas:
// - rectangle: box is the drawn box in scene coordinates (non-negative size);
//   x1 = round(left), y1 = round(top), x2 = x1 + round(width), y2 = y1 + round(height);
// - circle: centre rounded from the box's centre, radius round(width / 2);
// - polygon: the vertices (scene coordinates) unrounded.
// Values are joined by "," without spaces and written by formatCoordinate.
QString rectCoordsText(const QRectF &box);
QString circleCoordsText(const QRectF &box);
QString polyCoordsText(const QPolygonF &points);

// ---- The browsers' reading (HTML image-map processing) ------------------------

namespace ULV {

// The state of a shape attribute: "rect"/"rectangle", "circle"/"circ",
// "poly"/"polygon" and "default", ASCII case-insensitive; a missing, empty or
// unknown value is a rectangle.
ShapeType htmlShapeKind(QStringView shapeAttribute);

// HTML's rules for parsing a floating-point number value: leading white space
// skipped, an optional "-" or "+", digits with an optional fraction (".5" is
// allowed) and exponent; whatever follows the number is ignored. Nothing when
// no number starts there or its value is beyond the range of a double. Never
// returns -0.
std::optional<double> htmlNumber(QStringView text);

// HTML's rules for parsing a list of floating-point numbers: separators are
// white space, "," and ";" and runs of them count as one; junk before a number
// is skipped; a token that holds no number counts as 0.
QVector<double> htmlNumberList(QStringView text);

// An area as a browser sees it.
struct Shape
{
    ShapeType kind = RectShape;
    // No region at all: too few numbers for the kind, or a circle whose
    // radius is not above zero. An empty shape is never hit.
    bool empty = true;
    QRectF rect;        // RectShape: from (x1, y1) to (x2, y2), corners in order
    QPointF centre;     // CircleShape
    double radius = 0.0;
    QPolygonF polygon;  // PolyShape: the vertices, not closed
};

// The shape of an area from its numbers, as browsers process it: a rectangle
// takes the first 4 numbers, its corners put in order; a circle the first 3,
// with a radius above zero; a polygon needs at least 6 numbers and drops an odd
// last one; default needs none and covers the whole image.
Shape htmlShape(ShapeType kind, const QVector<double> &numbers);
Shape htmlShape(QStringView shapeAttribute, QStringView coordsAttribute);

// Whether a point of the image (CSS pixels from its top-left corner) falls in
// the shape, as browsers hit-test areas: the outline belongs to the shape; the
// inside of a polygon follows the even-odd rule; default covers the image of
// the given size (edges included).
bool shapeContains(const Shape &shape, const QPointF &point, const QSizeF &imageSize = QSizeF());

} // namespace ULV

#endif // ULVGEOMETRY_H
