#ifndef ULVHTMLVIEWER_H
#define ULVHTMLVIEWER_H

#include <QPlainTextEdit>

class ULVHTMLHighLighter;
class ULVModel;

// Read-only, coloured view of HTML text. In the code dock it shows the
// current document's map code with the current area's line marked; the
// export dialog fills one with a whole page through the plain-text calls.
class ULVHTMLViewer : public QPlainTextEdit
{
    Q_OBJECT
public:
    ULVHTMLViewer();
    ~ULVHTMLViewer() override;

    // Shows the document's map code (without colours) and marks the line of
    // its current area; null clears the view.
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

    void colourShownLines();

    ULVModel *m_model = nullptr;              // not owned; only remembered
    ULVHTMLHighLighter *m_highLighter = nullptr; // owned by the text document
    // The text replaceText last put in place, while nothing else has changed
    // the document since.
    QString m_shownText;
    bool m_shownTextValid = false;
    bool m_replacing = false;
};

#endif // ULVHTMLVIEWER_H
