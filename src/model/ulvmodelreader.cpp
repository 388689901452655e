// The map code reader: ULVModel::readCode, the shape name mapping and the line
// fix-up for hand-written HTML.

#include "ulvmodel.h"

#include <QRegularExpression>
#include <QXmlStreamReader>

#include "ulv.h"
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

QString selfCloseTags(const QString &code)
{
    static const QRegularExpression tagStart(QStringLiteral("^\\s*<(area|img)"));
    static const QRegularExpression htmlEnd(QStringLiteral("\"\\s*>\\s*$"));
    QString result;
    result.reserve(code.size() + code.size() / 16 + 1);
    for (QStringView line : QStringView(code).split(u'\n')) {
        if (tagStart.match(line).hasMatch()) {
            QString fixed = line.toString();
            fixed.replace(htmlEnd, QStringLiteral("\"/>"));
            result += fixed;
        } else {
            result += line;
        }
        result += u'\n';
    }
    return result;
}

namespace {

struct Attribute {
    QString name;  // lower-cased
    QString value;
};
using Attributes = QVector<Attribute>;

// Attribute names repeat on every area: share one string per known name
// instead of allocating it again each time.
QString lowerName(QStringView name)
{
    static const QString known[] = {ULV::ATTR_SHAPE, ULV::ATTR_COORDS, ULV::ATTR_HREF, ULV::ATTR_ALT,
                                    ULV::ATTR_COLOR, ULV::ATTR_TITLE, ULV::ATTR_TARGET, ULV::ATTR_SRC,
                                    ULV::ATTR_USEMAP, ULV::ATTR_ID, ULV::ATTR_CLASS, ULV::ATTR_NAME};
    for (const QString &candidate : known) {
        if (name.compare(candidate, Qt::CaseInsensitive) == 0)
            return candidate;
    }
    return name.toString().toLower();
}

void takeAttributes(const QXmlStreamReader &reader, Attributes *into, QVector<QString> *rawNames)
{
    const QXmlStreamAttributes attributes = reader.attributes();
    into->reserve(attributes.size());
    for (const QXmlStreamAttribute &attribute : attributes) {
        const QStringView raw = attribute.qualifiedName();
        rawNames->append(raw.toString());
        into->append({lowerName(raw), attribute.value().toString()});
    }
}

QString withoutFileScheme(QString value)
{
    static const QString scheme = QStringLiteral("file:///");
    if (value.contains(scheme))
        value.remove(scheme);
    return value;
}

struct AreaData {
    Attributes attributes;
    QVector<QString> rawNames;
};

} // namespace

bool ULVModel::readCode(const QString &code, QString *errorMessage, int *errorLine, int *errorColumn)
{
    // Map code is a fragment with two top-level elements: wrap it. No line
    // break is added, so line numbers are those of the code itself.
    const QString wrapped = QLatin1StringView("<root>") + code + QLatin1StringView("</root>");
    QXmlStreamReader reader(wrapped);
    reader.setNamespaceProcessing(false);

    bool haveImage = false;
    Attributes imageAttributes;
    QVector<QString> imageRawNames;
    int depth = 0;
    int mapDepth = -1;     // depth of the first map element
    bool mapDone = false;  // its end tag was read
    QVector<AreaData> areas;

    while (!reader.atEnd()) {
        const QXmlStreamReader::TokenType token = reader.readNext();
        if (token == QXmlStreamReader::StartElement) {
            ++depth;
            const QStringView name = reader.qualifiedName();
            if (mapDepth >= 0 && !mapDone && depth == mapDepth + 1) {
                areas.append(AreaData());
                takeAttributes(reader, &areas.last().attributes, &areas.last().rawNames);
            }
            if (!haveImage && name == ULV::TAG_IMG) {
                haveImage = true;
                takeAttributes(reader, &imageAttributes, &imageRawNames);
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

    for (const Attribute &attribute : std::as_const(imageAttributes)) {
        if (attribute.name == ULV::ATTR_SRC)
            setImageAttribute(attribute.name, withoutFileScheme(attribute.value));
        else
            setImageAttribute(attribute.name, attribute.value);
    }

    m_items.reserve(areas.size());
    for (const AreaData &area : std::as_const(areas)) {
        // shape and coords count only under their exact names.
        QString shape;
        QString coords;
        for (int i = 0; i < area.attributes.size(); ++i) {
            if (area.rawNames.at(i) == ULV::ATTR_SHAPE)
                shape = area.attributes.at(i).value;
            else if (area.rawNames.at(i) == ULV::ATTR_COORDS)
                coords = area.attributes.at(i).value;
        }
        auto sceneItem = std::make_unique<ULVSceneItem>(shapeTypeFromName(shape.toLower()));
        if (!sceneItem->setCoords(coords))
            continue; // coords that do not fit the shape: the area is left out
        auto item = std::make_unique<ULVItem>(sceneItem.release());
        for (const Attribute &attribute : area.attributes) {
            if (attribute.name == ULV::ATTR_COLOR) {
                const QRgb argb = attribute.value.toUInt(nullptr, 10);
                item->setColor(QColor::fromRgb(qRed(argb), qGreen(argb), qBlue(argb)));
            } else if (attribute.name == ULV::ATTR_HREF) {
                item->setAttribute(attribute.name, withoutFileScheme(attribute.value));
            } else {
                item->setAttribute(attribute.name, attribute.value);
            }
        }
        m_items.append(item.release()); // owned by the document
    }
    return true;
}
