#pragma once

#include "look/themepalette.h"

#include <QIcon>
#include <QString>

class QApplication;

namespace velnora {

// The application style sheet with its "@NAME@" placeholders still in it.
const QString &styleSheetTemplate();

// The template with every placeholder replaced by the palette's colour.
QString styleSheetFor(const ThemePalette &palette);

// Sets the application palette, then the style sheet, from a theme palette.
void applyApplicationTheme(const ThemePalette &palette, QApplication *application);

// The toolbar icon ":/icons/<name>.svg" drawn in the given colour at 32 and 64 pixels;
// a null icon when the resource is missing or is not valid SVG.
QIcon themedIcon(const QString &name, const QColor &color);

} // namespace velnora
