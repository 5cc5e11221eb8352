#include "editor/documentbytes.h"
#include "editor/editor.h"
#include "languages/syntaxcoloring.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>

#include <algorithm>
#include <utility>

namespace velnora {

using LongLines::CutRule;

namespace {

long send(const QsciScintillaBase *editor, unsigned int message, long wParam = 0, long lParam = 0)
{
    return editor->SendScintilla(message, static_cast<unsigned long>(wParam), lParam);
}

qsizetype characterCount(const char *data, qsizetype length)
{
    qsizetype continuation = 0;
    for (qsizetype i = 0; i < length; ++i)
        continuation += (uchar(data[i]) & 0xC0) == 0x80;
    return length - continuation;
}

bool holdsLineBreak(const char *data, qsizetype length)
{
    return memchr(data, '\r', size_t(length)) || memchr(data, '\n', size_t(length));
}

// LongLines::isCut asked of the component byte by byte, which leaves its buffer as it is
// (asking for the whole text would move its gap, a copy of megabytes).
bool cutAt(const QsciScintillaBase *editor, CutRule rule, long position)
{
    const long size = send(editor, QsciScintillaBase::SCI_GETLENGTH);
    if (rule == CutRule::None || position < 0 || position >= size ||
        char(send(editor, QsciScintillaBase::SCI_GETCHARAT, position)) != '\r')
        return false;
    return rule == CutRule::EveryCr || position + 1 >= size ||
           char(send(editor, QsciScintillaBase::SCI_GETCHARAT, position + 1)) != '\n';
}

} // namespace

CutRule Editor::rowRuleFor(QByteArrayView utf8, LineEnding eol, qsizetype longest)
{
    if (longest <= LongLines::viewThreshold)
        return CutRule::None;
    const CutRule rule = LongLines::ruleFor(utf8, eol);
    // A cut could not be told from a line break of the document: wrapped, as it is.
    if (rule == CutRule::None)
        wrapLongLines();
    return rule;
}

QByteArray Editor::displayTextFor(QByteArrayView utf8, LineEnding eol, qsizetype longest, CutRule *rule)
{
    *rule = rowRuleFor(utf8, eol, longest);
    return *rule == CutRule::None ? QByteArray() : LongLines::cut(utf8);
}

void Editor::resetLongLineRows()
{
    setCutRule(CutRule::None);
}

void Editor::setCutRule(CutRule rule)
{
    const QString languageBefore = languageId();
    // Positions among rows are not the text's: what the session last took of this text
    // cannot be followed across a change of rows, only taken whole again.
    if (rule != m_cutRule)
        m_changeSpan.forget();
    m_cutRule = rule;
    if (languageId() != languageBefore)
        styleLexer(this);
    updateIdleStyling();
    m_cuts = CutIndex();
    // Matching the bracket at the caret scans the text up to its partner; in minified JSON
    // that is the whole document, on every caret move.
    setBraceMatching(rule == CutRule::None ? SloppyBraceMatch : NoBraceMatch);
    updateIdleStyling();
    // The component would number the rows; the numbers of the document's lines are written
    // into the margin for the rows in view, and rows that continue a line stay blank.
    send(this, SCI_MARGINTEXTCLEARALL);
    setMarginType(0, rule == CutRule::None ? NumberMargin : TextMarginRightJustified);
    numberVisibleRows();
}

void Editor::updateIdleStyling()
{
    // A lexer colours the text up to what is shown: after a jump to the end of tens of
    // megabytes that would take a second, so among rows it catches up in the background
    // instead. Without a lexer nothing would ever be coloured and the background work would
    // never end.
    send(this, SCI_SETIDLESTYLING,
         m_cutRule != CutRule::None && lexer() ? SC_IDLESTYLING_ALL : SC_IDLESTYLING_NONE);
}

void Editor::numberVisibleRows()
{
    if (m_cutRule == CutRule::None || !m_showLineNumbers)
        return;
    const long rows = send(this, SCI_GETLINECOUNT);
    const long firstShown = send(this, SCI_GETFIRSTVISIBLELINE);
    const long shown = send(this, SCI_LINESONSCREEN) + 2;
    for (long visible = firstShown; visible < firstShown + shown; ++visible) {
        const long row = send(this, SCI_DOCLINEFROMVISIBLE, visible);
        if (row >= rows)
            break;
        const long rowStart = send(this, SCI_POSITIONFROMLINE, row);
        const long cutsBefore = rowEndingCutsBefore(rowStart);
        const bool continues = cutsBefore > 0 && m_cuts.positions[size_t(cutsBefore - 1)] == rowStart - 1;
        const QByteArray number = continues ? QByteArray() : QByteArray::number(qint64(row - cutsBefore + 1));
        const long length = send(this, SCI_MARGINGETTEXT, row, 0);
        QByteArray current(length, Qt::Uninitialized);
        if (length > 0)
            SendScintilla(SCI_MARGINGETTEXT, static_cast<uintptr_t>(row), current.data());
        if (current == number)
            continue;
        SendScintilla(SCI_MARGINSETTEXT, static_cast<uintptr_t>(row), number.constData());
        send(this, SCI_MARGINSETSTYLE, row, STYLE_LINENUMBER);
    }
}

QByteArray Editor::strippedRange(qsizetype from, qsizetype to) const
{
    if (m_cutRule == CutRule::None)
        return textRange(from, to);
    return LongLines::strip(characters(), m_cutRule, from, to);
}

int Editor::lineCount() const
{
    const long lines = send(this, SCI_GETLINECOUNT);
    if (m_cutRule == CutRule::None)
        return int(lines);
    ensureCutIndex();
    return int(lines - long(m_cuts.positions.size()));
}

void Editor::shiftCuts(qint64 from, qint64 bytes, qint64 line, qint64 characters) const
{
    auto &positions = m_cuts.positions;
    for (size_t i = size_t(std::lower_bound(positions.cbegin(), positions.cend(), from) - positions.cbegin());
         i < positions.size(); ++i) {
        positions[i] += bytes;
        if (m_cuts.lines[i] == line)
            m_cuts.columns[i] += characters;
    }
}

void Editor::settlePendingInsertion() const
{
    const PendingInsertion pending = std::exchange(m_pendingInsertion, PendingInsertion());
    if (pending.position < 0 || !m_cuts.valid)
        return;
    const QByteArray inserted = textRange(pending.position, pending.position + pending.length);
    if (holdsLineBreak(inserted.constData(), inserted.size())) {
        m_cuts.valid = false;
        return;
    }
    shiftCuts(pending.position, pending.length, pending.line,
              characterCount(inserted.constData(), inserted.size()));
}

void Editor::ensureCutIndex() const
{
    settlePendingInsertion();
    if (m_cuts.valid || m_cutRule == CutRule::None)
        return;
    CutIndex index;
    const QByteArrayView text = characters();
    const char *data = text.data();
    const qsizetype size = text.size();
    qint64 line = 0;
    qint64 column = 0;
    qsizetype from = 0;
    while (from < size) {
        // The next CR or LF; what lies before it is characters of the current line.
        qsizetype stop = from;
        while (stop < size && data[stop] != '\r' && data[stop] != '\n')
            ++stop;
        column += characterCount(data + from, stop - from);
        if (stop >= size)
            break;
        if (data[stop] == '\n' || (stop + 1 < size && data[stop + 1] == '\n')) {
            // A line break of the document; a cut before an LF ends no row of its own.
            ++line;
            column = 0;
            from = stop + (data[stop] == '\r' ? 2 : 1);
            continue;
        }
        if (LongLines::isCut(text, stop, m_cutRule)) {
            index.positions.push_back(stop);
            index.columns.push_back(column);
            index.lines.push_back(line);
        } else {
            // A lone CR the rule keeps: a line break (never so under the rules in use).
            ++line;
            column = 0;
        }
        from = stop + 1;
    }
    index.valid = true;
    m_cuts = std::move(index);
}

long Editor::rowEndingCutsBefore(long position) const
{
    ensureCutIndex();
    return long(std::lower_bound(m_cuts.positions.cbegin(), m_cuts.positions.cend(), qint64(position)) -
                m_cuts.positions.cbegin());
}

void Editor::trueLineIndexAt(long position, int *line, int *index) const
{
    const long displayLine = send(this, SCI_LINEFROMPOSITION, position);
    const long rowStart = send(this, SCI_POSITIONFROMLINE, displayLine);
    const long cutsBefore = rowEndingCutsBefore(rowStart);
    *line = int(displayLine - cutsBefore);
    const QByteArray bytes = textRange(rowStart, position);
    qint64 column = characterCount(bytes.constData(), bytes.size());
    if (cutsBefore > 0 && m_cuts.positions[size_t(cutsBefore - 1)] == rowStart - 1)
        column += m_cuts.columns[size_t(cutsBefore - 1)];
    *index = int(column);
}

long Editor::positionOfTrueLineIndex(int line, int index) const
{
    ensureCutIndex();
    const auto &lines = m_cuts.lines;
    const size_t first =
        size_t(std::lower_bound(lines.cbegin(), lines.cend(), qint64(line)) - lines.cbegin());
    const long displayLines = send(this, SCI_GETLINECOUNT);
    const long firstRow = qMin(long(line) + long(first), qMax(displayLines - 1, 0L));
    long rowStart = send(this, SCI_POSITIONFROMLINE, firstRow);
    qint64 remaining = qMax(index, 0);
    // The last row of the line that starts at or before the index.
    size_t cut = first;
    while (cut < lines.size() && lines[cut] == line && m_cuts.columns[cut] <= index)
        ++cut;
    if (cut > first) {
        rowStart = long(m_cuts.positions[cut - 1]) + 1;
        remaining -= m_cuts.columns[cut - 1];
    }
    const long rowEnd = send(this, SCI_GETLINEENDPOSITION, send(this, SCI_LINEFROMPOSITION, rowStart));
    const QByteArray bytes = textRange(rowStart, rowEnd);
    qsizetype offset = 0;
    while (offset < bytes.size() && remaining > 0) {
        ++offset;
        while (offset < bytes.size() && (uchar(bytes.at(offset)) & 0xC0) == 0x80)
            ++offset;
        --remaining;
    }
    return rowStart + long(offset);
}

void Editor::noteCutChange(long position, int modificationType, const char *text, long length)
{
    // Where the edits since the last look went, for cutRowsAfterEdit.
    m_editFrom = m_editFrom < 0 ? position : qMin(m_editFrom, qint64(position));
    if (modificationType & SC_MOD_BEFOREINSERT)
        m_editTo = m_editTo < position ? position + length : m_editTo + length;
    else
        m_editTo = m_editTo > position + length ? m_editTo - length
                                                : qMax(qint64(position), qMin(m_editTo, qint64(position)));
    if (m_cutRule == CutRule::None)
        return;
    settlePendingInsertion();
    if (!m_cuts.valid)
        return;

    // An edit within one line that touches no line break only shifts the cuts after it.
    const long size = send(this, SCI_GETLENGTH);
    const auto byteAt = [&](long at) {
        return at >= 0 && at < size ? char(send(this, SCI_GETCHARAT, at)) : '\0';
    };
    QByteArray deleted;
    const char *changed = text;
    long after = position;
    if (modificationType & SC_MOD_BEFOREDELETE) {
        deleted = textRange(position, position + length);
        changed = deleted.constData();
        after = position + length;
    }
    const bool joins = (byteAt(position - 1) == '\r' || byteAt(position - 1) == '\n') &&
                       (byteAt(after) == '\n' || byteAt(after) == '\r');
    if (joins || (changed && holdsLineBreak(changed, length))) {
        m_cuts.valid = false;
        return;
    }
    int line = 0;
    int ignored = 0;
    trueLineIndexAt(position, &line, &ignored);
    if (!changed) {
        // The component announces an insertion without its text: looked at once it is in.
        m_pendingInsertion = {position, length, line};
        return;
    }
    const qint64 characters = characterCount(changed, length);
    if (modificationType & SC_MOD_BEFOREINSERT)
        shiftCuts(after, length, line, characters);
    else
        shiftCuts(after, -qint64(length), line, -characters);
}

void Editor::cutRowsAfterEdit()
{
    const qint64 from = m_editFrom;
    const qint64 to = m_editTo;
    m_editFrom = -1;
    m_editTo = -1;
    if (from < 0 || isReadOnly())
        return;
    const long size = send(this, SCI_GETLENGTH);
    const long firstLine = send(this, SCI_LINEFROMPOSITION, long(qMin(from, qint64(size))));
    const long lastLine = send(this, SCI_LINEFROMPOSITION, long(qMin(qMax(from, to), qint64(size))));
    // Rows may grow to twice their length by typing before they are cut again.
    const qsizetype limit = m_cutRule == CutRule::None ? LongLines::viewThreshold : 2 * LongLines::rowChars;
    long longest = 0;
    for (long line = firstLine; line <= lastLine; ++line)
        longest =
            qMax(longest, send(this, SCI_GETLINEENDPOSITION, line) - send(this, SCI_POSITIONFROMLINE, line));
    if (longest <= limit)
        return;
    if (m_cutRule == CutRule::None) {
        if (m_longLinesWrapped)
            return;
        setCutRule(LongLines::ruleFor(characters(), m_eolMode));
        if (m_cutRule == CutRule::None) {
            wrapLongLines();
            return;
        }
    }
    // The document lines the rows belong to, whole.
    long start = send(this, SCI_POSITIONFROMLINE, firstLine);
    while (start > 0 && isCutAt(start - 1))
        start = send(this, SCI_POSITIONFROMLINE, send(this, SCI_LINEFROMPOSITION, start - 1));
    long stop = send(this, SCI_GETLINEENDPOSITION, lastLine);
    while (stop < size && isCutAt(stop))
        stop = send(this, SCI_GETLINEENDPOSITION, send(this, SCI_LINEFROMPOSITION, stop + 1));
    const QByteArray rows = LongLines::cut(strippedRange(start, stop));
    const long caret = send(this, SCI_GETCURRENTPOS);
    int caretLine = 0;
    int caretIndex = 0;
    const bool caretInside = caret >= start && caret <= stop;
    if (caretInside)
        trueLineIndexAt(caret, &caretLine, &caretIndex);
    m_insertingCuts = true;
    send(this, SCI_SETTARGETRANGE, start, stop);
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(rows.size()), rows.constData());
    m_insertingCuts = false;
    m_cuts.valid = false;
    m_editFrom = -1;
    m_editTo = -1;
    if (caretInside)
        send(this, SCI_GOTOPOS, positionOfTrueLineIndex(caretLine, caretIndex));
}

void Editor::moveAcrossCutForKey(const QKeyEvent *event)
{
    // Backspace right after a cut and Delete right before one would take out only the cut:
    // the keystroke would change nothing in the document. They act on the character beyond.
    if (m_cutRule == CutRule::None || hasSelectedText() || event->modifiers() != Qt::NoModifier)
        return;
    const long caret = send(this, SCI_GETCURRENTPOS);
    const long size = send(this, SCI_GETLENGTH);
    if (event->key() == Qt::Key_Backspace && isCutAt(caret - 1))
        send(this, SCI_SETEMPTYSELECTION, caret - 1);
    else if (event->key() == Qt::Key_Delete && caret < size && isCutAt(caret))
        send(this, SCI_SETEMPTYSELECTION, caret + 1);
}

bool Editor::isCutAt(long position) const
{
    return cutAt(this, m_cutRule, position);
}

QMimeData *Editor::toMimeData(const QByteArray &text, bool rectangular) const
{
    // Copied and dragged text is the document's, without the cuts.
    if (m_cutRule == CutRule::None)
        return QsciScintilla::toMimeData(text, rectangular);
    return QsciScintilla::toMimeData(LongLines::strip(text, m_cutRule), rectangular);
}

} // namespace velnora
