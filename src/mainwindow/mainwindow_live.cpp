#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "ui/promptbox.h"

#include <QAction>
#include <QDir>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>

namespace velnora {

void MainWindow::setLive(Editor *editor, bool on)
{
    if (!editor) {
        syncLiveAction(currentEditor());
        return;
    }

    if (!on) {
        if (editor->isLive()) {
            editor->stopLive();
            updateTabTitle(editor);
            statusBar()->showMessage(tr("Live-Modus für „%1“ beendet").arg(editor->displayName()), 5000);
            // Bytes written after the last poll are not in the tab yet; the check finds the
            // file larger than what was read and brings them in.
            m_externalCheckTimer.start(300);
        }
        updateLiveTimer();
        updateStatus();
        scheduleSnapshot();
        return;
    }

    if (editor->isLive())
        return;

    if (editor->filePath().isEmpty()) {
        statusBar()->showMessage(
            tr("Der Live-Modus braucht eine gespeicherte Datei – dieser Tab ist noch unbenannt"), 6000);
        syncLiveAction(editor);
        return;
    }

    const QPointer<Editor> guard(editor);
    if (editor->isModified()) {
        PromptBox box(QMessageBox::Question, tr("Live-Modus"),
                      tr("„%1“ enthält ungespeicherte Änderungen.\n\nIm Live-Modus zeigt der Tab immer den "
                         "aktuellen Inhalt der Datei; die Änderungen gehen dabei verloren.")
                          .arg(editor->displayName()),
                      this);
        QPushButton *start = box.addButton(tr("&Live-Modus starten"), QMessageBox::AcceptRole);
        QPushButton *cancel = box.addButton(tr("&Abbrechen"), QMessageBox::RejectRole);
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
        box.exec();
        if (!guard || m_tabs->indexOf(editor) < 0) {
            syncLiveAction(currentEditor());
            return;
        }
        if (box.clickedButton() != start) {
            syncLiveAction(editor);
            return;
        }
    }

    QString error;
    if (!editor->startLive(&error)) {
        QMessageBox::warning(
            this, tr("Live-Modus"),
            QStringLiteral("%1\n\n%2").arg(QDir::toNativeSeparators(editor->filePath()), error));
        syncLiveAction(guard ? editor : currentEditor());
        return;
    }
    updateTabTitle(editor);
    updateLiveTimer();
    updateStatus();
    scheduleSnapshot();
    syncLiveAction(editor);
    statusBar()->showMessage(tr("Live-Modus für „%1“ gestartet").arg(editor->displayName()), 5000);
}

void MainWindow::pollLiveTabs()
{
    if (m_restoringSession)
        return;
    bool anyLive = false;
    for (Editor *editor : editors()) {
        if (!editor->isLive())
            continue;
        anyLive = true;
        // A file shorter than the follower's identity head is read whole each time it grows.
        // That is no replacement: a fresh log must not be reported as replaced at every line.
        const bool shortFile = editor->diskSize() < TailReader::headSize;
        const QByteArray shownBefore = shortFile ? editor->utf8Text() : QByteArray();
        switch (editor->pollLive()) {
        case TailStatus::Reloaded:
            if (!shortFile || !editor->utf8Text().startsWith(shownBefore))
                statusBar()->showMessage(
                    tr("„%1“ wurde ersetzt oder gekürzt – Inhalt neu geladen").arg(editor->displayName()),
                    6000);
            if (editor == currentEditor())
                updateStatus();
            break;
        case TailStatus::Missing:
            statusBar()->showMessage(tr("„%1“ ist nicht mehr vorhanden – der Live-Modus wartet auf die Datei")
                                         .arg(editor->displayName()),
                                     8000);
            break;
        case TailStatus::Refused:
            statusBar()->showMessage(
                tr("Live-Modus für „%1“ beendet – die Datei ist zu groß für den Editor oder "
                   "enthält eine zu lange Zeile; der Tab zeigt nur ihren Anfang")
                    .arg(editor->displayName()),
                8000);
            updateTabTitle(editor);
            if (editor == currentEditor()) {
                syncLiveAction(editor);
                updateStatus();
            }
            scheduleSnapshot();
            m_externalCheckTimer.start(300);
            break;
        case TailStatus::Appended:
        case TailStatus::Unchanged:
            break;
        }
    }
    if (!anyLive)
        m_liveTimer.stop();
}

// An unchanged interval leaves a running timer alone, so accepting the settings does not
// shift the phase of the polls.
void MainWindow::updateLiveTimer()
{
    const QList<Editor *> all = editors();
    if (std::none_of(all.cbegin(), all.cend(), [](const Editor *editor) { return editor->isLive(); })) {
        m_liveTimer.stop();
        return;
    }
    if (m_liveTimer.isActive() && m_liveTimer.interval() == m_appSettings.liveIntervalMs)
        return;
    m_liveTimer.start(m_appSettings.liveIntervalMs);
}

// The check mark always describes the current tab; a tab in the background that failed to
// start must not uncheck the command for the one in front.
void MainWindow::syncLiveAction(Editor *editor)
{
    if (!m_actions.live)
        return;
    if (editor != currentEditor())
        editor = currentEditor();
    const QSignalBlocker blocker(m_actions.live);
    m_actions.live->setChecked(editor && editor->isLive());
}

} // namespace velnora
