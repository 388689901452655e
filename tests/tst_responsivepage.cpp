/*
 * Checks the text made for a page whose image map scales with its image. One test hands map code
 * straight to responsiveMapCode and compares the image line, the remainder and the appended
 * script. The others go through buildHtmlPage, which fills the {{ULV_...}} placeholders of a
 * template from a ULVPageValues, once with responsive set and once with it left at its default.
 * The responsive page is then parsed as XML, so a slip in the markup fails the test.
 */
#include <QDomDocument>
#include <QtTest>

#include "ulvhtmlpage.h"

// The responsive page's text: where the image's fitting style goes, that the
// script comes once after the map, and that an XHTML page stays well-formed.
class TestResponsivePage : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void imageStyle_data();
    void imageStyle();
    void xhtmlStaysWellFormed();
    void offByDefault();
};

void TestResponsivePage::imageStyle_data()
{
    QTest::addColumn<QString>("code");
    QTest::addColumn<QString>("firstLine");
    // With no style attribute in the tag, a new one is expected directly after "<img", ahead of
    // the other attributes.
    QTest::newRow("no style")
        << QStringLiteral("<img alt=\"a\" src=\"p.png\" usemap=\"#m\"/>\n<map name=\"m\" id=\"m\"/>\n")
        << QStringLiteral("<img style=\"max-width: 100%; height: auto;\" alt=\"a\" src=\"p.png\" usemap=\"#m\"/>");
    // An existing attribute is extended at its front, so in CSS a later declaration of the same
    // property by the author still wins.
    QTest::newRow("the author's style kept after ours")
        << QStringLiteral("<img src=\"p.png\" style=\"border: 1px solid\" usemap=\"#m\"/>\n<map name=\"m\" id=\"m\"/>\n")
        << QStringLiteral("<img src=\"p.png\" style=\"max-width: 100%; height: auto; border: 1px solid\" usemap=\"#m\"/>");
    // The search for a style must stop at the end of the img tag; taking the area's attribute
    // would leave the image unstyled.
    QTest::newRow("a style attribute of an area is not the image's")
        << QStringLiteral("<img src=\"p.png\" usemap=\"#m\"/>\n<map name=\"m\" id=\"m\">\n"
                          "    <area coords=\"0,0,1,1\" style=\"x\"/>\n</map>\n")
        << QStringLiteral("<img style=\"max-width: 100%; height: auto;\" src=\"p.png\" usemap=\"#m\"/>");
}

void TestResponsivePage::imageStyle()
{
    QFETCH(QString, code);
    QFETCH(QString, firstLine);
    const QString out = responsiveMapCode(code);
    QCOMPARE(out.section(u'\n', 0, 0), firstLine);
    // The rest of the map code is untouched, and the script follows it once.
    QVERIFY(out.contains(code.section(u'\n', 1)));
    // The end is pinned here, and the count of 1 below rules out a second copy earlier in the
    // text.
    QVERIFY(out.endsWith(responsiveScript()));
    QCOMPARE(out.count(QStringLiteral("<script")), 1);
    // Nothing in the script ends its element early.
    QCOMPARE(responsiveScript().count(QStringLiteral("</")), 1);
}

void TestResponsivePage::xhtmlStaysWellFormed()
{
    const QString templateText = QStringLiteral(
        "<?xml version=\"1.0\" encoding=\"{{ULV_ENCODING}}\"?>\n"
        "<!DOCTYPE html PUBLIC \"-//W3C//DTD XHTML 1.0 Strict//EN\" \"http://www.w3.org/TR/xhtml1/DTD/xhtml1-strict.dtd\">\n"
        "<html xmlns=\"http://www.w3.org/1999/xhtml\"><head><title>{{ULV_TITLE}}</title></head>\n"
        "<body><div>\n{{ULV_MAP_CODE}}</div></body></html>\n");
    ULVPageValues values;
    values.encoding = QStringLiteral("UTF-8");
    values.title = QStringLiteral("t");
    values.mapCode = QStringLiteral("<img alt=\"a\" src=\"p.png\" usemap=\"#m\"/>\n<map name=\"m\" id=\"m\">\n"
                                    "    <area alt=\"x\" coords=\"0,0,10,10\" href=\"a.html\" shape=\"rect\"/>\n</map>\n");
    values.responsive = true;
    const QString page = buildHtmlPage(templateText, values);
    QDomDocument doc;
    QString error;
    int line = 0;
    QVERIFY2(doc.setContent(page, &error, &line), qPrintable(QStringLiteral("%1 at line %2").arg(error).arg(line)));
    QCOMPARE(doc.elementsByTagName(QStringLiteral("script")).size(), 1);
    // text() leaves out XML comments, so finding a word of the script shows that its body is real
    // content of the element after parsing.
    QVERIFY(doc.elementsByTagName(QStringLiteral("script")).at(0).toElement().text().contains(QStringLiteral("naturalWidth")));
}

void TestResponsivePage::offByDefault()
{
    ULVPageValues values;
    values.mapCode = QStringLiteral("<img src=\"p.png\" usemap=\"#m\"/>\n<map name=\"m\" id=\"m\"/>\n");
    // The template is nothing but the placeholder, so the page holds the map code alone and
    // neither string could come from elsewhere.
    const QString page = buildHtmlPage(QStringLiteral("{{ULV_MAP_CODE}}"), values);
    QVERIFY(!page.contains(QStringLiteral("<script")));
    QVERIFY(!page.contains(QStringLiteral("max-width")));
}

QTEST_MAIN(TestResponsivePage)
#include "tst_responsivepage.moc"
