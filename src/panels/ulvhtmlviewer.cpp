#include "ulvhtmlviewer.h"

#include "ulvhtmlhighlighter.h"
#include "ulvitem.h"
#include "ulvmodel.h"

#include <QColor>
#include <QFont>
#include <QScrollBar>
#include <QTextBlock>
#include <QTextDocument>

ULVHTMLViewer::ULVHTMLViewer()
{
    QFont font(QStringLiteral("Courier"), 10);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    setWordWrapMode(QTextOption::NoWrap);
    setReadOnly(true);
    m_highLighter = new ULVHTMLHighLighter(document());
    // nobody can type here; partial replacements must not pile up as undo steps
    document()->setUndoRedoEnabled(false);
    connect(document(), &QTextDocument::contentsChanged, this, [this] {
        if (!m_replacing && !m_highLighter->isColouring())
            m_shownTextValid = false;
    });
    // A map of thousands of areas is thousands of lines: only the lines in
    // view, and a margin around them, are coloured, the rest when scrolled to.
    if (m_highLighter->setColourOnDemand()) {
        connect(document(), &QTextDocument::contentsChange, this, &ULVHTMLViewer::colourShownLines);
        connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ULVHTMLViewer::colourShownLines);
    }
}

ULVHTMLViewer::~ULVHTMLViewer() = default;

void ULVHTMLViewer::colourShownLines()
{
    if (!m_highLighter->colourOnDemand() || m_highLighter->isColouring())
        return;
    const int lineHeight = qMax(1, fontMetrics().lineSpacing());
    const int shown = viewport()->height() / lineHeight + 1;
    // a page or a few wheel turns away is coloured already
    const int margin = qMax(shown, ColourMargin);
    const int first = qMax(0, firstVisibleBlock().blockNumber());
    m_highLighter->colourLines(first - margin, first + shown + margin);
}

void ULVHTMLViewer::paintEvent(QPaintEvent *event)
{
    // a resize or a jump may show lines that no scroll announced
    colourShownLines();
    QPlainTextEdit::paintEvent(event);
}

ULVHTMLHighLighter *ULVHTMLViewer::highLighter() const
{
    return m_highLighter;
}

// The writer puts the <img> element on line 0, the <map> start tag on line 1
// and the k-th area on line k + 2.
void ULVHTMLViewer::updateFromModel(ULVModel *model)
{
    const bool sameDocument = model && model == m_model;
    m_model = model;
    replaceText(m_model ? m_model->code(false) : QString(), !sameDocument);

    if (!m_model || !m_model->currentItem()) {
        setCurrentLine(-1);
        return;
    }
    const int position = int(m_model->items().indexOf(m_model->currentItem()));
    setCurrentLine(position + 2);
}

// A change of one area rewrites one line of the map code; replacing only what
// differs keeps the refresh (and the colouring, which restarts at the first
// changed line) short on large maps. Another document, a text that shares
// little with the shown one, or characters that the text document would store
// differently (a carriage return before a line feed, frame marks) replace the whole text.
void ULVHTMLViewer::replaceText(const QString &text, bool whole)
{
    const QString old = m_shownTextValid ? m_shownText : QString();
    if (!whole && m_shownTextValid && old == text)
        return;

    const qsizetype oldLength = old.size();
    const qsizetype newLength = text.size();
    const qsizetype common = qMin(oldLength, newLength);
    qsizetype prefix = 0;
    if (!whole && m_shownTextValid) {
        const QChar *a = old.constData();
        const QChar *b = text.constData();
        while (prefix < common && a[prefix] == b[prefix])
            ++prefix;
    }
    qsizetype suffix = 0;
    if (!whole && m_shownTextValid) {
        const QChar *a = old.constData() + oldLength;
        const QChar *b = text.constData() + newLength;
        while (suffix < common - prefix && a[-1 - suffix] == b[-1 - suffix])
            ++suffix;
    }

    const auto storedAsIs = [](QStringView part) {
        for (const QChar c : part) {
            const char16_t u = c.unicode();
            if (u == u'\r' || u == 0xfdd0 || u == 0xfdd1)
                return false;
        }
        return true;
    };

    m_replacing = true;
    const QStringView inserted = QStringView(text).mid(prefix, newLength - prefix - suffix);
    if (whole || !m_shownTextValid || (prefix + suffix) * 2 < newLength || !storedAsIs(inserted)) {
        setPlainText(text);
    } else {
        QTextCursor cursor(document());
        cursor.beginEditBlock();
        cursor.setPosition(int(prefix));
        cursor.setPosition(int(oldLength - suffix), QTextCursor::KeepAnchor);
        cursor.insertText(inserted.toString());
        cursor.endEditBlock();
    }
    m_replacing = false;

    m_shownText = text;
    m_shownTextValid = storedAsIs(text);
}

void ULVHTMLViewer::setCurrentLine(int line)
{
    if (line < 0) {
        setExtraSelections({});
        horizontalScrollBar()->setValue(0);
        return;
    }

    QTextEdit::ExtraSelection selection;
    selection.format.setBackground(QBrush(QColor(224, 222, 228, 255), Qt::SolidPattern));
    selection.format.setProperty(QTextFormat::FullWidthSelection, true);

    // The cursor goes to the end of the line, without selection. Blocks are
    // the text's lines, so the block's own position is the sum of the
    // lengths of the lines before it with their line breaks.
    QTextCursor cursor(document());
    const QTextBlock block = document()->findBlockByNumber(line);
    if (block.isValid())
        cursor.setPosition(block.position() + block.length() - 1);
    else
        cursor.movePosition(QTextCursor::End);
    selection.cursor = cursor;

    setTextCursor(cursor);
    setExtraSelections({selection});
    horizontalScrollBar()->setValue(0);
}

#include "moc_ulvhtmlviewer.cpp"
