#ifndef ULVCLI_H
#define ULVCLI_H

#include <QByteArray>
#include <QString>

class ULVPage;

// ulvane-cli: the program's readers, checker and writers for scripts, without
// any window (check, convert, export, scale). Exit codes: 0 success, 1 when
// check finds problems at the chosen severity, 2 bad usage or a file that
// cannot be read (one line on stderr). Nothing is written but standard output
// and the file that -o names.
int ulvCliMain(int argc, char **argv);

// What the program reads from a page or a .map file, as the JSON text that
// `convert FILE --to json` prints. Empty, with a one-line message, when the
// file cannot be read. path is written as given.
QByteArray convertToJson(const QString &path, QString *errorMessage);

// The JSON text of a page that has been read.
QByteArray pageJson(const QString &path, const ULVPage &page);

#endif // ULVCLI_H
