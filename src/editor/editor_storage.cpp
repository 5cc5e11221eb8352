#include "document/document.h"
#include "editor/editor.h"
#include "editor/editorsupport.h"
#include "languages/languages.h"

namespace velnora {

using editorsupport::send;

// The component keeps one style byte beside every byte of text. A large text without a lexer
// never uses them, yet every growth of the buffer copies them along, and they double the
// memory the text takes. Such a text is kept in a document without style bytes; a language
// chosen later makes the document anew with them.

bool Editor::storesStyles() const
{
    return (send(this, SCI_GETDOCUMENTOPTIONS) & SC_DOCUMENTOPTION_STYLES_NONE) == 0;
}

bool Editor::wantsStyles(qint64 length) const
{
    return (lexer() != nullptr && !isUnchosenLargeLog(length)) || length < styleLessFrom;
}

bool Editor::isUnchosenLargeLog(qint64 length) const
{
    if (!m_document->languageOverride().isEmpty() || length < styleLessFrom)
        return false;
    const QString byName = Languages::forFileName(m_document->filePath());
    return (byName.isEmpty() ? m_document->contentLanguage() : byName) == QLatin1String("log");
}

void Editor::prepareStorage(qsizetype incoming, bool replace, bool plainRows)
{
    if (replace) {
        const bool styles = !plainRows && wantsStyles(incoming);
        if (styles != storesStyles()) {
            moveToDocument(styles, incoming, false);
            return;
        }
        send(this, SCI_CLEARALL);
        // Room to type in: otherwise the first key after loading a large file makes the
        // component copy its whole buffer to grow it, a visible stall.
        send(this, SCI_ALLOCATE, long(incoming + incoming / 16 + 4096));
        return;
    }
    // A followed log grows past the threshold once; from then on it grows without styles.
    const qint64 after = qint64(componentLength()) + incoming;
    if (storesStyles() && !wantsStyles(after))
        moveToDocument(false, qsizetype(after), true);
}

void Editor::storeStyles()
{
    if (!storesStyles())
        moveToDocument(true, componentLength(), true);
}

void Editor::moveToDocument(bool styles, qsizetype room, bool keepText)
{
    // What the component keeps in the document rather than in the view goes over by hand.
    const long eolMode = send(this, SCI_GETEOLMODE);
    const long codePage = send(this, SCI_GETCODEPAGE);
    const long tabWidth = send(this, SCI_GETTABWIDTH);
    const long indent = send(this, SCI_GETINDENT);
    const long useTabs = send(this, SCI_GETUSETABS);
    const long tabIndents = send(this, SCI_GETTABINDENTS);
    const long backspaceUnindents = send(this, SCI_GETBACKSPACEUNINDENTS);
    const long readOnly = send(this, SCI_GETREADONLY);
    const long collectsUndo = send(this, SCI_GETUNDOCOLLECTION);
    const long eventMask = send(this, SCI_GETMODEVENTMASK);
    const bool modified = keepText && isModified();
    const long anchor = send(this, SCI_GETANCHOR);
    const long caret = send(this, SCI_GETCURRENTPOS);
    const long firstLine = send(this, SCI_GETFIRSTVISIBLELINE);
    const long xOffset = send(this, SCI_GETXOFFSET);
    const QList<int> bookmarks = keepText ? bookmarkLines() : QList<int>();
    const long length = keepText ? send(this, SCI_GETLENGTH) : 0;
    // The old document stays alive, and its text in one piece, until the new one holds it,
    // so the text is never copied out in between.
    const auto *text =
        keepText ? reinterpret_cast<const char *>(send(this, SCI_GETCHARACTERPOINTER)) : nullptr;
    const long old = send(this, SCI_GETDOCPOINTER);
    send(this, SCI_ADDREFDOCUMENT, 0, old);

    const long document =
        send(this, SCI_CREATEDOCUMENT, long(room + room / 16 + 4096),
             styles ? long(SC_DOCUMENTOPTION_DEFAULT) : long(SC_DOCUMENTOPTION_STYLES_NONE));
    // Nothing of the move is an edit: listeners hear nothing of it, and the change span the
    // session follows stays as it was. QScintilla's own record of the document (used only by
    // setDocument, which this editor never calls) keeps the first one's address.
    send(this, SCI_SETMODEVENTMASK, 0);
    send(this, SCI_SETDOCPOINTER, 0, document);
    send(this, SCI_RELEASEDOCUMENT, 0, document);
    send(this, SCI_SETCODEPAGE, codePage);
    send(this, SCI_SETEOLMODE, eolMode);
    send(this, SCI_SETTABWIDTH, tabWidth);
    send(this, SCI_SETINDENT, indent);
    send(this, SCI_SETUSETABS, useTabs);
    send(this, SCI_SETTABINDENTS, tabIndents);
    send(this, SCI_SETBACKSPACEUNINDENTS, backspaceUnindents);
    send(this, SCI_SETUNDOCOLLECTION, 0);
    if (length > 0)
        SendScintilla(SCI_APPENDTEXT, static_cast<uintptr_t>(length), text);
    send(this, SCI_RELEASEDOCUMENT, 0, old);
    send(this, SCI_SETUNDOCOLLECTION, 1);
    if (modified)
        markModifiedWithoutHistory();
    send(this, SCI_SETUNDOCOLLECTION, collectsUndo);
    if (keepText) {
        setBookmarkLines(bookmarks);
        send(this, SCI_SETSEL, anchor, caret);
        send(this, SCI_SETFIRSTVISIBLELINE, firstLine);
        send(this, SCI_SETXOFFSET, xOffset);
    }
    send(this, SCI_SETREADONLY, readOnly);
    send(this, SCI_SETMODEVENTMASK, eventMask);
}

void Editor::markModifiedWithoutHistory()
{
    // The component counts a document as modified while its undo position differs from the
    // save point, and for good once a new step was made after undoing past it. A step that
    // changes no text takes it there, and is undone again, so that undo brings back no text
    // the document never had and no undo to the save point makes it pass for the file.
    send(this, SCI_ADDUNDOACTION, 0, 0);
    send(this, SCI_SETSAVEPOINT);
    send(this, SCI_UNDO);
    send(this, SCI_ADDUNDOACTION, 0, 0);
    send(this, SCI_UNDO);
}

} // namespace velnora
