#include "filterview/editortabfilter.h"

#include "editor/editor.h"

#include <QElapsedTimer>

namespace velnora {

namespace {

using Sci = QsciScintillaBase;

// The time one turn of the event loop spends filtering, so typing stays smooth meanwhile.
constexpr qint64 turnBudgetNs = 8'000'000;
constexpr int filterMargin = 1;
// The longest part of a line the pane reads for its row.
constexpr long rowTextBytes = 2000;

bool cutsRows(const Editor *editor)
{
    return editor->cutRule() != LongLines::CutRule::None;
}

// The bytes of the component in [from, to) without the cuts of rows: the document's own.
QByteArray withoutCuts(const Editor *editor, long from, long to)
{
    const char *data = reinterpret_cast<const char *>(
        editor->SendScintilla(Sci::SCI_GETRANGEPOINTER, from, long(to - from)));
    const QByteArrayView text(data, to - from);
    QByteArray own;
    own.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (!LongLines::isCut(text, i, editor->cutRule()))
            own.append(text[i]);
    }
    return own;
}

} // namespace

// Lines are the document's own, whose long lines the component may show in rows: a row is
// never filtered, numbered or marked as a line of its own.
qint64 EditorTabFilter::lineAt(long position) const
{
    if (!cutsRows(m_editor))
        return m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, position);
    int line = 0;
    int index = 0;
    m_editor->trueLineIndexAt(position, &line, &index);
    return line;
}

long EditorTabFilter::lineStart(qint64 line) const
{
    if (!cutsRows(m_editor))
        return m_editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, long(line));
    // The first row of the line, found by the line of each row's start: the editor's own
    // way from a line to its rows trusts line numbers of its cuts that an edit above them
    // leaves behind, while a row's line is counted from the cuts' positions.
    long low = long(line);
    long high = long(m_editor->SendScintilla(Sci::SCI_GETLINECOUNT)) - 1;
    while (low < high) {
        const long row = low + (high - low) / 2;
        if (lineAt(m_editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, row)) < line)
            low = row + 1;
        else
            high = row;
    }
    return m_editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, low);
}

long EditorTabFilter::lineEnd(qint64 line) const
{
    return line + 1 < m_editor->lineCount() ? lineStart(line + 1)
                                            : m_editor->SendScintilla(Sci::SCI_GETLENGTH);
}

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
        const qint64 lastLine = m_editor->lineCount() - 1;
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
    // A cut never ends the text, so an empty last row is an empty last line.
    const int rows = m_editor->lines();
    const int lines = m_editor->lineCount();
    return lines - (lines > 1 && m_editor->SendScintilla(Sci::SCI_LINELENGTH, long(rows - 1)) == 0 ? 1 : 0);
}

void EditorTabFilter::goTo(const FilteredLine &line)
{
    if (!m_editor)
        return;
    if (line.line >= m_editor->lineCount())
        return;
    const long start = lineStart(line.line);
    m_editor->SendScintilla(Sci::SCI_GOTOPOS, start);
    m_editor->ensureLineVisible(int(m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, start)));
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
    markDirty(0, m_editor->lineCount() - 1);
}

void EditorTabFilter::onModified(int position, int modificationType, int length)
{
    if (filter().isEmpty() || !(modificationType & (Sci::SC_MOD_BEFOREINSERT | Sci::SC_MOD_BEFOREDELETE)))
        return;
    settleInsertion();
    const qint64 line = lineAt(position);
    if (modificationType & Sci::SC_MOD_BEFOREINSERT) {
        // How many lines the text brings is known once it is in.
        m_insertLine = line;
        m_linesBeforeInsert = m_editor->lineCount();
        return;
    }
    const qint64 lastLine = lineAt(position + length);
    linesMoved(line, line - lastLine);
    markDirty(line, line);
}

void EditorTabFilter::settleInsertion()
{
    if (m_insertLine < 0 || !m_editor)
        return;
    const qint64 added = m_editor->lineCount() - m_linesBeforeInsert;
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
    const qint64 lineCount = m_editor->lineCount();
    m_dirtyTo = qMin(m_dirtyTo, lineCount - 1);
    if (m_dirtyFrom > m_dirtyTo) {
        m_dirtyFrom = m_dirtyTo = -1;
        return;
    }
    const qint64 first = m_dirtyFrom;
    const long start = lineStart(first);
    // Whole lines up to about a slice, at least one.
    const long limit = qMin(start + long(sliceBytes), long(m_editor->SendScintilla(Sci::SCI_GETLENGTH)));
    const qint64 last = qMax(first, qMin(m_dirtyTo, lineAt(limit)));
    const long end = lineEnd(last);
    QByteArray own;
    QByteArrayView text(reinterpret_cast<const char *>(
                            m_editor->SendScintilla(Sci::SCI_GETRANGEPOINTER, start, long(end - start))),
                        end - start);
    qint64 ownStart = start;
    if (cutsRows(m_editor)) {
        own = withoutCuts(m_editor, start, end);
        text = own;
        ownStart = m_editor->textPosition(start);
    }
    std::vector<LineFilter::Passing> passing;
    filter().scan(text, &passing);
    std::vector<FilteredLine> lines;
    lines.reserve(passing.size());
    for (const LineFilter::Passing &line : passing)
        lines.push_back({first + line.line, ownStart + line.offset});
    const int firstRow = model()->rowAtOrAfter(first);
    model()->replaceRows(firstRow, model()->rowAtOrAfter(last + 1) - firstRow, lines);
    constexpr long mask = 1L << Editor::filterMarker;
    // The marks sit on the component's rows: a line shown in rows carries one on its first.
    const long firstMarkRow = m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, start);
    const long lastMarkRow = m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, qMax(start, end - 1));
    // Lines joined by an edit carry the marker of each: a line may hold it more than once.
    for (long row = m_editor->SendScintilla(Sci::SCI_MARKERNEXT, firstMarkRow, mask);
         row >= 0 && row <= lastMarkRow; row = m_editor->SendScintilla(Sci::SCI_MARKERNEXT, row, mask))
        m_editor->markerDelete(int(row), Editor::filterMarker);
    for (const FilteredLine &line : lines) {
        const long position =
            cutsRows(m_editor) ? m_editor->componentPosition(line.offset) : long(line.offset);
        m_editor->markerAdd(int(m_editor->SendScintilla(Sci::SCI_LINEFROMPOSITION, position)),
                            Editor::filterMarker);
    }
    m_dirtyFrom = last + 1;
    if (m_dirtyFrom > m_dirtyTo)
        m_dirtyFrom = m_dirtyTo = -1;
}

QString EditorTabFilter::rowText(const FilteredLine &line) const
{
    if (!m_editor || line.line >= m_editor->lineCount())
        return {};
    const long start = lineStart(line.line);
    const long end = qMin(lineEnd(line.line), start + rowTextBytes);
    QByteArray bytes = cutsRows(m_editor)
                           ? withoutCuts(m_editor, start, end)
                           : QByteArray(reinterpret_cast<const char *>(m_editor->SendScintilla(
                                            Sci::SCI_GETRANGEPOINTER, start, long(end - start))),
                                        end - start);
    while (bytes.endsWith('\n') || bytes.endsWith('\r'))
        bytes.chop(1);
    return QString::fromUtf8(bytes);
}

} // namespace velnora
