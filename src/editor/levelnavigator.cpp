/*
 * Searches an editor's text for the nearest line in a range of log levels and moves the caret
 * there. A search makes at most two passes over [m_from, m_to): from the caret to one end, then
 * from the other end to where the first began. step() runs slices until its time is up and queues
 * itself again, searchSlice() narrows the range, and finish() ends the search with the signal. A
 * generation counter makes turns queued by an earlier search do nothing.
 */
#include "editor/levelnavigator.h"

#include "editor/editor.h"

#include <QElapsedTimer>
#include <QTimer>

namespace velnora {

namespace {

using Sci = QsciScintillaBase;

// A turn of the event loop gives the search this long before it yields.
constexpr qint64 turnBudgetNs = 8'000'000;

} // namespace

LevelNavigator::LevelNavigator(Editor *editor)
    : QObject(editor)
    , m_editor(editor)
{
}

// The first turn runs at once, so finished() may be emitted before this returns. Kind::Error takes
// in the levels from Error to Fatal, Kind::Warning just its own.
void LevelNavigator::start(Kind kind, bool forward)
{
    cancel();
    if (!m_editor)
        return;
    m_kind = kind;
    m_lowest = kind == Kind::Error ? LogScanner::Level::Error : LogScanner::Level::Warning;
    m_highest = kind == Kind::Error ? LogScanner::Level::Fatal : LogScanner::Level::Warning;
    m_forward = forward;
    m_wrapped = false;
    m_running = true;
    const qsizetype length = m_editor->componentLength();
    const long caretLine =
        m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, m_editor->SendScintilla(Sci::SCI_GETCURRENTPOS));
    // Forward the search starts below the caret's line, backward above it; the caret's own
    // line comes last, after starting over.
    if (forward) {
        m_origin = qsizetype(m_editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, caretLine + 1));
        if (m_origin < 0)
            m_origin = length;
        m_from = m_origin;
        m_to = length;
    } else {
        m_origin = qsizetype(m_editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, caretLine));
        m_from = 0;
        m_to = m_origin;
    }
    step();
}

// No signal follows. A turn already queued holds the old generation and drops out, even if a new
// search has set m_running again.
void LevelNavigator::cancel()
{
    m_running = false;
    ++m_generation;
}

void LevelNavigator::step()
{
    if (!m_running || !m_editor)
        return;
    QElapsedTimer timer;
    timer.start();
    // The clock is read only between slices, so a turn can overrun by one slice.
    while (timer.nsecsElapsed() < turnBudgetNs) {
        if (!searchSlice())
            return;
    }
    const quint64 generation = m_generation;
    QTimer::singleShot(0, this, [this, generation] {
        if (generation == m_generation)
            step();
    });
}

// Reads one slice of whole lines; false once the search has finished.
bool LevelNavigator::searchSlice()
{
    const qsizetype length = m_editor->componentLength();
    // An edit between two turns may have shortened the text.
    m_to = qMin(m_to, length);
    m_from = qMin(m_from, m_to);
    if (m_from >= m_to) {
        if (m_wrapped) {
            finish(-1);
            return false;
        }
        // Start over at the other end, up to where the first pass began.
        m_wrapped = true;
        if (m_forward) {
            m_from = 0;
            m_to = qMin(m_origin, length);
        } else {
            m_from = qMin(m_origin, length);
            m_to = length;
        }
        return true;
    }

    const auto lineStartAfter = [this](qsizetype position) {
        const long line = m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, long(position));
        return qsizetype(m_editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line + 1));
    };
    const auto lineStartOf = [this](qsizetype position) {
        const long line = m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, long(position));
        return qsizetype(m_editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line));
    };
    qsizetype begin = m_from;
    qsizetype end = m_to;
    // Slices break at line starts, so no line is cut in two. With 3 MiB left, a forward slice ends
    // at the first line start after 1 MiB; a line longer than a slice is read whole.
    if (m_forward && m_to - m_from > sliceBytes) {
        end = lineStartAfter(m_from + sliceBytes);
        if (end <= m_from || end > m_to)
            end = m_to;
    } else if (!m_forward && m_to - m_from > sliceBytes) {
        begin = lineStartOf(m_to - sliceBytes);
        if (begin <= m_from || begin >= m_to)
            begin = m_from;
    }
    // The range pointer moves the component's gap at most across this slice.
    const auto *text = reinterpret_cast<const char *>(
        m_editor->SendScintilla(Sci::SCI_GETRANGEPOINTER, long(begin), long(end - begin)));
    const qsizetype found =
        text ? LogScanner::findLine(text, end - begin, m_lowest, m_highest, m_forward) : -1;
    if (found >= 0) {
        finish(begin + found);
        return false;
    }
    if (m_forward)
        m_from = end;
    else
        m_to = begin;
    return true;
}

// The state is settled before the signal, so a slot may start the next search at once.
void LevelNavigator::finish(qsizetype position)
{
    m_running = false;
    ++m_generation;
    int line = -1;
    if (position >= 0) {
        line = int(m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, long(position)));
        m_editor->setCursorLineIndex(line, 0);
        m_editor->ensureLineVisible(line);
    }
    Q_EMIT finished(line, m_wrapped && line >= 0);
}

} // namespace velnora
