/*
 * Checks which language the interface takes from a stored choice and the system locale, and that
 * settings and folders stay inside the test's private home. The choice is tested twice: in this
 * process, with the locale passed as an argument, and in a helper process that sees only a
 * prepared environment and settings folder. The in-process test writes the shared store right
 * before reading it, so each row has to set or remove the key itself.
 */
#include "testenv.h"
#include "ulvsettings.h"

#include <QDir>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

// The tests do not depend on each other's order: the helper reads a temporary folder, and the last
// test looks only at paths, never at the stored language.
class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void language_data();
    void language();
    void firstStartLanguage_data();
    void firstStartLanguage();
    void privateStoreAndFolders();
};

void TestSettings::language_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: the key is absent
    QTest::addColumn<QString>("expected");
    // without a choice the interface follows the system: here, a French one
    QTest::newRow("absent") << QVariant() << QStringLiteral("fr");
    // An empty text counts as no choice, the same as an absent key.
    QTest::newRow("empty") << QVariant(QString()) << QStringLiteral("fr");
    QTest::newRow("en") << QVariant(QStringLiteral("en")) << QStringLiteral("en");
    QTest::newRow("fr") << QVariant(QStringLiteral("fr")) << QStringLiteral("fr");
    // A stored value is returned as it is, without a check against the languages on offer.
    QTest::newRow("other value unchanged") << QVariant(QStringLiteral("de")) << QStringLiteral("de");
}

void TestSettings::language()
{
    QFETCH(QVariant, stored);
    QFETCH(QString, expected);
    {
        auto settings = openSettings();
        QCOMPARE(settings->organizationName(), QStringLiteral("Ulvo"));
        QCOMPARE(settings->applicationName(), QStringLiteral("Ulvane"));
        // The store outlives a row, so an absent key has to be removed explicitly; otherwise the
        // value of an earlier row would be read.
        if (stored.isValid())
            settings->setValue(QStringLiteral("lang"), stored);
        else
            settings->remove(QStringLiteral("lang"));
    }
    QCOMPARE(interfaceLanguage(QLocale(QStringLiteral("fr_FR"))), expected);
}

// The program as a new user starts it: a separate process whose system locale
// comes from the environment, with an empty settings folder or one holding a
// choice made in the Langue menu.
void TestSettings::firstStartLanguage_data()
{
    QTest::addColumn<QString>("lang");     // LANG of the process
    QTest::addColumn<QString>("language"); // LANGUAGE of the process
    QTest::addColumn<QString>("stored");   // empty: never chosen
    QTest::addColumn<QString>("expected");
    QTest::newRow("fr_FR") << "fr_FR.UTF-8" << "" << "" << "fr";
    QTest::newRow("en_US") << "en_US.UTF-8" << "" << "" << "en";
    QTest::newRow("de_DE falls back to English") << "de_DE.UTF-8" << "" << "" << "en";
    QTest::newRow("C falls back to English") << "C" << "" << "" << "en";
    QTest::newRow("fr_CA") << "fr_CA.UTF-8" << "" << "" << "fr";
    // LANGUAGE is a list in order of preference: "de" is not on offer, so "fr" wins before "en" is
    // reached.
    QTest::newRow("first language we have in LANGUAGE") << "de_DE.UTF-8" << "de:fr:en" << "" << "fr";
    QTest::newRow("choice en kept on a French system") << "fr_FR.UTF-8" << "" << "en" << "en";
    QTest::newRow("choice fr kept on an English system") << "en_US.UTF-8" << "" << "fr" << "fr";
    QTest::newRow("choice fr kept on a German system") << "de_DE.UTF-8" << "" << "fr" << "fr";
}

void TestSettings::firstStartLanguage()
{
    QFETCH(QString, lang);
    QFETCH(QString, language);
    QFETCH(QString, stored);
    QFETCH(QString, expected);

    QTemporaryDir config;
    QVERIFY(config.isValid());
    if (!stored.isEmpty()) {
        // The path is built from the organization and application names, which is where the helper
        // looks below XDG_CONFIG_HOME. The object is destroyed at the end of the block, so the
        // file is written before the helper starts.
        QSettings settings(config.filePath(QStringLiteral("Ulvo/Ulvane.conf")), QSettings::IniFormat);
        settings.setValue(QStringLiteral("lang"), stored);
    }

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // These variables can take precedence over LANG, so one inherited from the machine running the
    // tests would spoil the row.
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LC_NUMERIC", "LANGUAGE"})
        env.remove(QString::fromLatin1(name));
    env.insert(QStringLiteral("LANG"), lang);
    if (!language.isEmpty())
        env.insert(QStringLiteral("LANGUAGE"), language);
    env.insert(QStringLiteral("XDG_CONFIG_HOME"), config.path());
    QProcess helper;
    helper.setProcessEnvironment(env);
    helper.start(QStringLiteral(ULV_BIN_DIR "/helper_language"), QStringList());
    // A helper that cannot be started also ends up here, and the error string then says why.
    QVERIFY2(helper.waitForFinished(30000), qPrintable(helper.errorString()));
    QCOMPARE(helper.exitCode(), 0);
    QCOMPARE(QString::fromUtf8(helper.readAllStandardOutput()).trimmed(), expected);
}

// Test programs that ctest runs in parallel each keep their settings and
// per-user folders under their own home folder, never the user's.
void TestSettings::privateStoreAndFolders()
{
    // With the slash at the end, a neighbouring folder whose name merely begins the same way does
    // not pass the prefix checks.
    const QString home = ULVTest::privateHome() + QLatin1Char('/');
    QVERIFY(QDir(home).exists());
    QVERIFY2(openSettings()->fileName().startsWith(home), qPrintable(openSettings()->fileName()));
    for (auto location : {QStandardPaths::GenericDataLocation, QStandardPaths::AppDataLocation,
                          QStandardPaths::GenericConfigLocation, QStandardPaths::CacheLocation}) {
        const QString path = QStandardPaths::writableLocation(location);
        QVERIFY2(path.startsWith(home), qPrintable(path));
    }
    // homePath() gives no trailing slash, so one is added to match the prefix.
    QCOMPARE(QDir::homePath() + QLatin1Char('/'), home);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
