#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/promptbox.h"
#include "textfile/textcodec.h"

#include <QComboBox>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QGridLayout>
#include <QLabel>
#include <QMessageBox>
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
    return QStringLiteral("%1\n\n%2").arg(QDir::toNativeSeparators(path), error);
}

} // namespace

void MainWindow::openWithDialog()
{
    const QString startDir = m_settings.value(lastDirKey(), QDir::homePath()).toString();
    const QStringList files = QFileDialog::getOpenFileNames(this, tr("Dateien öffnen"), startDir);
    for (const QString &file : files)
        openFile(file);
    if (Editor *editor = currentEditor())
        editor->setFocus();
}

bool MainWindow::openFile(const QString &path)
{
    const QString absPath = QFileInfo(path).absoluteFilePath();
    if (Editor *existing = findEditor(absPath)) {
        m_tabs->setCurrentWidget(existing);
        return true;
    }

    // A fresh start shows one empty untitled tab; opening a file replaces it.
    Editor *replaceable = nullptr;
    if (m_tabs->count() == 1) {
        auto *only = qobject_cast<Editor *>(m_tabs->widget(0));
        if (only && only->filePath().isEmpty() && !only->isModified() && only->documentLength() == 0)
            replaceable = only;
    }

    Editor *editor = createEditor();
    QString error;
    if (!editor->loadFile(absPath, &error)) {
        delete editor;
        QMessageBox::warning(this, tr("Öffnen fehlgeschlagen"), failureText(absPath, error));
        return false;
    }
    addEditorTab(editor);
    if (editor->longLinesWrapped())
        statusBar()->showMessage(
            tr("Sehr lange Zeile – der Zeilenumbruch ist für dieses Dokument eingeschaltet"), 8000);
    if (replaceable) {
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
    if (QFileInfo::exists(path)) {
        openFile(path);
        if (Editor *editor = currentEditor())
            editor->setFocus();
        return;
    }
    QMessageBox::warning(this, tr("Öffnen fehlgeschlagen"),
                         tr("Die Datei existiert nicht mehr:\n\n%1").arg(QDir::toNativeSeparators(path)));
    forgetRecentFile(path);
}

bool MainWindow::saveEditor(Editor *editor, bool saveAs)
{
    if (!editor)
        return false;
    if (editor->isLive()) {
        statusBar()->showMessage(
            tr("Im Live-Modus ist der Tab schreibgeschützt – zum Speichern den Live-Modus beenden (F9)"),
            6000);
        return false;
    }

    QString target = editor->filePath();
    bool formatChosen = false;
    if (saveAs || target.isEmpty()) {
        const QString startDir = m_settings.value(lastDirKey(), QDir::homePath()).toString();
        const QString proposal = target.isEmpty() ? QDir(startDir).filePath(editor->displayName()) : target;
        if (m_appSettings.saveAsAsks) {
            QString chosen;
            if (!askSaveTarget(editor, proposal, &chosen))
                return false;
            target = chosen;
            formatChosen = true;
        } else {
            const QString chosen = QFileDialog::getSaveFileName(this, tr("Speichern unter"), proposal);
            if (chosen.isEmpty())
                return false;
            target = chosen;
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

    const QString unencodable = editor->firstUnencodableCharacter();
    if (!unencodable.isEmpty()) {
        PromptBox box(
            QMessageBox::Warning, tr("Zeichen nicht speicherbar"),
            tr("Der Text enthält Zeichen wie „%1“, die in der Kodierung ANSI nicht gespeichert werden "
               "können. Sie würden durch „?“ ersetzt.\n\nIn UTF-8 speichern, damit alle Zeichen "
               "erhalten bleiben?")
                .arg(unencodable),
            this);
        QPushButton *utf8 = box.addButton(tr("In &UTF-8 speichern"), QMessageBox::AcceptRole);
        QPushButton *ansi = box.addButton(tr("Trotzdem &ANSI"), QMessageBox::DestructiveRole);
        QPushButton *cancel = box.addButton(tr("A&bbrechen"), QMessageBox::RejectRole);
        box.setDefaultButton(utf8);
        box.setEscapeButton(cancel);
        box.exec();
        if (box.clickedButton() == utf8) {
            editor->setEncoding(TextCodec::Utf8, false);
            if (editor == currentEditor())
                updateStatus();
        } else if (box.clickedButton() != ansi) {
            return false;
        }
    }

    QString error;
    if (!editor->saveToFile(target, &error)) {
        QMessageBox::warning(this, tr("Speichern fehlgeschlagen"), failureText(target, error));
        return false;
    }
    const QString absTarget = QFileInfo(target).absoluteFilePath();
    m_settings.setValue(lastDirKey(), QFileInfo(absTarget).absolutePath());
    addRecentFile(absTarget);
    updateTabTitle(editor);
    syncWatcher();
    scheduleSnapshot();
    if (editor == currentEditor())
        updateStatus();
    return true;
}

bool MainWindow::askSaveTarget(Editor *editor, const QString &proposedPath, QString *path)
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

    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return false;
    *path = dialog.selectedFiles().constFirst();
    if (boxesShown) {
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
    for (Editor *editor : editors()) {
        if (editor->isModified() && !saveEditor(editor, false))
            return;
    }
}

} // namespace velnora
