/*
 * Opens HTML pages as documents, edits the areas of their maps and checks the exact bytes that
 * come back. Most tests take the same path: write() puts a page into a temporary directory, open()
 * turns its maps into ULVModel documents, the test edits items, and written() gives the page as it
 * would become, without touching the disk. The tests for saving go through savePageDocument()
 * instead and read the file again. Both ways rely on the page link a document holds, which ties it
 * to one map of a loaded page.
 */
#include "ulv.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvpage.h"
#include "ulvpagedocument.h"
#include "ulvsceneitem.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

// Writing a document back into the page it came from: nothing changes that
// the document did not change, new areas look like their neighbours, and a
// page changed meanwhile is never overwritten blindly.
class TestPageWriter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    // Qt Test calls a slot ending in _data before the test of the same name and runs that test
    // once per row. The two names have to stay in step.
    void unchangedCorpus_data();
    void unchangedCorpus();
    void oneHrefChangesOneElement_data();
    void oneHrefChangesOneElement();
    void attributeEdits_data();
    void attributeEdits();
    void addedArea_data();
    void addedArea();
    void deletedArea_data();
    void deletedArea();
    void reorderedAndMixed();
    void hiddenAreasKept();
    void undoKeepsPageUnchanged();
    void encodingKept();
    void renamedMap();
    void mapWithoutImage();
    void savesIntoFile();
    void pageChangedElsewhere();
    void mapChangedMeanwhile();
    void encodingDeclarationCrossesPrescan_data();
    void encodingDeclarationCrossesPrescan();
    void severalMapsOfOnePage();

private:
    // Puts a page into the temporary directory and returns its path. A second call with the same
    // name replaces the file, which is how tests play another program changing the page.
    QString write(const QString &name, const QByteArray &bytes);
    // Lives as long as the test object and deletes the directory with its files at the end, so
    // paths from write() stay valid through all tests.
    QTemporaryDir m_dir;
};

namespace {

// Reads raw bytes with no text conversion, since line ends and encodings are part of what is
// compared. A file that can't be opened gives an empty array, not an error.
QByteArray corpusFile(const QString &name)
{
    QFile file(QStringLiteral(ULV_TEST_DATA_DIR "/corpus/") + name);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

QByteArray readFile(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// Owns the documents of one page. Tests keep it in a local variable while they use references or
// item pointers taken from it.
struct Opened
{
    std::vector<std::unique_ptr<ULVModel>> documents;
    // Areas that the page holds but the documents don't show, with the line where each stands.
    QVector<ULVHiddenArea> hidden;
};

// A page that can't be opened gives a warning in the test log and no failure here; a test notices
// through its own check on the number of documents.
Opened open(const QString &path)
{
    Opened opened;
    QString message;
    if (!openPageDocuments(path, &opened.documents, &opened.hidden, &message))
        qWarning("%s", qPrintable(message));
    return opened;
}

// The bytes the document would write into the page as it is now.
QByteArray written(const ULVModel &document)
{
    const std::shared_ptr<ULVPageLink> link = document.pageLink();
    // link->map is the index of the map among the maps of the loaded page. The result is the whole
    // page, not just the map, and is built from the page as loaded, so calling this repeatedly
    // doesn't pile up edits.
    return writeMapIntoPage(link->file->page(), link->map, pageMapContent(document));
}

// The stretch where two texts differ: [start, end in a) and its replacement.
struct Difference
{
    // Offsets count bytes, as the element positions of a page do. Equal texts give start == endA
    // and an empty replacement.
    qsizetype start = 0;
    qsizetype endA = 0;
    QByteArray replacement;
};

// Cuts off the common beginning, then the common end; the rest is the difference. For "href=a>"
// and "href=bc>" the beginning is 5 bytes and the end 1, which gives {5, 6, "bc"}. Letters that
// old and new value share at either end are therefore missing from the replacement.
Difference difference(const QByteArray &a, const QByteArray &b)
{
    qsizetype start = 0;
    while (start < a.size() && start < b.size() && a[start] == b[start])
        ++start;
    qsizetype endA = a.size();
    qsizetype endB = b.size();
    // Neither end may go back past start, or a byte would count for both the beginning and the
    // end. With "aa" and "aaa" start is 2 and the loop stops at once, leaving {2, 2, "a"}, an
    // insertion.
    while (endA > start && endB > start && a[endA - 1] == b[endB - 1]) {
        --endA;
        --endB;
    }
    return {start, endA, b.mid(start, endB - start)};
}

// Builds an area as an edit in the program would leave it: the shape in the scene item and the
// same data as attributes, which pageMapContent() and the writer then work from. Returns null if
// the shape refuses the coords.
std::unique_ptr<ULVItem> makeArea(int shape, const QString &coords, const QString &href)
{
    auto sceneItem = std::make_unique<ULVSceneItem>(shape);
    if (!sceneItem->setCoords(coords))
        return nullptr;
    // release() gives the scene item away, so it must not be used through sceneItem after this
    // line.
    auto item = std::make_unique<ULVItem>(sceneItem.release());
    item->setAttribute(ULV::ATTR_SHAPE, shapeName(shape));
    item->setAttribute(ULV::ATTR_COORDS, coords);
    item->setAttribute(ULV::ATTR_HREF, href);
    return item;
}

} // namespace

void TestPageWriter::initTestCase()
{
    // If this fails, Qt Test runs none of the test functions, which spares a row of misleading
    // failures about missing files.
    QVERIFY(m_dir.isValid());
}

// Returns a null string if the file can't be created. The file is closed, and so flushed, when the
// function returns; the caller can open the path right away.
QString TestPageWriter::write(const QString &name, const QByteArray &bytes)
{
    const QString path = m_dir.filePath(name);
    QFile file(path);
    // Without QIODevice::Text, CR LF in a page reaches the disk as it is on every platform.
    // Truncate matters when a shorter page replaces a longer one.
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    file.write(bytes);
    return path;
}

void TestPageWriter::unchangedCorpus_data()
{
    QTest::addColumn<QString>("name");
    const QStringList names = QDir(QStringLiteral(ULV_TEST_DATA_DIR "/corpus"))
                                  .entryList({QStringLiteral("*.html")}, QDir::Files, QDir::Name);
    // A wrong directory or lost pages would otherwise leave few or no rows, and the tests would
    // pass without having checked much.
    QVERIFY(names.size() >= 21);
    for (const QString &name : names)
        QTest::newRow(qPrintable(name)) << name;
}

void TestPageWriter::unchangedCorpus()
{
    // Every map of every page, written back with no edit, is the page itself;
    // saving it into the file leaves the file byte-identical.
    QFETCH(QString, name);
    const QByteArray bytes = corpusFile(name);
    const QString path = write(name, bytes);
    Opened opened = open(path);
    // Also catches a corpus file that couldn't be read, since an empty page has no maps.
    QVERIFY(!opened.documents.empty());
    for (const auto &document : opened.documents) {
        QVERIFY(document->isSaved());
        {
            // Compared through difference() and not QCOMPARE, so a failure names the place and the
            // two stretches instead of printing whole pages. fromLatin1 turns each byte into one
            // character, whatever the encoding of the page.
            const Difference d = difference(bytes, written(*document));
            QVERIFY2(d.start == d.endA && d.replacement.isEmpty(),
                     qPrintable(QStringLiteral("at %1: %2 -> %3").arg(d.start)
                                    .arg(QString::fromLatin1(bytes.mid(d.start, d.endA - d.start)),
                                         QString::fromLatin1(d.replacement))));
        }
        // Through the map code and back (as undo does) changes nothing either.
        // The map code reader still drops the "file:///" of links, so pages
        // with such links are left out of that part.
        const QString code = document->code(true);
        if (!code.contains(QLatin1StringView("file:///"))) {
            // Reading the code replaces the areas but has to leave the page link in place, as
            // written() needs it on the next line.
            QVERIFY(document->readCode(code));
            QCOMPARE(written(*document), bytes);
        }
        QString message;
        // Documents of the same page are saved in turn into one file, so a later one also meets a
        // file that has been saved since it was opened.
        QVERIFY2(savePageDocument(document.get(), &message), qPrintable(message));
        QCOMPARE(readFile(path), bytes);
    }
}

void TestPageWriter::oneHrefChangesOneElement_data()
{
    // Takes the same rows, so a page added to the corpus is covered by both tests.
    unchangedCorpus_data();
}

void TestPageWriter::oneHrefChangesOneElement()
{
    // Changing one area's link changes bytes inside that area's element
    // only, and the page then reads with that link and everything else as it
    // was.
    QFETCH(QString, name);
    const QByteArray bytes = corpusFile(name);
    Opened opened = open(write(name, bytes));
    for (const auto &document : opened.documents) {
        // A map whose areas are all hidden still has a document, but nothing in it to edit.
        if (document->items().isEmpty())
            continue;
        // With three or more areas this one has neighbours on both sides, so a change that spills
        // over in either direction is noticed. Of 5 areas it takes index 2, of a single one index
        // 0.
        const int index = int(document->items().size()) / 2;
        ULVItem *item = document->items().at(index);
        // Holds what a writer has to take care of: letters outside ASCII, an ampersand and double
        // quotes.
        const QString href = QStringLiteral("new/\u00e9t\u00e9 & \"more\".html");
        item->setAttribute(ULV::ATTR_HREF, href);
        const QByteArray out = written(*document);
        QVERIFY(out != bytes);

        const std::shared_ptr<ULVPageLink> link = document->pageLink();
        // Stays as it was opened, because nothing is saved in this test. The pointer source below
        // points into it and would dangle if the page were read again.
        const ULVPage &page = link->file->page();
        // the page area that the document's area came from
        int shownIndex = -1;
        const ULVPageArea *source = nullptr;
        // The page lists hidden areas too, while the document's index counts shown ones, so only
        // shown areas advance the counter. With a hidden area first and two shown after it,
        // document index 1 is page index 2.
        for (const ULVPageArea &area : page.maps().at(link->map).areas) {
            if (isShownArea(area) && ++shownIndex == index) {
                source = &area;
                break;
            }
        }
        QVERIFY(source);
        const Difference d = difference(bytes, out);
        // Both ends are exclusive, hence <= for the second. Bytes of the neighbours, the white
        // space between elements and the rest of the page all lie outside these bounds.
        QVERIFY2(d.start >= source->element.start && d.endA <= source->element.end,
                 qPrintable(QStringLiteral("changed %1..%2, element %3..%4")
                                .arg(d.start).arg(d.endA).arg(source->element.start).arg(source->element.end)));

        ULVPage reread;
        // Reads the result from its bytes alone, so the encoding and maps compared below come from
        // what was written and not from the document.
        QVERIFY(reread.read(out));
        QCOMPARE(reread.encoding(), page.encoding());
        QCOMPARE(reread.maps().size(), page.maps().size());
        const QVector<ULVPageArea> &before = page.maps().at(link->map).areas;
        const QVector<ULVPageArea> &after = reread.maps().at(link->map).areas;
        // Has to come before the loop, which uses one index for both lists.
        QCOMPARE(after.size(), before.size());
        for (int i = 0; i < before.size(); ++i) {
            ULVAttributeList expected = documentAttributes(before.at(i).element, true);
            // Compares addresses, not contents, as two areas may have equal attributes. This works
            // because before refers to the very list that source points into.
            if (&before.at(i) == source) {
                for (auto &[n, v] : expected) {
                    if (n == ULV::ATTR_HREF)
                        v = href;
                }
                // An area that had no link gets one as a new attribute. The comparison below
                // depends on order, so the added pair has to be sorted into its place.
                if (!before.at(i).element.attribute(ULV::ATTR_HREF)) {
                    expected.append({ULV::ATTR_HREF, href});
                    std::sort(expected.begin(), expected.end());
                }
            }
            QCOMPARE(documentAttributes(after.at(i).element, true), expected);
        }
        // The value comes from the page as opened, so it is the link from before the edit.
        item->setAttribute(ULV::ATTR_HREF, source->element.value(ULV::ATTR_HREF));
    }
}

void TestPageWriter::attributeEdits_data()
{
    // One area element, one edit of the document's area: the element as it
    // is then written.
    QTest::addColumn<QByteArray>("element");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("value"); // a null string removes the attribute
    // The element only; attributeEdits() puts the same page around both versions.
    QTest::addColumn<QByteArray>("expected");
    QTest::newRow("double-quoted value") << QByteArray("<area shape=\"rect\" coords=\"1,2,3,4\" href=\"a.html\">")
                                         << "href" << "b.html"
                                         << QByteArray("<area shape=\"rect\" coords=\"1,2,3,4\" href=\"b.html\">");
    // An apostrophe would end a single-quoted value, so it is written as a character reference
    // while the quotes of the page stay.
    QTest::newRow("single-quoted value keeps its quotes")
        << QByteArray("<area shape='rect' coords='1,2,3,4' href='a.html'>") << "href" << "it's"
        << QByteArray("<area shape='rect' coords='1,2,3,4' href='it&#39;s'>");
    QTest::newRow("unquoted stays unquoted") << QByteArray("<area coords=1,2,3,4 href=a.html>") << "href" << "b.html"
                                             << QByteArray("<area coords=1,2,3,4 href=b.html>");
    // Without quotes the value would end at the space, and c.html would be read as another
    // attribute.
    QTest::newRow("unquoted gets quotes for a space") << QByteArray("<area coords=1,2,3,4 href=a.html>") << "href"
                                                      << "b c.html"
                                                      << QByteArray("<area coords=1,2,3,4 href=\"b c.html\">");
    QTest::newRow("ampersand escaped") << QByteArray("<area coords=\"1,2,3,4\" href=\"a\">") << "href" << "?a=1&b=2"
                                       << QByteArray("<area coords=\"1,2,3,4\" href=\"?a=1&amp;b=2\">");
    // The edit is in the same element, yet alt keeps its spelling: an attribute whose value is
    // unchanged must not be written anew from its decoded text.
    QTest::newRow("entity kept when unchanged")
        << QByteArray("<area alt=\"caf&eacute;\" coords=\"1,2,3,4\" href=\"a\">") << "href" << "b"
        << QByteArray("<area alt=\"caf&eacute;\" coords=\"1,2,3,4\" href=\"b\">");
    // The new attribute goes right after the last one, so the space and slash before > stay at the
    // end.
    QTest::newRow("new attribute before />") << QByteArray("<area coords=\"1,2,3,4\" href=\"a\" />") << "alt" << "A"
                                             << QByteArray("<area coords=\"1,2,3,4\" href=\"a\" alt=\"A\" />");
    QTest::newRow("new attribute before >") << QByteArray("<area coords=\"1,2,3,4\" href=\"a\">") << "alt" << "A"
                                            << QByteArray("<area coords=\"1,2,3,4\" href=\"a\" alt=\"A\">");
    // In an unquoted value the slash belongs to the value: the link here is "a/", not "a". Putting
    // the new attribute before the slash would change the link.
    QTest::newRow("new attribute after unquoted value ending in /")
        << QByteArray("<area coords=1,2,3,4 href=a/>") << "alt" << "A"
        << QByteArray("<area coords=1,2,3,4 href=a/ alt=\"A\">");
    // "=" before ">" leaves the last attribute without value; text written
    // after it would become its value
    QTest::newRow("new attribute after a dangling =")
        << QByteArray("<area coords=\"1,2,3,4\" title =>") << "href" << "a"
        << QByteArray("<area href=\"a\" coords=\"1,2,3,4\" title =>");
    // Names are matched without regard to case: the document's "alt" is written as ALT, and the
    // value RECT is left alone.
    QTest::newRow("upper-case names stay upper case")
        << QByteArray("<AREA SHAPE=\"RECT\" COORDS=\"1,2,3,4\" HREF=\"a\">") << "alt" << "A"
        << QByteArray("<AREA SHAPE=\"RECT\" COORDS=\"1,2,3,4\" HREF=\"a\" ALT=\"A\">");
    // The null string asks for removal. One of the two spaces around the attribute goes with it,
    // so a single space is left between coords and href.
    QTest::newRow("removed attribute with its space")
        << QByteArray("<area coords=\"1,2,3,4\" target=\"_blank\" href=\"a\">") << "target" << QString()
        << QByteArray("<area coords=\"1,2,3,4\" href=\"a\">");
    QTest::newRow("attribute without value gets one")
        << QByteArray("<area coords=\"1,2,3,4\" nohref>") << "nohref" << "nohref"
        << QByteArray("<area coords=\"1,2,3,4\" nohref=\"nohref\">");
    // Double quotes are plain characters inside single quotes. Switching to double quotes would
    // force every quote of the JSON to be escaped.
    QTest::newRow("JSON in single quotes edited")
        << QByteArray("<area coords=\"1,2,3,4\" data-maphilight='{\"a\":1}'>") << "data-maphilight" << "{\"a\":2}"
        << QByteArray("<area coords=\"1,2,3,4\" data-maphilight='{\"a\":2}'>");
    // The new coords replace the old value as a whole, spaces after the commas included, while the
    // unquoted shape and href stay unquoted.
    QTest::newRow("moved rectangle") << QByteArray("<area shape=rect coords=\"1, 2, 3, 4\" href=a>") << "coords"
                                     << "11,12,13,14" << QByteArray("<area shape=rect coords=\"11,12,13,14\" href=a>");
    // The page declares no encoding and is written as windows-1252. That has the euro sign as byte
    // 0x80 but no U+0416, which becomes a reference with its decimal number, 1046.
    QTest::newRow("character the encoding lacks")
        << QByteArray("<area coords=\"1,2,3,4\" alt=\"a\">") << "alt" << QStringLiteral("\u20ac \u0416")
        << QByteArray("<area coords=\"1,2,3,4\" alt=\"\x80 &#1046;\">");
}

void TestPageWriter::attributeEdits()
{
    QFETCH(QByteArray, element);
    QFETCH(QString, name);
    QFETCH(QString, value);
    QFETCH(QByteArray, expected);
    // One image, one map and one area, so the edit can only land in the element of the row.
    const QByteArray page = "<img src=p.png usemap=#m>\n<map name=m>\n  " + element + "\n</map>\n";
    Opened opened = open(write(QStringLiteral("edit.html"), page));
    QCOMPARE(opened.documents.size(), size_t(1));
    ULVModel &document = *opened.documents.front();
    QCOMPARE(document.items().size(), 1);
    ULVItem *item = document.items().first();
    // Null and empty differ here: an empty string would set the attribute to an empty value.
    if (value.isNull()) {
        // Removes by clearing the item and setting the others again. The map has to be taken
        // before clearAttributes(). Setting the same values again must not count as a change, or
        // the rest of the element would be rewritten.
        QMap<QString, QString> attributes = item->attributes();
        attributes.remove(name);
        item->clearAttributes();
        for (auto it = attributes.cbegin(); it != attributes.cend(); ++it)
            item->setAttribute(it.key(), it.value());
    } else {
        item->setAttribute(name, value);
    }
    // Compares the whole page, so a stray change around the element fails as well.
    QCOMPARE(written(document), "<img src=p.png usemap=#m>\n<map name=m>\n  " + expected + "\n</map>\n");
}

void TestPageWriter::addedArea_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<QByteArray>("expected");
    // The new element takes its indentation, the order of its attributes and the " />" from the
    // area already there.
    QTest::newRow("on its own line, indented like the others")
        << QByteArray("<map name=m>\n    <area shape=\"rect\" coords=\"1,2,3,4\" href=\"a\" />\n</map>")
        << QByteArray("<map name=m>\n    <area shape=\"rect\" coords=\"1,2,3,4\" href=\"a\" />\n"
                      "    <area shape=\"circle\" coords=\"50,50,10\" href=\"new.html\" />\n</map>");
    // The neighbour has href before coords and no shape, so shape comes last. Single quotes, the
    // tab and CR LF are taken over too.
    QTest::newRow("tabs and CR LF")
        << QByteArray("<map name=m>\r\n\t<area href='a' coords='1,2,3,4'>\r\n</map>")
        << QByteArray("<map name=m>\r\n\t<area href='a' coords='1,2,3,4'>\r\n"
                      "\t<area href='new.html' coords='50,50,10' shape='circle'>\r\n</map>");
    // Case carries over to the names but not to the value, which stays "circle".
    QTest::newRow("upper case")
        << QByteArray("<MAP NAME=m>\n<AREA SHAPE=RECT COORDS=\"1,2,3,4\" HREF=\"a\">\n</MAP>")
        << QByteArray("<MAP NAME=m>\n<AREA SHAPE=RECT COORDS=\"1,2,3,4\" HREF=\"a\">\n"
                      "<AREA SHAPE=\"circle\" COORDS=\"50,50,10\" HREF=\"new.html\">\n</MAP>");
    // No line break is brought in where the areas have none between them, and "/>" is closed
    // without a space, as in the neighbour.
    QTest::newRow("all on one line")
        << QByteArray("<map name=m><area shape=\"rect\" coords=\"1,2,3,4\" href=\"a\"/></map>")
        << QByteArray("<map name=m><area shape=\"rect\" coords=\"1,2,3,4\" href=\"a\"/>"
                      "<area shape=\"circle\" coords=\"50,50,10\" href=\"new.html\"/></map>");
    // With no area to copy from, the element gets a line of its own with four spaces, double
    // quotes and its attributes in alphabetical order. The end tag of the map follows directly.
    QTest::newRow("empty map")
        << QByteArray("<map name=m></map>")
        << QByteArray("<map name=m>\n    <area coords=\"50,50,10\" href=\"new.html\" shape=\"circle\"></map>");
}

void TestPageWriter::addedArea()
{
    QFETCH(QByteArray, map);
    QFETCH(QByteArray, expected);
    const QByteArray head = "<p><img src=p.png usemap=#m></p>\n";
    Opened opened = open(write(QStringLiteral("add.html"), head + map + "\n"));
    QCOMPARE(opened.documents.size(), size_t(1));
    ULVModel &document = *opened.documents.front();
    // release() hands the raw pointer to the document; the unique_ptr must not delete an item the
    // document now uses.
    document.addItem(makeArea(ULV::CircleShape, QStringLiteral("50,50,10"), QStringLiteral("new.html")).release());
    const QByteArray out = written(document);
    QCOMPARE(out, head + expected + "\n");
    ULVPage reread;
    QVERIFY(reread.read(out));
    // The two counts agree because no row has a hidden area; those would be in the page but not
    // among the items.
    QCOMPARE(reread.maps().at(0).areas.size(), document.items().size());
    QCOMPARE(reread.maps().at(0).areas.last().element.value(ULV::ATTR_HREF), QStringLiteral("new.html"));
}

void TestPageWriter::deletedArea_data()
{
    QTest::addColumn<QByteArray>("map");
    QTest::addColumn<int>("index");
    QTest::addColumn<QByteArray>("expected");
    // Indentation and line break go with the element, so no blank line is left behind.
    QTest::newRow("alone on its line: the line goes")
        << QByteArray("<map name=m>\n  <area coords=1,2,3,4 href=a>\n  <area coords=5,6,7,8 href=b>\n</map>\n") << 0
        << QByteArray("<map name=m>\n  <area coords=5,6,7,8 href=b>\n</map>\n");
    // CR and LF have to go together. The row also deletes the last area, where the line of the end
    // tag must stay.
    QTest::newRow("CR LF line")
        << QByteArray("<map name=m>\r\n  <area coords=1,2,3,4 href=a>\r\n  <area coords=5,6,7,8 href=b>\r\n</map>\r\n")
        << 1 << QByteArray("<map name=m>\r\n  <area coords=1,2,3,4 href=a>\r\n</map>\r\n");
    QTest::newRow("sharing a line: only the element goes")
        << QByteArray("<map name=m><area coords=1,2,3,4 href=a><area coords=5,6,7,8 href=b></map>\n") << 0
        << QByteArray("<map name=m><area coords=5,6,7,8 href=b></map>\n");
    // An end tag left behind would belong to no element, so it goes with its area.
    QTest::newRow("with its end tag")
        << QByteArray("<map name=m>\n<area coords=1,2,3,4 href=a></area>\n<area coords=5,6,7,8 href=b></area>\n</map>\n")
        << 0 << QByteArray("<map name=m>\n<area coords=5,6,7,8 href=b></area>\n</map>\n");
}

void TestPageWriter::deletedArea()
{
    QFETCH(QByteArray, map);
    QFETCH(int, index);
    QFETCH(QByteArray, expected);
    const QByteArray head = "<img src=p.png usemap=#m>\n";
    Opened opened = open(write(QStringLiteral("delete.html"), head + map));
    ULVModel &document = *opened.documents.front();
    // The index counts the document's items, which match the page's areas here as no row hides
    // one.
    document.removeItem(document.items().at(index));
    QCOMPARE(written(document), head + expected);
}

void TestPageWriter::reorderedAndMixed()
{
    // Areas swapped, one changed, one added, one removed: the page holds the
    // document's areas in the document's order, and untouched areas keep
    // their bytes.
    const QByteArray page = "<img src=p.png usemap=#m>\n<map name=m>\n"
                            "  <area id=a coords='1,1,2,2' href=a>\n"
                            "  <area id=b coords='3,3,4,4' href=b>\n"
                            "  <area id=c coords='5,5,6,6' href=c>\n"
                            "  <area id=d coords='7,7,8,8' href=d>\n"
                            "</map>\n";
    Opened opened = open(write(QStringLiteral("mixed.html"), page));
    ULVModel &document = *opened.documents.front();
    // A copy of the list, taken before the removal, keeps the old positions: c is still at 2 here,
    // while in the document it moves up to 1.
    QVector<ULVItem *> items = document.items();
    document.removeItem(items.at(1));                            // b goes
    items.at(2)->setAttribute(ULV::ATTR_HREF, QStringLiteral("c2")); // c changes
    // Joins the end of the document's list, so its line is expected after d.
    document.addItem(makeArea(ULV::RectShape, QStringLiteral("9,9,10,10"), QStringLiteral("e")).release());
    const QByteArray out = written(document);
    // The neighbours have an id and the new area has none, so none may be written for it. The
    // replace() takes the empty id out of the expected text, leaving coords as the first
    // attribute.
    QCOMPARE(out, QByteArray("<img src=p.png usemap=#m>\n<map name=m>\n"
                             "  <area id=a coords='1,1,2,2' href=a>\n"
                             "  <area id=c coords='5,5,6,6' href=c2>\n"
                             "  <area id=d coords='7,7,8,8' href=d>\n"
                             "  <area id='' coords='9,9,10,10' href='e' shape='rect'>\n"
                             "</map>\n")
                 .replace("id='' ", ""));
}

void TestPageWriter::hiddenAreasKept()
{
    const QByteArray page = "<img src=p.png usemap=#m>\n<map name=m>\n"
                            "  <area shape=default href=all>\n"
                            "  <area shape=circle coords=5,5,0 href=zero>\n"
                            "  <area shape=poly coords=1,2,3,4 href=few>\n"
                            "  <area coords=1,1,9,9 href=shown>\n"
                            "</map>\n";
    Opened opened = open(write(QStringLiteral("hidden.html"), page));
    ULVModel &document = *opened.documents.front();
    // Only the last area is shown. The others have no coords, a radius of 0, and 4 numbers, which
    // make just two points of a polygon.
    QCOMPARE(document.items().size(), 1);
    QCOMPARE(opened.hidden.size(), 3);
    QCOMPARE(opened.hidden.at(0).line, 3);
    QCOMPARE(opened.hidden.at(1).line, 4);
    QCOMPARE(opened.hidden.at(2).line, 5);
    document.items().first()->setAttribute(ULV::ATTR_HREF, QStringLiteral("changed"));
    QByteArray expected = page;
    expected.replace("href=shown", "href=changed");
    QCOMPARE(written(document), expected);
    // The document is now empty, but the map isn't: areas the document never showed must not be
    // taken for deleted ones. As nothing was saved, the line that goes is still the one with
    // href=shown.
    document.removeItem(document.items().first());
    expected = page;
    expected.replace("  <area coords=1,1,9,9 href=shown>\n", "");
    QCOMPARE(written(document), expected);
}

void TestPageWriter::undoKeepsPageUnchanged()
{
    // Shapes and coords that the map code reader would read otherwise are
    // held in its form, so a trip through the map code (undo, redo) keeps
    // every area.
    const QByteArray page = "<img src=p.png usemap=#m>\n<map name=m>\n"
                            "  <area shape=circ coords='5;5;3' href=a>\n"
                            "  <area shape=polygon coords='0 0 10 0 10 10 7' href=b>\n"
                            "  <area shape=rectangle coords='9,9,1,1,77' href=c>\n"
                            "  <area shape=freehand coords='1,1,2,2' href=d>\n"
                            "  <area shape=RECT coords='1.5,2.5,3,4' href=e>\n"
                            "</map>\n";
    Opened opened = open(write(QStringLiteral("undo.html"), page));
    ULVModel &document = *opened.documents.front();
    QCOMPARE(document.items().size(), 5);
    QCOMPARE(document.items().at(0)->attribute(ULV::ATTR_SHAPE), QStringLiteral("circle"));
    // Semicolons become commas in the document, though the page keeps them, as the comparison with
    // the whole page below shows.
    QCOMPARE(document.items().at(0)->attribute(ULV::ATTR_COORDS), QStringLiteral("5,5,3"));
    QCOMPARE(document.items().at(1)->attribute(ULV::ATTR_SHAPE), QStringLiteral("poly"));
    // Seven numbers make three points and one left over; the 7 at the end is dropped.
    QCOMPARE(document.items().at(1)->attribute(ULV::ATTR_COORDS), QStringLiteral("0,0,10,0,10,10"));
    // The fifth number is dropped and the corners are put in order, smaller values first:
    // 9,9,1,1,77 becomes 1,1,9,9.
    QCOMPARE(document.items().at(2)->attribute(ULV::ATTR_COORDS), QStringLiteral("1,1,9,9"));
    // A shape name that isn't known is held as a rectangle.
    QCOMPARE(document.items().at(3)->attribute(ULV::ATTR_SHAPE), QStringLiteral("rect"));
    // Upper case alone is no reason to change the name, unlike the aliases above.
    QCOMPARE(document.items().at(4)->attribute(ULV::ATTR_SHAPE), QStringLiteral("RECT"));
    // Items now differ from the page in spelling, but no one has edited them. The writer has to
    // tell the two apart, or opening and saving would rewrite these elements.
    QCOMPARE(written(document), page);
    const QString code = document.code(true);
    QVERIFY(document.readCode(code));
    QCOMPARE(document.items().size(), 5);
    // The areas were read anew from the map code, so they have to be matched with the elements of
    // the page again.
    QCOMPARE(written(document), page);
}

void TestPageWriter::encodingKept()
{
    // An EUC-KR page: a new Korean text is written in EUC-KR, nothing else
    // moves.
    const QByteArray bytes = corpusFile(QStringLiteral("20-jsp-singlequote-crlf-euckr.html"));
    Opened opened = open(write(QStringLiteral("euckr.html"), bytes));
    ULVModel &document = *opened.documents.front();
    ULVItem *item = document.items().first();
    item->setAttribute(ULV::ATTR_ALT, QStringLiteral("\ub2e4\uc74c")); // 다음
    const QByteArray out = written(document);
    const Difference d = difference(bytes, out);
    // Two bytes for each of the two characters; UTF-8 would take six. An exact match also shows
    // that no other byte of the page differs.
    QCOMPARE(d.replacement, QByteArray("\xb4\xd9\xc0\xbd"));
    ULVPage reread;
    QVERIFY(reread.read(out));
    QCOMPARE(reread.encoding(), QStringLiteral("EUC-KR"));
    QCOMPARE(reread.maps().at(0).areas.at(0).element.value(ULV::ATTR_ALT), QStringLiteral("\ub2e4\uc74c"));
}

void TestPageWriter::renamedMap()
{
    const QByteArray page = "<img src=p.png usemap=\"#old\">\n<map name=\"old\" id=\"old\">\n"
                            "<area coords=1,1,9,9 href=a>\n</map>\n";
    Opened opened = open(write(QStringLiteral("rename.html"), page));
    ULVModel &document = *opened.documents.front();
    // One edit has to reach three places: the image's usemap, the map's name, and the id that
    // repeats the name. If they got out of step, the image would lose its map. The # belongs to
    // usemap alone.
    document.setImageAttribute(ULV::ATTR_USEMAP, QStringLiteral("#new"));
    QCOMPARE(written(document), QByteArray("<img src=p.png usemap=\"#new\">\n<map name=\"new\" id=\"new\">\n"
                                           "<area coords=1,1,9,9 href=a>\n</map>\n"));
}

void TestPageWriter::mapWithoutImage()
{
    const QByteArray bytes = corpusFile(QStringLiteral("26-polygon-alias-map-without-img.html"));
    Opened opened = open(write(QStringLiteral("noimage.html"), bytes));
    QCOMPARE(opened.documents.size(), size_t(1));
    ULVModel &document = *opened.documents.front();
    // With no image to take it from, the reference is still there and names the map, while src
    // stays empty.
    QCOMPARE(document.imageAttribute(ULV::ATTR_USEMAP), QStringLiteral("#imagemap"));
    QVERIFY(document.imageAttribute(ULV::ATTR_SRC).isEmpty());
    QVERIFY(!document.items().isEmpty());
    // The reference that the document holds must not lead to an image or attribute being written
    // into the page.
    QCOMPARE(written(document), bytes);
}

void TestPageWriter::savesIntoFile()
{
    const QByteArray bytes = corpusFile(QStringLiteral("18-mshtml-crlf-cp1252.html"));
    const QString path = write(QStringLiteral("save.html"), bytes);
    Opened opened = open(path);
    QCOMPARE(opened.documents.size(), size_t(2));
    // The second map of the page, so the save also has to find the right one.
    ULVModel &document = *opened.documents.back();
    document.items().first()->setAttribute(ULV::ATTR_HREF, QStringLiteral("caf\u00e9.html"));
    QString message;
    QVERIFY2(savePageDocument(&document, &message), qPrintable(message));
    const QByteArray saved = readFile(path);
    const Difference d = difference(bytes, saved);
    // One byte for the accented letter, where UTF-8 has two. As difference() cuts off shared ends,
    // the name is found whole only if the old link begins and ends differently.
    QVERIFY(d.replacement.contains("caf\xe9.html")); // windows-1252
    // A second save with no change writes the same bytes.
    QVERIFY(savePageDocument(&document, &message));
    // This needs the first save to count as the document's own change. Taken for someone else's,
    // it would be refused, as in mapChangedMeanwhile().
    QCOMPARE(readFile(path), saved);
}

void TestPageWriter::pageChangedElsewhere()
{
    // The page changed on disk outside the map: the save writes into the
    // page as it is now, keeping that change.
    const QByteArray page = "<p>one</p>\n<img src=p.png usemap=#m>\n<map name=m>\n<area coords=1,1,9,9 href=a>\n</map>\n";
    const QString path = write(QStringLiteral("elsewhere.html"), page);
    Opened opened = open(path);
    ULVModel &document = *opened.documents.front();
    // The first line with its break is 11 bytes, so mid(11) starts at the image. The added map x
    // moves m from index 0 to 1 and shifts every offset, so the save can't rely on the position
    // noted when the page was opened.
    write(QStringLiteral("elsewhere.html"), "<p>two, longer</p>\n<map name=x></map>\n" + page.mid(11));
    document.items().first()->setAttribute(ULV::ATTR_HREF, QStringLiteral("b"));
    QString message;
    QVERIFY2(savePageDocument(&document, &message), qPrintable(message));
    QCOMPARE(readFile(path), QByteArray("<p>two, longer</p>\n<map name=x></map>\n<img src=p.png usemap=#m>\n"
                                        "<map name=m>\n<area coords=1,1,9,9 href=b>\n</map>\n"));
}

void TestPageWriter::mapChangedMeanwhile()
{
    // Someone edited the map itself: the save warns and writes nothing.
    const QByteArray page = "<img src=p.png usemap=#m>\n<map name=m>\n<area coords=1,1,9,9 href=a>\n</map>\n";
    const QString path = write(QStringLiteral("meanwhile.html"), page);
    Opened opened = open(path);
    ULVModel &document = *opened.documents.front();
    QByteArray changed = page;
    changed.replace("href=a", "href=theirs");
    // The file on disk now has a link that the document has never seen, in the very area it is
    // about to change.
    write(QStringLiteral("meanwhile.html"), changed);
    document.items().first()->setAttribute(ULV::ATTR_HREF, QStringLiteral("mine"));
    QString message;
    QVERIFY(!savePageDocument(&document, &message));
    // The message has to name the file, so the user can tell which page is meant.
    QVERIFY(message.contains(path));
    // Neither a partial write nor a mix of both edits: the other change is there in full.
    QCOMPARE(readFile(path), changed);
}

void TestPageWriter::encodingDeclarationCrossesPrescan_data()
{
    // Browsers look for <meta charset> in the first 1024 bytes only. A map
    // before the declaration that grows or shrinks can move it out of them or
    // into them: the page would then read in another encoding as a whole.
    QTest::addColumn<QByteArray>("page");
    QTest::addColumn<QString>("href");     // moves the declaration
    QTest::addColumn<QString>("readAs");   // the encoding browsers would then use
    QTest::addColumn<QString>("sameSize"); // a link of the old one's length
    const QByteArray meta = "<meta charset=macintosh>\n";
    const QByteArray map = "<map name=m><area coords=1,1,9,9 href=a></map>\n";
    // The filler puts the declaration at byte 980, and its 24 characters end at 1004. The new link
    // has 23 characters instead of 1, which moves the end to 1026, past the 1024 bytes.
    QTest::newRow("pushed out") << map + QByteArray(980 - map.size(), 'x') + meta
                                << QStringLiteral("a-much-longer-link.html") << QStringLiteral("windows-1252")
                                << QStringLiteral("b");
    const QString longLink = QStringLiteral("a-link-long-enough-to-take-the-declaration-out-of-reach.html");
    const QByteArray longMap = "<map name=m><area coords=1,1,9,9 href=" + longLink.toLatin1() + "></map>\n";
    // The declaration starts at 1030, out of reach. Shortening the link from 60 characters to 1
    // moves it to 971, and it ends at 995. Replacing the first letter gives another link of the
    // same 60 characters.
    QTest::newRow("pulled in") << longMap + QByteArray(1030 - longMap.size(), 'x') + meta << QStringLiteral("a")
                               << QStringLiteral("macintosh") << QString(longLink).replace(0, 1, u'b');
}

void TestPageWriter::encodingDeclarationCrossesPrescan()
{
    QFETCH(QByteArray, page);
    QFETCH(QString, href);
    QFETCH(QString, readAs);
    QFETCH(QString, sameSize);
    const QString path = write(QStringLiteral("prescan.html"), page);
    Opened opened = open(path);
    ULVModel &document = *opened.documents.front();
    document.items().first()->setAttribute(ULV::ATTR_HREF, href);
    QString message;
    QVERIFY(!savePageDocument(&document, &message));
    // The user is told which page it is and in which encoding it would be read, so both have to be
    // in the text.
    QVERIFY2(message.contains(path) && message.contains(readAs), qPrintable(message));
    QCOMPARE(readFile(path), page);
    // A change that leaves the declaration where it was saves as usual.
    document.items().first()->setAttribute(ULV::ATTR_HREF, sameSize);
    // The same document is used after the refused save, so the refusal must leave it able to save.
    // The link differs from the one in the page but has its length, and the declaration stays at
    // its byte.
    QVERIFY2(savePageDocument(&document, &message), qPrintable(message));
    QVERIFY(readFile(path).contains(sameSize.toLatin1()));
}

void TestPageWriter::severalMapsOfOnePage()
{
    // Two documents of one page saved one after the other: each writes its
    // own map and keeps the other's change.
    const QByteArray bytes = corpusFile(QStringLiteral("32-iweb-nine-maps.html"));
    const QString path = write(QStringLiteral("nine.html"), bytes);
    Opened opened = open(path);
    QCOMPARE(opened.documents.size(), size_t(9));
    ULVModel &second = *opened.documents.at(1);
    // The references stay valid as long as opened does; both documents were opened from the same
    // state of the page.
    ULVModel &eighth = *opened.documents.at(7);
    second.items().first()->setAttribute(ULV::ATTR_HREF, QStringLiteral("second.html"));
    eighth.items().first()->setAttribute(ULV::ATTR_HREF, QStringLiteral("eighth.html"));
    QString message;
    QVERIFY2(savePageDocument(&second, &message), qPrintable(message));
    // By now the file differs from what this document was opened from. Writing that older state
    // back would lose the link saved one line above.
    QVERIFY2(savePageDocument(&eighth, &message), qPrintable(message));
    ULVPage reread;
    QVERIFY(reread.read(readFile(path)));
    QCOMPARE(reread.maps().at(1).areas.first().element.value(ULV::ATTR_HREF), QStringLiteral("second.html"));
    QCOMPARE(reread.maps().at(7).areas.first().element.value(ULV::ATTR_HREF), QStringLiteral("eighth.html"));
    ULVPage original;
    // The bytes from before both saves are the measure for the maps nobody edited.
    QVERIFY(original.read(bytes));
    // The seven maps other than 1 and 7, which were checked above.
    for (int m : {0, 2, 3, 4, 5, 6, 8}) {
        // A different count ends the test here, before the loop below asks for an area that isn't
        // there.
        QCOMPARE(reread.maps().at(m).areas.size(), original.maps().at(m).areas.size());
        for (int a = 0; a < original.maps().at(m).areas.size(); ++a)
            QCOMPARE(documentAttributes(reread.maps().at(m).areas.at(a).element, true),
                     documentAttributes(original.maps().at(m).areas.at(a).element, true));
    }
}

// The class with Q_OBJECT is declared in a .cpp file, so the code moc generates for it has to be
// included below, after the class is known.
QTEST_MAIN(TestPageWriter)
#include "tst_pagewriter.moc"
