#include "ulvhtmlhighlighter.h"

#include <QBrush>
#include <QColor>
#include <QFont>
#include <QTextBlock>
#include <QTextDocument>

#include <algorithm>

namespace {

QTextCharFormat makeFormat(const QColor &color, bool bold, bool italic)
{
    QTextCharFormat format;
    format.setForeground(QBrush(color, Qt::SolidPattern));
    if (bold)
        format.setFontWeight(QFont::Bold);
    if (italic)
        format.setFontItalic(true);
    return format;
}

} // namespace

ULVHTMLHighLighter::ULVHTMLHighLighter(QTextDocument *document)
    : QSyntaxHighlighter(document)
{
    setFormatFor(Entity, makeFormat(QColor(0, 128, 0), true, false));
    setFormatFor(Doctype, makeFormat(QColor(70, 130, 180), false, true));
    setFormatFor(Tag, makeFormat(QColor(128, 0, 128), true, false));
    setFormatFor(Comment, makeFormat(QColor(0, 128, 0), false, true));
    setFormatFor(AttributeName, makeFormat(QColor(0, 0, 0), true, false));
    setFormatFor(AttributeValue, makeFormat(QColor(0, 0, 255), false, false));
}

void ULVHTMLHighLighter::setFormatFor(Construct construct, const QTextCharFormat &format)
{
    m_formats[static_cast<size_t>(construct)] = format;
    if (m_onDemand)
        std::fill(m_coloured.begin(), m_coloured.end(), false); // coloured again when shown
    else
        rehighlight();
}

QTextCharFormat ULVHTMLHighLighter::formatFor(Construct construct) const
{
    return m_formats[static_cast<size_t>(construct)];
}

namespace {

// One pass over the line. Outside markup only '<' and '&' matter; inside,
// each state looks for the character that ends its run. The rules are kept
// deliberately simple: only a space ends a tag name, only double quotes
// delimit values, and the search for "-->" starts at the comment's own '<'
// (so "<!-->" is a whole comment). Each coloured run goes to colour(from,
// length, construct); the state open at the end of the line is returned.
template<typename Colour>
int scanLine(QStringView text, int state, Colour colour)
{
    using H = ULVHTMLHighLighter;
    if (state < H::NormalState || state > H::InDoctype)
        state = H::NormalState;
    const int n = int(text.length());
    if (n == 0)
        return state;

    const QStringView commentOpen = u"<!--";
    const QStringView commentClose = u"-->";
    const QStringView doctypeOpen = u"<!DOCTYPE";

    int i = 0;
    int start = 0;
    while (i < n) {
        int end = n;
        switch (state) {
        case H::NormalState: {
            const QChar c = text.at(i);
            if (c == QLatin1Char('<')) {
                if (text.mid(i).startsWith(commentOpen))
                    state = H::InComment;
                else if (text.mid(i).startsWith(doctypeOpen))
                    state = H::InDoctype;
                else
                    state = H::InTag;
                start = i;
            } else if (c == QLatin1Char('&')) {
                const int semicolon = int(text.indexOf(QLatin1Char(';'), i));
                end = semicolon >= 0 ? semicolon + 1 : n;
                colour(i, end - i, H::Entity);
                i = end;
            } else {
                ++i;
            }
            continue;
        }
        case H::InComment: {
            const int p = int(text.indexOf(commentClose, start));
            if (p >= 0) {
                end = p + 3;
                state = H::NormalState;
            }
            colour(start, end - start, H::Comment);
            break;
        }
        case H::InTag: {
            int p = start;
            while (p < n && text.at(p) != QLatin1Char(' ') && text.at(p) != QLatin1Char('>'))
                ++p;
            if (p < n) {
                end = p + 1;
                state = text.at(p) == QLatin1Char(' ') ? H::InAttributeName : H::NormalState;
            }
            colour(start, end - start, H::Tag);
            break;
        }
        case H::InAttributeName: {
            const int p = int(text.indexOf(QLatin1Char('"'), start));
            if (p >= 0) {
                end = p + 1;
                state = H::InAttributeValue;
            }
            colour(start, end - start, H::AttributeName);
            break;
        }
        case H::InAttributeValue: {
            const int p = int(text.indexOf(QLatin1Char('"'), start));
            if (p >= 0) {
                end = p + 1;
                state = H::InTag;
            }
            // take in the opening quote, which the name run coloured
            const int from = start > 0 ? start - 1 : 0;
            colour(from, end - from, H::AttributeValue);
            break;
        }
        case H::InDoctype: {
            const int p = int(text.indexOf(QLatin1Char('>'), start));
            if (p >= 0) {
                end = p + 1;
                state = H::NormalState;
            }
            colour(start, end - start, H::Doctype);
            break;
        }
        }
        i = end;
        if (i < n)
            start = i;
    }
    return state;
}

} // namespace

void ULVHTMLHighLighter::highlightBlock(const QString &text)
{
    setCurrentBlockState(scanLine(text, previousBlockState(), [this](int from, int length, Construct construct) {
        setFormat(from, length, m_formats[construct]);
    }));
}

int ULVHTMLHighLighter::endState(QStringView line, int state)
{
    return scanLine(line, state, [](int, int, Construct) {});
}

bool ULVHTMLHighLighter::setColourOnDemand()
{
    if (m_onDemand || !document())
        return m_onDemand;
    // The toolkit colours every changed line from the document's change
    // signal. Without that connection nothing is coloured until asked; were
    // the toolkit's private slot ever renamed, the disconnection fails and
    // the highlighter simply goes on colouring everything.
    m_onDemand = disconnect(document(), SIGNAL(contentsChange(int,int,int)), this,
                            SLOT(_q_reformatBlocks(int,int,int)));
    if (!m_onDemand)
        return false;
    connect(document(), &QTextDocument::contentsChange, this, &ULVHTMLHighLighter::noteChange);
    noteChange(0, 0, document()->characterCount());
    return true;
}

// A change leaves the lines before it as they were. From its first line on,
// the lines lose their colours' validity and their end states are computed
// again, without formats, until a line past the change ends in the state it
// ended in before (then everything below is unchanged too).
void ULVHTMLHighLighter::noteChange(int from, int removed, int added)
{
    Q_UNUSED(removed);
    if (m_colouring)
        return;
    QTextDocument *doc = document();
    QTextBlock block = doc->findBlock(from);
    if (!block.isValid())
        block = doc->lastBlock();
    const int first = block.blockNumber();
    const QTextBlock end = doc->findBlock(from + added);
    const int lastChanged = end.isValid() ? end.blockNumber() : doc->blockCount() - 1;
    const size_t count = size_t(doc->blockCount());
    m_coloured.resize(count, false);
    std::fill(m_coloured.begin() + first, m_coloured.end(), false);

    int state = block.previous().isValid() ? block.previous().userState() : int(NormalState);
    for (; block.isValid(); block = block.next()) {
        state = endState(block.text(), state);
        if (block.blockNumber() > lastChanged && block.userState() == state)
            break;
        block.setUserState(state);
    }
}

void ULVHTMLHighLighter::colourLines(int first, int last)
{
    if (!m_onDemand)
        return;
    QTextDocument *doc = document();
    const int count = doc->blockCount();
    m_coloured.resize(size_t(count), false);
    first = qMax(0, first);
    last = qMin(last, count - 1);
    if (first > last)
        return;
    m_colouring = true;
    QTextBlock block = doc->findBlockByNumber(first);
    for (int n = first; n <= last && block.isValid(); ++n, block = block.next()) {
        if (m_coloured[size_t(n)])
            continue;
        // The line's state before and after is already known, so the
        // toolkit colours this one line and stops.
        rehighlightBlock(block);
        m_coloured[size_t(n)] = true;
    }
    m_colouring = false;
}

#include "moc_ulvhtmlhighlighter.cpp"
