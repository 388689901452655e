#include "ulvgeometry.h"

#include <QLocale>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <limits>
#include <string>
#include <utility>

#include "ulv.h"

QString shapeName(int shapeType)
{
    switch (shapeType) {
    case ULV::CircleShape:
        return ULV::SHAPE_CIRCLE;
    case ULV::PolyShape:
    case 4: // the freehand tool draws polygons
        return ULV::SHAPE_POLY;
    case ULV::DefaultShape:
        return ULV::SHAPE_DEFAULT;
    default:
        return ULV::SHAPE_RECT;
    }
}

int truncToInt(double value)
{
    if (std::isnan(value))
        return 0;
    if (value >= double(std::numeric_limits<int>::max()))
        return std::numeric_limits<int>::max();
    if (value <= double(std::numeric_limits<int>::min()))
        return std::numeric_limits<int>::min();
    return int(value);
}

int roundHalfAway(double value)
{
    // std::round rounds halves away from zero whatever the rounding mode.
    return truncToInt(std::round(value));
}

QPointF roundHalfAway(const QPointF &point)
{
    return QPointF(roundHalfAway(point.x()), roundHalfAway(point.y()));
}

// ---- Our own coords text ----------------------------------------------------

QString formatCoordinate(double value)
{
    // Whole numbers within the exact range of a double print as integers; any
    // other value gets the shortest fixed-point form that reads back the same.
    if (value == 0.0)
        return QStringLiteral("0");
    if (std::isfinite(value) && std::trunc(value) == value && std::abs(value) < 9007199254740992.0)
        return QString::number(qint64(value));
    return QString::number(value, 'f', QLocale::FloatingPointShortest);
}

namespace {

// Numbers of coords texts are mostly short decimals: read those directly (a
// decimal of at most 15 digits divided by an exact power of ten is the correctly
// rounded value, as the general conversion gives) and leave anything else
// (white space, exponents, signs, inf, nan) to the toolkit's conversion.
double parseNumber(QStringView text, bool *ok)
{
    static const double powers[] = {1e0, 1e1, 1e2, 1e3, 1e4, 1e5, 1e6, 1e7, 1e8,
                                    1e9, 1e10, 1e11, 1e12, 1e13, 1e14, 1e15};
    const qsizetype n = text.size();
    qsizetype i = 0;
    bool negative = false;
    if (i < n && text[i] == u'-') {
        negative = true;
        ++i;
    }
    qint64 mantissa = 0;
    int digits = 0;
    int fraction = 0;
    bool seenPoint = false;
    bool fast = i < n;
    for (; i < n && fast; ++i) {
        const char16_t c = text[i].unicode();
        if (c >= u'0' && c <= u'9') {
            mantissa = mantissa * 10 + (c - u'0');
            if (++digits > 15)
                fast = false;
            if (seenPoint)
                ++fraction;
        } else if (c == u'.' && !seenPoint && digits > 0) {
            seenPoint = true;
        } else {
            fast = false;
        }
    }
    if (fast && digits > 0 && !(seenPoint && fraction == 0)) {
        *ok = true;
        const double value = double(mantissa) / powers[fraction];
        return negative ? -value : value;
    }
    return text.toDouble(ok);
}

// A value is usable when it is finite and its truncation fits an int, so no
// conversion further on can be undefined.
bool usable(double value)
{
    return std::isfinite(value) && value > -2147483649.0 && value < 2147483648.0;
}

QString joinCoordinates(std::initializer_list<double> values)
{
    QString text;
    for (double value : values) {
        if (!text.isEmpty())
            text += u',';
        text += formatCoordinate(value);
    }
    return text;
}

} // namespace

bool readCoordValues(QStringView text, CoordValues *values)
{
    values->clear();
    for (QStringView part : text.split(u',')) {
        bool ok = false;
        const double value = parseNumber(part, &ok);
        if (!ok || !usable(value))
            return false;
        values->append(value);
    }
    return true;
}

bool sameCoordValues(QStringView a, QStringView b)
{
    CoordValues first;
    CoordValues second;
    return readCoordValues(a, &first) && readCoordValues(b, &second) && first == second;
}

bool readCoords(int shapeType, QStringView text, CoordsGeometry *geometry)
{
    if (shapeType == ULV::DefaultShape)
        return false;
    CoordValues values;
    if (!readCoordValues(text, &values))
        return false;
    if (shapeType == ULV::RectShape) {
        if (values.size() != 4)
            return false;
        qint64 x1 = qint64(values[0]), y1 = qint64(values[1]);
        qint64 x2 = qint64(values[2]), y2 = qint64(values[3]);
        if (x1 > x2)
            std::swap(x1, x2);
        if (y1 > y2)
            std::swap(y1, y2);
        if (x2 - x1 > std::numeric_limits<int>::max() || y2 - y1 > std::numeric_limits<int>::max())
            return false;
        geometry->pos = QPointF(double(x1), double(y1));
        geometry->width = int(x2 - x1);
        geometry->height = int(y2 - y1);
        geometry->points.clear();
        return true;
    }
    if (shapeType == ULV::CircleShape) {
        if (values.size() != 3)
            return false;
        const double r = values[2];
        if (!usable(2 * r))
            return false;
        geometry->pos = QPointF(values[0] - r, values[1] - r);
        geometry->width = geometry->height = int(2 * r);
        geometry->points.clear();
        return true;
    }
    if (values.size() < 6 || values.size() % 2 != 0)
        return false;
    QPolygonF points;
    points.reserve(values.size() / 2);
    for (qsizetype i = 0; i < values.size(); i += 2)
        points.append(QPointF(values[i], values[i + 1]));
    geometry->pos = QPointF(0, 0);
    geometry->width = geometry->height = 0;
    geometry->points = std::move(points);
    return true;
}

QString rectCoordsText(const QRectF &box)
{
    const qint64 x1 = roundHalfAway(box.left());
    const qint64 y1 = roundHalfAway(box.top());
    const qint64 x2 = x1 + roundHalfAway(box.width());
    const qint64 y2 = y1 + roundHalfAway(box.height());
    return joinCoordinates({double(x1), double(y1), double(x2), double(y2)});
}

QString circleCoordsText(const QRectF &box)
{
    const int cx = roundHalfAway(box.left() + 0.5 * box.width());
    const int cy = roundHalfAway(box.top() + 0.5 * box.height());
    // The radius comes from the width alone: a circle's box is square.
    const qint64 r = std::abs(qint64(roundHalfAway(0.5 * box.width())));
    return joinCoordinates({double(cx), double(cy), double(r)});
}

QString polyCoordsText(const QPolygonF &points)
{
    QString text;
    text.reserve(int(points.size()) * 10);
    for (const QPointF &v : points) {
        if (!text.isEmpty())
            text += u',';
        text += formatCoordinate(v.x());
        text += u',';
        text += formatCoordinate(v.y());
    }
    return text;
}

// ---- The browsers' reading --------------------------------------------------

namespace ULV {

namespace {

bool isAsciiWhitespace(char16_t c)
{
    // HTML's ASCII whitespace: tab, line feed, form feed, carriage return, space.
    return c == u'\t' || c == u'\n' || c == u'\f' || c == u'\r' || c == u' ';
}

bool isDigit(char16_t c)
{
    return c >= u'0' && c <= u'9';
}

bool isSeparator(char16_t c)
{
    return isAsciiWhitespace(c) || c == u',' || c == u';';
}

// Where a number may start in a list: digits, "." and "-". Everything else
// before a number is junk and skipped (so is a "+").
bool mayStartNumber(char16_t c)
{
    return isDigit(c) || c == u'.' || c == u'-';
}

} // namespace

ShapeType htmlShapeKind(QStringView shapeAttribute)
{
    // ASCII case-insensitive: only A-Z fold, so no other letter (the Kelvin
    // sign, a dotted capital I) can spell a keyword.
    const auto is = [shapeAttribute](QLatin1StringView keyword) {
        if (shapeAttribute.size() != keyword.size())
            return false;
        for (qsizetype i = 0; i < keyword.size(); ++i) {
            char16_t c = shapeAttribute[i].unicode();
            if (c >= u'A' && c <= u'Z')
                c = char16_t(c + (u'a' - u'A'));
            if (c != char16_t(keyword[i].unicode()))
                return false;
        }
        return true;
    };
    if (is(QLatin1StringView("circle")) || is(QLatin1StringView("circ")))
        return CircleShape;
    if (is(QLatin1StringView("poly")) || is(QLatin1StringView("polygon")))
        return PolyShape;
    if (is(QLatin1StringView("default")))
        return DefaultShape;
    return RectShape;
}

std::optional<double> htmlNumber(QStringView text)
{
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isAsciiWhitespace(text[i].unicode()))
        ++i;
    if (i >= n)
        return std::nullopt;
    // The number is rewritten in plain ASCII and converted in one go, which
    // gives the nearest double as the HTML rules ask.
    std::string ascii;
    if (text[i] == u'-') {
        ascii += '-';
        if (++i >= n)
            return std::nullopt;
    } else if (text[i] == u'+') {
        if (++i >= n)
            return std::nullopt;
    }
    const auto digitAt = [&](qsizetype k) { return k < n && isDigit(text[k].unicode()); };
    if (text[i] == u'.' && digitAt(i + 1)) {
        ascii += '0';
    } else {
        if (!digitAt(i))
            return std::nullopt;
        while (digitAt(i))
            ascii += char(text[i++].unicode());
    }
    if (i < n && text[i] == u'.') {
        ++i;
        if (digitAt(i)) {
            ascii += '.';
            while (digitAt(i))
                ascii += char(text[i++].unicode());
        }
    }
    long long exponent = 0;
    if (i < n && (text[i] == u'e' || text[i] == u'E')) {
        qsizetype k = i + 1;
        int sign = 1;
        if (k < n && (text[k] == u'-' || text[k] == u'+')) {
            sign = text[k] == u'-' ? -1 : 1;
            ++k;
        }
        // An exponent without digits is ignored along with the letter.
        while (digitAt(k)) {
            // Beyond this the value is 0 or out of range whatever the digits.
            if (exponent < 100000)
                exponent = exponent * 10 + (text[k].unicode() - u'0');
            ++k;
        }
        exponent *= sign;
    }
    if (exponent != 0)
        ascii += 'e' + std::to_string(exponent);
    double value = 0.0;
    const auto [end, error] = std::from_chars(ascii.data(), ascii.data() + ascii.size(), value);
    Q_UNUSED(end);
    if (error == std::errc::result_out_of_range) {
        // Too small rounds to zero; too large is no number.
        if (exponent >= 0)
            return std::nullopt;
        value = 0.0;
    } else if (error != std::errc() || !std::isfinite(value)) {
        return std::nullopt;
    }
    return value == 0.0 ? 0.0 : value;
}

QVector<double> htmlNumberList(QStringView text)
{
    QVector<double> numbers;
    const qsizetype n = text.size();
    qsizetype i = 0;
    while (i < n && isSeparator(text[i].unicode()))
        ++i;
    while (i < n) {
        while (i < n && !isSeparator(text[i].unicode()) && !mayStartNumber(text[i].unicode()))
            ++i;
        const qsizetype start = i;
        while (i < n && !isSeparator(text[i].unicode()))
            ++i;
        numbers.append(htmlNumber(text.mid(start, i - start)).value_or(0.0));
        while (i < n && isSeparator(text[i].unicode()))
            ++i;
    }
    return numbers;
}

Shape htmlShape(ShapeType kind, const QVector<double> &numbers)
{
    Shape shape;
    shape.kind = kind;
    switch (kind) {
    case RectShape:
        if (numbers.size() >= 4) {
            shape.rect = QRectF(QPointF(std::min(numbers[0], numbers[2]), std::min(numbers[1], numbers[3])),
                                QPointF(std::max(numbers[0], numbers[2]), std::max(numbers[1], numbers[3])));
            shape.empty = false;
        }
        break;
    case CircleShape:
        if (numbers.size() >= 3 && numbers[2] > 0) {
            shape.centre = QPointF(numbers[0], numbers[1]);
            shape.radius = numbers[2];
            shape.empty = false;
        }
        break;
    case PolyShape:
        if (numbers.size() >= 6) {
            const qsizetype count = numbers.size() / 2;
            shape.polygon.reserve(count);
            for (qsizetype i = 0; i < count; ++i)
                shape.polygon.append(QPointF(numbers[2 * i], numbers[2 * i + 1]));
            shape.empty = false;
        }
        break;
    case DefaultShape:
        shape.empty = false;
        break;
    }
    return shape;
}

Shape htmlShape(QStringView shapeAttribute, QStringView coordsAttribute)
{
    return htmlShape(htmlShapeKind(shapeAttribute), htmlNumberList(coordsAttribute));
}

namespace {

// Whether p lies on the segment a-b (within rounding of the products).
bool onSegment(const QPointF &p, const QPointF &a, const QPointF &b)
{
    const double cross = (b.x() - a.x()) * (p.y() - a.y()) - (b.y() - a.y()) * (p.x() - a.x());
    if (cross != 0.0)
        return false;
    return p.x() >= std::min(a.x(), b.x()) && p.x() <= std::max(a.x(), b.x())
           && p.y() >= std::min(a.y(), b.y()) && p.y() <= std::max(a.y(), b.y());
}

bool polygonContains(const QPolygonF &polygon, const QPointF &p)
{
    const qsizetype n = polygon.size();
    bool inside = false;
    for (qsizetype i = 0, j = n - 1; i < n; j = i++) {
        const QPointF &a = polygon[i];
        const QPointF &b = polygon[j];
        if (onSegment(p, a, b))
            return true;
        // Even-odd: count the edges crossed by a ray to the right of p, each
        // edge half-open in y so a vertex on the ray counts once.
        if ((a.y() > p.y()) != (b.y() > p.y())) {
            const double x = a.x() + (p.y() - a.y()) * (b.x() - a.x()) / (b.y() - a.y());
            if (p.x() < x)
                inside = !inside;
        }
    }
    return inside;
}

} // namespace

bool shapeContains(const Shape &shape, const QPointF &point, const QSizeF &imageSize)
{
    if (shape.empty)
        return false;
    const double x = point.x();
    const double y = point.y();
    switch (shape.kind) {
    case RectShape:
        return x >= shape.rect.left() && x <= shape.rect.right() && y >= shape.rect.top()
               && y <= shape.rect.bottom();
    case CircleShape: {
        const double dx = x - shape.centre.x();
        const double dy = y - shape.centre.y();
        return dx * dx + dy * dy <= shape.radius * shape.radius;
    }
    case PolyShape:
        return polygonContains(shape.polygon, point);
    case DefaultShape:
        return x >= 0 && y >= 0 && x <= imageSize.width() && y <= imageSize.height();
    }
    return false;
}

} // namespace ULV
