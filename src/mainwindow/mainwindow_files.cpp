#include "document/document.h"
#include "editor/editor.h"
#include "formatrules/editorconfigrules.h"
#include "mainwindow/fileprogress.h"
#include "mainwindow/mainwindow.h"
#include "platform/filenames.h"
#include "textfile/inplacebackups.h"
#include "textfile/safewrite.h"
#include "textfile/textcodec.h"
#include "ui/promptbox.h"

#include <QApplication>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPointer>
#include <QPushButton>
#include <QStatusBar>
#include <QTabWidget>

namespace velnora {

namespace {

QString lastDirKey()
{
    return QStringLiteral("files/lastDir");
}

QString failureText(const QString &path, const QString &error)
{
    return QStringLiteral("%1\n\n%2").arg(QDir::toNativeSeparators(displayFileName(path)), error);
}

// What a path holds before and after a save, so that a failed save's box says only what is
// true: a write that failed late in place may have changed the file even when it restored it.
struct SavedPathState
{
    bool exists = false;
    qint64 size = -1;
    QDateTime modified;
    bool operator==(const SavedPathState &other) const
    {
        return exists == other.exists && size == other.size && modified == other.modified;
    }
};

SavedPathState savedPathState(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    return {true, info.size(), info.lastModified()};
}

// The file dialogs know names only as Qt reads them: a name with bytes that are not UTF-8
// comes back with U+FFFD in their place. Taken unchanged, the proposal is meant, not a new
// file of that reading.
QString keepProposedName(const QString &chosen, const QString &proposal)
{
    if (hasEscapedBytes(proposal) &&
        (chosen == displayFileName(proposal) || chosen == QFile::decodeName(QFile::encodeName(proposal))))
        return proposal;
    return chosen;
}

} // namespace

// Marks a load or save as running while its progress dialog lets events in. The
// external-change check waits meanwhile, and runs once the last such work is over, in case a
// change came in that it skipped.
class MainWindow::FileWork
{
public:
    FileWork(MainWindow *window, const FileProgress &progress)
        : m_window(progress.isActive() ? window : nullptr)
    {
        if (m_window)
            ++m_window->m_fileWorkRunning;
    }
    ~FileWork()
    {
        if (m_window && --m_window->m_fileWorkRunning == 0)
            m_window->m_externalCheckTimer.start(300);
    }
    FileWork(const FileWork &) = delete;
    FileWork &operator=(const FileWork &) = delete;

private:
    MainWindow *m_window;
};

void MainWindow::openWithDialog()
{
    const QString startDir = m_settings.value(lastDirKey(), QDir::homePath()).toString();
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Dateien öffnen"), startDir);
    for (const QString &file : files)
        openFile(file);
    if (Editor *editor = currentEditor())
        editor->setFocus();
}

bool MainWindow::openFile(const QString &path, bool inEditorOnly)
{
    const QString absPath = absoluteFileName(path);
    if (Editor *existing = findEditor(absPath)) {
        m_tabs->setCurrentWidget(existing);
        return true;
    }
    if (!inEditorOnly && (findLogView(absPath) || opensAsLog(fileStatus(absPath).size)))
        return openLogFile(absPath) != nullptr;
    // The load under way shows the file when it is done.
    for (const QString &opening : std::as_const(m_openingPaths)) {
        if (isSameFile(opening, absPath))
            return false;
    }

    // A fresh start shows one empty untitled tab; opening a file replaces it.
    const auto isReplaceable = [](const Editor *editor) {
        return editor && editor->filePath().isEmpty() && !editor->isModified() &&
               editor->componentLength() == 0;
    };
    QPointer<Editor> replaceable;
    if (m_tabs->count() == 1) {
        auto *only = qobject_cast<Editor *>(m_tabs->widget(0));
        if (isReplaceable(only))
            replaceable = only;
    }

    // Until it is loaded the editor is in no tab, so nothing that walks the tabs meets it.
    Editor *editor = createEditor();
    QString error;
    bool loaded = false;
    bool stopped = false;
    {
        FileProgress progress(this,
                              tr("„%1“ wird geöffnet …").arg(displayFileName(QFileInfo(absPath).fileName())),
                              qMax<qint64>(0, fileStatus(absPath).size));
        const FileWork work(this, progress);
        m_openingPaths.append(absPath);
        loaded = editor->loadFile(absPath, &error, progress.callback());
        stopped = progress.stopped();
        m_openingPaths.removeOne(absPath);
    }
    if (!loaded) {
        delete editor;
        if (!stopped)
            QMessageBox::warning(this, tr("Öffnen fehlgeschlagen"), failureText(absPath, error));
        return false;
    }
    addEditorTab(editor);
    if (!editor->formatNotes().isEmpty())
        statusBar()->showMessage(editor->formatNotes().join(QStringLiteral(" · ")), 10000);
    // Rows are said in the status bar's own field for as long as they are shown.
    else if (editor->longLinesWrapped() && !editor->showsLongLinesInRows())
        statusBar()->showMessage(
            tr("Sehr lange Zeile – der Zeilenumbruch ist für dieses Dokument eingeschaltet"), 8000);
    // The events let in by a progress dialog may have used or changed the empty tab meanwhile,
    // and a file handed over while a dialog is open (saving that very tab, say) must not pull
    // the tab away under it.
    if (isReplaceable(replaceable) && m_tabs->indexOf(replaceable) >= 0 &&
        !QApplication::activeModalWidget()) {
        m_tabs->removeTab(m_tabs->indexOf(replaceable));
        replaceable->deleteLater();
        syncWatcher();
    }
    m_settings.setValue(lastDirKey(), QFileInfo(absPath).absolutePath());
    addRecentFile(absPath);
    scheduleSnapshot();
    return true;
}

void MainWindow::openRecent(const QString &path)
{
    if (fileStatus(path).exists) {
        openFile(path);
        if (Editor *editor = currentEditor())
            editor->setFocus();
        return;
    }
    QMessageBox::warning(
        this, tr("Öffnen fehlgeschlagen"),
        tr("Die Datei existiert nicht mehr:\n\n%1").arg(QDir::toNativeSeparators(displayFileName(path))));
    forgetRecentFile(path);
}

bool MainWindow::saveEditor(Editor *editor, bool saveAs)
{
    if (!editor)
        return false;
    // Every dialog below runs its own event loop, in which the tab may be closed.
    const QPointer<Editor> guard(editor);
    if (editor->isLive()) {
        statusBar()->showMessage(
            tr("Im Live-Modus ist der Tab schreibgeschützt – zum Speichern den Live-Modus beenden") +
                shortcutHint(m_actions.live),
            6000);
        return false;
    }

    QString target = editor->filePath();
    bool formatChosen = false;
    // Picked in the dialog's boxes, not just left as they were.
    bool formatPicked = false;
    if (saveAs || target.isEmpty()) {
        const QString startDir = m_settings.value(lastDirKey(), QDir::homePath()).toString();
        const QString proposal = target.isEmpty() ? QDir(startDir).filePath(editor->displayName()) : target;
        if (m_appSettings.saveAsAsks) {
            QString chosen;
            if (!askSaveTarget(editor, proposal, &chosen, &formatPicked) || !guard)
                return false;
            target = keepProposedName(chosen, proposal);
            formatChosen = true;
        } else {
            const QString chosen = QFileDialog::getSaveFileName(this, tr("Speichern unter"), proposal);
            if (chosen.isEmpty() || !guard)
                return false;
            target = keepProposedName(chosen, proposal);
        }
    }

    // Another program may have written the file since the tab last read or wrote it, even a
    // moment ago, before any check had run: its version is not overwritten unasked. A file
    // that is gone is simply written again.
    if (!editor->filePath().isEmpty() && isSameFile(target, editor->filePath()) &&
        editor->document()->diskState() == DiskState::Changed) {
        switch (askOverwriteChange(editor)) {
        case ChangedFileAnswer::Overwrite:
            if (!guard)
                return false;
            break;
        case ChangedFileAnswer::Reload:
            if (guard)
                reloadAfterAsking(editor);
            return false;
        case ChangedFileAnswer::Cancel:
            return false;
        }
    }

    // Another program may have put a symbolic link in the file's place since the tab read or
    // wrote it: written through, it would change a file the user never opened here.
    SafeWrite::Links links = SafeWrite::Links::Follow;
    if (target == editor->filePath()) {
        if (const QString linkTarget = editor->document()->linkInPlaceOfFile(); !linkTarget.isEmpty()) {
            if (!askAboutLinkInPlace(editor, linkTarget, &links) || !guard)
                return false;
        }
    }

    if (!m_appSettings.keepFormat && !formatChosen) {
        const TextCodec::EncodingKey format = TextCodec::parseEncodingKey(m_appSettings.newEncoding);
        if (format.name != editor->encodingName() || format.bom != editor->hasBom())
            editor->setEncoding(format.name, format.bom);
        const LineEnding eol =
            m_appSettings.newEol >= 0 ? m_appSettings.newEol : TextCodec::platformDefaultEol();
        if (eol != editor->eolMode())
            editor->setLineEnding(eol, true);
    }

    // A new file takes the line ending and encoding its folder's .editorconfig asks for; an
    // existing one keeps its own. Trimming and the final line break touch only an edited text.
    if (editor->filePath().isEmpty() && !formatPicked) {
        const EditorConfigRules::Rules rules = EditorConfigRules::rulesFor(absoluteFileName(target));
        if (rules.eol && *rules.eol != editor->eolMode())
            editor->setLineEnding(*rules.eol, true);
        if (rules.encoding)
            editor->setEncoding(*rules.encoding, rules.bom.value_or(false));
    }
    if (isSameFile(target, editor->filePath()))
        editor->applySaveRules();

    const QString encodingLabel = TextCodec::encodingLabel(editor->encodingName(), false);
    const QString unencodable = editor->firstUnencodableCharacter();
    if (!unencodable.isEmpty()) {
        PromptBox box(
            QMessageBox::Warning, tr("Nicht speicherbare Zeichen"),
            tr("Der Text enthält Zeichen wie „%1“, die in der Kodierung %2 nicht gespeichert werden "
               "können. Sie würden durch ein Ersatzzeichen ersetzt.\n\nIn UTF-8 speichern, damit alle "
               "Zeichen erhalten bleiben?")
                .arg(unencodable, encodingLabel),
            this);
        QPushButton *utf8 = box.addButton(tr("In &UTF-8 speichern"), QMessageBox::AcceptRole);
        QPushButton *ansi =
            box.addButton(tr("&Trotzdem als %1 speichern").arg(encodingLabel), QMessageBox::DestructiveRole);
        QPushButton *cancel = box.addButton(tr("&Abbrechen"), QMessageBox::RejectRole);
        box.setDefaultButton(utf8);
        box.setEscapeButton(cancel);
        box.exec();
        if (!guard)
            return false;
        if (box.clickedButton() == utf8) {
            editor->setEncoding(TextCodec::Utf8, false);
            if (editor == currentEditor())
                updateStatus();
        } else if (box.clickedButton() != ansi) {
            return false;
        }
    }

    // The file held bytes its encoding cannot carry; the text has stand-ins for them.
    if (editor->document()->holdsUnrepresentableBytes()) {
        PromptBox box(
            QMessageBox::Warning, tr("Nicht darstellbare Bytes"),
            tr("Die Datei enthält Bytes, die in %1 nicht darstellbar sind; sie werden beim Speichern "
               "ersetzt.")
                .arg(encodingLabel),
            this);
        QPushButton *anyway = box.addButton(tr("Trotzdem &speichern"), QMessageBox::DestructiveRole);
        QPushButton *cancel = box.addButton(tr("&Abbrechen"), QMessageBox::RejectRole);
        box.setDefaultButton(cancel);
        box.setEscapeButton(cancel);
        box.exec();
        if (!guard || box.clickedButton() != anyway)
            return false;
    }

    QString error;
    bool saved = false;
    bool stopped = false;
    const SavedPathState before = savedPathState(target);
    {
        FileProgress progress(
            this, tr("„%1“ wird gespeichert …").arg(displayFileName(QFileInfo(target).fileName())),
            editor->componentLength());
        const FileWork work(this, progress);
        saved = editor->saveToFile(target, &error, progress.callback(), links);
        stopped = progress.stopped();
    }
    if (!guard)
        return false;
    if (!saved) {
        // A stopped save has left the file as it was and the tab modified.
        if (!stopped) {
            QString text = failureText(target, error) + QStringLiteral("\n\n");
            if (savedPathState(target) == before)
                text += before.exists
                            ? tr("Die Datei auf dem Datenträger ist unverändert; der Tab behält seinen Text.")
                            : tr("Es wurde keine Datei angelegt; der Tab behält seinen Text.");
            else
                text += tr("Der Tab behält seinen Text.");
            QMessageBox::warning(this, tr("Speichern fehlgeschlagen"), text);
        }
        return false;
    }
    // The bytes are in place; a folder that could not be synced only leaves their survival of
    // a power cut in doubt.
    if (!editor->document()->lastSaveNote().isEmpty())
        statusBar()->showMessage(tr("„%1“ gespeichert – Hinweis: %2")
                                     .arg(editor->displayName(), editor->document()->lastSaveNote()),
                                 10000);
    const QString absTarget = absoluteFileName(target);
    const QString folder = QFileInfo(absTarget).absolutePath();
    if (m_settings.value(lastDirKey()).toString() != folder)
        m_settings.setValue(lastDirKey(), folder);
    addRecentFile(absTarget);
    updateTabTitle(editor);
    syncWatcher();
    scheduleSnapshot();
    if (editor == currentEditor())
        updateStatus();
    return true;
}

// The check of changed files would ask about the same file again behind the box; it runs once
// the box is answered.
void MainWindow::execHoldingChecks(QDialog &box)
{
    ++m_fileWorkRunning;
    box.exec();
    if (--m_fileWorkRunning == 0)
        m_externalCheckTimer.start(300);
}

MainWindow::ChangedFileAnswer MainWindow::askOverwriteChange(Editor *editor)
{
    m_tabs->setCurrentWidget(editor);
    PromptBox box(
        QMessageBox::Warning, tr("Datei extern geändert"),
        tr("„%1“ wurde seit dem Laden von einem anderen Programm geändert.").arg(editor->displayName()),
        this);
    QPushButton *overwrite = box.addButton(tr("&Überschreiben"), QMessageBox::DestructiveRole);
    QPushButton *reload = box.addButton(tr("&Neu laden"), QMessageBox::AcceptRole);
    QPushButton *cancel = box.addButton(tr("&Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(cancel);
    box.setEscapeButton(cancel);
    execHoldingChecks(box);
    if (box.clickedButton() == overwrite)
        return ChangedFileAnswer::Overwrite;
    if (box.clickedButton() == reload)
        return ChangedFileAnswer::Reload;
    return ChangedFileAnswer::Cancel;
}

bool MainWindow::askAboutLinkInPlace(Editor *editor, const QString &linkTarget, SafeWrite::Links *links)
{
    m_tabs->setCurrentWidget(editor);
    PromptBox box(QMessageBox::Warning, tr("Datei durch eine Verknüpfung ersetzt"),
                  tr("„%1“ ist jetzt eine symbolische Verknüpfung auf eine andere Datei, „%2“. Ein anderes "
                     "Programm hat sie an die Stelle der Datei gesetzt, seit Velnora sie gelesen oder "
                     "geschrieben hat.\n\nDie Verknüpfung durch den Text dieses Tabs ersetzen? „%2“ bleibt "
                     "dabei unverändert.")
                      .arg(QDir::toNativeSeparators(displayFileName(editor->filePath())),
                           QDir::toNativeSeparators(displayFileName(linkTarget))),
                  this);
    QPushButton *replace = box.addButton(tr("Verknüpfung &ersetzen"), QMessageBox::AcceptRole);
    QPushButton *follow = box.addButton(tr("In die andere Datei &schreiben"), QMessageBox::DestructiveRole);
    QPushButton *cancel = box.addButton(tr("&Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(replace);
    box.setEscapeButton(cancel);
    execHoldingChecks(box);
    if (box.clickedButton() == replace)
        *links = SafeWrite::Links::Replace;
    else if (box.clickedButton() == follow)
        *links = SafeWrite::Links::Follow;
    else
        return false;
    return true;
}

void MainWindow::reloadAfterAsking(Editor *editor)
{
    const QString name = editor->displayName();
    if (editor->isModified()) {
        PromptBox box(QMessageBox::Question, tr("Datei extern geändert"),
                      tr("„%1“ wurde außerhalb von Velnora geändert, und der Tab enthält ungespeicherte "
                         "Änderungen.\n\nDie Datei neu laden? Ihre ungespeicherten Änderungen gehen dabei "
                         "verloren.")
                          .arg(name),
                      this);
        QPushButton *reload = box.addButton(tr("&Neu laden"), QMessageBox::AcceptRole);
        QPushButton *keep = box.addButton(tr("Meine Version &behalten"), QMessageBox::RejectRole);
        box.setDefaultButton(keep);
        box.setEscapeButton(keep);
        const QPointer<Editor> guard(editor);
        execHoldingChecks(box);
        if (!guard || m_tabs->indexOf(editor) < 0 || box.clickedButton() != reload)
            return;
    }
    reloadEditor(editor, name);
}

bool MainWindow::askSaveTarget(Editor *editor, const QString &proposedPath, QString *path,
                               bool *formatChanged)
{
    QFileDialog dialog(this, tr("Speichern unter"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    const QFileInfo proposal(proposedPath);
    dialog.setDirectory(proposal.absolutePath());
    dialog.selectFile(proposal.fileName());

    auto *encodingBox = new QComboBox(&dialog);
    encodingBox->setObjectName(QStringLiteral("encodingBox"));
    const QString currentKey = TextCodec::makeEncodingKey(editor->encodingName(), editor->hasBom());
    for (const QString &key : TextCodec::encodingKeys())
        encodingBox->addItem(TextCodec::encodingKeyLabel(key), key);
    // A legacy encoding is offered as it is, so that saving as does not switch it unasked.
    if (encodingBox->findData(currentKey) < 0)
        encodingBox->addItem(TextCodec::encodingKeyLabel(currentKey), currentKey);
    encodingBox->setCurrentIndex(qMax(0, encodingBox->findData(currentKey)));

    auto *eolBox = new QComboBox(&dialog);
    eolBox->setObjectName(QStringLiteral("eolBox"));
    for (LineEnding eol : {EolCrLf, EolLf, EolCr})
        eolBox->addItem(TextCodec::lineEndingLabel(eol), eol);
    eolBox->setCurrentIndex(qMax(0, eolBox->findData(editor->eolMode())));

    bool boxesShown = false;
    if (auto *grid = qobject_cast<QGridLayout *>(dialog.layout())) {
        const int row = grid->rowCount();
        grid->addWidget(new QLabel(tr("Kodierung:"), &dialog), row, 0);
        grid->addWidget(encodingBox, row, 1, 1, 2);
        grid->addWidget(new QLabel(tr("Zeilenenden:"), &dialog), row + 1, 0);
        grid->addWidget(eolBox, row + 1, 1, 1, 2);
        boxesShown = true;
    } else {
        encodingBox->hide();
        eolBox->hide();
    }

    const QPointer<Editor> guard(editor);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty() || !guard)
        return false;
    *path = dialog.selectedFiles().constFirst();
    // Boxes left as they were choose nothing: the target folder's .editorconfig may still.
    *formatChanged = boxesShown && (encodingBox->currentData().toString() != currentKey ||
                                    eolBox->currentData().toInt() != editor->eolMode());
    if (*formatChanged) {
        const TextCodec::EncodingKey format =
            TextCodec::parseEncodingKey(encodingBox->currentData().toString());
        editor->setEncoding(format.name, format.bom);
        const LineEnding eol = eolBox->currentData().toInt();
        if (eol != editor->eolMode())
            editor->setLineEnding(eol, true);
        if (editor == currentEditor())
            updateStatus();
    }
    return true;
}

void MainWindow::saveAll()
{
    loadAllTabs();
    for (Editor *editor : editors()) {
        if (editor->isModified() && !saveEditor(editor, false))
            return;
    }
}

void MainWindow::offerInterruptedSaves()
{
    std::vector<InPlaceBackups::Leftover> leftovers = InPlaceBackups::collect(SafeWrite::backupFolder());
    for (InPlaceBackups::Leftover &leftover : leftovers) {
        const QString file = QDir::toNativeSeparators(displayFileName(leftover.filePath()));
        const QString backup = QDir::toNativeSeparators(leftover.backupPath());
        PromptBox box(
            QMessageBox::Warning, tr("Speichern unterbrochen"),
            tr("Velnora wurde beendet, während „%1“ gespeichert wurde. Die Datei ist womöglich "
               "unvollständig, auch unter ihren anderen Namen.\n\nDer vorherige Inhalt der Datei liegt in "
               "„%2“.\n\nDiesen Inhalt in die Datei zurückschreiben?")
                .arg(file, backup),
            this);
        QPushButton *putBack = box.addButton(tr("&Zurückschreiben"), QMessageBox::AcceptRole);
        QPushButton *keep = box.addButton(tr("Datei so &lassen"), QMessageBox::RejectRole);
        box.setDefaultButton(putBack);
        box.setEscapeButton(keep);
        box.exec();
        if (box.clickedButton() != putBack) {
            leftover.keepFileAsItIs();
            statusBar()->showMessage(tr("Die Sicherung von „%1“ bleibt in „%2“").arg(file, backup), 10000);
            continue;
        }
        QString error;
        if (leftover.putBack(&error))
            statusBar()->showMessage(tr("„%1“ hat seinen vorherigen Inhalt wieder").arg(file), 10000);
        else
            QMessageBox::warning(this, tr("Zurückschreiben fehlgeschlagen"),
                                 tr("%1\n\n%2\n\nDie Sicherung bleibt in „%3“.").arg(file, error, backup));
    }
}

} // namespace velnora
