#include "ulvsettings.h"

std::unique_ptr<QSettings> openSettings()
{
    return std::make_unique<QSettings>(QStringLiteral("Ulvo"), QStringLiteral("Ulvane"));
}

QString systemInterfaceLanguage(const QLocale &system)
{
    // uiLanguages() lists the user's preferred languages in order (LANGUAGE,
    // then the messages locale), as BCP 47 names such as "fr-CA".
    const QStringList preferred = system.uiLanguages();
    for (const QString &name : preferred) {
        const QString language = name.section(QLatin1Char('-'), 0, 0);
        if (language == QLatin1String("fr") || language == QLatin1String("en"))
            return language;
    }
    return QStringLiteral("en");
}

QString interfaceLanguage(const QLocale &system)
{
    const QString value = openSettings()->value(QStringLiteral("lang")).toString();
    return value.isEmpty() ? systemInterfaceLanguage(system) : value;
}
