#include "fixtures.h"
#include "ulvhtmlhighlighter.h"
#include "ulvhtmlviewer.h"
#include "ulvitem.h"
#include "ulvmodel.h"
#include "ulvsceneitem.h"
#include "ulv.h"

#include <QScrollBar>
#include <QStandardPaths>
#include <QSignalSpy>
#include <QTest>
#include <QTextBlock>
#include <QTextLayout>

class TestHTMLViewer : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void construction();
    void plainTextIsColoured();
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
    void shownLinesColouredAsWhole_data();
    void shownLinesColouredAsWhole();
    void switchingBackShowsTheMapsText_data();
    void switchingBackShowsTheMapsText();
    void closedMapLeavesNothingShown();

private:
    static QString longText(int lines, int opener, int closer);
    static ULVItem *addArea(ULVModel &model, int k);
    static void fillDocument(ULVModel &model, int areas);
};

ULVItem *TestHTMLViewer::addArea(ULVModel &model, int k)
{
    ULVItem *item = Fixtures::addArea(model, ULV::RectShape,
                                      QStringLiteral("%1,%2,%3,%4").arg(k % 50 * 10).arg(k / 50 * 10)
                                          .arg(k % 50 * 10 + 8).arg(k / 50 * 10 + 8));
    item->setAttribute(ULV::ATTR_HREF, QStringLiteral("page%1.html").arg(k));
    item->setAttribute(ULV::ATTR_ALT, QStringLiteral("Zone numero %1 avec un texte assez long").arg(k));
    return item;
}

void TestHTMLViewer::fillDocument(ULVModel &model, int areas)
{
    model.setImageAttribute(ULV::ATTR_USEMAP, QStringLiteral("#plan"));
    model.setImageAttribute(ULV::ATTR_SRC, QStringLiteral("plan.png"));
    model.setImageAttribute(ULV::ATTR_ALT, QStringLiteral("plan.png"));
    for (int k = 0; k < areas; ++k)
        addArea(model, k);
}

void TestHTMLViewer::construction()
{
    ULVHTMLViewer viewer;
    QVERIFY(!viewer.parent());
    QVERIFY(viewer.isReadOnly());
    QCOMPARE(viewer.wordWrapMode(), QTextOption::NoWrap);
    QCOMPARE(viewer.font().family(), QStringLiteral("Courier"));
    QCOMPARE(viewer.font().pointSize(), 10);
    QVERIFY(viewer.font().fixedPitch());
    QVERIFY(viewer.highLighter());
    QCOMPARE(viewer.highLighter()->document(), viewer.document());
    QCOMPARE(viewer.highLighter()->parent(), viewer.document());
    QVERIFY(viewer.extraSelections().isEmpty());
}

void TestHTMLViewer::plainTextIsColoured()
{
    ULVHTMLViewer viewer;
    viewer.setPlainText(QStringLiteral("<html>\n<!-- x -->"));
    const QTextBlock first = viewer.document()->firstBlock();
    const QList<QTextLayout::FormatRange> ranges = first.layout()->formats();
    QCOMPARE(ranges.size(), 1);
    QCOMPARE(ranges.first().format, viewer.highLighter()->formatFor(ULVHTMLHighLighter::Tag));
    QCOMPARE(viewer.toPlainText(), QStringLiteral("<html>\n<!-- x -->"));
}

void TestHTMLViewer::markLine_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("line");
    QTest::addColumn<int>("position");

    const QString text = QStringLiteral("<img src=\"a.png\">\n<map name=\"m\">\n<area>\n\n<b>\n</map>");
    QTest::newRow("first line") << text << 0 << 17;
    QTest::newRow("area line") << text << 2 << 17 + 1 + 14 + 1 + 6;
    QTest::newRow("empty line kept") << text << 3 << 17 + 1 + 14 + 1 + 6 + 1;
    QTest::newRow("last line") << text << 5 << int(text.length());
}

void TestHTMLViewer::markLine()
{
    QFETCH(QString, text);
    QFETCH(int, line);
    QFETCH(int, position);

    ULVHTMLViewer viewer;
    viewer.setPlainText(text);
    viewer.setCurrentLine(line);

    // the cursor sits at the end of the line, without selection
    QCOMPARE(viewer.textCursor().position(), position);
    QVERIFY(!viewer.textCursor().hasSelection());
    QCOMPARE(viewer.textCursor().blockNumber(), line);

    const QList<QTextEdit::ExtraSelection> selections = viewer.extraSelections();
    QCOMPARE(selections.size(), 1);
    const QTextEdit::ExtraSelection &mark = selections.first();
    QCOMPARE(mark.cursor.position(), position);
    QCOMPARE(mark.format.background().color(), QColor(224, 222, 228, 255));
    QCOMPARE(mark.format.background().style(), Qt::SolidPattern);
    QVERIFY(mark.format.property(QTextFormat::FullWidthSelection).toBool());
}

void TestHTMLViewer::negativeLineRemovesMark()
{
    ULVHTMLViewer viewer;
    viewer.resize(120, 120);
    viewer.setPlainText(QString(300, QLatin1Char('x')) + QStringLiteral("\nab\ncd"));
    viewer.show();
    QVERIFY(QTest::qWaitForWindowExposed(&viewer));
    viewer.setCurrentLine(2);
    QCOMPARE(viewer.extraSelections().size(), 1);

    QTextCursor cursor = viewer.textCursor();
    viewer.horizontalScrollBar()->setValue(viewer.horizontalScrollBar()->maximum());
    QVERIFY(viewer.horizontalScrollBar()->value() > 0);
    viewer.setCurrentLine(-1);
    QVERIFY(viewer.extraSelections().isEmpty());
    QCOMPARE(viewer.horizontalScrollBar()->value(), 0);
    // the text cursor stays where it was
    QCOMPARE(viewer.textCursor().position(), cursor.position());
}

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
    QTRY_VERIFY(viewer.verticalScrollBar()->value() > 0);
    // vertically inside the viewport (horizontally it is past the right edge)
    const QRect cursorRect = viewer.cursorRect();
    QVERIFY(cursorRect.top() >= 0);
    QVERIFY(cursorRect.bottom() <= viewer.viewport()->height());
    // the start of the lines is visible, although the cursor is at the end
    QCOMPARE(viewer.horizontalScrollBar()->value(), 0);
    QCOMPARE(viewer.textCursor().blockNumber(), 480);
}

void TestHTMLViewer::noDocument()
{
    ULVHTMLViewer viewer;
    ULVModel model;
    fillDocument(model, 3);
    viewer.updateFromModel(&model);
    QVERIFY(!viewer.toPlainText().isEmpty());

    viewer.updateFromModel(nullptr);
    QVERIFY(viewer.toPlainText().isEmpty());
    QVERIFY(viewer.extraSelections().isEmpty());
    QCOMPARE(viewer.horizontalScrollBar()->value(), 0);
}

void TestHTMLViewer::documentWithoutCurrentArea()
{
    ULVHTMLViewer viewer;
    ULVModel model;
    fillDocument(model, 3);
    viewer.updateFromModel(&model);
    QCOMPARE(viewer.toPlainText(), model.code(false));
    QVERIFY(!viewer.toPlainText().contains(QStringLiteral("color=")));
    QVERIFY(viewer.extraSelections().isEmpty());
}

void TestHTMLViewer::markedArea_data()
{
    QTest::addColumn<int>("areas");
    QTest::addColumn<int>("current");
    QTest::addColumn<QSize>("size");
    QTest::addColumn<bool>("scrolls");
    QTest::addColumn<int>("other");
    QTest::newRow("first area on line 2") << 5 << 0 << QSize(150, 200) << false << 4;
    QTest::newRow("last of many areas") << 400 << 399 << QSize(300, 200) << true << 10;
}

// The writer puts area k on line k + 2: the current area's line is marked
// over the full width, holds the cursor and is scrolled into view.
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

    const QList<QTextEdit::ExtraSelection> selections = viewer.extraSelections();
    QCOMPARE(selections.size(), 1);
    QCOMPARE(selections.first().cursor.blockNumber(), current + 2);
    QVERIFY(selections.first().format.property(QTextFormat::FullWidthSelection).toBool());
    QVERIFY(viewer.document()->findBlockByNumber(current + 2).text().contains(QStringLiteral("page%1.html").arg(current)));
    QCOMPARE(viewer.textCursor().blockNumber(), current + 2);
    if (scrolls)
        QTRY_VERIFY(viewer.verticalScrollBar()->value() > 0);
    const QRect cursorRect = viewer.cursorRect();
    QVERIFY(cursorRect.top() >= 0);
    QVERIFY(cursorRect.bottom() <= viewer.viewport()->height());
    QCOMPARE(viewer.horizontalScrollBar()->value(), 0);

    // another current area is marked instead, not in addition
    model.setCurrentItem(model.items().at(other));
    viewer.updateFromModel(&model);
    QCOMPARE(viewer.extraSelections().size(), 1);
    QCOMPARE(viewer.extraSelections().first().cursor.blockNumber(), other + 2);
}

// A current item missing from the list counts as position -1, so line 1.
void TestHTMLViewer::strayCurrentItemMarksMapLine()
{
    ULVHTMLViewer viewer;
    ULVModel model;
    fillDocument(model, 2);
    ULVItem stray;
    model.setCurrentItem(&stray);
    viewer.updateFromModel(&model);
    QCOMPARE(viewer.extraSelections().size(), 1);
    QCOMPARE(viewer.textCursor().blockNumber(), 1);
    model.setCurrentItem(nullptr);
}

void TestHTMLViewer::changedTextEqualsFreshView_data()
{
    QTest::addColumn<int>("change");
    // how the document changes: 0 not at all, 1 in a part, 2 whole
    QTest::addColumn<int>("replaced");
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
    const int shownLength = viewer.document()->characterCount();

    const QVector<ULVItem *> items = model.items();
    switch (change) {
    case 0:
        items.at(5)->setAttribute(ULV::ATTR_ALT, QStringLiteral("<!-- not a comment -->"));
        break;
    case 1:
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
        viewer.setPlainText(QStringLiteral("<p>other</p>"));
        break;
    case 6:
        items.at(3)->setAttribute(ULV::ATTR_TITLE, QStringLiteral("a\r\nb"));
        break;
    default:
        break;
    }
    QSignalSpy changes(viewer.document(), &QTextDocument::contentsChange);
    viewer.updateFromModel(&model);
    // a change of a line replaces about that line, not the whole text
    int largest = 0;
    for (const QList<QVariant> &change : std::as_const(changes))
        largest = qMax(largest, qMax(change.at(1).toInt(), change.at(2).toInt()));
    if (replaced == 0)
        QCOMPARE(changes.size(), 0);
    else if (replaced == 1)
        QVERIFY2(largest > 0 && largest < shownLength / 4, qPrintable(QString::number(largest)));
    else
        QVERIFY2(largest >= viewer.document()->characterCount() - 1, qPrintable(QString::number(largest)));

    ULVHTMLViewer fresh;
    fresh.updateFromModel(&model);
    QCOMPARE(viewer.toPlainText(), model.code(false));
    QCOMPARE(viewer.document()->blockCount(), fresh.document()->blockCount());
    QTextBlock a = viewer.document()->firstBlock();
    QTextBlock b = fresh.document()->firstBlock();
    for (; a.isValid(); a = a.next(), b = b.next()) {
        QCOMPARE(a.text(), b.text());
        QCOMPARE(a.userState(), b.userState());
        QCOMPARE(a.layout()->formats(), b.layout()->formats());
    }
    QCOMPARE(viewer.textCursor().position(), fresh.textCursor().position());
    QCOMPARE(viewer.extraSelections().size(), 1);
    QCOMPARE(viewer.extraSelections().first().cursor.position(), fresh.textCursor().position());
    QVERIFY(!viewer.document()->isUndoAvailable());
}

// Area lines, with a construct opened on line `opener` (a comment, or an
// attribute value left open) that closes on line `closer`.
QString TestHTMLViewer::longText(int lines, int opener, int closer)
{
    QStringList text;
    text << QStringLiteral("<img src=\"plan.png\" usemap=\"#plan\" alt=\"plan\"/>")
         << QStringLiteral("<map name=\"plan\" id=\"plan\">");
    for (int k = 2; k < lines - 1; ++k)
        text << QStringLiteral("    <area alt=\"Salle %1 &amp; annexe\" coords=\"%1,0,10,10\" href=\"s%1.html\"/>").arg(k);
    text << QStringLiteral("</map>");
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

// Only the lines in view (and a margin) are coloured; each of them carries
// the same formats and every line the same end state as when the whole text
// is coloured at once.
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
    viewer.setCurrentLine(scrollTo);
    if (!then.isEmpty())
        viewer.replaceText(then);
    viewer.viewport()->repaint();
    QCoreApplication::processEvents();

    QTextDocument whole;
    whole.documentLayout(); // a document reports its changes once it has a layout
    ULVHTMLHighLighter highLighter(&whole);
    whole.setPlainText(then.isEmpty() ? text : then);

    QCOMPARE(viewer.document()->blockCount(), whole.blockCount());
    const int first = viewer.cursorForPosition(QPoint(0, 0)).blockNumber();
    const int last = viewer.cursorForPosition(QPoint(0, viewer.viewport()->height() - 1)).blockNumber();
    QVERIFY(last > first);
    QTextBlock a = viewer.document()->firstBlock();
    QTextBlock b = whole.firstBlock();
    int uncolouredFarAway = 0;
    for (; a.isValid(); a = a.next(), b = b.next()) {
        QCOMPARE(a.userState(), b.userState());
        const int line = a.blockNumber();
        if (line >= first && line <= last)
            QCOMPARE(a.layout()->formats(), b.layout()->formats());
        else if (qAbs(line - first) > 1000 && a.layout()->formats().isEmpty())
            ++uncolouredFarAway;
    }
    // far from the view, lines wait to be coloured
    QVERIFY(uncolouredFarAway > 0);
}

QTEST_MAIN(TestHTMLViewer)
void TestHTMLViewer::switchingBackShowsTheMapsText_data()
{
    QTest::addColumn<bool>("editedMeanwhile");
    QTest::newRow("left as it was") << false;
    QTest::newRow("edited while the other map was shown") << true;
}

// Each map keeps its text document: going back to a map shows its code, with
// the colours and the marked line a fresh viewer gives, whatever happened to
// the map while another one was shown.
void TestHTMLViewer::switchingBackShowsTheMapsText()
{
    QFETCH(bool, editedMeanwhile);
    ULVModel first;
    fillDocument(first, 300);
    first.setCurrentItem(first.items().at(250));
    ULVModel second;
    fillDocument(second, 20);
    ULVHTMLViewer viewer;
    viewer.resize(400, 200);
    viewer.updateFromModel(&first);
    const QTextDocument *firstText = viewer.document();
    viewer.updateFromModel(&second);
    QCOMPARE(viewer.toPlainText(), second.code(false));
    QVERIFY(viewer.document() != firstText);

    if (editedMeanwhile) {
        first.items().at(250)->setAttribute(ULV::ATTR_ALT, QStringLiteral("changed"));
        first.setCurrentItem(first.items().at(100));
        first.recordChange(ULV::FromItemProperties, ULV::GeneralChange);
    }
    viewer.updateFromModel(&first);
    QCOMPARE(viewer.document(), firstText);
    QCOMPARE(viewer.toPlainText(), first.code(false));

    ULVHTMLViewer fresh;
    fresh.resize(400, 200);
    fresh.updateFromModel(&first);
    const int top = viewer.cursorForPosition(QPoint(0, 0)).blockNumber();
    QCOMPARE(top, fresh.cursorForPosition(QPoint(0, 0)).blockNumber());
    for (int line = top; line < top + 8; ++line) {
        const QTextBlock a = viewer.document()->findBlockByNumber(line);
        const QTextBlock b = fresh.document()->findBlockByNumber(line);
        QCOMPARE(a.userState(), b.userState());
        QCOMPARE(a.layout()->formats(), b.layout()->formats());
    }
    QCOMPARE(viewer.extraSelections().size(), 1);
    QCOMPARE(viewer.document()->findBlock(viewer.extraSelections().first().cursor.position()).blockNumber(),
             editedMeanwhile ? 102 : 252);
}

// A map closed while shown, or while another is shown, leaves no text of its
// own behind, and the viewer goes on showing other maps.
void TestHTMLViewer::closedMapLeavesNothingShown()
{
    ULVHTMLViewer viewer;
    auto shown = std::make_unique<ULVModel>();
    fillDocument(*shown, 5);
    auto other = std::make_unique<ULVModel>();
    fillDocument(*other, 7);
    viewer.updateFromModel(other.get());
    viewer.updateFromModel(shown.get());
    shown->setCurrentItem(shown->items().at(2));
    viewer.updateFromModel(shown.get());
    QCOMPARE(viewer.extraSelections().size(), 1);

    shown.reset();
    QVERIFY(viewer.toPlainText().isEmpty());
    QVERIFY(viewer.extraSelections().isEmpty());
    const int children = viewer.findChildren<QTextDocument *>(QString(), Qt::FindDirectChildrenOnly).size();
    other.reset();
    QCOMPARE(viewer.findChildren<QTextDocument *>(QString(), Qt::FindDirectChildrenOnly).size(), children - 1);

    ULVModel again;
    fillDocument(again, 3);
    viewer.updateFromModel(&again);
    QCOMPARE(viewer.toPlainText(), again.code(false));
}

#include "tst_htmlviewer.moc"
