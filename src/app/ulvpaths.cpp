#include "ulvpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

QString appDir()
{
    return QCoreApplication::applicationDirPath();
}

QString resourceDir()
{
    // Looked up on every call rather than kept: it depends on the running
    // application, and callers that read often keep what they loaded instead.
    const QString beside = appDir() + QStringLiteral("/share");
    if (QFileInfo(beside).isDir())
        return beside;
    return QDir::cleanPath(appDir() + QStringLiteral("/../share/ulvane"));
}

QString resourcePath(const QString &relative)
{
    return resourceDir() + relative;
}
