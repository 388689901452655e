#ifndef ULVPATHS_H
#define ULVPATHS_H

#include <QString>

// The application's directory (where the executable lives), without trailing
// separator.
QString appDir();

// The resource tree (templates, pictures, catalogues, help pages), without
// trailing separator: share/ beside the executable when it is there (the build
// tree, where tests and benchmarks run), otherwise ../share/ulvane from the
// executable's directory (an installed package: /usr/bin/ulvane reads
// /usr/share/ulvane). Resource paths of ULV:: are appended to it.
QString resourceDir();

// resourceDir() followed by a resource path such as ULV::TEMPLATES_DIR.
QString resourcePath(const QString &relative);

#endif // ULVPATHS_H
