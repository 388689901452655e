#ifndef ULVHTMLHIGHLIGHTER_H
#define ULVHTMLHIGHLIGHTER_H

#include <QByteArrayView>
#include <QList>
#include <QStringView>
#include <QTextCharFormat>
#include <QTextLayout>

#include <array>

// Colours HTML text one line at a time. Each line starts from the state the
// line before it left (a comment, tag, attribute or doctype may span lines),
// so whoever holds the text keeps each line's end state and colours a line
// from the state of the line above it.
class ULVHTMLHighLighter
{
public:
    enum Construct {
        Entity = 0,
        Tag = 1,
        AttributeName = 2,
        AttributeValue = 3,
        Comment = 4,
        Doctype = 5
    };

    // What is open at the end of a line. NormalState is also the state before
    // the first line.
    enum BlockState {
        NormalState = -1,
        InComment = 0,
        InTag = 1,
        InAttributeName = 2,
        InAttributeValue = 3,
        InDoctype = 4
    };

    ULVHTMLHighLighter();

    void setFormatFor(Construct construct, const QTextCharFormat &format);
    QTextCharFormat formatFor(Construct construct) const;

    // Colours one line (without its line break) that starts in `state`: the
    // coloured runs, in order and without overlap, replace *runs (positions
    // in the line's UTF-16 units); returns the state open at its end.
    int colourLine(QStringView line, int state, QList<QTextLayout::FormatRange> *runs) const;

    // The state open at the end of a line that starts in `state`. Every
    // character the rules look at is ASCII, which UTF-8 never uses inside a
    // multi-byte character, so the UTF-8 form of a line ends in the same state
    // as its UTF-16 form.
    static int endState(QStringView line, int state);
    static int endState(QByteArrayView utf8Line, int state);

private:
    std::array<QTextCharFormat, 6> m_formats;
};

#endif // ULVHTMLHIGHLIGHTER_H
