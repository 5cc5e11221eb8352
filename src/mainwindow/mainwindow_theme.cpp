/*
 * Derives the palettes and the editor font from the settings, then passes them on to the
 * application, the open editors and log views, the toolbar icons and the title bar.
 */
#include "editor/editor.h"
#include "editor/syntaxcoloring.h"
#include "logview/logview.h"
#include "mainwindow/mainwindow.h"
#include "platform/titlebar.h"
#include "ui/theme.h"

#include <QApplication>
#include <QTabWidget>

namespace velnora {

void MainWindow::applyTheme()
{
    m_themePalette = m_appSettings.dark ? darkPalette() : lightPalette();
    applyApplicationTheme(m_themePalette, qApp);
    m_textAreaPalette = editorPalette(m_themePalette, m_appSettings.colorProfile);
    chooseEditorFont();
    // The constructor applies the theme before the tab widget exists.
    if (m_tabs) {
        for (Editor *editor : editors()) {
            editor->setAppearance(m_textAreaPalette, m_editorFont, m_appSettings.colorProfile);
            editor->applySettings(m_appSettings);
        }
        for (LogView *view : logViews())
            applyLogAppearance(view);
        applyHighlightRules();
    }
    // The icons are drawn in the palette's text colour, so they are made anew once m_themePalette
    // is set.
    recolorToolbarIcons();
    applyDarkTitleBar();
}

void MainWindow::applyDarkTitleBar()
{
    setDarkTitleBar(this, m_themePalette.dark);
}

} // namespace velnora
