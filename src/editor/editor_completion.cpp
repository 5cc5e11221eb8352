#include "editor/editor.h"

#include <QGuiApplication>
#include <QScreen>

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
    // Any byte of a multi-byte character may belong to a letter; the text read is split into
    // words by the exact rule afterwards.
    return byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
           (byte >= 'A' && byte <= 'Z') || byte == '_';
}

} // namespace

void Editor::setUpWordCompletion()
{
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, [this](int character) {
        if (m_autoComplete && character > 0 && WordIndex::isWordCharacter(QChar(character)))
            Q_EMIT completionRequested(false);
    });
}

bool Editor::indexMoreWords(const QDeadlineTimer &deadline)
{
    finishWordUpdate();
    if (m_wordsIndexedTo == allWordsIndexed || m_silentChange)
        return false;
    const long end = SendScintilla(SCI_GETLENGTH);
    while (m_wordsIndexedTo < end && !deadline.hasExpired()) {
        long to = qMin(end, m_wordsIndexedTo + wordSliceBytes);
        // A slice ends between words, so that a change there finds each word on one side.
        const long reach = qMin(end, to + wordReach);
        while (to < reach && isWordByte(int(SendScintilla(SCI_GETCHARAT, to) & 0xFF)))
            ++to;
        // A run too long to follow is cut, though not inside a character.
        while (to < end && to > m_wordsIndexedTo + 1 && (SendScintilla(SCI_GETCHARAT, to) & 0xC0) == 0x80)
            --to;
        m_words.add(textRange(m_wordsIndexedTo, to));
        m_wordsIndexedTo = to;
    }
    if (m_wordsIndexedTo < end)
        return true;
    m_wordsIndexedTo = allWordsIndexed;
    return false;
}

void Editor::unreadWordsAtEnd()
{
    finishWordUpdate();
    // Slices that have not reached the end read what is appended when they get there.
    if (m_wordsIndexedTo != allWordsIndexed)
        return;
    // The part read ends before the last word, which the appended text may continue.
    const long end = SendScintilla(SCI_GETLENGTH);
    long from = end;
    while (from > 0 && end - from < wordReach &&
           isWordByte(int(SendScintilla(SCI_GETCHARAT, from - 1) & 0xFF)))
        --from;
    if (from < end)
        m_words.remove(TextCodec::fromUtf8(textRange(from, end)));
    m_wordsIndexedTo = from;
}

void Editor::forgetIndexedWords()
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
void Editor::updateWordsBeforeChange(int position, int length, bool deletion)
{
    finishWordUpdate();
    if (m_wordsIndexedTo == 0)
        return;
    if (length > wordRereadBytes) {
        forgetIndexedWords();
        Q_EMIT wordsToIndex();
        return;
    }
    const long documentEnd = SendScintilla(SCI_GETLENGTH);
    const long changeEnd = deletion ? position + long(length) : position;
    long from = position;
    while (from > 0 && position - from < wordReach &&
           isWordByte(int(SendScintilla(SCI_GETCHARAT, from - 1) & 0xFF)))
        --from;
    if (from >= m_wordsIndexedTo)
        return;
    long to = changeEnd;
    while (to < documentEnd && to - changeEnd < wordReach &&
           isWordByte(int(SendScintilla(SCI_GETCHARAT, to) & 0xFF)))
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
        QMetaObject::invokeMethod(this, &Editor::finishWordUpdate, Qt::QueuedConnection);
    }
}

void Editor::finishWordUpdate()
{
    if (!m_wordUpdatePending)
        return;
    m_wordUpdatePending = false;
    if (m_pendingWordsFrom < 0)
        return;
    const long to = SendScintilla(SCI_GETLENGTH) - m_pendingWordsTail;
    if (to >= m_pendingWordsFrom)
        m_words.add(textRange(m_pendingWordsFrom, to));
    m_pendingWordsFrom = -1;
}

QString Editor::wordBeforeCaret() const
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    long from = caret;
    while (from > 0 && caret - from < 256 && isWordByte(int(SendScintilla(SCI_GETCHARAT, from - 1) & 0xFF)))
        --from;
    const QString word = TextCodec::fromUtf8(textRange(from, caret));
    // Only the word characters right before the caret count.
    qsizetype start = word.size();
    while (start > 0 && WordIndex::isWordCharacter(word.at(start - 1)))
        --start;
    return word.mid(start);
}

// The component places its list on the screen under the start of the word, and fails without
// one: a window dragged half off the desktop, or a view scrolled sideways past the start of a
// long word. The view is scrolled back to the word's start when the caret stays in view.
bool Editor::bringWordStartOnScreen(const QString &prefix)
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    const long wordStart = qMax(0L, caret - long(prefix.toUtf8().size()));
    const auto pointOf = [this](long position) {
        return QPoint(int(SendScintilla(SCI_POINTXFROMPOSITION, 0, position)),
                      int(SendScintilla(SCI_POINTYFROMPOSITION, 0, position)));
    };
    const auto onScreen = [this](const QPoint &point) {
        return QGuiApplication::screenAt(viewport()->mapToGlobal(point)) != nullptr;
    };
    const QPoint start = pointOf(wordStart);
    if (onScreen(start))
        return true;
    const QPoint caretPoint = pointOf(caret);
    const long lineStart =
        SendScintilla(SCI_POSITIONFROMLINE, SendScintilla(SCI_LINEFROMPOSITION, wordStart));
    const long offset = SendScintilla(SCI_GETXOFFSET);
    // Where the text area begins, right of the margins: the line's start when not scrolled.
    const int textLeft = int(SendScintilla(SCI_POINTXFROMPOSITION, 0, lineStart) + offset);
    const int shift = start.x() - textLeft;
    const bool sameRow = start.y() == caretPoint.y();
    if (!sameRow || shift >= 0 || caretPoint.x() - shift >= viewport()->width() || !onScreen(caretPoint))
        return false;
    SendScintilla(SCI_SETXOFFSET, qMax(0L, offset + shift));
    return onScreen(pointOf(wordStart));
}

void Editor::showCompletions(const QString &prefix, const QStringList &words)
{
    if (words.isEmpty()) {
        if (isListActive())
            SendScintilla(SCI_AUTOCCANCEL);
        return;
    }
    if (!isVisible() || !bringWordStartOnScreen(prefix)) {
        if (isListActive())
            SendScintilla(SCI_AUTOCCANCEL);
        return;
    }
    // Set each time: the component's lexer changes put back settings of their own.
    SendScintilla(SCI_AUTOCSETIGNORECASE, 1);
    // The most frequent word is chosen first, whatever its case.
    SendScintilla(SCI_AUTOCSETCASEINSENSITIVEBEHAVIOUR, SC_CASEINSENSITIVEBEHAVIOUR_IGNORECASE);
    SendScintilla(SCI_AUTOCSETORDER, SC_ORDER_CUSTOM);
    SendScintilla(SCI_AUTOCSETSEPARATOR, '\n');
    SendScintilla(SCI_AUTOCSETMAXHEIGHT, 10);
    SendScintilla(SCI_AUTOCSETCANCELATSTART, 1);
    // With several carets the chosen word completes the word before each of them, as typing
    // goes to each.
    SendScintilla(SCI_AUTOCSETMULTI, SC_MULTIAUTOC_EACH);
    const QByteArray list = words.join(u'\n').toUtf8();
    SendScintilla(SCI_AUTOCSHOW, static_cast<uintptr_t>(prefix.toUtf8().size()), list.constData());
}

} // namespace velnora
