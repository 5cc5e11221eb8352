#pragma once

#include "look/themepalette.h"

#include <QColor>

namespace velnora {

// The backgrounds that mark a comparison's lines and words: removed on the left in red, added on
// the right in green, each pale for the line and stronger for the changed words, and dark
// enough on the dark theme that its text stays readable on them.
struct DiffColors
{
    QColor removedLine;
    QColor addedLine;
    QColor removedWord;
    QColor addedWord;
    // The margin's marks and the rule where lines are missing on one side.
    QColor removedMark;
    QColor addedMark;
};

DiffColors diffColors(const ThemePalette &palette);

} // namespace velnora
