#include "ulvsettings.h"

std::unique_ptr<QSettings> openSettings()
{
    return std::make_unique<QSettings>(QStringLiteral("Ulvo"), QStringLiteral("Ulvane"));
}

QString interfaceLanguage(const QString &defaultValue)
{
    const QString value = openSettings()->value(QStringLiteral("lang")).toString();
    return value.isEmpty() ? defaultValue : value;
}
