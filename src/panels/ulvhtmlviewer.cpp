#include "ulvhtmlviewer.h"

#include "ulvhtmlhighlighter.h"
#include "ulvitem.h"
#include "ulvmodel.h"

#include <QColor>
#include <QFont>
#include <QPlainTextDocumentLayout>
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
    m_blank = makePage();
    showPage(m_blank.get());
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &ULVHTMLViewer::colourShownLines);
}

// The pages' documents are children of the viewer, so they outlive the text
// edit's own teardown, which still looks at the document shown.
ULVHTMLViewer::~ULVHTMLViewer() = default;

std::unique_ptr<ULVHTMLViewer::Page> ULVHTMLViewer::makePage()
{
    auto page = std::make_unique<Page>();
    page->document = new QTextDocument(this);
    page->document->setDocumentLayout(new QPlainTextDocumentLayout(page->document));
    page->document->setDefaultFont(font());
    // nobody can type here; partial replacements must not pile up as undo steps
    page->document->setUndoRedoEnabled(false);
    page->highLighter = new ULVHTMLHighLighter(page->document);
    Page *raw = page.get();
    connect(page->document, &QTextDocument::contentsChanged, this, [this, raw] {
        if (!m_replacing && !raw->highLighter->isColouring())
            raw->shownTextValid = false;
    });
    // A map of thousands of areas is thousands of lines: only the lines in
    // view, and a margin around them, are coloured, the rest when scrolled to.
    if (raw->highLighter->setColourOnDemand())
        connect(page->document, &QTextDocument::contentsChange, this, &ULVHTMLViewer::colourShownLines);
    return page;
}

void ULVHTMLViewer::showPage(Page *page)
{
    if (page == m_page)
        return;
    m_page = page;
    if (page->document->defaultFont() != font())
        page->document->setDefaultFont(font());
    setDocument(page->document);
}

ULVHTMLViewer::Page *ULVHTMLViewer::pageFor(ULVModel *model)
{
    auto found = m_pages.find(model);
    if (found != m_pages.end())
        return found->second.get();
    Page *page = m_pages.emplace(model, makePage()).first->second.get();
    connect(model, &QObject::destroyed, this, [this, model] { dropPage(model); });
    return page;
}

void ULVHTMLViewer::dropPage(const ULVModel *model)
{
    const auto found = m_pages.find(model);
    if (found == m_pages.end())
        return;
    if (found->second.get() == m_page) {
        showPage(m_blank.get());
        replaceText(QString(), true);
        setCurrentLine(-1);
    }
    if (m_model == model)
        m_model = nullptr;
    delete found->second->document;
    m_pages.erase(found);
}

void ULVHTMLViewer::colourShownLines()
{
    ULVHTMLHighLighter *highLighter = m_page->highLighter;
    if (!highLighter->colourOnDemand() || highLighter->isColouring())
        return;
    const int lineHeight = qMax(1, fontMetrics().lineSpacing());
    const int shown = viewport()->height() / lineHeight + 1;
    // a page or a few wheel turns away is coloured already
    const int margin = qMax(shown, ColourMargin);
    const int first = qMax(0, firstVisibleBlock().blockNumber());
    highLighter->colourLines(first - margin, first + shown + margin);
}

void ULVHTMLViewer::paintEvent(QPaintEvent *event)
{
    // a resize or a jump may show lines that no scroll announced
    colourShownLines();
    QPlainTextEdit::paintEvent(event);
}

ULVHTMLHighLighter *ULVHTMLViewer::highLighter() const
{
    return m_page->highLighter;
}

// The writer puts the <img> element on line 0, the <map> start tag on line 1
// and the k-th area on line k + 2.
void ULVHTMLViewer::updateFromModel(ULVModel *model)
{
    const bool switched = model != m_model;
    m_model = model;
    if (!m_model) {
        showPage(m_blank.get());
        replaceText(QString(), true);
    } else {
        Page *page = pageFor(m_model);
        showPage(page);
        // A map shown again as it was left keeps its text: its code need not
        // even be written. Its revision changes with every recorded change.
        if (!switched || !page->shownTextValid || page->revision != m_model->revision())
            replaceText(m_model->code(false));
        page->revision = m_model->revision();
    }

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
    Page &page = *m_page;
    const bool diff = !whole && page.shownTextValid;
    // The text shown is read back from the document to be compared: a copy
    // kept beside the document doubled what a large map's code costs to show.
    // The document ends its lines in paragraph separators.
    const QString old = diff ? page.document->toRawText() : QString();
    const auto same = [](QChar shown, QChar put) {
        return shown == put || (shown == QChar::ParagraphSeparator && put == u'\n');
    };

    const qsizetype oldLength = old.size();
    const qsizetype newLength = text.size();
    const qsizetype common = qMin(oldLength, newLength);
    qsizetype prefix = 0;
    if (diff) {
        const QChar *a = old.constData();
        const QChar *b = text.constData();
        while (prefix < common && same(a[prefix], b[prefix]))
            ++prefix;
        if (prefix == oldLength && prefix == newLength)
            return;
    }
    qsizetype suffix = 0;
    if (diff) {
        const QChar *a = old.constData() + oldLength;
        const QChar *b = text.constData() + newLength;
        while (suffix < common - prefix && same(a[-1 - suffix], b[-1 - suffix]))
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
    if (!diff || (prefix + suffix) * 2 < newLength || !storedAsIs(inserted)) {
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

    page.shownTextValid = storedAsIs(text);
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
