#ifndef ULVHTMLVIEWER_H
#define ULVHTMLVIEWER_H

#include <QPlainTextEdit>

#include <memory>
#include <unordered_map>

class QTextDocument;
class ULVHTMLHighLighter;
class ULVModel;

// Read-only, coloured view of HTML text. In the code dock it shows the
// current document's map code with the current area's line marked; the
// export dialog fills one with a whole page through the plain-text calls.
//
// Each map shown keeps its own text document, with its colours, for as long
// as the map exists: going back to a map shows its text again rather than
// laying out its whole code anew, which for tens of thousands of lines costs
// far more than a repaint.
class ULVHTMLViewer : public QPlainTextEdit
{
    Q_OBJECT
public:
    ULVHTMLViewer();
    ~ULVHTMLViewer() override;

    // Shows the document's map code (without colours) and marks the line of
    // its current area; null shows an empty text.
    void updateFromModel(ULVModel *model);
    // Marks one line over the full width and scrolls to it; a negative line
    // removes the mark. The horizontal scroll goes back to the line starts.
    void setCurrentLine(int line);

    ULVHTMLHighLighter *highLighter() const;

    // Puts the text in place, changing only the stretch that differs from the
    // text shown, so that only those lines are coloured again; whole replaces
    // everything (another document). The export dialog shows its page so.
    void replaceText(const QString &text, bool whole = false);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    // Lines coloured beyond those in view, above and below.
    static constexpr int ColourMargin = 100;

    // A text document with its colouring, and what was put in it.
    struct Page {
        QTextDocument *document = nullptr;         // a child of the viewer
        ULVHTMLHighLighter *highLighter = nullptr; // owned by the document
        // True while the document holds the text replaceText last put in
        // place, each line a paragraph, and nothing else has changed it.
        bool shownTextValid = false;
        // The map's revision that text is the code of (0: none).
        quint64 revision = 0;
    };

    std::unique_ptr<Page> makePage();
    void showPage(Page *page);
    // The page of a map, made at its first showing; dropped with the map.
    Page *pageFor(ULVModel *model);
    void dropPage(const ULVModel *model);
    void colourShownLines();

    ULVModel *m_model = nullptr; // not owned; only remembered
    std::unique_ptr<Page> m_blank; // no map: the export dialog's page, or empty
    std::unordered_map<const ULVModel *, std::unique_ptr<Page>> m_pages;
    Page *m_page = nullptr;      // the one shown
    bool m_replacing = false;
};

#endif // ULVHTMLVIEWER_H
