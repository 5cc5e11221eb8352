/*
 * Searches and replaces in the files of a folder for SearchPanel. Both operations list the files
 * under the chosen root and walk them under a FolderProgress that can stop the run. A file open in
 * a tab is handled in its editor; any other is read from disk by loadFile() into one scratch
 * editor, reused from file to file. Replacing asks first, and writes a file only after checks on
 * its path, encoding, bytes and stamp. FolderOperation ties the panel's progress pointer and
 * scratch editor to one run.
 */
#include "editor/editor.h"
#include "mainwindow/promptbox.h"
#include "search/filescan.h"
#include "search/folderprogress.h"
#include "search/hitprobe.h"
#include "search/searchpanel.h"
#include "textfile/safewrite.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>

namespace velnora {

namespace {

// Ends a folder operation however its handler returns: the progress is closed and the
// scratch editor, which only lives during one operation, is deleted.
class FolderOperation
{
public:
    // Publishing the progress through the slot lets keepAlive() and cancelled() of the panel reach
    // it during the run.
    FolderOperation(FolderProgress **slot, FolderProgress *progress, std::unique_ptr<Editor> *scratch)
        : m_slot(slot)
        , m_scratch(scratch)
    {
        *m_slot = progress;
    }
    ~FolderOperation()
    {
        // A handler that got to its end has called finish() already, so finish() has to bear a
        // second call.
        if (*m_slot)
            (*m_slot)->finish();
        *m_slot = nullptr;
        m_scratch->reset();
    }
    FolderOperation(const FolderOperation &) = delete;
    FolderOperation &operator=(const FolderOperation &) = delete;

private:
    // Both point at members of the panel, which must outlive the operation.
    FolderProgress **m_slot;
    std::unique_ptr<Editor> *m_scratch;
};

} // namespace

QList<QString> SearchPanel::collectFiles() const
{
    const QString root = rootFolder();
    if (root.isEmpty())
        return {};
    return FileScan::collectFiles(root, FileScan::splitPatterns(m_patternField->text()),
                                  m_subfoldersBox->isChecked());
}

// Built on first use: a run in which loadFile() rejects each file never creates an editor.
Editor *SearchPanel::scratchEditor()
{
    if (!m_scratchEditor)
        m_scratchEditor = std::make_unique<Editor>();
    return m_scratchEditor.get();
}

// Returns false for a file to pass over: not readable, binary, or ruled out by the probe. The
// scratch editor then still holds the text of an earlier file, so callers must not use it. Without
// a probe the text is always loaded.
bool SearchPanel::loadFile(const QString &path, DiskDocument *document, const HitProbe *probe)
{
    // The document is reused from file to file. The branch for other encodings sets neither
    // textOffset nor exactUtf8 and relies on this reset.
    document->decoded = TextCodec::Decoded();
    document->converted.clear();
    document->textOffset = 0;
    document->exactUtf8 = false;
    if (!FileScan::readFile(path, FileScan::maxFileBytes, &document->bytes, &document->stamp))
        return false;
    if (FileScan::looksBinary(document->bytes))
        return false;
    // A UTF-8 file is judged on its own bytes: no text is built for a file without a hit.
    if (const std::optional<TextCodec::Utf8Layout> layout = TextCodec::asUtf8(document->bytes)) {
        document->decoded.bom = layout->bom;
        document->decoded.eol = layout->eol;
        document->decoded.eolFound = layout->eolFound;
        document->textOffset = layout->textOffset;
        document->exactUtf8 = true;
    } else {
        // Other encodings are turned into UTF-8 here, so that the probe and the search see one
        // form of text.
        document->decoded = TextCodec::decode(document->bytes);
        document->converted = document->decoded.text.toUtf8();
    }
    if (probe && !probe->mayMatch(document->utf8()))
        return false;
    if (document->exactUtf8)
        document->decoded.text = TextCodec::fromUtf8(document->utf8());
    scratchEditor()->setTextSilently(document->decoded.text);
    return true;
}

void SearchPanel::findInFiles()
{
    // Cleared before the checks, so an empty search text or a missing folder leaves no hits of the
    // search before.
    clearResults();
    const QByteArray needle = searchBytes();
    if (needle.isEmpty()) {
        m_summaryLabel->clear();
        return;
    }
    const QString root = rootFolder();
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        m_summaryLabel->setText(tr("Ordner nicht gefunden"));
        Q_EMIT message(tr("Ordner nicht gefunden"));
        return;
    }
    const QList<QString> files = collectFiles();
    const int count = int(files.size());
    const HitProbe probe(needle, m_matchCaseBox->isChecked(), regexChecked());
    FolderProgress progress(this, tr("Suche in Dateien …"), tr("Abbrechen"), count);
    // Declared after progress and so destroyed before it: the destructor still finds a living
    // object behind m_progress.
    FolderOperation operation(&m_progress, &progress, &m_scratchEditor);

    const QDir rootDir(root);
    int total = 0;
    int documents = 0;
    bool limited = false;
    DiskDocument document;
    for (int i = 0; i < count; ++i) {
        // The limit is tested between files only. If the second of three files fills the list, i =
        // 2 ends the loop and the third is not read.
        if (!progress.advance(i) || total >= maxHits) {
            limited = true;
            break;
        }
        const QString &path = files.at(i);
        const QString name = rootDir.relativeFilePath(path);
        int found = 0;
        // The tab wins over the disk, so changes not yet saved are searched too.
        if (Editor *open = m_callbacks.findOpenEditor ? m_callbacks.findOpenEditor(path) : nullptr) {
            found = collectMatches(open, name, path, &total);
        } else {
            if (!loadFile(path, &document, &probe))
                continue;
            found = collectMatches(m_scratchEditor.get(), name, path, &total, &probe, document.utf8());
        }
        if (found > 0)
            ++documents;
    }
    // A cancel inside the last file, or a last file that filled the list, cut it short too.
    if (progress.cancelled() || total >= maxHits)
        limited = true;
    progress.finish();
    showSummary(total, documents, limited);
}

void SearchPanel::replaceInFiles()
{
    const QByteArray needle = searchBytes();
    if (needle.isEmpty())
        return;
    const QString root = rootFolder();
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        m_summaryLabel->setText(tr("Ordner nicht gefunden"));
        Q_EMIT message(tr("Ordner nicht gefunden"));
        return;
    }
    // Listed before the question, which can only name an upper bound: nobody knows yet which files
    // hold a hit.
    const QList<QString> files = collectFiles();
    if (files.isEmpty()) {
        m_summaryLabel->setText(tr("Keine passenden Dateien gefunden"));
        return;
    }
    const int count = int(files.size());

    PromptBox box(
        QMessageBox::Warning, tr("In Dateien ersetzen"),
        tr("„%1“ durch „%2“ in bis zu %n Datei(en) ersetzen?\n\nOrdner: %3\n\nDateien auf der Platte "
           "werden direkt geändert und lassen sich nicht rückgängig machen. Dateien, die in einem Tab "
           "geöffnet sind, werden nur im Tab geändert (rückgängig machbar, noch nicht gespeichert).",
           nullptr, count)
            .arg(m_searchField->text(), m_replaceField->text(), QDir::toNativeSeparators(root)),
        this);
    QPushButton *replaceButton = box.addButton(tr("&Ersetzen"), QMessageBox::AcceptRole);
    QPushButton *cancelButton = box.addButton(tr("&Abbrechen"), QMessageBox::RejectRole);
    box.setDefaultButton(cancelButton);
    box.setEscapeButton(cancelButton);
    box.exec();
    if (box.clickedButton() != replaceButton)
        return;

    // Read once before the loop, so that each file gets the same replacement and options.
    const QByteArray replacement = m_replaceField->text().toUtf8();
    const int flags = searchFlags();
    const bool regex = regexChecked();
    const HitProbe probe(needle, m_matchCaseBox->isChecked(), regex);
    FolderProgress progress(this, tr("Ersetze in Dateien …"), tr("Abbrechen"), count);
    FolderOperation operation(&m_progress, &progress, &m_scratchEditor);

    int replacements = 0;
    int written = 0;
    int tabs = 0;
    int unwritable = 0;
    // A file reached twice (through a symbolic link, or open in a tab under another name)
    // would get its replacements twice.
    QSet<QString> handled;
    // A symbolic link to a file outside the folder would let the replacement reach a file
    // the user never chose (a downloaded tree linking to ~/.bashrc); such files are left alone.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    // With the root /a/src, /a/src/x.cpp passes and /a/src2/x.cpp does not, thanks to the added
    // slash. The second test serves a root that itself ends in a slash, such as "/".
    auto insideRoot = [&canonicalRoot](const QString &canonicalPath) {
        return !canonicalRoot.isEmpty() && !canonicalPath.isEmpty() &&
               (canonicalPath.startsWith(canonicalRoot + QLatin1Char('/')) ||
                (canonicalRoot.endsWith(QLatin1Char('/')) && canonicalPath.startsWith(canonicalRoot)));
    };
    DiskDocument document;
    for (int j = 0; j < count; ++j) {
        if (!progress.advance(j))
            break;
        const QString &path = files.at(j);
        const QString canonical = QFileInfo(path).canonicalFilePath();
        // The canonical path is empty when the file no longer exists; such a path is not
        // remembered, and insideRoot() refuses it below.
        if (!canonical.isEmpty()) {
            if (handled.contains(canonical))
                continue;
            handled.insert(canonical);
        }
        if (Editor *open = m_callbacks.findOpenEditor ? m_callbacks.findOpenEditor(path) : nullptr) {
            const int k = replaceAllInEditor(open, needle, replacement, flags, regex);
            if (k > 0) {
                ++tabs;
                replacements += k;
            }
            continue;
        }
        if (!insideRoot(canonical)) {
            ++unwritable;
            continue;
        }
        if (!loadFile(path, &document, &probe))
            continue;
        const int k = replaceAllInEditor(m_scratchEditor.get(), needle, replacement, flags, regex);
        // A file whose replacement a cancel interrupted stays as it is.
        if (progress.cancelled())
            break;
        if (k == 0)
            continue;
        const QString &encoding = document.decoded.encoding;
        const QString text = TextCodec::fromUtf8(m_scratchEditor->utf8Text());
        // A replacement may bring in characters the file's encoding lacks, such as a euro sign in
        // Latin-1.
        if (!TextCodec::canEncode(text, encoding)) {
            ++unwritable;
            continue;
        }
        // A file whose bytes do not come back from the text the component held (malformed
        // sequences read as U+FFFD, lone UTF-16 surrogates that UTF-8 cannot carry) would change
        // outside the replaced text; it is left alone.
        if (!document.exactUtf8 && TextCodec::encode(TextCodec::fromUtf8(document.decoded.text.toUtf8()),
                                                     encoding, document.decoded.bom) != document.bytes) {
            ++unwritable;
            continue;
        }
        const QByteArray bytes = TextCodec::encode(text, encoding, document.decoded.bom);
        // Another program may have changed the file since it was read; its version wins.
        if (FileScan::stampOf(path) != document.stamp) {
            ++unwritable;
            continue;
        }
        // Replacements count only once the file is written; a failed write adds to the unwritable
        // files alone.
        if (SafeWrite::writeFile(path, bytes)) {
            ++written;
            replacements += k;
        } else {
            ++unwritable;
        }
    }
    progress.finish();
    m_scratchEditor.reset();
    // Listed hits hold offsets from before the replacement.
    clearResults();

    QString text;
    // Files left alone are reported even without a single replacement, since "not found" would be
    // wrong for them.
    if (replacements > 0 || unwritable > 0) {
        text = tr("%1: %2 auf der Platte, %3 (nicht gespeichert)")
                   .arg(tr("%n Ersetzungen", nullptr, replacements), tr("%n Datei(en)", nullptr, written),
                        tr("%n geöffnete Tab(s)", nullptr, tabs));
        if (unwritable > 0)
            text += tr(" – %n Datei(en) nicht schreibbar", nullptr, unwritable);
    } else {
        text = tr("Nicht gefunden");
    }
    m_summaryLabel->setText(text);
    Q_EMIT message(text);
}

} // namespace velnora
