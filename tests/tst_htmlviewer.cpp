#include "ulvhtmlhighlighter.h"
#include "ulvhtmlviewer.h"

#include <QScrollBar>
#include <QStandardPaths>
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
};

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

QTEST_MAIN(TestHTMLViewer)
#include "tst_htmlviewer.moc"
