// The index of the words of a document for completion: read from the start in slices, and
// kept up to date with each change, never reading more than the change and the words around it.
#include "document/document.h"
#include "document/documenttext.h"

#include <QDeadlineTimer>

namespace velnora {

namespace {

// A change reads the words around it up to this far; a longer run of word characters (a
// line of base64, say) is cut there rather than read whole at every key.
constexpr long wordReach = 1024;
// What the word index reads at a time while it catches up with the text.
constexpr long wordSliceBytes = 16 * 1024;
// A change larger than this (a sort of the document, its undo) is read again in slices rather
// than taken out of the index and put back word by word while the user waits.
constexpr long wordRereadBytes = 1 << 20;

bool isWordByte(int byte)
{
    return WordIndex::isWordByte(byte);
}

} // namespace

bool Document::indexMoreWords(const QDeadlineTimer &deadline)
{
    finishWordUpdate();
    if (m_wordsIndexedTo == allWordsIndexed || m_text->puttingSilently())
        return false;
    const long end = componentLength();
    while (m_wordsIndexedTo < end && !deadline.hasExpired()) {
        long to = qMin(end, m_wordsIndexedTo + wordSliceBytes);
        // A slice ends between words, so that a change there finds each word on one side.
        const long reach = qMin(end, to + wordReach);
        while (to < reach && isWordByte(int(byteAt(to) & 0xFF)))
            ++to;
        // A run too long to follow is cut, though not inside a character.
        while (to < end && to > m_wordsIndexedTo + 1 && (byteAt(to) & 0xC0) == 0x80)
            --to;
        m_words.add(textRange(m_wordsIndexedTo, to));
        m_wordsIndexedTo = to;
    }
    if (m_wordsIndexedTo < end)
        return true;
    m_wordsIndexedTo = allWordsIndexed;
    return false;
}

void Document::unreadWordsAtEnd()
{
    finishWordUpdate();
    // Slices that have not reached the end read what is appended when they get there.
    if (m_wordsIndexedTo != allWordsIndexed)
        return;
    // The part read ends before the last word, which the appended text may continue.
    const long end = componentLength();
    long from = end;
    while (from > 0 && end - from < wordReach && isWordByte(int(byteAt(from - 1) & 0xFF)))
        --from;
    if (from < end)
        m_words.remove(TextCodec::fromUtf8(textRange(from, end)));
    m_wordsIndexedTo = from;
}

void Document::forgetIndexedWords()
{
    finishWordUpdate();
    m_words.clear();
    m_wordsIndexedTo = 0;
}

// The component tells about a change before it happens, without the text it inserts: the
// words around the change leave the index now, and those of the same stretch come back as
// soon as the change is done (at the next change, or from the event loop). The stretch is
// found again by its distance from the end of the document, which only this change moves.
// A change past the part read so far is left to the slices still to come.
void Document::updateWordsBeforeChange(int position, int length, bool deletion)
{
    finishWordUpdate();
    if (m_wordsIndexedTo == 0)
        return;
    if (length > wordRereadBytes) {
        forgetIndexedWords();
        Q_EMIT wordsToIndex();
        return;
    }
    const long documentEnd = componentLength();
    const long changeEnd = deletion ? position + long(length) : position;
    long from = position;
    while (from > 0 && position - from < wordReach && isWordByte(int(byteAt(from - 1) & 0xFF)))
        --from;
    if (from >= m_wordsIndexedTo)
        return;
    long to = changeEnd;
    while (to < documentEnd && to - changeEnd < wordReach && isWordByte(int(byteAt(to) & 0xFF)))
        ++to;
    if (to > m_wordsIndexedTo) {
        // Across the end of the part read: that part ends before the change instead.
        m_words.remove(textRange(from, m_wordsIndexedTo));
        m_wordsIndexedTo = from;
        return;
    }
    m_words.remove(textRange(from, to));
    if (m_wordsIndexedTo != allWordsIndexed)
        m_wordsIndexedTo += deletion ? -long(length) : long(length);
    m_pendingWordsFrom = from;
    m_pendingWordsTail = documentEnd - to;
    if (!m_wordUpdatePending) {
        m_wordUpdatePending = true;
        QMetaObject::invokeMethod(this, &Document::finishWordUpdate, Qt::QueuedConnection);
    }
}

void Document::finishWordUpdate()
{
    if (!m_wordUpdatePending)
        return;
    m_wordUpdatePending = false;
    if (m_pendingWordsFrom < 0)
        return;
    const long to = componentLength() - m_pendingWordsTail;
    if (to >= m_pendingWordsFrom)
        m_words.add(textRange(m_pendingWordsFrom, to));
    m_pendingWordsFrom = -1;
}

void Document::wordsAboutToChange(qint64 position, qint64 length, bool deletion)
{
    if (m_wordsIndexedTo > 0)
        updateWordsBeforeChange(int(position), int(length), deletion);
}

char Document::byteAt(qint64 position) const
{
    return m_text->byteAt(position);
}

} // namespace velnora
