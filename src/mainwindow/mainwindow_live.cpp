#include "document/document.h"
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "platform/filenames.h"
#include "ui/promptbox.h"

#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>

namespace velnora {

namespace {

// A log written line by line wakes the tabs at most this often.
constexpr qint64 liveWakeMs = 20;
// What one poll puts into a tab before the event loop runs again: the component indexes the
// lines of what it takes in, so a larger piece would hold up typing and painting.
constexpr qint64 livePieceBytes = 512 * 1024;

} // namespace

void MainWindow::wakeLiveTabs()
{
    if (m_liveWakeTimer.isActive())
        return;
    const qint64 since = m_lastLivePoll.isValid() ? m_lastLivePoll.elapsed() : liveWakeMs;
    m_liveWakeTimer.start(int(qMax<qint64>(0, liveWakeMs - since)));
}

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
        QMessageBox::warning(this, tr("Live-Modus"),
                             QStringLiteral("%1\n\n%2")
                                 .arg(QDir::toNativeSeparators(displayFileName(editor->filePath())), error));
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
    m_lastLivePoll.start();
    bool anyLive = false;
    bool more = false;
    for (Editor *editor : editors()) {
        if (!editor->isLive())
            continue;
        anyLive = true;
        // A file shorter than the follower's identity head is read whole each time it grows.
        // That is no replacement: a fresh log must not be reported as replaced at every line.
        const bool shortFile = editor->document()->diskStamp().size < TailReader::headSize;
        const QByteArray shownBefore = shortFile ? editor->utf8Text() : QByteArray();
        bool tabHasMore = false;
        const TailStatus status = editor->pollLive(livePieceBytes, &tabHasMore);
        more = more || (tabHasMore && editor->isLive());
        switch (status) {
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
        if (editor->isLive() && editor->textLength() > qint64(m_appSettings.liveToLogMiB) * 1024 * 1024)
            moveLiveTabToLog(editor);
    }
    if (!anyLive)
        m_liveTimer.stop();
    if (more)
        m_liveWakeTimer.start(0);
    updateLiveWatcher();
}

// A file that was replaced drops out of the watch; each poll puts it back once it is there.
// While a followed file is missing its folder is watched instead, so that a log created
// again is read at once rather than at the next poll.
void MainWindow::updateLiveWatcher()
{
    // Made here rather than with the window, so that following files stays in one file;
    // a unique connection is made once.
    connect(&m_liveWatcher, &QFileSystemWatcher::directoryChanged, this, &MainWindow::wakeLiveTabs,
            Qt::UniqueConnection);
    QStringList wanted;
    QStringList wantedFolders;
    for (const Editor *editor : editors()) {
        // A name that is not UTF-8 is beyond the watcher; the poll alone follows it.
        if (!editor->isLive() || hasEscapedBytes(editor->filePath()))
            continue;
        const QFileInfo info(editor->filePath());
        if (info.exists())
            wanted.append(info.filePath());
        else if (info.dir().exists())
            wantedFolders.append(info.absolutePath());
    }
    const auto update = [this](const QStringList &watched, const QStringList &paths) {
        QStringList gone;
        for (const QString &path : watched) {
            if (!paths.contains(path))
                gone.append(path);
        }
        if (!gone.isEmpty())
            m_liveWatcher.removePaths(gone);
        QStringList added;
        for (const QString &path : paths) {
            if (!watched.contains(path) && !added.contains(path))
                added.append(path);
        }
        if (!added.isEmpty())
            m_liveWatcher.addPaths(added);
    };
    update(m_liveWatcher.files(), wanted);
    update(m_liveWatcher.directories(), wantedFolders);
}

// An unchanged interval leaves a running timer alone, so accepting the settings does not
// shift the phase of the polls.
void MainWindow::updateLiveTimer()
{
    updateLiveWatcher();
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
