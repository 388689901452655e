#include "ulvitem.h"

#include <QPen>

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
    m_sceneItem->setCoords(m_attributes.value(QStringLiteral("coords")));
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
