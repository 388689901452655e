#ifndef ULVADDRESSES_H
#define ULVADDRESSES_H

#include <QString>
#include <QStringView>

// The addresses a map holds (the image's src, each area's href) as the map
// code stores them, and how a relative image address follows its map into
// another folder.
//
// Up to now the writer put "file:///" before every absolute href and src
// (/contact.html became file:////contact.html) and the reader took it off
// again. An href is now written exactly as typed, since a link from the site
// root is a URL and not a file; src keeps the prefix, which older readers
// expect.

// True for what QFileInfo calls an absolute path: a leading slash, a resource
// path, or on Windows a drive letter. Values are mostly relative addresses, so
// the common answers avoid building a QFileInfo.
bool isAbsoluteFilePath(QStringView path);

// The href stored for a value read from map code: the value as it is, except
// that a leading "file:///" standing before an absolute path (what the writer
// used to add) is taken off. Text inside the value is never changed.
QString hrefFromCode(QStringView value);

// The src stored for a value read from map code: the writer's "file:///"
// before an absolute path is taken off; any other file URL
// (file:///home/u/plan.png, file://server/share/plan.png) becomes the local
// file it names. Everything else is kept as it is.
QString srcFromCode(QStringView value);

// The src as the writer puts it into map code: "file:///" before an absolute
// path, anything else unchanged.
QString srcForCode(const QString &src);

// The src that names, for a map saved in newFolder, the image that src names
// for a map in oldFolder. Only a relative file path changes: it is made
// relative to newFolder. Absolute paths, URLs and empty values stay.
QString rebasedImageSource(const QString &src, const QString &oldFolder, const QString &newFolder);

// The usemap value for a map name as typed: a reference to the map, so
// leading white space goes and a "#" is put in front when missing (an
// emptied name becomes "#").
QString normalisedUsemap(const QString &typed);

#endif // ULVADDRESSES_H
