#include "ulvhtmlviewer.h"

#include "ulvitem.h"
#include "ulvmodel.h"

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QCoreApplication>
#include <QFontMetricsF>
#include <QIcon>
#include <QKeyEvent>
#include <QMenu>
#include <QMouseEvent>
#include <QPainter>
#include <QScrollBar>
#include <QShortcut>
#include <QStyleHints>
#include <QTextLayout>
#include <QTimer>
#include <QWheelEvent>

#include <algorithm>
#include <cmath>
#include <cstring>

namespace {

// Room around the text, as a text document leaves it, and the width a text
// cursor would take at the right end.
constexpr qreal Margin = 4;
constexpr int CursorWidth = 1;
// Lines never wrap; a row is laid out as wide as its text.
constexpr qreal RowWidth = qreal(1 << 24);

// Positions p in (from, to] that start a line: after "\n", "\r\n" or a lone "\r".
void findLineStarts(const QByteArray &text, qsizetype from, qsizetype to, std::vector<qsizetype> &starts)
{
    const char *b = text.constData();
    const qsizetype size = text.size();
    qsizetype q = from;
    while (q < to) {
        const void *nl = std::memchr(b + q, '\n', size_t(to - q));
        const qsizetype next = nl ? static_cast<const char *>(nl) - b : to;
        // carriage returns on the way end a line unless a line feed follows
        for (qsizetype c = q; c < next;) {
            const void *cr = std::memchr(b + c, '\r', size_t(next - c));
            if (!cr)
                break;
            c = static_cast<const char *>(cr) - b + 1;
            if (c >= size || b[c] != '\n')
                starts.push_back(c);
        }
        if (!nl)
            break;
        starts.push_back(next + 1);
        q = next + 1;
    }
}

// Characters (code points) of a line of UTF-8: every byte that does not
// continue a multi-byte character.
int characterCount(QByteArrayView bytes)
{
    qsizetype count = 0;
    for (const char c : bytes)
        count += (static_cast<unsigned char>(c) & 0xc0) != 0x80;
    return int(qMin<qsizetype>(count, INT_MAX));
}

// The toolkit's catalogue translates its text menus' entries under this
// context (the program's own catalogue does not hold them).
const char ToolkitTextMenu[] = "QWidgetTextControl";

bool isWordSeparator(QChar c)
{
    switch (c.unicode()) {
    case '.': case ',': case '?': case '!': case '@': case '#': case '$': case ':': case ';': case '-':
    case '<': case '>': case '[': case ']': case '(': case ')': case '{': case '}': case '=': case '/':
    case '+': case '%': case '&': case '^': case '*': case '\'': case '"': case '`': case '~': case '|':
    case '\\':
        return true;
    default:
        return false;
    }
}

} // namespace

// ---- a page of text ------------------------------------------------------

int ULVHTMLViewer::Page::lineCount() const
{
    return int(lineStarts.size());
}

qsizetype ULVHTMLViewer::Page::lineEnd(int line) const
{
    if (line + 1 >= lineCount())
        return text.size();
    qsizetype end = lineStarts[size_t(line) + 1] - 1; // its line break
    if (text.at(end) == '\n' && end > lineStarts[size_t(line)] && text.at(end - 1) == '\r')
        --end;
    return end;
}

QByteArrayView ULVHTMLViewer::Page::lineBytes(int line) const
{
    const qsizetype start = lineStarts[size_t(line)];
    return QByteArrayView(text.constData() + start, lineEnd(line) - start);
}

int ULVHTMLViewer::Page::stateBefore(int line) const
{
    return line > 0 ? endStates[size_t(line) - 1] : int(ULVHTMLHighLighter::NormalState);
}

int ULVHTMLViewer::Page::lineOf(qsizetype offset) const
{
    const auto after = std::upper_bound(lineStarts.begin(), lineStarts.end(), offset);
    return int(after - lineStarts.begin()) - 1;
}

int ULVHTMLViewer::Page::rebuild()
{
    lineStarts.assign(1, 0);
    findLineStarts(text, 0, text.size(), lineStarts);
    lineStarts.shrink_to_fit();
    endStates.assign(lineStarts.size(), qint8(ULVHTMLHighLighter::NormalState));
    endStates.shrink_to_fit();
    int state = ULVHTMLHighLighter::NormalState;
    for (int line = 0; line < lineCount(); ++line) {
        state = ULVHTMLHighLighter::endState(lineBytes(line), state);
        endStates[size_t(line)] = qint8(state);
    }
    measureWidest();
    return lineCount();
}

// The text outside [prefix, size - suffix) is the same before and after. The
// lines the changed stretch touches are cut again; a line start before the
// stretch stays one, except the one just after it (a "\r" before it may now
// meet a "\n"), and so does every line start after it.
int ULVHTMLViewer::Page::replace(QByteArray newText, qsizetype prefix, qsizetype suffix)
{
    const qsizetype delta = newText.size() - text.size();
    const qsizetype oldEnd = text.size() - suffix;
    const int first = prefix > 0 ? lineOf(prefix - 1) : 0;
    const int last = lineOf(oldEnd);
    const bool toEnd = last + 1 >= lineCount();
    text = std::move(newText);

    std::vector<qsizetype> starts;
    const qsizetype from = lineStarts[size_t(first)];
    if (toEnd)
        findLineStarts(text, from, text.size(), starts);
    else
        findLineStarts(text, from, lineStarts[size_t(last) + 1] + delta - 1, starts);

    const auto firstStart = lineStarts.begin() + first + 1;
    lineStarts.erase(firstStart, lineStarts.begin() + last + 1);
    lineStarts.insert(lineStarts.begin() + first + 1, starts.begin(), starts.end());
    for (size_t k = size_t(first) + 1 + starts.size(); k < lineStarts.size(); ++k)
        lineStarts[k] += delta;

    // The lines after the stretch keep their old end states for the scan to
    // compare with: once a line ends as it did, so does every line below it.
    const int added = int(starts.size()) + 1;
    endStates.erase(endStates.begin() + first, endStates.begin() + last + 1);
    endStates.insert(endStates.begin() + first, size_t(added), qint8(ULVHTMLHighLighter::NormalState));
    int state = stateBefore(first);
    int scanned = 0;
    for (int line = first; line < lineCount(); ++line) {
        state = ULVHTMLHighLighter::endState(lineBytes(line), state);
        ++scanned;
        if (line >= first + added && endStates[size_t(line)] == state)
            break;
        endStates[size_t(line)] = qint8(state);
    }
    measureWidest();
    return scanned;
}

// A line has at most as many characters as bytes, so only lines longer in
// bytes than the widest so far are counted.
void ULVHTMLViewer::Page::measureWidest()
{
    widestChars = 0;
    const int count = lineCount();
    for (int line = 0; line < count; ++line) {
        const qsizetype start = lineStarts[size_t(line)];
        const qsizetype bytes = (line + 1 < count ? lineStarts[size_t(line) + 1] : text.size()) - start;
        if (bytes > widestChars)
            widestChars = qMax(widestChars, characterCount(lineBytes(line)));
    }
}

// ---- the viewer ----------------------------------------------------------

ULVHTMLViewer::ULVHTMLViewer()
{
    QFont font(QStringLiteral("Courier"), 10);
    font.setFixedPitch(true);
    font.setStyleHint(QFont::TypeWriter);
    setFont(font);
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    horizontalScrollBar()->setSingleStep(20);
    verticalScrollBar()->setSingleStep(1);
    updateMetrics();
    updateScrollBars();
}

ULVHTMLViewer::~ULVHTMLViewer() = default;

ULVHTMLViewer::Page *ULVHTMLViewer::pageFor(ULVModel *model)
{
    auto found = m_pages.find(model);
    if (found != m_pages.end())
        return found->second.get();
    Page *page = m_pages.emplace(model, std::make_unique<Page>()).first->second.get();
    connect(model, &QObject::destroyed, this, [this, model] { dropPage(model); });
    return page;
}

void ULVHTMLViewer::dropPage(const ULVModel *model)
{
    const auto found = m_pages.find(model);
    if (found == m_pages.end())
        return;
    if (found->second.get() == m_page) {
        showPage(&m_blank);
        setUtf8(QByteArray(), true);
        setCurrentLine(-1);
    }
    if (m_model == model)
        m_model = nullptr;
    m_pages.erase(found);
}

void ULVHTMLViewer::showPage(Page *page)
{
    if (page == m_page)
        return;
    m_page = page;
    m_currentLine = -1;
    textChanged();
    // another text starts at its top, as a fresh view of it would
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    m_top = verticalScrollBar()->value();
}

// The writer puts the <img> element on line 0, the <map> start tag on line 1
// and the k-th area on line k + 2.
void ULVHTMLViewer::updateFromModel(ULVModel *model)
{
    const bool switched = model != m_model;
    m_model = model;
    m_lastScanned = 0;
    if (!m_model) {
        showPage(&m_blank);
        setUtf8(QByteArray(), true);
    } else {
        Page *page = pageFor(m_model);
        showPage(page);
        // A map shown again as it was left keeps its text: its code need not
        // even be written. Its revision changes with every recorded change.
        if (!switched || !page->fromModel || page->revision != m_model->revision()) {
            setUtf8(m_model->shownCode(), false);
            page->revision = m_model->revision();
            page->fromModel = true;
        }
    }

    if (!m_model || !m_model->currentItem()) {
        setCurrentLine(-1);
        return;
    }
    const int position = int(m_model->items().indexOf(m_model->currentItem()));
    setCurrentLine(position + 2);
}

void ULVHTMLViewer::replaceText(const QString &text, bool whole)
{
    setUtf8(text.toUtf8(), whole);
}

void ULVHTMLViewer::setPlainText(const QString &text)
{
    setUtf8(text.toUtf8(), true);
    m_currentLine = -1;
    verticalScrollBar()->setValue(0);
    horizontalScrollBar()->setValue(0);
    m_top = verticalScrollBar()->value();
}

// A change of one area rewrites one line of the map code; only the lines
// that differ, and those below whose colouring state they change, are looked
// at again.
void ULVHTMLViewer::setUtf8(QByteArray text, bool whole)
{
    Page &page = *m_page;
    page.fromModel = false; // updateFromModel says otherwise when it is
    if (whole) {
        page.text = std::move(text);
        m_lastScanned = page.rebuild();
    } else {
        if (text.isSharedWith(page.text)) {
            m_lastScanned = 0;
            return;
        }
        const qsizetype oldSize = page.text.size();
        const qsizetype newSize = text.size();
        const qsizetype common = qMin(oldSize, newSize);
        const char *a = page.text.constData();
        const char *b = text.constData();
        const qsizetype prefix = std::mismatch(a, a + common, b).first - a;
        if (prefix == oldSize && prefix == newSize) {
            // the same bytes: holding the given copy lets an older one go
            // (the model's snapshots are shared with the page)
            page.text = std::move(text);
            m_lastScanned = 0;
            return;
        }
        qsizetype suffix = 0;
        while (suffix < common - prefix && a[oldSize - 1 - suffix] == b[newSize - 1 - suffix])
            ++suffix;
        m_lastScanned = page.replace(std::move(text), prefix, suffix);
    }
    textChanged();
}

void ULVHTMLViewer::textChanged()
{
    m_layouts.clear();
    m_laidOutWidest = 0;
    // a selection's places may no longer exist
    clearSelection();
    updateScrollBars();
    m_top = verticalScrollBar()->value();
    viewport()->update();
}

QString ULVHTMLViewer::toPlainText() const
{
    return QString::fromUtf8(m_page->text);
}

int ULVHTMLViewer::lineCount() const
{
    return m_page->lineCount();
}

QString ULVHTMLViewer::lineText(int line) const
{
    if (line < 0 || line >= lineCount())
        return QString();
    return QString::fromUtf8(m_page->lineBytes(line));
}

int ULVHTMLViewer::lineState(int line) const
{
    if (line < 0 || line >= lineCount())
        return ULVHTMLHighLighter::NormalState;
    return m_page->endStates[size_t(line)];
}

QList<QTextLayout::FormatRange> ULVHTMLViewer::lineRuns(int line) const
{
    QList<QTextLayout::FormatRange> runs;
    if (line >= 0 && line < lineCount())
        m_highLighter.colourLine(lineText(line), m_page->stateBefore(line), &runs);
    return runs;
}

const QTextLayout *ULVHTMLViewer::cachedLayout(int line) const
{
    const auto found = m_layouts.find(line);
    return found == m_layouts.end() ? nullptr : found->second.get();
}

// ---- layout and geometry -------------------------------------------------

QTextLayout *ULVHTMLViewer::layoutFor(int line)
{
    const auto found = m_layouts.find(line);
    if (found != m_layouts.end())
        return found->second.get();

    QString text = QString::fromUtf8(m_page->lineBytes(line));
    QList<QTextLayout::FormatRange> runs;
    m_highLighter.colourLine(text, m_page->stateBefore(line), &runs);
    // A layout breaks its text at these; each line of the text is one row.
    std::replace_if(text.begin(), text.end(), [](QChar c) {
        return c == QChar::LineSeparator || c == QChar::ParagraphSeparator;
    }, QLatin1Char(' '));

    auto layout = std::make_unique<QTextLayout>(text, font());
    QTextOption option;
    option.setWrapMode(QTextOption::NoWrap);
    layout->setTextOption(option);
    layout->setFormats(runs);
    layout->setCacheEnabled(true);
    layout->beginLayout();
    QTextLine row = layout->createLine();
    if (row.isValid()) {
        row.setLeadingIncluded(true);
        row.setLineWidth(RowWidth);
        row.setPosition(QPointF(Margin, 0));
    }
    layout->endLayout();

    // The scroll range grows to the widest line seen, once the paint is over.
    if (row.isValid() && row.naturalTextWidth() > m_laidOutWidest) {
        const int before = documentWidth();
        m_laidOutWidest = row.naturalTextWidth();
        if (documentWidth() != before)
            QTimer::singleShot(0, this, &ULVHTMLViewer::updateScrollBars);
    }
    return m_layouts.emplace(line, std::move(layout)).first->second.get();
}

void ULVHTMLViewer::dropLayoutsOutside(int first, int last)
{
    for (auto it = m_layouts.begin(); it != m_layouts.end();) {
        if (it->first < first || it->first > last)
            it = m_layouts.erase(it);
        else
            ++it;
    }
}

void ULVHTMLViewer::updateMetrics()
{
    // the height a text document gives each line of this font
    QTextLayout probe(QStringLiteral("x"), font());
    probe.beginLayout();
    QTextLine row = probe.createLine();
    row.setLeadingIncluded(true);
    row.setLineWidth(RowWidth);
    probe.endLayout();
    m_lineHeight = row.height();
    if (row.leading() < 0)
        m_lineHeight += std::ceil(row.leading());
    m_lineHeight = qMax<qreal>(1, m_lineHeight);
    m_advance = QFontMetricsF(font()).horizontalAdvance(QLatin1Char('x'));
}

// The widest line: exactly as laid out, or guessed from its characters and
// the fixed pitch for lines not laid out yet.
int ULVHTMLViewer::documentWidth() const
{
    return int(qMax(m_page->widestChars * m_advance, m_laidOutWidest) + 2 * Margin);
}

// The ranges a plain text editor gives: the vertical bar counts lines, and at
// its end the last line sits at the bottom of the view.
void ULVHTMLViewer::updateScrollBars()
{
    const int count = lineCount();
    const int height = viewport()->height();
    int maximum = 0;
    int page = 0;
    if (isVisible()) {
        const qreal room = height - Margin - 1;
        const int fit = room >= m_lineHeight ? int(std::floor(room / m_lineHeight)) : 0;
        page = qMin(count, fit);
        maximum = count - page;
    } else {
        maximum = count - 1;
        const int spacing = fontMetrics().lineSpacing();
        page = spacing > 0 ? height / spacing : 0;
    }
    verticalScrollBar()->setRange(0, qMax(0, maximum));
    verticalScrollBar()->setPageStep(page);
    const int width = viewport()->width();
    horizontalScrollBar()->setRange(0, qMax(0, documentWidth() - width));
    horizontalScrollBar()->setPageStep(width);
}

qreal ULVHTMLViewer::topOffset() const
{
    // the margin above the text shows only at its top
    return m_top == 0 ? Margin : 0;
}

int ULVHTMLViewer::firstVisibleLine() const
{
    return m_top;
}

QRect ULVHTMLViewer::lineRect(int line) const
{
    const qreal y = topOffset() + (line - m_top) * m_lineHeight;
    return QRect(0, int(std::floor(y)), viewport()->width(), int(std::ceil(m_lineHeight)));
}

// As a plain text editor scrolls to its cursor: a line below the view comes
// up to be the last whole line in it, a line above it goes to the top.
void ULVHTMLViewer::ensureLineVisible(int line)
{
    const qreal height = viewport()->height();
    const qreal y = topOffset() + (line - m_top) * m_lineHeight;
    if (y + m_lineHeight >= height) {
        qreal covered = m_lineHeight;
        int top = line;
        while (covered < height && top > 0) {
            --top;
            covered += m_lineHeight;
        }
        const qreal margin = top == 0 ? Margin : 0;
        if (covered + margin > height && top < line)
            ++top;
        verticalScrollBar()->setValue(top);
    } else if (y < 0) {
        verticalScrollBar()->setValue(line);
    }
    m_top = verticalScrollBar()->value();
}

void ULVHTMLViewer::setCurrentLine(int line)
{
    if (line < 0) {
        m_currentLine = -1;
        horizontalScrollBar()->setValue(0);
        viewport()->update();
        return;
    }
    // The mark stands where a text cursor would: it drops any selection.
    clearSelection();
    m_currentLine = qMin(line, lineCount() - 1);
    ensureLineVisible(m_currentLine);
    horizontalScrollBar()->setValue(0);
    viewport()->update();
}

// ---- painting --------------------------------------------------------------

void ULVHTMLViewer::paintEvent(QPaintEvent *event)
{
    QPainter painter(viewport());
    QPointF offset(-horizontalScrollBar()->value(), topOffset());
    QRect exposed = event->rect();
    // the right margin stays clear of the full-width mark
    const int maxX = int(offset.x()) + qMax(viewport()->width(), documentWidth()) - int(Margin) + CursorWidth;
    exposed.setRight(qMin(exposed.right(), maxX));
    painter.setClipRect(exposed);
    painter.setBrushOrigin(offset);
    painter.setPen(palette().text().color());

    QTextCharFormat mark;
    mark.setBackground(QBrush(QColor(224, 222, 228, 255), Qt::SolidPattern));
    mark.setProperty(QTextFormat::FullWidthSelection, true);
    QTextCharFormat selected;
    const QPalette::ColorGroup group = hasFocus() ? QPalette::Active : QPalette::Inactive;
    selected.setBackground(palette().brush(group, QPalette::Highlight));
    selected.setForeground(palette().brush(group, QPalette::HighlightedText));
    const bool selection = hasSelection();
    const Position from = std::min(m_anchor, m_cursor);
    const Position to = std::max(m_anchor, m_cursor);

    const int count = lineCount();
    const int height = viewport()->height();
    int line = m_top;
    for (; line < count; ++line) {
        const qreal top = offset.y();
        if (top + m_lineHeight >= exposed.top() && top <= exposed.bottom()) {
            QTextLayout *layout = layoutFor(line);
            const int length = layout->text().size();
            QList<QTextLayout::FormatRange> ranges;
            if (line == m_currentLine)
                ranges.append({0, length + 1, mark}); // with the line break
            if (selection && from.line <= line && to.line >= line) {
                // a selection that goes on past the line takes in its line break
                const int start = from.line < line ? -1 : from.column;
                const int end = to.line > line ? length + 1 : to.column;
                if (end > start && end > 0)
                    ranges.append({start, end - start, selected});
            }
            layout->draw(&painter, offset, ranges, exposed);
        }
        offset.ry() += m_lineHeight;
        if (offset.y() > height)
            break;
    }
    // only the lines in view keep their layouts
    dropLayoutsOutside(m_top, line);
}

void ULVHTMLViewer::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    updateScrollBars();
    m_top = verticalScrollBar()->value();
}

void ULVHTMLViewer::changeEvent(QEvent *event)
{
    QAbstractScrollArea::changeEvent(event);
    if (event->type() == QEvent::FontChange) {
        updateMetrics();
        m_layouts.clear();
        m_laidOutWidest = 0;
        updateScrollBars();
        m_top = verticalScrollBar()->value();
        viewport()->update();
    }
}

void ULVHTMLViewer::scrollContentsBy(int, int)
{
    m_top = verticalScrollBar()->value();
    viewport()->update();
}

// ---- selection -------------------------------------------------------------

ULVHTMLViewer::Position ULVHTMLViewer::positionAt(const QPoint &point)
{
    const int count = lineCount();
    const qreal y = point.y() - topOffset();
    const int line = m_top + int(std::floor(y / m_lineHeight));
    if (line < 0)
        return {0, 0};
    if (line >= count)
        return {count - 1, int(layoutFor(count - 1)->text().size())};
    QTextLayout *layout = layoutFor(line);
    const QTextLine row = layout->lineAt(0);
    if (!row.isValid())
        return {line, 0};
    return {line, row.xToCursor(point.x() + horizontalScrollBar()->value(), QTextLine::CursorBetweenCharacters)};
}

// The UTF-8 offset of a position; columns count UTF-16 units.
qsizetype ULVHTMLViewer::byteOffset(const Position &position) const
{
    const QByteArrayView bytes = m_page->lineBytes(position.line);
    const qsizetype start = m_page->lineStarts[size_t(position.line)];
    if (position.column <= 0)
        return start;
    qsizetype units = 0;
    qsizetype at = 0;
    while (at < bytes.size() && units < position.column) {
        const unsigned char c = static_cast<unsigned char>(bytes[at]);
        const int length = c < 0x80 ? 1 : c >= 0xf0 ? 4 : c >= 0xe0 ? 3 : c >= 0xc0 ? 2 : 1;
        units += length == 4 ? 2 : 1; // beyond the basic plane: a surrogate pair
        at = qMin(bytes.size(), at + length);
    }
    return start + at;
}

QString ULVHTMLViewer::textBetween(const Position &from, const Position &to) const
{
    const qsizetype a = byteOffset(from);
    const qsizetype b = byteOffset(to);
    return b > a ? QString::fromUtf8(m_page->text.constData() + a, b - a) : QString();
}

bool ULVHTMLViewer::hasSelection() const
{
    return !(m_anchor == m_cursor);
}

QString ULVHTMLViewer::selectedText() const
{
    return textBetween(std::min(m_anchor, m_cursor), std::max(m_anchor, m_cursor));
}

void ULVHTMLViewer::clearSelection()
{
    m_anchor = m_cursor = Position();
    m_unit = Unit::Character;
    m_selecting = false;
    m_autoScroll.stop();
}

void ULVHTMLViewer::setSelection(const Position &anchor, const Position &cursor)
{
    m_anchor = anchor;
    m_cursor = cursor;
    viewport()->update();
}

// The end of a line with its line break: the start of the next line, or the
// end of the text.
ULVHTMLViewer::Position ULVHTMLViewer::afterLine(int line) const
{
    if (line + 1 < lineCount())
        return {line + 1, 0};
    return {line, int(lineText(line).size())};
}

void ULVHTMLViewer::extendSelection(const Position &to)
{
    switch (m_unit) {
    case Unit::Character:
        setSelection(m_anchor, to);
        break;
    case Unit::Word: {
        const auto [start, end] = wordAt(to.line, to.column);
        if (to < m_unitStart)
            setSelection(m_unitEnd, {to.line, start});
        else
            setSelection(m_unitStart, std::max(m_unitEnd, Position{to.line, end}));
        break;
    }
    case Unit::Line: {
        if (to < m_unitStart) {
            setSelection(m_unitEnd, {to.line, 0});
        } else {
            setSelection(m_unitStart, std::max(m_unitEnd, afterLine(to.line)));
        }
        break;
    }
    }
}

// The word a double click takes, as a text cursor finds the start of the word
// under it and then its end: a run of word characters, or of punctuation.
std::pair<int, int> ULVHTMLViewer::wordAt(int line, int column) const
{
    const QString text = lineText(line);
    const int length = int(text.size());
    column = qBound(0, column, length);
    int start = column;
    if (column > 0 && !(column == length && (text.at(column - 1).isSpace() || isWordSeparator(text.at(column - 1))))) {
        int p = column < length ? column + 1 : column;
        while (p > 0 && text.at(p - 1).isSpace())
            --p;
        if (p > 0 && isWordSeparator(text.at(p - 1))) {
            --p;
            while (p > 0 && isWordSeparator(text.at(p - 1)))
                --p;
        } else {
            while (p > 0 && !text.at(p - 1).isSpace() && !isWordSeparator(text.at(p - 1)))
                --p;
        }
        start = p;
    }
    int end = start;
    if (end < length) {
        if (isWordSeparator(text.at(end))) {
            ++end;
            while (end < length && isWordSeparator(text.at(end)))
                ++end;
        } else {
            while (end < length && !text.at(end).isSpace() && !isWordSeparator(text.at(end)))
                ++end;
        }
    }
    return {start, end};
}

// A mouse selection goes to the X11 selection, ready for a middle click.
void ULVHTMLViewer::publishSelection()
{
    QClipboard *clipboard = QGuiApplication::clipboard();
    if (hasSelection() && clipboard->supportsSelection())
        clipboard->setText(selectedText(), QClipboard::Selection);
}

void ULVHTMLViewer::copy()
{
    if (hasSelection())
        QGuiApplication::clipboard()->setText(selectedText());
}

void ULVHTMLViewer::selectAll()
{
    const int last = lineCount() - 1;
    m_unit = Unit::Character;
    setSelection({0, 0}, {last, int(lineText(last).size())});
}

// ---- input -----------------------------------------------------------------

void ULVHTMLViewer::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const Position at = positionAt(point);
    m_lastMouse = point;
    m_selecting = true;
    if (event->modifiers() & Qt::ShiftModifier) {
        // by the word or the line a double or triple click took, if one did
        extendSelection(at);
    } else if (m_tripleClick.isActive()
               && (point - m_tripleClickPoint).manhattanLength() < QApplication::startDragDistance()) {
        // a third click takes the whole line with its line break
        m_tripleClick.stop();
        m_unit = Unit::Line;
        m_unitStart = {at.line, 0};
        m_unitEnd = afterLine(at.line);
        setSelection(m_unitStart, m_unitEnd);
    } else {
        m_unit = Unit::Character;
        setSelection(at, at);
    }
    event->accept();
}

void ULVHTMLViewer::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    m_lastMouse = event->position().toPoint();
    // dragged out of the view: the view follows (see timerEvent)
    if (viewport()->rect().contains(m_lastMouse))
        m_autoScroll.stop();
    else if (!m_autoScroll.isActive())
        m_autoScroll.start(100, this);
    extendSelection(positionAt(m_lastMouse));
    event->accept();
}

void ULVHTMLViewer::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_selecting) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    m_selecting = false;
    m_autoScroll.stop();
    publishSelection();
    event->accept();
}

void ULVHTMLViewer::mouseDoubleClickEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mouseDoubleClickEvent(event);
        return;
    }
    const QPoint point = event->position().toPoint();
    const Position at = positionAt(point);
    m_lastMouse = point;
    m_selecting = true;
    const auto [start, end] = wordAt(at.line, at.column);
    if (end > start) {
        m_unit = Unit::Word;
        m_unitStart = {at.line, start};
        m_unitEnd = {at.line, end};
        setSelection(m_unitStart, m_unitEnd);
    } else {
        m_unit = Unit::Character;
        setSelection(at, at);
    }
    m_tripleClickPoint = point;
    m_tripleClick.start(QApplication::doubleClickInterval(), this);
    publishSelection();
    event->accept();
}

void ULVHTMLViewer::timerEvent(QTimerEvent *event)
{
    if (event->timerId() == m_tripleClick.timerId()) {
        m_tripleClick.stop();
        return;
    }
    if (event->timerId() != m_autoScroll.timerId()) {
        QAbstractScrollArea::timerEvent(event);
        return;
    }
    // The farther out the mouse, the faster the view scrolls toward it.
    const QRect visible = viewport()->rect();
    const QPoint pos = m_lastMouse;
    const int deltaY = qMax(pos.y() - visible.top(), visible.bottom() - pos.y()) - visible.height();
    const int deltaX = qMax(pos.x() - visible.left(), visible.right() - pos.x()) - visible.width();
    int delta = qMax(deltaX, deltaY);
    if (delta >= 0) {
        delta = qMax(delta, 7);
        m_autoScroll.start(4900 / (delta * delta), this);
        if (deltaY > 0)
            verticalScrollBar()->triggerAction(pos.y() < visible.center().y() ? QAbstractSlider::SliderSingleStepSub
                                                                              : QAbstractSlider::SliderSingleStepAdd);
        if (deltaX > 0)
            horizontalScrollBar()->triggerAction(pos.x() < visible.center().x() ? QAbstractSlider::SliderSingleStepSub
                                                                                : QAbstractSlider::SliderSingleStepAdd);
    }
    m_top = verticalScrollBar()->value();
    if (m_selecting)
        extendSelection(positionAt(pos));
}

// The keys of a read-only text editor: copy and select all; Space pages
// down (Shift+Space up); Home and End go to the top and the bottom; arrows
// and page keys scroll.
void ULVHTMLViewer::keyPressEvent(QKeyEvent *event)
{
    if (event == QKeySequence::SelectAll) {
        selectAll();
        publishSelection();
        event->accept();
        return;
    }
    if (event == QKeySequence::Copy) {
        copy();
        event->accept();
        return;
    }
    if (event->key() == Qt::Key_Space) {
        verticalScrollBar()->triggerAction((event->modifiers() & Qt::ShiftModifier) ? QAbstractSlider::SliderPageStepSub
                                                                                    : QAbstractSlider::SliderPageStepAdd);
        event->accept();
        return;
    }
    if (event->modifiers() == Qt::NoModifier && (event->key() == Qt::Key_Home || event->key() == Qt::Key_End)) {
        verticalScrollBar()->triggerAction(event->key() == Qt::Key_Home ? QAbstractSlider::SliderToMinimum
                                                                        : QAbstractSlider::SliderToMaximum);
        event->accept();
        return;
    }
    QAbstractScrollArea::keyPressEvent(event);
}

// Ctrl and the wheel change the size of the text, as in a read-only text editor.
void ULVHTMLViewer::wheelEvent(QWheelEvent *event)
{
    if (event->modifiers() & Qt::ControlModifier) {
        const float range = float(event->angleDelta().y()) / 120.f;
        QFont changed = font();
        const qreal size = changed.pointSizeF() + qreal(range);
        if (range != 0.f && size > 0) {
            changed.setPointSizeF(size);
            setFont(changed);
        }
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

std::unique_ptr<QMenu> ULVHTMLViewer::makeContextMenu()
{
    // The texts of the toolkit's own text menus, so its translation applies.
    // As there, a key that a shortcut of the window takes (the window copies
    // areas with Ctrl+C) is not shown beside the entry.
    const QList<QAction *> windowActions = window()->findChildren<QAction *>();
    const QList<QShortcut *> windowShortcuts = window()->findChildren<QShortcut *>();
    const auto shortcut = [&](QKeySequence::StandardKey key) {
        const QKeySequence sequence(key);
        if (QCoreApplication::testAttribute(Qt::AA_DontShowShortcutsInContextMenus)
            || !QGuiApplication::styleHints()->showShortcutsInContextMenus() || sequence.isEmpty())
            return QString();
        for (const QAction *action : windowActions) {
            if (action->shortcuts().contains(sequence))
                return QString();
        }
        for (const QShortcut *taken : windowShortcuts) {
            if (taken->keys().contains(sequence))
                return QString();
        }
        return QLatin1Char('\t') + sequence.toString(QKeySequence::NativeText);
    };
    auto menu = std::make_unique<QMenu>(this);
    QAction *copyAction = menu->addAction(QCoreApplication::translate(ToolkitTextMenu, "&Copy")
                                              + shortcut(QKeySequence::Copy),
                                          this, &ULVHTMLViewer::copy);
    copyAction->setObjectName(QStringLiteral("edit-copy"));
    if (QIcon::hasThemeIcon(QStringLiteral("edit-copy")))
        copyAction->setIcon(QIcon::fromTheme(QStringLiteral("edit-copy")));
    copyAction->setEnabled(hasSelection());
    menu->addSeparator();
    QAction *allAction = menu->addAction(QCoreApplication::translate(ToolkitTextMenu, "Select All")
                                             + shortcut(QKeySequence::SelectAll),
                                         this, &ULVHTMLViewer::selectAll);
    allAction->setObjectName(QStringLiteral("select-all"));
    if (QIcon::hasThemeIcon(QStringLiteral("edit-select-all")))
        allAction->setIcon(QIcon::fromTheme(QStringLiteral("edit-select-all")));
    allAction->setEnabled(!m_page->text.isEmpty());
    return menu;
}

void ULVHTMLViewer::contextMenuEvent(QContextMenuEvent *event)
{
    // the menu deletes itself once closed
    QMenu *menu = makeContextMenu().release();
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void ULVHTMLViewer::focusInEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusInEvent(event);
    viewport()->update(); // the selection's colours follow the focus
}

void ULVHTMLViewer::focusOutEvent(QFocusEvent *event)
{
    QAbstractScrollArea::focusOutEvent(event);
    viewport()->update();
}

#include "moc_ulvhtmlviewer.cpp"
