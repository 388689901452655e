/*
 * Converts small maps between HTML map code, NCSA and CERN server map text and SVG, and compares
 * the results with exact text or numbers. Most tests load code into a ULVModel through
 * readModel(), hand it to a writer or to the scaling functions, and inspect what comes out; the
 * round trip also reads the written text into a ULVServerMap and turns that back into a model.
 * ShapesCode is shared by several tests, so its coordinates, links and texts reappear in their
 * expected values and cannot be changed alone.
 */
#include <QDomDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QtTest>

#include <memory>

#include "ulv.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvscale.h"
#include "ulvsceneitem.h"
#include "ulvservermap.h"
#include "ulvsvgwriter.h"

// Lets the enum be stored in a QVariant, which the "format" data column and its QFETCH need. It
// has to stand at global scope, ahead of that use.
Q_DECLARE_METATYPE(ULV::ServerMapFormat)

// Map outputs other than our map code: SVG, the NCSA and CERN server-side
// map files (both ways) and scaling a map to a resized image.
class TestMapFormats : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Sends QStandardPaths to test locations, so a run does not touch the user's own settings or
    // data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void serverFormat_data();
    void serverFormat();
    void readServer_data();
    void readServer();
    void writeNcsa();
    void writeCern();
    void emptyLinkWritten();
    void serverRoundTrip_data();
    void serverRoundTrip();
    void svgStructure();
    void svgImageSize();
    void scale_data();
    void scale();
    void scaleRefused();
    void scaleToWidth();
};

namespace {

// Four areas chosen for their edge cases: a plain rectangle with a target, a circle with an empty
// alt but a title and a space in its link, a polygon with quotes in its text, and a rectangle
// without href. The last one also reaches furthest, to 350,250, which svgImageSize() relies on.
const QString ShapesCode = QStringLiteral(
    "<img alt=\"Plan &amp; co\" src=\"plan.png\" usemap=\"#plan\" width=\"400\" height=\"300\"/>\n"
    "<map name=\"plan\" id=\"plan\">\n"
    "    <area alt=\"Kitchen\" coords=\"10,20,110,80\" href=\"kitchen.html\" shape=\"rect\" target=\"_blank\"/>\n"
    "    <area alt=\"\" title=\"Round\" coords=\"200,60,40\" href=\"round page.html\" shape=\"circle\"/>\n"
    "    <area alt=\"Tri &quot;angle&quot;\" coords=\"40,120,140,120,90,190\" href=\"poly.html\" shape=\"poly\"/>\n"
    "    <area alt=\"Nothing\" coords=\"300,200,350,250\" shape=\"rect\"/>\n"
    "</map>\n");

// Gives null when the code is refused, so callers check the result before using it.
std::unique_ptr<ULVModel> readModel(const QString &code)
{
    auto model = std::make_unique<ULVModel>();
    if (!model->readCode(code))
        return nullptr;
    return model;
}

// What a browser makes of each area, and its link: what every format must keep.
QStringList areaSummary(const ULVModel &model)
{
    QStringList lines;
    for (const ULVItem *item : model.items()) {
        // Takes the interpreted shape, not the raw coords text, so two models may write an area
        // differently and still compare equal.
        const ULV::Shape s = ULV::htmlShape(item->attribute(QStringLiteral("shape")),
                                            item->attribute(QStringLiteral("coords")));
        QString geometry;
        if (s.kind == ULV::RectShape)
            geometry = QStringLiteral("rect %1,%2,%3,%4").arg(s.rect.left()).arg(s.rect.top()).arg(s.rect.right()).arg(s.rect.bottom());
        else if (s.kind == ULV::CircleShape)
            geometry = QStringLiteral("circle %1,%2,%3").arg(s.centre.x()).arg(s.centre.y()).arg(s.radius);
        else {
            // Whatever is neither a rectangle nor a circle is listed by its points, as in "poly
            // 40,120 140,120 90,190 -> poly.html".
            geometry = QStringLiteral("poly");
            for (const QPointF &p : s.polygon)
                geometry += QStringLiteral(" %1,%2").arg(p.x()).arg(p.y());
        }
        // Asks whether the attribute exists, not whether it has text: an empty href still counts
        // as a link, and a missing one gives "(no link)".
        const bool link = item->attributes().contains(QStringLiteral("href"));
        lines << geometry + (link ? QStringLiteral(" -> ") + item->attribute(QStringLiteral("href")) : QStringLiteral(" (no link)"));
    }
    return lines;
}

} // namespace

void TestMapFormats::serverFormat_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<ULV::ServerMapFormat>("format");
    // The comment and the blank line say nothing about the format; the first directive does.
    QTest::newRow("ncsa rect") << QStringLiteral("# comment\n\nrect a.html 1,2 3,4\n") << ULV::ServerMapFormat::Ncsa;
    QTest::newRow("ncsa default first") << QStringLiteral("default x.html\ncircle a.html 5,5 5,10\n") << ULV::ServerMapFormat::Ncsa;
    // A lone default line would suit both formats and is settled as NCSA.
    QTest::newRow("only default") << QStringLiteral("default x.html\n") << ULV::ServerMapFormat::Ncsa;
    QTest::newRow("apache point") << QStringLiteral("point a.html 3,3\n") << ULV::ServerMapFormat::Ncsa;
    QTest::newRow("cern rectangle") << QStringLiteral("rectangle (1,2) (3,4) a.html\n") << ULV::ServerMapFormat::Cern;
    // "rect" occurs in both formats, so the parenthesised points decide here. The keyword alone is
    // not enough, and neither is a parenthesis, as the row with the URL "(x).html" shows.
    QTest::newRow("cern abbreviated") << QStringLiteral("#x\r\nrect (1,2) (3,4) a.html\r\n") << ULV::ServerMapFormat::Cern;
    QTest::newRow("cern circ") << QStringLiteral("circ (1,2) 5 a.html\n") << ULV::ServerMapFormat::Cern;
    QTest::newRow("our map code") << ShapesCode << ULV::ServerMapFormat::None;
    // "rect" inside a page's text must not be taken for a directive, although it is followed by a
    // word and two number pairs.
    QTest::newRow("a page") << QStringLiteral("<!DOCTYPE html>\n<p>rect a 1,2 3,4</p>") << ULV::ServerMapFormat::None;
    QTest::newRow("empty") << QString() << ULV::ServerMapFormat::None;
    QTest::newRow("comments only") << QStringLiteral("# rect a 1,1 2,2\n") << ULV::ServerMapFormat::None;
    QTest::newRow("ncsa url starting with a parenthesis")
        << QStringLiteral("rect (x).html 0,0 1,1\n") << ULV::ServerMapFormat::Ncsa;
    QTest::newRow("prose") << QStringLiteral("Hello world\n") << ULV::ServerMapFormat::None;
}

void TestMapFormats::serverFormat()
{
    QFETCH(QString, text);
    QFETCH(ULV::ServerMapFormat, format);
    QCOMPARE(serverMapFormat(text), format);
}

void TestMapFormats::readServer_data()
{
    // Each area as "kind url coords [text]"; skipped as their line numbers.
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("areas");
    QTest::addColumn<QStringList>("skipped");
    // An NCSA circle is given by its centre and a point on its rim: 200,60 and 200,100 make a
    // radius of 40. The default comes last in the result although it is the second line of the
    // text, and keywords match in capitals too.
    QTest::newRow("ncsa every directive")
        << QStringLiteral("# a map\ndefault /index.html\nrect /r.html 10,20 110,80\n"
                          "CIRCLE /c.html 200,60 200,100\npoly /p.html 40,120 140,120 90,190\n")
        << QStringList{"rect /r.html 10,20,110,80", "circle /c.html 200,60,40", "poly /p.html 40,120,140,120,90,190",
                       "default /index.html"}
        << QStringList();
    // "nocontent" is read as an empty URL, which is why the third expected string has two spaces
    // after "rect".
    QTest::newRow("ncsa menu text, either place, and nocontent")
        << QStringLiteral("rect a.html \"Kitchen door\" 1,2 3,4\nrect b.html 5,6 7,8 \"Hall\"\nrect nocontent 0,0 1,1\n")
        << QStringList{"rect a.html 1,2,3,4 Kitchen door", "rect b.html 5,6,7,8 Hall", "rect  0,0,1,1"}
        << QStringList();
    // A blank after the comma does not split a pair: "1, 1 9, 1 5, 8" is the three points 1,1 and
    // 9,1 and 5,8.
    QTest::newRow("ncsa apache spaced pairs")
        << QStringLiteral("poly p.html 1, 1 9, 1 5, 8\n") << QStringList{"poly p.html 1,1,9,1,5,8"} << QStringList();
    QTest::newRow("ncsa bad lines are skipped with their line")
        << QStringLiteral("rect a.html 1,2\nrect b.html x,y 3,4\npoly c.html 1,1 2,2\nblob d.html 1,1\n"
                          "point e.html 3,3\ncircle f.html 5,5 5,5\nrect g.html 0,0 4,4\nrect\n")
        << QStringList{"rect g.html 0,0,4,4"}
        << QStringList{"line 1", "line 2", "line 3", "line 4", "line 5", "line 6", "line 8"};
    // CERN gives the radius itself, and the URL comes last on the line, so the carriage return
    // must not end up as part of it.
    QTest::newRow("cern every directive, crlf")
        << QStringLiteral("default /d.html\r\nrectangle (10,20) (110,80) /r.html\r\ncircle (200,60) 40 /c.html\r\n"
                          "polygon (40,120) (140,120) (90,190) /p.html\r\n")
        << QStringList{"rect /r.html 10,20,110,80", "circle /c.html 200,60,40", "poly /p.html 40,120,140,120,90,190",
                       "default /d.html"}
        << QStringList();
    // Points need no blank between them, blanks inside the parentheses are dropped, and the
    // fractional radius 2.5 survives.
    QTest::newRow("cern spaces inside parentheses and abbreviations")
        << QStringLiteral("rect ( 1 , 2 )(3,4) a.html\ncirc (5,5) 2.5 b.html\npoly (0,0) (4,0) (2,3) c.html\n")
        << QStringList{"rect a.html 1,2,3,4", "circle b.html 5,5,2.5", "poly c.html 0,0,4,0,2,3"} << QStringList();
    // In turn: a missing corner, a missing radius, a coordinate that is no number, no URL, an
    // unclosed parenthesis and a radius of 0.
    QTest::newRow("cern bad lines")
        << QStringLiteral("rectangle (1,2) a.html\ncircle (5,5) b.html\npolygon (1,1) (2,x) c.html\n"
                          "rectangle (1,2) (3,4)\nrectangle (1,2 (3,4) d.html\ncircle (1,1) 0 e.html\nrect (0,0) (1,1) ok\n")
        << QStringList{"rect ok 0,0,1,1"}
        << QStringList{"line 1", "line 2", "line 3", "line 4", "line 5", "line 6"};
    // The earlier default is replaced without being listed as skipped.
    QTest::newRow("last default wins")
        << QStringLiteral("default a.html\nrect r 0,0 1,1\ndefault b.html\n")
        << QStringList{"rect r 0,0,1,1", "default b.html"} << QStringList();
}

void TestMapFormats::readServer()
{
    QFETCH(QString, text);
    QFETCH(QStringList, areas);
    QFETCH(QStringList, skipped);
    ULVServerMap map;
    QString message;
    // Takes no format argument, so the reader works it out from the text. Bad lines do not make it
    // fail: it has to return true for the rows with skipped lines as well.
    QVERIFY2(readServerMap(text, &map, &message), qPrintable(message));
    QStringList got;
    for (const ULVServerArea &a : map.areas) {
        QStringList numbers;
        // Whole values print without decimals, 40 as "40", while 2.5 stays "2.5", as the expected
        // strings need.
        for (const double v : a.coords)
            numbers << formatCoordinate(v);
        QString line = shapeName(a.kind) + u' ' + a.url;
        if (!numbers.isEmpty())
            line += u' ' + numbers.join(u',');
        if (!a.text.isEmpty())
            line += u' ' + a.text;
        got << line;
    }
    QCOMPARE(got, areas);
    QStringList skippedLines;
    for (const QString &s : std::as_const(map.skipped))
        skippedLines << s.section(u':', 0, 0);
    QCOMPARE(skippedLines, skipped);
}

void TestMapFormats::writeNcsa()
{
    auto model = readModel(ShapesCode);
    QVERIFY(model);
    QStringList leftOut;
    // The circle 200,60,40 is written with the rim point 240,60, the radius added to x. The URL's
    // blank becomes %20, since a blank would end the word. The menu text is the alt, or the title
    // when alt is empty, and its double quotes become single ones because the text itself stands
    // in double quotes. The area without href becomes "nocontent".
    QCOMPARE(ncsaMapText(*model, &leftOut),
             QStringLiteral("rect kitchen.html 10,20 110,80 \"Kitchen\"\n"
                            "circle round%20page.html 200,60 240,60 \"Round\"\n"
                            "poly poly.html 40,120 140,120 90,190 \"Tri 'angle'\"\n"
                            "rect nocontent 300,200 350,250 \"Nothing\"\n"));
    QVERIFY(leftOut.isEmpty());
}

void TestMapFormats::writeCern()
{
    auto model = readModel(ShapesCode);
    QVERIFY(model);
    QStringList leftOut;
    // Here the radius is written as it is and the alt and title texts are not written. The fourth
    // area gives no line; it is reported in leftOut, counted from 1.
    QCOMPARE(cernMapText(*model, &leftOut),
             QStringLiteral("rectangle (10,20) (110,80) kitchen.html\n"
                            "circle (200,60) 40 round%20page.html\n"
                            "polygon (40,120) (140,120) (90,190) poly.html\n"));
    // CERN has no region without a link.
    QCOMPARE(leftOut, QStringList{QStringLiteral("area 4: no link, which a CERN map cannot hold")});
}

// A newly drawn area has an empty link, and a link of control characters
// alone becomes empty: neither may leave a line without its URL word, which
// would not read back.
void TestMapFormats::emptyLinkWritten()
{
    auto model = readModel(QStringLiteral("<img usemap=\"#m\"/>\n<map name=\"m\">\n"
                                          "    <area shape=\"rect\" coords=\"1,2,30,40\" href=\"\"/>\n"
                                          "    <area shape=\"rect\" coords=\"5,5,9,9\" href=\"x\"/>\n</map>\n"));
    QVERIFY(model);
    QCOMPARE(model->items().size(), 2);
    // After this both areas lack a usable link, one from the start and one only once its control
    // characters are removed.
    model->items().at(1)->setAttribute(ULV::ATTR_HREF, QStringLiteral("\x01\x02"));
    const QString ncsa = ncsaMapText(*model);
    QCOMPARE(ncsa, QStringLiteral("rect nocontent 1,2 30,40\nrect nocontent 5,5 9,9\n"));
    ULVServerMap again;
    // Both lines have to come back as areas, which shows that "nocontent" fills the place of the
    // URL.
    QVERIFY(readServerMap(ncsa, &again));
    QCOMPARE(again.areas.size(), 2);
    QStringList leftOut;
    // With both areas left out the text is entirely empty, and leftOut has one entry for each.
    QCOMPARE(cernMapText(*model, &leftOut), QString());
    QCOMPARE(leftOut.size(), 2);
}

void TestMapFormats::serverRoundTrip_data()
{
    QTest::addColumn<bool>("cern");
    QTest::newRow("ncsa") << false;
    QTest::newRow("cern") << true;
}

void TestMapFormats::serverRoundTrip()
{
    // Every shape, corners given the wrong way round, a fractional radius.
    QFETCH(bool, cern);
    // In NCSA the radius 40.5 has to pass through the rim point 240.5,60 and come back unrounded.
    auto model = readModel(QStringLiteral(
        "<img src=\"a.png\" usemap=\"#m\"/>\n<map name=\"m\" id=\"m\">\n"
        "    <area coords=\"110,80,10,20\" href=\"r.html\" shape=\"rect\"/>\n"
        "    <area coords=\"200,60,40.5\" href=\"c.html\" shape=\"circle\"/>\n"
        "    <area coords=\"40,120,140,120,90,190,60,150\" href=\"p.html\" shape=\"poly\"/>\n"
        "</map>\n"));
    QVERIFY(model);
    const QString text = cern ? cernMapText(*model) : ncsaMapText(*model);
    // The written text has to be recognised as its own format, because readServerMap() is not told
    // which one it gets.
    QCOMPARE(serverMapFormat(text), cern ? ULV::ServerMapFormat::Cern : ULV::ServerMapFormat::Ncsa);
    ULVServerMap map;
    QVERIFY(readServerMap(text, &map));
    QVERIFY(map.skipped.isEmpty());
    // serverMapCode() turns the read areas into HTML map code under the given name, so both sides
    // of the comparison are models built by readCode(). The name "m" comes back as the usemap
    // "#m".
    auto back = readModel(serverMapCode(map, QStringLiteral("m")));
    QVERIFY(back);
    // Compares geometry and link only.
    QCOMPARE(areaSummary(*back), areaSummary(*model));
    QCOMPARE(back->imageAttribute(QStringLiteral("usemap")), QStringLiteral("#m"));
}

void TestMapFormats::svgStructure()
{
    auto model = readModel(ShapesCode + QString());
    QVERIFY(model);
    const QByteArray svg = svgDocument(*model, QSizeF(400, 300));
    QDomDocument doc;
    QString error;
    // The second argument turns on namespace processing; without it namespaceURI() and
    // attributeNS() below would find nothing.
    QVERIFY2(doc.setContent(svg, true, &error), qPrintable(error));
    const QDomElement root = doc.documentElement();
    QCOMPARE(root.tagName(), QStringLiteral("svg"));
    QCOMPARE(root.namespaceURI(), QStringLiteral("http://www.w3.org/2000/svg"));
    // The viewBox uses the picture's own pixels, so area coordinates go into the shapes without
    // conversion.
    QCOMPARE(root.attribute(QStringLiteral("viewBox")), QStringLiteral("0 0 400 300"));
    // No fixed size: the picture follows its container.
    QVERIFY(!root.hasAttribute(QStringLiteral("width")));
    QVERIFY(!root.hasAttribute(QStringLiteral("height")));
    // The alt text is held decoded in the model and escaped again for the SVG: "&amp;amp;" in the
    // result would show up here as "&amp;".
    QCOMPARE(root.attribute(QStringLiteral("aria-label")), QStringLiteral("Plan & co"));

    const QDomElement image = root.firstChildElement(QStringLiteral("image"));
    QCOMPARE(image.attribute(QStringLiteral("href")), QStringLiteral("plan.png"));
    QCOMPARE(image.attribute(QStringLiteral("width")), QStringLiteral("400"));
    QCOMPARE(image.attribute(QStringLiteral("height")), QStringLiteral("300"));

    // Links in reverse order: the last drawn wins a click in SVG, the first
    // listed in a map.
    QStringList links;
    for (QDomElement a = root.firstChildElement(QStringLiteral("a")); !a.isNull();
         a = a.nextSiblingElement(QStringLiteral("a"))) {
        // An optional title element may come first inside the link, so the shape is its last
        // child.
        const QDomElement shape = a.lastChildElement();
        // A transparent fill still receives clicks inside the shape, whereas "none" would not.
        QCOMPARE(shape.attribute(QStringLiteral("fill")), QStringLiteral("transparent"));
        QString geometry = shape.tagName();
        // The order of this list fixes the order of the numbers in the string. The rectangle
        // 300,200,350,250 becomes "300 200 50 50": position, then size.
        for (const char *name : {"x", "y", "width", "height", "cx", "cy", "r", "points"}) {
            if (shape.hasAttribute(QLatin1String(name)))
                geometry += u' ' + shape.attribute(QLatin1String(name));
        }
        // Fields: href or "-", target, aria-label, text of the title element, geometry, and
        // xlink:href or "-". The two link attributes have to agree.
        links << QStringLiteral("%1 | %2 | %3 | %4 | %5 | %6")
                     .arg(a.hasAttribute(QStringLiteral("href")) ? a.attribute(QStringLiteral("href")) : QStringLiteral("-"),
                          a.attribute(QStringLiteral("target")), a.attribute(QStringLiteral("aria-label")),
                          a.firstChildElement(QStringLiteral("title")).text(), geometry,
                          a.attributeNS(QStringLiteral("http://www.w3.org/1999/xlink"), QStringLiteral("href"), QStringLiteral("-")));
    }
    // The area without a link still gets its "a" element, only without href. The circle's label is
    // its title because its alt is empty; only the circle has a title element, since it alone has
    // a title attribute.
    QCOMPARE(links, (QStringList{
                        "- |  | Nothing |  | rect 300 200 50 50 | -",
                        "poly.html |  | Tri \"angle\" |  | polygon 40,120 140,120 90,190 | poly.html",
                        "round page.html |  | Round | Round | circle 200 60 40 | round page.html",
                        "kitchen.html | _blank | Kitchen |  | rect 10 20 100 60 | kitchen.html",
                    }));
}

void TestMapFormats::svgImageSize()
{
    // width and height attributes first, then the image file, then the areas.
    auto model = readModel(ShapesCode);
    QVERIFY(model);
    QCOMPARE(mapImageSize(*model), QSizeF(400, 300));
    // A percentage is no pixel size, and this model has no image file to measure, so the extent of
    // the areas counts: the last rectangle ends at 350,250.
    model->setImageAttribute(QStringLiteral("width"), QStringLiteral("50%"));
    QCOMPARE(mapImageSize(*model), QSizeF(350, 250));

    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    QImage picture(123, 45, QImage::Format_RGB32);
    picture.fill(Qt::white);
    QVERIFY(picture.save(dir.filePath(QStringLiteral("plan.png"))));
    auto onDisk = std::make_unique<ULVModel>();
    QVERIFY(onDisk->readCode(ShapesCode));
    // Removes the width and height that would otherwise be used first; src is then given as a full
    // path to the picture just saved.
    onDisk->clearImageAttributes();
    onDisk->setImageAttribute(QStringLiteral("src"), dir.filePath(QStringLiteral("plan.png")));
    // The file's size wins although the areas reach beyond it, to 350,250.
    QCOMPARE(mapImageSize(*onDisk), QSizeF(123, 45));

    auto empty = std::make_unique<ULVModel>();
    // No attributes, image or areas: the result is an empty size, not a made-up one.
    QVERIFY(mapImageSize(*empty).isEmpty());
}

void TestMapFormats::scale_data()
{
    QTest::addColumn<QString>("shape");
    QTest::addColumn<QString>("coords");
    QTest::addColumn<double>("factor");
    QTest::addColumn<QString>("expected");
    QTest::newRow("rect halved") << "rect" << "10,20,110,80" << 0.5 << "5,10,55,40";
    // 1, 3, 5 and 7 halved are 0.5, 1.5, 2.5 and 3.5, which become 1, 2, 3 and 4. Rounding to the
    // even neighbour would give 0, 2, 2 and 4.
    QTest::newRow("rect halves round away from zero") << "rect" << "1,3,5,7" << 0.5 << "1,2,3,4";
    // -0.5 becomes -1 and -1.5 becomes -2, mirroring the positive side.
    QTest::newRow("negative halves round away from zero") << "rect" << "-1,-3,5,7" << 0.5 << "-1,-2,3,4";
    QTest::newRow("circle radius scales") << "circle" << "200,60,40" << 1.5 << "300,90,60";
    // The radius 0.5 rounds up to 1, so this circle does not shrink to nothing.
    QTest::newRow("circle small radius") << "circle" << "10,10,1" << 0.5 << "5,5,1";
    QTest::newRow("poly doubled") << "poly" << "40,120,140,120,90,190" << 2.0 << "80,240,280,240,180,380";
    // Rounding comes after the multiplication: 1.25 doubled is 2.5 and gives 3, whereas rounding
    // first would give 2.
    QTest::newRow("poly fractions") << "poly" << "0.5,1.25,3,3,4,0" << 2.0 << "1,3,6,6,8,0";
    // A factor of 1 is not a shortcut: the coordinates are still rounded, 1.5 to 2 and 2.49 to 2.
    QTest::newRow("factor one rounds fractions") << "poly" << "1.5,2.49,3,3,4,0" << 1.0 << "2,2,3,3,4,0";
}

void TestMapFormats::scale()
{
    QFETCH(QString, shape);
    QFETCH(QString, coords);
    QFETCH(double, factor);
    QFETCH(QString, expected);
    // Odd sizes make the factor 0.5 hit a half: 401 gives 200.5, stored as 201, and 301 gives
    // 150.5, stored as 151.
    auto model = readModel(QStringLiteral("<img src=\"a.png\" width=\"401\" height=\"301\" usemap=\"#m\"/>\n"
                                          "<map name=\"m\" id=\"m\">\n    <area coords=\"%1\" href=\"x\" shape=\"%2\"/>\n</map>\n")
                               .arg(coords, shape));
    QVERIFY(model);
    QVERIFY(scaleModel(*model, factor));
    const ULVItem *item = model->items().constFirst();
    QCOMPARE(item->attribute(QStringLiteral("coords")), expected);
    // The canvas item follows, so the written code says the same.
    QCOMPARE(item->sceneItem()->coords(), expected);
    QCOMPARE(model->imageAttribute(QStringLiteral("width")), QString::number(roundHalfAway(401 * factor)));
    QCOMPARE(model->imageAttribute(QStringLiteral("height")), QString::number(roundHalfAway(301 * factor)));
}

void TestMapFormats::scaleRefused()
{
    auto model = readModel(ShapesCode);
    QVERIFY(model);
    const QString before = model->code(false);
    QString message;
    // A factor has to be finite and above zero; each of these is refused with a message.
    for (const double factor : {0.0, -1.0, qQNaN(), qInf()}) {
        QVERIFY(!scaleModel(*model, factor, &message));
        QVERIFY(!message.isEmpty());
    }
    // The factor itself is valid, but 110 times 1e8 is 1.1e10, more than a 32-bit integer holds.
    // The message names the area, counted from 1.
    QVERIFY(!scaleModel(*model, 1e8, &message));
    QCOMPARE(message, QStringLiteral("area 1: a scaled coordinate is too large"));
    // A refused scaling changes nothing, neither the areas nor the image size, so the code is the
    // same as before all five attempts.
    QCOMPARE(model->code(false), before);

    // No width or height attributes: none is added.
    auto bare = readModel(QStringLiteral("<img src=\"a.png\" usemap=\"#m\"/>\n<map name=\"m\" id=\"m\">\n"
                                         "    <area coords=\"0,0,10,10\" href=\"x\" shape=\"rect\"/>\n</map>\n"));
    QVERIFY(bare);
    QVERIFY(scaleModel(*bare, 2.0));
    QVERIFY(!bare->imageAttributes().contains(QStringLiteral("width")));
    QCOMPARE(bare->items().constFirst()->attribute(QStringLiteral("coords")), QStringLiteral("0,0,20,20"));
}

void TestMapFormats::scaleToWidth()
{
    auto model = readModel(ShapesCode);
    QVERIFY(model);
    // 200 wanted over 400 present gives 0.5, which also takes the height from 300 to 150 and the
    // circle 200,60,40 to 100,30,20.
    QCOMPARE(scaleFactorForWidth(*model, 200), 0.5);
    QVERIFY(scaleModel(*model, scaleFactorForWidth(*model, 200)));
    QCOMPARE(model->imageAttribute(QStringLiteral("width")), QStringLiteral("200"));
    QCOMPARE(model->imageAttribute(QStringLiteral("height")), QStringLiteral("150"));
    QCOMPARE(model->items().at(1)->attribute(QStringLiteral("coords")), QStringLiteral("100,30,20"));
    // 0.0 is the answer when no factor can be found, for a width of 0 or a map without a size.
    // scaleModel() refuses that value, so passing it on does no harm to the map.
    QCOMPARE(scaleFactorForWidth(*model, 0), 0.0);
    QCOMPARE(scaleFactorForWidth(ULVModel(), 100), 0.0);
}

QTEST_MAIN(TestMapFormats)
#include "tst_mapformats.moc"
