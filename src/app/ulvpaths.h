#ifndef ULVPATHS_H
#define ULVPATHS_H

#include <QString>

// The application's directory (where the executable lives), without trailing
// separator. Resource paths of ULV:: are appended to it.
QString appDir();

// appDir() followed by a resource path such as ULV::TEMPLATES_DIR.
QString resourcePath(const QString &relative);

#endif // ULVPATHS_H
