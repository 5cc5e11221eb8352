#include "editor/editor.h"
#include "platform/filenames.h"
#include "search/filescan.h"
#include "search/folderprogress.h"
#include "search/foldersearch.h"
#include "search/searchpanel.h"
#include "textfile/diskstamp.h"
#include "textfile/safewrite.h"
#include "ui/promptbox.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSet>
#include <QTreeWidget>

namespace velnora {

namespace {

// Hands the panel the progress of a folder operation for as long as it runs, so that work
// done in between (replacing in an open tab) keeps the window alive and sees a cancel.
class ProgressSlot
{
public:
    ProgressSlot(FolderProgress **slot, FolderProgress *progress)
        : m_slot(slot)
    {
        *m_slot = progress;
    }
    ~ProgressSlot()
    {
        if (*m_slot)
            (*m_slot)->finish();
        *m_slot = nullptr;
    }
    ProgressSlot(const ProgressSlot &) = delete;
    ProgressSlot &operator=(const ProgressSlot &) = delete;

private:
    FolderProgress **m_slot;
};

// How long the handler waits for the next file before it lets the window breathe.
constexpr int pollMs = 20;

} // namespace

QList<QString> SearchPanel::collectFiles() const
{
    const QString root = rootFolder();
    if (root.isEmpty())
        return {};
    return FileScan::collectFiles(root, FileScan::splitPatterns(m_patternField->text()),
                                  m_subfoldersBox->isChecked());
}

Editor *SearchPanel::openEditorFor(const FolderFile &file, const QSet<QString> &openPaths) const
{
    if (!m_callbacks.findOpenEditor)
        return nullptr;
    // Asking the main window costs a look at every tab; a file that no tab shows under its
    // real path is not asked about.
    if (m_callbacks.allEditors && (openPaths.isEmpty() || !openPaths.contains(file.canonicalPath)))
        return nullptr;
    return m_callbacks.findOpenEditor(file.path);
}

QSet<QString> SearchPanel::openFilePaths() const
{
    QSet<QString> paths;
    if (!m_callbacks.allEditors)
        return paths;
    for (const Editor *editor : m_callbacks.allEditors()) {
        if (!editor->filePath().isEmpty())
            paths.insert(canonicalFileName(editor->filePath()));
    }
    paths.remove(QString());
    return paths;
}

int SearchPanel::addFileHits(const FolderFile &file, const QString &displayName, int *total)
{
    if (file.hits == 0)
        return 0;
    QTreeWidgetItem *documentItem = nullptr;
    QList<QTreeWidgetItem *> lines;
    qsizetype listed = 0;
    for (const FolderFile::Hit &hit : file.listed) {
        if (*total >= maxHits)
            break;
        if (!documentItem)
            documentItem = new QTreeWidgetItem;
        m_results.append(SearchResult{nullptr, file.path, hit.start, hit.end});
        auto *lineItem = new QTreeWidgetItem;
        lineItem->setText(
            0, QStringLiteral("%1:  %2").arg(QString::number(hit.line + 1).rightJustified(5), hit.preview));
        lineItem->setData(0, Qt::UserRole, int(m_results.size() - 1));
        lines.append(lineItem);
        ++*total;
        ++listed;
    }
    *total += int(std::min<qsizetype>(file.hits - listed, INT_MAX - *total));
    if (documentItem) {
        documentItem->setText(0, QStringLiteral("%1  (%2)").arg(displayName, QString::number(file.hits)));
        documentItem->addChildren(lines);
        m_resultsTree->addTopLevelItem(documentItem);
        documentItem->setExpanded(true);
    }
    return int(std::min<qsizetype>(file.hits, INT_MAX));
}

void SearchPanel::findInFiles()
{
    clearResults();
    if (searchBytes().isEmpty()) {
        m_summaryLabel->clear();
        return;
    }
    const QString root = rootFolder();
    if (root.isEmpty() || !QFileInfo(root).isDir()) {
        m_summaryLabel->setText(tr("Ordner nicht gefunden"));
        Q_EMIT message(tr("Ordner nicht gefunden"));
        return;
    }
    const std::optional<SearchPattern> pattern = preparedPattern();
    if (!pattern)
        return;
    FolderSearch::Job job;
    job.root = root;
    job.patterns = FileScan::splitPatterns(m_patternField->text());
    job.subfolders = m_subfoldersBox->isChecked();
    job.pattern = *pattern;
    job.listLimit = maxHits;
    const QSet<QString> openPaths = openFilePaths();
    job.canonicalPaths = !openPaths.isEmpty();

    FolderProgress progress(this, tr("Suche in Dateien …"), tr("&Abbrechen"), 0);
    ProgressSlot slot(&m_progress, &progress);
    FolderSearch search(std::move(job));
    const QDir rootDir(root);
    int total = 0;
    int documents = 0;
    int skipped = 0;
    int index = 0;
    bool counted = false;
    bool limited = false;
    bool tooCostly = false;
    for (;;) {
        if (progress.cancelled()) {
            limited = true;
            break;
        }
        FolderFile file;
        const FolderSearch::Next next = search.next(&file, pollMs);
        if (next == FolderSearch::Done)
            break;
        if (next == FolderSearch::Waiting) {
            progress.keepAlive();
            continue;
        }
        if (!counted && search.fileCount() >= 0) {
            counted = true;
            progress.setCount(search.fileCount());
        }
        progress.advance(++index);
        const QString name = displayFileName(rootDir.relativeFilePath(file.path));
        int found = 0;
        if (Editor *open = openEditorFor(file, openPaths)) {
            // An open file is searched as the tab holds it, unsaved changes included.
            found = collectMatches(open, name, file.path, *pattern, &total);
            tooCostly = found < 0;
        } else if (file.state == FolderFile::Skipped) {
            ++skipped;
        } else if (file.state == FolderFile::TooCostly) {
            tooCostly = true;
        } else if (file.state == FolderFile::Stopped) {
            limited = true;
            break;
        } else if (file.state == FolderFile::Searched) {
            found = addFileHits(file, name, &total);
        }
        if (tooCostly)
            break;
        if (found > 0)
            ++documents;
        search.noteListed(std::min(total, int(maxHits)));
    }
    search.cancel();
    progress.finish();
    if (tooCostly) {
        reportTooCostly();
        return;
    }
    showSummary(total, documents, limited || total >= maxHits, skipped);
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
    const std::optional<SearchPattern> pattern = preparedPattern();
    if (!pattern)
        return;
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

    const Replacement replacement(m_replaceField->text().toUtf8(), regexChecked(), *pattern);
    FolderSearch::Job job;
    job.files = files;
    job.pattern = *pattern;
    job.replacement = replacement;
    const QSet<QString> openPaths = openFilePaths();
    FolderProgress progress(this, tr("Ersetze in Dateien …"), tr("&Abbrechen"), count);
    ProgressSlot slot(&m_progress, &progress);
    FolderSearch search(std::move(job));

    int replacements = 0;
    int written = 0;
    int tabs = 0;
    int unwritable = 0;
    int skipped = 0;
    bool tooCostly = false;
    // A file reached twice (through a symbolic link, or open in a tab under another name)
    // would get its replacements twice.
    QSet<QString> handled;
    // A symbolic link to a file outside the folder would let the replacement reach a file
    // the user never chose (a downloaded tree linking to ~/.bashrc); such files are left alone.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    auto insideRoot = [&canonicalRoot](const QString &canonicalPath) {
        return !canonicalRoot.isEmpty() && !canonicalPath.isEmpty() &&
               (canonicalPath.startsWith(canonicalRoot + QLatin1Char('/')) ||
                (canonicalRoot.endsWith(QLatin1Char('/')) && canonicalPath.startsWith(canonicalRoot)));
    };
    int index = 0;
    for (;;) {
        if (progress.cancelled())
            break;
        FolderFile file;
        const FolderSearch::Next next = search.next(&file, pollMs);
        if (next == FolderSearch::Done)
            break;
        if (next == FolderSearch::Waiting) {
            progress.keepAlive();
            continue;
        }
        if (!progress.advance(++index))
            break;
        const QString &path = file.path;
        const QString &canonical = file.canonicalPath;
        if (!canonical.isEmpty()) {
            if (handled.contains(canonical))
                continue;
            handled.insert(canonical);
        }
        if (Editor *open = openEditorFor(file, openPaths)) {
            const int k = replaceAllInEditor(open, *pattern, replacement);
            // A tab the replacement would make too large stays as it is, as a file too large does.
            if (k == replaceTooLarge) {
                ++skipped;
                continue;
            }
            if (k < 0) {
                tooCostly = !progress.cancelled();
                break;
            }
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
        if (file.state == FolderFile::Skipped) {
            ++skipped;
            continue;
        }
        if (file.state == FolderFile::TooCostly) {
            tooCostly = true;
            break;
        }
        // A file whose replacement a cancel interrupted stays as it is.
        if (file.state == FolderFile::Stopped || progress.cancelled())
            break;
        if (file.state != FolderFile::Searched || file.hits == 0)
            continue;
        if (file.unwritable) {
            ++unwritable;
            continue;
        }
        // Another program may have changed the file since it was read; its version wins.
        if (!file.stamp.sameTimeAndSize(DiskStamp::ofFile(path))) {
            ++unwritable;
            continue;
        }
        if (SafeWrite::writeFile(path, file.newBytes)) {
            ++written;
            replacements += int(std::min<qsizetype>(file.hits, INT_MAX - replacements));
        } else {
            ++unwritable;
        }
    }
    search.cancel();
    progress.finish();
    clearResults();
    if (tooCostly) {
        reportTooCostly();
        return;
    }

    QString text;
    if (replacements > 0 || unwritable > 0) {
        text = tr("%1: %2 auf der Platte, %3 (nicht gespeichert)")
                   .arg(tr("%n Ersetzungen", nullptr, replacements), tr("%n Datei(en)", nullptr, written),
                        tr("%n geöffnete Tab(s)", nullptr, tabs));
        if (unwritable > 0)
            text += tr(" – %n Datei(en) nicht schreibbar", nullptr, unwritable);
    } else {
        text = tr("Nicht gefunden");
    }
    if (skipped > 0)
        text += QLatin1Char('\n') + tr("%n Datei(en) übersprungen (binär oder zu groß)", nullptr, skipped);
    m_summaryLabel->setText(text);
    Q_EMIT message(text);
}

} // namespace velnora
