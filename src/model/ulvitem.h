#ifndef ULVITEM_H
#define ULVITEM_H

#include <QByteArray>
#include <QColor>
#include <QMap>
#include <QString>
#include <QStringView>
#include <QUtf8StringView>

#include <memory>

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
    QString attribute(QStringView name) const;
    bool hasAttribute(QStringView name) const;
    void setAttribute(QStringView name, QStringView value);
    void clearAttributes();
    // A number that changes with every change of the attributes and that no
    // other area, nor this one in another state, ever had: a view can tell
    // whether what it shows of an area is still current without keeping a
    // copy of it.
    quint64 attributesStamp() const { return m_stamp; }

    // Calls f(name, value) with the UTF-8 text of each attribute, in the order
    // of attributes(); the views are valid until the next change.
    template <typename F>
    void forEachAttribute(F &&f) const
    {
        const char *p = m_packed.constData();
        const char *const end = p + m_packed.size();
        while (p < end) {
            const QUtf8StringView name = takeText(p);
            const QUtf8StringView value = takeText(p);
            f(name, value);
        }
    }

    // The pen's colour; opaque black without a scene item.
    QColor color() const;
    // Gives the scene item a plain pen of that colour; nothing without one.
    void setColor(const QColor &color);

private:
    // One length-prefixed text of the packed attributes; p moves past it.
    static QUtf8StringView takeText(const char *&p)
    {
        qsizetype length = 0;
        int shift = 0;
        unsigned char byte;
        do {
            byte = static_cast<unsigned char>(*p++);
            length |= qsizetype(byte & 0x7f) << shift;
            shift += 7;
        } while (byte & 0x80);
        const QUtf8StringView text(p, length);
        p += length;
        return text;
    }

    // The attributes, sorted by name, packed in one block of UTF-8: for each,
    // the name and then the value, each after its length in bytes (7 bits a
    // byte, low bits first). A large map has hundreds of thousands of areas;
    // as pairs of UTF-16 strings in an array their attributes took three times
    // the memory, in five or six allocations per area instead of one.
    QByteArray m_packed;
    quint64 m_stamp;
    ULVSceneItem *m_sceneItem;
};

#endif // ULVITEM_H
