/*
 * Checks the line-by-line colouring of HTML text, the state handed from each line to the next, and
 * the character formats behind the colours. masksOf() runs colourLine() down a text and turns the
 * returned formats back into letters, which works only while the formats differ from each other.
 * The table in lines_data() drives lines(), which then follows the same states through the two
 * endState() forms.
 */
#include "ulvhtmlhighlighter.h"

#include <QStandardPaths>
#include <QTest>
#include <QTextLayout>

// Each line of a highlighted text is described by a mask with one letter per
// character: '.' uncoloured, E entity, T tag, N attribute name,
// V attribute value, C comment, D doctype.
using Masks = QStringList;
using States = QList<int>;

class TestHighlighter : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void formats();
    void lines_data();
    void lines();
    void changedFormatColoursWithIt();

private:
    // Appends to states without clearing it, so callers pass an empty list. A run out of order or
    // out of bounds ends the work early with a one-entry message that no mask equals, so the
    // caller's comparison fails and prints it.
    static QStringList masksOf(const QString &text, const ULVHTMLHighLighter &highLighter, States *states);
};

// Colours the text line by line from the top, each line starting in the
// state the one above it left, as the viewer does.
QStringList TestHighlighter::masksOf(const QString &text, const ULVHTMLHighLighter &highLighter, States *states)
{
    // Indexed by the numeric value of Construct through the cast below, so the letters must stand
    // in the order of that enum.
    static const char letters[] = "ETNVCD";
    QStringList masks;
    int state = ULVHTMLHighLighter::NormalState;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        QList<QTextLayout::FormatRange> ranges;
        state = highLighter.colourLine(line, state, &ranges);
        states->append(state);
        QString mask(line.size(), QLatin1Char('.'));
        int previousEnd = 0;
        for (const QTextLayout::FormatRange &range : ranges) {
            // in order, without overlap, inside the line
            if (range.start < previousEnd || range.length <= 0 || range.start + range.length > line.size())
                return {QStringLiteral("bad run at %1").arg(range.start)};
            previousEnd = range.start + range.length;
            // Stays in the mask when the format matches none of the six, which makes the
            // comparison fail.
            QChar letter(QLatin1Char('?'));
            for (int c = 0; c < 6; ++c) {
                if (range.format == highLighter.formatFor(ULVHTMLHighLighter::Construct(c)))
                    letter = QLatin1Char(letters[c]);
            }
            for (int k = range.start; k < range.start + range.length; ++k)
                mask[k] = letter;
        }
        masks << mask;
    }
    return masks;
}

void TestHighlighter::formats()
{
    ULVHTMLHighLighter highLighter;
    struct Expected {
        ULVHTMLHighLighter::Construct construct;
        QColor color;
        bool bold;
        bool italic;
    };
    // Entity and Comment share one green and differ only in bold and italic; masksOf() compares
    // whole formats and needs that difference.
    const Expected expected[] = {
        {ULVHTMLHighLighter::Entity, QColor(0, 128, 0), true, false},
        {ULVHTMLHighLighter::Tag, QColor(128, 0, 128), true, false},
        {ULVHTMLHighLighter::AttributeName, QColor(0, 0, 0), true, false},
        {ULVHTMLHighLighter::AttributeValue, QColor(0, 0, 255), false, false},
        {ULVHTMLHighLighter::Comment, QColor(0, 128, 0), false, true},
        {ULVHTMLHighLighter::Doctype, QColor(70, 130, 180), false, true},
    };
    for (const Expected &e : expected) {
        const QTextCharFormat format = highLighter.formatFor(e.construct);
        QCOMPARE(format.foreground().color(), e.color);
        // An unset foreground reads back as black with no pattern, so the colour check alone would
        // pass for attribute names even if nothing were set.
        QCOMPARE(format.foreground().style(), Qt::SolidPattern);
        QCOMPARE(format.fontWeight() == QFont::Bold, e.bold);
        QCOMPARE(format.fontItalic(), e.italic);
        // nothing else: the font comes from the viewer
        QVERIFY(!format.hasProperty(QTextFormat::FontFamilies));
        QVERIFY(!format.hasProperty(QTextFormat::FontPointSize));
        QVERIFY(!format.hasProperty(QTextFormat::BackgroundBrush));
    }
}

void TestHighlighter::lines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<Masks>("masks");
    QTest::addColumn<States>("states");

    const int normal = ULVHTMLHighLighter::NormalState;
    const int comment = ULVHTMLHighLighter::InComment;
    const int tag = ULVHTMLHighLighter::InTag;
    const int name = ULVHTMLHighLighter::InAttributeName;
    const int value = ULVHTMLHighLighter::InAttributeValue;

    // The space after the tag name counts as tag, the equals sign as name and both quotes as
    // value: 5 T, 4 N, 7 V, then T for the space before alt.
    QTest::newRow("element with two attributes")
        << QStringLiteral("<img src=\"a.png\" alt=\"x\">")
        << Masks{QStringLiteral("TTTTTNNNNVVVVVVVTNNNNVVVT")} << States{normal};
    QTest::newRow("comment across three lines")
        << QStringLiteral("a <!-- one\ntwo\nend --> b &amp;")
        << Masks{QStringLiteral("..CCCCCCCC"), QStringLiteral("CCC"),
                 QStringLiteral("CCCCCCC...EEEEE")}
        << States{comment, comment, normal};
    // The same two dashes serve the opening and the closing mark, so the comment ends after five
    // characters.
    QTest::newRow("<!--> is a whole comment")
        << QStringLiteral("<!--> x") << Masks{QStringLiteral("CCCCC..")} << States{normal};
    QTest::newRow("upper-case doctype")
        << QStringLiteral("<!DOCTYPE html>x") << Masks{QStringLiteral("DDDDDDDDDDDDDDD.")}
        << States{normal};
    QTest::newRow("doctype across lines")
        << QStringLiteral("<!DOCTYPE html\n\"x\">") << Masks{QStringLiteral("DDDDDDDDDDDDDD"),
                                                             QStringLiteral("DDDD")}
        << States{ULVHTMLHighLighter::InDoctype, normal};
    // The space ends the tag name, and "html>" is then read as an attribute name. A closing
    // bracket doesn't end a name, so the state carries over and colours the next line too.
    QTest::newRow("lower-case doctype is a tag")
        << QStringLiteral("<!doctype html>\n<p>")
        << Masks{QStringLiteral("TTTTTTTTTTNNNNN"), QStringLiteral("NNN")} << States{name, name};
    // Without a semicolon the entity runs to the end of its line, six characters here, but it
    // leaves no state behind.
    QTest::newRow("entity and lone ampersand")
        << QStringLiteral("a &amp; b\nx & <b>y")
        << Masks{QStringLiteral("..EEEEE.."), QStringLiteral("..EEEEEE")} << States{normal, normal};
    // The name runs on over brackets and line ends until an equals sign and a double quote start a
    // value; the bracket after that value restores the normal state.
    QTest::newRow("attribute without value stays in the name state")
        << QStringLiteral("<img ismap>\n<b>\nx=\"v\">z")
        << Masks{QStringLiteral("TTTTTNNNNNN"), QStringLiteral("NNN"), QStringLiteral("NNVVVT.")}
        << States{name, name, normal};
    QTest::newRow("> inside a quoted value")
        << QStringLiteral("<a title=\"x>y\">z") << Masks{QStringLiteral("TTTNNNNNNVVVVVT.")}
        << States{normal};
    QTest::newRow("empty line passes the state on")
        << QStringLiteral("<!-- a\n\nb -->\n\nc")
        << Masks{QStringLiteral("CCCCCC"), QString(), QStringLiteral("CCCCC"), QString(),
                 QStringLiteral(".")}
        << States{comment, comment, normal, normal, normal};
    QTest::newRow("value continued on the next line")
        << QStringLiteral("<area alt=\"one\ntwo\" href=\"x\">")
        << Masks{QStringLiteral("TTTTTTNNNNVVVV"), QStringLiteral("VVVVTNNNNNVVVT")}
        << States{value, normal};
    // A line end doesn't act as a space, so the second line is still tag up to its bracket, all 13
    // characters.
    QTest::newRow("tag name across lines")
        << QStringLiteral("<area\nshape=\"rect\">")
        << Masks{QStringLiteral("TTTTT"), QStringLiteral("TTTTTTTTTTTTT")} << States{tag, normal};
    // Only a double quote opens a value, so the last six characters stay one name.
    QTest::newRow("empty value and single quotes")
        << QStringLiteral("<a b=\"\" c='d'>")
        << Masks{QStringLiteral("TTTNNVVTNNNNNN")} << States{name};
    QTest::newRow("tab does not end a tag name")
        << QStringLiteral("<a\thref=\"x\">&lt;")
        << Masks{QStringLiteral("TTTTTTTTTTTTEEEE")} << States{normal};
    // Masks count UTF-16 units: the emoji takes two, which with the quote and the space makes four
    // dots.
    QTest::newRow("characters outside ASCII")
        << QStringLiteral("<a title=\"\u00e9>\u20ac\">\u00e7 &amp; \u00fc\n\"\U0001F600 <!-- \u00f6")
        << Masks{QStringLiteral("TTTNNNNNNVVVVVT..EEEEE.."), QStringLiteral("....CCCCCC")} << States{normal, comment};
    QTest::newRow("unclosed comment then markup")
        << QStringLiteral("<!-- <b> & x")
        << Masks{QStringLiteral("CCCCCCCCCCCC")} << States{comment};
}

void TestHighlighter::lines()
{
    QFETCH(QString, text);
    QFETCH(Masks, masks);
    QFETCH(States, states);

    ULVHTMLHighLighter highLighter;
    States found;
    // Fills found as a side effect, so it must run before the states are compared.
    QCOMPARE(masksOf(text, highLighter, &found), masks);
    QCOMPARE(found, states);

    // the UTF-8 form of each line, scanned for its state alone, ends the same
    int state = ULVHTMLHighLighter::NormalState;
    const QStringList lines = text.split(QLatin1Char('\n'));
    for (int line = 0; line < lines.size(); ++line) {
        state = ULVHTMLHighLighter::endState(QByteArrayView(lines.at(line).toUtf8()), state);
        // The comparison of found above has already shown that states has one entry per line, so
        // the index is in range.
        QCOMPARE(state, states.at(line));
        // Starts from the expected state instead of the carried one; the first line gets -1, which
        // must lead to the same end as NormalState.
        QCOMPARE(ULVHTMLHighLighter::endState(QStringView(lines.at(line)), line ? states.at(line - 1) : -1), state);
    }
}

void TestHighlighter::changedFormatColoursWithIt()
{
    ULVHTMLHighLighter highLighter;
    QTextCharFormat red;
    red.setForeground(QBrush(Qt::red));
    highLighter.setFormatFor(ULVHTMLHighLighter::Tag, red);
    QCOMPARE(highLighter.formatFor(ULVHTMLHighLighter::Tag), red);
    QList<QTextLayout::FormatRange> ranges;
    QCOMPARE(highLighter.colourLine(u"<b>", ULVHTMLHighLighter::NormalState, &ranges),
             int(ULVHTMLHighLighter::NormalState));
    // Brackets and name come back as a single run, not one for each part.
    QCOMPARE(ranges.size(), 1);
    QCOMPARE(ranges.first().format.foreground().color(), QColor(Qt::red));
}

QTEST_MAIN(TestHighlighter)
#include "tst_highlighter.moc"
