#pragma once

#include "look/themepalette.h"

#include <QIcon>
#include <QStyle>

namespace velnora {

// The pictures of the message boxes (question, information, warning, error) drawn flat in the
// theme's colours, as the rest of the chrome, instead of the desktop's stock ones. A null icon
// for any other picture.
QIcon promptIcon(QStyle::StandardPixmap kind, const ThemePalette &palette);

} // namespace velnora
