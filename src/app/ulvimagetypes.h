#ifndef ULVIMAGETYPES_H
#define ULVIMAGETYPES_H

#include <QString>
#include <QStringList>

// The raster image types the program opens, named by file extension: the
// open command, files handed over on the command line or dropped on the
// window, and the file dialog of the src editor all take them from here.

// Lower-case extensions without the dot, in the order file dialogs list them.
const QStringList &imageExtensions();

// Whether the extension (without the dot, any letter case) is one of them.
bool isImageExtension(const QString &extension);

// A file dialog filter for them: label, then " (*.png *.gif ...)".
QString imageFileFilter(const QString &label);

#endif // ULVIMAGETYPES_H
