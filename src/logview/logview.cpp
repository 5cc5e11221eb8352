/*
 * Shows a log one screenful of rows at a time and ties scrolling, selection, search and following
 * of a growing file together. Positions are byte offsets: m_top is the start of the first row
 * shown, and m_anchor and m_caret span the selection. layoutRows() reads the rows from m_top on
 * into m_rows, which painting and the horizontal scroll range then use, so a change of m_top needs
 * a new layout before the bars are updated. Until the document has counted its lines, the vertical
 * bar stands for bytes and no line numbers are shown. Document changes and search results arrive
 * through the signals connected in the constructor.
 */
#include "logview/logview.h"

#include <QFileInfo>
#include <QFontMetricsF>
#include <QLocale>
#include <QPaintEvent>
#include <QPainter>
#include <QScrollBar>

#include <algorithm>

namespace velnora {

namespace {

// The vertical scroll bar holds an int; bytes are mapped onto at most this many steps.
constexpr qint64 maxScrollSteps = qint64(1) << 30;
// Used on both sides of the line numbers and again before the text; xOfIndex(), paintEvent() and
// the horizontal range all have to include it.
constexpr int marginPadding = 8;
// The bar that marks a line, at the margin's outer edge.
constexpr int lineMarkWidth = 3;

} // namespace

LogView::LogView(QWidget *parent)
    : QAbstractScrollArea(parent)
    , m_document(new LogDocument(this))
    , m_search(new LogSearch(this))
    , m_searchProgress(new QTimer(this))
{
    // Refreshes the percentage in the status ten times a second; findNext() and findAll() start
    // the timer, and both finish handlers stop it.
    m_searchProgress->setInterval(100);
    connect(m_searchProgress, &QTimer::timeout, this, [this] { emitStatus(); });
    connect(m_search, &LogSearch::finished, this,
            [this](LogSearch::Outcome outcome, qint64 start, qint64 end, bool wrapped) {
                onSearchFinished(outcome, start, end, wrapped, m_searchForward);
            });
    connect(m_search, &LogSearch::hitsFound, this, &LogView::hitsFound);
    connect(m_search, &LogSearch::allFinished, this, [this](LogSearch::Outcome outcome, qint64 total) {
        m_searchProgress->stop();
        emitStatus();
        emit allHitsFound(outcome, total);
    });
    setFocusPolicy(Qt::StrongFocus);
    viewport()->setCursor(Qt::IBeamCursor);
    setFrameShape(QFrame::NoFrame);
    connect(m_document, &LogDocument::countingProgress, this, [this] { emitStatus(); });
    connect(m_document, &LogDocument::counted, this, [this] { onCounted(); });
    connect(m_document, &LogDocument::appended, this, [this] { onAppended(); });
    connect(m_document, &LogDocument::reset, this, [this] { onReset(); });
    setAppearance(font(), m_colors);
}

// On failure this returns before the top, the caret and the laid-out rows are touched.
bool LogView::openFile(const QString &path, QString *errorText, const QString &encodingKey)
{
    if (!m_document->open(path, errorText, encodingKey))
        return false;
    m_top = m_caret = m_anchor = m_document->dataStart();
    m_goalColumn = -1;
    layoutRows();
    updateScrollBars();
    viewport()->update();
    emitStatus();
    return true;
}

QString LogView::displayName() const
{
    return QFileInfo(m_document->path()).fileName();
}

void LogView::setAppearance(const QFont &font, const LogViewColors &colors)
{
    m_font = font;
    m_colors = colors;
    const QFontMetricsF metrics(m_font);
    m_charWidth = metrics.horizontalAdvance(QLatin1Char('0'));
    // Rounded up so that rows do not overlap, and at least 1 because visibleRowCount() divides by
    // it.
    m_rowHeight = qMax(1, qCeil(metrics.height()));
    QPalette palette = viewport()->palette();
    palette.setColor(QPalette::Base, m_colors.background);
    viewport()->setPalette(palette);
    viewport()->setAutoFillBackground(true);
    layoutRows();
    updateScrollBars();
    viewport()->update();
}

void LogView::setTabWidth(int columns)
{
    m_tabWidth = qMax(1, columns);
    layoutRows();
    viewport()->update();
}

// Counts whole rows only: 610 pixels at 20 a row give 30. layoutRows() asks for one more to fill
// the cut-off strip at the bottom.
int LogView::visibleRowCount() const
{
    return qMax(1, viewport()->height() / m_rowHeight);
}

int LogView::marginWidth() const
{
    const qint64 lines = m_document->isCounting() ? 0 : m_document->lineCount();
    // 1,234,567 lines have 7 digits, so the margin is 8 character widths plus the padding. The
    // minimum of 4 digits also serves while counting, so the margin can widen once the count is
    // in.
    const int digits = qMax(4, int(QString::number(lines).size())) + 1;
    return int(digits * m_charWidth) + 2 * marginPadding;
}

void LogView::layoutRows()
{
    m_rows.clear();
    if (!m_document->path().isEmpty()) {
        const bool counted = !m_document->isCounting();
        qint64 line = counted ? m_document->lineOf(m_top) : -1;
        // A line may span several rows, and only the row that begins it gets a number. If m_top
        // lies inside a line, the first row therefore stays without one.
        bool lineStart = counted && m_document->lineStart(line) == m_top;
        qint64 at = m_top;
        const int wanted = visibleRowCount() + 1;
        while (at >= 0 && int(m_rows.size()) < wanted) {
            VisibleRow visible;
            visible.row = m_document->row(at);
            const QByteArray bytes = m_document->read(visible.row.start, visible.row.end - visible.row.start);
            visible.text = RowText::make(m_document->encoding(), bytes, visible.row.start, m_tabWidth);
            visible.lineNumber = lineStart ? line + 1 : 0;
            if (visible.row.lineEnds) {
                ++line;
                // While counting is under way this stays false, so the meaningless value in line
                // is never shown.
                lineStart = counted;
            } else {
                lineStart = false;
            }
            at = visible.row.next;
            m_rows.push_back(std::move(visible));
        }
    }
}

void LogView::updateScrollBars()
{
    // Changing a range or value makes Qt call scrollContentsBy(), which would call setTop() and
    // come back here; the flag breaks that loop.
    m_settingScrollBars = true;
    QScrollBar *bar = verticalScrollBar();
    const int rows = visibleRowCount();
    const qint64 lines = m_document->lineCount();
    if (!m_document->isCounting() && lines <= maxScrollSteps) {
        // Zero tells scrollContentsBy() that the bar's value is a line index and not a byte
        // position.
        m_bytesPerStep = 0;
        bar->setRange(0, int(qMax<qint64>(0, lines - 1)));
        bar->setPageStep(rows);
        bar->setSingleStep(1);
        bar->setValue(int(qMax<qint64>(0, m_document->lineOf(m_top))));
    } else {
        // Until the lines are counted, the bar stands for the bytes.
        const qint64 span = qMax<qint64>(0, m_document->size() - m_document->dataStart());
        // Rounded up so the range fits: a span of 3 GiB gives 3 bytes a step and 2^30 steps. The
        // minimum of 1 avoids a division by zero and keeps this mode distinct from the line mode.
        m_bytesPerStep = qMax<qint64>(1, (span + maxScrollSteps - 1) / maxScrollSteps);
        bar->setRange(0, int(span / m_bytesPerStep));
        // A row is taken as 100 bytes here: 30 rows at 1 byte a step make a page of 3000 steps.
        bar->setPageStep(int(qMax<qint64>(1, rows * 100 / m_bytesPerStep)));
        bar->setSingleStep(int(qMax<qint64>(1, 100 / m_bytesPerStep)));
        bar->setValue(int((m_top - m_document->dataStart()) / m_bytesPerStep));
    }
    qsizetype widest = 0;
    // Only the rows on screen are measured, so the horizontal range changes while scrolling
    // vertically.
    for (const VisibleRow &row : m_rows)
        widest = qMax(widest, row.text.display.size());
    QScrollBar *horizontal = horizontalScrollBar();
    horizontal->setRange(
        0, qMax(0, int(widest * m_charWidth) + marginWidth() + 2 * marginPadding - viewport()->width()));
    horizontal->setPageStep(viewport()->width());
    horizontal->setSingleStep(qMax(1, int(m_charWidth * 4)));
    m_settingScrollBars = false;
}

void LogView::scrollContentsBy(int, int dy)
{
    if (m_settingScrollBars)
        return;
    if (dy != 0) {
        const int value = verticalScrollBar()->value();
        // The bar's value is absolute, so the size of dy is not needed. In byte mode the position
        // can fall inside a row and is moved to a row start, as setTop() expects.
        if (m_bytesPerStep == 0)
            setTop(m_document->lineStart(value));
        else
            setTop(m_document->rowStartAt(m_document->dataStart() + qint64(value) * m_bytesPerStep));
        return;
    }
    viewport()->update();
}

// Expects the start of a row; a negative value stands for the start of the data.
void LogView::setTop(qint64 rowStart)
{
    if (rowStart < 0)
        rowStart = m_document->dataStart();
    m_top = rowStart;
    // No empty screen below the last row.
    const int rows = visibleRowCount();
    layoutRows();
    // If 30 rows fit but only 12 follow the new top, it moves back 18 rows, or fewer when the
    // start of the file comes first.
    for (int missing = rows - int(m_rows.size()); missing > 0; --missing) {
        const qint64 previous = m_document->previousRow(m_top);
        if (previous < 0)
            break;
        m_top = previous;
    }
    // The rows still begin at the old top here, so they are laid out again from the new one.
    if (int(m_rows.size()) < rows)
        layoutRows();
    updateScrollBars();
    viewport()->update();
}

// Walks from row to row by offset, so it works before the lines are counted. Positive goes down,
// negative up, and either way it ends at the first or last row.
void LogView::scrollByRows(int rows)
{
    qint64 top = m_top;
    for (; rows > 0; --rows) {
        const qint64 next = m_document->row(top).next;
        if (next < 0)
            break;
        top = next;
    }
    for (; rows < 0; ++rows) {
        const qint64 previous = m_document->previousRow(top);
        if (previous < 0)
            break;
        top = previous;
    }
    setTop(top);
}

// Drops the selection and puts the row holding the offset at the top. The file size itself is a
// valid position: the caret after the last byte.
void LogView::goToOffset(qint64 offset)
{
    offset = qBound(m_document->dataStart(), offset, m_document->size());
    m_anchor = m_caret = offset;
    m_goalColumn = -1;
    setTop(m_document->rowStartAt(offset));
    emitStatus();
}

// Top and caret are bounded separately, so the caret may end up outside the visible rows.
void LogView::showAt(qint64 topOffset, qint64 caretOffset)
{
    m_anchor = m_caret = qBound(m_document->dataStart(), caretOffset, m_document->size());
    m_goalColumn = -1;
    setTop(m_document->rowStartAt(qBound(m_document->dataStart(), topOffset, m_document->size())));
    emitStatus();
}

void LogView::goToLine(qint64 line)
{
    line = qMax<qint64>(1, line);
    if (!m_document->isCounting()) {
        // Lines are 1-based here and 0-based in the document; a number past the end goes to the
        // last line.
        goToOffset(m_document->lineStart(qMin(line, m_document->lineCount()) - 1));
        return;
    }
    // The lines on screen give the average length that places the line.
    qint64 bytes = 0;
    qint64 rows = 0;
    for (const VisibleRow &row : m_rows) {
        bytes += (row.row.next >= 0 ? row.row.next : row.row.end) - row.row.start;
        ++rows;
    }
    const qint64 average = rows > 0 ? qMax<qint64>(1, bytes / rows) : 80;
    goToOffset(m_document->lineStartAt(m_document->dataStart() + (line - 1) * average));
}

void LogView::goToEnd()
{
    // The last row is first placed at the top; setTop() then moves back until the screen is full.
    goToOffset(m_document->size());
}

void LogView::onCounted()
{
    layoutRows();
    updateScrollBars();
    viewport()->update();
    emitStatus();
}

void LogView::onAppended()
{
    // Otherwise top, caret and selection stay put, but the rows are still read again, as the new
    // bytes may fall within the screen.
    if (m_following && m_autoScroll) {
        m_anchor = m_caret = m_document->size();
        setTop(m_document->rowStartAt(m_document->size()));
    } else {
        layoutRows();
        updateScrollBars();
        viewport()->update();
    }
    emitStatus();
}

void LogView::onReset()
{
    const qint64 size = m_document->size();
    if (m_following) {
        goToEnd();
        return;
    }
    // The old offsets may lie past the new end, and the old top may no longer be the start of a
    // row.
    m_caret = qMin(m_caret, size);
    m_anchor = qMin(m_anchor, size);
    setTop(m_document->rowStartAt(qMin(m_top, size)));
    emitStatus();
}

void LogView::setFollowing(bool following)
{
    // Without this check, followingChanged would also be emitted when nothing changed.
    if (m_following == following)
        return;
    m_following = following;
    m_document->setFollowing(following);
    if (following && m_autoScroll) {
        m_document->refresh();
        goToEnd();
    }
    emitStatus();
    emit followingChanged(following);
}

qint64 LogView::caretLine() const
{
    const qint64 line = m_document->lineOf(m_caret);
    return line < 0 ? 0 : line + 1;
}

// One thing is shown at a time, in this order: a running search, its note, the counting progress,
// then the caret's line.
QString LogView::statusText() const
{
    const QLocale locale;
    if (m_search->isRunning())
        return tr("Suche … %1 %").arg(m_search->percent());
    if (!m_searchNote.isEmpty())
        return m_searchNote;
    if (m_document->isCounting())
        return tr("Zeilen werden gezählt … %1 %").arg(m_document->countingPercent());
    QString text =
        tr("Zeile %1 von %2").arg(locale.toString(caretLine()), locale.toString(m_document->lineCount()));
    if (m_following)
        text += tr(" – folgt der Datei");
    return text;
}

void LogView::findNext(const SearchPattern &pattern, bool forward)
{
    const qint64 selectionStart = qMin(m_anchor, m_caret);
    const qint64 selectionEnd = qMax(m_anchor, m_caret);
    m_searchForward = forward;
    m_searchNote.clear();
    // With a hit selected at 100 to 105, forward starts at 105 and backward at 100, so the same
    // hit is not found again. Without a selection, an empty hit at the caret is stepped over, or
    // repeated searches would stay there.
    m_search->start(m_document->reader(), m_document->encoding(), m_document->size(), pattern, forward,
                    forward ? selectionEnd : selectionStart, selectionStart == selectionEnd);
    if (m_search->isRunning())
        m_searchProgress->start();
    emitStatus();
}

// Covers the whole log whatever the selection, and leaves the caret alone; results go out through
// hitsFound and allHitsFound.
void LogView::findAll(const SearchPattern &pattern, int maxListed)
{
    m_searchNote.clear();
    m_search->startAll(m_document->reader(), m_document->encoding(), m_document->size(), pattern, maxListed);
    if (m_search->isRunning())
        m_searchProgress->start();
    emitStatus();
}

void LogView::onSearchFinished(LogSearch::Outcome outcome, qint64 start, qint64 end, bool wrapped,
                               bool forward)
{
    m_searchProgress->stop();
    switch (outcome) {
    case LogSearch::Outcome::Found:
        // The hit becomes the selection, which is where the next findNext() starts from.
        m_anchor = start;
        m_caret = end;
        m_goalColumn = -1;
        ensureCaretVisible();
        if (wrapped)
            m_searchNote =
                forward ? tr("Am Anfang des Dokuments fortgesetzt") : tr("Am Ende des Dokuments fortgesetzt");
        break;
    case LogSearch::Outcome::NotFound:
        m_searchNote = tr("Nicht gefunden");
        break;
    case LogSearch::Outcome::TooCostly:
        m_searchNote = tr("Suche abgebrochen: der Ausdruck ist zu aufwendig");
        break;
    case LogSearch::Outcome::Stopped:
        break;
    }
    // The note is shown once; the next move of the caret shows the position again.
    emitStatus();
    m_searchNote.clear();
}

void LogView::emitStatus()
{
    emit statusChanged(statusText());
}

// Measures the text before the index instead of multiplying by m_charWidth, so wide characters are
// placed correctly. Its origin must match textLeft in paintEvent().
qreal LogView::xOfIndex(const VisibleRow &row, qsizetype index) const
{
    const QFontMetricsF metrics(m_font);
    const QString &display = row.text.display;
    return marginWidth() + marginPadding - horizontalScrollBar()->value() +
           metrics.horizontalAdvance(display.left(qBound<qsizetype>(0, index, display.size())));
}

void LogView::paintEvent(QPaintEvent *)
{
    QPainter painter(viewport());
    painter.setFont(m_font);
    const QRect area = viewport()->rect();
    painter.fillRect(area, m_colors.background);
    const int margin = marginWidth();
    const qint64 selectionStart = qMin(m_anchor, m_caret);
    const qint64 selectionEnd = qMax(m_anchor, m_caret);
    const QFontMetricsF metrics(m_font);
    const int textLeft = margin + marginPadding - horizontalScrollBar()->value();
    for (int i = 0; i < int(m_rows.size()); ++i) {
        const VisibleRow &row = m_rows[i];
        const int y = i * m_rowHeight;
        if (y > area.bottom())
            break;
        // An offset where two rows meet belongs to the later one: if a row covers 100 to 180 and
        // its line goes on, a caret at 180 is drawn on the next row. If a line break follows at
        // 180, or the file ends there, it is drawn on this row.
        const bool caretHere = m_caret >= row.row.start &&
                               (m_caret < row.row.next || (row.row.next < 0 && m_caret <= row.row.end) ||
                                (row.row.lineEnds && m_caret <= row.row.end));
        if (caretHere)
            painter.fillRect(QRect(margin, y, area.width() - margin, m_rowHeight), m_colors.currentLine);
        if (selectionStart < selectionEnd && selectionStart <= row.row.end && selectionEnd > row.row.start) {
            const qreal left = xOfIndex(row, row.text.indexOf(qMax(selectionStart, row.row.start)));
            qreal right = xOfIndex(row, row.text.indexOf(qMin(selectionEnd, row.row.end)));
            // Half a character stands for the selected line break, which also makes selected empty
            // lines visible.
            if (selectionEnd > row.row.end && row.row.lineEnds)
                right += m_charWidth / 2;
            painter.fillRect(QRectF(left, y, right - left, m_rowHeight), m_colors.selection);
        }
        painter.setPen(m_colors.text);
        painter.setClipRect(QRect(margin, 0, area.width() - margin, area.height()));
        painter.drawText(QPointF(textLeft, y + metrics.ascent()), row.text.display);
        if (caretHere && hasFocus()) {
            const qreal x = xOfIndex(row, row.text.indexOf(m_caret));
            painter.fillRect(QRectF(x, y, 2, m_rowHeight), m_colors.caret);
        }
        painter.setClipping(false);
    }
    // Painted after the rows to cover a selection that is scrolled to the left beneath it; marks
    // and numbers have to follow.
    painter.fillRect(QRect(0, 0, margin, area.height()), m_colors.margin);
    if (m_lineMarked) {
        for (int i = 0; i < int(m_rows.size()); ++i) {
            if (m_lineMarked(m_rows[i].row.start))
                painter.fillRect(QRect(0, i * m_rowHeight, lineMarkWidth, m_rowHeight), m_lineMarkColor);
        }
    }
    painter.setPen(m_colors.lineNumbers);
    for (int i = 0; i < int(m_rows.size()); ++i) {
        if (m_rows[i].lineNumber > 0)
            painter.drawText(QRect(0, i * m_rowHeight, margin - marginPadding, m_rowHeight),
                             Qt::AlignRight | Qt::AlignVCenter, QString::number(m_rows[i].lineNumber));
    }
}

// The function is kept and called for every laid-out row at each paint, with the row's start even
// where a row continues a line. It should be quick, and what it refers to must stay alive; an
// empty function removes the marks.
void LogView::setLineMarks(std::function<bool(qint64 lineStart)> marked, const QColor &color)
{
    m_lineMarked = std::move(marked);
    m_lineMarkColor = color;
    viewport()->update();
}

void LogView::resizeEvent(QResizeEvent *event)
{
    QAbstractScrollArea::resizeEvent(event);
    // A new height changes how many rows are needed, a new width the horizontal range; m_top stays
    // as it is.
    layoutRows();
    updateScrollBars();
}

} // namespace velnora
