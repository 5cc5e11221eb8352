#pragma once

#include "look/themepalette.h"

class QsciScintilla;

namespace velnora {

// The fold margin as a plain strip of the page's colour with chevrons for the fold points (down
// when open, right when folded) and no tree lines, and a gap between the margins and the text.
void styleFoldMargin(QsciScintilla *editor, const ThemePalette &palette);

} // namespace velnora
