/*
 * Bookmarks live only in the component's markers: queries find lines through a mask for that one
 * marker, and changes add or delete markers directly. A margin click and a call without a line
 * meet in toggleBookmark. Around a reload, bookmarkAnchors has to read the old text before
 * restoreBookmarks searches the new one. Toggling, clearing and restoring emit bookmarksChanged,
 * while setBookmarkLines stays silent, so restoreBookmarks emits it afterwards.
 */
#include "editor/editor.h"

namespace velnora {

namespace {

constexpr int bookmarkMask = 1 << Editor::bookmarkMarker;
constexpr int bookmarkMargin = 1;
// Enough of a line to tell it from its neighbours without copying a long line whole.
constexpr int anchorBytes = 4096;
// How far from its old number a bookmarked line is looked for after a reload.
constexpr int anchorReach = 5000;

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
    // The search starts beside the caret's line, since the component also tests the line it starts
    // from and would stay on a bookmark already reached.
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
        // Without the + 1 the same line would be found forever.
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

QByteArray Editor::lineHead(int line) const
{
    const qsizetype start = SendScintilla(SCI_POSITIONFROMLINE, line);
    const qsizetype end = SendScintilla(SCI_GETLINEENDPOSITION, line);
    // The line break is left out, so a line still matches when only its line ending changed.
    return textRange(start, qMin(end, start + anchorBytes));
}

QList<QPair<int, QByteArray>> Editor::bookmarkAnchors() const
{
    QList<QPair<int, QByteArray>> anchors;
    for (const int line : bookmarkLines())
        anchors.append({line, lineHead(line)});
    return anchors;
}

void Editor::restoreBookmarks(const QList<QPair<int, QByteArray>> &anchors)
{
    if (anchors.isEmpty())
        return;
    const int lineCount = int(SendScintilla(SCI_GETLINECOUNT));
    QList<int> lines;
    for (const auto &[oldLine, text] : anchors) {
        int found = -1;
        for (int distance = 0; distance <= anchorReach && found < 0; ++distance) {
            for (const int line : {oldLine + distance, oldLine - distance}) {
                if (line >= 0 && line < lineCount && lineHead(line) == text) {
                    found = line;
                    break;
                }
            }
            if (oldLine - distance < 0 && oldLine + distance >= lineCount)
                break;
        }
        // A shorter text puts the bookmark on its last line.
        lines.append(found >= 0 ? found : qMin(oldLine, lineCount - 1));
    }
    setBookmarkLines(lines);
    Q_EMIT bookmarksChanged();
}

} // namespace velnora
