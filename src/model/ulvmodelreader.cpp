// The map code reader: ULVModel::readCode, the shape name mapping and the line
// fix-up for hand-written HTML.

#include "ulvmodel.h"

#include <QVarLengthArray>
#include <QXmlStreamReader>

#include <cstddef>

#include "ulv.h"
#include "ulvaddresses.h"
#include "ulvitem.h"
#include "ulvsceneitem.h"

int shapeTypeFromName(const QString &shape)
{
    if (shape.compare(ULV::SHAPE_CIRCLE, Qt::CaseInsensitive) == 0)
        return ULV::CircleShape;
    if (shape.compare(ULV::SHAPE_POLY, Qt::CaseInsensitive) == 0
        || shape.compare(QLatin1StringView("freeHand"), Qt::CaseInsensitive) == 0)
        return ULV::PolyShape;
    return ULV::RectShape;
}

namespace {

// White space as the line rule knows it: ASCII only, vertical tab included.
bool isLineSpace(QChar c)
{
    const char16_t u = c.unicode();
    return u == u' ' || (u >= u'\t' && u <= u'\r');
}

// Appends the line, closed as XML when it is an <area> or <img> start tag
// (after white space) ending in a quoted value and ">": from the quote on,
// the white space, the ">" and the white space after it become "/>".
void appendClosed(QString &result, QStringView line)
{
    qsizetype start = 0;
    while (start < line.size() && isLineSpace(line[start]))
        ++start;
    const QStringView tag = line.mid(start);
    if (tag.startsWith(u"<area") || tag.startsWith(u"<img")) {
        qsizetype end = line.size();
        while (end > 0 && isLineSpace(line[end - 1]))
            --end;
        if (end > 0 && line[end - 1] == u'>') {
            qsizetype quote = end - 1;
            while (quote > 0 && isLineSpace(line[quote - 1]))
                --quote;
            if (quote > 0 && line[quote - 1] == u'"') {
                result += line.left(quote);
                result += u"/>";
                return;
            }
        }
    }
    result += line;
}

} // namespace

// A scan of each line rather than two regular expressions per line: the
// same rule at a fraction of the cost, which grows with the map's length.
QString selfCloseTags(const QString &code)
{
    QString result;
    result.reserve(code.size() + code.size() / 16 + 1);
    qsizetype start = 0;
    for (;;) {
        const qsizetype end = code.indexOf(u'\n', start);
        appendClosed(result, QStringView(code).mid(start, (end < 0 ? code.size() : end) - start));
        result += u'\n';
        if (end < 0)
            break;
        start = end + 1;
    }
    return result;
}

namespace {

// The string of known equal to text, or null: names and values that repeat
// on every area share one string instead of each area allocating its own.
template <std::size_t N>
const QString *sameKnown(QStringView text, const QString (&known)[N], Qt::CaseSensitivity cs = Qt::CaseSensitive)
{
    for (const QString &candidate : known) {
        if (text.compare(candidate, cs) == 0)
            return &candidate;
    }
    return nullptr;
}

QString lowerName(QStringView name)
{
    static const QString known[] = {ULV::ATTR_SHAPE, ULV::ATTR_COORDS, ULV::ATTR_HREF, ULV::ATTR_ALT,
                                    ULV::ATTR_COLOR, ULV::ATTR_TITLE, ULV::ATTR_TARGET, ULV::ATTR_SRC,
                                    ULV::ATTR_USEMAP, ULV::ATTR_ID, ULV::ATTR_CLASS, ULV::ATTR_NAME};
    if (const QString *same = sameKnown(name, known))
        return *same;
    if (const QString *same = sameKnown(name, known, Qt::CaseInsensitive))
        return *same;
    return name.toString().toLower();
}

// Attribute names are compared without regard to letter case, as in HTML, and
// a name repeated in another case counts once: its first occurrence wins, as
// in a browser. The names seen so far are kept here, lower-cased.
class SeenNames
{
public:
    // False when name was seen before; otherwise notes it.
    bool add(const QString &name)
    {
        for (const QString &seen : std::as_const(m_names)) {
            if (seen == name)
                return false;
        }
        m_names.append(name);
        return true;
    }

private:
    QVarLengthArray<QString, 16> m_names;
};

// The area of one element child of the map, or null when its coords do not
// suit its shape.
std::unique_ptr<ULVItem> makeArea(const QXmlStreamAttributes &attributes)
{
    // The first shape and coords, in any letter case, give the geometry.
    QStringView shape;
    QStringView coords;
    bool haveShape = false;
    bool haveCoords = false;
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringView name = attribute.qualifiedName();
        if (!haveShape && name.compare(ULV::ATTR_SHAPE, Qt::CaseInsensitive) == 0) {
            shape = attribute.value();
            haveShape = true;
        } else if (!haveCoords && name.compare(ULV::ATTR_COORDS, Qt::CaseInsensitive) == 0) {
            coords = attribute.value();
            haveCoords = true;
        }
    }
    auto sceneItem = std::make_unique<ULVSceneItem>(shapeTypeFromName(shape.toString()));
    if (!sceneItem->setCoords(coords.toString()))
        return nullptr;
    auto item = std::make_unique<ULVItem>(sceneItem.release());
    SeenNames seen;
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QString name = lowerName(attribute.qualifiedName());
        if (!seen.add(name))
            continue;
        if (name == ULV::ATTR_COLOR) {
            const QRgb argb = attribute.value().toUInt(nullptr, 10);
            item->setColor(QColor::fromRgb(qRed(argb), qGreen(argb), qBlue(argb)));
        } else if (name == ULV::ATTR_HREF) {
            item->setAttribute(name, hrefFromCode(attribute.value()));
        } else {
            item->setAttribute(name, attribute.value());
        }
    }
    return item;
}

} // namespace

bool ULVModel::readCode(const QString &code, QString *errorMessage, int *errorLine, int *errorColumn)
{
    // Map code is a fragment with two top-level elements: it is read inside a
    // root element. No line break is added, so line numbers are those of the
    // code itself. The code goes to the reader in slices: given at once, the
    // reader would hold a UTF-8 copy and a decoded copy of all of it, which
    // with the wrapped copy made a large map's reading peak at four times
    // the size of its text.
    QXmlStreamReader reader;
    reader.setNamespaceProcessing(false);
    reader.addData(QStringLiteral("<root>"));
    qsizetype fed = 0;
    bool closed = false;
    const auto feed = [&code, &fed, &closed, &reader] {
        if (fed == code.size()) {
            reader.addData(QStringLiteral("</root>"));
            closed = true;
            return;
        }
        constexpr qsizetype Slice = 64 * 1024;
        qsizetype length = qMin(Slice, code.size() - fed);
        if (fed + length < code.size() && code.at(fed + length - 1).isHighSurrogate())
            --length; // the pair goes whole into the next slice
        reader.addData(QString::fromRawData(code.constData() + fed, length));
        fed += length;
    };
    feed();

    // Everything is built aside and only put in place once the whole text
    // parsed, so that a text that does not parse leaves the document as it was.
    bool haveImage = false;
    QXmlStreamAttributes imageAttributes;
    int depth = 0;
    int mapDepth = -1;     // depth of the first map element
    bool mapDone = false;  // its end tag was read
    std::vector<std::unique_ptr<ULVItem>> areas;

    for (;;) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::Invalid) {
            // the reader asks for more until the root is closed
            if (reader.error() != QXmlStreamReader::PrematureEndOfDocumentError || closed)
                break;
            feed();
            continue;
        }
        if (reader.atEnd())
            break;
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = reader.qualifiedName();
            if (mapDepth >= 0 && !mapDone && depth == mapDepth + 1) {
                if (std::unique_ptr<ULVItem> area = makeArea(reader.attributes()))
                    areas.push_back(std::move(area));
            }
            if (!haveImage && name == ULV::TAG_IMG) {
                haveImage = true;
                imageAttributes = reader.attributes();
            }
            if (mapDepth < 0 && name == ULV::TAG_MAP)
                mapDepth = depth;
        } else if (token == QXmlStreamReader::EndElement) {
            if (depth == mapDepth)
                mapDone = true;
            --depth;
        }
    }
    if (reader.hasError()) {
        if (errorMessage)
            *errorMessage = reader.errorString();
        if (errorLine)
            *errorLine = int(reader.lineNumber());
        if (errorColumn)
            *errorColumn = int(reader.columnNumber());
        return false;
    }

    // The areas dropped by the previous read have been taken off every view
    // since (undo and redo are followed by a reload of all views).
    freeDropped();
    m_dropped.reserve(m_dropped.size() + m_items.size());
    for (ULVItem *item : std::as_const(m_items))
        dropItem(item);
    m_items.clear();
    m_imageAttributes.clear();

    SeenNames seen;
    for (const QXmlStreamAttribute &attribute : std::as_const(imageAttributes)) {
        const QString name = lowerName(attribute.qualifiedName());
        if (!seen.add(name))
            continue;
        if (name == ULV::ATTR_SRC)
            setImageAttribute(name, srcFromCode(attribute.value()));
        else
            setImageAttribute(name, attribute.value().toString());
    }

    m_items.reserve(qsizetype(areas.size()));
    for (std::unique_ptr<ULVItem> &area : areas)
        m_items.append(area.release()); // owned by the document
    m_revision = nextRevision();
    return true;
}
