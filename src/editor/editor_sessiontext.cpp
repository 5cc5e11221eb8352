#include "editor/editor.h"
#include "editor/editorsupport.h"

#include <utility>

namespace velnora {

using editorsupport::send;

// What the session takes of the text for its snapshots: the stretch edits touched, or the
// whole text, copied out a slice at a time when it is large.

TextChange Editor::takeChange()
{
    if (m_cutRule != LongLines::CutRule::None)
        return takeChangeAmongRows();
    TextChange change;
    change.position = m_changeSpan.start();
    change.removed = m_changeSpan.removedFromBase();
    change.inserted = textRange(m_changeSpan.start(), m_changeSpan.end());
    m_changeSpan.reset(componentLength());
    m_changeBaseTextLength = componentLength();
    return change;
}

void Editor::dropWholeCopy()
{
    m_wholeCopy.clear();
    m_copyInsertionAt = -1;
}

void Editor::settleCopyInsertion()
{
    const qint64 position = std::exchange(m_copyInsertionAt, -1);
    if (position < 0)
        return;
    const QByteArray inserted = textRange(position, position + m_copyInsertionLength);
    // Bytes that are not all there any more are copied again from the text.
    const bool whole = inserted.size() == m_copyInsertionLength;
    m_wholeCopy.insert(position, whole ? inserted.constData() : nullptr, m_copyInsertionLength);
}

QByteArray Editor::takeWholeText(std::function<void(QByteArray &)> *finish)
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
        const LongLines::CutRule rule = m_cutRule;
        const auto strip = [rule](QByteArray &bytes) { LongLines::stripInPlace(bytes, rule); };
        if (finish)
            *finish = strip;
        else
            strip(text);
    }
    return text;
}

bool Editor::copyWholeText(const QDeadlineTimer &deadline)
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
        const auto *data =
            reinterpret_cast<const char *>(send(this, SCI_GETRANGEPOINTER, long(from), long(bytes)));
        m_wholeCopy.append(data, bytes);
        if (deadline.hasExpired())
            break;
    }
    return m_wholeCopy.isComplete(length);
}

} // namespace velnora
