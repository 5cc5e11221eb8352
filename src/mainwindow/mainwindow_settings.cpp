#include "dialogs/settingsdialog.h"
#include "mainwindow/mainwindow.h"
#include "ui/promptbox.h"

#include <QAction>
#include <QPushButton>
#include <QSignalBlocker>

namespace velnora {

void MainWindow::openSettings()
{
    SettingsDialog dialog(m_appSettings, m_editorFont.family(), this);
    QWidget *highlightRules = createHighlightRulesPage(&dialog);
    dialog.addPage(highlightRules, tr("&Hervorhebungen"));
    QWidget *shortcuts = createShortcutsPage(&dialog);
    dialog.addPage(shortcuts, tr("Tastenkü&rzel"));
    if (dialog.exec() == QDialog::Accepted) {
        adoptShortcuts(shortcuts);
        adoptSettings(dialog.collectSettings());
        adoptHighlightRules(highlightRules);
    }
}

void MainWindow::adoptSettings(const AppSettings &settings)
{
    const bool languageChanged = resolveUiLanguage(settings.language, QLocale::system()) != m_uiLanguage;
    // Written at once, and only what changed: another window's close must not bring back
    // what it held of the old settings.
    const AppSettings before = m_appSettings;
    m_appSettings = settings;
    m_appSettings.saveChanges(m_settings, before);
    m_settings.sync();

    // The toggles' handlers would apply and save again; only their check marks follow.
    const auto follow = [](QAction *action, bool checked) {
        if (!action)
            return;
        const QSignalBlocker blocker(action);
        action->setChecked(checked);
    };
    follow(m_actions.darkTheme, m_appSettings.dark);
    follow(m_actions.wordWrap, m_appSettings.wrap);
    follow(m_actions.whitespace, m_appSettings.whitespace);
    follow(m_actions.lineNumbers, m_appSettings.lineNumbers);
    follow(m_actions.autoScroll, m_appSettings.liveAutoScroll);

    rebuildRecentMenu();
    applyTheme();
    updateLiveTimer();
    m_externalCheckTimer.start(300);

    if (!languageChanged)
        return;
    PromptBox box(
        QMessageBox::Question, tr("Oberflächensprache ändern"),
        tr("Die neue Oberflächensprache wird nach einem Neustart von Velnora wirksam.\n\nJetzt neu starten? Alle "
           "geöffneten Tabs bleiben erhalten, auch ungespeicherte."),
        this);
    QPushButton *restart = box.addButton(tr("&Jetzt neu starten"), QMessageBox::AcceptRole);
    QPushButton *later = box.addButton(tr("&Später"), QMessageBox::RejectRole);
    box.setDefaultButton(restart);
    box.setEscapeButton(later);
    box.exec();
    if (box.clickedButton() != restart)
        return;
    setRestartRequested(true);
    // A close the user called off (the session could not be kept) must not turn into a
    // restart at some later, unrelated close.
    if (!close())
        setRestartRequested(false);
}

} // namespace velnora
