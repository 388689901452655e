#ifndef ULVTEXTFILE_H
#define ULVTEXTFILE_H

#include <QByteArrayView>
#include <QIODevice>
#include <QString>
#include <initializer_list>

// Reads the whole text file at path. Carriage returns before line feeds are
// dropped and each line stops at its first zero byte. The bytes are read as
// UTF-8, or as Latin-1 when the file is not valid UTF-8 (files written by
// older versions). Returns a null string when the file cannot be opened and an
// empty, non-null string for an empty file.
QString readTextFile(const QString &path);

// Replaces the file at path with text, written as UTF-8 with the platform's
// line endings. The file is replaced atomically: a failed or interrupted write
// leaves the previous file whole. Returns whether the file was written.
bool writeTextFile(const QString &path, const QString &text);

// Replaces the file at path with the parts one after the other, atomically as
// writeTextFile does; `mode` adds open flags (QIODevice::Text for platform
// line endings).
bool replaceFile(const QString &path, std::initializer_list<QByteArrayView> parts, QIODevice::OpenMode mode = {});

#endif // ULVTEXTFILE_H
