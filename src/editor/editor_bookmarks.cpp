/*
 * Keeps bookmarks purely as markers in the editing component, with no list beside them, so each
 * lookup, jump or listing asks the component afresh. Margin clicks and callers share one toggle.
 * Toggling and clearing signal the change, while putting a set of lines back does not.
 */
#include "editor/editor.h"

namespace velnora {

namespace {

// Marker searches take a bit mask rather than a marker number: marker 8 is the bit 256, so other
// markers on a line are not taken for bookmarks.
constexpr int bookmarkMask = 1 << Editor::bookmarkMarker;
constexpr int bookmarkMargin = 1;

} // namespace

void Editor::setUpBookmarks()
{
    markerDefine(QsciScintilla::Bookmark, bookmarkMarker);
    setMarginType(bookmarkMargin, SymbolMargin);
    setMarginMarkerMask(bookmarkMargin, bookmarkMask);
    setMarginWidth(bookmarkMargin, 14);
    // A click in the margin sets or clears the bookmark of that line, as in the peers.
    setMarginSensitivity(bookmarkMargin, true);
    connect(this, &QsciScintilla::marginClicked, this, [this](int margin, int line, Qt::KeyboardModifiers) {
        if (margin == bookmarkMargin)
            toggleBookmark(line);
    });
}

void Editor::toggleBookmark(int line)
{
    if (line < 0)
        line = int(SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS)));
    if (markersAtLine(line) & bookmarkMask)
        markerDelete(line, bookmarkMarker);
    else
        markerAdd(line, bookmarkMarker);
    Q_EMIT bookmarksChanged();
}

int Editor::goToBookmark(bool forward, bool *wrapped)
{
    if (wrapped)
        *wrapped = false;
    const long caretLine = SendScintilla(SCI_LINEFROMPOSITION, SendScintilla(SCI_GETCURRENTPOS));
    const long lastLine = SendScintilla(SCI_GETLINECOUNT) - 1;
    long line = forward ? SendScintilla(SCI_MARKERNEXT, caretLine + 1, bookmarkMask)
                        : SendScintilla(SCI_MARKERPREVIOUS, caretLine - 1, bookmarkMask);
    if (line < 0) {
        line = forward ? SendScintilla(SCI_MARKERNEXT, 0L, bookmarkMask)
                       : SendScintilla(SCI_MARKERPREVIOUS, lastLine, bookmarkMask);
        if (line < 0)
            return -1;
        if (wrapped)
            *wrapped = true;
    }
    setCursorLineIndex(int(line), 0);
    ensureLineVisible(int(line));
    return int(line);
}

void Editor::clearBookmarks()
{
    markerDeleteAll(bookmarkMarker);
    Q_EMIT bookmarksChanged();
}

QList<int> Editor::bookmarkLines() const
{
    QList<int> lines;
    long line = SendScintilla(SCI_MARKERNEXT, 0L, bookmarkMask);
    while (line >= 0) {
        lines.append(int(line));
        // The search includes its starting line, so without the + 1 this loop would never end.
        line = SendScintilla(SCI_MARKERNEXT, line + 1, bookmarkMask);
    }
    return lines;
}

void Editor::setBookmarkLines(const QList<int> &lines)
{
    markerDeleteAll(bookmarkMarker);
    const int lineCount = int(SendScintilla(SCI_GETLINECOUNT));
    for (const int line : lines) {
        if (line >= 0 && line < lineCount)
            markerAdd(line, bookmarkMarker);
    }
}

} // namespace velnora
