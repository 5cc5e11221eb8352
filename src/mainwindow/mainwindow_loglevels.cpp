/*
 * Jumps from the caret's tab to the next or previous line logged as an error or a warning. Four
 * actions differ just in the two flags they hand to goToLevelLine, which starts a LevelNavigator
 * belonging to the current editor. The result comes back through the navigator's finished signal
 * and is shown in the status bar. createLogLevelActions must run before addLogLevelActions, which
 * puts the actions it made into the menu.
 */
#include "editor/editor.h"
#include "editor/levelnavigator.h"
#include "mainwindow/mainwindow.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QStatusBar>

namespace velnora {

namespace {

// Applies to results; the message shown during a search has no time limit.
constexpr int levelMessageMs = 5000;

} // namespace

void MainWindow::createLogLevelActions()
{
    Actions &a = m_actions;
    a.nextError = makeAction(tr("Nächster Fe&hler"), QKeySequence(Qt::Key_F8));
    a.nextError->setToolTip(tr("Springt zur nächsten Zeile mit einem Fehler (ERROR, FATAL, CRITICAL …)"));
    connect(a.nextError, &QAction::triggered, this, [this] { goToLevelLine(true, true); });
    a.previousError = makeAction(tr("Vorheriger Fehle&r"), QKeySequence(Qt::SHIFT | Qt::Key_F8));
    a.previousError->setToolTip(tr("Springt zur vorherigen Zeile mit einem Fehler"));
    connect(a.previousError, &QAction::triggered, this, [this] { goToLevelLine(true, false); });
    a.nextWarning = makeAction(tr("Nä&chste Warnung"), QKeySequence(Qt::CTRL | Qt::Key_F8));
    a.nextWarning->setToolTip(tr("Springt zur nächsten Zeile mit einer Warnung (WARN, WARNING)"));
    connect(a.nextWarning, &QAction::triggered, this, [this] { goToLevelLine(false, true); });
    a.previousWarning = makeAction(tr("Vorherige Warn&ung"), QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_F8));
    a.previousWarning->setToolTip(tr("Springt zur vorherigen Zeile mit einer Warnung"));
    connect(a.previousWarning, &QAction::triggered, this, [this] { goToLevelLine(false, false); });
}

void MainWindow::addLogLevelActions(QMenu *search)
{
    const Actions &a = m_actions;
    search->addSeparator();
    search->addActions({a.nextError, a.previousError, a.nextWarning, a.previousWarning});
}

// The first flag picks errors over warnings, the second the direction: Shift+F8 arrives as true,
// false. Without an editor in front, as with a log view, nothing happens.
void MainWindow::goToLevelLine(bool errors, bool forward)
{
    Editor *editor = currentEditor();
    if (!editor)
        return;
    // One navigator per tab, made on first use; it goes with its editor.
    auto *navigator = editor->findChild<LevelNavigator *>(QString(), Qt::FindDirectChildrenOnly);
    // The signal is connected here, together with the creation; connecting on each jump would show
    // the result once per earlier jump.
    if (!navigator) {
        navigator = new LevelNavigator(editor);
        // The outcome is read from the navigator's own kind and direction, because the flags of
        // the call that created it may differ from those of a later one.
        connect(navigator, &LevelNavigator::finished, this, [this, navigator](int line, bool wrapped) {
            // A negative line means nothing was found, so it is tested before wrapped.
            if (line < 0) {
                statusBar()->showMessage(navigator->kind() == LevelNavigator::Kind::Error
                                             ? tr("Keine Zeile mit einem Fehler im Dokument")
                                             : tr("Keine Zeile mit einer Warnung im Dokument"),
                                         levelMessageMs);
            } else if (wrapped) {
                // The same words as the search panel's when it starts over.
                statusBar()->showMessage(
                    navigator->forward() ? QCoreApplication::translate("velnora::SearchPanel",
                                                                       "Am Anfang des Dokuments fortgesetzt")
                                         : QCoreApplication::translate("velnora::SearchPanel",
                                                                       "Am Ende des Dokuments fortgesetzt"),
                    levelMessageMs);
            } else {
                // Removes the searching message, which would otherwise stay after a plain hit.
                statusBar()->clearMessage();
            }
        });
    }
    navigator->start(errors ? LevelNavigator::Kind::Error : LevelNavigator::Kind::Warning, forward);
    // Asked after start: a search that is already over has reported its result, and this message
    // must not cover it. A search still running ends in finished, whose branches replace or clear
    // the text.
    if (navigator->isRunning())
        statusBar()->showMessage(errors ? tr("Die nächste Zeile mit einem Fehler wird gesucht …")
                                        : tr("Die nächste Zeile mit einer Warnung wird gesucht …"));
}

} // namespace velnora
