#include "document/document.h"
#include "editor/editor.h"

#include <QGuiApplication>
#include <QScreen>

namespace velnora {

void Editor::setUpWordCompletion()
{
    connect(this, &QsciScintillaBase::SCN_CHARADDED, this, [this](int character) {
        if (m_autoComplete && character > 0 && WordIndex::isWordCharacter(QChar(character)))
            Q_EMIT completionRequested(false);
    });
}

QString Editor::wordBeforeCaret() const
{
    const long caret = SendScintilla(SCI_GETCURRENTPOS);
    long from = caret;
    while (from > 0 && caret - from < 256 &&
           WordIndex::isWordByte(int(SendScintilla(SCI_GETCHARAT, from - 1) & 0xFF)))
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
