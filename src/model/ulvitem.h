#ifndef ULVITEM_H
#define ULVITEM_H

#include <QColor>
#include <QMap>
#include <QString>

class ULVSceneItem;

// One clickable area: the attributes of its <area> element, sorted by name, and
// the canvas item that holds its geometry and pen. The coords attribute is the
// text form of the scene item's geometry; the colour lives in the pen.
//
// The area owns its scene item and deletes it with itself (a scene item still in
// a scene leaves the scene when deleted). Areas themselves are owned by whoever
// holds them: the document for the areas in its list and the ones it dropped
// (see ULVModel), the main window for its clipboard copy.
class ULVItem
{
public:
    explicit ULVItem(ULVSceneItem *sceneItem = nullptr);
    // Deep copy: same attributes, and a new scene item of the same shape, pen and
    // coords, in no scene.
    ULVItem(const ULVItem &other);
    ULVItem &operator=(const ULVItem &) = delete;
    ~ULVItem();

    ULVSceneItem *sceneItem() const { return m_sceneItem; }

    QMap<QString, QString> attributes() const { return m_attributes; }
    QString attribute(const QString &name) const { return m_attributes.value(name); }
    void setAttribute(const QString &name, const QString &value) { m_attributes.insert(name, value); }
    void clearAttributes() { m_attributes.clear(); }

    // The pen's colour; opaque black without a scene item.
    QColor color() const;
    // Gives the scene item a plain pen of that colour; nothing without one.
    void setColor(const QColor &color);

private:
    QMap<QString, QString> m_attributes;
    ULVSceneItem *m_sceneItem;
};

#endif // ULVITEM_H
