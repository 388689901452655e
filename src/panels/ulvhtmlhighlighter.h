#ifndef ULVHTMLHIGHLIGHTER_H
#define ULVHTMLHIGHLIGHTER_H

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>
#include <vector>

class QTextDocument;

// Colours HTML text line by line. Each line starts from the state the line
// before it left (a comment, tag, attribute or doctype may span lines), so a
// change re-colours only as far as the states differ.
class ULVHTMLHighLighter : public QSyntaxHighlighter
{
    Q_OBJECT
public:
    enum Construct {
        Entity = 0,
        Tag = 1,
        AttributeName = 2,
        AttributeValue = 3,
        Comment = 4,
        Doctype = 5
    };

    // The per-line state stored on each text block (what is open at the end
    // of the line). -1 is also what the toolkit reports before the first line.
    enum BlockState {
        NormalState = -1,
        InComment = 0,
        InTag = 1,
        InAttributeName = 2,
        InAttributeValue = 3,
        InDoctype = 4
    };

    explicit ULVHTMLHighLighter(QTextDocument *document);

    void setFormatFor(Construct construct, const QTextCharFormat &format);
    QTextCharFormat formatFor(Construct construct) const;

    // The state open at the end of `line` when it starts in `state`.
    static int endState(QStringView line, int state);

    // From now on lines are coloured only through colourLines(), so a large
    // text costs only the colouring of what is looked at. Every change still
    // brings each line's end state up to date (a scan without formats), so a
    // line coloured late gets exactly the colours and state it would get if
    // every line were coloured. False (and everything stays coloured as
    // before) when the toolkit's own colouring cannot be detached.
    bool setColourOnDemand();
    bool colourOnDemand() const { return m_onDemand; }
    // Colours the lines (block numbers) first to last that are not coloured yet.
    void colourLines(int first, int last);
    // True while colourLines() works: its format changes are no text change.
    bool isColouring() const { return m_colouring; }

protected:
    void highlightBlock(const QString &text) override;

private:
    void noteChange(int from, int removed, int added);

    std::array<QTextCharFormat, 6> m_formats;
    bool m_onDemand = false;
    bool m_colouring = false;
    std::vector<bool> m_coloured; // per line, in on-demand mode
};

#endif // ULVHTMLHIGHLIGHTER_H
