#pragma once

class QWidget;

namespace velnora {

// Asks the window system for a dark or a light title bar on a top-level window. Windows
// takes the desktop window manager's dark-mode attribute, X11 the GTK theme variant
// property; elsewhere nothing happens. A window without a native window yet is left
// alone, so the call belongs after the first show as well.
void setDarkTitleBar(QWidget *window, bool dark);

} // namespace velnora
