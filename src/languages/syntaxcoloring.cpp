// Placeholder until syntax colouring lands: the theme palette as it is, no lexer.
#include "languages/syntaxcoloring.h"

#include "editor/editor.h"

namespace velnora {

QString roleForStyle(const QString &)
{
    return {};
}

ThemePalette editorPalette(const ThemePalette &theme, const ColorProfile &)
{
    return theme;
}

void applyEditorColors(Editor *editor)
{
    // The margins take the same background as the text area, so only the line numbers' own colour
    // sets them apart.
    const ThemePalette &p = editor->textAreaPalette();
    editor->setCaretForegroundColor(p.caret);
    editor->setCaretLineBackgroundColor(p.currentLine);
    editor->setSelectionBackgroundColor(p.selection);
    editor->setMarginsBackgroundColor(p.bg);
    editor->setMarginsForegroundColor(p.lineNumbers);
    editor->setPaper(p.bg);
    editor->setColor(p.text);
}

void styleLexer(Editor *editor)
{
    const ThemePalette &p = editor->textAreaPalette();
    // The lexer must go first: QScintilla ignores setFont while one is set, and removing it resets
    // the paper and text colours that are set below.
    editor->setLexer(nullptr);
    editor->setPaper(p.bg);
    editor->setColor(p.text);
    editor->setFont(editor->editorFont());
}

} // namespace velnora
