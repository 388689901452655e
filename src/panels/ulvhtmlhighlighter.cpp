#include "ulvhtmlhighlighter.h"

#include <QBrush>
#include <QColor>
#include <QFont>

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
    rehighlight();
}

QTextCharFormat ULVHTMLHighLighter::formatFor(Construct construct) const
{
    return m_formats[static_cast<size_t>(construct)];
}

// One pass over the line. Outside markup only '<' and '&' matter; inside,
// each state looks for the character that ends its run. The rules are kept
// deliberately simple: only a space ends a tag name, only double quotes
// delimit values, and the search for "-->" starts at the comment's own '<'
// (so "<!-->" is a whole comment).
void ULVHTMLHighLighter::highlightBlock(const QString &text)
{
    int state = previousBlockState();
    if (state < NormalState || state > InDoctype)
        state = NormalState;
    const int n = int(text.length());
    if (n == 0) {
        setCurrentBlockState(state);
        return;
    }

    static const QString commentOpen = QStringLiteral("<!--");
    static const QString commentClose = QStringLiteral("-->");
    static const QString doctypeOpen = QStringLiteral("<!DOCTYPE");

    int i = 0;
    int start = 0;
    while (i < n) {
        int end = n;
        switch (state) {
        case NormalState: {
            const QChar c = text.at(i);
            if (c == QLatin1Char('<')) {
                if (QStringView(text).mid(i).startsWith(commentOpen))
                    state = InComment;
                else if (QStringView(text).mid(i).startsWith(doctypeOpen))
                    state = InDoctype;
                else
                    state = InTag;
                start = i;
            } else if (c == QLatin1Char('&')) {
                const int semicolon = int(text.indexOf(QLatin1Char(';'), i));
                end = semicolon >= 0 ? semicolon + 1 : n;
                setFormat(i, end - i, m_formats[Entity]);
                i = end;
            } else {
                ++i;
            }
            continue;
        }
        case InComment: {
            const int p = int(text.indexOf(commentClose, start));
            if (p >= 0) {
                end = p + 3;
                state = NormalState;
            }
            setFormat(start, end - start, m_formats[Comment]);
            break;
        }
        case InTag: {
            int p = start;
            while (p < n && text.at(p) != QLatin1Char(' ') && text.at(p) != QLatin1Char('>'))
                ++p;
            if (p < n) {
                end = p + 1;
                state = text.at(p) == QLatin1Char(' ') ? InAttributeName : NormalState;
            }
            setFormat(start, end - start, m_formats[Tag]);
            break;
        }
        case InAttributeName: {
            const int p = int(text.indexOf(QLatin1Char('"'), start));
            if (p >= 0) {
                end = p + 1;
                state = InAttributeValue;
            }
            setFormat(start, end - start, m_formats[AttributeName]);
            break;
        }
        case InAttributeValue: {
            const int p = int(text.indexOf(QLatin1Char('"'), start));
            if (p >= 0) {
                end = p + 1;
                state = InTag;
            }
            // take in the opening quote, which the name run coloured
            const int from = start > 0 ? start - 1 : 0;
            setFormat(from, end - from, m_formats[AttributeValue]);
            break;
        }
        case InDoctype: {
            const int p = int(text.indexOf(QLatin1Char('>'), start));
            if (p >= 0) {
                end = p + 1;
                state = NormalState;
            }
            setFormat(start, end - start, m_formats[Doctype]);
            break;
        }
        }
        i = end;
        if (i < n)
            start = i;
    }
    setCurrentBlockState(state);
}
