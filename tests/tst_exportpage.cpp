/*
 * Checks the text side of an export with fixed strings and bytes, without a dialog or browser. The
 * tests follow a page through its stages: the map code is adapted to the template's kind, the
 * placeholders are filled, the text is turned into bytes of the chosen encoding, and the bytes are
 * written to a file. Most stages have a table of input and expected output, and sampleValues()
 * supplies a full set of values that a test changes where it needs to. Characters an encoding
 * lacks are expected as decimal references, so the filling stage must leave them alone.
 */
#include "ulvhtmlpage.h"

#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#if defined(__linux__) && __has_include(<iconv.h>)
#include <iconv.h>
// Set only on Linux with the header present; elsewhere the comparison with iconv is skipped, not
// failed.
#define ULV_HAVE_ICONV 1
#endif

// The page builder and the page writer: placeholders, escaping, the XHTML
// rule and the five encodings.
class TestExportPage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void fill_data();
    void fill();
    void valuesAreNotSearchedAgain();
    void xhtmlDetection_data();
    void xhtmlDetection();
    void mapCodeFollowsTemplateKind();
    void emptyMapGetsItsEndTag_data();
    void emptyMapGetsItsEndTag();
    void encodingValue_data();
    void encodingValue();
    void encode_data();
    void encode();
    void surrogates();
    void tablesAgreeWithSystemConverter_data();
    void tablesAgreeWithSystemConverter();
    void writeFile();
    void writeIntoMissingFolderFails();

private:
    // Returns a fresh copy, so a test can change fields without touching the values of another.
    static ULVPageValues sampleValues();
};

ULVPageValues TestExportPage::sampleValues()
{
    ULVPageValues v;
    v.lang = QStringLiteral("fr");
    v.encoding = QStringLiteral("UTF-8");
    v.description = QStringLiteral("Plan du site");
    v.software = QStringLiteral("Ulvane v0.3 Beta 2");
    v.title = QStringLiteral("Accueil");
    // The map is self-closed on purpose: fillPageTemplate is expected to insert it unchanged,
    // while closing it properly is checked in emptyMapGetsItsEndTag().
    v.mapCode = QStringLiteral("<img src=\"a.png\"/>\n<map name=\"m\" id=\"m\"/>\n");
    return v;
}

void TestExportPage::fill_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("expected");

    // Three near misses stay as they are: single braces, an unknown name, and a placeholder that
    // is never closed.
    QTest::newRow("no placeholder: page equals template")
        << QStringLiteral("<p>{ULV_TITLE} {{ULV_NOPE}} {{ULV_TITLE</p>\n") << QStringLiteral("T")
        << QStringLiteral("<p>{ULV_TITLE} {{ULV_NOPE}} {{ULV_TITLE</p>\n");
    QTest::newRow("empty template") << QString() << QStringLiteral("T") << QString();
    QTest::newRow("every placeholder")
        << QStringLiteral("{{ULV_LANG}}|{{ULV_ENCODING}}|{{ULV_DESCRIPTION}}|{{ULV_SOFTWARE}}|{{ULV_TITLE}}|{{ULV_MAP_CODE}}")
        << QStringLiteral("Accueil")
        << QStringLiteral("fr|UTF-8|Plan du site|Ulvane v0.3 Beta 2|Accueil|<img src=\"a.png\"/>\n<map name=\"m\" id=\"m\"/>\n");
    QTest::newRow("repeated title") << QStringLiteral("<title>{{ULV_TITLE}}</title><h1>{{ULV_TITLE}}</h1>")
                                    << QStringLiteral("Plan") << QStringLiteral("<title>Plan</title><h1>Plan</h1>");
    // Nothing separates the two, so the search must resume exactly after the first closing braces:
    // "A" then "fr".
    QTest::newRow("adjacent placeholders") << QStringLiteral("{{ULV_TITLE}}{{ULV_LANG}}") << QStringLiteral("A")
                                           << QStringLiteral("Afr");
    QTest::newRow("case matters") << QStringLiteral("{{ulv_title}}") << QStringLiteral("A")
                                  << QStringLiteral("{{ulv_title}}");
    // Of the three braces on each side, the inner two belong to the placeholder and the outer one
    // is plain text, which leaves {A}.
    QTest::newRow("extra brace before placeholder") << QStringLiteral("{{{ULV_TITLE}}}") << QStringLiteral("A")
                                                    << QStringLiteral("{A}");
    // The ampersand typed in the title must be escaped once and those of the new references not at
    // all; a second pass would turn &lt; into &amp;lt;.
    QTest::newRow("title markup is escaped")
        << QStringLiteral("<title>{{ULV_TITLE}}</title>") << QStringLiteral("</title><script>x(\"&\")</script>")
        << QStringLiteral("<title>&lt;/title&gt;&lt;script&gt;x(&quot;&amp;&quot;)&lt;/script&gt;</title>");
    // An unescaped quote would end the content attribute and let the rest of the title become an
    // attribute of its own.
    QTest::newRow("title quote cannot leave an attribute")
        << QStringLiteral("<meta content=\"{{ULV_TITLE}}\">") << QStringLiteral("a\" onload=\"x")
        << QStringLiteral("<meta content=\"a&quot; onload=&quot;x\">");
    // Filling does not replace accents by references, because what needs one depends on the
    // encoding and is decided in encodeHtmlPage.
    QTest::newRow("accents kept as characters") << QStringLiteral("{{ULV_TITLE}}") << QStringLiteral("Été €")
                                                << QStringLiteral("Été €");
}

void TestExportPage::fill()
{
    QFETCH(QString, templateText);
    QFETCH(QString, title);
    QFETCH(QString, expected);
    ULVPageValues values = sampleValues();
    // Only the title varies from row to row; the other placeholders get the sample values.
    values.title = title;
    QCOMPARE(fillPageTemplate(templateText, values), expected);
}

void TestExportPage::valuesAreNotSearchedAgain()
{
    // A value that reads like a placeholder is text, not an instruction: the
    // title cannot pull in the map code nor the description.
    ULVPageValues values = sampleValues();
    values.title = QStringLiteral("{{ULV_MAP_CODE}}");
    values.description = QStringLiteral("{{ULV_TITLE}}");
    // Half a placeholder: followed by "ENCODING}}" from the template it forms {{ULV_ENCODING}} in
    // the output, which must not be filled in turn. Replacing one name after another over the
    // whole text would fail here.
    values.lang = QStringLiteral("{{ULV_");
    const QString page = fillPageTemplate(
        QStringLiteral("{{ULV_LANG}}ENCODING}}/{{ULV_DESCRIPTION}}/{{ULV_TITLE}}"), values);
    QCOMPARE(page, QStringLiteral("{{ULV_ENCODING}}/{{ULV_TITLE}}/{{ULV_MAP_CODE}}"));

    // The map code is markup and goes in as it is, even when it holds text
    // that looks like a placeholder.
    values.mapCode = QStringLiteral("<area alt=\"{{ULV_TITLE}}\"/>\n");
    QCOMPARE(fillPageTemplate(QStringLiteral("{{ULV_MAP_CODE}}"), values),
             QStringLiteral("<area alt=\"{{ULV_TITLE}}\"/>\n"));
}

void TestExportPage::xhtmlDetection_data()
{
    QTest::addColumn<QString>("templateText");
    QTest::addColumn<bool>("xhtml");

    QTest::newRow("xhtml 1.0 strict")
        << QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"x.dtd\">") << true;
    // Neither the case of the doctype nor that of the identifier may matter.
    QTest::newRow("lower-case public identifier")
        << QStringLiteral("<!doctype html public \"-//w3c//dtd xhtml 1.1//en\">") << true;
    // A run of line break, tab and space counts as the gap between the two words, and the
    // identifier is recognised even without a doctype around it.
    QTest::newRow("line break between DTD and XHTML") << QStringLiteral("\"-//W3C//DTD\n\t XHTML Basic 1.1//EN\"")
                                                       << true;
    QTest::newRow("html 4.01") << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01//EN\">") << false;
    QTest::newRow("html5") << QStringLiteral("<!DOCTYPE html>") << false;
    // Some white space is required between the words, so this is not taken for XHTML.
    QTest::newRow("no space") << QStringLiteral("-//W3C//DTDXHTML") << false;
    QTest::newRow("empty") << QString() << false;
}

void TestExportPage::xhtmlDetection()
{
    QFETCH(QString, templateText);
    QFETCH(bool, xhtml);
    QCOMPARE(isXhtmlTemplate(templateText), xhtml);
}

void TestExportPage::mapCodeFollowsTemplateKind()
{
    ULVPageValues values = sampleValues();
    // The href holds "/>" in the middle of a value. A conversion that replaced every "/>" would
    // damage the link; only the end of the tag may change.
    values.mapCode = QStringLiteral("<img src=\"a.png\" usemap=\"#m\"/>\n<map name=\"m\" id=\"m\">\n"
                                    "    <area shape=\"rect\" coords=\"1,2,3,4\" href=\"a/>b\"/>\n</map>\n");
    // The placeholder stands last in both templates, so the end of the page is the map code
    // itself.
    const QString html4 = QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\">\n"
                                         "{{ULV_MAP_CODE}}");
    const QString xhtml = QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\">\n"
                                         "{{ULV_MAP_CODE}}");

    const QString plain = buildHtmlPage(html4, values);
    QVERIFY(plain.contains(QStringLiteral("<img src=\"a.png\" usemap=\"#m\">\n")));
    QVERIFY(plain.contains(QStringLiteral("    <area shape=\"rect\" coords=\"1,2,3,4\" href=\"a/>b\">\n")));
    // The line break in the search string matters: the "/>" inside the href has to survive, and
    // only those at the end of a line must be gone.
    QVERIFY(!plain.contains(QStringLiteral("/>\n")));

    const QString kept = buildHtmlPage(xhtml, values);
    // This map has areas and its own end tag, so for XHTML the code goes in without a change.
    QVERIFY(kept.endsWith(values.mapCode));
}

void TestExportPage::emptyMapGetsItsEndTag_data()
{
    QTest::addColumn<QString>("mapCode");
    QTest::addColumn<bool>("xhtml");
    QTest::addColumn<QString>("expected");
    // The slash in <map/> closes the element only for an XML parser; an HTML parser would leave it
    // open. The end tag is therefore expected for both kinds.
    const QString empty = QStringLiteral("<img src=\"a.png\" usemap=\"#m\"/>\n<map name=\"m\" id=\"m\"/>\n");
    QTest::newRow("html") << empty << false
                          << QStringLiteral("<img src=\"a.png\" usemap=\"#m\">\n<map name=\"m\" id=\"m\"></map>\n");
    // Only the map is rewritten here, and the img keeps its slash, which XML needs.
    QTest::newRow("xhtml") << empty << true
                           << QStringLiteral("<img src=\"a.png\" usemap=\"#m\"/>\n<map name=\"m\" id=\"m\"></map>\n");
    QTest::newRow("empty document") << QStringLiteral("<img/>\n<map name=\"\" id=\"\"/>\n") << false
                                    << QStringLiteral("<img>\n<map name=\"\" id=\"\"></map>\n");
    // The quoted "/>" comes before the real end of the tag, so the end must be found at the end of
    // the line, not at the first match.
    QTest::newRow("name holding />")
        << QStringLiteral("<img usemap=\"#a/>b\"/>\n<map name=\"a/>b\" id=\"a/>b\"/>\n") << false
        << QStringLiteral("<img usemap=\"#a/>b\">\n<map name=\"a/>b\" id=\"a/>b\"></map>\n");
    // A map that already has an end tag must not be given a second one.
    QTest::newRow("map with areas unchanged")
        << QStringLiteral("<img/>\n<map name=\"m\" id=\"m\">\n    <area coords=\"1,2,3,4\"/>\n</map>\n") << true
        << QStringLiteral("<img/>\n<map name=\"m\" id=\"m\">\n    <area coords=\"1,2,3,4\"/>\n</map>\n");
}

void TestExportPage::emptyMapGetsItsEndTag()
{
    QFETCH(QString, mapCode);
    QFETCH(bool, xhtml);
    QFETCH(QString, expected);
    QCOMPARE(mapCodeForTemplate(mapCode, xhtml), expected);
}

void TestExportPage::encodingValue_data()
{
    QTest::addColumn<QString>("label");
    QTest::addColumn<QString>("value");

    QTest::newRow("latin-1") << QStringLiteral("Occidental (ISO-8859-1)") << QStringLiteral("ISO-8859-1");
    QTest::newRow("unicode") << QStringLiteral("Unicode (UTF-8)") << QStringLiteral("UTF-8");
    // The last opening bracket counts; taking the first would give "Euro".
    QTest::newRow("brackets in the word") << QStringLiteral("Occidental (Euro) (ISO-8859-15)")
                                          << QStringLiteral("ISO-8859-15");
    // Without a closing bracket the value runs to the end of the label.
    QTest::newRow("no closing bracket") << QStringLiteral("Cyrillique (Windows-1251") << QStringLiteral("Windows-1251");
    // With no bracket at all, the whole label is the value.
    QTest::newRow("no bracket") << QStringLiteral("UTF-8") << QStringLiteral("UTF-8");
    QTest::newRow("empty") << QString() << QString();
}

void TestExportPage::encodingValue()
{
    QFETCH(QString, label);
    QFETCH(QString, value);
    QCOMPARE(encodingValueOf(label), value);
}

void TestExportPage::encode_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("expected");

    // "é", "€" and the Cyrillic "Ж", then "ő" (Hungarian) and "Š".
    QTest::newRow("ISO-8859-1") << QStringLiteral("ISO-8859-1")
                                << QByteArray("<t>\xe9&#8364;&#1046;&#337;&#352;</t>");
    QTest::newRow("UTF-8") << QStringLiteral("UTF-8")
                           << QByteArray("<t>\xc3\xa9\xe2\x82\xac\xd0\x96\xc5\x91\xc5\xa0</t>");
    // This set differs from ISO-8859-1 in a few places, among them € at A4 and Š at A6, so both
    // are single bytes and need no reference.
    QTest::newRow("ISO-8859-15") << QStringLiteral("ISO-8859-15")
                                 << QByteArray("<t>\xe9\xa4&#1046;&#337;\xa6</t>");
    // Here the Cyrillic letter has a byte and the accented Latin ones do not, so é becomes &#233;.
    QTest::newRow("Windows-1251") << QStringLiteral("Windows-1251")
                                  << QByteArray("<t>&#233;\x88\xc6&#337;&#352;</t>");
    QTest::newRow("Windows-1250") << QStringLiteral("Windows-1250")
                                  << QByteArray("<t>\xe9\x80&#1046;\xf5\x8a</t>");
    QTest::newRow("names in any case") << QStringLiteral("windows-1250")
                                       << QByteArray("<t>\xe9\x80&#1046;\xf5\x8a</t>");
    // The fallback keeps every character, but the page still carries whatever encoding name was
    // filled in, so callers can ask isKnownPageEncoding first.
    QTest::newRow("unknown name writes UTF-8") << QStringLiteral("KOI8-R")
                                               << QByteArray("<t>\xc3\xa9\xe2\x82\xac\xd0\x96\xc5\x91\xc5\xa0</t>");
}

void TestExportPage::encode()
{
    QFETCH(QString, encoding);
    QFETCH(QByteArray, expected);
    QCOMPARE(encodeHtmlPage(QStringLiteral("<t>é€Жő\u0160</t>"), encoding), expected);
    // KOI8-R is the one unknown name in the table; the lower-case windows-1250 has to count as
    // known.
    QCOMPARE(isKnownPageEncoding(encoding), encoding != QLatin1String("KOI8-R"));
}

void TestExportPage::surrogates()
{
    // A character beyond the first plane is one reference, not two halves; a
    // lone half becomes the replacement character.
    const QString text = QStringLiteral("a\U0001F600b") + QChar(0xD800) + QStringLiteral("c");
    // The pair D83D DE00 joins to U+1F600, which is 128512 in decimal. The single D800 has no
    // partner and becomes U+FFFD, 65533; it is appended as a QChar because a string escape cannot
    // name a surrogate.
    QCOMPARE(encodeHtmlPage(text, QStringLiteral("ISO-8859-1")), QByteArray("a&#128512;b&#65533;c"));
    QCOMPARE(encodeHtmlPage(text, QStringLiteral("Windows-1251")), QByteArray("a&#128512;b&#65533;c"));
    // The literal is split before "b" and "c" because both are hex digits and would be taken into
    // the \x escape in front of them.
    QCOMPARE(encodeHtmlPage(text, QStringLiteral("UTF-8")),
             QByteArray("a\xf0\x9f\x98\x80" "b\xef\xbf\xbd" "c"));

    // Characters Unicode lets renderers ignore are still characters of the
    // page: a flag's tag sequence, an emoji style, a soft hyphen, an
    // unassigned tag-block code point.
    const QString ignorable = QStringLiteral("\U0001F3F4\U000E0067\U000E007F|\u2764\uFE0F|\u00AD|\U000E09E7");
    // The soft hyphen is the one character here with a byte of its own, AD in both encodings
    // tested, so it is not written as a reference.
    const QByteArray references("&#127988;&#917607;&#917631;|&#10084;&#65039;|\xad|&#920039;");
    QCOMPARE(encodeHtmlPage(ignorable, QStringLiteral("Windows-1251")), references);
    QCOMPARE(encodeHtmlPage(ignorable, QStringLiteral("ISO-8859-1")), references);
}

void TestExportPage::tablesAgreeWithSystemConverter_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QByteArray>("iconvName");
    QTest::newRow("ISO-8859-1") << QStringLiteral("ISO-8859-1") << QByteArray("ISO-8859-1");
    QTest::newRow("ISO-8859-15") << QStringLiteral("ISO-8859-15") << QByteArray("ISO-8859-15");
    // The second column is the converter's name for the set, which need not match the page's
    // label.
    QTest::newRow("Windows-1251") << QStringLiteral("Windows-1251") << QByteArray("CP1251");
    QTest::newRow("Windows-1250") << QStringLiteral("Windows-1250") << QByteArray("CP1250");
}

void TestExportPage::tablesAgreeWithSystemConverter()
{
#ifdef ULV_HAVE_ICONV
    QFETCH(QString, encoding);
    QFETCH(QByteArray, iconvName);
    // Every byte of the upper half that the C library decodes to a character
    // must be the byte we write for that character.
    iconv_t cd = iconv_open("UTF-8", iconvName.constData());
    // iconv_open reports an unknown name with the value -1, not with null.
    QVERIFY(cd != iconv_t(-1));
    int defined = 0;
    // The lower half is ASCII in all four sets, so only 0x80 to 0xFF can differ.
    for (int b = 0x80; b <= 0xFF; ++b) {
        char in[1] = {char(b)};
        char out[8] = {};
        char *inp = in;
        char *outp = out;
        size_t inLeft = 1;
        size_t outLeft = sizeof out;
        // Puts the converter back in its initial state, so a byte that failed cannot affect the
        // next.
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        // A byte with no character in the set makes iconv fail; there is nothing to compare, and
        // it is left out of the count.
        if (iconv(cd, &inp, &inLeft, &outp, &outLeft) == size_t(-1))
            continue;
        // outLeft is the room still free, so the difference is what was written: 0x80 in CP1250 is
        // €, three UTF-8 bytes, with 5 of the 8 left over.
        const QString ch = QString::fromUtf8(out, int(sizeof out - outLeft));
        QCOMPARE(ch.size(), 1);
        // The opposite direction: the decoded character must come back as exactly this byte, so a
        // reference fails as well as a wrong byte.
        QCOMPARE(encodeHtmlPage(ch, encoding), QByteArray(1, char(b)));
        ++defined;
    }
    iconv_close(cd);
    // Of the 128 bytes at most five may be undefined. The limit also catches a run in which iconv
    // refused nearly everything and the loop compared next to nothing.
    QVERIFY(defined >= 123);
#else
    QSKIP("no system converter to compare with");
#endif
}

void TestExportPage::writeFile()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("page.html"));
    QFile old(path);
    QVERIFY(old.open(QIODevice::WriteOnly));
    // Longer than the new page, so any old bytes left behind it would show in the comparison.
    old.write(QByteArray(500, 'x'));
    // Closed first, so that the old content is really on disk before the page replaces it.
    old.close();

    QVERIFY(writeHtmlPage(path, QStringLiteral("<p>é€</p>\n"), QStringLiteral("ISO-8859-1")));
    QFile file(path);
    QVERIFY(file.open(QIODevice::ReadOnly));
#ifdef Q_OS_WIN
    // On Windows the line feed is expected as a carriage return and line feed; the encoded
    // characters are the same on both platforms.
    QCOMPARE(file.readAll(), QByteArray("<p>\xe9&#8364;</p>\r\n"));
#else
    QCOMPARE(file.readAll(), QByteArray("<p>\xe9&#8364;</p>\n"));
#endif
}

void TestExportPage::writeIntoMissingFolderFails()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("no/such/page.html"));
    // The missing folders are not created: the writer has to report failure and leave no file
    // behind.
    QVERIFY(!writeHtmlPage(path, QStringLiteral("x"), QStringLiteral("UTF-8")));
    QVERIFY(!QFile::exists(path));
}

// Runs with a QCoreApplication, as these tests use no widgets and need no display.
QTEST_GUILESS_MAIN(TestExportPage)
#include "tst_exportpage.moc"
