#ifndef ULVPAGEDOCUMENT_H
#define ULVPAGEDOCUMENT_H

#include <QByteArray>
#include <QString>
#include <QStringList>
#include <QVector>

#include <memory>
#include <utility>
#include <vector>

#include "ulvpage.h"

class ULVModel;

// Documents that come from the maps of an HTML page, and writing them back
// into the page with the smallest change: the bytes of the page that stand
// for nothing the document changed stay as they are.

using ULVAttributeList = QVector<std::pair<QString, QString>>;

// One page file opened by one or more documents (one per map). It remembers
// the bytes last read from or written to the file and their parse, so that a
// save finds its map without parsing the page again while the file on disk is
// unchanged.
class ULVPageFile
{
public:
    explicit ULVPageFile(QString path) : m_path(std::move(path)) {}

    QString path() const { return m_path; }
    const QByteArray &bytes() const { return m_bytes; }
    // The parse of bytes(), made when first asked for after a change.
    const ULVPage &page();
    void setBytes(const QByteArray &bytes, std::unique_ptr<ULVPage> parsed = nullptr);

private:
    QString m_path;
    QByteArray m_bytes;
    std::unique_ptr<ULVPage> m_page;
};

// What ties a document to its map in a page.
struct ULVPageLink
{
    std::shared_ptr<ULVPageFile> file;
    int map = -1; // index of the map in the page
};

// An area that a browser shows nothing for (a default area, too few
// numbers, a radius of 0): the document leaves it out and writing back keeps
// it where it is.
struct ULVHiddenArea
{
    int map = 0;
    int line = 0;
    QString reason;
};

// Whether the document shows the area: the canvas can place its shape.
bool isShownArea(const ULVPageArea &area);
// documentAttributes of the area's element, worked out once per area.
const ULVAttributeList &areaAttributes(const ULVPageArea &area);

// The attributes of a page element as a document holds them, sorted by name:
// the same values, except that shape and coords are given in the form the
// map code reader takes back unchanged when the page's own text would read
// differently there ("circ" becomes "circle", "1;2;3;4" becomes "1,2,3,4").
// An area's "color" is left out: it is the map code's own attribute.
ULVAttributeList documentAttributes(const ULVPageElement &element, bool area);

// Opens every map of the page file as a document tied to the page (in
// document order). False, with a message, when the file cannot be read or
// has no map.
bool openPageDocuments(const QString &path, std::vector<std::unique_ptr<ULVModel>> *documents,
                       QVector<ULVHiddenArea> *hidden, QString *errorMessage);

// The document of one map of a page that has been read.
std::unique_ptr<ULVModel> pageMapDocument(const std::shared_ptr<ULVPageFile> &file, int map,
                                          QVector<ULVHiddenArea> *hidden);

// What a document holds that goes back into its page.
struct ULVPageMapContent
{
    ULVAttributeList imageAttributes; // sorted by name
    QVector<ULVAttributeList> areas;  // each sorted by name
};
ULVPageMapContent pageMapContent(const ULVModel &document);

// The page's bytes with the map's content written in: only the elements whose
// attributes differ are touched (only the attributes that differ), new areas
// are written in the style of their neighbours and removed areas leave with
// the line they stood alone on.
QByteArray writeMapIntoPage(const ULVPage &page, int map, const ULVPageMapContent &content);

// Saves the document back into its page file as it is on disk now,
// atomically. False, with a message and nothing written, when the file
// cannot be read or written, the document's map is no longer in it, or the
// change would move the page's encoding declaration across the first 1024
// bytes, where browsers look for it (they would then read the whole page in
// another encoding).
bool savePageDocument(ULVModel *document, QString *errorMessage);

#endif // ULVPAGEDOCUMENT_H
