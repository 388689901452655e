/*
 * Turns the image maps of an HTML page into editable documents and writes a document back as a
 * list of edits to the page's bytes, so that what was not edited stays byte for byte.
 * openPageDocuments parses the page once and shares it, through ULVPageFile, among the documents
 * pageMapDocument makes. On a save, savePageDocument rereads the disk, finds the map again if the
 * file changed, and has MapWriter compare the document with the page. That comparison relies on
 * both sides having the same form: attribute lists sorted by name, with an area's shape and coords
 * normalised and its colour left out.
 */
#include "ulvpagedocument.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <algorithm>

#include "ulv.h"
#include "ulvencoding.h"
#include "ulvgeometry.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvsceneitem.h"
#include "ulvtextfile.h"

namespace {

// Compares names alone. A binary search can therefore look for a name paired with an empty value,
// and the order is that of the QMap keys in pageMapContent, so lists from both sources can be
// compared directly.
bool byName(const std::pair<QString, QString> &a, const std::pair<QString, QString> &b)
{
    return a.first < b.first;
}

// The coords text a document keeps: the page's own when the map code reader
// reads the same numbers from it, else the numbers a browser uses, in our
// form.
QString documentCoords(const ULVPageArea &area, const QString &text)
{
    // The page's text is kept if it passes three tests: the reader can split it, it finds as many
    // numbers with the same values as the HTML rules do, and they make a valid geometry for the
    // kind. Failing one of them, the text is rebuilt from the browser's shape.
    CoordValues values;
    CoordsGeometry geometry;
    if (readCoordValues(text, &values) && values.size() == area.numbers.size()
        && std::equal(values.cbegin(), values.cend(), area.numbers.cbegin())
        && readCoords(area.kind, text, &geometry)) {
        return text;
    }
    const ULV::Shape &s = area.shape;
    QStringList parts;
    switch (area.kind) {
    // The order of the parts is left, top, right, bottom for a rectangle, centre x, centre y,
    // radius for a circle, and x before y for each point of a polygon.
    case ULV::RectShape:
        for (double v : {s.rect.left(), s.rect.top(), s.rect.right(), s.rect.bottom()})
            parts << formatCoordinate(v);
        break;
    case ULV::CircleShape:
        for (double v : {s.centre.x(), s.centre.y(), s.radius})
            parts << formatCoordinate(v);
        break;
    default:
        for (const QPointF &p : s.polygon)
            parts << formatCoordinate(p.x()) << formatCoordinate(p.y());
        break;
    }
    return parts.join(u',');
}

// The shape text a document keeps: the page's own when the map code reader
// gives it the same kind, else our name of the kind.
QString documentShape(ULV::ShapeType kind, const QString &text)
{
    // Keeping the page's own spelling where both readings agree lets the area be shown without
    // counting as changed.
    return shapeTypeFromName(text) == kind ? text : shapeName(kind);
}

// ---- writing --------------------------------------------------------------------

struct Edit
{
    // Replaces the bytes from start up to, but not including, end. Equal offsets make an
    // insertion, an empty text a deletion. Offsets refer to the page as it was read and are not
    // shifted by other edits.
    qsizetype start;
    qsizetype end;
    QByteArray text;
};

bool isSpace(char c)
{
    // The white space that separates attributes in an HTML tag; the vertical tab is not part of
    // it.
    return c == ' ' || c == '\t' || c == '\n' || c == '\r' || c == '\f';
}

// How the page writes its area elements, taken from one of them.
struct AreaStyle
{
    // The defaults serve a map without areas, which has no neighbour to imitate.
    QByteArray tagName = "area";
    char quote = '"';
    bool upperNames = false;
    QByteArray close = ">";
    QStringList order; // attribute names in the neighbour's order
    QByteArray indent;
    bool ownLine = true;
};

// Collects edits for one map of one page. image(), mapName() and areas() queue edits against the
// unchanged bytes, and result() applies them together, so no offset has to be corrected after
// another edit. The page is held by reference and must outlive the writer.
class MapWriter
{
public:
    MapWriter(const ULVPage &page, int map) : m_page(page), m_bytes(page.bytes()), m_map(page.maps().at(map))
    {
        m_lineEnding = page.encoding().startsWith(QLatin1StringView("UTF-16")) ? QByteArray("\n")
                                                                                : page.lineEnding();
    }

    void image(const ULVPageElement &element, const ULVAttributeList &wanted);
    void mapName(const QString &oldKey, const QString &newKey);
    void areas(const QVector<ULVAttributeList> &wanted);
    QByteArray result();

private:
    QByteArray lineEndingAfter(qsizetype at) const;
    QByteArray encode(const QString &text) const { return encodePageText(text, m_page.encoding()); }
    QByteArray valueText(const QString &value, char quote) const;
    void changeElement(const ULVPageElement &element, const ULVAttributeList &now, const ULVAttributeList &wanted,
                       bool area);
    void removeElement(const ULVPageElement &element);
    QByteArray newElement(const ULVAttributeList &attributes, const AreaStyle &style) const;
    AreaStyle styleOf(const ULVPageElement &element) const;
    qsizetype lineStart(qsizetype at) const;
    qsizetype attributesEnd(const ULVPageElement &element) const;

    const ULVPage &m_page;
    const QByteArray &m_bytes;
    const ULVPageMap &m_map;
    QByteArray m_lineEnding;
    std::vector<Edit> m_edits;
};

// Gives the value with its delimiters, ready to stand after "=". A quote of 0 asks for an unquoted
// value, as the page had it.
QByteArray MapWriter::valueText(const QString &value, char quote) const
{
    if (quote == 0) {
        // Unquoted stays unquoted while the value allows it.
        bool plain = !value.isEmpty();
        for (const QChar c : value) {
            // White space and ">" would end an unquoted value, the quotes, "=", "<" and "`" are
            // errors in one, and "&" could begin a character reference.
            if (c.isSpace() || c == u'"' || c == u'\'' || c == u'=' || c == u'<' || c == u'>' || c == u'`'
                || c == u'&') {
                plain = false;
                break;
            }
        }
        if (plain)
            return encode(value);
        // The value no longer fits without quotes, so it gets double ones.
        quote = '"';
    }
    QString escaped;
    escaped.reserve(value.size() + 8);
    for (const QChar c : value) {
        // Escaping the ampersand keeps a value that looks like a reference literal. Of the two
        // quotes, the one used as delimiter is escaped; the other can stand as it is.
        if (c == u'&')
            escaped += QLatin1StringView("&amp;");
        else if (c == u'"' && quote == '"')
            escaped += QLatin1StringView("&quot;");
        else if (c == u'\'' && quote == '\'')
            escaped += QLatin1StringView("&#39;");
        else
            escaped += c;
    }
    return quote + encode(escaped) + quote;
}

// The line break that ends the line at the offset; the page's usual one
// when that line is the last.
QByteArray MapWriter::lineEndingAfter(qsizetype at) const
{
    if (m_page.encoding().startsWith(QLatin1StringView("UTF-16")))
        return m_lineEnding;
    // Taking the break of the line itself lets inserted lines match their surroundings in a page
    // with mixed line endings.
    for (; at < m_bytes.size(); ++at) {
        if (m_bytes[at] == '\n')
            return "\n";
        if (m_bytes[at] == '\r')
            return (at + 1 < m_bytes.size() && m_bytes[at + 1] == '\n') ? "\r\n" : "\r";
    }
    return m_lineEnding;
}

qsizetype MapWriter::lineStart(qsizetype at) const
{
    // Either break character ends the previous line. On the first line the result is 0.
    while (at > 0 && m_bytes[at - 1] != '\n' && m_bytes[at - 1] != '\r')
        --at;
    return at;
}

// Where new attributes go in the tag: after the last attribute, before the
// white space and "/" that close it. When something else stands there (a
// dangling "=" as in <area alt=x =>), an attribute written after it would
// become that text's value, so new ones go right after the tag's name.
qsizetype MapWriter::attributesEnd(const ULVPageElement &element) const
{
    // The end of the last attribute the parser kept, or the byte after "<" when there is none.
    qsizetype last = element.start + 1;
    for (const ULVPageAttribute &a : element.attributes)
        last = std::max({last, a.nameEnd, a.valueEnd});
    // For a tag at offset 0 written as <area alt="x" />, last is 13 and the ">" is at 15. The "/"
    // moves the offset to 14 and the space to 13, so new attributes go right after the closing
    // quote.
    qsizetype at = element.end - 1; // the ">"
    if (at - 1 >= last && m_bytes[at - 1] == '/')
        --at;
    while (at - 1 >= last && isSpace(m_bytes[at - 1]))
        --at;
    if (at <= last)
        return last;
    // A tag without attributes comes here too, and so does one that ends in a repeated attribute,
    // which the parser left out of the list.
    qsizetype nameEnd = element.start + 1;
    while (nameEnd < element.end && !isSpace(m_bytes[nameEnd]) && m_bytes[nameEnd] != '>' && m_bytes[nameEnd] != '/')
        ++nameEnd;
    return nameEnd;
}

// Queues the edits that take one start tag from now to wanted. Both lists must be sorted by name
// for the binary searches. now is the page's tag in the document's form, so a value that differs
// from the page's text through normalisation alone is not rewritten.
void MapWriter::changeElement(const ULVPageElement &element, const ULVAttributeList &now,
                              const ULVAttributeList &wanted, bool area)
{
    if (now == wanted)
        return;
    const bool upper = styleOf(element).upperNames;
    // The tag's first quoted attribute sets the quote for attributes that have none of their own.
    char quote = '"';
    for (const ULVPageAttribute &a : element.attributes) {
        if (a.quote) {
            quote = a.quote;
            break;
        }
    }
    // Changed and removed attributes, in place.
    for (const ULVPageAttribute &a : element.attributes) {
        // Both lists lack an area's colour, so without this test a color attribute written in the
        // page would be taken for a removed one.
        if (area && a.name == ULV::ATTR_COLOR)
            continue;
        const auto was = std::lower_bound(now.cbegin(), now.cend(), std::pair(a.name, QString()), byName);
        const auto wants = std::lower_bound(wanted.cbegin(), wanted.cend(), std::pair(a.name, QString()), byName);
        const bool kept = wants != wanted.cend() && wants->first == a.name;
        if (!kept) {
            // The attribute and the white space before it go.
            qsizetype from = a.nameStart;
            // Stops after the "<" at the latest. Taking the white space before the attribute and
            // leaving what follows keeps the remaining attributes separated.
            while (from > element.start + 1 && isSpace(m_bytes[from - 1]))
                --from;
            m_edits.push_back({from, std::max(a.nameEnd, a.valueEnd), {}});
            continue;
        }
        // Compared in the document's form: when the alt text alone changed, coords keep the page's
        // spelling.
        if (was != now.cend() && was->first == a.name && was->second == wants->second)
            continue;
        // hasValue() counts the quotes, so alt="" is replaced as a whole here, while a bare nohref
        // goes to the branch below.
        if (a.hasValue()) {
            m_edits.push_back({a.valueStart, a.valueEnd, valueText(wants->second, a.quote)});
        } else if (!wants->second.isEmpty()) {
            // A bare attribute gets "=" and its value right after its name; with an empty wanted
            // value it stays bare.
            m_edits.push_back({a.nameEnd, a.nameEnd, '=' + valueText(wants->second, quote)});
        }
    }
    // New attributes, before the tag's end.
    QByteArray added;
    for (const auto &[name, value] : wanted) {
        if (area && name == ULV::ATTR_COLOR)
            continue;
        if (element.attribute(name))
            continue;
        added += ' ' + encode(upper ? name.toUpper() : name) + '=' + valueText(value, quote);
    }
    if (!added.isEmpty()) {
        const qsizetype at = attributesEnd(element);
        m_edits.push_back({at, at, added});
    }
}

// Queues the removal of an area, together with its line when nothing else stands there, so that no
// blank line is left behind.
void MapWriter::removeElement(const ULVPageElement &element)
{
    qsizetype from = element.start;
    qsizetype to = element.end;
    // An end tag right after it goes too.
    if (m_bytes.mid(to, 7).toLower() == "</area>")
        to += 7;
    // Alone on its line: the line goes.
    const qsizetype start = lineStart(from);
    bool aloneBefore = true;
    for (qsizetype i = start; i < from; ++i)
        aloneBefore = aloneBefore && isSpace(m_bytes[i]);
    // Blanks after the tag do not count as content, but they are dropped only if the whole line
    // goes.
    qsizetype after = to;
    while (after < m_bytes.size() && (m_bytes[after] == ' ' || m_bytes[after] == '\t'))
        ++after;
    const bool aloneAfter = after == m_bytes.size() || m_bytes[after] == '\n' || m_bytes[after] == '\r';
    // On the page's first line, or beside other content, just the tag itself is removed.
    if (aloneBefore && aloneAfter && start > 0) {
        from = start;
        if (after < m_bytes.size()) {
            // The removal runs past the line's break, which is 2 bytes for CRLF and 1 otherwise.
            to = after + ((m_bytes[after] == '\r' && after + 1 < m_bytes.size() && m_bytes[after + 1] == '\n') ? 2 : 1);
        } else {
            // The last line of the file: its line break before goes instead.
            to = after;
            // Steps back over the line feed and, in a CRLF pair, over its carriage return as well.
            from = start - 1;
            if (from > 0 && m_bytes[from] == '\n' && m_bytes[from - 1] == '\r')
                --from;
        }
    }
    m_edits.push_back({from, to, {}});
}

// Reads the style from the tag's raw bytes, since the parser's names are in lower case. It serves
// areas, and also map and image tags when changeElement needs the letter case or areas() the
// indentation.
AreaStyle MapWriter::styleOf(const ULVPageElement &element) const
{
    AreaStyle style;
    qsizetype nameEnd = element.start + 1;
    while (nameEnd < element.end && !isSpace(m_bytes[nameEnd]) && m_bytes[nameEnd] != '>' && m_bytes[nameEnd] != '/')
        ++nameEnd;
    // The name keeps the page's letter case, so new elements beside an AREA are written as AREA.
    style.tagName = m_bytes.mid(element.start + 1, nameEnd - element.start - 1);
    bool anyLetter = false;
    bool allUpper = true;
    for (const ULVPageAttribute &a : element.attributes) {
        if (a.quote && style.quote == '"' && a.quote == '\'')
            style.quote = '\'';
        // Names count as upper case when they hold at least one letter and no lower-case one. A
        // tag without attributes gives lower case.
        for (qsizetype i = a.nameStart; i < a.nameEnd; ++i) {
            const char c = m_bytes[i];
            if (c >= 'a' && c <= 'z')
                allUpper = false;
            anyLetter = anyLetter || (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
        }
        style.order << a.name;
    }
    // the first quoted value decides the quote
    for (const ULVPageAttribute &a : element.attributes) {
        if (a.quote) {
            style.quote = a.quote;
            break;
        }
    }
    style.upperNames = anyLetter && allUpper;
    const qsizetype attrEnd = attributesEnd(element);
    // The bytes from the last attribute to the end, such as " />" with its space. If attributesEnd
    // had to fall back to the tag's name, this piece holds attributes as well, fails the test
    // below and becomes a plain ">".
    style.close = m_bytes.mid(attrEnd, element.end - attrEnd);
    if (style.close.trimmed() != "/>" && style.close.trimmed() != ">")
        style.close = ">";
    const qsizetype start = lineStart(element.start);
    style.ownLine = true;
    // Looks at what stands before the tag, not after it: an area first on its line counts as
    // having its own line even if others follow.
    for (qsizetype i = start; i < element.start; ++i)
        style.ownLine = style.ownLine && (m_bytes[i] == ' ' || m_bytes[i] == '\t');
    style.indent = style.ownLine ? m_bytes.mid(start, element.start - start) : QByteArray();
    return style;
}

// Builds a new area's start tag in the neighbour's style. Names in the neighbour's order that the
// new area lacks are passed over.
QByteArray MapWriter::newElement(const ULVAttributeList &attributes, const AreaStyle &style) const
{
    QByteArray out = '<' + style.tagName;
    // The neighbour's attribute order first, then the others by name.
    ULVAttributeList ordered;
    for (const QString &name : style.order) {
        for (const auto &attribute : attributes) {
            if (attribute.first == name)
                ordered.append(attribute);
        }
    }
    for (const auto &attribute : attributes) {
        if (!style.order.contains(attribute.first))
            ordered.append(attribute);
    }
    for (const auto &[name, value] : std::as_const(ordered)) {
        // The colour belongs to the editor's document and is not written into pages.
        if (name == ULV::ATTR_COLOR)
            continue;
        out += ' ' + encode(style.upperNames ? name.toUpper() : name) + '=' + valueText(value, style.quote);
    }
    out += style.close;
    return out;
}

void MapWriter::image(const ULVPageElement &element, const ULVAttributeList &wanted)
{
    changeElement(element, documentAttributes(element, false), wanted, false);
}

// Renames the map along with the image's usemap, so that the reference still finds it. With an old
// key of "plan", a map with name="plan" and id="m1" gets a new name and keeps its id, since the id
// did not hold the key.
void MapWriter::mapName(const QString &oldKey, const QString &newKey)
{
    if (oldKey == newKey)
        return;
    const ULVPageElement &e = m_map.element;
    ULVAttributeList now = documentAttributes(e, false);
    ULVAttributeList wanted = now;
    bool renamed = false;
    for (auto &[name, value] : wanted) {
        if ((name == ULV::ATTR_NAME || name == ULV::ATTR_ID) && value == oldKey) {
            value = newKey;
            renamed = true;
        }
    }
    // Neither attribute held the old key, as in a map that has neither: a name is added. The list
    // is sorted again because changeElement searches it by name.
    if (!renamed) {
        wanted.append({ULV::ATTR_NAME, newKey});
        std::sort(wanted.begin(), wanted.end(), byName);
    }
    changeElement(e, now, wanted, false);
}

// Brings the page's areas in line with the document's. With A B C D in the page and A X C D in the
// document, the prefix is 1 and the suffix 2; B and X remain and are paired, so B's tag is changed
// in place and the others are not touched.
void MapWriter::areas(const QVector<ULVAttributeList> &wanted)
{
    // The page's shown areas against the document's, matched as a diff
    // matches lines: equal runs at both ends, the longest common sequence in
    // between (when small enough), unmatched neighbours paired as changes.
    QVector<int> shown;
    QVector<ULVAttributeList> have;
    for (int i = 0; i < m_map.areas.size(); ++i) {
        if (isShownArea(m_map.areas.at(i))) {
            shown.append(i);
            have.append(areaAttributes(m_map.areas.at(i)));
        }
    }
    const int n = int(have.size());
    const int m = int(wanted.size());
    int prefix = 0;
    while (prefix < n && prefix < m && have.at(prefix) == wanted.at(prefix))
        ++prefix;
    int suffix = 0;
    // The bounds leave out what the prefix took, so an area is not matched twice: with A A in the
    // page and A in the document the prefix is 1 and the suffix stays 0.
    while (suffix < n - prefix && suffix < m - prefix && have.at(n - 1 - suffix) == wanted.at(m - 1 - suffix))
        ++suffix;

    // matches in the middle: pairs (page index, document index), ascending
    std::vector<std::pair<int, int>> matches;
    const int rows = n - prefix - suffix;
    const int cols = m - prefix - suffix;
    // The table needs rows times cols cells, at most 4000000, such as 2000 by 2000. The product is
    // taken in 64 bits so that it cannot overflow. Beyond the limit the middle has no matches and
    // its areas are paired by position.
    if (rows > 0 && cols > 0 && qint64(rows) * cols <= 4000000) {
        // lcs[i][j] is the length of the longest common sequence of the page's areas from i and
        // the document's from j, both counted from the prefix. The extra row and column of zeros
        // stand for an exhausted side, and so the table is filled from the end.
        std::vector<std::vector<int>> lcs(size_t(rows) + 1, std::vector<int>(size_t(cols) + 1, 0));
        for (int i = rows - 1; i >= 0; --i) {
            for (int j = cols - 1; j >= 0; --j) {
                lcs[size_t(i)][size_t(j)] = have.at(prefix + i) == wanted.at(prefix + j)
                    ? lcs[size_t(i) + 1][size_t(j) + 1] + 1
                    : std::max(lcs[size_t(i) + 1][size_t(j)], lcs[size_t(i)][size_t(j) + 1]);
            }
        }
        int i = 0;
        int j = 0;
        // Walks the table from the start: equal areas are matched, otherwise the side whose next
        // position promises the longer sequence moves on. On a tie the page's side moves.
        while (i < rows && j < cols) {
            if (have.at(prefix + i) == wanted.at(prefix + j)) {
                matches.push_back({prefix + i, prefix + j});
                ++i;
                ++j;
            } else if (lcs[size_t(i) + 1][size_t(j)] >= lcs[size_t(i)][size_t(j) + 1]) {
                ++i;
            } else {
                ++j;
            }
        }
    }
    // The prefix goes in front and the suffix behind, which keeps the pairs ascending in both
    // indexes, as the loop below needs.
    for (int k = 0; k < prefix; ++k)
        matches.insert(matches.begin() + k, {k, k});
    for (int k = 0; k < suffix; ++k)
        matches.push_back({n - suffix + k, m - suffix + k});
    // Makes the loop handle the stretch after the last real match; pm < n tells a real match from
    // this one.
    matches.push_back({n, m}); // sentinel

    // A style for new areas: the nearest area of the page, shown or not.
    const AreaStyle fallback = m_map.areas.isEmpty() ? AreaStyle() : styleOf(m_map.areas.last().element);
    int pi = 0;
    int di = 0;
    const ULVPageElement *previous = nullptr; // the page element the next new area follows
    // pi and di are the next areas not yet handled in the page and in the document. Each round
    // settles the stretch before one match, then steps over the match itself.
    for (const auto &[pm, dm] : matches) {
        // unmatched stretch: page [pi, pm), document [di, dm)
        while (pi < pm && di < dm) {
            const ULVPageElement &e = m_map.areas.at(shown.at(pi)).element;
            changeElement(e, have.at(pi), wanted.at(di), true);
            previous = &e;
            ++pi;
            ++di;
        }
        // At most one side has areas left here, so a stretch can end in removals or in an
        // insertion, but not in both.
        for (; pi < pm; ++pi)
            removeElement(m_map.areas.at(shown.at(pi)).element);
        if (di < dm) {
            QByteArray block;
            qsizetype at;
            AreaStyle style;
            // After the preceding area and its end tag, if one follows directly. Changes to that
            // area lie inside its start tag, so they come before this offset.
            if (previous) {
                style = styleOf(*previous);
                at = previous->end;
                if (m_bytes.mid(at, 7).toLower() == "</area>")
                    at += 7;
            } else if (pm < n) {
                // Nothing precedes, so pm is the page's first shown area and the new ones go
                // before it. On its own line they go to the line's start, ahead of its
                // indentation.
                style = styleOf(m_map.areas.at(shown.at(pm)).element);
                at = style.ownLine ? lineStart(m_map.areas.at(shown.at(pm)).element.start)
                                   : m_map.areas.at(shown.at(pm)).element.start;
            } else if (!m_map.areas.isEmpty()) {
                // The page has areas in this map but shows none of them: the new ones follow the
                // last, in its style. Setting previous makes the block below start with a line
                // break.
                style = fallback;
                at = m_map.areas.last().element.end;
                previous = &m_map.areas.last().element;
            } else {
                // An empty map: inside it, one step deeper than the map.
                style.indent = styleOf(m_map.element).indent + "    ";
                at = m_map.element.end;
                previous = &m_map.element;
            }
            const QByteArray lineEnding = lineEndingAfter(at);
            for (; di < dm; ++di) {
                const QByteArray element = newElement(wanted.at(di), style);
                // After an element, a new area brings the line break before it. Before the first
                // area, where the offset is already at a line's start, the break comes after it,
                // which pushes the old line down.
                if (previous)
                    block += (style.ownLine ? lineEnding + style.indent : QByteArray()) + element;
                else
                    block += (style.ownLine ? style.indent : QByteArray()) + element
                        + (style.ownLine ? lineEnding : QByteArray());
            }
            m_edits.push_back({at, at, block});
        }
        if (pm < n) {
            // Later insertions follow the matched area, which itself gets no edit.
            previous = &m_map.areas.at(shown.at(pm)).element;
            ++pi;
            ++di;
        }
    }
}

QByteArray MapWriter::result()
{
    // Stable, because edits may share an offset: when a bare last attribute gets a value and the
    // tag also gets new attributes, both insert at the end of its name, and the value, queued
    // first, must come first.
    std::stable_sort(m_edits.begin(), m_edits.end(),
                     [](const Edit &a, const Edit &b) { return a.start < b.start; });
    QByteArray out;
    qsizetype size = m_bytes.size();
    for (const Edit &e : m_edits)
        size += e.text.size() - (e.end - e.start);
    out.reserve(size);
    qsizetype cursor = 0;
    for (const Edit &e : m_edits) {
        // Removed ranges can overlap. When the last two lines of a file without a final line break
        // both go, the first removal takes the break after its line and the second takes the same
        // break as the one before its own. Bytes behind the cursor are already dealt with and are
        // not copied again.
        const qsizetype start = std::max(e.start, cursor);
        out.append(m_bytes.constData() + cursor, start - cursor);
        out.append(e.text);
        cursor = std::max(cursor, e.end);
    }
    out.append(m_bytes.constData() + cursor, m_bytes.size() - cursor);
    return out;
}

// The text after the first "#" of a usemap value.
QString mapKey(const QString &usemap)
{
    // Gives an empty string both without a "#" and when nothing follows it.
    const qsizetype hash = usemap.indexOf(u'#');
    return hash < 0 ? QString() : usemap.mid(hash + 1);
}

// The name under which a map without an image is known.
QString ownName(const ULVPageElement &map)
{
    const QString name = map.value(ULV::ATTR_NAME);
    return name.isEmpty() ? map.value(ULV::ATTR_ID) : name;
}

// The bytes of the map's start tag, its areas' and its image's, which must
// be found again in the file on disk for a save to know where to write.
QByteArray signature(const ULVPage &page, int map)
{
    const ULVPageMap &m = page.maps().at(map);
    QByteArray s = page.bytes().mid(m.element.start, m.element.end - m.element.start);
    for (const ULVPageArea &a : m.areas) {
        // The zero byte keeps neighbouring tags apart, and the byte 1 below sets off the image,
        // whose part stays empty for a map that no image uses.
        s += '\0';
        s += page.bytes().mid(a.element.start, a.element.end - a.element.start);
    }
    const int image = page.imageOfMap(map);
    s += '\1';
    if (image >= 0) {
        const ULVPageElement &e = page.images().at(image).element;
        s += page.bytes().mid(e.start, e.end - e.start);
    }
    return s;
}

} // namespace

// Parses on first use after setBytes was called without a parsed page. The reference holds until
// the next setBytes, which replaces the page.
const ULVPage &ULVPageFile::page()
{
    if (!m_page) {
        m_page = std::make_unique<ULVPage>();
        m_page->read(m_bytes);
    }
    return *m_page;
}

// parsed must come from the same bytes, since its offsets are used to cut and edit them. Without
// it, page() parses them when needed.
void ULVPageFile::setBytes(const QByteArray &bytes, std::unique_ptr<ULVPage> parsed)
{
    m_bytes = bytes;
    m_page = std::move(parsed);
}

// An area is shown when it is not of the default kind, a browser makes a non-empty shape of it,
// and the map code reader accepts its coords in the document's form. An area without coords finds
// no match in the loop and stays hidden.
bool isShownArea(const ULVPageArea &area)
{
    if (area.shownCache < 0) {
        bool shown = false;
        if (area.kind != ULV::DefaultShape && !area.shape.empty) {
            CoordsGeometry geometry;
            for (const auto &[name, value] : areaAttributes(area)) {
                if (name == ULV::ATTR_COORDS)
                    shown = readCoords(area.kind, value, &geometry);
            }
        }
        area.shownCache = shown ? 1 : 0;
    }
    return area.shownCache == 1;
}

const ULVAttributeList &areaAttributes(const ULVPageArea &area)
{
    // An empty cache means not yet worked out. An area whose one attribute is its colour also
    // gives an empty list, which is then simply worked out again at the next call.
    if (area.attributesCache.isEmpty() && !area.element.attributes.isEmpty())
        area.attributesCache = documentAttributes(area.element, true);
    return area.attributesCache;
}

ULVAttributeList documentAttributes(const ULVPageElement &element, bool area)
{
    ULVAttributeList list;
    list.reserve(element.attributes.size());
    ULV::ShapeType kind = ULV::RectShape;
    if (area) {
        // The kind is settled before the loop because coords may stand before shape in the tag,
        // and their normalised text depends on it. A missing shape is passed on as a null view.
        const ULVPageAttribute *shape = element.attribute(ULV::ATTR_SHAPE);
        kind = ULV::htmlShapeKind(shape ? QStringView(shape->value) : QStringView());
    }
    for (const ULVPageAttribute &a : element.attributes) {
        if (!area) {
            list.append({a.name, a.value});
        } else if (a.name == ULV::ATTR_SHAPE) {
            list.append({a.name, documentShape(kind, a.value)});
        } else if (a.name == ULV::ATTR_COORDS) {
            // Carries the kind, the numbers and the shape, which are what documentCoords reads;
            // the element stays empty.
            ULVPageArea parsed;
            parsed.kind = kind;
            parsed.numbers = ULV::htmlNumberList(a.value);
            parsed.shape = ULV::htmlShape(kind, parsed.numbers);
            list.append({a.name, documentCoords(parsed, a.value)});
        } else if (a.name != ULV::ATTR_COLOR) {
            list.append({a.name, a.value});
        }
    }
    // Names are unique, as the parser drops repeated ones, so the order is fully determined.
    std::sort(list.begin(), list.end(), byName);
    return list;
}

// Builds the document for one map and marks it as saved. If hidden is not null, the areas left out
// are added to it with their line and a reason.
std::unique_ptr<ULVModel> pageMapDocument(const std::shared_ptr<ULVPageFile> &file, int map,
                                          QVector<ULVHiddenArea> *hidden)
{
    const ULVPage &page = file->page();
    const ULVPageMap &m = page.maps().at(map);
    auto document = std::make_unique<ULVModel>();
    document->setFileName(file->path()); // first: a relative src reads from the page's folder
    const int image = page.imageOfMap(map);
    if (image >= 0) {
        for (const auto &[name, value] : documentAttributes(page.images().at(image).element, false))
            document->setImageAttribute(name, value);
    } else {
        // No image: the map keeps its name in the document all the same.
        document->setImageAttribute(ULV::ATTR_USEMAP, QLatin1Char('#') + ownName(m.element));
    }
    std::vector<std::unique_ptr<ULVItem>> items;
    items.reserve(size_t(m.areas.size()));
    for (const ULVPageArea &area : m.areas) {
        if (!isShownArea(area)) {
            if (hidden) {
                QString reason;
                // The order matters: a circle "10,10,0" has its three numbers, so its radius is to
                // blame, while "10,10" falls through to too few coordinates. The last case is a
                // shape a browser draws but the reader refuses.
                if (area.kind == ULV::DefaultShape)
                    reason = QCoreApplication::translate("ULVPageDocument", "zone « default » (toute l'image)");
                else if (area.kind == ULV::CircleShape && area.numbers.size() >= 3 && area.shape.empty)
                    reason = QCoreApplication::translate("ULVPageDocument", "cercle de rayon nul ou négatif");
                else if (area.shape.empty)
                    reason = QCoreApplication::translate("ULVPageDocument", "pas assez de coordonnées pour sa forme");
                else
                    reason = QCoreApplication::translate("ULVPageDocument", "coordonnées hors des limites");
                hidden->append({map, area.element.line, reason});
            }
            continue;
        }
        const ULVAttributeList &attributes = areaAttributes(area);
        auto sceneItem = std::make_unique<ULVSceneItem>(area.kind);
        QString coords;
        for (const auto &[name, value] : attributes) {
            if (name == ULV::ATTR_COORDS)
                coords = value;
        }
        if (!sceneItem->setCoords(coords))
            continue; // isShownArea said it fits
        // release() hands the scene item over to the new ULVItem, so it must come after the early
        // exit above, where the unique_ptr still frees it.
        auto item = std::make_unique<ULVItem>(sceneItem.release());
        for (const auto &[name, value] : attributes)
            item->setAttribute(name, value);
        items.push_back(std::move(item));
    }
    document->addNewItems(std::move(items));
    // Documents of the same page share the file object, so a save from one updates the bytes the
    // others compare with the disk.
    document->setPageLink(std::make_shared<ULVPageLink>(ULVPageLink{file, map}));
    // Comes last, once the content matches the page.
    document->setSaved(true);
    return document;
}

// errorMessage must not be null, as it is written without a test. On failure documents is left as
// it was.
bool openPageDocuments(const QString &path, std::vector<std::unique_ptr<ULVModel>> *documents,
                       QVector<ULVHiddenArea> *hidden, QString *errorMessage)
{
    QFile in(path);
    if (!QFileInfo(path).isFile() || !in.open(QIODevice::ReadOnly)) {
        *errorMessage = QCoreApplication::translate("ULVPageDocument", "impossible d'ouvrir le fichier");
        return false;
    }
    auto page = std::make_unique<ULVPage>();
    QString message;
    const QByteArray bytes = in.readAll();
    if (!page->read(bytes, &message)) {
        *errorMessage = message;
        return false;
    }
    if (page->maps().isEmpty()) {
        *errorMessage = QCoreApplication::translate("ULVPageDocument", "la page ne contient aucune map");
        return false;
    }
    auto file = std::make_shared<ULVPageFile>(path);
    // Counted before page is moved away on the next line.
    const int maps = int(page->maps().size());
    file->setBytes(bytes, std::move(page));
    for (int map = 0; map < maps; ++map)
        documents->push_back(pageMapDocument(file, map, hidden));
    return true;
}

ULVPageMapContent pageMapContent(const ULVModel &document)
{
    // QMap iterates in key order, which gives the lists the sorting that documentAttributes has.
    // Without it equal areas would not compare equal and would be rewritten.
    ULVPageMapContent content;
    const QMap<QString, QString> image = document.imageAttributes();
    content.imageAttributes.reserve(image.size());
    for (auto it = image.cbegin(); it != image.cend(); ++it)
        content.imageAttributes.append({it.key(), it.value()});
    const QVector<ULVItem *> items = document.items();
    content.areas.reserve(items.size());
    for (const ULVItem *item : items) {
        ULVAttributeList list;
        const QMap<QString, QString> attributes = item->attributes();
        list.reserve(attributes.size());
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it) {
            if (it.key() != ULV::ATTR_COLOR)
                list.append({it.key(), it.value()});
        }
        content.areas.append(std::move(list));
    }
    return content;
}

// Returns the page's new bytes and leaves the page as it is. The old key comes from the image's
// usemap, or from the map itself when no image uses it; the new key comes from the document's
// usemap.
QByteArray writeMapIntoPage(const ULVPage &page, int map, const ULVPageMapContent &content)
{
    MapWriter writer(page, map);
    const int image = page.imageOfMap(map);
    QString oldKey;
    QString newKey;
    for (const auto &[name, value] : content.imageAttributes) {
        if (name == ULV::ATTR_USEMAP)
            newKey = mapKey(value);
    }
    if (image >= 0) {
        const ULVPageElement &element = page.images().at(image).element;
        oldKey = mapKey(element.value(ULV::ATTR_USEMAP));
        writer.image(element, content.imageAttributes);
    } else {
        oldKey = ownName(page.maps().at(map).element);
    }
    // A document without a usemap key leaves the map's name alone.
    if (!newKey.isEmpty())
        writer.mapName(oldKey, newKey);
    writer.areas(content.areas);
    return writer.result();
}

// Saves in three steps: bring the parsed page up to date with the disk, write the map into it in
// memory, then replace the file. The edits are worked out on the bytes just read, so changes made
// elsewhere in the page by another program are kept.
bool savePageDocument(ULVModel *document, QString *errorMessage)
{
    const std::shared_ptr<ULVPageLink> link = document->pageLink();
    // A document that is not linked to a page returns false without a message.
    if (!link || !link->file)
        return false;
    ULVPageFile &file = *link->file;
    QFile in(file.path());
    if (!in.open(QIODevice::ReadOnly)) {
        *errorMessage = QCoreApplication::translate("ULVPageDocument", "Le fichier %1 n'a pas pu être lu").arg(file.path());
        return false;
    }
    const QByteArray disk = in.readAll();
    in.close();
    if (disk != file.bytes()) {
        // Changed by someone else since: find the map again by its elements.
        const QByteArray wanted = signature(file.page(), link->map);
        auto page = std::make_unique<ULVPage>();
        int found = -1;
        if (page->read(disk)) {
            for (int i = 0; i < page->maps().size(); ++i) {
                // Identical maps may occur more than once; the one nearest the old index is taken.
                // From index 2, matches at 1 and 3 are equally near, and the earlier one stays.
                if (signature(*page, i) == wanted
                    && (found < 0 || std::abs(i - link->map) < std::abs(found - link->map)))
                    found = i;
            }
        }
        if (found < 0) {
            *errorMessage = QCoreApplication::translate("ULVPageDocument",
                                                        "La map n'a pas été retrouvée dans le fichier %1, modifié "
                                                        "entre-temps : rien n'a été enregistré")
                                .arg(file.path());
            return false;
        }
        link->map = found;
        file.setBytes(disk, std::move(page));
    }
    const QByteArray out = writeMapIntoPage(file.page(), link->map, pageMapContent(*document));
    // An edit ahead of the encoding declaration can shift it across the limit within which it is
    // looked for. The new text was encoded in the page's present encoding, so it must still be
    // detected as that.
    const QString readAs = sniffPageEncoding(out).encoding;
    if (out != disk && readAs != file.page().encoding()) {
        *errorMessage = QCoreApplication::translate("ULVPageDocument",
                                                    "Le fichier %1 n'a pas été enregistré : les navigateurs le liraient "
                                                    "ensuite en %2 au lieu de %3, car sa déclaration d'encodage "
                                                    "(<meta charset>) sortirait de ses 1024 premiers octets ou y "
                                                    "entrerait. Placez cette déclaration en tête de la page.")
                            .arg(file.path(), readAs, file.page().encoding());
        return false;
    }
    // If nothing changed, the file is not written and the save still succeeds.
    if (out != disk && !replaceFile(file.path(), {out})) {
        *errorMessage = QCoreApplication::translate("ULVPageDocument", "Le fichier %1 n'a pas pu être enregistré").arg(file.path());
        return false;
    }
    // Done after the file was replaced, so that the next save finds the disk equal to these bytes.
    // No parsed page is passed: the old offsets no longer fit, and page() parses again when
    // needed.
    if (out != disk)
        file.setBytes(out);
    return true;
}
