/*
 * Checks translations from two sides. One test has lupdate write a fresh catalogue into a
 * temporary directory, reads it and the committed en.ts with the same parser, and looks up each
 * fresh message in a hash of the committed ones. The other loads the toolkit catalogues from the
 * build directory and looks up a few known texts in them. The paths come from ULV_LUPDATE,
 * ULV_SOURCE_DIR and ULV_BIN_DIR, which the build has to define as string literals.
 */
#include <QCoreApplication>
#include <QFile>
#include <QProcess>
#include <QSet>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QXmlStreamReader>

// Every French text of the program must have an English translation in the
// committed catalogue: lupdate collects the texts from the sources afresh and
// each one must be there, translated and finished.
class TestCatalogue : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void everyTextIsTranslated();
    void toolkitCatalogueLoads_data();
    void toolkitCatalogueLoads();
};

struct Message
{
    QString context;
    QString source;
    QString comment; // tells apart two uses of one French text
    QString translation;
    bool finished = true;
};

// Walks the file once, carrying state forward: the last name element gives the context for the
// messages after it, and a message is stored when its translation element is reached, so source
// and comment have to come before it. A file that cannot be opened gives an empty list; malformed
// XML ends the loop and gives the messages read so far.
static QList<Message> readTs(const QString &path)
{
    QList<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    Message current;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("name"))
            context = xml.readElementText();
        else if (xml.name() == QLatin1String("message"))
            current = Message{context, QString(), QString(), QString(), true};
        else if (xml.name() == QLatin1String("source"))
            current.source = xml.readElementText();
        else if (xml.name() == QLatin1String("comment"))
            current.comment = xml.readElementText();
        else if (xml.name() == QLatin1String("translation")) {
            // The attribute has to be read before readElementText(), which moves the reader on to
            // the end tag.
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            // Any type at all, such as "unfinished", marks the message as not finished.
            current.finished = type.isEmpty();
            current.translation = xml.readElementText();
            // Entries for texts that left the sources are dropped, so they cannot take the place
            // of a live entry with the same key.
            if (type != QLatin1String("obsolete") && type != QLatin1String("vanished"))
                messages << current;
        }
    }
    return messages;
}

void TestCatalogue::everyTextIsTranslated()
{
    QTemporaryDir dir;
    const QString fresh = dir.filePath(QStringLiteral("fresh.ts"));
    QProcess lupdate;
    lupdate.start(QStringLiteral(ULV_LUPDATE),
                  {QStringLiteral("-silent"), QStringLiteral("-no-obsolete"), QStringLiteral("-locations"),
                   QStringLiteral("none"), QStringLiteral("-source-language"), QStringLiteral("fr"),
                   QStringLiteral("-target-language"), QStringLiteral("en"), QStringLiteral(ULV_SOURCE_DIR "/src"),
                   QStringLiteral("-ts"), fresh});
    // Two minutes instead of the default 30 seconds, as lupdate has to parse the whole source
    // tree.
    QVERIFY(lupdate.waitForFinished(120000));
    QCOMPARE(lupdate.exitCode(), 0);

    const QList<Message> wanted = readTs(fresh);
    // With an empty list the loop below would compare nothing and the test would pass.
    QVERIFY(!wanted.isEmpty());
    QHash<QString, Message> committed;
    const QList<Message> have = readTs(QStringLiteral(ULV_SOURCE_DIR "/share/lang/ts/en.ts"));
    // The NUL characters keep the three parts of the key apart: without them context "ab" with
    // source "c" and context "a" with source "bc" would share one key.
    for (const Message &m : have)
        committed.insert(m.context + QChar(0) + m.source + QChar(0) + m.comment, m);

    QStringList missing;
    for (const Message &m : wanted) {
        const auto it = committed.constFind(m.context + QChar(0) + m.source + QChar(0) + m.comment);
        // Absent, empty and unfinished entries all count as missing; they are gathered first so
        // that one run reports the full list.
        if (it == committed.constEnd() || it->translation.isEmpty() || !it->finished)
            missing << m.context + QStringLiteral(": ") + m.source;
    }
    QVERIFY2(missing.isEmpty(), qPrintable(QStringLiteral("untranslated:\n") + missing.join(QLatin1Char('\n'))));
}

// The toolkit's catalogue for a language is a small file naming the
// catalogues it is made of; it loads only when all of them lie beside it.
void TestCatalogue::toolkitCatalogueLoads_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("yes");
    QTest::newRow("fr") << QStringLiteral("fr") << QStringLiteral("&Oui");
    QTest::newRow("de") << QStringLiteral("de") << QStringLiteral("&Ja");
    QTest::newRow("es") << QStringLiteral("es") << QStringLiteral("&Sí");
}

void TestCatalogue::toolkitCatalogueLoads()
{
    QFETCH(QString, language);
    QFETCH(QString, yes);
    QTranslator translator;
    // The name is completed to qt_fr, for example, and load() tries the .qm suffix itself.
    QVERIFY(translator.load(QStringLiteral("qt_") + language,
                            QStringLiteral(ULV_BIN_DIR "/share/lang/qm/qt")));
    QCOMPARE(translator.translate("QPlatformTheme", "&Yes"), yes);
    // the code viewer's menu takes its entries from the toolkit's text menus
    for (const char *entry : {"&Copy", "Select All"}) {
        // translate() gives an empty string for a text it does not hold. A result equal to the
        // English entry is refused as well, since none of the three languages keeps these words.
        const QString translated = translator.translate("QWidgetTextControl", entry);
        QVERIFY2(!translated.isEmpty() && translated != QLatin1String(entry), entry);
    }
}

QTEST_GUILESS_MAIN(TestCatalogue)
#include "tst_catalogue.moc"
