/*
 * Drives ULVHTMLViewer as a live widget and compares what it shows with a reference made
 * independently of it. The reference comes from cutting a text at its line breaks and running the
 * highlighter over it from the top, so a viewer that updates, scrolls or switches maps must still
 * agree with a full colouring. Documents come either as plain text or from a ULVModel filled with
 * numbered areas, where area k is expected on line k + 2. Tests that look at pixels or send mouse
 * events first show the widget and wait for it to be exposed, then turn line and column numbers
 * into viewport points. Limits on scanned lines and cached layouts check that the viewer does
 * little work, beside the checks that its result is right.
 */
#include "fixtures.h"
#include "ulvhtmlhighlighter.h"
#include "ulvhtmlviewer.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvsceneitem.h"
#include "ulv.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QMenu>
#include <QRegularExpression>
#include <QScrollBar>
#include <QStandardPaths>
#include <QTest>
#include <QTextLayout>

using Runs = QList<QTextLayout::FormatRange>;

// Qt Test runs the private slots in the order declared here. A slot whose name ends in _data fills
// a table first, and the slot of the same name without that ending then runs once for every row.
// Each test makes its own viewer and models, so no text or scroll position carries over; the
// clipboard is shared by the whole process, so tests that read it set or clear it themselves.
class TestHTMLViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. Test mode points the writable QStandardPaths locations at
    // separate directories, so nothing stored there during the run mixes with the user's own
    // files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void construction();
    void plainTextIsColoured();
    void lineBreaks_data();
    void lineBreaks();
    void markLine_data();
    void markLine();
    void negativeLineRemovesMark();
    void markedLineScrolledIntoView();
    void noDocument();
    void documentWithoutCurrentArea();
    void markedArea_data();
    void markedArea();
    void strayCurrentItemMarksMapLine();
    void changedTextEqualsFreshView_data();
    void changedTextEqualsFreshView();
    void partialReplacementEqualsFreshView_data();
    void partialReplacementEqualsFreshView();
    void shownLinesColouredAsWhole_data();
    void shownLinesColouredAsWhole();
    void switchingBackShowsTheMapsText_data();
    void switchingBackShowsTheMapsText();
    void closedMapLeavesNothingShown();
    void mouseSelection();
    void doubleAndTripleClick();
    void dragOutsideScrolls();
    void selectAllAndCopy();
    void contextMenu();
    void keysScroll();
    void horizontalRangeCoversWidestLine();
    void fontChangeLaysOutAgain();
    void layoutsStayBounded();

private:
    // One line of the reference: its text without the line break, the highlighter's state at its
    // end and its coloured stretches.
    struct Line {
        QString text;
        // The state after the line, which is also the state in which the next line starts.
        int state;
        Runs runs;
    };
    static QList<Line> colouredFromTop(const QString &text);
    static void compareWithWhole(const ULVHTMLViewer &viewer, const QString &text);
    static QString longText(int lines, int opener, int closer);
    static ULVItem *addArea(ULVModel &model, int k);
    static void fillDocument(ULVModel &model, int areas);
    static QPoint pointAt(const ULVHTMLViewer &viewer, int line, int column);
    static bool markedAt(ULVHTMLViewer &viewer, int line);
};

// The text cut at its line breaks and coloured line after line from the top:
// what every view of it must show.
QList<TestHTMLViewer::Line> TestHTMLViewer::colouredFromTop(const QString &text)
{
    // The pair has to come first in the alternation. With \r tried before it, "a\r\nb" would be
    // cut twice and give three lines instead of two.
    static const QRegularExpression breaks(QStringLiteral("\r\n|\r|\n"));
    const ULVHTMLHighLighter highLighter;
    QList<Line> lines;
    int state = ULVHTMLHighLighter::NormalState;
    // Empty parts are kept, so an empty text gives one empty line and a text ending in a line
    // break gives an empty last line. The viewer counts its lines the same way.
    const QStringList parts = text.split(breaks);
    for (const QString &part : parts) {
        Line line{part, 0, {}};
        state = highLighter.colourLine(part, state, &line.runs);
        line.state = state;
        lines.append(line);
    }
    return lines;
}

// Checks text, line count, and then each line's text, end state and colours. A failed QCOMPARE
// returns from this helper only, so by default the calling test is marked as failed but runs on to
// its next statement.
void TestHTMLViewer::compareWithWhole(const ULVHTMLViewer &viewer, const QString &text)
{
    const QList<Line> whole = colouredFromTop(text);
    QCOMPARE(viewer.toPlainText(), text);
    // Has to hold before the loop, which uses one index for both the viewer and the reference.
    QCOMPARE(viewer.lineCount(), whole.size());
    for (int line = 0; line < whole.size(); ++line) {
        QCOMPARE(viewer.lineText(line), whole.at(line).text);
        QCOMPARE(viewer.lineState(line), whole.at(line).state);
        QCOMPARE(viewer.lineRuns(line), whole.at(line).runs);
    }
}

// Adds a rectangle whose place, link and alternative text all follow from k. Rectangles are 8 wide
// on a grid of 10 with 50 to a row, so they don't overlap: k = 57 gives 57 % 50 * 10 = 70 and 57 /
// 50 * 10 = 10, hence "70,10,78,18".
ULVItem *TestHTMLViewer::addArea(ULVModel &model, int k)
{
    ULVItem *item = Fixtures::addArea(model, ULV::RectShape,
                                      QStringLiteral("%1,%2,%3,%4").arg(k % 50 * 10).arg(k / 50 * 10)
                                          .arg(k % 50 * 10 + 8).arg(k / 50 * 10 + 8));
    item->setAttribute(ULV::ATTR_HREF, QStringLiteral("page%1.html").arg(k));
    item->setAttribute(ULV::ATTR_ALT, QStringLiteral("Zone numero %1 avec un texte assez long").arg(k));
    return item;
}

// Sets the image attributes and adds areas 0 to areas - 1 in order, so an area's position in the
// model is also the number in its link. It sets no current item; a test that wants a marked line
// chooses one afterwards.
void TestHTMLViewer::fillDocument(ULVModel &model, int areas)
{
    model.setImageAttribute(ULV::ATTR_USEMAP, QStringLiteral("#plan"));
    model.setImageAttribute(ULV::ATTR_SRC, QStringLiteral("plan.png"));
    model.setImageAttribute(ULV::ATTR_ALT, QStringLiteral("plan.png"));
    for (int k = 0; k < areas; ++k)
        addArea(model, k);
}

// Just inside the character at the column, so that it is the nearest place.
QPoint TestHTMLViewer::pointAt(const ULVHTMLViewer &viewer, int line, int column)
{
    // One advance serves for all columns, which holds because the viewer's font has a fixed pitch.
    const qreal advance = QFontMetricsF(viewer.font()).horizontalAdvance(QLatin1Char('x'));
    // Text starts 4 pixels from the left edge, and the extra pixel lands inside the character.
    // With an advance of 8 and no scrolling, column 3 gives 4 + 24 + 1 = 29. The horizontal scroll
    // is taken off because the result is in viewport coordinates, as lineRect() already is.
    return QPoint(int(4 + column * advance + 1) - viewer.horizontalScrollBar()->value(),
                  viewer.lineRect(line).center().y());
}

// The mark's colour across the view just below the line's top: everywhere
// but where a letter reaches that high.
bool TestHTMLViewer::markedAt(ULVHTMLViewer &viewer, int line)
{
    // Takes the pixels as the viewport paints them now, so the check covers the painting and not
    // just the stored line number.
    const QImage image = viewer.viewport()->grab().toImage();
    const int y = viewer.lineRect(line).top() + 1;
    // A line scrolled out of the view counts as not marked.
    if (y < 0 || y >= image.height())
        return false;
    int marked = 0;
    for (int x = 4; x < image.width() - 4; ++x)
        marked += image.pixelColor(x, y) == QColor(224, 222, 228);
    // Three quarters of the sampled width must have the mark's colour, which leaves room for
    // letters but not for a mark that covers a short text alone. In a viewport 400 wide, 392
    // pixels are sampled and more than 294 must match.
    return marked > (image.width() - 8) * 3 / 4;
}

void TestHTMLViewer::construction()
{
    ULVHTMLViewer viewer;
    QVERIFY(!viewer.parent());
    QCOMPARE(viewer.font().family(), QStringLiteral("Courier"));
    QCOMPARE(viewer.font().pointSize(), 10);
    QVERIFY(viewer.font().fixedPitch());
    QCOMPARE(viewer.font().styleHint(), QFont::TypeWriter);
    QCOMPARE(viewer.focusPolicy(), Qt::StrongFocus);
    QCOMPARE(viewer.viewport()->cursor().shape(), Qt::IBeamCursor);
    QVERIFY(viewer.highLighter());
    // -1 stands for no marked line throughout these tests.
    QCOMPARE(viewer.currentLine(), -1);
    // A text has one line more than it has line breaks, so the empty text has one line and not
    // none.
    QCOMPARE(viewer.lineCount(), 1);
    QVERIFY(viewer.toPlainText().isEmpty());
}

void TestHTMLViewer::plainTextIsColoured()
{
    ULVHTMLViewer viewer;
    viewer.setPlainText(QStringLiteral("<html>\n<!-- x -->"));
    const Runs ranges = viewer.lineRuns(0);
    // The whole tag is a single run. The size is checked first because first() must not be called
    // on an empty list.
    QCOMPARE(ranges.size(), 1);
    QCOMPARE(ranges.first().format, viewer.highLighter()->formatFor(ULVHTMLHighLighter::Tag));
    QCOMPARE(viewer.lineRuns(1).first().format, viewer.highLighter()->formatFor(ULVHTMLHighLighter::Comment));
    QCOMPARE(viewer.toPlainText(), QStringLiteral("<html>\n<!-- x -->"));
}

void TestHTMLViewer::lineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QStringList>("lines");
    // Two breaks in a row give an empty line between them, and the final break opens a fourth,
    // empty line.
    QTest::newRow("line feeds, empty lines kept") << QStringLiteral("a\n\nb\n") << QStringList{"a", "", "b", ""};
    QTest::newRow("carriage return and line feed") << QStringLiteral("a\r\nb\r\n") << QStringList{"a", "b", ""};
    QTest::newRow("lone carriage returns") << QStringLiteral("a\rb\r\rc") << QStringList{"a", "b", "", "c"};
    // Three breaks of three kinds: \r\n, then \n, then \r. Reading the \r\n as two would give five
    // lines instead of four.
    QTest::newRow("mixed") << QStringLiteral("\r\n\n\r") << QStringList{"", "", "", ""};
    // Characters that take two, three and four bytes in UTF-8; the last is also a surrogate pair
    // in a QString. Line boundaries counted in the wrong unit would cut these lines in the wrong
    // place.
    QTest::newRow("outside ASCII")
        << QStringLiteral("\u00e9t\u00e9\n\u20ac \U0001F600") << QStringList{QStringLiteral("\u00e9t\u00e9"),
                                                                              QStringLiteral("\u20ac \U0001F600")};
}

// The text is kept as given, whatever ends its lines.
void TestHTMLViewer::lineBreaks()
{
    QFETCH(QString, text);
    QFETCH(QStringList, lines);
    ULVHTMLViewer viewer;
    viewer.setPlainText(text);
    QCOMPARE(viewer.toPlainText(), text);
    QCOMPARE(viewer.lineCount(), lines.size());
    for (int line = 0; line < lines.size(); ++line)
        QCOMPARE(viewer.lineText(line), lines.at(line));
}

void TestHTMLViewer::markLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<QString>("shown");

    const QString text = QStringLiteral("<img src=\"a.png\">\n<map name=\"m\">\n<area>\n\n<b>\n</map>");
    QTest::newRow("first line") << text << 0 << QStringLiteral("<img src=\"a.png\">");
    QTest::newRow("area line") << text << 2 << QStringLiteral("<area>");
    QTest::newRow("empty line kept") << text << 3 << QString();
    QTest::newRow("last line") << text << 5 << QStringLiteral("</map>");
}

// The marked line is painted over the whole width of the view, the lines
// around it are not.
void TestHTMLViewer::markLine()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(QString, shown);

    ULVHTMLViewer viewer;
    viewer.resize(400, 200);
    viewer.show();
    // A hidden widget gets its resize event only once it is shown, so the viewport has to be on
    // screen before line positions, scrolling and the grabbed image can agree.
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.setPlainText(text);
    viewer.setCurrentLine(line);
    QCOMPARE(viewer.currentLine(), line);
    QCOMPARE(viewer.lineText(line), shown);
    QVERIFY(markedAt(viewer, line));
    QVERIFY(!markedAt(viewer, line + 1));
    if (line > 0)
        QVERIFY(!markedAt(viewer, line - 1));
}

void TestHTMLViewer::negativeLineRemovesMark()
{
    ULVHTMLViewer viewer;
    viewer.resize(120, 120);
    // 300 characters are far wider than the 120 pixel view, which gives the horizontal scroll bar
    // a range to move in.
    viewer.setPlainText(QString(300, QLatin1Char('x')) + QStringLiteral("\nab\ncd"));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.setCurrentLine(2);
    QCOMPARE(viewer.currentLine(), 2);
    QVERIFY(markedAt(viewer, 2));

    viewer.horizontalScrollBar()->setValue(viewer.horizontalScrollBar()->maximum());
    // Makes sure the view really was scrolled to the right; otherwise the final check for 0 would
    // hold without anything having happened.
    QVERIFY(viewer.horizontalScrollBar()->value() > 0);
    // A negative line takes the mark away and also brings the view back to the start of the lines.
    viewer.setCurrentLine(-1);
    QCOMPARE(viewer.currentLine(), -1);
    QVERIFY(!markedAt(viewer, 2));
    QCOMPARE(viewer.horizontalScrollBar()->value(), 0);
}

// A line below the view comes up just far enough to be the last whole line
// in view; a line above it goes to the top.
void TestHTMLViewer::markedLineScrolledIntoView()
{
    ULVHTMLViewer viewer;
    viewer.resize(200, 150);
    QStringList lines;
    for (int k = 0; k < 500; ++k)
        lines << QStringLiteral("<area shape=\"rect\" coords=\"%1,0,10,10\" href=\"#%1\" alt=\"a long "
                                "alternative text that runs past the right edge\" />")
                     .arg(k);
    viewer.setPlainText(lines.join(QLatin1Char('\n')));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));

    viewer.setCurrentLine(480);
    QVERIFY(viewer.verticalScrollBar()->value() > 0);
    const int height = viewer.viewport()->height();
    QVERIFY(viewer.lineRect(480).top() >= 0);
    QVERIFY(viewer.lineRect(480).bottom() < height);
    // Together with the two checks above, this pins the scroll to the least possible: 480 is
    // wholly in view and 481 ends no higher than the view's last pixel row. QRect::bottom() is the
    // last row inside the rectangle, hence height - 1.
    QVERIFY(viewer.lineRect(481).bottom() >= height - 1);
    // The vertical scroll bar counts in lines, not pixels, and its value is the number of the line
    // at the top.
    QCOMPARE(viewer.firstVisibleLine(), viewer.verticalScrollBar()->value());
    QVERIFY(markedAt(viewer, 480));
    // the start of the lines is visible, although the lines run on
    QVERIFY(viewer.horizontalScrollBar()->maximum() > 0);
    QCOMPARE(viewer.horizontalScrollBar()->value(), 0);

    // a line in view does not move the view
    const int top = viewer.firstVisibleLine();
    viewer.setCurrentLine(top + 1);
    QCOMPARE(viewer.firstVisibleLine(), top);
    viewer.setCurrentLine(20);
    QCOMPARE(viewer.firstVisibleLine(), 20);
    QCOMPARE(viewer.lineRect(20).top(), 0);
}

void TestHTMLViewer::noDocument()
{
    ULVHTMLViewer viewer;
    ULVModel model;
    fillDocument(model, 3);
    model.setCurrentItem(model.items().at(1));
    viewer.updateFromModel(&model);
    QVERIFY(!viewer.toPlainText().isEmpty());
    QCOMPARE(viewer.currentLine(), 3);

    // A null model empties the viewer: text, marked line and horizontal scroll all go back to how
    // they were before a map was shown.
    viewer.updateFromModel(nullptr);
    QVERIFY(viewer.toPlainText().isEmpty());
    QCOMPARE(viewer.currentLine(), -1);
    QCOMPARE(viewer.horizontalScrollBar()->value(), 0);
}

void TestHTMLViewer::documentWithoutCurrentArea()
{
    ULVHTMLViewer viewer;
    ULVModel model;
    fillDocument(model, 3);
    viewer.updateFromModel(&model);
    // The shown text is exactly the code the model writes. Colours are kept apart from it as runs
    // for each line, so no colour markup may turn up in the text.
    QCOMPARE(viewer.toPlainText(), model.code(false));
    QVERIFY(!viewer.toPlainText().contains(QStringLiteral("color=")));
    QCOMPARE(viewer.currentLine(), -1);
}

void TestHTMLViewer::markedArea_data()
{
    QTest::addColumn<int>("areas");
    QTest::addColumn<int>("current");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<int>("other");
    // Five areas fit in 200 pixels of height, so nothing scrolls. The view is narrower than the
    // area lines, and the mark still has to span it.
    QTest::newRow("first area on line 2") << 5 << 0 << QSize(150, 200) << false << 4;
    QTest::newRow("last of many areas") << 400 << 399 << QSize(300, 200) << true << 10;
}

// The writer puts area k on line k + 2: the current area's line is marked
// over the full width and scrolled into view.
void TestHTMLViewer::markedArea()
{
    QFETCH(int, areas);
    QFETCH(int, current);
    QFETCH(QSize, size);
    QFETCH(bool, scrolls);
    QFETCH(int, other);

    ULVHTMLViewer viewer;
    viewer.resize(size);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    ULVModel model;
    fillDocument(model, areas);
    model.setCurrentItem(model.items().at(current));
    viewer.updateFromModel(&model);

    QCOMPARE(viewer.currentLine(), current + 2);
    // Checks the k + 2 rule against the text itself, so that a shift in the writer's lines can't
    // go unnoticed behind a matching line number.
    QVERIFY(viewer.lineText(current + 2).contains(QStringLiteral("page%1.html").arg(current)));
    QCOMPARE(viewer.verticalScrollBar()->value() > 0, scrolls);
    const QRect rect = viewer.lineRect(current + 2);
    QVERIFY(rect.top() >= 0);
    QVERIFY(rect.bottom() < viewer.viewport()->height());
    QVERIFY(markedAt(viewer, current + 2));
    QCOMPARE(viewer.horizontalScrollBar()->value(), 0);

    // another current area is marked instead, not in addition
    model.setCurrentItem(model.items().at(other));
    viewer.updateFromModel(&model);
    QCOMPARE(viewer.currentLine(), other + 2);
    QVERIFY(markedAt(viewer, other + 2));
    // The old line is no longer marked, either because it is painted plain or because the view has
    // moved away from it.
    QVERIFY(!markedAt(viewer, current + 2));
}

// A current item missing from the list counts as position -1, so line 1.
void TestHTMLViewer::strayCurrentItemMarksMapLine()
{
    ULVHTMLViewer viewer;
    ULVModel model;
    fillDocument(model, 2);
    ULVItem stray;
    // The item was never added to the model, so its position is -1 and the marked line is -1 + 2 =
    // 1.
    model.setCurrentItem(&stray);
    viewer.updateFromModel(&model);
    QCOMPARE(viewer.currentLine(), 1);
    // Locals are destroyed in reverse order, so the stray item goes before the model. Unsetting it
    // here keeps the model from being left with a current item that no longer exists.
    model.setCurrentItem(nullptr);
}

void TestHTMLViewer::changedTextEqualsFreshView_data()
{
    QTest::addColumn<int>("change");
    // how the document changes: 0 not at all, 1 in a part, 2 whole
    QTest::addColumn<int>("replaced");
    // The first number picks the case in the test's switch; 5 has no case of its own and falls to
    // the default, which changes nothing.
    QTest::newRow("one value") << 0 << 1;
    QTest::newRow("area added") << 1 << 1;
    QTest::newRow("area removed") << 2 << 1;
    QTest::newRow("image attribute") << 3 << 1;
    QTest::newRow("text set by hand in between") << 4 << 2;
    QTest::newRow("nothing") << 5 << 0;
    QTest::newRow("value with carriage return") << 6 << 1;
}

// However the viewer updates its text, it shows what a fresh viewer shows:
// the same text, coloured the same way, with the same marked line.
void TestHTMLViewer::changedTextEqualsFreshView()
{
    QFETCH(int, change);
    QFETCH(int, replaced);
    ULVModel model;
    fillDocument(model, 30);
    model.setCurrentItem(model.items().at(5));
    ULVHTMLViewer viewer;
    viewer.updateFromModel(&model);
    const int shownLines = viewer.lineCount();

    // A copy of the list taken before any change, so the indices below keep meaning the original
    // items even after one has been removed.
    const QVector<ULVItem *> items = model.items();
    switch (change) {
    case 0:
        // The value contains comment marks. The colours it must get are those of the reference
        // colouring, so this row assumes nothing about them itself.
        items.at(5)->setAttribute(ULV::ATTR_ALT, QStringLiteral("<!-- not a comment -->"));
        break;
    case 1:
        // The new area also becomes the current one, so the text and the marked line change in the
        // same update.
        model.setCurrentItem(addArea(model, 99));
        break;
    case 2:
        model.removeItem(items.at(7));
        model.setCurrentItem(items.at(8));
        break;
    case 3:
        model.setImageAttribute(ULV::ATTR_TITLE, QStringLiteral("Plan & co"));
        break;
    case 4:
        // The model stays as it was and the viewer's text changes behind its back. The next update
        // must still put the map's code back, which takes a scan of the whole text.
        viewer.setPlainText(QStringLiteral("<p>other</p>"));
        break;
    case 6:
        items.at(3)->setAttribute(ULV::ATTR_TITLE, QStringLiteral("a\r\nb"));
        break;
    default:
        break;
    }
    viewer.updateFromModel(&model);
    // a change of a line looks again at about that line, not the whole text
    const int scanned = viewer.linesScannedLastChange();
    // Thirty areas make at least 32 lines, so the limit of a quarter is 8 or more: enough for the
    // changed line and a neighbour, but far below a scan of everything.
    if (replaced == 0)
        QCOMPARE(scanned, 0);
    else if (replaced == 1)
        QVERIFY2(scanned > 0 && scanned < shownLines / 4, qPrintable(QString::number(scanned)));
    else
        QVERIFY2(scanned >= viewer.lineCount(), qPrintable(QString::number(scanned)));

    // A viewer that has shown nothing else, so its marked line and line count owe nothing to
    // earlier updates.
    ULVHTMLViewer fresh;
    fresh.updateFromModel(&model);
    QCOMPARE(viewer.toPlainText(), model.code(false));
    compareWithWhole(viewer, model.code(false));
    QCOMPARE(viewer.lineCount(), fresh.lineCount());
    QCOMPARE(viewer.currentLine(), fresh.currentLine());
}

void TestHTMLViewer::partialReplacementEqualsFreshView_data()
{
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("after");
    // how many lines the change may make the viewer look at again: those it
    // changes and the one after, which shows that nothing below changes
    QTest::addColumn<int>("scannedAtMost");

    // 200 lines, numbered 0 to 199, with no comment or value running over a line end. A change
    // inside one line therefore can't affect the lines below it.
    const QString text = longText(200, -1, -1);
    QStringList lines = text.split(QLatin1Char('\n'));
    // Gives the text with one line replaced. The lines are copied first, so the rows don't build
    // on each other's changes, and a replacement that contains a line feed adds a line.
    const auto changed = [&lines](int line, const QString &to) {
        QStringList copy = lines;
        copy[line] = to;
        return copy.join(QLatin1Char('\n'));
    };
    QTest::newRow("first line") << text << changed(0, QStringLiteral("<img src=\"autre.png\"/>")) << 2;
    QTest::newRow("middle line") << text << changed(100, QStringLiteral("    <area href=\"x\"/>")) << 2;
    // There is no line after the last one to look at, so the limit is 1 and not 2.
    QTest::newRow("last line") << text << changed(199, QStringLiteral("</map><p>&amp;")) << 1;
    QTest::newRow("line added in the middle")
        << text << changed(100, lines.at(100) + QStringLiteral("\n    <area alt=\"new\"/>")) << 3;
    QTest::newRow("lines removed") << text << QString(text).remove(text.indexOf(lines.at(50)), lines.at(50).size() * 3 + 3)
                                   << 2;
    QTest::newRow("comment opened") << text << changed(60, lines.at(60) + QStringLiteral(" <!-- open")) << 200;
    QTest::newRow("comment closed again") << changed(60, lines.at(60) + QStringLiteral(" <!-- open")) << text << 200;
    QTest::newRow("comment across lines moved")
        << longText(200, 20, 120) << longText(200, 40, 120) << 30;
    QTest::newRow("comment close moved up")
        << longText(200, 20, 120) << longText(200, 20, 90) << 40;
    // How far an open value reaches depends on the quotes in the lines below, so the limit is
    // again the whole text.
    QTest::newRow("value left open") << text << changed(10, QStringLiteral("<a title=\"open")) << 200;
    QTest::newRow("everything") << text << QStringLiteral("<p>\n</p>") << 2;
    QTest::newRow("from nothing") << QString() << text << 200;
    QTest::newRow("to nothing") << text << QString() << 1;
    // The inserted \n joins the \r before it into a single break. Both texts have three lines;
    // taking the \n as a break of its own would add an empty fourth.
    QTest::newRow("line feed after a carriage return")
        << QStringLiteral("a\rb\nc") << QStringLiteral("a\r\nb\nc") << 3;
    // The reverse case: what is left of the pair is still a break, so there are three lines before
    // and after.
    QTest::newRow("carriage return before a line feed removed")
        << QStringLiteral("a\r\nb\r\nc") << QStringLiteral("a\nb\r\nc") << 3;
    QTest::newRow("characters outside ASCII")
        << QStringLiteral("<a title=\"\u00e9t\u00e9\">\n<b>\u20ac</b>")
        << QStringLiteral("<a title=\"\u00e9t\u00e8\">\n<b>\u20ac</b>") << 2;
    QTest::newRow("inside a character outside ASCII")
        << QStringLiteral("x\u00e9\ny") << QStringLiteral("x\u00e8\ny") << 2;
}

// Replacing a stretch gives the lines, states and colours of the new text
// coloured from the top, while looking again only at the lines it changes.
void TestHTMLViewer::partialReplacementEqualsFreshView()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(int, scannedAtMost);
    ULVHTMLViewer viewer;
    // The first text goes in with the extra true, and the second without it. The number of scanned
    // lines checked at the end belongs to the second call.
    viewer.replaceText(before, true);
    compareWithWhole(viewer, before);
    viewer.replaceText(after);
    compareWithWhole(viewer, after);
    QVERIFY2(viewer.linesScannedLastChange() <= scannedAtMost, qPrintable(QString::number(viewer.linesScannedLastChange())));
}

// Area lines, with a construct opened on line `opener` (a comment, or an
// attribute value left open) that closes on line `closer`.
QString TestHTMLViewer::longText(int lines, int opener, int closer)
{
    QStringList text;
    text << QStringLiteral("<img src=\"plan.png\" usemap=\"#plan\" alt=\"plan\"/>")
         << QStringLiteral("<map name=\"plan\" id=\"plan\">");
    // Runs from 2 to lines - 2, so with the two lines before it and the one after it the text has
    // exactly `lines` lines. For 200 that is 2 + 197 + 1. The number in an area line is also its
    // line number.
    for (int k = 2; k < lines - 1; ++k)
        text << QStringLiteral("    <area alt=\"Salle %1 &amp; annexe\" coords=\"%1,0,10,10\" href=\"s%1.html\"/>").arg(k);
    text << QStringLiteral("</map>");
    // Appended, so the line's own tag stays outside the comment and only what follows it is
    // inside. A negative number leaves the comment out.
    if (opener >= 0)
        text[opener] += QStringLiteral(" <!-- ouvert");
    if (closer >= 0)
        text[closer].prepend(QStringLiteral("fin --> "));
    return text.join(QLatin1Char('\n'));
}

void TestHTMLViewer::shownLinesColouredAsWhole_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("scrollTo");
    // text put in place after the scroll (a partial replacement), or none
    QTest::addColumn<QString>("then");

    const QString plain = longText(3000, -1, -1);
    const QString comment = longText(3000, 1200, 2600);
    QString openValue = plain;
    openValue.replace(QStringLiteral("Salle 40 "), QStringLiteral("Salle \"40 ")); // value open until line 41
    QString commentAtTop = plain;
    commentAtTop.insert(commentAtTop.indexOf(QLatin1Char('\n')), QStringLiteral("<!--"));
    QTest::newRow("top") << plain << 0 << QString();
    QTest::newRow("middle") << plain << 1500 << QString();
    QTest::newRow("bottom") << plain << 2999 << QString();
    QTest::newRow("inside a long comment") << comment << 2000 << QString();
    QTest::newRow("where a long comment closes") << comment << 2600 << QString();
    QTest::newRow("just after an open value") << openValue << 42 << QString();
    QTest::newRow("comment opened above the view") << plain << 1500 << commentAtTop;
    QTest::newRow("comment above the view closed again") << commentAtTop << 1500 << plain;
    QTest::newRow("text replaced whole") << plain << 2500 << comment;
}

// Only the lines painted are laid out and coloured; each of them carries the
// formats, and every line the end state, that colouring the whole text from
// the top gives.
void TestHTMLViewer::shownLinesColouredAsWhole()
{
    QFETCH(QString, text);
    QFETCH(int, scrollTo);
    QFETCH(QString, then);

    ULVHTMLViewer viewer;
    viewer.resize(400, 300);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.replaceText(text, true);
    // Used here to scroll: marking a line brings it into view.
    viewer.setCurrentLine(scrollTo);
    // repaint() paints at once, so layouts with the old colours exist before the text is replaced.
    // Without it the rows with a second text would not show whether such layouts are renewed.
    viewer.viewport()->repaint();
    if (!then.isEmpty())
        viewer.replaceText(then);
    viewer.viewport()->repaint();

    const QList<Line> whole = colouredFromTop(then.isEmpty() ? text : then);
    QCOMPARE(viewer.lineCount(), whole.size());
    const int first = viewer.firstVisibleLine();
    // The last line that can be at least partly in view. With a viewport of 300 pixels and lines
    // of 16, 300 / 16 = 18, so the lines first to first + 18 count as shown.
    const int last = first + viewer.viewport()->height() / viewer.lineRect(first).height();
    QVERIFY(first <= scrollTo && scrollTo <= last);
    int laidOut = 0;
    for (int line = 0; line < whole.size(); ++line) {
        QCOMPARE(viewer.lineState(line), whole.at(line).state);
        // Null for a line that has no layout. Such a line still had its state checked just above.
        if (const QTextLayout *layout = viewer.cachedLayout(line)) {
            QVERIFY2(line >= first && line <= last, qPrintable(QString::number(line)));
            QCOMPARE(layout->text(), whole.at(line).text);
            QCOMPARE(layout->formats(), whole.at(line).runs);
            ++laidOut;
        }
    }
    // Keeps the loop from passing because it found no layouts at all. The slack of two lines
    // allows for one at the bottom that is partly in view or beyond it.
    QVERIFY(laidOut >= last - first - 1);
}

void TestHTMLViewer::switchingBackShowsTheMapsText_data()
{
    QTest::addColumn<bool>("editedMeanwhile");
    QTest::newRow("left as it was") << false;
    QTest::newRow("edited while the other map was shown") << true;
}

// Each map keeps its page: going back to a map shows its code, with the
// colours, the scroll and the marked line a fresh viewer gives, whatever
// happened to the map while another one was shown; a map left as it was is
// neither written nor scanned again.
void TestHTMLViewer::switchingBackShowsTheMapsText()
{
    QFETCH(bool, editedMeanwhile);
    ULVModel first;
    fillDocument(first, 300);
    first.setCurrentItem(first.items().at(250));
    first.recordChange(ULV::FromItemProperties, ULV::GeneralChange);
    ULVModel second;
    fillDocument(second, 20);
    ULVHTMLViewer viewer;
    viewer.resize(400, 200);
    viewer.updateFromModel(&first);
    // The first showing scans the whole map, whose 300 areas alone make more than 300 lines.
    QVERIFY(viewer.linesScannedLastChange() > 300);
    viewer.updateFromModel(&second);
    QCOMPARE(viewer.toPlainText(), second.code(false));

    if (editedMeanwhile) {
        first.items().at(250)->setAttribute(ULV::ATTR_ALT, QStringLiteral("changed"));
        first.setCurrentItem(first.items().at(100));
        first.recordChange(ULV::FromItemProperties, ULV::GeneralChange);
    }
    viewer.updateFromModel(&first);
    QCOMPARE(viewer.toPlainText(), first.code(false));
    // Coming back to the untouched map must scan nothing, while the edited one must be scanned at
    // least in part.
    QCOMPARE(viewer.linesScannedLastChange() > 0, editedMeanwhile);
    // One page for each of the two models: coming back reuses the first page and doesn't add a
    // third.
    QCOMPARE(viewer.pageCount(), 2);

    ULVHTMLViewer fresh;
    // The same size matters, because how far the view scrolls to show the marked line depends on
    // its height.
    fresh.resize(400, 200);
    fresh.updateFromModel(&first);
    QCOMPARE(viewer.firstVisibleLine(), fresh.firstVisibleLine());
    compareWithWhole(viewer, first.code(false));
    QCOMPARE(viewer.currentLine(), editedMeanwhile ? 102 : 252);
}

// A map closed while shown, or while another is shown, leaves no text of its
// own behind, and the viewer goes on showing other maps.
void TestHTMLViewer::closedMapLeavesNothingShown()
{
    ULVHTMLViewer viewer;
    // Held by pointer so that each map can be destroyed while the viewer lives on.
    auto shown = std::make_unique<ULVModel>();
    fillDocument(*shown, 5);
    auto other = std::make_unique<ULVModel>();
    fillDocument(*other, 7);
    viewer.updateFromModel(other.get());
    viewer.updateFromModel(shown.get());
    shown->setCurrentItem(shown->items().at(2));
    viewer.updateFromModel(shown.get());
    QCOMPARE(viewer.currentLine(), 4);
    QCOMPARE(viewer.pageCount(), 2);

    // The viewer gets no call from the test here: it has to learn from the model's destruction
    // that the map has gone, and drop the map's page as well as its text.
    shown.reset();
    QVERIFY(viewer.toPlainText().isEmpty());
    QCOMPARE(viewer.currentLine(), -1);
    QCOMPARE(viewer.pageCount(), 1);
    other.reset();
    QCOMPARE(viewer.pageCount(), 0);

    ULVModel again;
    fillDocument(again, 3);
    viewer.updateFromModel(&again);
    QCOMPARE(viewer.toPlainText(), again.code(false));
}

// Press, drag across lines and release selects from the press to the
// release; Shift and a click moves the end of the selection.
void TestHTMLViewer::mouseSelection()
{
    ULVHTMLViewer viewer;
    viewer.resize(400, 200);
    viewer.setPlainText(QStringLiteral("<p>first line</p>\n\u00e9t\u00e9 second\nthird line\nfourth"));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QWidget *viewport = viewer.viewport();

    // Column 3 of the first line is just after "<p>", which is where the selected text must begin.
    QTest::mousePress(viewport, Qt::LeftButton, {}, pointAt(viewer, 0, 3));
    QVERIFY(!viewer.hasSelection());
    QTest::mouseMove(viewport, pointAt(viewer, 1, 2));
    QTest::mouseMove(viewport, pointAt(viewer, 2, 5));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pointAt(viewer, 2, 5));
    QCOMPARE(viewer.selectedText(), QStringLiteral("first line</p>\n\u00e9t\u00e9 second\nthird"));
    // the selection is painted in the palette's colours: over the selected
    // lines, not after its end
    const QImage image = viewport->grab().toImage();
    // Whether the test window gets the focus depends on the desktop, and the palette has different
    // selection colours for the two cases.
    const QPalette::ColorGroup group = viewer.hasFocus() ? QPalette::Active : QPalette::Inactive;
    const QColor highlight = viewer.palette().color(group, QPalette::Highlight);
    const auto highlighted = [&](int line, int fromColumn, int toColumn) {
        int count = 0;
        // One pixel below the top of the line, where few letters reach, as in markedAt().
        const int y = viewer.lineRect(line).top() + 1;
        for (int x = pointAt(viewer, line, fromColumn).x(); x < pointAt(viewer, line, toColumn).x(); ++x)
            count += image.pixelColor(x, y) == highlight;
        return count;
    };
    QVERIFY(highlighted(0, 4, 10) > 0);
    QVERIFY(highlighted(1, 0, 6) > 0);
    QVERIFY(highlighted(2, 0, 4) > 0);
    // The selection ends at column 5 of this line; the check starts at 6 to stay clear of the
    // boundary itself.
    QCOMPARE(highlighted(2, 6, 10), 0);
    QCOMPARE(highlighted(0, 0, 2), 0);

    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, pointAt(viewer, 3, 2));
    QCOMPARE(viewer.selectedText(), QStringLiteral("first line</p>\n\u00e9t\u00e9 second\nthird line\nfo"));
    // backwards from the same press
    QTest::mousePress(viewport, Qt::LeftButton, {}, pointAt(viewer, 2, 4));
    QTest::mouseMove(viewport, pointAt(viewer, 1, 1));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pointAt(viewer, 1, 1));
    QCOMPARE(viewer.selectedText(), QStringLiteral("t\u00e9 second\nthir"));
    // a click alone selects nothing
    QTest::mouseClick(viewport, Qt::LeftButton, {}, pointAt(viewer, 0, 1));
    QVERIFY(!viewer.hasSelection());
    // marking a line drops the selection, as a text cursor moved there would
    QTest::mousePress(viewport, Qt::LeftButton, {}, pointAt(viewer, 0, 1));
    QTest::mouseMove(viewport, pointAt(viewer, 1, 1));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pointAt(viewer, 1, 1));
    QVERIFY(viewer.hasSelection());
    viewer.setCurrentLine(2);
    QVERIFY(!viewer.hasSelection());
}

// A double click selects the word under it (punctuation runs count as
// words), a third click the whole line with its line break.
void TestHTMLViewer::doubleAndTripleClick()
{
    ULVHTMLViewer viewer;
    viewer.resize(500, 200);
    viewer.setPlainText(QStringLiteral("<area shape=\"rect\" coords=\"1,2\"/>\nnext"));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QWidget *viewport = viewer.viewport();

    // Columns in this line: "area" is at 1 to 4, the equals sign and quote at 11 and 12, "rect" at
    // 13 to 16 and "coords" at 19 to 24.
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, pointAt(viewer, 0, 21));
    QCOMPARE(viewer.selectedText(), QStringLiteral("coords"));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, pointAt(viewer, 0, 14));
    QCOMPARE(viewer.selectedText(), QStringLiteral("rect"));
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, pointAt(viewer, 0, 12));
    QCOMPARE(viewer.selectedText(), QStringLiteral("=\""));

    QTest::mouseDClick(viewport, Qt::LeftButton, {}, pointAt(viewer, 0, 2));
    QCOMPARE(viewer.selectedText(), QStringLiteral("area"));
    // Comes straight after a double click at the same point, so it counts as the third click.
    QTest::mousePress(viewport, Qt::LeftButton, {}, pointAt(viewer, 0, 2));
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, pointAt(viewer, 0, 2));
    QCOMPARE(viewer.selectedText(), QStringLiteral("<area shape=\"rect\" coords=\"1,2\"/>\n"));
    // Shift and a click then extends by whole lines, after a double click by words
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, pointAt(viewer, 1, 1));
    QCOMPARE(viewer.selectedText(), QStringLiteral("<area shape=\"rect\" coords=\"1,2\"/>\nnext"));
    // Waits until the earlier clicks are too old to count, so that the next double click starts
    // afresh and is not taken for a continuation of them.
    QTest::qWait(QApplication::doubleClickInterval() + 50);
    QTest::mouseDClick(viewport, Qt::LeftButton, {}, pointAt(viewer, 0, 14));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, pointAt(viewer, 0, 21));
    // Both ends sit on word boundaries: from the start of "rect" at column 13 to the end of
    // "coords", although the click was in the middle of that word.
    QCOMPARE(viewer.selectedText(), QStringLiteral("rect\" coords"));
    // a plain click goes back to characters
    QTest::mouseClick(viewport, Qt::LeftButton, {}, pointAt(viewer, 0, 1));
    QTest::mouseClick(viewport, Qt::LeftButton, Qt::ShiftModifier, pointAt(viewer, 0, 3));
    // Columns 1 and 2: the selection by words has ended with the plain click, or this would give
    // the whole of "area".
    QCOMPARE(viewer.selectedText(), QStringLiteral("ar"));
}

// Dragging below the view scrolls it, and the selection follows.
void TestHTMLViewer::dragOutsideScrolls()
{
    ULVHTMLViewer viewer;
    viewer.resize(300, 150);
    QStringList lines;
    for (int k = 0; k < 200; ++k)
        lines << QStringLiteral("line %1").arg(k);
    viewer.setPlainText(lines.join(QLatin1Char('\n')));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QWidget *viewport = viewer.viewport();

    QTest::mousePress(viewport, Qt::LeftButton, {}, pointAt(viewer, 1, 0));
    // One move to 40 pixels below the view and no more after it, so the view has to keep scrolling
    // by itself while the button is held.
    QTest::mouseMove(viewport, QPoint(20, viewport->height() + 40));
    // Runs the event loop until the condition holds or a timeout passes, as the scrolling needs
    // time to happen.
    QTRY_VERIFY(viewer.verticalScrollBar()->value() > 5);
    QTest::mouseRelease(viewport, Qt::LeftButton, {}, QPoint(20, viewport->height() + 40));
    const int top = viewer.verticalScrollBar()->value();
    QTest::qWait(300);
    QCOMPARE(viewer.verticalScrollBar()->value(), top); // stopped with the release
    QVERIFY(viewer.selectedText().startsWith(QStringLiteral("line 1\nline 2\n")));
    QVERIFY(viewer.selectedText().count(QLatin1Char('\n')) > 5);
}

// Ctrl+A selects everything and Ctrl+C copies it, as given.
void TestHTMLViewer::selectAllAndCopy()
{
    ULVHTMLViewer viewer;
    // The no-break space, the \r\n, the characters outside ASCII and the final line feed must all
    // reach the clipboard unchanged.
    const QString text = QStringLiteral("<p title=\"\u00e9\u20ac\U0001F600\">a\u00a0b</p>\r\n<b>x</b>\n");
    viewer.setPlainText(text);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    // A known content, so that a copy without a selection can be seen to leave the clipboard
    // alone.
    QGuiApplication::clipboard()->setText(QStringLiteral("before"));
    QTest::keyClick(&viewer, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("before")); // nothing selected
    QTest::keyClick(&viewer, Qt::Key_A, Qt::ControlModifier);
    QCOMPARE(viewer.selectedText(), text);
    QTest::keyClick(&viewer, Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QGuiApplication::clipboard()->text(), text);
}

void TestHTMLViewer::contextMenu()
{
    ULVHTMLViewer viewer;
    viewer.setPlainText(QStringLiteral("<p>x</p>"));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    const auto openMenu = [&viewer]() -> QMenu * {
        const QPoint point(10, 10);
        QContextMenuEvent event(QContextMenuEvent::Mouse, point, viewer.viewport()->mapToGlobal(point));
        // sendEvent() returns once the event has been handled. The lambda can therefore return the
        // menu only if opening it doesn't wait for a choice, and findChild() finds it only as a
        // descendant of the viewer.
        QApplication::sendEvent(viewer.viewport(), &event);
        return viewer.findChild<QMenu *>();
    };
    QMenu *menu = openMenu();
    QVERIFY(menu);
    QList<QAction *> actions = menu->actions();
    QCOMPARE(actions.size(), 3);
    // The part after the tab is the shortcut as the platform writes it, which is why it is built
    // here and not spelled out.
    QCOMPARE(actions.at(0)->text(), QStringLiteral("&Copy\t") + QKeySequence(QKeySequence::Copy).toString(QKeySequence::NativeText));
    QVERIFY(!actions.at(0)->isEnabled()); // nothing selected
    QVERIFY(actions.at(1)->isSeparator());
    QCOMPARE(actions.at(2)->text(), QStringLiteral("Select All\t") + QKeySequence(QKeySequence::SelectAll).toString(QKeySequence::NativeText));
    actions.at(2)->trigger();
    QCOMPARE(viewer.selectedText(), QStringLiteral("<p>x</p>"));
    menu->close();
    // Has to be gone before the next openMenu(), whose findChild() could otherwise return the old
    // menu. The deletion may come later through the event loop, hence the retrying check.
    QTRY_VERIFY(!viewer.findChild<QMenu *>()); // deleted once closed

    menu = openMenu();
    QVERIFY(menu);
    actions = menu->actions();
    // The selection made through the first menu is still there, so copying is now possible.
    QVERIFY(actions.at(0)->isEnabled());
    QGuiApplication::clipboard()->clear();
    actions.at(0)->trigger();
    QCOMPARE(QGuiApplication::clipboard()->text(), QStringLiteral("<p>x</p>"));
    menu->close();
}

void TestHTMLViewer::keysScroll()
{
    ULVHTMLViewer viewer;
    viewer.resize(300, 150);
    QStringList lines;
    for (int k = 0; k < 100; ++k)
        lines << QStringLiteral("line %1 ").arg(k) + QString(60, QLatin1Char('x'));
    viewer.setPlainText(lines.join(QLatin1Char('\n')));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QScrollBar *bar = viewer.verticalScrollBar();
    // Counted in lines, as the scroll bar's value is.
    const int page = bar->pageStep();
    // Keeps a page clearly different from the single line that the Down key moves.
    QVERIFY(page > 2);

    QTest::keyClick(&viewer, Qt::Key_Down);
    QCOMPARE(bar->value(), 1);
    QTest::keyClick(&viewer, Qt::Key_PageDown);
    QCOMPARE(bar->value(), 1 + page);
    QTest::keyClick(&viewer, Qt::Key_Space);
    QCOMPARE(bar->value(), 1 + 2 * page);
    QTest::keyClick(&viewer, Qt::Key_Space, Qt::ShiftModifier);
    QCOMPARE(bar->value(), 1 + page);
    QTest::keyClick(&viewer, Qt::Key_End);
    // The maximum is the top line at which the last line is just wholly in view. If 8 whole lines
    // fit, it is 100 - 8 = 92.
    QCOMPARE(bar->value(), bar->maximum());
    QCOMPARE(viewer.firstVisibleLine(), bar->maximum());
    // at the end, the last line is in view
    QVERIFY(viewer.lineRect(99).bottom() < viewer.viewport()->height());
    QTest::keyClick(&viewer, Qt::Key_Home);
    QCOMPARE(bar->value(), 0);
    QTest::keyClick(&viewer, Qt::Key_Right);
    // The horizontal bar counts in pixels, and one key press moves it by 20.
    QCOMPARE(viewer.horizontalScrollBar()->value(), 20);

    // the mouse wheel scrolls too
    QWheelEvent wheel(QPointF(20, 20), viewer.viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -120),
                      Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
    QApplication::sendEvent(viewer.viewport(), &wheel);
    QCOMPARE(bar->value(), QApplication::wheelScrollLines());
}

// The horizontal range reaches the end of the widest line, counted in
// characters (not bytes) until it is laid out, exactly once it is.
void TestHTMLViewer::horizontalRangeCoversWidestLine()
{
    ULVHTMLViewer viewer;
    viewer.resize(300, 150);
    QStringList lines;
    for (int k = 0; k < 60; ++k)
        lines << QStringLiteral("<b>%1</b>").arg(k);
    lines[40] = QString(300, QLatin1Char('x'));
    lines[50] = QString(250, QChar(0x00e9));
    viewer.setPlainText(lines.join(QLatin1Char('\n')));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QVERIFY(!viewer.cachedLayout(40));

    const qreal advance = QFontMetricsF(viewer.font()).horizontalAdvance(QLatin1Char('x'));
    const int width = viewer.viewport()->width();
    QScrollBar *bar = viewer.horizontalScrollBar();
    // The text has 4 pixels free on either side. With an advance of 8 and a viewport 300 wide this
    // is 2400 + 8 - 300 = 2108.
    QCOMPARE(bar->maximum(), int(300 * advance + 8) - width);
    viewer.setCurrentLine(40);
    viewer.viewport()->repaint();
    QVERIFY(viewer.cachedLayout(40));
    // Lets an update of the range that was posted during painting take effect before the range is
    // read again.
    QCoreApplication::processEvents();
    QCOMPARE(bar->maximum(), int(viewer.cachedLayout(40)->lineAt(0).naturalTextWidth() + 8) - width);
    // scrolled to its end, the widest line's end is in view
    bar->setValue(bar->maximum());
    viewer.viewport()->repaint();
    // The text starts at 4 and is shifted left by the scroll value, so this is where its end lies
    // in the view.
    QVERIFY(viewer.cachedLayout(40)->lineAt(0).naturalTextWidth() + 4 - bar->value() <= width);

    // without it, the line of 250 two-byte characters is the widest
    lines.removeAt(40);
    // Replaced without scrolling or marking another line: the range must shrink with the text
    // alone.
    viewer.replaceText(lines.join(QLatin1Char('\n')));
    QCOMPARE(bar->maximum(), int(250 * advance + 8) - width);
}

// Another font lays the lines out again, with its height and advance.
void TestHTMLViewer::fontChangeLaysOutAgain()
{
    ULVHTMLViewer viewer;
    viewer.resize(300, 200);
    viewer.setPlainText(QStringLiteral("<p>a</p>\nb\nc"));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.viewport()->repaint();
    const int height = viewer.lineRect(1).height();
    QCOMPARE(viewer.cachedLayout(0)->font().pointSize(), 10);

    QFont larger = viewer.font();
    larger.setPointSize(20);
    viewer.setFont(larger);
    viewer.viewport()->repaint();
    QVERIFY(viewer.lineRect(1).height() > height);
    QCOMPARE(viewer.cachedLayout(0)->font().pointSize(), 20);

    // Ctrl and the wheel make the text larger or smaller by a point a notch
    QWheelEvent wheel(QPointF(20, 20), viewer.viewport()->mapToGlobal(QPointF(20, 20)), QPoint(), QPoint(0, -240),
                      Qt::NoButton, Qt::ControlModifier, Qt::NoScrollPhase, false);
    // Two notches downwards with Ctrl held take two points off the 20 set above.
    QApplication::sendEvent(viewer.viewport(), &wheel);
    QCOMPARE(viewer.font().pointSize(), 18);
    QCOMPARE(viewer.verticalScrollBar()->value(), 0);
}

// However large the text and whatever the view goes through, only the lines
// in view keep a layout: the memory of a shown text is its UTF-8 and a few
// bytes a line.
void TestHTMLViewer::layoutsStayBounded()
{
    ULVHTMLViewer viewer;
    viewer.resize(500, 300);
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    QString text;
    text.reserve(200000 * 60);
    for (int k = 0; k < 200000; ++k)
        text += QStringLiteral("    <area alt=\"Salle %1\" coords=\"%1,0,10,10\" href=\"#%1\"/>\n").arg(k);
    viewer.replaceText(text, true);
    // Each of the 200000 lines ends in a line feed, so one empty line follows them.
    QCOMPARE(viewer.lineCount(), 200001);

    QScrollBar *bar = viewer.verticalScrollBar();
    // The view grows and shrinks in turn. After a shrink, layouts of lines no longer in view must
    // be dropped.
    const QList<QSize> sizes = {QSize(900, 700), QSize(300, 200), QSize(1200, 400), QSize(500, 300)};
    for (const QSize &size : sizes) {
        viewer.resize(size);
        QCoreApplication::processEvents();
        // The positions are worked out once for each size, before the first one is set.
        for (const int value : {0, bar->maximum() / 3, bar->maximum() / 2, bar->maximum()}) {
            bar->setValue(value);
            viewer.viewport()->repaint();
            // The division gives the whole lines in view; the 2 allows for lines cut off at the
            // edges. The line number is the scroll value because that line is at the top.
            const int inView = viewer.viewport()->height() / viewer.lineRect(value).height() + 2;
            QVERIFY2(viewer.cachedLayoutCount() > 0 && viewer.cachedLayoutCount() <= inView,
                     qPrintable(QStringLiteral("%1 layouts, %2 lines in view").arg(viewer.cachedLayoutCount()).arg(inView)));
        }
    }
    // Steps of 7 lines are smaller than a view, so successive views overlap. Layouts kept from the
    // last view mix with new ones here, and would pile up if the old ones were not dropped.
    for (int value = 0; value < 3000; value += 7) {
        bar->setValue(value);
        viewer.viewport()->repaint();
    }
    QVERIFY(viewer.cachedLayoutCount() <= viewer.viewport()->height() / viewer.lineRect(0).height() + 2);
    QVERIFY(viewer.lineText(200000).isEmpty());
    QVERIFY(viewer.lineText(199999).endsWith(QStringLiteral("href=\"#199999\"/>")));
}

QTEST_MAIN(TestHTMLViewer)
#include "tst_htmlviewer.moc"
