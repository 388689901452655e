/*
 * Fills each page template with deliberately difficult values and checks the result twice: as
 * text, by looking for exact fragments, and for the XHTML template as bytes handed to an XML
 * reader. The template folder is looked up once, before the first test, and the later tests build
 * their file names from it. The values come from one helper, so both checks meet the same quotes,
 * angle brackets, ampersands and non-Latin letters. The text test runs once per template, and the
 * XML test once per encoding.
 */
#include "ulv.h"
#include "ulvhtmlpage.h"
#include "ulvpaths.h"
#include "ulvtextfile.h"

#include <QDir>
#include <QRegularExpression>
#include <QTest>
#include <QXmlStreamReader>

// The page templates delivered in share/tpl: three document types, each a
// whole page using every placeholder, and the XHTML one well-formed once
// filled.
class TestExportTemplates : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void delivered_data();
    void delivered();
    void xhtmlPageIsWellFormed_data();
    void xhtmlPageIsWellFormed();

private:
    static ULVPageValues awkwardValues(const QString &encoding);
    // Set in initTestCase, which Qt Test runs before the first data or test function, so the tests
    // can rely on it.
    QString m_dir;
};

void TestExportTemplates::initTestCase()
{
    m_dir = resourcePath(ULV::TEMPLATES_DIR);
    QVERIFY2(QDir(m_dir).exists(), qPrintable(m_dir));
}

ULVPageValues TestExportTemplates::awkwardValues(const QString &encoding)
{
    ULVPageValues v;
    v.lang = QStringLiteral("fr");
    v.encoding = encoding;
    // ISO-8859-1 has neither € nor Ж, and Windows-1250 has no Ж, so an encoder that merely
    // replaced such characters would lose part of this text.
    v.description = QStringLiteral("Plan <du> \"site\" & é€Ж");
    v.software = ULV::TITLE;
    // The closing tag would end the title early if it went in unescaped. The placeholder inside
    // the value shows whether inserted text is scanned again: it must stay as written.
    v.title = QStringLiteral("</title> & \"Été\" {{ULV_MAP_CODE}}");
    // Unlike the other values this is finished markup and must not be escaped. It holds exactly
    // one area, which the tests count.
    v.mapCode = QStringLiteral("<img alt=\"plan &amp; co\" src=\"plan.png\" usemap=\"#plan\"/>\n"
                               "<map name=\"plan\" id=\"plan\">\n"
                               "    <area alt=\"Cuisine\" coords=\"10,20,110,80\" href=\"a.html?x=1&amp;y=2\" shape=\"rect\"/>\n"
                               "</map>\n");
    return v;
}

void TestExportTemplates::delivered_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("doctype");
    QTest::addColumn<bool>("xhtml");

    QTest::newRow("HTML 4.01 Transitional") << QStringLiteral("html4.01-transitional.tpl")
                                            << QStringLiteral("<!DOCTYPE HTML PUBLIC \"-//W3C//DTD HTML 4.01 Transitional//EN\" \"http://www.w3.org/TR/html4/loose.dtd\">\n")
                                            << false;
    QTest::newRow("HTML5") << QStringLiteral("html5.tpl") << QStringLiteral("<!DOCTYPE html>\n") << false;
    QTest::newRow("XHTML 1.0 Strict") << QStringLiteral("xhtml1.0-strict.tpl")
                                      << QStringLiteral("<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n")
                                      << true;
}

void TestExportTemplates::delivered()
{
    QFETCH(QString, name);
    QFETCH(QString, doctype);
    QFETCH(bool, xhtml);

    const QString text = readTextFile(m_dir + QLatin1Char('/') + name);
    QVERIFY2(!text.isEmpty(), qPrintable(name));
    QVERIFY(text.contains(doctype));
    QCOMPARE(isXhtmlTemplate(text), xhtml);
    for (const char *placeholder : {"{{ULV_LANG}}", "{{ULV_ENCODING}}", "{{ULV_DESCRIPTION}}", "{{ULV_SOFTWARE}}",
                                    "{{ULV_TITLE}}", "{{ULV_MAP_CODE}}"}) {
        QVERIFY2(text.contains(QLatin1String(placeholder)), placeholder);
    }
    // The declared charset is the chosen one, and the page is whole.
    const QString page = buildHtmlPage(text, awkwardValues(QStringLiteral("Windows-1250")));
    // Two spellings pass: a charset attribute of its own, with quotes around the name, or a
    // charset at the end of a longer attribute value, where just the closing quote follows.
    QVERIFY(page.contains(QStringLiteral("charset=\"Windows-1250\"")) || page.contains(QStringLiteral("charset=Windows-1250\"")));
    QVERIFY(page.contains(QStringLiteral("<title>&lt;/title&gt; &amp; &quot;Été&quot; {{ULV_MAP_CODE}}</title>")));
    QVERIFY(page.contains(QStringLiteral("content=\"Plan &lt;du&gt; &quot;site&quot; &amp; é€Ж\"")));
    QVERIFY(page.contains(QStringLiteral("content=\"") + ULV::TITLE + QLatin1Char('"')));
    QVERIFY(page.contains(QStringLiteral("lang=\"fr\"")));
    QVERIFY(page.trimmed().endsWith(QStringLiteral("</html>")));
    // A second area would mean that the map code had also been put in place of the placeholder in
    // the title.
    QCOMPARE(page.count(QStringLiteral("<area ")), 1);
    // The slash that closes the img element must survive in the XHTML page and be gone from the
    // HTML ones.
    QCOMPARE(page.contains(QStringLiteral("/>\n<map")), xhtml);
    // The test cannot simply search for leftover braces, because the title rightly keeps some.
    QVERIFY(!page.contains(QStringLiteral("{{ULV_LANG}}")));
    // A map without areas is closed too.
    ULVPageValues empty = awkwardValues(QStringLiteral("UTF-8"));
    // The map element closes itself here. HTML parsers ignore that slash on a map and would leave
    // it open, so the page needs a separate end tag.
    empty.mapCode = QStringLiteral("<img src=\"plan.png\" usemap=\"#plan\"/>\n<map name=\"plan\" id=\"plan\"/>\n");
    const QString emptyPage = buildHtmlPage(text, empty);
    QCOMPARE(emptyPage.count(QStringLiteral("<map ")), 1);
    QCOMPARE(emptyPage.count(QStringLiteral("</map>")), 1);
    QVERIFY(emptyPage.contains(QStringLiteral("<map name=\"plan\" id=\"plan\"></map>\n</div>")));
    // Nothing but ASCII in the templates themselves: they read the same in
    // any encoding the page is written in.
    for (const QChar c : text)
        QVERIFY2(c.unicode() < 0x80, qPrintable(name));
}

void TestExportTemplates::xhtmlPageIsWellFormed_data()
{
    QTest::addColumn<QString>("encoding");
    // This encoding cannot hold € or Ж directly, while UTF-8 can hold the whole text.
    QTest::newRow("ISO-8859-1") << QStringLiteral("ISO-8859-1");
    QTest::newRow("UTF-8") << QStringLiteral("UTF-8");
}

void TestExportTemplates::xhtmlPageIsWellFormed()
{
    QFETCH(QString, encoding);
    const QString tpl = readTextFile(m_dir + QStringLiteral("/xhtml1.0-strict.tpl"));
    const ULVPageValues values = awkwardValues(encoding);
    const QByteArray bytes = encodeHtmlPage(buildHtmlPage(tpl, values), encoding);

    // The XML reader decodes the bytes by the declaration at the top of the
    // page, so this also proves the declared charset true.
    QXmlStreamReader xml(bytes);
    QString title;
    QString description;
    int areas = 0;
    // The loop also ends on a parse error, because atEnd() is then true. That is why hasError() is
    // checked before the collected values are compared.
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement())
            continue;
        if (xml.name() == QLatin1String("title"))
            title = xml.readElementText();
        else if (xml.name() == QLatin1String("meta") && xml.attributes().value(QLatin1String("name")) == QLatin1String("description"))
            description = xml.attributes().value(QLatin1String("content")).toString();
        else if (xml.name() == QLatin1String("area"))
            ++areas;
    }
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString() + QStringLiteral(" at line %1").arg(xml.lineNumber())));
    // The reader has undone the escaping, so the match is with the raw values. A title damaged by
    // escaping twice or by a lost character fails here.
    QCOMPARE(title, values.title);
    QCOMPARE(description, values.description);
    QCOMPARE(areas, 1);
}

QTEST_GUILESS_MAIN(TestExportTemplates)
#include "tst_exporttemplates.moc"
