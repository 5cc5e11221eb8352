#include "filterview/editortabfilter.h"

#include "editor/editor.h"

#include <QElapsedTimer>

namespace velnora {

namespace {

using Sci = QsciScintillaBase;

// The time one turn of the event loop spends filtering, so typing stays smooth meanwhile.
constexpr qint64 turnBudgetNs = 8'000'000;
constexpr int filterMargin = 1;

} // namespace

EditorTabFilter::EditorTabFilter(Editor *editor)
    : TabFilter([this](const FilteredLine &line) { return rowText(line); }, editor)
    , m_editor(editor)
{
    m_idle.setSingleShot(true);
    m_idle.setInterval(0);
    connect(&m_idle, &QTimer::timeout, this, &EditorTabFilter::work);
    editor->markerDefine(QsciScintilla::LeftRectangle, Editor::filterMarker);
    const QColor mark = editor->textAreaPalette().accent;
    editor->setMarkerBackgroundColor(mark, Editor::filterMarker);
    editor->setMarkerForegroundColor(mark, Editor::filterMarker);
    const long mask = editor->SendScintilla(Sci::SCI_GETMARGINMASKN, filterMargin);
    editor->SendScintilla(Sci::SCI_SETMARGINMASKN, filterMargin, mask | (1L << Editor::filterMarker));
    connect(editor, &QsciScintillaBase::SCN_MODIFIED, this,
            [this](int position, int modificationType, const char *, int length) {
                onModified(position, modificationType, length);
            });
    connect(editor, &QsciScintilla::textChanged, this, [this] {
        settleInsertion();
        if (m_dirtyFrom >= 0)
            m_idle.start();
    });
    connect(editor, &Editor::textPutSilently, this, [this](bool replaced) {
        if (filter().isEmpty())
            return;
        if (replaced) {
            refilter();
            emit countsChanged();
            return;
        }
        // Appended: the last line held so far may have been continued.
        const qint64 lastLine = m_editor->SendScintilla(Sci::SCI_GETLINECOUNT) - 1;
        const FilterLinesModel::Lines &lines = model()->lines();
        const qint64 from = lines.empty() ? 0 : lines.back().line;
        markDirty(qMin(from, lastLine), lastLine);
    });
}

qint64 EditorTabFilter::totalLines() const
{
    if (!m_editor)
        return 0;
    // The break at the end starts no line of its own, whatever the line numbers show.
    const int lines = m_editor->lines();
    return lines - (lines > 1 && m_editor->SendScintilla(Sci::SCI_LINELENGTH, long(lines - 1)) == 0 ? 1 : 0);
}

void EditorTabFilter::goTo(const FilteredLine &line)
{
    if (!m_editor)
        return;
    m_editor->setCursorLineIndex(int(line.line), 0);
    m_editor->ensureLineVisible(int(line.line));
}

void EditorTabFilter::refilter()
{
    m_dirtyFrom = m_dirtyTo = -1;
    m_insertLine = -1;
    model()->clear();
    if (!m_editor)
        return;
    m_editor->markerDeleteAll(Editor::filterMarker);
    if (filter().isEmpty())
        return;
    markDirty(0, m_editor->lines() - 1);
}

void EditorTabFilter::onModified(int position, int modificationType, int length)
{
    if (filter().isEmpty() || !(modificationType & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)))
        return;
    settleInsertion();
    const qint64 line = m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, long(position));
    if (modificationType & Sci::SC_MOD_BEFOREINSERT) {
        // How many lines the text brings is known once it is in.
        m_insertLine = line;
        m_linesBeforeInsert = m_editor->SendScintilla(Sci::SCI_GETLINECOUNT);
        return;
    }
    const qint64 lastLine = m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, long(position + length));
    linesMoved(line, line - lastLine);
    markDirty(line, line);
}

void EditorTabFilter::settleInsertion()
{
    if (m_insertLine < 0 || !m_editor)
        return;
    const qint64 added = m_editor->SendScintilla(Sci::SCI_GETLINECOUNT) - m_linesBeforeInsert;
    const qint64 line = std::exchange(m_insertLine, -1);
    linesMoved(line, added);
    markDirty(line, line + qMax<qint64>(0, added));
}

qint64 EditorTabFilter::mapLine(qint64 line, qint64 editLine, qint64 added) const
{
    if (line <= editLine)
        return line;
    return added >= 0 ? line + added : qMax(editLine, line + added);
}

void EditorTabFilter::linesMoved(qint64 editLine, qint64 added)
{
    if (added == 0)
        return;
    // Rows of lines that went away are dropped; the line they joined is filtered again.
    const int first = model()->rowAtOrAfter(editLine + 1);
    if (added < 0)
        model()->replaceRows(first, model()->rowAtOrAfter(editLine - added + 1) - first, {});
    model()->shiftLines(first, added);
    if (m_dirtyFrom >= 0) {
        m_dirtyFrom = mapLine(m_dirtyFrom, editLine, added);
        m_dirtyTo = mapLine(m_dirtyTo, editLine, added);
    }
    emit countsChanged();
}

void EditorTabFilter::markDirty(qint64 first, qint64 last)
{
    if (last < first)
        return;
    if (m_dirtyFrom < 0) {
        m_dirtyFrom = first;
        m_dirtyTo = last;
    } else {
        m_dirtyFrom = qMin(m_dirtyFrom, first);
        m_dirtyTo = qMax(m_dirtyTo, last);
    }
    m_idle.start();
}

void EditorTabFilter::work()
{
    if (!m_editor)
        return;
    settleInsertion();
    QElapsedTimer timer;
    timer.start();
    while (m_dirtyFrom >= 0 && timer.nsecsElapsed() < turnBudgetNs)
        filterSlice();
    if (m_dirtyFrom >= 0)
        m_idle.start();
    emit countsChanged();
}

void EditorTabFilter::filterSlice()
{
    const qint64 lineCount = m_editor->SendScintilla(Sci::SCI_GETLINECOUNT);
    m_dirtyTo = qMin(m_dirtyTo, lineCount - 1);
    if (m_dirtyFrom > m_dirtyTo) {
        m_dirtyFrom = m_dirtyTo = -1;
        return;
    }
    const qint64 first = m_dirtyFrom;
    const long start = m_editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, long(first));
    // Whole lines up to about a slice, at least one.
    const long limit = start + long(sliceBytes);
    qint64 last = qMin(m_dirtyTo, qint64(m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, limit)));
    last = qMax(first, last);
    const long end = last + 1 < lineCount ? m_editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, long(last + 1))
                                          : m_editor->SendScintilla(Sci::SCI_GETLENGTH);
    const char *text = reinterpret_cast<const char *>(
        m_editor->SendScintilla(Sci::SCI_GETRANGEPOINTER, start, long(end - start)));
    std::vector<LineFilter::Passing> passing;
    filter().scan(QByteArrayView(text, end - start), &passing);
    std::vector<FilteredLine> lines;
    lines.reserve(passing.size());
    for (const LineFilter::Passing &line : passing)
        lines.push_back({first + line.line, start + line.offset});
    const int firstRow = model()->rowAtOrAfter(first);
    model()->replaceRows(firstRow, model()->rowAtOrAfter(last + 1) - firstRow, lines);
    constexpr long mask = 1L << Editor::filterMarker;
    // Lines joined by an edit carry the marker of each: a line may hold it more than once.
    for (long line = m_editor->SendScintilla(Sci::SCI_MARKERNEXT, long(first), mask);
         line >= 0 && line <= last; line = m_editor->SendScintilla(Sci::SCI_MARKERNEXT, line, mask))
        m_editor->markerDelete(int(line), Editor::filterMarker);
    for (const FilteredLine &line : lines)
        m_editor->markerAdd(int(line.line), Editor::filterMarker);
    m_dirtyFrom = last + 1;
    if (m_dirtyFrom > m_dirtyTo)
        m_dirtyFrom = m_dirtyTo = -1;
}

QString EditorTabFilter::rowText(const FilteredLine &line) const
{
    if (!m_editor)
        return {};
    QString text = m_editor->text(int(line.line));
    while (text.endsWith(QLatin1Char('\n')) || text.endsWith(QLatin1Char('\r')))
        text.chop(1);
    return text;
}

} // namespace velnora
