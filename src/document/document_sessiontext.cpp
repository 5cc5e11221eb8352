#include "document/document.h"
#include "document/documenttext.h"
#include "document/longlines.h"

#include <QDeadlineTimer>

#include <utility>

namespace velnora {

// What the session takes of the text for its snapshots: the stretch edits touched, or the
// whole text, copied out a slice at a time when it is large.

TextChange Document::takeChange()
{
    if (showsLongLinesInRows())
        return takeChangeAmongRows();
    TextChange change;
    change.position = m_changeSpan.start();
    change.removed = m_changeSpan.removedFromBase();
    change.inserted = textRange(m_changeSpan.start(), m_changeSpan.end());
    m_changeSpan.reset(componentLength());
    m_changeBaseTextLength = componentLength();
    return change;
}

TextChange Document::takeChangeAmongRows()
{
    // What lies before the touched stretch and after it is the base's, byte for byte, and so
    // are its cuts: the change in the document's own text starts and ends by as many bytes
    // fewer as there are cuts there. A CR right before the stretch may be a cut or a line
    // break depending on the byte after it, so it counts as touched.
    qint64 head = m_changeSpan.start();
    const qint64 end = m_changeSpan.end();
    if (head > 0 && textRange(head - 1, head) == "\r")
        --head;
    const qint64 length = componentLength();
    const qint64 cuts = length - textLength();
    const qint64 headCuts = rowEndingCutsBefore(long(head));
    const qint64 tailCuts = cuts - rowEndingCutsBefore(long(end));
    TextChange change;
    change.position = head - headCuts;
    change.removed = m_changeBaseTextLength - change.position - ((length - end) - tailCuts);
    change.inserted = strippedRange(head, end);
    m_changeSpan.reset(length);
    m_changeBaseTextLength = textLength();
    return change;
}

void Document::textAboutToBeInserted(qint64 position, const char *text, qint64 length)
{
    settleCopyInsertion();
    m_changeSpan.edit(position, 0, length);
    // Typed keys come without their text: the copy would go back to the key and copy
    // all after it again, at every key.
    if (text || position >= m_wholeCopy.copied() || !m_wholeCopy.isActive()) {
        m_wholeCopy.insert(position, text, length);
    } else {
        m_copyInsertionAt = position;
        m_copyInsertionLength = length;
    }
}

void Document::textAboutToBeRemoved(qint64 position, qint64 length)
{
    settleCopyInsertion();
    m_changeSpan.edit(position, length, 0);
    m_wholeCopy.remove(position, length);
}

void Document::dropWholeCopy()
{
    m_wholeCopy.clear();
    m_copyInsertionAt = -1;
}

void Document::settleCopyInsertion()
{
    const qint64 position = std::exchange(m_copyInsertionAt, -1);
    if (position < 0)
        return;
    const QByteArray inserted = textRange(position, position + m_copyInsertionLength);
    // Bytes that are not all there any more are copied again from the text.
    const bool whole = inserted.size() == m_copyInsertionLength;
    m_wholeCopy.insert(position, whole ? inserted.constData() : nullptr, m_copyInsertionLength);
}

QByteArray Document::takeWholeText(std::function<void(QByteArray &)> *finish)
{
    settleCopyInsertion();
    m_changeSpan.reset(componentLength());
    m_changeBaseTextLength = textLength();
    if (!m_wholeCopy.isComplete(componentLength())) {
        dropWholeCopy();
        return utf8Text();
    }
    // The copy is the component's text, cuts of rows included: they are taken out where the
    // caller says, or here.
    QByteArray text = m_wholeCopy.take();
    if (showsLongLinesInRows()) {
        const LongLines::CutRule rule = m_text->cutRule();
        const auto strip = [rule](QByteArray &bytes) { LongLines::stripInPlace(bytes, rule); };
        if (finish)
            *finish = strip;
        else
            strip(text);
    }
    return text;
}

bool Document::copyWholeText(const QDeadlineTimer &deadline)
{
    // Below this a copy takes a millisecond or two in one go.
    constexpr qint64 slicedFrom = 2 << 20;
    constexpr qint64 sliceBytes = 256 * 1024;
    settleCopyInsertion();
    const qint64 length = componentLength();
    if (length < slicedFrom) {
        dropWholeCopy();
        return true;
    }
    // A copy that does not fit the text any more (an edit it could not follow) starts anew
    // rather than read past the end.
    if (!m_wholeCopy.isActive() || m_wholeCopy.copied() > length)
        m_wholeCopy.start(length);
    while (!m_wholeCopy.isComplete(length)) {
        const qint64 from = m_wholeCopy.copied();
        const qint64 bytes = qMin(length - from, sliceBytes);
        // The component's bytes in place; at most the slice moves to make them contiguous.
        const char *data = m_text->bytesInPlace(from, bytes);
        m_wholeCopy.append(data, bytes);
        if (deadline.hasExpired())
            break;
    }
    return m_wholeCopy.isComplete(length);
}

} // namespace velnora
