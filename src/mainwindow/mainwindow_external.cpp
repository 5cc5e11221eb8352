#include "document/document.h"
#include "editor/editor.h"
#include "mainwindow/fileprogress.h"
#include "mainwindow/mainwindow.h"
#include "platform/filenames.h"
#include "textfile/diskstamp.h"
#include "textfile/textcodec.h"
#include "ui/promptbox.h"

#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

namespace velnora {

void MainWindow::syncWatcher()
{
    QStringList paths;
    bool unwatchable = false;
    for (Editor *editor : editors()) {
        const QString path = editor->filePath();
        // The watcher goes through Qt's reading of the name and would watch another file, or
        // none: such a file is polled.
        if (hasEscapedBytes(path)) {
            unwatchable = true;
            continue;
        }
        if (!path.isEmpty() && !paths.contains(path) && QFileInfo::exists(path))
            paths.append(path);
    }
    if (unwatchable && !m_unwatchablePoll.isActive())
        m_unwatchablePoll.start();
    else if (!unwatchable)
        m_unwatchablePoll.stop();
    // A path that has become a folder is kept among the directories; it goes as well.
    const QStringList watched = m_watcher.files() + m_watcher.directories();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    if (!paths.isEmpty())
        m_watcher.addPaths(paths);
}

// Runs only while the window is active: a change made while the user is elsewhere is
// handled when they come back, not by a box popping up over another program.
void MainWindow::checkExternalChanges()
{
    if (m_checkingExternal || m_fileWorkRunning > 0 || m_restoringSession || !isActiveWindow())
        return;
    m_checkingExternal = true;

    // A prompt runs its own event loop, in which a tab may be closed.
    QList<QPointer<Editor>> pending;
    for (Editor *editor : editors())
        pending.append(editor);

    for (const QPointer<Editor> &editor : std::as_const(pending)) {
        if (!editor || m_tabs->indexOf(editor) < 0 || editor->isLive())
            continue;
        switch (editor->document()->diskState()) {
        case DiskState::Unchanged:
            if (editor->document()->missingReported()) {
                editor->document()->setMissingReported(false);
                showMissingMark(editor);
            }
            break;
        case DiskState::Changed:
            handleExternalChange(editor);
            break;
        case DiskState::Missing:
            if (!editor->document()->missingReported()) {
                editor->document()->setMissingReported(true);
                showMissingMark(editor);
                statusBar()->showMessage(tr("„%1“ wurde außerhalb von Velnora gelöscht oder verschoben")
                                             .arg(editor->displayName()),
                                         8000);
            }
            break;
        }
    }

    // A file replaced by a rename is a new file to the watcher; only a fresh list follows it.
    syncWatcher();
    m_checkingExternal = false;
}

void MainWindow::showMissingMark(Editor *editor)
{
    updateTabTitle(editor);
    if (editor == currentEditor())
        updateStatus();
}

void MainWindow::handleExternalChange(Editor *editor)
{
    const bool modified = editor->isModified();
    const QString name = editor->displayName();
    if (!modified && m_appSettings.autoReload) {
        reloadEditor(editor, name);
        return;
    }

    // The answer covers the state the user was told about. A write that lands while the box
    // is open must still count as a change, so that state is taken now and adopted only
    // after the answer.
    const DiskStamp shown = DiskStamp::ofFile(editor->filePath());

    m_tabs->setCurrentWidget(editor);
    const QString text =
        modified ? tr("„%1“ wurde außerhalb von Velnora geändert, und der Tab enthält ungespeicherte "
                      "Änderungen.\n\nDie Datei neu laden? Ihre ungespeicherten Änderungen gehen dabei "
                      "verloren.")
                       .arg(name)
                 : tr("„%1“ wurde außerhalb von Velnora geändert.\n\nDie Datei neu laden?").arg(name);
    PromptBox box(QMessageBox::Question, tr("Datei extern geändert"), text, this);
    QPushButton *reload = box.addButton(tr("&Neu laden"), QMessageBox::AcceptRole);
    QPushButton *keep =
        box.addButton(modified ? tr("Meine Version &behalten") : tr("Nicht &laden"), QMessageBox::RejectRole);
    // Unsaved work is never one Enter away from being thrown away.
    box.setDefaultButton(modified ? keep : reload);
    box.setEscapeButton(keep);

    const QPointer<Editor> guard(editor);
    box.exec();
    if (!guard || m_tabs->indexOf(editor) < 0)
        return;
    if (box.clickedButton() == reload)
        reloadEditor(editor, name);
    else
        editor->document()->acceptDiskStamp(shown);
}

void MainWindow::reloadEditor(Editor *editor, const QString &displayName)
{
    QString error;
    const QPointer<Editor> guard(editor);
    bool reloaded = false;
    {
        FileProgress progress(this, tr("„%1“ wird neu geladen …").arg(displayName),
                              qMax<qint64>(0, fileStatus(editor->filePath()).size));
        reloaded = editor->reloadFromDisk(&error, progress.callback());
        if (!reloaded && progress.stopped()) {
            // The tab keeps what it showed, and the file's present state counts as seen, as
            // after "Nicht laden".
            editor->document()->rememberDiskStamp();
            return;
        }
    }
    if (reloaded) {
        updateTabTitle(editor);
        statusBar()->showMessage(tr("„%1“ wurde neu geladen").arg(displayName), 6000);
        scheduleSnapshot();
    } else {
        // The tab does not show what the file now holds, so the old stamp stays: the next
        // check tries again, and a save asks before it writes over the unseen version. The
        // box comes once; later failures only keep the mark in the status bar.
        const bool alreadyOutOfStep = editor->document()->outOfStep();
        editor->document()->setOutOfStep(true);
        if (!alreadyOutOfStep)
            QMessageBox::warning(
                this, tr("Neu laden fehlgeschlagen"),
                QStringLiteral("%1\n\n%2")
                    .arg(QDir::toNativeSeparators(displayFileName(editor->filePath())), error));
    }
    if (guard && editor == currentEditor())
        updateStatus();
}

void MainWindow::reloadWithEncoding(const QString &encodingKey)
{
    if (reloadLogWithEncoding(encodingKey))
        return;
    Editor *editor = currentEditor();
    if (!editor || editor->filePath().isEmpty() || editor->isLive())
        return;
    const QString name = editor->displayName();
    const QString label = TextCodec::encodingKeyLabel(encodingKey);
    if (editor->isModified()) {
        PromptBox box(QMessageBox::Question, tr("Neu laden mit Kodierung"),
                      tr("„%1“ enthält ungespeicherte Änderungen.\n\nDie Datei als %2 neu laden? Ihre "
                         "ungespeicherten Änderungen gehen dabei verloren.")
                          .arg(name, label),
                      this);
        QPushButton *reload = box.addButton(tr("&Neu laden"), QMessageBox::AcceptRole);
        QPushButton *keep = box.addButton(tr("Meine Version &behalten"), QMessageBox::RejectRole);
        // Unsaved work is never one Enter away from being thrown away.
        box.setDefaultButton(keep);
        box.setEscapeButton(keep);
        const QPointer<Editor> guard(editor);
        box.exec();
        if (!guard || m_tabs->indexOf(editor) < 0 || box.clickedButton() != reload)
            return;
    }
    const TextCodec::EncodingKey key = TextCodec::parseEncodingKey(encodingKey);
    QString error;
    if (!editor->reloadWithEncoding(key.name, key.bom, &error)) {
        QMessageBox::warning(this, tr("Neu laden fehlgeschlagen"),
                             QStringLiteral("%1\n\n%2")
                                 .arg(QDir::toNativeSeparators(displayFileName(editor->filePath())), error));
        return;
    }
    updateTabTitle(editor);
    updateStatus();
    statusBar()->showMessage(tr("„%1“ wurde als %2 neu geladen").arg(name, label), 6000);
    scheduleSnapshot();
}

} // namespace velnora
