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
}

ULVHTMLViewer::~ULVHTMLViewer() = default;

ULVHTMLHighLighter *ULVHTMLViewer::highLighter() const
{
    return m_highLighter;
}

// The writer puts the <img> element on line 0, the <map> start tag on line 1
// and the k-th area on line k + 2.
void ULVHTMLViewer::updateFromModel(ULVModel *model)
{
    m_model = model;
    if (m_model)
        setPlainText(m_model->code(false));
    else
        clear();

    if (!m_model || !m_model->currentItem()) {
        setCurrentLine(-1);
        return;
    }
    const int position = int(m_model->items().indexOf(m_model->currentItem()));
    setCurrentLine(position + 2);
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
