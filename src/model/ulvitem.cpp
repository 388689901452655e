/*
 * Keeps an area's attributes as one sorted block of bytes, next to the canvas item that the area
 * owns. Readers walk the block from its start, entry by entry, and rely on the name order to stop
 * early. Writers replace the block and take a new stamp, so the order and the stamp hold only as
 * long as changes go through them. Nothing here keeps the coords text and the scene item's
 * geometry in step after construction: setting one leaves the other alone.
 */
#include "ulvitem.h"

#include <QPen>

#include <cstring>

#include "ulv.h"
#include "ulvsceneitem.h"

namespace {

// Areas are made and changed on the GUI thread only.
quint64 nextStamp()
{
    // A plain counter without a lock, hence the single thread. The first stamp given is 1.
    static quint64 last = 0;
    return ++last;
}

} // namespace

ULVItem::ULVItem(ULVSceneItem *sceneItem)
    : m_stamp(nextStamp()),
      m_sceneItem(sceneItem)
{
}

// The packed bytes are shared with the source until one of the two areas replaces its block. The
// stamp is not copied, because no two areas may have the same one.
ULVItem::ULVItem(const ULVItem &other)
    : m_packed(other.m_packed),
      m_stamp(nextStamp())
{
    // A source without a scene item still yields a copy with one: a rectangle with the default
    // pen.
    const int shapeType = other.m_sceneItem ? other.m_sceneItem->shapeType() : int(ULV::RectShape);
    m_sceneItem = new ULVSceneItem(shapeType); // owned, deleted with this area
    if (other.m_sceneItem)
        m_sceneItem->setPen(other.m_sceneItem->pen());
    m_sceneItem->setCoords(attribute(QStringLiteral("coords")));
}

std::unique_ptr<ULVItem> ULVItem::forShape(ULVSceneItem *sceneItem)
{
    auto area = std::make_unique<ULVItem>(sceneItem);
    area->setAttribute(ULV::ATTR_ALT, QString());
    area->setAttribute(ULV::ATTR_COORDS, sceneItem->coords());
    area->setAttribute(ULV::ATTR_HREF, QString());
    area->setAttribute(ULV::ATTR_SHAPE, shapeName(sceneItem->shapeType()));
    return area;
}

std::unique_ptr<ULVItem> ULVItem::forShape(int shapeType, const QString &coords)
{
    auto sceneItem = std::make_unique<ULVSceneItem>(shapeType);
    if (!sceneItem->setCoords(coords))
        return nullptr;
    // Ownership passes on only once the coords have been accepted; on refusal the unique_ptr
    // deletes the item.
    return forShape(sceneItem.release());
}

namespace {

// Orders a stored name against name by UTF-16 code units, as QString does.
// Attribute names are ASCII nearly always; others are compared decoded.
int compareName(QUtf8StringView stored, QStringView name)
{
    const qsizetype common = qMin(stored.size(), name.size());
    const char *bytes = stored.data();
    for (qsizetype i = 0; i < common; ++i) {
        const uchar byte = uchar(bytes[i]);
        // From here one byte no longer stands for one code unit, and byte order can differ from
        // QString's: U+FF5E sorts before U+1F600 in UTF-8 but after its surrogate 0xD83D in
        // UTF-16.
        if (byte >= 0x80)
            return QString::fromUtf8(bytes, stored.size()).compare(name);
        const char16_t unit = name[i].unicode();
        if (byte != unit)
            return byte < unit ? -1 : 1;
    }
    // Equal so far, and the compared part is ASCII in both: the shorter
    // text, in bytes as in code units, is the lesser.
    if (stored.size() == name.size())
        return 0;
    return stored.size() < name.size() ? -1 : 1;
}

// Must agree with the bytes putText writes, since setAttribute sizes its buffer by it: 127 takes
// one byte, 200 takes two.
qsizetype lengthSize(qsizetype length)
{
    qsizetype size = 1;
    while (length >= 0x80) {
        length >>= 7;
        ++size;
    }
    return size;
}

// A length of 200 is written as 0xC8 0x01, which takeText reads back as 72 + (1 << 7).
char *putText(char *out, const QByteArray &text)
{
    qsizetype length = text.size();
    while (length >= 0x80) {
        *out++ = char(0x80 | (length & 0x7f));
        length >>= 7;
    }
    *out++ = char(length);
    std::memcpy(out, text.constData(), size_t(text.size()));
    return out + text.size();
}

} // namespace

QMap<QString, QString> ULVItem::attributes() const
{
    QMap<QString, QString> map;
    forEachAttribute([&map](QUtf8StringView name, QUtf8StringView value) {
        // Entries arrive in ascending order, so the end is the right hint for each insertion.
        map.insert(map.cend(), name.toString(), value.toString());
    });
    return map;
}

QString ULVItem::attribute(QStringView name) const
{
    const char *p = m_packed.constData();
    const char *const end = p + m_packed.size();
    while (p < end) {
        const QUtf8StringView storedName = takeText(p);
        const QUtf8StringView value = takeText(p);
        const int order = compareName(storedName, name);
        if (order == 0)
            return value.toString();
        if (order > 0)
            break;
    }
    return QString();
}

// Tells an empty value from an absent attribute, which attribute() does not.
bool ULVItem::hasAttribute(QStringView name) const
{
    const char *p = m_packed.constData();
    const char *const end = p + m_packed.size();
    while (p < end) {
        const QUtf8StringView storedName = takeText(p);
        (void)takeText(p);
        const int order = compareName(storedName, name);
        if (order >= 0)
            return order == 0;
    }
    return false;
}

void ULVItem::setAttribute(QStringView name, QStringView value)
{
    // The place of name: before the first entry whose name is not less, which
    // it replaces when equal.
    const char *const begin = m_packed.constData();
    const char *const end = begin + m_packed.size();
    const char *p = begin;
    // These defaults append a name greater than all those stored.
    const char *entryStart = end;
    const char *entryEnd = end;
    while (p < end) {
        const char *const start = p;
        const QUtf8StringView storedName = takeText(p);
        (void)takeText(p);
        const int order = compareName(storedName, name);
        if (order >= 0) {
            entryStart = start;
            // An equal name cuts out the old entry; otherwise the cut is empty and the new entry
            // slips in before this one.
            entryEnd = order == 0 ? p : start;
            break;
        }
    }

    const QByteArray nameText = name.toUtf8();
    const QByteArray valueText = value.toUtf8();
    const qsizetype before = entryStart - begin;
    const qsizetype after = end - entryEnd;
    // With empty alt and href stored, setting coords to "1,2" gives 5 + 1 + 6 + 1 + 3 + 6 = 22
    // bytes.
    const qsizetype size = before + lengthSize(nameText.size()) + nameText.size()
        + lengthSize(valueText.size()) + valueText.size() + after;
    // Built at its exact size: no spare room is kept in hundreds of thousands of areas.
    QByteArray packed(size, Qt::Uninitialized);
    char *out = packed.data();
    std::memcpy(out, begin, size_t(before));
    out = putText(out + before, nameText);
    out = putText(out, valueText);
    std::memcpy(out, entryEnd, size_t(after));
    // The old block must live until here, as both copied ranges point into it.
    m_packed = std::move(packed);
    m_stamp = nextStamp();
}

void ULVItem::clearAttributes()
{
    m_packed.clear();
    m_stamp = nextStamp();
}

ULVItem::~ULVItem()
{
    delete m_sceneItem;
}

QColor ULVItem::color() const
{
    return m_sceneItem ? m_sceneItem->pen().color() : QColor(Qt::black);
}

void ULVItem::setColor(const QColor &color)
{
    // The attributes stamp does not change with the colour.
    if (m_sceneItem)
        m_sceneItem->setPen(QPen(color));
}
