/*
 * Runs small inline pages, the corpus files and the built command-line tool through fixed
 * expectations, with no browser involved. Most tests come in pairs: the _data() function fills a
 * table, and the function of the same name runs once per row and fetches the columns by name.
 * Labels and byte samples go straight to the encoding functions, while markup goes through
 * ULVPage::read(), after which maps, images, attributes and byte offsets are inspected. The JSON
 * text is pinned exactly, and the tool is run as a separate process to check its exit code and
 * output streams. The tests share no state, so they can run alone or in any order.
 */
#include "ulvcli.h"
#include "ulvencoding.h"
#include "ulvpage.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

// The page reader: pages read as a browser reads them (encoding, tree
// construction, which map an image uses, how areas' attributes read), and
// the command line's JSON of them.
class TestPageReader : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void labels_data();
    void labels();
    void sniffing_data();
    void sniffing();
    void coords_data();
    void coords();
    void shapes_data();
    void shapes();
    void hashNames_data();
    void hashNames();
    void structure_data();
    void structure();
    void attributes();
    void offsets_data();
    void offsets();
    void corpus_data();
    void corpus();
    void json();
    void cli_data();
    void cli();
};

namespace {

// Returns an empty array when the file can't be opened; corpus() checks for that, so a missing
// file fails there with its row's name.
QByteArray corpusFile(const QString &name)
{
    QFile file(QStringLiteral(ULV_TEST_DATA_DIR "/corpus/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Sorted by name, so the test rows come in the same order on each machine.
QStringList corpusNames()
{
    return QDir(QStringLiteral(ULV_TEST_DATA_DIR "/corpus")).entryList({QStringLiteral("*.html")}, QDir::Files,
                                                                          QDir::Name);
}

// A page holding one map named "m" with one area of these attributes.
ULVPage oneArea(const QByteArray &areaAttributes)
{
    // The attributes go in as raw markup with ">" right behind them, so a value holding white
    // space must bring its own quotes, and an unquoted last value ends at the ">". The result of
    // read() is not checked here; callers check the map and area they get.
    ULVPage page;
    page.read("<!DOCTYPE html><img src=a.png usemap=#m><map name=m><area " + areaAttributes + "></map>");
    return page;
}

} // namespace

void TestPageReader::labels_data()
{
    QTest::addColumn<QByteArray>("label");
    QTest::addColumn<QString>("encoding");
    // Many labels stand for one encoding, and the expected value is the encoding's name and not
    // the label: latin1, ISO-8859-1 and us-ascii all mean windows-1252 on the web.
    QTest::newRow("latin1 is windows-1252") << QByteArray("latin1") << QStringLiteral("windows-1252");
    QTest::newRow("iso-8859-1 is windows-1252") << QByteArray("ISO-8859-1") << QStringLiteral("windows-1252");
    QTest::newRow("ascii is windows-1252") << QByteArray("us-ascii") << QStringLiteral("windows-1252");
    // White space around a label is trimmed, but inside it makes the label unknown, as the "utf 8"
    // row shows.
    QTest::newRow("white space around") << QByteArray(" \tutf8\n") << QStringLiteral("UTF-8");
    QTest::newRow("upper case") << QByteArray("UTF-8") << QStringLiteral("UTF-8");
    QTest::newRow("euc-kr") << QByteArray("euc-kr") << QStringLiteral("EUC-KR");
    QTest::newRow("ks_c_5601-1987 is EUC-KR") << QByteArray("ks_c_5601-1987") << QStringLiteral("EUC-KR");
    QTest::newRow("big5") << QByteArray("BIG5") << QStringLiteral("Big5");
    QTest::newRow("gb2312 is GBK") << QByteArray("gb2312") << QStringLiteral("GBK");
    QTest::newRow("sjis") << QByteArray("x-sjis") << QStringLiteral("Shift_JIS");
    QTest::newRow("iso-8859-9 is windows-1254") << QByteArray("iso-8859-9") << QStringLiteral("windows-1254");
    QTest::newRow("utf-16") << QByteArray("utf-16") << QStringLiteral("UTF-16LE");
    // A known label whose encoding browsers refuse to decode. It must give the name "replacement",
    // not the empty string of an unknown label.
    QTest::newRow("iso-2022-kr is replacement") << QByteArray("iso-2022-kr") << QStringLiteral("replacement");
    // In sorted order these two labels stand at the very ends of the Encoding Standard's list,
    // where a search that is off by one would miss them.
    QTest::newRow("first label") << QByteArray("866") << QStringLiteral("IBM866");
    QTest::newRow("last label") << QByteArray("x-x-big5") << QStringLiteral("Big5");
    // An empty string is the answer for "no such encoding"; the sniffing rows rely on this
    // difference when they skip a bogus label.
    QTest::newRow("unknown") << QByteArray("utf-7") << QString();
    QTest::newRow("inner space is no label") << QByteArray("utf 8") << QString();
    QTest::newRow("empty") << QByteArray("") << QString();
}

void TestPageReader::labels()
{
    QFETCH(QByteArray, label);
    QFETCH(QString, encoding);
    QCOMPARE(encodingForLabel(label), encoding);
}

void TestPageReader::sniffing_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<int>("bom");
    // The byte e9 would open a three-byte sequence in UTF-8, and nothing follows it, so the text
    // can't be UTF-8 and the fallback applies.
    QTest::newRow("nothing declared") << QByteArray("<p>caf\xe9") << QStringLiteral("windows-1252") << 0;
    // Plain ASCII is valid UTF-8 too, yet the fallback is expected: guessing UTF-8 takes at least
    // one sequence beyond ASCII.
    QTest::newRow("nothing declared, ASCII") << QByteArray("<p>cafe") << QStringLiteral("windows-1252") << 0;
    QTest::newRow("nothing declared, valid UTF-8")
        << QByteArray("<p>caf\xc3\xa9") << QStringLiteral("UTF-8") << 0;
    // The bytes c0 af would decode to 2f, a slash, which fits in one byte. UTF-8 forbids such long
    // forms, so a check of lead and continuation bytes alone would wrongly accept this row.
    QTest::newRow("nothing declared, overlong UTF-8 form")
        << QByteArray("<p>\xc0\xaf") << QStringLiteral("windows-1252") << 0;
    QTest::newRow("nothing declared, cut UTF-8 sequence")
        << QByteArray("<p>caf\xc3") << QStringLiteral("windows-1252") << 0;
    // The byte order mark outranks the meta tag behind it, and its three bytes are reported so
    // that decoding can start after them.
    QTest::newRow("utf-8 bom") << QByteArray("\xEF\xBB\xBF<meta charset=big5>") << QStringLiteral("UTF-8") << 3;
    // The length is given because the bytes hold zeros: without it QByteArray would stop at the
    // first one and keep three bytes of the six.
    QTest::newRow("utf-16le bom") << QByteArray("\xFF\xFE<\0p\0", 6) << QStringLiteral("UTF-16LE") << 2;
    QTest::newRow("utf-16be bom") << QByteArray("\xFE\xFF\0<\0p", 6) << QStringLiteral("UTF-16BE") << 2;
    QTest::newRow("meta charset") << QByteArray("<head><meta charset=\"euc-kr\">") << QStringLiteral("EUC-KR") << 0;
    QTest::newRow("meta charset unquoted, upper case")
        << QByteArray("<META CHARSET=Big5>") << QStringLiteral("Big5") << 0;
    QTest::newRow("http-equiv content")
        << QByteArray("<meta http-equiv=\"Content-Type\" content=\"text/html; charset=iso-8859-2\">")
        << QStringLiteral("ISO-8859-2") << 0;
    // The attributes can come in either order, so the charset found in content must be held until
    // the whole tag has been read.
    QTest::newRow("content before http-equiv")
        << QByteArray("<meta content='text/html;charset=koi8-r' http-equiv=content-type>")
        << QStringLiteral("KOI8-R") << 0;
    // Without http-equiv the charset in content doesn't count, and the fallback applies as if
    // nothing were declared.
    QTest::newRow("content without http-equiv is ignored")
        << QByteArray("<meta content=\"text/html; charset=koi8-r\">") << QStringLiteral("windows-1252") << 0;
    QTest::newRow("in a comment is ignored")
        << QByteArray("<!-- <meta charset=utf-8> --><p>") << QStringLiteral("windows-1252") << 0;
    // The first meta is text inside a quoted value. A plain search for "charset=" would find utf-8
    // here in place of gbk.
    QTest::newRow("in an attribute value is ignored")
        << QByteArray("<div title=\"<meta charset=utf-8>\"><meta charset=gbk>") << QStringLiteral("GBK") << 0;
    // A meta tag readable as single bytes proves that the file is not UTF-16, so UTF-8 is taken.
    // The label on its own still means UTF-16LE, as labels() expects.
    QTest::newRow("declared utf-16 means utf-8") << QByteArray("<meta charset=utf-16>") << QStringLiteral("UTF-8") << 0;
    // An unknown label does not end the search; the next declaration gets its turn.
    QTest::newRow("unknown label is skipped")
        << QByteArray("<meta charset=bogus><meta charset=utf-8>") << QStringLiteral("UTF-8") << 0;
    QTest::newRow("first declaration wins")
        << QByteArray("<meta charset=utf-8><meta charset=big5>") << QStringLiteral("UTF-8") << 0;
    // The 1100 spaces push the tag beyond the first 1024 bytes, the part searched for a
    // declaration. What remains is plain ASCII, so the fallback is expected and not a guess of
    // UTF-8.
    QTest::newRow("past 1024 bytes is not seen")
        << (QByteArray(1100, ' ') + "<meta charset=utf-8>") << QStringLiteral("windows-1252") << 0;
}

void TestPageReader::sniffing()
{
    QFETCH(QByteArray, bytes);
    QFETCH(QString, encoding);
    QFETCH(int, bom);
    const ULVSniffedEncoding sniffed = sniffPageEncoding(bytes);
    QCOMPARE(sniffed.encoding, encoding);
    QCOMPARE(sniffed.bomLength, bom);
}

void TestPageReader::coords_data()
{
    // The HTML rules for a list of floating-point numbers, as the page gives
    // them after its own decoding (character references included).
    QTest::addColumn<QByteArray>("coords");
    QTest::addColumn<QVector<double>>("numbers");
    QTest::newRow("commas") << QByteArray("1,2,3,4") << QVector<double>{1, 2, 3, 4};
    // Quotes are part of the row where the list holds white space, since an unquoted value would
    // end at the first blank.
    QTest::newRow("spaces after commas") << QByteArray("\"1, 2, 3, 4\"") << QVector<double>{1, 2, 3, 4};
    QTest::newRow("semicolons") << QByteArray("1;2;3;4") << QVector<double>{1, 2, 3, 4};
    QTest::newRow("white space only") << QByteArray("'1 2\t3\n4'") << QVector<double>{1, 2, 3, 4};
    // A run of separators counts as one, so no zero or empty entry appears between 1 and 2.
    QTest::newRow("runs of separators collapse") << QByteArray("'1 ,, ;2'") << QVector<double>{1, 2};
    QTest::newRow("fractions and signs") << QByteArray("1.5,-2,+3,.5") << QVector<double>{1.5, -2, 3, 0.5};
    QTest::newRow("exponent") << QByteArray("1e2,2") << QVector<double>{100, 2};
    // Reading stops at the "p" and the rest up to the comma is dropped: "10px" gives 10, and the
    // 20 after it is unharmed.
    QTest::newRow("trailing text of a number ignored") << QByteArray("10px,20") << QVector<double>{10, 20};
    QTest::newRow("junk before a number skipped") << QByteArray("x5,6") << QVector<double>{5, 6};
    // The reference stands for a comma. It must be decoded before the list is split, or the 44
    // would be read as a number of its own.
    QTest::newRow("character reference") << QByteArray("1&#44;2") << QVector<double>{1, 2};
    QTest::newRow("trailing comma") << QByteArray("1,2,") << QVector<double>{1, 2};
    QTest::newRow("empty") << QByteArray("\"\"") << QVector<double>{};
}

void TestPageReader::coords()
{
    QFETCH(QByteArray, coords);
    QFETCH(QVector<double>, numbers);
    // The parsed list is kept whatever the shape makes of it: "1,2" is too short for a polygon,
    // yet both numbers must be there.
    const ULVPage page = oneArea("shape=poly coords=" + coords);
    // The sizes are checked first because at(0) on an empty list would abort the whole test
    // program and not just fail this row.
    QCOMPARE(page.maps().size(), 1);
    QCOMPARE(page.maps().at(0).areas.size(), 1);
    QCOMPARE(page.maps().at(0).areas.at(0).numbers, numbers);
}

void TestPageReader::shapes_data()
{
    QTest::addColumn<QByteArray>("attributes");
    QTest::addColumn<int>("kind");
    QTest::addColumn<bool>("empty");
    QTest::newRow("rect") << QByteArray("shape=rect coords=0,0,10,10") << int(ULV::RectShape) << false;
    QTest::newRow("rectangle") << QByteArray("shape=rectangle coords=0,0,10,10") << int(ULV::RectShape) << false;
    QTest::newRow("RECT upper case") << QByteArray("SHAPE=RECT COORDS=0,0,10,10") << int(ULV::RectShape) << false;
    // A missing, empty or unknown shape falls back to rect and does not drop the area, so its
    // coords are then read as a rectangle's.
    QTest::newRow("missing is rect") << QByteArray("coords=0,0,10,10") << int(ULV::RectShape) << false;
    QTest::newRow("empty is rect") << QByteArray("shape='' coords=0,0,10,10") << int(ULV::RectShape) << false;
    QTest::newRow("unknown is rect") << QByteArray("shape=oval coords=0,0,10,10") << int(ULV::RectShape) << false;
    QTest::newRow("freehand is rect") << QByteArray("shape=freeHand coords=0,0,10,10") << int(ULV::RectShape) << false;
    // Too few numbers leave the kind as it is and mark the shape empty, so kind and empty have to
    // be checked separately.
    QTest::newRow("rect of 3 numbers is empty") << QByteArray("shape=rect coords=0,0,10") << int(ULV::RectShape) << true;
    QTest::newRow("circle") << QByteArray("shape=circle coords=5,5,5") << int(ULV::CircleShape) << false;
    QTest::newRow("circ") << QByteArray("shape=circ coords=5,5,5") << int(ULV::CircleShape) << false;
    QTest::newRow("CIRCLE") << QByteArray("shape=CIRCLE coords=5,5,5") << int(ULV::CircleShape) << false;
    // A circle without extent can't be hit, so it counts as empty although its three numbers are
    // there.
    QTest::newRow("circle of radius 0 is empty") << QByteArray("shape=circle coords=5,5,0") << int(ULV::CircleShape) << true;
    QTest::newRow("poly") << QByteArray("shape=poly coords=0,0,9,0,0,9") << int(ULV::PolyShape) << false;
    QTest::newRow("polygon") << QByteArray("shape=polygon coords=0,0,9,0,0,9") << int(ULV::PolyShape) << false;
    // Seven numbers make three points and a lone 4, which is ignored. Three points are the least a
    // polygon needs; the next row has two and is empty.
    QTest::newRow("poly with odd last number") << QByteArray("shape=poly coords=0,0,9,0,0,9,4") << int(ULV::PolyShape) << false;
    QTest::newRow("poly of 4 numbers is empty") << QByteArray("shape=poly coords=0,0,9,0") << int(ULV::PolyShape) << true;
    // A default area covers what the others leave, needs no coords and is therefore not empty.
    QTest::newRow("default") << QByteArray("shape=default") << int(ULV::DefaultShape) << false;
    QTest::newRow("Default") << QByteArray("shape=Default href=x") << int(ULV::DefaultShape) << false;
}

void TestPageReader::shapes()
{
    QFETCH(QByteArray, attributes);
    QFETCH(int, kind);
    QFETCH(bool, empty);
    const ULVPage page = oneArea(attributes);
    QCOMPARE(page.maps().at(0).areas.size(), 1);
    const ULVPageArea &area = page.maps().at(0).areas.at(0);
    QCOMPARE(int(area.kind), kind);
    QCOMPARE(area.shape.empty, empty);
}

void TestPageReader::hashNames_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QVector<int>>("maps"); // for each image, the map it uses
    // The numbers are indexes into the page's maps in document order, one per image, with -1 for
    // an image that uses no map.
    QTest::newRow("by name") << QByteArray("<img usemap=#a><map name=a></map>") << QVector<int>{0};
    QTest::newRow("by id") << QByteArray("<img usemap=#a><map id=a></map>") << QVector<int>{0};
    QTest::newRow("letter case counts") << QByteArray("<img usemap=#A><map name=a></map>") << QVector<int>{-1};
    QTest::newRow("no hash") << QByteArray("<img usemap=a><map name=a></map>") << QVector<int>{-1};
    // Nothing follows the hash, so there is no name to look for, not even that of a map whose name
    // is empty.
    QTest::newRow("hash alone") << QByteArray("<img usemap=#><map name=''></map>") << QVector<int>{-1};
    QTest::newRow("text before the hash ignored")
        << QByteArray("<img usemap=page.html#a><map name=a></map>") << QVector<int>{0};
    // The name is what follows the first hash: "##a" asks for "#a", which is the second map, index
    // 1. Splitting at the last hash would give "a" and index 0.
    QTest::newRow("after the first hash")
        << QByteArray("<img usemap=##a><map name=a></map><map name=#a></map>") << QVector<int>{1};
    // An id counts as much as a name, so the map that comes first wins, even though the later one
    // matches by name.
    QTest::newRow("first map in document order wins")
        << QByteArray("<map id=a></map><img usemap=#a><map name=a></map>") << QVector<int>{0};
    // Images come before the maps they use, so the link can't be settled while reading forward;
    // the images ask for b and a, hence 1 and 0.
    QTest::newRow("map before or after the image")
        << QByteArray("<img usemap=#b><img usemap=#a><map name=a></map><map name=b></map>") << QVector<int>{1, 0};
    // An object with a usemap is listed among the images, with the same lookup.
    QTest::newRow("object") << QByteArray("<object data=x.png usemap=#a></object><map name=a></map>")
                            << QVector<int>{0};
    QTest::newRow("character reference in usemap")
        << QByteArray("<img usemap=&#35;a><map name=a></map>") << QVector<int>{0};
    // The name is not trimmed: "a " with a blank differs from "a".
    QTest::newRow("white space is part of the name")
        << QByteArray("<img usemap='#a '><map name=a></map>") << QVector<int>{-1};
}

void TestPageReader::hashNames()
{
    QFETCH(QByteArray, page);
    QFETCH(QVector<int>, maps);
    ULVPage read;
    QVERIFY(read.read(page));
    // Comparing the whole list also pins the number of images, so one lost or added fails the row.
    QVector<int> used;
    for (const ULVPageImage &image : read.images())
        used.append(image.map);
    QCOMPARE(used, maps);
}

void TestPageReader::structure_data()
{
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QVector<int>>("areas"); // areas of each map
    // The div closes the open paragraph, and the later </p> matches nothing. This reshuffling of
    // elements must not move the areas out of their map.
    QTest::newRow("area beside other elements")
        << QByteArray("<map name=a><p><a href=x>x</a><div><area href=1></div></p><area href=2></map>")
        << QVector<int>{2};
    QTest::newRow("area in a comment is no area")
        << QByteArray("<map name=a><!-- <area href=1> --><area href=2></map>") << QVector<int>{1};
    // The map still appears, with 0 areas; an area outside does not join the nearest map.
    QTest::newRow("area outside any map") << QByteArray("<area href=1><map name=a></map>") << QVector<int>{0};
    // The outer map owns the area before the inner map and the one after it, so both have two. A
    // reader that closes the outer map when the inner one opens would fail here.
    QTest::newRow("nearest enclosing map")
        << QByteArray("<map name=a><area><map name=b><area><area></map><area></map>") << QVector<int>{2, 2};
    QTest::newRow("map without end tag") << QByteArray("<map name=a><area><area>") << QVector<int>{2};
    // A template's content is kept apart from the document's tree, so its area belongs to no map.
    QTest::newRow("area in a template is no area")
        << QByteArray("<map name=a><template><area></template><area></map>") << QVector<int>{1};
    // Inside svg the tag makes an SVG element that merely shares the name; the area after </svg>
    // is an HTML one again.
    QTest::newRow("area in svg is no area")
        << QByteArray("<map name=a><svg><area></area></svg><area></map>") << QVector<int>{1};
    QTest::newRow("upper-case tags") << QByteArray("<MAP NAME=a><AREA HREF=1><Area></MAP>") << QVector<int>{2};
    // The cell and row have no end tags, so the table's end has to close them.
    QTest::newRow("in a table") << QByteArray("<table><tr><td><map name=a><area><area></map></table>")
                                << QVector<int>{2};
}

void TestPageReader::structure()
{
    QFETCH(QByteArray, page);
    QFETCH(QVector<int>, areas);
    ULVPage read;
    QVERIFY(read.read(page));
    QVector<int> counts;
    for (const ULVPageMap &map : read.maps())
        counts.append(int(map.areas.size()));
    QCOMPARE(counts, areas);
}

void TestPageReader::attributes()
{
    // Names lower case, values decoded, every attribute kept in source order,
    // the first of a repeated name winning.
    const ULVPage page = oneArea(
        "SHAPE='circle' Coords=\"5,5,5\" nohref alt=caf&eacute;&amp;co data-x='{\"a\": 1}' class=big "
        "href=one href=two");
    const ULVPageElement &e = page.maps().at(0).areas.at(0).element;
    QStringList names;
    QStringList values;
    for (const ULVPageAttribute &a : e.attributes) {
        names << a.name;
        values << a.value;
    }
    // The page gives eight attributes and seven are expected: the second href is dropped and the
    // first keeps its value "one".
    QCOMPARE(names, (QStringList{"shape", "coords", "nohref", "alt", "data-x", "class", "href"}));
    QCOMPARE(values, (QStringList{"circle", "5,5,5", "", QStringLiteral("café&co"), "{\"a\": 1}", "big", "one"}));
    // The quote character is kept as written, with a zero character for an unquoted value.
    QCOMPARE(e.attribute(QStringLiteral("shape"))->quote, '\'');
    QCOMPARE(e.attribute(QStringLiteral("coords"))->quote, '"');
    QCOMPARE(e.attribute(QStringLiteral("class"))->quote, '\0');
    // The value alone can't tell a bare attribute from one set to an empty string, since both read
    // as empty; hasValue() can.
    QVERIFY(!e.attribute(QStringLiteral("nohref"))->hasValue());
}

void TestPageReader::offsets_data()
{
    // The byte offsets point into the file as it is, whatever its encoding.
    QTest::addColumn<QByteArray>("bytes");
    // Text beyond ASCII stands before the area, so positions counted in characters would be wrong:
    // here two characters take five bytes, and the area would seem to start three bytes early.
    QTest::newRow("utf-8") << QByteArray("<meta charset=utf-8><p>\xc3\xa9\xe2\x82\xac</p><map name=m><area alt='\xc3\xa9' href=x></map>");
    // Offsets count from the start of the file, so the three bytes of the mark are included.
    QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBF<p>\xc3\xa9</p><map name=m><area alt='\xc3\xa9' href=x></map>");
    QTest::newRow("windows-1252") << QByteArray("<p>\xe9\x80</p><map name=m><area alt='\xe9' href=x></map>");
    QTest::newRow("euc-kr") << QByteArray("<meta charset=euc-kr><p>\xb3\xd7\xc0\xcc</p><map name=m><area alt='\xb9\xf6' href=x></map>");
    QTest::newRow("big5") << QByteArray("<meta charset=big5><p>\xa4\xa4</p><map name=m><area alt='\xa4\xa4' href=x></map>");
    // The second character lies outside the 16-bit range and takes two UTF-16 units, four bytes,
    // which catches a reader that counts two bytes per character.
    const QString utf16 = QStringLiteral("<p>\u00e9\U0001F600</p><map name=m><area href=x></map>");
    // utf16() gives its units in the host's byte order, so the mark placed before them presumes a
    // little-endian machine.
    QTest::newRow("utf-16le") << (QByteArray("\xFF\xFE")
                                  + QByteArray(reinterpret_cast<const char *>(utf16.utf16()), utf16.size() * 2));
}

void TestPageReader::offsets()
{
    QFETCH(QByteArray, bytes);
    ULVPage page;
    QVERIFY(page.read(bytes));
    QCOMPARE(page.maps().size(), 1);
    QCOMPARE(page.maps().at(0).areas.size(), 1);
    const ULVPageElement &area = page.maps().at(0).areas.at(0).element;
    const bool utf16 = page.encoding().startsWith(QLatin1StringView("UTF-16"));
    // The end offset is one past the closing ">", so end minus start is the tag's length in bytes.
    const QByteArray tag = bytes.mid(area.start, area.end - area.start);
    if (utf16) {
        // The tag is bytes here, two per unit, so it is turned back into text before it is
        // compared.
        QCOMPARE(QString::fromUtf16(reinterpret_cast<const char16_t *>(tag.constData()), tag.size() / 2),
                 QStringLiteral("<area href=x>"));
    } else {
        QVERIFY2(tag.startsWith("<area ") && tag.endsWith("href=x>"), tag.constData());
        const ULVPageAttribute *href = area.attribute(QStringLiteral("href"));
        QCOMPARE(bytes.mid(href->nameStart, href->nameEnd - href->nameStart), QByteArray("href"));
        QCOMPARE(bytes.mid(href->valueStart, href->valueEnd - href->valueStart), QByteArray("x"));
        // For a quoted value the range takes in both quotes, unlike the decoded value, so the text
        // itself starts one byte later and is two bytes shorter.
        const ULVPageAttribute *alt = area.attribute(QStringLiteral("alt"));
        QCOMPARE(bytes.at(alt->valueStart), '\'');
        QCOMPARE(bytes.at(alt->valueEnd - 1), '\'');
        // Encoding the decoded value must give back the very bytes of the file. In the UTF-8 row
        // the range is four bytes long, and the two between the quotes are c3 a9.
        QCOMPARE(encodePageText(alt->value, page.encoding()),
                 bytes.mid(alt->valueStart + 1, alt->valueEnd - alt->valueStart - 2));
    }
    const ULVPageElement &map = page.maps().at(0).element;
    QVERIFY(map.start < area.start);
}

void TestPageReader::corpus_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<int>("maps");
    QTest::addColumn<int>("areas");
    const QStringList names = corpusNames();
    // Stops a moved or partly missing corpus from passing with few rows.
    QVERIFY(names.size() >= 21);
    // The facts checked by hand; the browser test checks every area.
    const QMap<QString, std::tuple<QString, int, int>> known = {
        {"18-mshtml-crlf-cp1252.html", {"windows-1252", 2, 3}},
        {"20-jsp-singlequote-crlf-euckr.html", {"EUC-KR", 1, 3}},
        {"26-polygon-alias-map-without-img.html", {"windows-1252", 1, 8}},
        {"27-imagemapster-shape-aliases.html", {"UTF-8", 4, -1}},
        {"32-iweb-nine-maps.html", {"UTF-8", 9, -1}},
        {"33-uppercase-poly-outside-image-crlf.html", {"Big5", 1, -1}},
        {"34-frontpage5-fpmap0-mixed-eol.html", {"Big5", 1, -1}},
    };
    for (const QString &name : names) {
        // Pages without hand-checked facts get an empty name and -1, which corpus() takes as
        // "don't compare". The same -1 is used in the table above where the area count is left
        // open.
        const auto facts = known.value(name, {QString(), -1, -1});
        QTest::newRow(qPrintable(name)) << name << std::get<0>(facts) << std::get<1>(facts) << std::get<2>(facts);
    }
}

void TestPageReader::corpus()
{
    QFETCH(QString, name);
    QFETCH(QString, encoding);
    QFETCH(int, maps);
    QFETCH(int, areas);
    const QByteArray bytes = corpusFile(name);
    QVERIFY(!bytes.isEmpty());
    ULVPage page;
    QVERIFY(page.read(bytes));
    QVERIFY(!page.maps().isEmpty());
    if (!encoding.isEmpty())
        QCOMPARE(page.encoding(), encoding);
    if (maps >= 0)
        QCOMPARE(page.maps().size(), maps);
    int total = 0;
    for (const ULVPageMap &map : page.maps()) {
        total += int(map.areas.size());
        // Every element's offsets cover its own tag in the file.
        for (const ULVPageArea &area : map.areas) {
            // Checked first, because the byte before the end is read next and would lie outside
            // the tag if the range were empty.
            QVERIFY(area.element.start < area.element.end);
            QCOMPARE(bytes.at(area.element.start), '<');
            QCOMPARE(bytes.at(area.element.end - 1), '>');
            // Compared in lower case, as some pages write their tags in capitals; the offsets
            // point at the source as it was typed.
            QVERIFY(bytes.mid(area.element.start + 1, 4).toLower() == "area");
        }
    }
    if (areas >= 0)
        QCOMPARE(total, areas);
}

void TestPageReader::json()
{
    // The exact text, keys in their order, numbers as numbers.
    ULVPage page;
    // The two images cover both outcomes of the lookup: the first finds map 0, the second names a
    // map that the page lacks and must give null, not -1.
    QVERIFY(page.read("<meta charset=utf-8><img SRC=\"a b.png\" usemap=\"#m\" alt='\"q\"'><img usemap=#none>"
                      "<map name=m id=x><area shape=circ coords=\"5,5.5,-1e1,7\" href=\"a&amp;b\" nohref>"
                      "<area shape=default></map>"));
    // The shape is given by its standard name, "circle", while the attribute keeps the page's own
    // "circ". The numbers are the parsed ones: -1e1 becomes -10, and the 7 stays although a circle
    // needs three.
    const QByteArray expected =
        "{\"file\": \"p.html\", \"encoding\": \"UTF-8\", \"images\": ["
        "{\"attributes\": [[\"src\", \"a b.png\"], [\"usemap\", \"#m\"], [\"alt\", \"\\\"q\\\"\"]], \"map\": 0}, "
        "{\"attributes\": [[\"usemap\", \"#none\"]], \"map\": null}], "
        "\"maps\": [{\"attributes\": [[\"name\", \"m\"], [\"id\", \"x\"]], \"areas\": ["
        "{\"shape\": \"circle\", \"numbers\": [5, 5.5, -10, 7], \"attributes\": [[\"shape\", \"circ\"], "
        "[\"coords\", \"5,5.5,-1e1,7\"], [\"href\", \"a&b\"], [\"nohref\", \"\"]]}, "
        "{\"shape\": \"default\", \"numbers\": [], \"attributes\": [[\"shape\", \"default\"]]}]}]}\n";
    const QByteArray json = pageJson(QStringLiteral("p.html"), page);
    QCOMPARE(json, expected);
    // The comparison shows that the text is the expected one; parsing it shows that the expected
    // text is itself valid JSON.
    QJsonParseError error;
    QJsonDocument::fromJson(json, &error);
    QCOMPARE(error.error, QJsonParseError::NoError);
}

void TestPageReader::cli_data()
{
    QTest::addColumn<QStringList>("arguments");
    QTest::addColumn<int>("exitCode");
    QTest::addColumn<QString>("stdoutStart");
    QTest::addColumn<bool>("stderrLine");
    const QString page = QStringLiteral(ULV_TEST_DATA_DIR "/corpus/20-jsp-singlequote-crlf-euckr.html");
    // The path is filled in right here with arg(), unlike the "%1" in the arguments of other rows.
    QTest::newRow("page") << QStringList{"convert", page, "--to", "json"} << 0
                          << QStringLiteral("{\"file\": \"%1\", \"encoding\": \"EUC-KR\"").arg(page) << false;
    QTest::newRow("format first") << QStringList{"convert", "--to=json", page} << 0 << QStringLiteral("{") << false;
    // The "%1" stands for a temporary folder that cli() creates for each run, so it can't be
    // filled in while the table is built.
    QTest::newRow("map file") << QStringList{"convert", QStringLiteral("%1/s.map"), "--to", "json"} << 0
                              << QStringLiteral("{\"file\"") << false;
    QTest::newRow("missing file") << QStringList{"convert", "/nonexistent/x.html", "--to", "json"} << 2 << QString()
                                  << true;
    // A folder exists and has a path like a file's, so testing for existence would not be enough
    // to reject it.
    QTest::newRow("folder") << QStringList{"convert", QStringLiteral(ULV_TEST_DATA_DIR), "--to", "json"} << 2
                            << QString() << true;
    QTest::newRow("broken map file") << QStringList{"convert", QStringLiteral("%1/broken.map"), "--to", "json"} << 2
                                     << QString() << true;
    // Wrong usage ends with the same code 2 as an unreadable file, and also with a message on
    // standard error.
    QTest::newRow("no command") << QStringList{} << 2 << QString() << true;
    QTest::newRow("unknown command") << QStringList{"frobnicate"} << 2 << QString() << true;
    QTest::newRow("no format") << QStringList{"convert", page} << 2 << QString() << true;
    QTest::newRow("unknown format") << QStringList{"convert", page, "--to", "yaml"} << 2 << QString() << true;
    QTest::newRow("unknown option") << QStringList{"convert", page, "--to", "json", "--fast"} << 2 << QString()
                                    << true;
    QTest::newRow("help") << QStringList{"--help"} << 0 << QStringLiteral("Usage: ulvane-cli") << false;
    QTest::newRow("version") << QStringList{"--version"} << 0 << QStringLiteral("ulvane-cli ") << false;
}

void TestPageReader::cli()
{
    QFETCH(QStringList, arguments);
    QFETCH(int, exitCode);
    QFETCH(QString, stdoutStart);
    QFETCH(bool, stderrLine);
    QTemporaryDir dir;
    QVERIFY(dir.isValid());
    {
        QFile map(dir.filePath(QStringLiteral("s.map")));
        QVERIFY(map.open(QIODevice::WriteOnly));
        map.write("<img src=\"s.png\" usemap=\"#s\"/>\n<map name=\"s\" id=\"s\">\n"
                  "    <area shape=\"rect\" coords=\"1,2,3,4\" href=\"a.html\"/>\n</map>\n");
        QFile broken(dir.filePath(QStringLiteral("broken.map")));
        QVERIFY(broken.open(QIODevice::WriteOnly));
        // The text breaks off inside a tag, so no complete image or map can be read from it.
        broken.write("<img src=\"s.png\"\n<map");
    }
    // Changes the fetched copy of the row; arguments without the placeholder stay as they are.
    for (QString &argument : arguments)
        argument.replace(QLatin1StringView("%1"), dir.path());

    QProcess cli;
    // no display of any kind: the tool must not need one
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Removed as well, since a test run may set it to a platform without a display, and that would
    // hide a tool that wants one.
    env.remove(QStringLiteral("QT_QPA_PLATFORM"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(ULV_BIN_DIR "/ulvane-cli"), arguments);
    // Also false when the program could not be started, so a tool that was not built fails here.
    QVERIFY(cli.waitForFinished(30000));
    // Checked before the exit code, which has no meaning after a crash.
    QCOMPARE(cli.exitStatus(), QProcess::NormalExit);
    const QByteArray out = cli.readAllStandardOutput();
    const QByteArray err = cli.readAllStandardError();
    QCOMPARE(cli.exitCode(), exitCode);
    // Rows with an empty start pass this in any case; for them the check for empty output below
    // does the work.
    QVERIFY2(out.startsWith(stdoutStart.toUtf8()), out.left(300).constData());
    // On failure, standard output must stay empty, so that a script reading the JSON gets nothing
    // half done, and the message is exactly one line that begins with the tool's name.
    if (stderrLine) {
        QVERIFY(out.isEmpty());
        QVERIFY(err.startsWith("ulvane-cli: "));
        QCOMPARE(err.count('\n'), 1);
        QVERIFY(err.endsWith('\n'));
    } else {
        QVERIFY2(err.isEmpty(), err.constData());
    }
    // Help and version also end with 0 but print plain text, so the expected start decides whether
    // the output has to parse as JSON.
    if (exitCode == 0 && stdoutStart.startsWith(u'{')) {
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(out, &error);
        QCOMPARE(error.error, QJsonParseError::NoError);
        // Valid JSON could still be an empty reading; the rows that come here, the map file
        // included, all hold at least one map.
        QVERIFY(!doc.object().value(QStringLiteral("maps")).toArray().isEmpty());
    }
}

QTEST_GUILESS_MAIN(TestPageReader)
#include "tst_pagereader.moc"
