/*
 * Carries the caret and the top line across when a file changes between an editor tab and a log
 * view. Both sides translate to and from TextPlace, which counts document lines and characters
 * within a line. The editor side has to correct for component lines, since a long line can take
 * several of them; the log side works in byte offsets and needs its lines counted first.
 */
#include "editor/editor.h"
#include "logfile/logdocument.h"
#include "logview/logview.h"
#include "mainwindow/mainwindow.h"
#include "textfile/textcodec.h"

#include <Qsci/qsciscintillabase.h>

#include <memory>

namespace velnora {

namespace {

long send(const Editor *editor, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return editor->SendScintilla(message, wParam, lParam);
}

// The caret's component line less its document line: the rows of long lines above it.
long rowsAboveCaret(const Editor *editor, int caretLine)
{
    return send(editor, QsciScintillaBase::SCI_LINEFROMPOSITION,
                send(editor, QsciScintillaBase::SCI_GETCURRENTPOS)) -
           caretLine;
}

} // namespace

MainWindow::TextPlace MainWindow::editorPlace(const Editor *editor) const
{
    TextPlace place;
    int line = 0;
    int index = 0;
    editor->cursorLineIndex(&line, &index);
    place.caretLine = line;
    place.caretIndex = index;
    const long topRow = send(editor, QsciScintillaBase::SCI_DOCLINEFROMVISIBLE,
                             send(editor, QsciScintillaBase::SCI_GETFIRSTVISIBLELINE));
    place.topLine = qMax<qint64>(0, topRow - rowsAboveCaret(editor, line));
    return place;
}

void MainWindow::applyEditorPlace(Editor *editor, const TextPlace &place) const
{
    // The caret moves first, because rowsAboveCaret reads its current position.
    editor->setCursorLineIndex(int(qMin<qint64>(place.caretLine, INT_MAX)), place.caretIndex);
    const long topRow = long(place.topLine) + rowsAboveCaret(editor, int(place.caretLine));
    send(editor, QsciScintillaBase::SCI_SETFIRSTVISIBLELINE,
         send(editor, QsciScintillaBase::SCI_VISIBLEFROMDOCLINE, qMax(0L, topRow)));
}

std::optional<MainWindow::TextPlace> MainWindow::logPlace(const LogView *view) const
{
    const LogDocument *document = view->document();
    const qint64 caretLine = document->lineOf(view->caretOffset());
    const qint64 topLine = document->lineOf(view->topOffset());
    // A negative line means the offset has no known line yet; callers then need another way to
    // place the caret.
    if (caretLine < 0 || topLine < 0)
        return std::nullopt;
    TextPlace place;
    place.caretLine = caretLine;
    place.topLine = topLine;
    place.caretIndex = int(document->text(document->lineStart(caretLine), view->caretOffset()).size());
    return place;
}

void MainWindow::applyLogPlace(LogView *view, const TextPlace &place) const
{
    LogDocument *document = view->document();
    // Lines are known once counted; a file that fits the editor is counted in moments.
    if (document->isCounting()) {
        // The handle exists only after connect returns, so the lambda shares a pointer to it and
        // disconnects itself on the first signal. With the view as context, the call is dropped if
        // the view is gone by then.
        auto once = std::make_shared<QMetaObject::Connection>();
        *once = connect(document, &LogDocument::counted, view, [this, view, place, once] {
            disconnect(*once);
            applyLogPlace(view, place);
        });
        return;
    }
    const qint64 lastLine = qMax<qint64>(0, document->lineCount() - 1);
    const qint64 caretLine = qMin(place.caretLine, lastLine);
    const QString lineText = document->lineText(caretLine);
    // The caret index counts characters but the view wants bytes: index 2 in "aäb" is 3 bytes into
    // the line in UTF-8.
    const QByteArray before =
        TextCodec::encode(lineText.left(place.caretIndex), document->encoding().name, false);
    view->showAt(document->lineStart(qMin(place.topLine, lastLine)),
                 document->lineStart(caretLine) + before.size());
}

} // namespace velnora
