#include "document/document.h"
#include "document/documentbytes.h"
#include "editor/editor.h"
#include "editor/syntaxcoloring.h"

#include <QKeyEvent>
#include <QKeySequence>
#include <QMimeData>
#include <QScopeGuard>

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
        m_document->forgetChanges();
    m_cutRule = rule;
    const bool rowsBefore = std::exchange(m_rowsShown, rule != CutRule::None);
    if (languageId() != languageBefore)
        styleLexer(this);
    updateIdleStyling();
    m_cuts = CutIndex();
    // Matching the bracket at the caret scans the text up to its partner; in minified JSON
    // that is the whole document, on every caret move.
    setBraceMatching(rule == CutRule::None ? SloppyBraceMatch : NoBraceMatch);
    updateIdleStyling();
    // The component would number the rows; the numbers of the document's lines are written
    // into the margin for the rows in view, and rows that continue a line stay blank. Only
    // rows have such texts: clearing them visits every line, a third of a second for a
    // decoded file of a hundred megabytes that never had rows.
    if (rowsBefore)
        send(this, SCI_MARGINTEXTCLEARALL);
    setMarginType(0, rule == CutRule::None ? NumberMargin : TextMarginRightJustified);
    numberVisibleRows();
}

void Editor::followRowsShown()
{
    ensureCutIndex();
    const bool shown = m_cutRule != CutRule::None && !m_cuts.positions.empty();
    if (shown == m_rowsShown)
        return;
    // Without rows the document is shown as any other, with its brackets matched and its
    // lines numbered by the component. Its colours stay as the rule made them: a text too
    // large for colours would have to be copied into a document with style bytes, which
    // loses its undo history.
    m_rowsShown = shown;
    updateIdleStyling();
    setBraceMatching(shown ? NoBraceMatch : SloppyBraceMatch);
    send(this, SCI_MARGINTEXTCLEARALL);
    setMarginType(0, shown ? TextMarginRightJustified : NumberMargin);
    numberVisibleRows();
}

void Editor::updateIdleStyling()
{
    // A lexer colours the text up to what is shown: after a jump to the end of tens of
    // megabytes that would take a second, so among rows it catches up in the background
    // instead. Without a lexer nothing would ever be coloured and the background work would
    // never end.
    send(this, SCI_SETIDLESTYLING, m_rowsShown && lexer() ? SC_IDLESTYLING_ALL : SC_IDLESTYLING_NONE);
}

void Editor::numberVisibleRows()
{
    if (!m_rowsShown || !m_showLineNumbers)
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
    // A stretch much shorter than the text is read on its own (with the byte after it, which
    // tells whether a CR at its end is a cut): the component's whole text in one piece would
    // move its gap, a copy of the text after the last edit.
    const qsizetype length = componentLength();
    to = qBound(qsizetype(0), to, length);
    from = qBound(qsizetype(0), from, to);
    if (to - from < length / 4) {
        const qsizetype end = qMin(to + 1, length);
        return LongLines::strip(textRange(from, end), m_cutRule, 0, to - from);
    }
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

qint64 Editor::textLength() const
{
    if (m_cutRule == CutRule::None)
        return componentLength();
    ensureCutIndex();
    return componentLength() - qint64(m_cuts.positions.size());
}

namespace {

// What a stretch of text does to the lines it is in: the line breaks it holds, and the
// characters after the last of them (all of its characters when it holds none). A CR is
// never a character: it is a cut or the first half of a CR LF.
struct Stretch
{
    qint64 breaks = 0;
    qint64 tailCharacters = 0;
};

Stretch measure(QByteArrayView text)
{
    Stretch stretch;
    for (const char byte : text) {
        if (byte == '\n') {
            ++stretch.breaks;
            stretch.tailCharacters = 0;
        } else if (byte != '\r' && (uchar(byte) & 0xC0) != 0x80) {
            ++stretch.tailCharacters;
        }
    }
    return stretch;
}

} // namespace

bool Editor::followInsertion(const CutEdit &edit, QByteArrayView inserted) const
{
    // A CR right before the insertion is a cut or the half of a CR LF depending on what
    // follows it; when that changes, the index is made anew.
    if (m_cutRule == CutRule::LoneCr && edit.before == '\r' && !inserted.isEmpty() &&
        (inserted.front() == '\n') != (edit.after == '\n'))
        return false;
    std::vector<qint64> positions;
    std::vector<qint64> lines;
    std::vector<qint64> columns;
    Stretch stretch;
    for (qsizetype i = 0; i < inserted.size(); ++i) {
        const char byte = inserted.at(i);
        if (byte == '\n') {
            ++stretch.breaks;
            stretch.tailCharacters = 0;
        } else if (byte == '\r') {
            const char next = i + 1 < inserted.size() ? inserted.at(i + 1) : edit.after;
            if (m_cutRule == CutRule::EveryCr || next != '\n') {
                positions.push_back(edit.position + i);
                lines.push_back(edit.line + stretch.breaks);
                columns.push_back(stretch.breaks ? stretch.tailCharacters
                                                 : edit.column + stretch.tailCharacters);
            }
        } else if ((uchar(byte) & 0xC0) != 0x80) {
            ++stretch.tailCharacters;
        }
    }
    auto &index = m_cuts;
    const auto at = size_t(std::lower_bound(index.positions.cbegin(), index.positions.cend(), edit.position) -
                           index.positions.cbegin());
    // The cuts after the insertion on its own line move to the line its last break starts.
    const auto lineEnd =
        size_t(std::upper_bound(index.lines.cbegin() + qsizetype(at), index.lines.cend(), edit.line) -
               index.lines.cbegin());
    for (size_t i = at; i < lineEnd; ++i) {
        if (stretch.breaks > 0) {
            index.lines[i] = edit.line + stretch.breaks;
            index.columns[i] += stretch.tailCharacters - edit.column;
        } else {
            index.columns[i] += stretch.tailCharacters;
        }
    }
    if (stretch.breaks > 0) {
        for (size_t i = lineEnd; i < index.lines.size(); ++i)
            index.lines[i] += stretch.breaks;
    }
    const qint64 bytes = inserted.size();
    for (size_t i = at; i < index.positions.size(); ++i)
        index.positions[i] += bytes;
    index.positions.insert(index.positions.begin() + qsizetype(at), positions.cbegin(), positions.cend());
    index.lines.insert(index.lines.begin() + qsizetype(at), lines.cbegin(), lines.cend());
    index.columns.insert(index.columns.begin() + qsizetype(at), columns.cbegin(), columns.cend());
    return true;
}

bool Editor::followDeletion(const CutEdit &edit, QByteArrayView deleted) const
{
    if (m_cutRule == CutRule::LoneCr && edit.before == '\r' && !deleted.isEmpty() &&
        (deleted.front() == '\n') != (edit.after == '\n'))
        return false;
    const Stretch stretch = measure(deleted);
    const qint64 endLine = edit.line + stretch.breaks;
    const qint64 endColumn = stretch.breaks ? stretch.tailCharacters : edit.column + stretch.tailCharacters;
    auto &index = m_cuts;
    const qint64 end = edit.position + deleted.size();
    const auto first = std::lower_bound(index.positions.cbegin(), index.positions.cend(), edit.position) -
                       index.positions.cbegin();
    const auto last = std::lower_bound(index.positions.cbegin() + first, index.positions.cend(), end) -
                      index.positions.cbegin();
    index.positions.erase(index.positions.begin() + first, index.positions.begin() + last);
    index.lines.erase(index.lines.begin() + first, index.lines.begin() + last);
    index.columns.erase(index.columns.begin() + first, index.columns.begin() + last);
    // The cuts of the line the deletion ends in join the line it starts in.
    const auto lineEnd = size_t(std::upper_bound(index.lines.cbegin() + first, index.lines.cend(), endLine) -
                                index.lines.cbegin());
    for (size_t i = size_t(first); i < lineEnd; ++i) {
        index.lines[i] = edit.line;
        index.columns[i] += edit.column - endColumn;
    }
    if (stretch.breaks > 0) {
        for (size_t i = lineEnd; i < index.lines.size(); ++i)
            index.lines[i] -= stretch.breaks;
    }
    const qint64 bytes = deleted.size();
    for (size_t i = size_t(first); i < index.positions.size(); ++i)
        index.positions[i] -= bytes;
    return true;
}

void Editor::settlePendingInsertion() const
{
    const CutEdit pending = std::exchange(m_pendingInsertion, CutEdit());
    if (pending.position < 0 || !m_cuts.valid)
        return;
    const QByteArray inserted = textRange(pending.position, pending.position + pending.length);
    if (!followInsertion(pending, inserted))
        m_cuts.valid = false;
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
        if (data[stop] == '\n') {
            ++line;
            column = 0;
        } else if (LongLines::isCut(text, stop, m_cutRule)) {
            index.positions.push_back(stop);
            index.columns.push_back(column);
            index.lines.push_back(line);
        }
        // Otherwise the CR of a CR LF, the LF ends the line.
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
    // A CR is no character: the caret may stand between a cut and an LF just typed after it.
    const QByteArray bytes = textRange(rowStart, position);
    qint64 column = characterCount(bytes.constData(), bytes.size()) - bytes.count('\r');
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

    // The index follows the edit: the cuts after it shift, those it takes out go, those it
    // brings come in, and the lines and columns move by the breaks and characters it holds.
    const long size = send(this, SCI_GETLENGTH);
    const auto byteAt = [&](long at) {
        return at >= 0 && at < size ? char(send(this, SCI_GETCHARAT, at)) : '\0';
    };
    const bool deletion = modificationType & SC_MOD_BEFOREDELETE;
    CutEdit edit;
    edit.position = position;
    edit.length = length;
    edit.before = byteAt(position - 1);
    edit.after = byteAt(deletion ? position + length : position);
    int line = 0;
    int column = 0;
    trueLineIndexAt(position, &line, &column);
    edit.line = line;
    edit.column = column;
    bool followed = true;
    if (deletion)
        followed = followDeletion(edit, textRange(position, position + length));
    else if (text)
        followed = followInsertion(edit, QByteArrayView(text, length));
    else
        // The component announces an insertion without its text: looked at once it is in.
        m_pendingInsertion = edit;
    if (!followed)
        m_cuts.valid = false;
}

void Editor::dropCutsBeforeLineFeeds(qint64 from, qint64 to)
{
    // A line break typed or pasted right after a cut makes a CR LF, which the component
    // shows as one line end: the cut ends no row any more and goes.
    const long size = send(this, SCI_GETLENGTH);
    const qint64 first = qMax(from - 1, qint64(0));
    const qint64 last = qMin(to + 1, qint64(size));
    if (m_cutRule != CutRule::EveryCr || last - first < 2)
        return;
    const QByteArray bytes = textRange(first, last);
    for (qsizetype i = bytes.size() - 2; i >= 0; --i) {
        if (bytes.at(i) == '\r' && bytes.at(i + 1) == '\n')
            send(this, SCI_DELETERANGE, long(first + i), 1);
    }
}

void Editor::cutRowsAfterEdit()
{
    // Rows end with their last cut (formatting a long line into short ones) and come back
    // with the first one an edit or an undo makes.
    const auto followRows = qScopeGuard([this] {
        if (m_cutRule != CutRule::None)
            followRowsShown();
    });
    dropCutsBeforeLineFeeds(m_editFrom, m_editTo);
    const qint64 from = m_editFrom;
    const qint64 to = m_editTo;
    m_editFrom = -1;
    m_editTo = -1;
    if (from < 0 || isReadOnly())
        return;
    const long size = send(this, SCI_GETLENGTH);
    const long firstLine = send(this, SCI_LINEFROMPOSITION, long(qMin(from, qint64(size))));
    const long lastLine = send(this, SCI_LINEFROMPOSITION, long(qMin(qMax(from, to), qint64(size))));
    const bool turnsOn = m_cutRule == CutRule::None;
    // Rows may grow to twice their length by typing before they are cut again.
    const qsizetype limit = turnsOn ? LongLines::viewThreshold : 2 * LongLines::rowChars;
    bool tooLong = false;
    for (long line = firstLine; line <= lastLine && !tooLong; ++line) {
        const long start = send(this, SCI_POSITIONFROMLINE, line);
        const long bytes = send(this, SCI_GETLINEENDPOSITION, line) - start;
        if (bytes > limit) {
            // A row of many-byte characters may hold more bytes than characters.
            const QByteArray row = turnsOn ? QByteArray() : textRange(start, start + bytes);
            tooLong = turnsOn || characterCount(row.constData(), row.size()) > limit;
        }
    }
    if (!tooLong)
        return;
    long start = send(this, SCI_POSITIONFROMLINE, firstLine);
    long stop = send(this, SCI_GETLINEENDPOSITION, lastLine);
    if (turnsOn) {
        if (m_longLinesWrapped)
            return;
        setCutRule(LongLines::ruleFor(characters(), m_document->eolMode()));
        if (m_cutRule == CutRule::None) {
            wrapLongLines();
            return;
        }
    }
    // Only the rows the edit touched are cut anew, so that the work stays the size of the
    // edit however long the line is; their rows start where the rows before them end.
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

bool Editor::keyNeedsItsOwnUndoStep(const QKeyEvent *event) const
{
    // Typing and deleting single characters in a row well short of the limit is left to the
    // component, which makes a run of such keys one undo step. Any other key, and one that
    // may make its row too long or join two rows, is one step with the cut it needs.
    if (m_cutRule == CutRule::None)
        return false;
    if (send(this, SCI_GETSELECTIONS) != 1 || hasSelectedText())
        return true;
    const QString typed = event->text();
    const bool typing = !typed.isEmpty() && typed.size() <= 2 && typed.at(0).isPrint() &&
                        !(event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
    const bool deleting = (event->key() == Qt::Key_Backspace || event->key() == Qt::Key_Delete) &&
                          event->modifiers() == Qt::NoModifier;
    if (!typing && !deleting)
        return true;
    const long caret = send(this, SCI_GETCURRENTPOS);
    const long row = send(this, SCI_LINEFROMPOSITION, caret);
    const long rowStart = send(this, SCI_POSITIONFROMLINE, row);
    const long rowEnd = send(this, SCI_GETLINEENDPOSITION, row);
    if (deleting)
        return caret == rowStart || caret == rowEnd;
    // A typed key adds one character; cutRowsAfterEdit cuts rows of more than twice rowChars.
    if (rowEnd - rowStart + 1 <= 2 * LongLines::rowChars)
        return false;
    const QByteArray bytes = textRange(rowStart, rowEnd);
    return characterCount(bytes.constData(), bytes.size()) + 1 > 2 * LongLines::rowChars;
}

bool Editor::isCutAt(long position) const
{
    return cutAt(this, m_cutRule, position);
}

QByteArrayView Editor::searchText(QByteArray *copy) const
{
    if (m_cutRule == CutRule::None)
        return characters();
    *copy = utf8Text();
    return *copy;
}

qint64 Editor::textPosition(long position) const
{
    if (m_cutRule == CutRule::None)
        return position;
    return position - rowEndingCutsBefore(position);
}

long Editor::componentPosition(qint64 position, bool beforeCut) const
{
    if (m_cutRule == CutRule::None)
        return long(position);
    ensureCutIndex();
    // Cut i stands before byte positions[i] - i of the document's own text, which grows with i.
    const auto &positions = m_cuts.positions;
    size_t low = 0;
    size_t high = positions.size();
    while (low < high) {
        const size_t middle = (low + high) / 2;
        const qint64 before = positions[middle] - qint64(middle);
        if (before < position || (!beforeCut && before == position))
            low = middle + 1;
        else
            high = middle;
    }
    return long(position + qint64(low));
}

long Editor::replaceTextRange(qint64 from, qint64 to, QByteArrayView bytes)
{
    const long start = componentPosition(from);
    const long end = qMax(start, componentPosition(to, true));
    beginUndoAction();
    send(this, SCI_SETTARGETRANGE, start, end);
    // The component asserts a text even for a removal, which a null view does not carry.
    SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(bytes.size()),
                  bytes.isEmpty() ? "" : bytes.data());
    const qint64 insertedEnd = textPosition(send(this, SCI_GETTARGETEND));
    cutRowsAfterEdit();
    endUndoAction();
    flushPendingChange();
    return componentPosition(insertedEnd, true);
}

QMimeData *Editor::toMimeData(const QByteArray &text, bool rectangular) const
{
    // Copied and dragged text is the document's, without the cuts.
    if (m_cutRule == CutRule::None)
        return QsciScintilla::toMimeData(text, rectangular);
    return QsciScintilla::toMimeData(LongLines::strip(text, m_cutRule), rectangular);
}

} // namespace velnora
