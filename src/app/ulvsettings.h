#ifndef ULVSETTINGS_H
#define ULVSETTINGS_H

#include <QLocale>
#include <QSettings>
#include <QString>
#include <memory>

// The per-user settings store (organisation "Ulvo", application "Ulvane").
// It is opened anew for every read or write: no setting is cached.
std::unique_ptr<QSettings> openSettings();

// The language the interface takes when the user never chose one: the first
// of the system's interface languages that we have ("fr" or "en"), otherwise
// "en".
QString systemInterfaceLanguage(const QLocale &system = QLocale::system());

// The interface language: the user's choice ("lang"), or, when it is absent or
// empty, systemInterfaceLanguage(system). Nothing is stored at first start, so
// until the user chooses, the interface keeps following the system.
QString interfaceLanguage(const QLocale &system = QLocale::system());

#endif // ULVSETTINGS_H
