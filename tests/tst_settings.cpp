#include "ulvsettings.h"

#include <QStandardPaths>
#include <QTest>

class TestSettings : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void language_data();
    void language();
};

void TestSettings::language_data()
{
    QTest::addColumn<QVariant>("stored"); // invalid: the key is absent
    QTest::addColumn<QString>("expected");
    QTest::newRow("absent") << QVariant() << QStringLiteral("fr");
    QTest::newRow("empty") << QVariant(QString()) << QStringLiteral("fr");
    QTest::newRow("en") << QVariant(QStringLiteral("en")) << QStringLiteral("en");
    QTest::newRow("fr") << QVariant(QStringLiteral("fr")) << QStringLiteral("fr");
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
        if (stored.isValid())
            settings->setValue(QStringLiteral("lang"), stored);
        else
            settings->remove(QStringLiteral("lang"));
    }
    QCOMPARE(interfaceLanguage(QStringLiteral("fr")), expected);
}

QTEST_GUILESS_MAIN(TestSettings)
#include "tst_settings.moc"
