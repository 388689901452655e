/*
 * Converts between server-side image maps, in the NCSA and CERN text formats, and HTML map code or
 * a document. Reading goes through readServerMap: serverMapFormat picks the format, directiveLines
 * cuts the text into numbered lines, and a reader per format turns each line into an area, a
 * default or a reason in the skipped list. serverMapCode then writes the areas as HTML. The other
 * way, ncsaMapText and cernMapText take the model's areas through modelAreas and write one line
 * per region, with the default line last.
 */
#include "ulvservermap.h"

#include <QMap>

#include <cmath>
#include <optional>

#include "ulv.h"
#include "ulvitem.h"
#include "ulvmodel.h"

namespace {

using ULV::ServerMapFormat;

// Apache's value for a region that answers with no content.
const QLatin1StringView NoContent("nocontent");

// Line feeds are not listed because directiveLines has already cut the text at them.
bool isSpace(QChar c)
{
    return c == u' ' || c == u'\t' || c == u'\f' || c == u'\v' || c == u'\r';
}

// The result is a view into the same text, so it is valid only as long as that text is.
QStringView trimmed(QStringView s)
{
    qsizetype b = 0;
    qsizetype e = s.size();
    while (b < e && isSpace(s[b]))
        ++b;
    while (e > b && isSpace(s[e - 1]))
        --e;
    return s.mid(b, e - b);
}

// The lines of the text with their numbers; a carriage return alone or
// before a line feed ends a line as well.
struct Line
{
    // Points into the text given to directiveLines; a Line must not outlive it.
    QStringView text;
    int number = 0;
};

// Returns the lines that hold a directive, trimmed. Blank lines and those starting with "#" are
// dropped but still counted, so the numbers in messages match the file.
QVector<Line> directiveLines(QStringView text)
{
    QVector<Line> lines;
    int number = 0;
    qsizetype start = 0;
    const qsizetype n = text.size();
    // Runs one step past the last character so that a final line without a line break is still
    // taken.
    for (qsizetype i = 0; i <= n; ++i) {
        if (i < n && text[i] != u'\n' && text[i] != u'\r')
            continue;
        ++number;
        const QStringView line = trimmed(text.mid(start, i - start));
        if (!line.isEmpty() && line.front() != u'#')
            lines.append({line, number});
        // Steps over the line feed of a CR LF pair; otherwise each such ending would count as two
        // lines.
        if (i + 1 < n && text[i] == u'\r' && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    return lines;
}

// Stops at "(" as well as at white space, since CERN lines may have no gap: "circle(10,20) 5 /a"
// gives "circle" and an end of 6.
QStringView firstWord(QStringView line, qsizetype *end)
{
    qsizetype i = 0;
    while (i < line.size() && !isSpace(line[i]) && line[i] != u'(')
        ++i;
    *end = i;
    return line.left(i);
}

bool isOneOf(QStringView word, std::initializer_list<const char *> names)
{
    for (const char *name : names) {
        if (word.compare(QLatin1StringView(name), Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

// A number as the servers' readers take it: a plain decimal, signs allowed.
std::optional<double> coordinate(QStringView text)
{
    bool ok = false;
    const double value = trimmed(text).toDouble(&ok);
    if (!ok || !std::isfinite(value) || std::abs(value) > 1e9)
        return std::nullopt;
    return value;
}

// "x,y" into two numbers.
bool readPair(QStringView text, QVector<double> *coords)
{
    const qsizetype comma = text.indexOf(u',');
    if (comma < 0)
        return false;
    // Splits at the first comma only, so "1,2,3" fails on the second half "2,3". Nothing is
    // appended unless both halves are numbers, which keeps the list at an even length.
    const auto x = coordinate(text.left(comma));
    const auto y = coordinate(text.mid(comma + 1));
    if (!x || !y)
        return false;
    coords->append(*x);
    coords->append(*y);
    return true;
}

// Words of an NCSA line: white space separates them, double quotes hold a
// text with spaces.
QVector<QStringView> ncsaWords(QStringView line, QString *quoted)
{
    // For the line: rect /a 1,2 3,4 "Main menu", the words are rect, /a, 1,2 and 3,4, and the
    // quoted text is returned apart. It can stand anywhere in the line, and with several the last
    // one wins.
    QVector<QStringView> words;
    qsizetype i = 0;
    const qsizetype n = line.size();
    while (i < n) {
        while (i < n && isSpace(line[i]))
            ++i;
        if (i >= n)
            break;
        if (line[i] == u'"') {
            // A quote that is never closed takes the rest of the line.
            const qsizetype close = line.indexOf(u'"', i + 1);
            const qsizetype end = close < 0 ? n : close;
            *quoted = line.mid(i + 1, end - i - 1).toString();
            i = close < 0 ? n : close + 1;
            continue;
        }
        const qsizetype start = i;
        // A quote ends a word even without a space before it.
        while (i < n && !isSpace(line[i]) && line[i] != u'"')
            ++i;
        words.append(line.mid(start, i - start));
    }
    return words;
}

// Coordinates of NCSA pairs. Apache allows "x, y" with a space after the
// comma, so a word ending in a comma takes the next word with it.
bool ncsaPairs(const QVector<QStringView> &words, qsizetype from, QVector<double> *coords)
{
    for (qsizetype i = from; i < words.size(); ++i) {
        QString pair = words.at(i).toString();
        // The words "10," and "20" are joined to "10,20". A last word ending in a comma has
        // nothing to join and fails in readPair, as its second half is empty.
        if (pair.endsWith(u',') && i + 1 < words.size())
            pair += words.at(++i);
        if (!readPair(pair, coords))
            return false;
    }
    // Also reached when there are no words after the URL; the empty list is then refused by
    // finishArea, which checks the number of points.
    return true;
}

QString describe(int line, const QString &what)
{
    return QStringLiteral("line %1: %2").arg(line).arg(what);
}

// The region of a shape from its points, or a reason why there is none.
QString finishArea(ULVServerArea *area, const QVector<double> &points, double radius)
{
    // Points are a flat list of x and y, so 4 numbers are two corners and 6 are three polygon
    // points. An empty return means success; otherwise the text is the reason and the area's
    // coords are left unset. Corners are kept in the order given.
    switch (area->kind) {
    case ULV::RectShape:
        if (points.size() != 4)
            return QStringLiteral("a rectangle needs two corners");
        area->coords = points;
        return {};
    case ULV::CircleShape:
        // The negated comparison refuses a zero or negative radius and NaN alike.
        if (points.size() != 2 || !(radius > 0))
            return QStringLiteral("a circle needs a centre and a radius above zero");
        area->coords = {points.at(0), points.at(1), radius};
        return {};
    case ULV::PolyShape:
        if (points.size() < 6)
            return QStringLiteral("a polygon needs at least three points");
        area->coords = points;
        return {};
    default:
        return {};
    }
}

// Reads a line as directive, URL, then x,y pairs. The line ends up in exactly one place: the map's
// areas, the defaults, or the skipped list with its reason.
void readNcsaLine(const Line &line, ULVServerMap *map, QVector<ULVServerArea> *defaults)
{
    QString quoted;
    const QVector<QStringView> words = ncsaWords(line.text, &quoted);
    // Happens when the line holds nothing but a quoted text.
    if (words.isEmpty()) {
        map->skipped << describe(line.number, QStringLiteral("no directive"));
        return;
    }
    const QStringView directive = words.at(0);
    ULVServerArea area;
    area.line = line.number;
    area.text = quoted;
    // For "nocontent" the URL stays empty, which serverMapCode later writes as an area without a
    // link.
    if (words.size() > 1 && words.at(1).compare(NoContent, Qt::CaseInsensitive) != 0)
        area.url = words.at(1).toString();
    // Handled before the check for a URL, so a default line without one is accepted and counts as
    // having no link.
    if (isOneOf(directive, {"default"})) {
        area.kind = ULV::DefaultShape;
        defaults->append(area);
        return;
    }
    if (isOneOf(directive, {"base"}) || isOneOf(directive, {"point"})) {
        map->skipped << describe(line.number, QStringLiteral("\"%1\" has no area in an HTML map").arg(directive));
        return;
    }
    if (isOneOf(directive, {"rect"}))
        area.kind = ULV::RectShape;
    else if (isOneOf(directive, {"circle"}))
        area.kind = ULV::CircleShape;
    else if (isOneOf(directive, {"poly"}))
        area.kind = ULV::PolyShape;
    else {
        map->skipped << describe(line.number, QStringLiteral("unknown directive \"%1\"").arg(directive));
        return;
    }
    if (words.size() < 2) {
        map->skipped << describe(line.number, QStringLiteral("no URL"));
        return;
    }
    QVector<double> points;
    if (!ncsaPairs(words, 2, &points)) {
        map->skipped << describe(line.number, QStringLiteral("coordinates are not x,y pairs of numbers"));
        return;
    }
    double radius = 0.0;
    // The second point lies on the edge, so the radius is its distance from the centre: 50,50 and
    // 80,90 differ by 30 and 40, which gives 50. With any other number of points the radius stays
    // 0 and finishArea refuses the circle.
    if (area.kind == ULV::CircleShape && points.size() == 4) {
        radius = std::hypot(points.at(2) - points.at(0), points.at(3) - points.at(1));
        points.resize(2);
    }
    const QString problem = finishArea(&area, points, radius);
    if (!problem.isEmpty()) {
        map->skipped << describe(line.number, problem);
        return;
    }
    map->areas.append(area);
}

// Reads a line as directive, (x,y) pairs, a radius for circles only, then the URL. As in
// readNcsaLine, the line becomes an area, a default or a skipped entry. The format carries no menu
// text here, so the area's text stays empty.
void readCernLine(const Line &line, ULVServerMap *map, QVector<ULVServerArea> *defaults)
{
    qsizetype at = 0;
    const QStringView directive = firstWord(line.text, &at);
    ULVServerArea area;
    area.line = line.number;
    if (isOneOf(directive, {"default"}))
        area.kind = ULV::DefaultShape;
    else if (isOneOf(directive, {"rectangle", "rect"}))
        area.kind = ULV::RectShape;
    else if (isOneOf(directive, {"circle", "circ"}))
        area.kind = ULV::CircleShape;
    else if (isOneOf(directive, {"polygon", "poly"}))
        area.kind = ULV::PolyShape;
    else {
        map->skipped << describe(line.number, QStringLiteral("unknown directive \"%1\"").arg(directive));
        return;
    }
    const QStringView text = line.text;
    QVector<double> points;
    // Takes pairs for as long as the next character after white space is "(". When the loop ends,
    // "at" stands on the radius or the URL, or at the end of the line.
    for (;;) {
        while (at < text.size() && isSpace(text[at]))
            ++at;
        if (at >= text.size() || text[at] != u'(')
            break;
        const qsizetype close = text.indexOf(u')', at);
        if (close < 0 || !readPair(text.mid(at + 1, close - at - 1), &points)) {
            map->skipped << describe(line.number, QStringLiteral("coordinates are not (x,y) pairs of numbers"));
            return;
        }
        at = close + 1;
    }
    QStringView rest = trimmed(text.mid(at));
    double radius = 0.0;
    if (area.kind == ULV::CircleShape) {
        // For "circle (50,60) 25 /a" the rest is "25 /a": the first word gives the radius 25, and
        // "/a" is left for the URL.
        qsizetype end = 0;
        while (end < rest.size() && !isSpace(rest[end]))
            ++end;
        const auto r = coordinate(rest.left(end));
        if (!r) {
            map->skipped << describe(line.number, QStringLiteral("a circle needs a radius"));
            return;
        }
        radius = *r;
        rest = trimmed(rest.mid(end));
    }
    qsizetype end = 0;
    while (end < rest.size() && !isSpace(rest[end]))
        ++end;
    // The URL is a single word; whatever follows it on the line is ignored.
    area.url = rest.left(end).toString();
    if (area.url.isEmpty()) {
        map->skipped << describe(line.number, QStringLiteral("no URL"));
        return;
    }
    // Unlike in the NCSA reader, a default needs a URL to get this far. Pairs on its line are read
    // but not used.
    if (area.kind == ULV::DefaultShape) {
        defaults->append(area);
        return;
    }
    const QString problem = finishArea(&area, points, radius);
    if (!problem.isEmpty()) {
        map->skipped << describe(line.number, problem);
        return;
    }
    map->areas.append(area);
}

// Text for one word of a server map line: neither format can quote a URL,
// so what would end the word or be taken for something else is written in
// its percent form, which means the same in a URL: white space, a double
// quote (Apache's menu text) and a leading "(" (a CERN coordinate pair).
QString urlWord(const QString &url)
{
    QString out;
    // As an example, (a b" becomes %28a%20b%22. Other control characters are dropped, so a URL
    // made up only of those comes out empty, and callers must test the result rather than the
    // href.
    for (const QChar c : url) {
        if (c.isSpace())
            out += QLatin1StringView("%20");
        else if (c == u'"')
            out += QLatin1StringView("%22");
        else if (c == u'(' && out.isEmpty())
            out += QLatin1StringView("%28");
        else if (c.unicode() >= 0x20)
            out += c;
    }
    return out;
}

QString pairText(double x, double y)
{
    return formatCoordinate(x) + u',' + formatCoordinate(y);
}

// What the two writers need from one item, copied out of its attributes. The index counts from 1
// because it is only used in messages.
struct ModelArea
{
    ULV::Shape shape;
    bool link = false;
    QString href;
    QString alt;
    int index = 0;
};

QVector<ModelArea> modelAreas(const ULVModel &model)
{
    QVector<ModelArea> areas;
    const QVector<ULVItem *> items = model.items();
    for (int i = 0; i < items.size(); ++i) {
        const QMap<QString, QString> attributes = items.at(i)->attributes();
        ModelArea area;
        // The kind is worked out from shape and coords together, so the writers follow the shape
        // htmlShape returns and not the raw attribute text.
        area.shape = ULV::htmlShape(attributes.value(ULV::ATTR_SHAPE), attributes.value(ULV::ATTR_COORDS));
        area.link = attributes.contains(ULV::ATTR_HREF);
        area.href = attributes.value(ULV::ATTR_HREF);
        area.alt = attributes.value(ULV::ATTR_ALT);
        // An area without alt text falls back on its title for the menu text.
        if (area.alt.isEmpty())
            area.alt = attributes.value(ULV::ATTR_TITLE);
        area.index = i + 1;
        areas.append(area);
    }
    return areas;
}

// Apache's menu text cannot hold a double quote or a line break.
QString menuText(const QString &text)
{
    // simplified() trims the text and turns each run of white space, line breaks included, into
    // one space. Replacing the double quotes matters because ncsaWords would end the text at the
    // first one.
    QString out = text.simplified();
    out.replace(u'"', u'\'');
    return out;
}

} // namespace

// Judges by the first line that tells the formats apart and looks no further. An unknown word
// there means the text is not a server map, whereas the readers merely skip such a line later on.
ULV::ServerMapFormat serverMapFormat(QStringView text)
{
    // Without this a byte order mark would become part of the first word and no directive would
    // match.
    if (text.startsWith(QChar(0xFEFF)))
        text = text.mid(1);
    bool sawDefault = false;
    for (const Line &line : directiveLines(text)) {
        // A leading "<" is taken as markup, not a directive.
        if (line.text.front() == u'<')
            return ServerMapFormat::None;
        qsizetype end = 0;
        const QStringView word = firstWord(line.text, &end);
        // CERN puts a coordinate pair right after the shape, NCSA the URL.
        const QStringView rest = trimmed(line.text.mid(end));
        const qsizetype close = rest.indexOf(u')');
        QVector<double> pair;
        // A "(" alone is not enough: the brackets must hold a readable pair, since an NCSA URL may
        // itself begin with "(".
        const bool parenthesis = !rest.isEmpty() && rest.front() == u'(' && close > 0
            && readPair(rest.mid(1, close - 1), &pair);
        // Both formats write this line the same way, so it decides nothing and the search goes on.
        if (isOneOf(word, {"default"})) {
            sawDefault = true;
            continue;
        }
        // readNcsaLine does not know these spellings, so they settle the format by themselves.
        if (isOneOf(word, {"rectangle", "polygon", "circ"}))
            return ServerMapFormat::Cern;
        // These words occur in both formats: "rect (1,2) (3,4) /a" is CERN, "rect /a 1,2 3,4" is
        // NCSA.
        if (isOneOf(word, {"rect", "circle", "poly"}))
            return parenthesis ? ServerMapFormat::Cern : ServerMapFormat::Ncsa;
        if (isOneOf(word, {"point", "base"}))
            return ServerMapFormat::Ncsa;
        return ServerMapFormat::None;
    }
    // With nothing but default lines either reader would do for a line with a URL; NCSA is chosen,
    // whose reader also takes one without.
    return sawDefault ? ServerMapFormat::Ncsa : ServerMapFormat::None;
}

// The map is cleared first, so earlier content is lost even on failure. Bad lines do not fail the
// call; they are listed in skipped, and false is returned only for an unknown format or when no
// area is left.
bool readServerMap(QStringView text, ULVServerMap *map, QString *errorMessage)
{
    *map = ULVServerMap();
    // serverMapFormat strips the mark only from its own view, so it has to be removed here for the
    // readers too.
    if (text.startsWith(QChar(0xFEFF)))
        text = text.mid(1);
    map->format = serverMapFormat(text);
    if (map->format == ServerMapFormat::None) {
        if (errorMessage)
            *errorMessage = QStringLiteral("not a server-side map (NCSA or CERN)");
        return false;
    }
    // Kept apart from the regions so that these stay in file order and the single default can
    // follow them, wherever it stood in the file.
    QVector<ULVServerArea> defaults;
    for (const Line &line : directiveLines(text)) {
        if (map->format == ServerMapFormat::Cern)
            readCernLine(line, map, &defaults);
        else
            readNcsaLine(line, map, &defaults);
    }
    // Only one default answers: the servers take the last one read.
    if (!defaults.isEmpty())
        map->areas.append(defaults.constLast());
    if (map->areas.isEmpty()) {
        if (errorMessage)
            *errorMessage = map->skipped.isEmpty() ? QStringLiteral("no area in the server-side map")
                                                   : QStringLiteral("no area in the server-side map (%1)").arg(map->skipped.constFirst());
        return false;
    }
    return true;
}

namespace {

// Attribute text for map code: control characters other than white space
// cannot be held by the markup at all (a NUL in a file's URL would make the
// whole map unreadable), so they are left out, as the server would never
// have matched them in a URL either.
QString attributeText(const QString &value)
{
    // Filtering comes before escaping, which makes the text fit for the double-quoted attributes
    // of serverMapCode.
    QString out;
    out.reserve(value.size());
    for (const QChar c : value) {
        if (c.unicode() >= 0x20 || c == u'\t' || c == u'\n' || c == u'\r')
            out += c;
    }
    return out.toHtmlEscaped();
}

} // namespace

// Writes an image element and its map, tied together by the escaped name, which serves as usemap,
// name and id. The image gets no source, as a server map does not name one.
QString serverMapCode(const ULVServerMap &map, const QString &mapName)
{
    const QString name = mapName.toHtmlEscaped();
    QString code = QStringLiteral("<img usemap=\"#%1\"/>\n<map name=\"%1\" id=\"%1\">\n").arg(name);
    for (const ULVServerArea &area : map.areas) {
        code += QLatin1StringView("    <area");
        if (!area.text.isEmpty())
            code += QStringLiteral(" alt=\"%1\"").arg(attributeText(area.text));
        // A default area covers what the regions leave, so it has no coords to write.
        if (area.kind != ULV::DefaultShape) {
            QString coords;
            for (const double value : area.coords) {
                if (!coords.isEmpty())
                    coords += u',';
                coords += formatCoordinate(value);
            }
            code += QStringLiteral(" coords=\"%1\"").arg(coords);
        }
        if (area.url.isEmpty())
            code += QLatin1StringView(" nohref=\"nohref\"");
        else
            code += QStringLiteral(" href=\"%1\"").arg(attributeText(area.url));
        code += QStringLiteral(" shape=\"%1\"/>\n").arg(shapeName(area.kind));
    }
    code += QLatin1StringView("</map>\n");
    return code;
}

namespace {

// Whether the area gets a region line of its own. The first default area
// becomes the default line (written last); an area no click can reach is
// left out, and said so.
bool regionLine(const ModelArea &area, const QString &url, QString *defaultLine, QStringList *leftOut)
{
    // Returns true only when the caller should write a region line. The default line starts with a
    // fixed word and is never empty once set, so the emptiness test keeps the first default, as
    // HTML does. Callers must pass a URL that is not empty, or the line would lack its second
    // word.
    if (area.shape.kind == ULV::DefaultShape) {
        if (defaultLine->isEmpty())
            *defaultLine = QLatin1StringView("default ") + url + u'\n';
        return false;
    }
    if (area.shape.empty) {
        if (leftOut)
            *leftOut << QStringLiteral("area %1: no region a click can reach").arg(area.index);
        return false;
    }
    return true;
}

} // namespace

// Keeps the model's order for the regions, which matters where they overlap. Areas without a
// usable link are still written, and leftOut, which may be null, collects only those that have no
// region.
QString ncsaMapText(const ULVModel &model, QStringList *leftOut)
{
    QString out;
    QString defaultLine;
    for (const ModelArea &area : modelAreas(model)) {
        // An empty link (the page itself in HTML) has no word in a server map:
        // "nocontent" keeps the region, which a click then leaves as it is.
        QString url = area.link ? urlWord(area.href) : QString();
        if (url.isEmpty())
            url = NoContent;
        const QString text = area.alt.isEmpty() ? QString() : QStringLiteral(" \"%1\"").arg(menuText(area.alt));
        const ULV::Shape &s = area.shape;
        if (!regionLine(area, url, &defaultLine, leftOut))
            continue;
        // Each branch writes what readNcsaLine takes back. A circle at 50,60 with radius 25
        // becomes "50,60 75,60", whose distance is 25 again. After regionLine has filtered
        // defaults and empty shapes, the last branch stands for polygons.
        if (s.kind == ULV::RectShape) {
            out += QLatin1StringView("rect ") + url + u' ' + pairText(s.rect.left(), s.rect.top()) + u' '
                + pairText(s.rect.right(), s.rect.bottom());
        } else if (s.kind == ULV::CircleShape) {
            // NCSA gives a circle as its centre and a point on its edge.
            out += QLatin1StringView("circle ") + url + u' ' + pairText(s.centre.x(), s.centre.y()) + u' '
                + pairText(s.centre.x() + s.radius, s.centre.y());
        } else {
            out += QLatin1StringView("poly ") + url;
            for (const QPointF &p : s.polygon)
                out += u' ' + pairText(p.x(), p.y());
        }
        out += text + u'\n';
    }
    // Adds nothing when the model has no default area.
    return out + defaultLine;
}

QString cernMapText(const ULVModel &model, QStringList *leftOut)
{
    QString out;
    QString defaultLine;
    for (const ModelArea &area : modelAreas(model)) {
        const ULV::Shape &s = area.shape;
        const QString url = area.link ? urlWord(area.href) : QString();
        // Tested before regionLine, so a default area without a link does not take the place of a
        // later default that has one. An area that lacks both link and region is reported once,
        // for the link.
        if (url.isEmpty()) {
            if (leftOut)
                *leftOut << QStringLiteral("area %1: no link, which a CERN map cannot hold").arg(area.index);
            continue;
        }
        if (!regionLine(area, url, &defaultLine, leftOut))
            continue;
        if (s.kind == ULV::RectShape) {
            out += QStringLiteral("rectangle (%1) (%2) ")
                       .arg(pairText(s.rect.left(), s.rect.top()), pairText(s.rect.right(), s.rect.bottom()));
        } else if (s.kind == ULV::CircleShape) {
            // The radius is written directly, as a word of its own between the centre and the URL,
            // where readCernLine looks for it.
            out += QStringLiteral("circle (%1) %2 ").arg(pairText(s.centre.x(), s.centre.y()), formatCoordinate(s.radius));
        } else {
            out += QLatin1StringView("polygon");
            for (const QPointF &p : s.polygon)
                out += QLatin1StringView(" (") + pairText(p.x(), p.y()) + u')';
            out += u' ';
        }
        // The URL closes the line because the reader takes the first word after the coordinates;
        // urlWord has made sure it holds no space and does not start with "(".
        out += url + u'\n';
    }
    return out + defaultLine;
}
