/*
 * Turns keys, mouse and wheel into changes of two byte offsets in the file, m_caret and m_anchor,
 * with the selection lying between them. Keyboard moves work from the document's rows: they find
 * the caret's row, compute a new offset, then scroll it into view and send out the status. The
 * mouse goes the other way, from a point through the laid-out m_rows to an offset, and so depends
 * on that list matching the screen. Moves without Shift pull the anchor along, which empties the
 * selection.
 */
#include "logview/logview.h"

#include <QApplication>
#include <QClipboard>
#include <QFontMetricsF>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QMessageBox>
#include <QMouseEvent>
#include <QScrollBar>
#include <QWheelEvent>

namespace velnora {

namespace {

bool isViewKey(const QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll) || event->matches(QKeySequence::Copy))
        return true;
    // Shift is masked out because it extends the selection with the same keys, and the keypad flag
    // because it tells just where a key sits. Alt and Meta stay in mods, so Alt+Left is left to
    // the window.
    const Qt::KeyboardModifiers mods = event->modifiers() & ~(Qt::ShiftModifier | Qt::KeypadModifier);
    switch (event->key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Home:
    case Qt::Key_End:
        return mods == Qt::NoModifier || mods == Qt::ControlModifier;
    case Qt::Key_G:
        return mods == Qt::ControlModifier;
    default:
        return false;
    }
}

} // namespace

bool LogView::event(QEvent *event)
{
    // The window's own shortcuts (Ctrl+G for the editor's go-to-line among them) must not take
    // the keys this view answers itself.
    if (event->type() == QEvent::ShortcutOverride && isViewKey(static_cast<QKeyEvent *>(event))) {
        // An accepted override makes Qt send the key on as an ordinary key press, so it arrives in
        // keyPressEvent instead of triggering the shortcut.
        event->accept();
        return true;
    }
    return QAbstractScrollArea::event(event);
}

void LogView::keyPressEvent(QKeyEvent *event)
{
    if (event->matches(QKeySequence::SelectAll)) {
        selectAll();
        return;
    }
    if (event->matches(QKeySequence::Copy)) {
        copy();
        return;
    }
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    const bool control = event->modifiers() & Qt::ControlModifier;
    const LogDocument::Row caretRow = m_document->row(m_document->rowStartAt(m_caret));
    switch (event->key()) {
    case Qt::Key_Up:
        moveCaretByRows(-1, extend);
        return;
    case Qt::Key_Down:
        moveCaretByRows(1, extend);
        return;
    case Qt::Key_PageUp:
        // The page scrolls before the caret moves by the same number of rows, so the caret tends
        // to keep its height on screen. In the other order ensureCaretVisible could already move
        // the view, and the page would then scroll on past the caret.
        scrollByRows(-visibleRowCount());
        moveCaretByRows(-visibleRowCount(), extend);
        return;
    case Qt::Key_PageDown:
        scrollByRows(visibleRowCount());
        moveCaretByRows(visibleRowCount(), extend);
        return;
    case Qt::Key_Home:
        moveCaret(control ? m_document->dataStart() : caretRow.start, extend);
        return;
    case Qt::Key_End:
        moveCaret(control ? m_document->size() : caretRow.end, extend);
        return;
    case Qt::Key_Left:
    case Qt::Key_Right: {
        const bool left = event->key() == Qt::Key_Left;
        const QByteArray bytes = m_document->read(caretRow.start, caretRow.end - caretRow.start);
        const RowText text = RowText::make(m_document->encoding(), bytes, caretRow.start, 1);
        qsizetype index = text.indexOf(m_caret);
        if (left && m_caret <= caretRow.start) {
            const qint64 previous = m_document->previousRow(caretRow.start);
            if (previous >= 0)
                moveCaret(m_document->row(previous).end, extend);
            return;
        }
        // From the end of a line, Right goes to the start of the next row and so crosses the line
        // break in one step. A negative next means that no row follows.
        if (!left && m_caret >= caretRow.end) {
            if (caretRow.next >= 0)
                moveCaret(caretRow.next, extend);
            return;
        }
        // Surrogate pairs hold two entries for one character.
        index += left ? -1 : 1;
        // For the letter a and an emoji, display holds three entries: 0 for the letter, 1 and 2
        // for the pair. Right from 1 gives 2, a low surrogate, and goes on to 3; Left from 3
        // passes 2 and stops at 1.
        while (index > 0 && index < text.display.size() && text.display[index].isLowSurrogate())
            index += left ? -1 : 1;
        // The upper bound is display.size(), not one less, since offsets has a further entry for
        // the place after the last character.
        moveCaret(text.offsets[size_t(qBound<qsizetype>(0, index, text.display.size()))], extend);
        return;
    }
    case Qt::Key_G:
        askGoToLine();
        return;
    case Qt::Key_Escape:
        if (m_search->isRunning()) {
            m_search->stop();
            m_searchProgress->stop();
            emitStatus();
            return;
        }
        break;
    default:
        QAbstractScrollArea::keyPressEvent(event);
    }
}

void LogView::moveCaret(qint64 offset, bool extend)
{
    // Callers may pass an offset outside the data; it is clamped here, before ensureCaretVisible
    // looks up its row.
    m_caret = qBound(m_document->dataStart(), offset, m_document->size());
    if (!extend)
        m_anchor = m_caret;
    // With the goal column forgotten, the next Up or Down takes its column from the new place.
    m_goalColumn = -1;
    ensureCaretVisible();
    emitStatus();
}

void LogView::moveCaretByRows(int rows, bool extend)
{
    qint64 rowStart = m_document->rowStartAt(m_caret);
    LogDocument::Row row = m_document->row(rowStart);
    const auto textOf = [this](const LogDocument::Row &of) {
        return RowText::make(m_document->encoding(), m_document->read(of.start, of.end - of.start), of.start,
                             m_tabWidth);
    };
    // A goal column left by the last vertical move wins over the caret's real column. Going from
    // column 40 to a whole line of 10 characters puts the caret at 10 but keeps 40 as the goal, so
    // a longer row after it gets the caret back at 40.
    const qsizetype column = m_goalColumn >= 0 ? m_goalColumn : textOf(row).indexOf(m_caret);
    // Both loops stop early at the last or first row, so a page move near either end goes as far
    // as there are rows.
    for (; rows > 0 && row.next >= 0; --rows)
        row = m_document->row(row.next);
    for (; rows < 0; ++rows) {
        const qint64 previous = m_document->previousRow(row.start);
        if (previous < 0)
            break;
        row = m_document->row(previous);
    }
    const RowText text = textOf(row);
    // A row cut from a long line ends where the next begins; its last place is its last character.
    const qsizetype last = row.lineEnds ? text.display.size() : qMax<qsizetype>(0, text.display.size() - 1);
    m_caret = text.offsets[size_t(qMin(column, last))];
    if (!extend)
        m_anchor = m_caret;
    m_goalColumn = column;
    ensureCaretVisible();
    emitStatus();
}

void LogView::ensureCaretVisible()
{
    const qint64 caretRow = m_document->rowStartAt(m_caret);
    const int rows = visibleRowCount();
    bool visible = false;
    for (int i = 0; i < int(m_rows.size()) && i < rows; ++i)
        visible |= m_rows[i].row.start == caretRow;
    if (!visible) {
        if (caretRow < m_top) {
            setTop(caretRow);
        } else {
            // A caret below the view is to land on the last visible row. The distance in bytes
            // does not tell the number of rows, so the new top is found by stepping back rows - 1
            // times, 29 for 30 visible rows, or fewer at the start of the file.
            qint64 top = caretRow;
            for (int i = 1; i < rows; ++i) {
                const qint64 previous = m_document->previousRow(top);
                if (previous < 0)
                    break;
                top = previous;
            }
            setTop(top);
        }
    }
    // Keep the caret's column in view.
    for (const VisibleRow &row : m_rows) {
        if (row.row.start != caretRow)
            continue;
        const qreal x = xOfIndex(row, row.text.indexOf(m_caret));
        QScrollBar *horizontal = horizontalScrollBar();
        // An x below the margin's width lies under the margin. The jump is eight character widths
        // longer than needed, so text beyond the caret shows too: with a margin of 50, a character
        // width of 8 and x at 40, the bar goes back by 10 + 64.
        if (x < marginWidth())
            horizontal->setValue(horizontal->value() - int(marginWidth() - x) - int(m_charWidth * 8));
        else if (x > viewport()->width() - m_charWidth)
            horizontal->setValue(horizontal->value() + int(x - viewport()->width() + m_charWidth * 8));
        break;
    }
    viewport()->update();
}

qint64 LogView::offsetAt(const QPoint &point) const
{
    if (m_rows.empty())
        return m_document->dataStart();
    // A point above or below the rows, as in a drag out of the window, counts as being on the
    // first or last row.
    const int index = qBound(0, point.y() / m_rowHeight, int(m_rows.size()) - 1);
    const VisibleRow &row = m_rows[size_t(index)];
    // The character whose middle is nearest to the left of the point, by halving.
    qsizetype low = 0;
    qsizetype high = row.text.display.size();
    // With three characters 8 wide starting at 50 and the point at 60, middle 2 has its centre at
    // 62 and lowers high to 1; middle 1 has it at 54 and raises low to 1. Rounding middle up
    // matters: rounded down, it would equal low when one step is left, and the loop would not end.
    while (low < high) {
        const qsizetype middle = (low + high + 1) / 2;
        const qreal left = xOfIndex(row, middle - 1);
        const qreal right = xOfIndex(row, middle);
        if ((left + right) / 2 <= point.x())
            low = middle;
        else
            high = middle - 1;
    }
    return row.text.offsets[size_t(low)];
}

void LogView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton)
        return QAbstractScrollArea::mousePressEvent(event);
    const bool extend = event->modifiers() & Qt::ShiftModifier;
    // Set directly and not through moveCaret, so a click does not scroll the text away under the
    // pointer.
    m_caret = offsetAt(event->position().toPoint());
    if (!extend)
        m_anchor = m_caret;
    m_goalColumn = -1;
    viewport()->update();
    emitStatus();
}

void LogView::mouseMoveEvent(QMouseEvent *event)
{
    if (!(event->buttons() & Qt::LeftButton))
        return;
    const QPoint point = event->position().toPoint();
    // Scrolling comes before offsetAt, which reads the rows on display. The anchor stays where the
    // press put it, so the drag stretches the selection.
    if (point.y() < 0)
        scrollByRows(-1);
    else if (point.y() > viewport()->height())
        scrollByRows(1);
    m_caret = offsetAt(point);
    viewport()->update();
    emitStatus();
}

void LogView::mouseReleaseEvent(QMouseEvent *event)
{
    event->accept();
}

void LogView::wheelEvent(QWheelEvent *event)
{
    // A usual wheel notch reports 120 and so moves three rows. Deltas under 40 come out as 0 and
    // go to the base class, as does turning with Shift.
    const int steps = event->angleDelta().y() / 40;
    if (steps != 0 && !(event->modifiers() & Qt::ShiftModifier)) {
        scrollByRows(-steps);
        event->accept();
        return;
    }
    QAbstractScrollArea::wheelEvent(event);
}

void LogView::select(qint64 anchor, qint64 caret)
{
    // The ends are clamped but not sorted: the anchor may lie after the caret, and selectedText
    // puts them in order.
    m_anchor = qBound(m_document->dataStart(), anchor, m_document->size());
    m_caret = qBound(m_document->dataStart(), caret, m_document->size());
    ensureCaretVisible();
    emitStatus();
}

void LogView::selectAll()
{
    select(m_document->dataStart(), m_document->size());
}

QString LogView::selectedText() const
{
    return m_document->text(qMin(m_anchor, m_caret), qMax(m_anchor, m_caret));
}

void LogView::copy()
{
    // This counts bytes in the file, not characters. A selection of exactly askBeforeCopyBytes is
    // still copied without a question.
    const qint64 bytes = qAbs(m_caret - m_anchor);
    if (bytes == 0)
        return;
    if (bytes > askBeforeCopyBytes) {
        const QString size = QLocale().formattedDataSize(bytes);
        const auto answer = QMessageBox::question(
            this, tr("Große Auswahl kopieren"),
            tr("Die Auswahl ist %1 groß. Sie in die Zwischenablage zu kopieren braucht viel Speicher. "
               "Trotzdem kopieren?")
                .arg(size));
        if (answer != QMessageBox::Yes)
            return;
    }
    QApplication::clipboard()->setText(selectedText());
}

void LogView::askGoToLine()
{
    const bool counting = m_document->isCounting();
    const QString prompt = counting ? tr("Zeile (die Zeilen werden noch gezählt; die Stelle ist geschätzt):")
                                    : tr("Zeile (1 – %1):").arg(QLocale().toString(m_document->lineCount()));
    bool ok = false;
    const QString answer = QInputDialog::getText(this, tr("Gehe zu Zeile"), prompt, QLineEdit::Normal,
                                                 QString::number(caretLine()), &ok);
    if (!ok)
        return;
    const qint64 line = QLocale().toLongLong(answer.trimmed(), &ok);
    const qint64 plain = ok ? line : answer.trimmed().toLongLong(&ok);
    if (ok && plain > 0)
        goToLine(plain);
}

} // namespace velnora
