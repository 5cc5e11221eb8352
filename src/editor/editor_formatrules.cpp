/*
 * Brings the text's own form, its .editorconfig and the user's choice for the tab together into
 * the indentation, line ending and edge column in force. Reading the format stores what was
 * detected and the rules found, then applies them; a later choice applies the same stored values
 * again. The save rules draw on those stored rules too, so they do nothing until the format has
 * been taken.
 */
#include "document/document.h"
#include "editor/editor.h"
#include "editor/editorsupport.h"

#include <QFileInfo>

namespace velnora {

using editorsupport::send;

void Editor::takeFileFormat()
{
    // The first lines tell; a large file is not read through for it.
    const QByteArrayView text = characters();
    // The qMin matters for short texts: first() must not be asked for more bytes than the view
    // has.
    m_detectedIndent = Indentation::detect(text.first(qMin(text.size(), qsizetype(256 * 1024))));
    m_formatNotes.clear();
    // An untitled document has no path to look rules up for, so its rules stay empty and drop
    // those of an earlier call.
    m_formatRules = m_document->filePath().isEmpty()
                        ? EditorConfigRules::Rules()
                        : EditorConfigRules::rulesFor(QFileInfo(m_document->filePath()).absoluteFilePath());
    const EditorConfigRules::Rules &rules = m_formatRules;
    if (!rules.error.isEmpty())
        m_formatNotes.append(tr(".editorconfig nicht gelesen: %1").arg(rules.error));
    if (rules.eol && *rules.eol != m_document->eolMode()) {
        // A text without a line break has no ending of its own to keep.
        if (lineCount() <= 1)
            applyEolMode(*rules.eol);
        else
            m_formatNotes.append(
                tr("EditorConfig verlangt %1; die Datei behält %2")
                    .arg(TextCodec::eolName(*rules.eol), TextCodec::eolName(m_document->eolMode())));
    }
    // An encoding rule without a BOM setting counts as "no BOM", so a file that has one is noted
    // even when the encoding names agree. The text is not converted here.
    if (rules.encoding &&
        (*rules.encoding != m_document->encodingName() || rules.bom.value_or(false) != m_document->hasBom()))
        m_formatNotes.append(
            tr("EditorConfig verlangt %1; die Datei behält %2")
                .arg(TextCodec::encodingLabel(*rules.encoding, rules.bom.value_or(false)),
                     TextCodec::encodingLabel(m_document->encodingName(), m_document->hasBom())));
    applyIndentation();
}

// Each layer overwrites the one before, and every run starts from the settings, so nothing of a
// dropped choice lingers. Settings of width 4, a file with tabs of 8 and an indentSize of 2 end as
// tab width 8 and indentation width 2.
void Editor::applyIndentation()
{
    // The file's own lines (or its language's default when they show none) first, then its
    // .editorconfig, then the user's choice for the tab.
    setIndentationsUseTabs(m_settingsIndent.tabs);
    setTabWidth(m_settingsIndent.width);
    const std::optional<Indentation::Style> own =
        m_detectedIndent ? m_detectedIndent : Indentation::languageDefault(m_languageIndents, languageId());
    if (own) {
        setIndentationsUseTabs(own->tabs);
        if (own->tabs && own->width > 0)
            setTabWidth(own->width);
        // Width 0 makes an indentation step as wide as a tab, whatever tab width a later layer
        // sets.
        setIndentationWidth(own->tabs ? 0 : own->width);
    } else {
        setIndentationWidth(0);
    }
    const EditorConfigRules::Rules &rules = m_formatRules;
    if (rules.indentWithTabs)
        setIndentationsUseTabs(*rules.indentWithTabs);
    if (rules.tabWidth)
        setTabWidth(*rules.tabWidth);
    if (rules.indentSize)
        setIndentationWidth(*rules.indentSize);
    if (m_chosenIndent) {
        setIndentationsUseTabs(m_chosenIndent->tabs);
        if (m_chosenIndent->tabs && m_chosenIndent->width > 0)
            setTabWidth(m_chosenIndent->width);
        setIndentationWidth(m_chosenIndent->tabs ? 0 : m_chosenIndent->width);
    }
    if (rules.maxLineLength && *rules.maxLineLength > 0) {
        setEdgeMode(EdgeLine);
        setEdgeColumn(*rules.maxLineLength);
    } else {
        // Takes away the edge that earlier rules may have left.
        setEdgeMode(EdgeNone);
    }
}

Indentation::Style Editor::indentation() const
{
    if (indentationsUseTabs())
        return {true, tabWidth()};
    // Resolves the 0 that stands for the tab width: spaces with width 0 and tabs of 4 give 4.
    return {false, indentationWidth() > 0 ? indentationWidth() : tabWidth()};
}

void Editor::setChosenIndentation(const std::optional<Indentation::Style> &style)
{
    // An empty style withdraws the choice, and the lower layers decide again.
    m_chosenIndent = style;
    applyIndentation();
}

// Returns true only when the text was changed; a rule that is not set counts as off.
bool Editor::applySaveRules()
{
    const bool trim = m_formatRules.trimTrailingWhitespace.value_or(false);
    const bool finalNewline = m_formatRules.insertFinalNewline.value_or(false);
    // Rows hold cuts of their own at line ends; the document's lines are not the component's.
    if (!isModified() || (!trim && !finalNewline) || showsLongLinesInRows() || isReadOnly())
        return false;
    bool changed = false;
    // Groups all edits into one undo step, so no path may return before the matching end.
    send(this, SCI_BEGINUNDOACTION);
    if (trim) {
        for (long line = send(this, SCI_GETLINECOUNT) - 1; line >= 0; --line) {
            const long start = send(this, SCI_POSITIONFROMLINE, line);
            // This position lies before the line break, so trimming never joins lines. For "ab"
            // and two blanks starting at 10, end is 14, kept stops at 12 and two bytes go.
            const long end = send(this, SCI_GETLINEENDPOSITION, line);
            long kept = end;
            while (kept > start) {
                const char c = char(send(this, SCI_GETCHARAT, kept - 1));
                if (c != ' ' && c != '\t')
                    break;
                --kept;
            }
            if (kept < end) {
                send(this, SCI_DELETERANGE, kept, end - kept);
                changed = true;
            }
        }
    }
    if (finalNewline) {
        // Asked after trimming, which may have shortened the text. An empty document counts as
        // ended and gets no line break.
        const long length = send(this, SCI_GETLENGTH);
        const char last = length > 0 ? char(send(this, SCI_GETCHARAT, length - 1)) : '\n';
        if (last != '\n' && last != '\r') {
            // The document's own ending is used, which may differ from the one the rules ask for.
            const QByteArray eol = m_document->eolMode() == EolCrLf ? "\r\n"
                                   : m_document->eolMode() == EolCr ? "\r"
                                                                    : "\n";
            SendScintilla(SCI_APPENDTEXT, static_cast<unsigned long>(eol.size()), eol.constData());
            changed = true;
        }
    }
    send(this, SCI_ENDUNDOACTION);
    return changed;
}

} // namespace velnora
