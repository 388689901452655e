/*
 * Builds models by hand, writes them with ULVModel::code() and compares the result with literal
 * text, so a changed space or attribute order makes a test fail. Items come from makeItem, which
 * keeps attributes, geometry and colour in step, and go into the model through addItem. The flag
 * of code() decides whether areas get a colour attribute. The escaping test also takes
 * QDomDocument as a second reference beside the literal text.
 */
#include <QDomDocument>
#include <QStandardPaths>
#include <QtTest>

#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvsceneitem.h"

// The map code writer: exact text, attribute order, escaping and path rules.
class TestModelWriter : public QObject
{
    Q_OBJECT

private:
    // The attributes are set first, as the geometry is then taken from the stored coords; the map
    // passed in therefore needs a coords entry that fits the shape. The colour is kept apart from
    // an attribute named color, which colorAttributeReplaced relies on.
    static ULVItem *makeItem(int shape, const QMap<QString, QString> &attributes, const QColor &color)
    {
        auto *item = new ULVItem(new ULVSceneItem(shape));
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
            item->setAttribute(it.key(), it.value());
        item->sceneItem()->setCoords(item->attribute(QStringLiteral("coords")));
        item->setColor(color);
        return item;
    }

    // With withAreas false just the image attributes are set, which gives the case of a map
    // without children.
    static void fillWorkedExample(ULVModel &model, bool withAreas)
    {
        model.setImageAttribute(QStringLiteral("alt"), QStringLiteral("plan.png"));
        model.setImageAttribute(QStringLiteral("src"), QStringLiteral("/data/plan.png"));
        model.setImageAttribute(QStringLiteral("usemap"), QStringLiteral("#plan"));
        if (!withAreas)
            return;
        model.addItem(makeItem(ULV::RectShape,
                               {{"alt", "Kitchen"}, {"coords", "10,20,110,80"},
                                {"href", "kitchen.html"}, {"shape", "rect"}},
                               QColor(255, 0, 0)));
        // The empty alt and href are set on purpose to be seen in the output: an attribute with an
        // empty value is still written, as alt="".
        model.addItem(makeItem(ULV::PolyShape,
                               {{"alt", ""}, {"coords", "5,5,60,5,30,50"}, {"href", ""}, {"shape", "poly"}},
                               QColor(0, 0, 0)));
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void workedExample_data()
    {
        QTest::addColumn<bool>("withColors");
        QTest::addColumn<bool>("withAreas");
        QTest::addColumn<QString>("expected");
        // The colour follows the attributes, which stand in key order. Its value is the ARGB
        // number in decimal: opaque red, 0xFFFF0000, is 4294901760.
        QTest::newRow("with colours")
            << true << true
            << QStringLiteral("<img alt=\"plan.png\" src=\"file:////data/plan.png\" usemap=\"#plan\"/>\n"
                              "<map name=\"plan\" id=\"plan\">\n"
                              "    <area alt=\"Kitchen\" coords=\"10,20,110,80\" href=\"kitchen.html\" shape=\"rect\" color=\"4294901760\"/>\n"
                              "    <area alt=\"\" coords=\"5,5,60,5,30,50\" href=\"\" shape=\"poly\" color=\"4278190080\"/>\n"
                              "</map>\n");
        QTest::newRow("without colours")
            << false << true
            << QStringLiteral("<img alt=\"plan.png\" src=\"file:////data/plan.png\" usemap=\"#plan\"/>\n"
                              "<map name=\"plan\" id=\"plan\">\n"
                              "    <area alt=\"Kitchen\" coords=\"10,20,110,80\" href=\"kitchen.html\" shape=\"rect\"/>\n"
                              "    <area alt=\"\" coords=\"5,5,60,5,30,50\" href=\"\" shape=\"poly\"/>\n"
                              "</map>\n");
        // A map without areas closes itself and has no separate end tag.
        QTest::newRow("no areas")
            << true << false
            << QStringLiteral("<img alt=\"plan.png\" src=\"file:////data/plan.png\" usemap=\"#plan\"/>\n"
                              "<map name=\"plan\" id=\"plan\"/>\n");
    }

    void workedExample()
    {
        QFETCH(bool, withColors);
        QFETCH(bool, withAreas);
        QFETCH(QString, expected);
        ULVModel model;
        fillWorkedExample(model, withAreas);
        QCOMPARE(model.code(withColors), expected);
        // Writing must not alter the model, so a second call gives the same text.
        QCOMPARE(model.code(withColors), model.code(withColors));
    }

    void emptyDocument()
    {
        ULVModel model;
        // Both elements are written even when nothing is set, and without a usemap the name and id
        // are empty.
        QCOMPARE(model.code(true), QStringLiteral("<img/>\n<map name=\"\" id=\"\"/>\n"));
    }

    void pathRules_data()
    {
        QTest::addColumn<QString>("src");
        QTest::addColumn<QString>("href");
        QTest::addColumn<QString>("longdesc");
        QTest::addColumn<QString>("expectedSrc");
        QTest::addColumn<QString>("expectedHref");
        // A relative path and a web address get no prefix as src.
        QTest::newRow("relative and web")
            << "pics/a.png" << "http://example.org/x.html" << "/abs/desc.html"
            << "pics/a.png" << "http://example.org/x.html";
        // A link from the site root is a URL: written as typed.
        QTest::newRow("site root href")
            << "/data/a.png" << "/index.html" << "" << "file:////data/a.png" << "/index.html";
        QTest::newRow("file URL href")
            << "/data/a.png" << "file:///data/a.html" << "" << "file:////data/a.png" << "file:///data/a.html";
#ifdef Q_OS_WIN
        // Here C:/maps/a.png is an absolute path, so src gets the prefix; the href beside it stays
        // as typed.
        QTest::newRow("drive letter")
            << "C:/maps/a.png" << "C:/maps/a.html" << "" << "file:///C:/maps/a.png" << "C:/maps/a.html";
#else
        QTest::newRow("drive letter is relative here")
            << "C:/maps/a.png" << "C:/maps/a.html" << "" << "C:/maps/a.png" << "C:/maps/a.html";
#endif
    }

    void pathRules()
    {
        QFETCH(QString, src);
        QFETCH(QString, href);
        QFETCH(QString, longdesc);
        QFETCH(QString, expectedSrc);
        QFETCH(QString, expectedHref);
        ULVModel model;
        model.setImageAttribute(QStringLiteral("src"), src);
        // The same longdesc goes on the image and on the area, which is why it is counted twice at
        // the end. An empty one counts too, as it is written as longdesc="".
        model.setImageAttribute(QStringLiteral("longdesc"), longdesc);
        model.addItem(makeItem(ULV::RectShape,
                               {{"coords", "1,2,3,4"}, {"href", href}, {"longdesc", longdesc}},
                               Qt::black));
        const QString code = model.code(false);
        // The space before the name ties the match to the start of an attribute.
        QVERIFY2(code.contains(QStringLiteral(" src=\"%1\"").arg(expectedSrc)), qPrintable(code));
        QVERIFY2(code.contains(QStringLiteral(" href=\"%1\"").arg(expectedHref)), qPrintable(code));
        // Only src gets the prefix.
        QCOMPARE(code.count(QStringLiteral(" longdesc=\"%1\"").arg(longdesc)), 2);
    }

    void usemapWithoutHash()
    {
        ULVModel model;
        model.setImageAttribute(QStringLiteral("usemap"), QStringLiteral("plan"));
        // The writer drops the first character of usemap without looking whether it is a #, so
        // "plan" gives "lan".
        QVERIFY(model.code(false).contains(QStringLiteral("<map name=\"lan\" id=\"lan\"/>\n")));
    }

    // Each value is written as the toolkit's DOM serialiser writes it.
    void escaping_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("written");
        QTest::newRow("quote") << "say \"hi\"" << "say &quot;hi&quot;";
        QTest::newRow("less than") << "a<b" << "a&lt;b";
        QTest::newRow("ampersand") << "R&D" << "R&amp;D";
        // Written as they are, a tab or line feed in an attribute would be read back as a space by
        // an XML parser; the character references keep them.
        QTest::newRow("tab and line feed") << "a\tb\nc" << "a&#x9;b&#xa;c";
        QTest::newRow("carriage return") << "a\r\nb" << "a&#xd;&#xa;b";
        QTest::newRow("greater than alone") << "a>b" << "a>b";
        // A > is escaped just as the end of ]]>; the row above shows it unchanged elsewhere.
        QTest::newRow("cdata end") << "]]>" << "]]&gt;";
        QTest::newRow("accents and apostrophe") << QString::fromUtf8("Café l'été") << QString::fromUtf8("Café l'été");
    }

    void escaping()
    {
        QFETCH(QString, value);
        QFETCH(QString, written);
        ULVModel model;
        model.setImageAttribute(QStringLiteral("alt"), value);
        const QString expected = QStringLiteral("<img alt=\"%1\"/>\n").arg(written);
        // Takes the image line alone. This works for values with line feeds too, since those are
        // written as &#xa; and do not split the line.
        QCOMPARE(model.code(false).section(u'\n', 0, 0) + u'\n', expected);

        // Same as the DOM serialiser for an element with one attribute.
        QDomDocument dom;
        QDomElement img = dom.createElement(QStringLiteral("img"));
        img.setAttribute(QStringLiteral("alt"), value);
        dom.appendChild(img);
        QCOMPARE(dom.toString(4), expected);
    }

    void colorAttributeReplaced()
    {
        ULVModel model;
        model.addItem(makeItem(ULV::RectShape, {{"color", "12"}, {"coords", "1,2,3,4"}, {"zz", "z"}},
                               QColor(0, 0, 255)));
        QCOMPARE(model.code(true).section(u'\n', 2, 2),
                 QStringLiteral("    <area coords=\"1,2,3,4\" zz=\"z\" color=\"4278190335\"/>"));
        // Without colours the stored attribute is written like the others, in its place by key.
        QCOMPARE(model.code(false).section(u'\n', 2, 2),
                 QStringLiteral("    <area color=\"12\" coords=\"1,2,3,4\" zz=\"z\"/>"));
    }
};

// Gives the program its main(), which runs the slots in the order of their declaration.
QTEST_MAIN(TestModelWriter)
#include "tst_modelwriter.moc"
