#ifndef ULVSERVERMAP_H
#define ULVSERVERMAP_H

#include <QString>
#include <QStringList>
#include <QStringView>
#include <QVector>

#include "ulvgeometry.h"

class ULVModel;

// Server-side image maps: the files that web servers' imagemap modules read
// to turn a click position into a link. Two formats exist, one per server
// family, both line by line with "#" starting a comment line:
//
//   NCSA (and Apache):  rect URL x1,y1 x2,y2      circle URL cx,cy px,py
//                       poly URL x1,y1 x2,y2 ...  default URL
//                       (Apache adds point, base and an optional "menu text")
//   CERN:               rectangle (x1,y1) (x2,y2) URL   circle (x,y) r URL
//                       polygon (x1,y1) (x2,y2) ... URL default URL
//
// They hold no image and no alternative text (beyond Apache's menu text), so
// only the geometry and the links make the trip.

namespace ULV {

enum class ServerMapFormat {
    None, // not a server map: our map code, a page, or something else
    Ncsa,
    Cern
};

} // namespace ULV

// One region of a server map, with its coordinates in the order of an HTML
// area's coords: rect x1,y1,x2,y2; circle cx,cy,r; poly x1,y1,x2,y2,...
struct ULVServerArea
{
    ULV::ShapeType kind = ULV::RectShape;
    QVector<double> coords;
    QString url;  // empty: a region that answers nothing (Apache's nocontent)
    QString text; // Apache's menu text, empty when none
    int line = 0; // 1-based line of the file
};

struct ULVServerMap
{
    ULV::ServerMapFormat format = ULV::ServerMapFormat::None;
    // The regions in file order; a default one stands last whatever its line,
    // as it only answers where no other region does.
    QVector<ULVServerArea> areas;
    // Lines that were read but could not become an area, each as
    // "line N: what", in line order.
    QStringList skipped;
};

// Which server map format the text is, judged by its content: comment and
// blank lines are passed over, a "<" before any directive means markup (our
// map code or a page), CERN writes coordinates in parentheses, NCSA does not.
// A file of nothing but default lines counts as NCSA.
ULV::ServerMapFormat serverMapFormat(QStringView text);

// Reads a server map of the format serverMapFormat finds. False, with a
// one-line message, when the text is not a server map or has no line that
// reads as one; lines that do not read are listed in map->skipped.
bool readServerMap(QStringView text, ULVServerMap *map, QString *errorMessage = nullptr);

// The regions as our map code (one <img> using one <map> named mapName), for
// ULVModel::readCode. Menu text becomes the area's alt.
QString serverMapCode(const ULVServerMap &map, const QString &mapName);

// A document as a server map file. Areas are taken as browsers read them;
// areas that the format cannot hold (no region, or no link for CERN, which
// has no region without a target) are left out and described in leftOut.
QString ncsaMapText(const ULVModel &model, QStringList *leftOut = nullptr);
QString cernMapText(const ULVModel &model, QStringList *leftOut = nullptr);

#endif // ULVSERVERMAP_H
