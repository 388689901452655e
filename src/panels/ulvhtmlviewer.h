#ifndef ULVHTMLVIEWER_H
#define ULVHTMLVIEWER_H

#include "ulvhtmlhighlighter.h"

#include <QAbstractScrollArea>
#include <QBasicTimer>
#include <QByteArray>
#include <QPoint>

#include <memory>
#include <unordered_map>
#include <vector>

class QMenu;
class QTextLayout;
class ULVModel;

// Read-only, coloured view of HTML text. In the code dock it shows the
// current document's map code with the current area's line marked; the
// export dialog fills one with a whole page through replaceText().
//
// A map's code can be tens of megabytes. The text is kept as UTF-8 with the
// start of each line and the colouring state each line ends in, a few bytes
// a line; only the lines painted are laid out and coloured, and their layouts
// are dropped once out of view. Each map shown keeps its own page of text for
// as long as the map exists, so going back to a map that did not change costs
// neither writing its code nor scanning it.
class ULVHTMLViewer : public QAbstractScrollArea
{
    Q_OBJECT
public:
    ULVHTMLViewer();
    ~ULVHTMLViewer() override;

    // Shows the document's map code (without colours) and marks the line of
    // its current area; null shows an empty text.
    void updateFromModel(ULVModel *model);
    // Marks one line over the full width and scrolls just enough to show it;
    // a negative line removes the mark. The horizontal scroll goes back to
    // the line starts either way.
    void setCurrentLine(int line);

    // Puts the text in place, changing only the stretch of lines that differs
    // from the text shown, so that only those lines (and the ones below whose
    // colouring they change) are scanned again; whole replaces everything.
    // The export dialog shows its page so.
    void replaceText(const QString &text, bool whole = false);
    // The whole text replaced, the view back at its top, no mark, no selection.
    void setPlainText(const QString &text);
    QString toPlainText() const;

    const ULVHTMLHighLighter *highLighter() const { return &m_highLighter; }

    // What is shown, read back (tests and the benchmarks look here).
    int lineCount() const;
    QString lineText(int line) const;
    // The state open at the end of the line, and the coloured runs it is painted with.
    int lineState(int line) const;
    QList<QTextLayout::FormatRange> lineRuns(int line) const;
    int currentLine() const { return m_currentLine; }
    int firstVisibleLine() const;
    // The line's rectangle in the viewport (it may lie outside it).
    QRect lineRect(int line) const;
    // Lines scanned for their colouring state by the last call that put text
    // in place (0 when the text stayed as it was).
    int linesScannedLastChange() const { return m_lastScanned; }
    // Maps with a page kept.
    int pageCount() const { return int(m_pages.size()); }
    // The layouts kept for painting; the lines in view, no more.
    int cachedLayoutCount() const { return int(m_layouts.size()); }
    const QTextLayout *cachedLayout(int line) const;
    bool hasSelection() const;
    QString selectedText() const;

public Q_SLOTS:
    void copy();
    void selectAll();

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void changeEvent(QEvent *event) override;
    void scrollContentsBy(int dx, int dy) override;
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void wheelEvent(QWheelEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void timerEvent(QTimerEvent *event) override;

private:
    // One text shown: a map's code, or the page or nothing when no map is shown.
    struct Page {
        QByteArray text; // UTF-8, as given
        // Where each line starts; lines end at "\n", "\r\n" or a lone "\r".
        std::vector<qsizetype> lineStarts{0};
        std::vector<qint8> endStates{qint8(ULVHTMLHighLighter::NormalState)};
        int widestChars = 0; // characters of the longest line
        // The map's revision the text is the code of, when fromModel.
        quint64 revision = 0;
        bool fromModel = false;

        int lineCount() const;
        // The end of a line's text, before its line break.
        qsizetype lineEnd(int line) const;
        QByteArrayView lineBytes(int line) const;
        int stateBefore(int line) const;
        int lineOf(qsizetype offset) const;
        // Index and states made anew; returns the lines scanned.
        int rebuild();
        // The text becomes newText, which differs from it only between
        // prefix and suffix; returns the lines scanned.
        int replace(QByteArray newText, qsizetype prefix, qsizetype suffix);
        void measureWidest();
    };

    // A place in the text: a line and a UTF-16 position in it.
    struct Position {
        int line = 0;
        int column = 0;
        bool operator==(const Position &o) const { return line == o.line && column == o.column; }
        bool operator<(const Position &o) const { return line < o.line || (line == o.line && column < o.column); }
    };
    enum class Unit { Character, Word, Line };

    void setUtf8(QByteArray text, bool whole);
    void rebuild(Page &page);
    void showPage(Page *page);
    Page *pageFor(ULVModel *model);
    void dropPage(const ULVModel *model);
    void textChanged();

    QTextLayout *layoutFor(int line);
    void dropLayoutsOutside(int first, int last);
    void updateMetrics();
    int documentWidth() const;
    void updateScrollBars();
    qreal topOffset() const;
    void ensureLineVisible(int line);

    Position positionAt(const QPoint &point);
    qsizetype byteOffset(const Position &position) const;
    QString textBetween(const Position &from, const Position &to) const;
    void setSelection(const Position &anchor, const Position &cursor);
    void extendSelection(const Position &to);
    std::pair<int, int> wordAt(int line, int column) const;
    Position afterLine(int line) const;
    void clearSelection();
    void publishSelection();
    std::unique_ptr<QMenu> makeContextMenu();

    ULVHTMLHighLighter m_highLighter;
    ULVModel *m_model = nullptr; // not owned; only remembered
    Page m_blank;                // no map: the export dialog's page, or empty
    std::unordered_map<const ULVModel *, std::unique_ptr<Page>> m_pages;
    Page *m_page = &m_blank; // the one shown

    // Layouts of the lines last painted, by line; rebuilt when the text, the
    // font or the page changes.
    std::unordered_map<int, std::unique_ptr<QTextLayout>> m_layouts;
    qreal m_lineHeight = 1;
    qreal m_advance = 1;      // of a character of the fixed-pitch font
    qreal m_laidOutWidest = 0; // the widest line laid out since the text changed
    int m_top = 0;            // the first line in view
    int m_currentLine = -1;
    int m_lastScanned = 0;

    Position m_anchor;
    Position m_cursor;
    Unit m_unit = Unit::Character;
    Position m_unitStart; // the word or line a double or triple click took
    Position m_unitEnd;
    bool m_selecting = false;
    QPoint m_lastMouse;
    QBasicTimer m_autoScroll;
    QBasicTimer m_tripleClick;
    QPoint m_tripleClickPoint;
};

#endif // ULVHTMLVIEWER_H
