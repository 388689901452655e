#ifndef ULVFILETYPE_H
#define ULVFILETYPE_H

#include <QString>
#include <QStringList>

namespace ULV {

// What a file opens as.
enum class FileType {
    Unknown, // nothing the program can open: reported to the user
    Map,     // map code (a .map file)
    Page,    // an HTML page: each of its maps opens as a document
    Image    // a raster image: a new document is made from it
};

} // namespace ULV

// The one decision of what a file is, for every way a file arrives (command
// line, single-instance hand-off, dropped files, recent documents, the open
// dialogs). The extension decides, compared after lower-casing: "map" a map,
// one of pageFileExtensions() a page, one of imageExtensions() an image. A
// file with any other extension or none
// (a map saved under a name typed without ".map" by an older version) is told
// by its content: map code starts with an <img or <map tag, and anything the
// image reader recognises is an image.
ULV::FileType fileTypeOf(const QString &path);

// Whether two paths name the same file: through a symbolic link, a hard link or
// another letter case on a disk that ignores case. Paths of files that do not
// exist are compared as cleaned absolute paths.
bool isSameFile(const QString &a, const QString &b);

#endif // ULVFILETYPE_H
