#pragma once

#include "look/colorprofile.h"
#include "look/themepalette.h"

#include <QString>

namespace velnora {

class Editor;

// The indicator that marks every hit of the current search: an outline in the match colour,
// so it shows on both themes and leaves the text's own colours on their paper.
constexpr int searchHitIndicator = 8;
// The squiggle under a misspelt word, in the palette's misspelling colour.
constexpr int misspellingIndicator = 12;

// The colour role of a lexer style, found from the words of its description;
// empty when the style keeps the lexer's own colour.
QString roleForStyle(const QString &description);

// color itself where it reads on paper (contrast at least 4.5:1), else the nearest colour of
// its hue that does.
QColor readableColorOn(const QColor &color, const QColor &paper);

// The colour text of a role ("function", "type", …) takes in the editor, as its lexer's styles
// of that role do: the user's colour when the profile gives one, else the theme's, readable on
// the page and on the caret line.
QColor roleTextColor(const Editor *editor, const QString &role);

// The text-area palette: the theme palette with the profile's colours on top.
ThemePalette editorPalette(const ThemePalette &theme, const ColorProfile &profile);

// Caret, selection, margins, braces, guides and paper from the editor's palette.
void applyEditorColors(Editor *editor);

// A new lexer for the editor's language, coloured and given the editor's font;
// the previous lexer is deleted after the switch.
void styleLexer(Editor *editor);

} // namespace velnora
