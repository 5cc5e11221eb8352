// Placeholder until the application theme lands: palettes only.
#include "languages/syntaxcoloring.h"
#include "mainwindow/mainwindow.h"

namespace velnora {

void MainWindow::applyTheme()
{
    m_themePalette = m_appSettings.dark ? darkPalette() : lightPalette();
    m_textAreaPalette = editorPalette(m_themePalette, m_appSettings.colorProfile);
}

void MainWindow::applyDarkTitleBar() {}

} // namespace velnora
