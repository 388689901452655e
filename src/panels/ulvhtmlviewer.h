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

private:
    ULVModel *m_model = nullptr;              // not owned; only remembered
    ULVHTMLHighLighter *m_highLighter = nullptr; // owned by the text document
};

#endif // ULVHTMLVIEWER_H
