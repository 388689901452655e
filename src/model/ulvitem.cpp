#include "ulvitem.h"

#include <QPen>

#include <algorithm>

#include "ulv.h"
#include "ulvsceneitem.h"

ULVItem::ULVItem(ULVSceneItem *sceneItem)
    : m_sceneItem(sceneItem)
{
}

ULVItem::ULVItem(const ULVItem &other)
    : m_attributes(other.m_attributes)
{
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
    return forShape(sceneItem.release());
}

namespace {

bool nameBefore(const std::pair<QString, QString> &entry, const QString &name)
{
    return entry.first < name;
}

} // namespace

QMap<QString, QString> ULVItem::attributes() const
{
    QMap<QString, QString> map;
    for (const Attribute &entry : m_attributes)
        map.insert(map.cend(), entry.first, entry.second);
    return map;
}

QString ULVItem::attribute(const QString &name) const
{
    const auto it = std::lower_bound(m_attributes.cbegin(), m_attributes.cend(), name, nameBefore);
    return it != m_attributes.cend() && it->first == name ? it->second : QString();
}

bool ULVItem::hasAttribute(const QString &name) const
{
    const auto it = std::lower_bound(m_attributes.cbegin(), m_attributes.cend(), name, nameBefore);
    return it != m_attributes.cend() && it->first == name;
}

void ULVItem::setAttribute(const QString &name, const QString &value)
{
    // Most names arrive in ascending order (the reader, the writer's order).
    if (m_attributes.isEmpty() || m_attributes.constLast().first < name) {
        m_attributes.append({name, value});
        return;
    }
    const auto it = std::lower_bound(m_attributes.begin(), m_attributes.end(), name, nameBefore);
    if (it != m_attributes.end() && it->first == name)
        it->second = value;
    else
        m_attributes.insert(it, {name, value});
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
    if (m_sceneItem)
        m_sceneItem->setPen(QPen(color));
}
