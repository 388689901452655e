#ifndef ULVSETTINGS_H
#define ULVSETTINGS_H

#include <QSettings>
#include <QString>
#include <memory>

// The per-user settings store (organisation "Ulvo", application "Ulvane").
// It is opened anew for every read or write: no setting is cached.
std::unique_ptr<QSettings> openSettings();

// The interface language ("lang"), or defaultValue when it is absent or empty.
QString interfaceLanguage(const QString &defaultValue);

#endif // ULVSETTINGS_H
