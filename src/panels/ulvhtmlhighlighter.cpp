#include "ulvhtmlhighlighter.h"

#include <QBrush>
#include <QColor>
#include <QFont>

#include <cstring>
#include <vector>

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

// The position of `c` in text[from, n), or -1.
template<typename Char>
qsizetype find(const Char *text, qsizetype n, qsizetype from, char c)
{
    if constexpr (sizeof(Char) == 1) {
        if (from >= n)
            return -1;
        const void *hit = std::memchr(text + from, c, size_t(n - from));
        return hit ? static_cast<const Char *>(hit) - text : -1;
    } else {
        for (qsizetype i = from; i < n; ++i) {
            if (text[i] == Char(c))
                return i;
        }
        return -1;
    }
}

template<typename Char>
bool startsWith(const Char *text, qsizetype n, qsizetype at, const char *ascii)
{
    const qsizetype length = qsizetype(std::strlen(ascii));
    if (n - at < length)
        return false;
    for (qsizetype k = 0; k < length; ++k) {
        if (text[at + k] != Char(ascii[k]))
            return false;
    }
    return true;
}

template<typename Char>
qsizetype findClose(const Char *text, qsizetype n, qsizetype from)
{
    for (qsizetype p = find(text, n, from, '-'); p >= 0; p = find(text, n, p + 1, '-')) {
        if (startsWith(text, n, p, "-->"))
            return p;
    }
    return -1;
}

// One pass over the line. Outside markup only '<' and '&' matter; inside,
// each state looks for the character that ends its run. The rules are kept
// deliberately simple: only a space ends a tag name, only double quotes
// delimit values, and the search for "-->" starts at the comment's own '<'
// (so "<!-->" is a whole comment). Each coloured run goes to colour(from,
// length, construct); a later run may colour again what an earlier one did
// (a value takes in its opening quote). The state open at the end is returned.
template<typename Char, typename Colour>
int scanLine(const Char *text, qsizetype n, int state, Colour colour)
{
    using H = ULVHTMLHighLighter;
    if (state < H::NormalState || state > H::InDoctype)
        state = H::NormalState;
    if (n == 0)
        return state;

    qsizetype i = 0;
    qsizetype start = 0;
    while (i < n) {
        qsizetype end = n;
        switch (state) {
        case H::NormalState: {
            // nothing but '<' and '&' matters here
            while (i < n && text[i] != Char('<') && text[i] != Char('&'))
                ++i;
            if (i == n)
                continue;
            if (text[i] == Char('<')) {
                if (startsWith(text, n, i, "<!--"))
                    state = H::InComment;
                else if (startsWith(text, n, i, "<!DOCTYPE"))
                    state = H::InDoctype;
                else
                    state = H::InTag;
                start = i;
            } else {
                const qsizetype semicolon = find(text, n, i, ';');
                end = semicolon >= 0 ? semicolon + 1 : n;
                colour(i, end - i, H::Entity);
                i = end;
            }
            continue;
        }
        case H::InComment: {
            const qsizetype p = findClose(text, n, start);
            if (p >= 0) {
                end = p + 3;
                state = H::NormalState;
            }
            colour(start, end - start, H::Comment);
            break;
        }
        case H::InTag: {
            qsizetype p = start;
            while (p < n && text[p] != Char(' ') && text[p] != Char('>'))
                ++p;
            if (p < n) {
                end = p + 1;
                state = text[p] == Char(' ') ? H::InAttributeName : H::NormalState;
            }
            colour(start, end - start, H::Tag);
            break;
        }
        case H::InAttributeName: {
            const qsizetype p = find(text, n, start, '"');
            if (p >= 0) {
                end = p + 1;
                state = H::InAttributeValue;
            }
            colour(start, end - start, H::AttributeName);
            break;
        }
        case H::InAttributeValue: {
            const qsizetype p = find(text, n, start, '"');
            if (p >= 0) {
                end = p + 1;
                state = H::InTag;
            }
            // take in the opening quote, which the name run coloured
            const qsizetype from = start > 0 ? start - 1 : 0;
            colour(from, end - from, H::AttributeValue);
            break;
        }
        case H::InDoctype: {
            const qsizetype p = find(text, n, start, '>');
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

struct NoColour {
    void operator()(qsizetype, qsizetype, int) const {}
};

} // namespace

ULVHTMLHighLighter::ULVHTMLHighLighter()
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
}

QTextCharFormat ULVHTMLHighLighter::formatFor(Construct construct) const
{
    return m_formats[static_cast<size_t>(construct)];
}

int ULVHTMLHighLighter::colourLine(QStringView line, int state, QList<QTextLayout::FormatRange> *runs) const
{
    // Runs may overlap, the later one winning, so each character first gets
    // its construct; neighbours with equal formats then make one run, as a
    // text document merges them.
    const qsizetype n = line.size();
    std::vector<signed char> constructs(size_t(n), -1);
    state = scanLine(line.utf16(), n, state, [&constructs](qsizetype from, qsizetype length, int construct) {
        std::fill(constructs.begin() + from, constructs.begin() + from + length, static_cast<signed char>(construct));
    });
    if (!runs)
        return state;
    runs->clear();
    qsizetype i = 0;
    while (i < n) {
        if (constructs[size_t(i)] < 0) {
            ++i;
            continue;
        }
        QTextLayout::FormatRange run;
        run.start = int(i);
        run.format = m_formats[size_t(constructs[size_t(i)])];
        const signed char first = constructs[size_t(i)];
        while (i < n && constructs[size_t(i)] >= 0
               && (constructs[size_t(i)] == first || m_formats[size_t(constructs[size_t(i)])] == run.format))
            ++i;
        run.length = int(i) - run.start;
        runs->append(run);
    }
    return state;
}

int ULVHTMLHighLighter::endState(QStringView line, int state)
{
    return scanLine(line.utf16(), line.size(), state, NoColour());
}

int ULVHTMLHighLighter::endState(QByteArrayView utf8Line, int state)
{
    return scanLine(utf8Line.data(), utf8Line.size(), state, NoColour());
}
