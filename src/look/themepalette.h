#pragma once

#include <QColor>

namespace velnora {

// The colours of one theme. The main window holds the theme palette and the text-area
// palette derived from it and the colour profile; every editor holds a copy of the latter.
struct ThemePalette
{
    bool dark = true;
    QColor bg;
    QColor chrome;
    QColor chromeDark;
    QColor input;
    QColor inputBorder;
    QColor border;
    QColor text;
    QColor bright;
    QColor muted;
    QColor lineNumbers;
    QColor accent;
    QColor accentText;
    QColor currentLine;
    QColor selection;
    QColor match;
    QColor statusBg;
    QColor statusText;
    QColor live;
    QColor caret;
    // The keyboard focus mark: apart from the accent, which marks the default button, and
    // drawn with an inner line of the input colour so it shows on the accent too.
    QColor focus;
    // The levels of a log line, each class in a colour of its own that reads on the page and
    // the caret line: errors (and fatal lines), warnings, notices and info, debug and trace.
    QColor levelError;
    QColor levelWarning;
    QColor levelInfo;
    QColor levelDebug;
    // The underline of a misspelt word: a warm red apart from every syntax colour, drawn thin,
    // so it must stand out from the paper and the caret line by itself.
    QColor misspelling;
    bool darkSurface = true;

    bool operator==(const ThemePalette &other) const = default;
};

// The contrast ratio of two colours as WCAG defines it, from 1 (the same luminance) to 21
// (black on white); alpha is ignored.
double contrastRatio(const QColor &a, const QColor &b);

ThemePalette darkPalette();
ThemePalette lightPalette();

} // namespace velnora
