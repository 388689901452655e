#ifndef ULVPAGE_H
#define ULVPAGE_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <utility>

#include "ulvgeometry.h"

// An HTML page as a browser reads it, for the image maps in it: every <map>
// with its <area> elements and every <img> or <object> with a usemap
// attribute, each element with the byte offsets of its start tag and of each
// attribute in the file, so that a change can be written back into the bytes
// that stand for it and nowhere else.
//
// The page is parsed by Gumbo (the HTML5 tree construction) after decoding
// its bytes in the encoding a browser would choose.

// One attribute of a start tag as the page holds it. Offsets are byte offsets
// in the page file, end offsets one past the last byte.
struct ULVPageAttribute
{
    QString name;  // lower case
    QString value; // character references decoded
    qsizetype nameStart = 0;
    qsizetype nameEnd = 0;
    // The value's bytes with their quotes; both equal nameEnd when the
    // attribute is written without a value (nohref).
    qsizetype valueStart = 0;
    qsizetype valueEnd = 0;
    char quote = 0; // '"', '\'' or 0 when unquoted or without a value

    bool hasValue() const { return valueEnd > valueStart; }
};

// A start tag: from its "<" to one past its ">".
struct ULVPageElement
{
    qsizetype start = 0;
    qsizetype end = 0;
    int line = 0; // 1-based
    // In source order; a name repeated in the tag is left out after its first
    // occurrence, as browsers do.
    QVector<ULVPageAttribute> attributes;

    const ULVPageAttribute *attribute(const QString &name) const;
    QString value(const QString &name) const;
};

struct ULVPageArea
{
    ULVPageElement element;
    ULV::ShapeType kind = ULV::RectShape;   // the shape attribute's state
    QVector<double> numbers;                // coords by the HTML rules
    ULV::Shape shape;                       // what a browser makes of both

    // Filled by the page documents on first use (see ulvpagedocument.h):
    // whether a document shows the area, and its attributes as a document
    // holds them. Kept here so that a save does not work them out again.
    mutable signed char shownCache = -1;
    mutable QVector<std::pair<QString, QString>> attributesCache;
};

struct ULVPageMap
{
    ULVPageElement element;
    QVector<ULVPageArea> areas; // the areas whose nearest enclosing map this is
};

struct ULVPageImage
{
    ULVPageElement element;
    bool object = false; // an <object> rather than an <img>
    int map = -1;        // index in maps of the map its usemap names, or -1
};

class ULVPage
{
public:
    // Reads a whole page file. False, with a message, only when the bytes
    // cannot be decoded at all; any markup reads somehow, as in a browser.
    bool read(const QByteArray &bytes, QString *errorMessage = nullptr);

    const QByteArray &bytes() const { return m_bytes; }
    // The encoding's name as the Encoding Standard gives it ("windows-1252").
    QString encoding() const { return m_encoding; }
    int bomLength() const { return m_bomLength; }

    const QVector<ULVPageMap> &maps() const { return m_maps; }
    const QVector<ULVPageImage> &images() const { return m_images; }
    // The first image whose usemap names the map, or -1.
    int imageOfMap(int map) const;

    // The line ending the page uses most: "\r\n", "\r" or "\n".
    QByteArray lineEnding() const;

private:
    QByteArray m_bytes;
    QString m_encoding;
    int m_bomLength = 0;
    QVector<ULVPageMap> m_maps;
    QVector<ULVPageImage> m_images;
};

// The extensions of the files opened as pages (lower case, no dot): HTML and
// XHTML pages, server-side includes and server pages, whose markup is HTML
// with the server's code in it.
const QStringList &pageFileExtensions();
// Whether the file's name has one of those extensions, in any letter case.
bool isPageFileName(const QString &path);

// The rules for parsing a hash-name reference, as image maps use them: the
// text after the first "#", empty giving nothing; then the first map in
// document order whose name or id equals it, letter case counting. Returns
// the index of that map in maps, or -1.
int hashNameReference(const QString &usemap, const QVector<const ULVPageElement *> &maps);

#endif // ULVPAGE_H
