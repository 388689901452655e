#ifndef ULVHTMLHIGHLIGHTER_H
#define ULVHTMLHIGHLIGHTER_H

#include <QSyntaxHighlighter>
#include <QTextCharFormat>

#include <array>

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

protected:
    void highlightBlock(const QString &text) override;

private:
    std::array<QTextCharFormat, 6> m_formats;
};

#endif // ULVHTMLHIGHLIGHTER_H
