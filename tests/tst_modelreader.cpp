/*
 * Map code goes in as text through ULVModel::readCode, and the resulting model is checked by its
 * attributes, geometry and colours, or by writing it out again with code() and comparing text.
 * Most tests are tables: a slot ending in _data fills the rows, and Qt Test runs the slot of the
 * same name once per row, where QFETCH takes the columns by name and type. The tests build their
 * own models, so no document passes from one to the next. HTML with unclosed tags goes through
 * selfCloseTags first, because readCode expects XML.
 */
#include <QDomDocument>
#include <QFile>
#include <QStandardPaths>
#include <QtTest>

#include "fixtures.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvsceneitem.h"

// The map code reader: round trips, hand-written HTML, the line fix-up and
// parse errors.
class TestModelReader : public QObject
{
    Q_OBJECT

private:
    // Returns a null string when the file cannot be opened, so a caller has to check the text or
    // expect something that an empty text cannot give.
    static QString readData(const QString &name)
    {
        QFile file(QStringLiteral(ULV_TEST_DATA_DIR "/") + name);
        if (!file.open(QIODevice::ReadOnly))
            return QString();
        return QString::fromUtf8(file.readAll());
    }

    // There is no range check here: QVector::at() asserts on a bad index, so the tests compare
    // items().size() before they ask for an area.
    static ULVItem *area(ULVModel &model, int index) { return model.items().at(index); }

    // The document as one line: the image attributes, then each area's shape
    // kind, geometry (as the canvas item has it), colour and stored attributes.
    static QString describe(const ULVModel &model)
    {
        QStringList parts;
        QString image = QStringLiteral("img");
        // QMap iterates in key order, so the text does not show the order of the attributes in the
        // code: UseMap before Alt still comes out as alt, then usemap.
        const QMap<QString, QString> attributes = model.imageAttributes();
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
            image += QStringLiteral(" %1=\"%2\"").arg(it.key(), it.value());
        parts << image;
        const QVector<ULVItem *> items = model.items();
        for (const ULVItem *item : items) {
            // Whatever is neither a circle nor a polygon is described as "rect", so the string
            // alone cannot tell a rectangle from an unexpected shape number.
            const int shape = item->sceneItem()->shapeType();
            // The three values go into one arg() call, which fills all place markers in a single
            // pass; a percent sign inside a value is not taken for another marker. HexArgb puts
            // alpha first, so opaque red reads #ffff0000.
            QString text = QStringLiteral("%1 %2 %3")
                               .arg(QLatin1StringView(shape == ULV::CircleShape ? "circle"
                                                      : shape == ULV::PolyShape ? "poly"
                                                                                : "rect"),
                                    item->sceneItem()->coords(), item->color().name(QColor::HexArgb));
            const QMap<QString, QString> own = item->attributes();
            for (auto it = own.cbegin(); it != own.cend(); ++it)
                text += QStringLiteral(" %1=\"%2\"").arg(it.key(), it.value());
            parts << text;
        }
        // A model without areas and image attributes gives just "img"; an area adds " | " and its
        // own text.
        return parts.join(QStringLiteral(" | "));
    }

private Q_SLOTS:
    // Runs before the other slots, so that standard paths already point to the test locations when
    // the first model is made.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void workedExampleReadsBack()
    {
        // The text is in the writer's own form: attributes in key order, colour last, four spaces
        // of indent. That is what allows the exact comparison with code(true) further down.
        const QString code = QStringLiteral(
            "<img alt=\"plan.png\" src=\"file:////data/plan.png\" usemap=\"#plan\"/>\n"
            "<map name=\"plan\" id=\"plan\">\n"
            "    <area alt=\"Kitchen\" coords=\"10,20,110,80\" href=\"kitchen.html\" shape=\"rect\" color=\"4294901760\"/>\n"
            "    <area alt=\"\" coords=\"5,5,60,5,30,50\" href=\"\" shape=\"poly\" color=\"4278190080\"/>\n"
            "</map>\n");
        ULVModel model;
        QVERIFY(model.readCode(code, nullptr, nullptr, nullptr));
        QCOMPARE(model.imageAttribute(QStringLiteral("src")), QStringLiteral("/data/plan.png"));
        QCOMPARE(model.imageAttributes().size(), 3);
        QCOMPARE(model.items().size(), 2);
        QCOMPARE(area(model, 0)->sceneItem()->shapeType(), int(ULV::RectShape));
        // Colours are stored as a decimal ARGB number: 4294901760 is 0xFFFF0000, opaque red, and
        // 4278190080 on the second area is 0xFF000000, opaque black.
        QCOMPARE(area(model, 0)->color(), QColor(255, 0, 0));
        // The colour is missing from the keys: the reader moves it into color() and does not keep
        // it as an attribute.
        QCOMPARE(area(model, 0)->attributes().keys(),
                 QStringList({"alt", "coords", "href", "shape"}));
        QCOMPARE(area(model, 1)->sceneItem()->shapeType(), int(ULV::PolyShape));
        QCOMPARE(area(model, 1)->sceneItem()->coords(), QStringLiteral("5,5,60,5,30,50"));
        QVERIFY(model.image()); // src was set: the (missing) file was tried
        QVERIFY(model.image()->isNull());
        QCOMPARE(model.code(true), code);
        // Reading records nothing.
        QVERIFY(model.history().isEmpty());
        // A model that has just been read does not count as saved, even though it has no history.
        QVERIFY(!model.isSaved());
    }

    void roundTrip_data()
    {
        // A fixed seed makes the generator repeat its sequence, so a failing row can be run again
        // with the same choices. The column type must match the one given to QFETCH.
        QTest::addColumn<int>("seed");
        QTest::newRow("seed 1") << 1;
        QTest::newRow("seed 2") << 2;
        QTest::newRow("seed 3") << 3;
    }

    // Generated documents with awkward values come back to the same text.
    void roundTrip()
    {
        QFETCH(int, seed);
        QRandomGenerator random(seed);
        // Quotes, ampersands, line ends, the CDATA end mark and characters outside ASCII each need
        // care in an XML attribute. The null string comes back as an empty one, which compares
        // equal in Qt.
        const QStringList values = {QStringLiteral("plain"), QStringLiteral("say \"hi\" & <bye>"),
                                    QString::fromUtf8("Crème brûlée à l'été"), QStringLiteral("two\nlines\ttab\r\n"),
                                    QStringLiteral("]]> and 'single'"), QString(), QStringLiteral("/abs/page.html"),
                                    QStringLiteral("http://example.org/?a=1&b=2"), QString::fromUtf8("日本語 😀")};
        ULVModel source;
        source.setImageAttribute(QStringLiteral("usemap"), QStringLiteral("#gen"));
        source.setImageAttribute(QStringLiteral("alt"), values.at(random.bounded(values.size())));
        source.setImageAttribute(QStringLiteral("src"), QStringLiteral("/no/such/dir/pic.png"));
        for (int i = 0; i < 60; ++i) {
            // Gives 1 to 3, the numbers shapeTypeFromName returns for rectangle, circle and
            // polygon.
            const int shape = 1 + random.bounded(3);
            // The numbers follow from i, so neighbouring areas differ. For i = 7 a rectangle gets
            // "7,14,47,21", a circle "107,57,8" and a polygon "7,0,12.5,10,3,16"; the polygon also
            // brings a fraction into the round trip.
            QString coords;
            if (shape == ULV::RectShape)
                coords = QStringLiteral("%1,%2,%3,%4").arg(i).arg(i * 2).arg(i + 40).arg(i * 2 + 7);
            else if (shape == ULV::CircleShape)
                coords = QStringLiteral("%1,%2,%3").arg(100 + i).arg(50 + i).arg(1 + i % 9);
            else
                coords = QStringLiteral("%1,0,%2.5,10,3,%3").arg(i).arg(i + 5).arg(i + 9);
            ULVItem *item = Fixtures::addArea(source, shape, coords);
            QVERIFY(item);
            item->setAttribute(QStringLiteral("href"), values.at(random.bounded(values.size())));
            item->setAttribute(QStringLiteral("alt"), values.at(random.bounded(values.size())));
            // About one area in four gets a title, so the areas do not all have the same set of
            // attributes.
            if (random.bounded(4) == 0)
                item->setAttribute(QStringLiteral("title"), values.at(random.bounded(values.size())));
            // C++ leaves the order in which the three arguments are evaluated open, so one seed
            // may give other colours in another build. This does not matter here, as both models
            // are compared within one run.
            item->setColor(QColor::fromRgb(random.bounded(256), random.bounded(256), random.bounded(256)));
        }
        // Written with colours, since the copy could not get them back otherwise.
        const QString code = source.code(true);
        ULVModel copy;
        QString message;
        int line = -1;
        int column = -1;
        QVERIFY2(copy.readCode(code, &message, &line, &column), qPrintable(message));
        QCOMPARE(copy.code(true), code);
        // The form without colours must agree as well, which checks the remaining text separately
        // from the colour attribute.
        QCOMPARE(copy.code(false), source.code(false));
        QCOMPARE(copy.items().size(), 60);
        QCOMPARE(copy.items().at(7)->attributes(), source.items().at(7)->attributes());
    }

    void selfCloseTags_data()
    {
        // The rows show a purely textual rule that works line by line. A line that starts, after
        // white space, with a lower-case <area or <img and ends in a quote, optional white space
        // and > gets /> in place of that ending. Each line is then written with a line feed.
        QTest::addColumn<QString>("input");
        QTest::addColumn<QString>("output");
        QTest::newRow("html area") << "<area shape=\"rect\" coords=\"0,0,10,10\" href=\"a.html\">"
                                   << "<area shape=\"rect\" coords=\"0,0,10,10\" href=\"a.html\"/>\n";
        // The changed line loses its trailing spaces and carriage return, while the untouched map
        // line keeps its \r. The empty piece after the last line feed counts as a line, hence the
        // extra \n.
        QTest::newRow("crlf and indent") << "\t<img src=\"a.png\" >  \r\n<map name=\"m\">\r\n"
                                         << "\t<img src=\"a.png\"/>\n<map name=\"m\">\r\n\n";
        QTest::newRow("already closed") << "<area href=\"a\"/>" << "<area href=\"a\"/>\n";
        // Without a quote before the tag end the line stays as it is, and the XML parser later
        // refuses it; see unquotedHtmlFails.
        QTest::newRow("unquoted last value") << "<area shape=rect>" << "<area shape=rect>\n";
        QTest::newRow("upper-case tag untouched") << "<AREA HREF=\"a\">" << "<AREA HREF=\"a\">\n";
        QTest::newRow("other lines untouched") << "<p class=\"x\">" << "<p class=\"x\">\n";
        QTest::newRow("empty text") << "" << "\n";
        QTest::newRow("trailing line feed doubles") << "<map>\n" << "<map>\n\n";
        QTest::newRow("vertical tab and form feed are white space")
            << "\v<img alt=\"a\"\f>\v" << "\v<img alt=\"a\"/>\n";
        QTest::newRow("no-break space is not") << "<area alt=\"a\"\u00a0>" << "<area alt=\"a\"\u00a0>\n";
        QTest::newRow("empty last value") << "<area nohref alt=\"\" >" << "<area nohref alt=\"\"/>\n";
        // The tag name is matched as a prefix, so <imgx is treated like <img.
        QTest::newRow("longer tag name") << "  <imgx a=\"1\">" << "  <imgx a=\"1\"/>\n";
        QTest::newRow("text after the tag") << "<area alt=\"a\"> x" << "<area alt=\"a\"> x\n";
        QTest::newRow("lone tag start") << "<area" << "<area\n";
        QTest::newRow("quote then tag end only") << "<img\">" << "<img\"/>\n";
    }

    void selfCloseTags()
    {
        QFETCH(QString, input);
        QFETCH(QString, output);
        // The :: is needed: inside the class the plain name means this test slot, which hides the
        // free function.
        QCOMPARE(::selfCloseTags(input), output);
    }

    void handWrittenFile()
    {
        const QString text = readData(QStringLiteral("16-w3c-katoomba-excerpt.html"));
        // Stops here if the data file could not be read, as an empty text would otherwise give
        // misleading failures below.
        QVERIFY(!text.isEmpty());
        ULVModel model;
        QString message;
        QVERIFY2(model.readCode(::selfCloseTags(text), &message, nullptr, nullptr), qPrintable(message));
        QCOMPARE(model.imageAttribute(QStringLiteral("usemap")), QStringLiteral("#Map"));
        QCOMPARE(model.imageAttribute(QStringLiteral("width")), QStringLiteral("209"));
        QCOMPARE(model.items().size(), 2);
        QCOMPARE(area(model, 1)->attribute(QStringLiteral("alt")), QStringLiteral("South Katoomba"));
        QCOMPARE(area(model, 1)->sceneItem()->points().size(), 10);
        // Black is also what the lenientReading rows expect for an area without a colour
        // attribute.
        QCOMPARE(area(model, 0)->color(), QColor(Qt::black));
        // The map's own name is not read: the next write follows usemap.
        QVERIFY(model.code(false).contains(QStringLiteral("<map name=\"Map\" id=\"Map\">")));
    }

    void unquotedHtmlFails()
    {
        // Unquoted values are not XML: the parser refuses the file, and says where.
        ULVModel model;
        QString message;
        int line = 0;
        int column = 0;
        QVERIFY(!model.readCode(::selfCloseTags(readData(QStringLiteral("15-whatwg-shapes-excerpt.html"))),
                                &message, &line, &column));
        QVERIFY(!message.isEmpty());
        QCOMPARE(line, 6);
    }

    // Hand-written and older map code, one case per row: what the reader
    // makes of it, and that the code written from it reads back the same.
    void lenientReading_data()
    {
        // The expected column uses the format of describe(): the image first, then " | " before
        // each area, with attributes in key order.
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("expected");

        // The image element and its attributes.
        QTest::newRow("IMG in capitals is not the image")
            << "<IMG src=\"ignored.png\"/>\n<img alt=\"A\"/>" << "img alt=\"A\"";
        QTest::newRow("image attribute names lower-cased")
            << "<img UseMap=\"#m\" Alt=\"A\"/>" << "img alt=\"A\" usemap=\"#m\"";
        // XML names are case-sensitive, so the parser accepts Alt beside ALT and the reader has to
        // choose. Two attributes spelled the same are a parse error instead; see malformed_data.
        QTest::newRow("image attribute repeated in another case: first wins")
            << "<img Alt=\"first\" ALT=\"second\" usemap=\"#m\"/>" << "img alt=\"first\" usemap=\"#m\"";

        // src: a file URL names a local file; the writer's prefix comes off.
        QTest::newRow("src file URL is the local file")
            << "<img SRC=\"file:///home/u/plan.png\"/>" << "img src=\"/home/u/plan.png\"";
        QTest::newRow("src file URL percent-encoded")
            << "<img src=\"file:///home/u/my%20plan.png\"/>" << "img src=\"/home/u/my plan.png\"";
        // The host stays in the path as a leading //server, so a share on the network can still be
        // named.
        QTest::newRow("src file URL with a host")
            << "<img src=\"file://server/share/plan.png\"/>" << "img src=\"//server/share/plan.png\"";
        QTest::newRow("src as written before an absolute path")
            << "<img src=\"file:////data/plan.png\"/>" << "img src=\"/data/plan.png\"";
        // The prefix counts just at the start of the value; the same characters further in belong
        // to the path.
        QTest::newRow("src relative path kept")
            << "<img src=\"pics/file:///plan.png\"/>" << "img src=\"pics/file:///plan.png\"";
        QTest::newRow("src web address kept")
            << "<img src=\"http://example.org/plan.png\"/>" << "img src=\"http://example.org/plan.png\"";

        // href: a URL stored as typed; only the writer's old prefix comes off.
        const QString map = QStringLiteral("<map>\n<area coords=\"0,0,5,5\" href=\"%1\"/>\n</map>");
        // This local string hides the area() helper within the slot. No row gives a colour, so the
        // areas come out black.
        const QString area = QStringLiteral("img | rect 0,0,5,5 #ff000000 coords=\"0,0,5,5\" href=\"%1\"");
        QTest::newRow("href from the site root kept")
            << map.arg("/contact.html") << area.arg("/contact.html");
        QTest::newRow("href as written before an absolute path")
            << map.arg("file:////contact.html") << area.arg("/contact.html");
        QTest::newRow("href file URL kept")
            << map.arg("file:///home/u/page.html") << area.arg("file:///home/u/page.html");
        QTest::newRow("href with file:/// inside kept")
            << map.arg("file:///a/file:///b.html") << area.arg("file:///a/file:///b.html");
        // The parser resolves &amp; in the code, so the stored value has a plain &.
        QTest::newRow("href web address kept")
            << map.arg("https://example.org/?a=1&amp;b=2") << area.arg("https://example.org/?a=1&b=2");
        QTest::newRow("HREF in capitals")
            << "<map><area coords=\"0,0,5,5\" HREF=\"file:////x.html\"/></map>"
            << "img | rect 0,0,5,5 #ff000000 coords=\"0,0,5,5\" href=\"/x.html\"";

        // The map and its children.
        QTest::newRow("map's own name is not read")
            << "<img usemap=\"#m\"/><map name=\"other\"><area coords=\"1,2,3,4\"/></map>"
            << "img usemap=\"#m\" | rect 1,2,3,4 #ff000000 coords=\"1,2,3,4\"";
        QTest::newRow("text and comments in the map skipped")
            << "<map>\n  text <!-- a comment -->\n  <area coords=\"1,2,3,4\"/>\n</map>"
            << "img | rect 1,2,3,4 #ff000000 coords=\"1,2,3,4\"";
        // The div becomes an area because it is a direct child of the map. The area inside it is
        // one level too deep and is ignored.
        QTest::newRow("any element child is an area, its own children are not")
            << "<map><div shape=\"rect\" coords=\"0,0,1,1\"><area coords=\"9,9,9,9\"/></div></map>"
            << "img | rect 0,0,1,1 #ff000000 coords=\"0,0,1,1\" shape=\"rect\"";
        QTest::newRow("only the first map")
            << "<map><area coords=\"1,2,3,4\"/></map>\n<map><area coords=\"0,0,5,5\"/></map>"
            << "img | rect 1,2,3,4 #ff000000 coords=\"1,2,3,4\"";

        // Shapes and colours.
        QTest::newRow("AREA in capitals, CIRCLE, COLOR")
            << "<map><AREA shape=\"CIRCLE\" coords=\"50,50,10\" COLOR=\"4294901760\"/></map>"
            << "img | circle 50,50,10 #ffff0000 coords=\"50,50,10\" shape=\"CIRCLE\"";
        // The shape type ignores case, but the attribute keeps its spelling, so writing the map
        // does not change it.
        QTest::newRow("FreeHand is a polygon, stored as written")
            << "<map><area shape=\"FreeHand\" coords=\"0,0,10,0,5,5\"/></map>"
            << "img | poly 0,0,10,0,5,5 #ff000000 coords=\"0,0,10,0,5,5\" shape=\"FreeHand\"";
        QTest::newRow("colour that is no number gives black")
            << "<map><area coords=\"1,2,3,4\" color=\"red\"/></map>"
            << "img | rect 1,2,3,4 #ff000000 coords=\"1,2,3,4\"";
        // 16711680 is 0x00FF0000, with an alpha of 0. The reader still makes it opaque, giving
        // #ffff0000, so such an area does not turn invisible.
        QTest::newRow("colour without alpha byte is opaque")
            << "<map><area coords=\"1,2,3,4\" color=\"16711680\"/></map>"
            << "img | rect 1,2,3,4 #ffff0000 coords=\"1,2,3,4\"";
        // 255 is 0x000000FF, blue; the red in the second attribute is ignored.
        QTest::newRow("colour repeated in another case: first wins")
            << "<map><area coords=\"1,2,3,4\" color=\"255\" COLOR=\"16711680\"/></map>"
            << "img | rect 1,2,3,4 #ff0000ff coords=\"1,2,3,4\"";
        QTest::newRow("unknown shape with rectangle coords is a rectangle")
            << "<map><area shape=\"square\" coords=\"1,2,3,4\"/></map>"
            << "img | rect 1,2,3,4 #ff000000 coords=\"1,2,3,4\" shape=\"square\"";
        // The fallback to a rectangle needs coords that fit one. Three numbers do not, so this
        // area is left out, yet reading succeeds and goes on with the next area.
        QTest::newRow("unknown shape with three coords is dropped")
            << "<map><area shape=\"square\" coords=\"1,2,3\"/><area coords=\"0,0,5,5\"/></map>"
            << "img | rect 0,0,5,5 #ff000000 coords=\"0,0,5,5\"";
        // It is the whole area that is dropped, not just the comma: the result holds the second
        // area alone.
        QTest::newRow("trailing comma in coords is dropped")
            << "<map><area coords=\"1,2,3,4,\"/><area coords=\"0,0,5,5\"/></map>"
            << "img | rect 0,0,5,5 #ff000000 coords=\"0,0,5,5\"";

        // Attribute names in capitals, as older HTML writes them.
        QTest::newRow("SHAPE and COORDS give the geometry")
            << "<map><area SHAPE=\"circle\" COORDS=\"5,5,5\"/></map>"
            << "img | circle 5,5,5 #ff000000 coords=\"5,5,5\" shape=\"circle\"";
        QTest::newRow("upper-case COORDS of a polygon")
            << "<map><area shape=\"poly\" COORDS=\"0,0,10,0,5,5\"/></map>"
            << "img | poly 0,0,10,0,5,5 #ff000000 coords=\"0,0,10,0,5,5\" shape=\"poly\"";
        // The second pair would give another shape and bad numbers. The result shows that neither
        // value replaces the first or is mixed with it.
        QTest::newRow("shape and coords repeated in another case: first wins")
            << "<map><area coords=\"10,20,110,80\" shape=\"clu\" COORDS=\"50,50ata\" SHAPE=\"circle\"/></map>"
            << "img | rect 10,20,110,80 #ff000000 coords=\"10,20,110,80\" shape=\"clu\"";
        // Position in the tag decides, not spelling: the capitals come first here, so the circle
        // is kept.
        QTest::newRow("upper-case first, lower-case second")
            << "<map><area COORDS=\"5,5,5\" SHAPE=\"circle\" shape=\"rect\" coords=\"1,2,3,4\"/></map>"
            << "img | circle 5,5,5 #ff000000 coords=\"5,5,5\" shape=\"circle\"";
        QTest::newRow("href repeated in another case: first wins")
            << "<map><area coords=\"0,0,5,5\" Href=\"a.html\" href=\"b.html\"/></map>"
            << "img | rect 0,0,5,5 #ff000000 coords=\"0,0,5,5\" href=\"a.html\"";
    }

    void lenientReading()
    {
        QFETCH(QString, code);
        QFETCH(QString, expected);
        ULVModel model;
        QString message;
        QVERIFY2(model.readCode(code, &message, nullptr, nullptr), qPrintable(message));
        QCOMPARE(describe(model), expected);
        // What the writer makes of it reads back as the same document.
        ULVModel again;
        QVERIFY2(again.readCode(model.code(true), &message, nullptr, nullptr), qPrintable(message));
        QCOMPARE(describe(again), expected);
        // The hand-written code itself cannot be compared, since writing puts it into the standard
        // form. From the first writing on, the text must no longer change.
        QCOMPARE(again.code(true), model.code(true));
    }

    // Control characters XML cannot hold are left out when writing, so the
    // code still reads back (a pasted \x01 in an alt text must not make the
    // saved map unreadable).
    void controlCharactersStillReadBack()
    {
        ULVModel first;
        QVERIFY(first.readCode(QStringLiteral("<img alt=\"x\"/>\n<map name=\"m\"/>\n"), nullptr, nullptr, nullptr));
        // The value is joined from pieces because "\x01b" in one literal would be read as a single
        // hex escape. The characters 1 and 0x1f must vanish, while the tab, which XML allows, has
        // to survive.
        first.setImageAttribute(QStringLiteral("alt"), QStringLiteral("a") + QChar(1) + QStringLiteral("b\tc") + QChar(0x1f));
        ULVModel second;
        QVERIFY(second.readCode(first.code(true), nullptr, nullptr, nullptr));
        QCOMPARE(second.imageAttribute(QStringLiteral("alt")), QStringLiteral("ab\tc"));
    }

    void emptyInputs_data()
    {
        // The rows are well-formed once wrapped in a root element, but have neither an image nor a
        // map.
        QTest::addColumn<QString>("code");
        QTest::newRow("empty") << "";
        QTest::newRow("comment") << "<!-- nothing here -->";
        QTest::newRow("text") << "just words\r\n";
    }

    void emptyInputs()
    {
        QFETCH(QString, code);
        ULVModel model;
        // The model is filled first, so the checks below show that a successful read replaces the
        // old document instead of adding to it.
        QVERIFY(model.readCode(QStringLiteral("<img alt=\"x\"/><map><area coords=\"1,2,3,4\"/></map>")));
        QCOMPARE(model.items().size(), 1);
        QVERIFY(model.readCode(code));
        QVERIFY(model.imageAttributes().isEmpty());
        QVERIFY(model.items().isEmpty());
    }

    void malformed_data()
    {
        QTest::addColumn<QString>("code");
        QTest::newRow("lone map start tag") << "<map>";
        QTest::newRow("bad nesting on line 3") << "<img/>\n<map>\n  <area></map>";
        // XML itself predefines just amp, lt, gt, quot and apos; nbsp comes from HTML and is
        // unknown without a declaration.
        QTest::newRow("undeclared entity") << "<img alt=\"&nbsp;\"/>";
        // An XML declaration may stand just at the very start of a document, and the root element
        // put around the code comes before it.
        QTest::newRow("xml declaration inside") << "<?xml version=\"1.0\"?><img/>";
        QTest::newRow("duplicate attribute") << "<img alt=\"a\" alt=\"b\"/>";
        QTest::newRow("unquoted value") << "<map>\n<area shape=rect/>\n</map>";
        // long code is read in slices: an error far into it keeps its place
        QString longCode = QStringLiteral("<img/>\n<map>\n");
        for (int i = 0; i < 3000; ++i)
            longCode += QStringLiteral("<area coords=\"0,0,9,9\" alt=\"area %1\"/>\n").arg(i);
        QTest::newRow("bad nesting after 3,000 lines") << longCode + QStringLiteral("<area></map>");
        QTest::newRow("cut off after 3,000 lines") << longCode;
    }

    // A text that does not parse changes nothing, and the error is the one the
    // toolkit's DOM parser gives for the same text.
    void malformed()
    {
        QFETCH(QString, code);
        ULVModel model;
        // Gives the model something to lose: without content, a failed read that cleared the model
        // would go unnoticed.
        QVERIFY(model.readCode(QStringLiteral("<img alt=\"kept\"/><map><area coords=\"1,2,3,4\"/></map>")));
        ULVItem *kept = model.items().first();
        model.setCurrentItem(kept);
        const QString before = model.code(true);

        QString message;
        int line = -1;
        int column = -1;
        QVERIFY(!model.readCode(code, &message, &line, &column));
        QCOMPARE(model.code(true), before);
        // Compares pointers, so an equal area created anew would not pass: other code may still
        // hold the old item.
        QCOMPARE(model.items().first(), kept);
        QCOMPARE(model.currentItem(), kept);

        QDomDocument dom;
        QString domMessage;
        int domLine = -1;
        int domColumn = -1;
        QVERIFY(!dom.setContent(QStringLiteral("<root>") + code + QStringLiteral("</root>"), false, &domMessage,
                                &domLine, &domColumn));
        QCOMPARE(message, domMessage);
        QCOMPARE(line, domLine);
        QCOMPARE(column, domColumn);
        // Null out-parameters are allowed.
        QVERIFY(!model.readCode(code, nullptr, nullptr, nullptr));
    }

    void longCodeReadsWhole_data()
    {
        QTest::addColumn<int>("shift");
        QTest::newRow("pair before a slice end") << -1;
        QTest::newRow("pair across a slice end") << 0;
        QTest::newRow("pair after a slice end") << 1;
    }

    // Long code reaches the reader in slices of 64K characters: a character
    // of two UTF-16 units at a slice's end, and elements across it, read as
    // in short code.
    void longCodeReadsWhole()
    {
        QFETCH(int, shift);
        constexpr int Slice = 64 * 1024;
        // %1 occurs three times and is replaced everywhere: for i = 12 the coords are "12,0,21,9",
        // the href "#a12" and the alt "zone 12".
        const auto plainArea = [](int i) {
            return QStringLiteral("<area shape=\"rect\" coords=\"%1,0,%2,9\" href=\"#a%1\" alt=\"zone %1\"/>\n")
                .arg(i)
                .arg(i + 9);
        };
        QString code = QStringLiteral("<img src=\"plan.png\" alt=\"plan\"/>\n<map name=\"plan\">\n");
        int count = 0;
        // Stopping 200 characters early leaves room for the start of the special area and at least
        // some filler; a negative filler length would spoil the position worked out below.
        while (code.size() < Slice - 200)
            code += plainArea(count++);
        // the high half of the globe lands at Slice - 1 + shift
        const QString head = QStringLiteral("<area shape=\"rect\" coords=\"0,0,5,5\" alt=\"");
        // The filler takes up what is left before the wanted index. With shift 0, 65,400
        // characters of code and 41 of head, it is 94 long, so the high half lands at 65,535 and
        // the low half at 65,536, the first index of the next slice.
        const QString alt = QString(Slice - 1 + shift - int(code.size() + head.size()), u'a')
            + QString::fromUtf8("\xF0\x9F\x8C\x8D");
        code += head + alt + QStringLiteral("\"/>\n");
        // Keeps the index of the special area, since its number depends on how many plain ones
        // fitted before it.
        const int special = count++;
        // Goes on past 196,608 characters, so ordinary areas also meet later slice ends.
        while (code.size() < 3 * Slice)
            code += plainArea(count++);
        code += QStringLiteral("</map>\n");

        ULVModel model;
        QString message;
        QVERIFY2(model.readCode(code, &message, nullptr, nullptr), qPrintable(message));
        // An area lost or read twice at a slice end would change this count.
        QCOMPARE(model.items().size(), count);
        QCOMPARE(area(model, special)->attribute(QStringLiteral("alt")), alt);
        QCOMPARE(area(model, count - 1)->attribute(QStringLiteral("href")), QStringLiteral("#a%1").arg(count - 1));
        QCOMPARE(area(model, count - 1)->sceneItem()->coords(),
                 QStringLiteral("%1,0,%2,9").arg(count - 1).arg(count + 8));
    }

    void shapeTypeFromName_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<int>("shape");
        // The numbers stand for rectangle, circle and polygon. Unknown and empty names fall back
        // to 1, which is why an area without a shape is read as a rectangle.
        QTest::newRow("rect") << "rect" << 1;
        QTest::newRow("CIRCLE") << "CIRCLE" << 2;
        QTest::newRow("poly") << "Poly" << 3;
        QTest::newRow("freehand any case") << "FREEHAND" << 3;
        QTest::newRow("square") << "square" << 1;
        QTest::newRow("empty") << "" << 1;
    }

    void shapeTypeFromName()
    {
        QFETCH(QString, name);
        QFETCH(int, shape);
        QCOMPARE(::shapeTypeFromName(name), shape);
    }
};

// The class has Q_OBJECT but lives in a .cpp file, so the moc output must be included below it, or
// its meta-object code would be missing at link time.
QTEST_MAIN(TestModelReader)
#include "tst_modelreader.moc"
