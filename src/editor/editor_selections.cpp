/*
 * Gives the editor widget several selections at once: it adds carets by mouse and keyboard, and
 * edits, pastes into or moves the text at each of them. Editing commands collect byte ranges from
 * the component in ascending order and mostly hand them with a transformation to replaceEachRange,
 * which rewrites them in one undo step and reports where they lie now. The callers then set the
 * selections again and call flushPendingChange. m_addingCaret links a Ctrl press to the moves and
 * the release after it, while m_editFrom and m_editTo tell cutRowsAfterEdit which region was
 * edited.
 */
#include "document/document.h"
#include "editor/editor.h"
#include "text/comments.h"

#include <QApplication>
#include <QClipboard>
#include <QKeyEvent>
#include <QMimeData>
#include <QMouseEvent>

#include <algorithm>

namespace velnora {

namespace {

// Shorthand for messages whose two arguments are plain numbers. Messages that pass a text pointer
// call SendScintilla directly.
long send(const QsciScintillaBase *editor, unsigned int message, long wParam = 0, long lParam = 0)
{
    return editor->SendScintilla(message, static_cast<unsigned long>(wParam), lParam);
}

// The mark QScintilla puts on text copied from a rectangle; such text goes back in as one.
const char *const rectangularMime = "text/x-qscintilla-rectangular";

// One pending edit. The range is counted in the text as it was before any replacement, and the
// bytes are UTF-8, so their size can be compared with the range's length.
struct Replacement
{
    Editor::TextRange range;
    QByteArray bytes;
};

} // namespace

void Editor::setUpMultipleSelection()
{
    send(this, SCI_SETMULTIPLESELECTION, 1);
    send(this, SCI_SETADDITIONALSELECTIONTYPING, 1);
    // Each selection receives the whole clipboard on a normal paste. pasteAtCarets relies on this
    // when it falls back to the component's own paste.
    send(this, SCI_SETMULTIPASTE, SC_MULTIPASTE_EACH);
    send(this, SCI_SETRECTANGULARSELECTIONMODIFIER, SCMOD_ALT);
    send(this, SCI_SETMOUSESELECTIONRECTANGULARSWITCH, 1);
    // A rectangle may reach past the end of short lines, as in the peers' column mode.
    send(this, SCI_SETVIRTUALSPACEOPTIONS, SCVS_RECTANGULARSELECTION);
}

namespace {

// The component reads Ctrl on a mouse press as "rectangle" on this platform and never sees Alt
// there; it gets Ctrl for an Alt press instead, so that Alt+drag selects a rectangle.
QMouseEvent withModifiers(const QMouseEvent &event, Qt::KeyboardModifiers modifiers)
{
    return QMouseEvent(event.type(), event.position(), event.scenePosition(), event.globalPosition(),
                       event.button(), event.buttons(), modifiers, event.pointingDevice());
}

// The keypad flag is masked out first, then Ctrl must be the sole modifier: Ctrl+Shift or Ctrl+Alt
// with a click does not add a caret.
bool addsCaret(const QMouseEvent &event)
{
    const Qt::KeyboardModifiers modifiers = event.modifiers() & ~Qt::KeypadModifier;
    return event.button() == Qt::LeftButton && modifiers == Qt::ControlModifier;
}

} // namespace

// Returns the x coordinate where text begins, as the blank strip before the text plus the width of
// each margin. With a strip of 1 and margins of 40 and 16 pixels the result is 57.
int Editor::textAreaLeft() const
{
    int left = int(send(this, SCI_GETMARGINLEFT));
    const int margins = int(send(this, SCI_GETMARGINS));
    for (int margin = 0; margin < margins; ++margin)
        left += int(send(this, SCI_GETMARGINWIDTHN, margin));
    return left;
}

// Ctrl+click in the text adds a caret here and never reaches the base class, which would take Ctrl
// as the start of a rectangle. A Ctrl+click on the margins falls through, so it keeps its usual
// meaning there.
void Editor::mousePressEvent(QMouseEvent *event)
{
    if (addsCaret(*event) && event->position().x() >= textAreaLeft()) {
        const QPoint point = event->position().toPoint();
        const long position = send(this, SCI_POSITIONFROMPOINT, point.x(), point.y());
        if (position >= 0) {
            // The base class does not see this press, so the focus has to be taken here.
            setFocus(Qt::MouseFocusReason);
            // The added selection becomes the main one, which is how mouseMoveEvent finds it again
            // during a drag.
            send(this, SCI_ADDSELECTION, position, position);
            m_addingCaret = true;
            event->accept();
            return;
        }
    }
    // Alt is swapped for Ctrl and other modifiers stay, so Alt+Shift arrives as Ctrl+Shift. The
    // move and release handlers make the same swap, so the base class sees one consistent gesture.
    if (event->modifiers() & Qt::AltModifier) {
        QMouseEvent translated =
            withModifiers(*event, (event->modifiers() & ~Qt::AltModifier) | Qt::ControlModifier);
        QsciScintilla::mousePressEvent(&translated);
        return;
    }
    QsciScintilla::mousePressEvent(event);
}

// While a caret is being added, the moves are kept from the base class, which did not see the
// press that began them.
void Editor::mouseMoveEvent(QMouseEvent *event)
{
    if (m_addingCaret) {
        if (event->buttons() & Qt::LeftButton) {
            const QPoint point = event->position().toPoint();
            const long position = send(this, SCI_POSITIONFROMPOINT, point.x(), point.y());
            // Only the caret end follows the mouse. The anchor stays where the press put it, so a
            // drag turns the new caret into a selection and leaves the others alone.
            send(this, SCI_SETSELECTIONNCARET, send(this, SCI_GETMAINSELECTION), position);
        }
        event->accept();
        return;
    }
    if (event->modifiers() & Qt::AltModifier) {
        QMouseEvent translated =
            withModifiers(*event, (event->modifiers() & ~Qt::AltModifier) | Qt::ControlModifier);
        QsciScintilla::mouseMoveEvent(&translated);
        return;
    }
    QsciScintilla::mouseMoveEvent(event);
}

// Releasing the left button ends the caret gesture begun in mousePressEvent. The release of
// another button goes on to the base class and leaves m_addingCaret set.
void Editor::mouseReleaseEvent(QMouseEvent *event)
{
    if (m_addingCaret && event->button() == Qt::LeftButton) {
        m_addingCaret = false;
        event->accept();
        return;
    }
    if (event->modifiers() & Qt::AltModifier) {
        QMouseEvent translated =
            withModifiers(*event, (event->modifiers() & ~Qt::AltModifier) | Qt::ControlModifier);
        QsciScintilla::mouseReleaseEvent(&translated);
        return;
    }
    QsciScintilla::mouseReleaseEvent(event);
}

int Editor::selectionCount() const
{
    return int(send(this, SCI_GETSELECTIONS));
}

// Returns the selections by ascending start, with from never greater than to, whichever way they
// were dragged. Plain carets have equal ends and are left out unless withEmpty is set.
QList<Editor::TextRange> Editor::selectionRanges(bool withEmpty) const
{
    QList<TextRange> ranges;
    const int count = selectionCount();
    ranges.reserve(count);
    for (int n = 0; n < count; ++n) {
        const TextRange range{int(send(this, SCI_GETSELECTIONNSTART, n)),
                              int(send(this, SCI_GETSELECTIONNEND, n))};
        if (withEmpty || range.from < range.to)
            ranges.append(range);
    }
    // The component's numbering need not follow the text: carets set at 40 and then at 10 must
    // come out as 10, 40. replaceEachRange and selectedLineBlocks depend on this order.
    std::sort(ranges.begin(), ranges.end(),
              [](const TextRange &a, const TextRange &b) { return a.from < b.from; });
    return ranges;
}

bool Editor::hasSelectedRanges() const
{
    return !selectionRanges(false).isEmpty();
}

// The first range replaces whatever was selected and the rest are added, so the last range ends up
// as the main selection. An empty list leaves the selection as it is.
void Editor::selectRanges(const QList<TextRange> &ranges)
{
    if (ranges.isEmpty())
        return;
    // Caret at the end of each range, as after typing or pasting it.
    send(this, SCI_SETSELECTION, ranges.constFirst().to, ranges.constFirst().from);
    for (qsizetype i = 1; i < ranges.size(); ++i)
        send(this, SCI_ADDSELECTION, ranges.at(i).to, ranges.at(i).from);
}

// Ranges must be ascending and must not overlap. Returns the sum of the transformation's counts,
// or 0 if nothing differs or the result would not fit; in that case neither the document nor the
// replaced list is touched.
int Editor::replaceEachRange(const QList<TextRange> &ranges, const Transformation &transformation,
                             QList<TextRange> *replaced)
{
    // The transformation sees the ranges last first, so that what it learns about a range
    // from the positions still holds while it runs.
    QList<Replacement> replacements;
    int count = 0;
    qsizetype growth = 0;
    for (qsizetype i = ranges.size() - 1; i >= 0; --i) {
        const TextRange &range = ranges.at(i);
        const QString input = TextCodec::fromUtf8(strippedRange(range.from, range.to));
        const TextTools::Result result = transformation(input);
        // A result equal to its input is not counted or written, so a command without effect
        // leaves no undo step.
        if (result.count <= 0 || result.text == input)
            continue;
        count += result.count;
        Replacement replacement{range, result.text.toUtf8()};
        growth += replacement.bytes.size() - (range.to - range.from);
        replacements.append(std::move(replacement));
    }
    // The size check covers all replacements together and comes before the first edit, so a
    // refusal cannot leave half of them done.
    if (replacements.isEmpty() || !fitsAfterReplacing(0, growth))
        return 0;

    beginUndoAction();
    // The list runs from the last range to the first, so writing one does not shift the positions
    // of those still to come.
    for (const Replacement &replacement : std::as_const(replacements)) {
        send(this, SCI_SETTARGETRANGE, replacement.range.from, replacement.range.to);
        // The length is passed explicitly, so the text may contain zero bytes.
        SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(replacement.bytes.size()),
                      replacement.bytes.constData());
    }
    // A line the new text makes too long is cut into rows in the same undo step.
    m_editFrom = replacements.constLast().range.from;
    // The list's first entry is the last one in the text, and its end moves by the total growth.
    // If 0–3 grows by 2 and 10–12 by 1, the edited region is 0 to 12 + 3 = 15.
    m_editTo = replacements.constFirst().range.to + growth;
    cutRowsAfterEdit();
    endUndoAction();

    if (replaced) {
        // Where each range lies now; untouched ranges only move.
        replaced->clear();
        qsizetype shift = 0;
        // The replacements were stored last first, so walking them from the back matches them to
        // the ascending ranges.
        qsizetype next = replacements.size() - 1;
        for (const TextRange &range : ranges) {
            qsizetype length = range.to - range.from;
            if (next >= 0 && replacements.at(next).range.from == range.from) {
                length = replacements.at(next).bytes.size();
                --next;
            }
            replaced->append({int(range.from + shift), int(range.from + shift + length)});
            // Later ranges move by the growth so far. If 0–3 becomes 5 bytes, it is reported as
            // 0–5 and shift is 2; a range 10–12 that becomes 3 bytes is then reported as 12–15.
            shift += length - (range.to - range.from);
        }
    }
    return count;
}

// Returns -1 when nothing is selected, 0 when the transformation changed nothing, and otherwise
// its count. Plain carets among the selections are ignored.
int Editor::transformSelection(const Transformation &transformation)
{
    const QList<TextRange> ranges = selectionRanges(false);
    if (ranges.isEmpty())
        return -1;
    // The rectangle's corners are read before the edit so that they can be put back afterwards.
    const bool rectangular = send(this, SCI_SELECTIONISRECTANGLE) != 0;
    const long anchor = send(this, SCI_GETRECTANGULARSELECTIONANCHOR);
    const long caret = send(this, SCI_GETRECTANGULARSELECTIONCARET);
    const long anchorSpace = send(this, SCI_GETRECTANGULARSELECTIONANCHORVIRTUALSPACE);
    const long caretSpace = send(this, SCI_GETRECTANGULARSELECTIONCARETVIRTUALSPACE);

    QList<TextRange> replaced;
    const int count = replaceEachRange(ranges, transformation, &replaced);
    if (count == 0)
        return 0;
    // Lengths are compared range by range, not as a sum: one range growing by a byte while another
    // shrinks by one would still shift the text between them.
    bool sameLengths = true;
    for (qsizetype i = 0; i < ranges.size(); ++i)
        sameLengths =
            sameLengths && ranges.at(i).to - ranges.at(i).from == replaced.at(i).to - replaced.at(i).from;
    if (rectangular && sameLengths) {
        // Nothing moved, so the rectangle still covers the same columns.
        send(this, SCI_SETRECTANGULARSELECTIONANCHOR, anchor);
        // Virtual space is how far a corner stands past the end of its line. Without it, a
        // rectangle over short lines would come back narrower.
        send(this, SCI_SETRECTANGULARSELECTIONANCHORVIRTUALSPACE, anchorSpace);
        send(this, SCI_SETRECTANGULARSELECTIONCARET, caret);
        send(this, SCI_SETRECTANGULARSELECTIONCARETVIRTUALSPACE, caretSpace);
    } else {
        // Select without scrolling the caret into view: that would lay out the whole line up
        // to the caret, and a tool that joins a large text into one line would freeze for
        // seconds. The replaced range starts where the user was looking anyway.
        selectRanges(replaced);
    }
    flushPendingChange();
    return count;
}

// Turns the selections into blocks of whole lines, ascending and separated by at least one line
// that belongs to none. With no selection, the scope decides between the entire document and the
// caret's line.
QList<Editor::TextRange> Editor::selectedLineBlocks(LineScope scope) const
{
    const long lineCount = send(this, SCI_GETLINECOUNT);
    // A line ends where the next one starts, so its line break is included. The last line has no
    // next one and ends with the document.
    const auto lineEnd = [this, lineCount](long line) {
        return line + 1 < lineCount ? send(this, SCI_POSITIONFROMLINE, line + 1) : send(this, SCI_GETLENGTH);
    };
    QList<TextRange> blocks;
    const QList<TextRange> ranges = selectionRanges(true);
    const bool selected = selectionCount() > 1 || hasSelectedRanges();
    if (!selected && scope == LineScope::DocumentWithoutSelection) {
        blocks.append({0, int(send(this, SCI_GETLENGTH))});
        return blocks;
    }
    long lastBlockLine = -2;
    for (const TextRange &range : ranges) {
        const long first = send(this, SCI_LINEFROMPOSITION, range.from);
        long last = send(this, SCI_LINEFROMPOSITION, range.to);
        if (last > first && send(this, SCI_POSITIONFROMLINE, last) == range.to)
            --last;
        // Carets on neighbouring lines (a column of them, a rectangle) make one block, so
        // that sorting them sorts those lines together.
        if (!blocks.isEmpty() && first <= lastBlockLine + 1) {
            if (last > lastBlockLine) {
                blocks.last().to = int(lineEnd(last));
                lastBlockLine = last;
            }
            continue;
        }
        blocks.append({int(send(this, SCI_POSITIONFROMLINE, first)), int(lineEnd(last))});
        lastBlockLine = last;
    }
    return blocks;
}

QString Editor::eolText() const
{
    switch (m_document->eolMode()) {
    case EolCrLf:
        return QStringLiteral("\r\n");
    case EolCr:
        return QStringLiteral("\r");
    default:
        return QStringLiteral("\n");
    }
}

// Runs the transformation on the ranges and then puts each caret and anchor where the place
// callback says. The two lists run in parallel: block k holds the selected lines, range k the text
// rewritten for them, which may be larger. If nothing changes, the selections stay as they are.
void Editor::replaceKeepingCarets(const QList<TextRange> &blocks, const QList<TextRange> &ranges,
                                  const Transformation &transformation, const CaretPlacement &place)
{
    struct Caret
    {
        long caret;
        long anchor;
    };
    // Both ends of each selection are saved before the edit, because the placement works from the
    // old positions.
    QList<Caret> carets;
    for (int n = 0; n < selectionCount(); ++n)
        carets.append({send(this, SCI_GETSELECTIONNCARET, n), send(this, SCI_GETSELECTIONNANCHOR, n)});
    const int main = int(send(this, SCI_GETMAINSELECTION));
    QList<TextRange> replaced;
    if (blocks.isEmpty() || replaceEachRange(ranges, transformation, &replaced) == 0)
        return;
    const auto moved = [&](long position) {
        int k = 0;
        // A position equal to a block's end still belongs to that block. This matters for a
        // selection that ends at the start of the line after it. Positions past the last block
        // stay with the last one.
        while (k + 1 < blocks.size() && position > blocks.at(k).to)
            ++k;
        return qBound(0L, place(k, position, replaced.at(k)), long(componentLength()));
    };
    for (int n = 0; n < carets.size(); ++n) {
        const long caret = moved(carets.at(n).caret);
        const long anchor = moved(carets.at(n).anchor);
        if (n == 0)
            send(this, SCI_SETSELECTION, caret, anchor);
        else
            send(this, SCI_ADDSELECTION, caret, anchor);
    }
    // Each added selection becomes the main one, so the former main selection is chosen again at
    // the end.
    send(this, SCI_SETMAINSELECTION, qMin(main, int(carets.size()) - 1));
    flushPendingChange();
}

void Editor::duplicateCaretLines()
{
    if (isReadOnly())
        return;
    const QList<TextRange> blocks = selectedLineBlocks(LineScope::CaretLines);
    const QString eol = eolText();
    // The original lines stay first: a caret only moves by what was inserted before it.
    replaceKeepingCarets(
        blocks, blocks, [&eol](const QString &text) { return TextTools::duplicateLines(text, eol); },
        [&blocks](int k, long position, const TextRange &now) {
            // If duplicating block 0–4 inserts 4 bytes, block 10–14 now starts at 14, and a caret
            // at 12 goes to 12 + 14 - 10 = 16.
            return position + now.from - blocks.at(k).from;
        });
}

void Editor::deleteCaretLines()
{
    if (isReadOnly())
        return;
    const QList<TextRange> blocks = selectedLineBlocks(LineScope::CaretLines);
    // Every caret of a deleted block lands where the block was.
    replaceKeepingCarets(
        blocks, blocks,
        [](const QString &text) {
            // An empty block, such as the empty line after the final line break, reports 0 and so
            // counts as no change.
            return TextTools::Result{QString(), text.isEmpty() ? 0 : 1};
        },
        [](int, long, const TextRange &now) { return long(now.from); });
}

// Moves the blocks down for a positive direction and up otherwise, by swapping each with its
// neighbouring line. If one block is already at the edge of the document, none of them moves.
void Editor::moveCaretLines(int direction)
{
    if (isReadOnly())
        return;
    const QList<TextRange> blocks = selectedLineBlocks(LineScope::CaretLines);
    const long length = long(componentLength());
    const QString eol = eolText();
    const auto endsWithBreak = [this](long end) {
        const int last = int(send(this, SCI_GETCHARAT, end - 1));
        return last == '\n' || last == '\r';
    };
    // Each range is a block plus the line it changes places with. Blocks have at least one line
    // between them, so the ranges can touch but not overlap, as replaceEachRange requires.
    QList<TextRange> ranges;
    // How far each block's text lies behind its range's start once moved.
    QList<long> offsets;
    for (const TextRange &block : blocks) {
        if (direction > 0) {
            if (block.to >= length || !endsWithBreak(block.to))
                return;
            const long next = send(this, SCI_LINEFROMPOSITION, block.to);
            const long end =
                next + 1 < send(this, SCI_GETLINECOUNT) ? send(this, SCI_POSITIONFROMLINE, next + 1) : length;
            ranges.append({block.from, int(end)});
            // The neighbour that moves above the block pushes it down by its own length, plus a
            // line break if it was the last line and had none. In "ab\ncd" with "\n" breaks,
            // moving "ab" down gives 5 - 3 + 1 = 3, its place in "cd\nab".
            offsets.append(end - block.to + (endsWithBreak(end) ? 0 : long(eol.size())));
        } else {
            if (block.from == 0)
                return;
            const long previous = send(this, SCI_LINEFROMPOSITION, block.from - 1);
            ranges.append({int(send(this, SCI_POSITIONFROMLINE, previous)), block.to});
            // Moving up, the block comes first in its range, so nothing lies before it.
            offsets.append(0);
        }
    }
    replaceKeepingCarets(
        blocks, ranges,
        [&eol, direction](const QString &text) { return TextTools::moveEdgeLine(text, direction > 0, eol); },
        [&blocks, &offsets](int k, long position, const TextRange &now) {
            // Keeps the distance from the block's start. With the offset of 3 from "ab\ncd", a
            // caret after the "a" goes from 1 to 1 - 0 + 0 + 3 = 4.
            return position - blocks.at(k).from + now.from + offsets.at(k);
        });
}

// Removes the block comment that encloses the main caret. Returns false, with the text unchanged,
// if none is found within the searched window.
bool Editor::uncommentAroundCaret(const QString &start, const QString &end)
{
    // Far enough for any comment a user toggles by hand, without copying a large file.
    constexpr long reach = 1 << 20;
    const long caret = send(this, SCI_GETCURRENTPOS);
    const long from = qMax(0L, caret - reach);
    // Only a window around the caret is copied. Offsets found in it are relative to its start, so
    // from is added back before the document is changed.
    const QByteArray text = textRange(from, qMin<qsizetype>(componentLength(), caret + reach));
    const auto comment = Comments::enclosingBlockComment(text, caret - from, start.toUtf8(), end.toUtf8());
    if (!comment)
        return false;
    // The comment's bounds are byte offsets, so the slice is taken from the bytes before decoding;
    // in decoded text the same offsets could point elsewhere.
    const QString enclosed =
        TextCodec::fromUtf8(text.sliced(comment->first, comment->second - comment->first));
    const TextTools::Result result = Comments::toggleBlockComment(enclosed, start, end);
    replaceRange(int(from + comment->first), int(from + comment->second), result.text);
    return true;
}

// Rewrites whole lines and returns the transformation's count, or 0 if nothing changed. Afterwards
// the new lines are selected, unless the whole document was processed for want of a selection;
// then the caret returns to its line.
int Editor::transformLines(const Transformation &transformation, LineScope scope)
{
    const bool selected = selectionCount() > 1 || hasSelectedRanges();
    // The line number is kept instead of the position, since text before the caret may change
    // length.
    const long cursorLine = send(this, SCI_LINEFROMPOSITION, send(this, SCI_GETCURRENTPOS));
    const QList<TextRange> blocks = selectedLineBlocks(scope);
    QList<TextRange> replaced;
    const int count = replaceEachRange(blocks, transformation, &replaced);
    if (count == 0)
        return 0;
    if (selected || scope == LineScope::CaretLines) {
        selectRanges(replaced);
    } else {
        const long line = qMin(cursorLine, qMax(send(this, SCI_GETLINECOUNT) - 1, 0L));
        send(this, SCI_GOTOLINE, line);
    }
    flushPendingChange();
    return count;
}

// Does the work of transformLines on the component's UTF-8 bytes without converting them, and
// writes back only the stretch of lines that differs. This spares large documents a full copy to
// QString and a full replacement.
int Editor::transformWholeLines(const Utf8Transformation &transformation)
{
    if (showsLongLinesInRows()) {
        // Rows hold cuts the document does not: the lines go through the text without them.
        return transformLines([&transformation](const QString &text) {
            // The same transformation is used through a conversion to UTF-8 and back, so callers
            // need not know which way is taken.
            const LineOperations::Utf8Result result = transformation(QByteArrayView(text.toUtf8()));
            return TextTools::Result{QString::fromUtf8(result.text), result.count};
        });
    }
    const bool selected = selectionCount() > 1 || hasSelectedRanges();
    const long cursorLine = send(this, SCI_LINEFROMPOSITION, send(this, SCI_GETCURRENTPOS));
    const QList<TextRange> blocks = selectedLineBlocks(LineScope::DocumentWithoutSelection);
    // The complete new text of one block, with the part of it that differs. The offsets in
    // difference count from the block's start, so from must be added to reach document positions.
    struct Change
    {
        qsizetype from = 0;
        QByteArray result;
        LineDifference difference;
    };
    // Last block first, so that the positions of those before stay as they are.
    std::vector<Change> changes;
    // One entry for each block, changed or not, because the selection is rebuilt from all of them
    // below.
    QList<qsizetype> lengths(blocks.size());
    int count = 0;
    qsizetype growth = 0;
    for (qsizetype i = blocks.size() - 1; i >= 0; --i) {
        const TextRange &block = blocks.at(i);
        const qsizetype length = block.to - block.from;
        lengths[i] = length;
        if (length == 0)
            continue;
        // The component's own bytes, valid until the next change; only the gap may move.
        const auto *bytes =
            reinterpret_cast<const char *>(send(this, SCI_GETRANGEPOINTER, block.from, long(length)));
        const QByteArrayView before(bytes, length);
        LineOperations::Utf8Result result = transformation(before);
        if (result.count <= 0)
            continue;
        // All results are computed before the first edit, since an edit would invalidate the
        // pointer that the bytes are read through.
        const LineDifference difference = differingLines(before, result.text);
        if (difference.isEmpty())
            continue;
        count += result.count;
        lengths[i] = result.text.size();
        growth += result.text.size() - length;
        changes.push_back({block.from, std::move(result.text), difference});
    }
    if (changes.empty() || !fitsAfterReplacing(0, growth))
        return 0;

    // No line grows, so there are no rows to cut afterwards.
    beginUndoAction();
    // With from 1000, start 100, beforeEnd 200 and afterEnd 150, document bytes 1100–1200 are
    // replaced by the 50 bytes at offset 100 of the result.
    for (const Change &change : changes) {
        const LineDifference &difference = change.difference;
        send(this, SCI_SETTARGETRANGE, long(change.from + difference.start),
             long(change.from + difference.beforeEnd));
        SendScintilla(SCI_REPLACETARGET, static_cast<uintptr_t>(difference.afterEnd - difference.start),
                      change.result.constData() + difference.start);
    }
    endUndoAction();

    if (selected) {
        QList<TextRange> replaced;
        qsizetype shift = 0;
        for (qsizetype i = 0; i < blocks.size(); ++i) {
            const int from = int(blocks.at(i).from + shift);
            replaced.append({from, int(from + lengths.at(i))});
            // Unchanged blocks kept their old length and add nothing, so each block is shifted
            // only by the changes before it.
            shift += lengths.at(i) - (blocks.at(i).to - blocks.at(i).from);
        }
        selectRanges(replaced);
    } else {
        const long line = qMin(cursorLine, qMax(send(this, SCI_GETLINECOUNT) - 1, 0L));
        send(this, SCI_GOTOLINE, line);
    }
    flushPendingChange();
    return count;
}

void Editor::addCaretOnNextLine(int direction)
{
    // From the outermost caret in that direction, so repeated presses grow a column.
    const int count = selectionCount();
    long from = send(this, SCI_GETSELECTIONNCARET, 0);
    long space = send(this, SCI_GETSELECTIONNCARETVIRTUALSPACE, 0);
    for (int n = 1; n < count; ++n) {
        const long caret = send(this, SCI_GETSELECTIONNCARET, n);
        if (direction < 0 ? caret < from : caret > from) {
            from = caret;
            space = send(this, SCI_GETSELECTIONNCARETVIRTUALSPACE, n);
        }
    }
    const long line = send(this, SCI_LINEFROMPOSITION, from) + (direction < 0 ? -1 : 1);
    // On the first or last line there is nowhere to go and the selections stay as they are.
    if (line < 0 || line >= send(this, SCI_GETLINECOUNT))
        return;
    // The column is a visual one, with tabs counted at their width and any virtual space added. On
    // a shorter line the new caret stops at the line's end, and the next press starts from that
    // column.
    const long column = send(this, SCI_GETCOLUMN, from) + space;
    const long position = send(this, SCI_FINDCOLUMN, line, column);
    if (count == 1 && !hasSelectedRanges())
        send(this, SCI_SETSELECTION, send(this, SCI_GETCURRENTPOS), send(this, SCI_GETCURRENTPOS));
    send(this, SCI_ADDSELECTION, position, position);
    send(this, SCI_SCROLLCARET);
}

// Prepares the search for the component's multiple-select messages, which look within the target
// and use the current flags. It must run before each of them, since the flags depend on the main
// selection at that moment.
void Editor::setOccurrenceSearch()
{
    send(this, SCI_TARGETWHOLEDOCUMENT);
    // A whole word (as the first press picks from a caret) matches whole words only, so that
    // "foo" does not grow into "foobar"; anything else matches wherever it stands.
    const long main = send(this, SCI_GETMAINSELECTION);
    const long from = send(this, SCI_GETSELECTIONNSTART, main);
    const long to = send(this, SCI_GETSELECTIONNEND, main);
    // The selection must begin and end exactly at word boundaries. An empty selection never counts
    // as a word.
    const bool word = from < to && send(this, SCI_ISRANGEWORD, from, to) != 0 &&
                      send(this, SCI_WORDSTARTPOSITION, from, 1) == from &&
                      send(this, SCI_WORDENDPOSITION, from, 1) == to;
    send(this, SCI_SETSEARCHFLAGS, SCFIND_MATCHCASE | (word ? SCFIND_WHOLEWORD : 0));
}

void Editor::selectNextOccurrence()
{
    // A caret alone takes the word around it first.
    setOccurrenceSearch();
    // With text selected, this adds the next match and makes it the main selection, so the scroll
    // that follows brings it into view.
    send(this, SCI_MULTIPLESELECTADDNEXT);
    send(this, SCI_SCROLLCARET);
}

void Editor::selectAllOccurrences()
{
    if (!hasSelectedRanges()) {
        setOccurrenceSearch();
        send(this, SCI_MULTIPLESELECTADDNEXT);
    }
    // The flags are worked out again because the step above may have just selected a word. Those
    // set for the bare caret lack the whole-word flag and would also match inside longer words.
    setOccurrenceSearch();
    send(this, SCI_MULTIPLESELECTADDEACH);
}

// Reduces everything to the main caret and returns whether there was anything to reduce. A
// rectangle within one line has a single selection, so it is tested for separately.
bool Editor::collapseSelections()
{
    if (selectionCount() <= 1 && send(this, SCI_SELECTIONISRECTANGLE) == 0)
        return false;
    send(this, SCI_SETEMPTYSELECTION, send(this, SCI_GETCURRENTPOS));
    return true;
}

void Editor::paste()
{
    // Pasted text and any rows it makes too long are one undo step.
    m_editFrom = -1;
    // Both bounds are cleared before the edit, so that those of an earlier edit are not taken for
    // this paste.
    m_editTo = -1;
    beginUndoAction();
    pasteAtCarets();
    cutRowsAfterEdit();
    endUndoAction();
    flushPendingChange();
}

// Spreads the clipboard's lines over the carets when their numbers match. In other cases,
// including a single caret or text copied from a rectangle, the component's own paste does the
// work.
void Editor::pasteAtCarets()
{
    const QMimeData *mime = QApplication::clipboard()->mimeData();
    const int count = selectionCount();
    if (count <= 1 || isReadOnly() || !mime || !mime->hasText() ||
        mime->hasFormat(QLatin1String(rectangularMime))) {
        QsciScintilla::paste();
        flushPendingChange();
        return;
    }
    // A final line break does not count as another line: "a\nb\n" splits into three pieces, and
    // dropping the empty last one leaves two lines for two carets.
    QStringList lines = mime->text().split(QLatin1Char('\n'));
    if (lines.size() > 1 && lines.constLast().isEmpty())
        lines.removeLast();
    if (lines.size() != count) {
        // The whole clipboard at every caret.
        QsciScintilla::paste();
        flushPendingChange();
        return;
    }
    // As many lines as carets: one line at each, top to bottom.
    for (QString &line : lines) {
        // Splitting at "\n" leaves the "\r" of a Windows line break on the piece, and it would
        // otherwise be inserted at the caret.
        if (line.endsWith(QLatin1Char('\r')))
            line.chop(1);
    }
    QList<TextRange> ranges = selectionRanges(true);
    int index = int(ranges.size());
    replaceEachRange(
        ranges,
        [&lines, &index](const QString &) {
            return TextTools::Result{lines.at(--index), 1};
        },
        &ranges);
    for (TextRange &range : ranges)
        range.from = range.to;
    selectRanges(ranges);
    flushPendingChange();
}

} // namespace velnora
