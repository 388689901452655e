#include "ulvpaths.h"

#include <QCoreApplication>

QString appDir()
{
    return QCoreApplication::applicationDirPath();
}

QString resourcePath(const QString &relative)
{
    return appDir() + relative;
}
