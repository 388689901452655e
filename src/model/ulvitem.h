#ifndef ULVITEM_H
#define ULVITEM_H

#include <QColor>
#include <QMap>
#include <QString>
#include <QVector>

#include <memory>
#include <utility>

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

    // A new area for a drawn shape, as the canvas makes one: it owns
    // `sceneItem` and holds its coords text and shape name, with an empty
    // href and alt.
    static std::unique_ptr<ULVItem> forShape(ULVSceneItem *sceneItem);
    // The same for a new item of the shape kind placed from `coords`; null
    // when the text does not fit the shape.
    static std::unique_ptr<ULVItem> forShape(int shapeType, const QString &coords);

    ULVSceneItem *sceneItem() const { return m_sceneItem; }

    // All attributes, in ascending order of name (UTF-16 code units).
    QMap<QString, QString> attributes() const;
    // The value under name; the empty string when absent.
    QString attribute(const QString &name) const;
    bool hasAttribute(const QString &name) const;
    void setAttribute(const QString &name, const QString &value);
    void clearAttributes() { m_attributes.clear(); }

    // The pen's colour; opaque black without a scene item.
    QColor color() const;
    // Gives the scene item a plain pen of that colour; nothing without one.
    void setColor(const QColor &color);

private:
    friend class ULVModel; // the writer reads the attributes without copying them
    using Attribute = std::pair<QString, QString>;

    // Kept as one array sorted by name rather than a tree: an area has a handful
    // of attributes, and writing the map code of thousands of areas then reads
    // contiguous memory instead of chasing tree nodes.
    QVector<Attribute> m_attributes;
    ULVSceneItem *m_sceneItem;
};

#endif // ULVITEM_H
