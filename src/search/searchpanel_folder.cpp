#include "document/document.h"
#include "editor/editor.h"
#include "platform/filenames.h"
#include "search/filescan.h"
#include "search/folderoperations.h"
#include "search/folderprogress.h"
#include "search/foldersearch.h"
#include "search/resultrows.h"
#include "search/searchpanel.h"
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

FolderHooks progressHooks(FolderProgress *progress)
{
    FolderHooks hooks;
    hooks.cancelled = [progress] { return progress->cancelled(); };
    hooks.advance = [progress](int filesDone) { return progress->advance(filesDone); };
    hooks.waiting = [progress] { progress->keepAlive(); };
    hooks.counted = [progress](int files) { progress->setCount(files); };
    return hooks;
}

} // namespace

QList<QString> SearchPanel::collectFiles() const
{
    const QString root = rootFolder();
    if (root.isEmpty())
        return {};
    return FileScan::collectFiles(root, FileScan::splitPatterns(m_patternField->text()),
                                  m_subfoldersBox->isChecked());
}

QHash<QString, Editor *> SearchPanel::openDocuments() const
{
    QHash<QString, Editor *> documents;
    if (!m_callbacks.allEditors)
        return documents;
    for (Editor *editor : m_callbacks.allEditors()) {
        if (editor->document()->filePath().isEmpty())
            continue;
        const QString canonical = canonicalFileName(editor->document()->filePath());
        if (!canonical.isEmpty())
            documents.insert(canonical, editor);
    }
    return documents;
}

void SearchPanel::listFileHits(const FolderFile &file, Editor *document, const QString &displayName)
{
    if (file.listed.isEmpty())
        return;
    auto *documentItem = new QTreeWidgetItem;
    QList<QTreeWidgetItem *> lines;
    QTreeWidgetItem *lineItem = nullptr;
    int lastLine = -1;
    int previewOffset = 0;
    for (const FolderFile::Hit &hit : file.listed) {
        m_results.append(SearchResult{document, file.path, hit.start, hit.end});
        if (hit.line != lastLine) {
            lastLine = hit.line;
            lineItem = ResultRows::makeRow(hit.line, hit.place.column, hit.preview, &previewOffset);
            // A click on the line goes to its first hit.
            lineItem->setData(0, ResultRows::resultRole, int(m_results.size() - 1));
            lines.append(lineItem);
        }
        if (hit.place.markStart >= 0)
            ResultRows::addMark(lineItem, previewOffset + hit.place.markStart, hit.place.markLength);
    }
    documentItem->setText(0, QStringLiteral("%1  (%2)").arg(displayName, QString::number(file.hits)));
    documentItem->addChildren(lines);
    m_resultsTree->addTopLevelItem(documentItem);
    documentItem->setExpanded(true);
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
    // An open file is searched as its tab holds it, unsaved changes included. The workers
    // get a copy of the tabs in the folder, as a tab may change while they search; one
    // elsewhere, reached through a link, is rare and may be large (a log in another
    // folder): it is searched here once the walk reaches it, not copied.
    const QHash<QString, Editor *> open = openDocuments();
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    QHash<QString, QPointer<Editor>> documents;
    for (auto it = open.cbegin(); it != open.cend(); ++it) {
        std::optional<QByteArray> &text = job.openTexts[it.key()];
        if (FileScan::liesBelow(it.key(), canonicalRoot)) {
            QByteArray copy;
            const QByteArrayView held = it.value()->searchText(&copy);
            text = copy.constData() == held.data() ? copy : held.toByteArray();
        }
        documents.insert(it.key(), it.value());
    }
    // A file open as a log tab is searched on disk by the log's own worker search, never
    // loaded whole; its hits lead to the tab.
    const QSet<QString> logFiles = otherTabFiles(open);
    for (const QString &canonical : logFiles)
        job.openTexts.insert(canonical, std::nullopt);
    job.canonicalPaths = !job.openTexts.isEmpty();
    QHash<QString, QList<OtherHit>> logHits;

    FolderProgress progress(this, tr("Suche in Dateien …"), tr("&Abbrechen"), 0);
    ProgressSlot slot(&m_progress, &progress);
    const QDir rootDir(root);
    auto found = [&](const FolderFile &file) {
        // A tab closed while the search ran leaves its hits to the file.
        const QString displayName = displayFileName(rootDir.relativeFilePath(file.path));
        if (auto hits = logHits.find(file.canonicalPath); hits != logHits.end()) {
            // Cut to what the listing limit left, as the placeholders in file.listed were.
            hits->resize(qMin(hits->size(), file.listed.size()));
            addOtherGroup(QStringLiteral("%1  (%2)").arg(displayName, QString::number(file.hits)), *hits);
            logHits.erase(hits);
            return;
        }
        Editor *document = file.open ? documents.value(file.canonicalPath).data() : nullptr;
        listFileHits(file, document, displayName);
    };
    auto searchInTab = [&](FolderFile *file, int listLimit) {
        if (logFiles.contains(file->canonicalPath)) {
            searchInLogTab(file, *pattern, listLimit, &progress, &logHits);
            return;
        }
        Editor *document = documents.value(file->canonicalPath).data();
        // A tab closed meanwhile: its file has no hits to show from the tab.
        if (!document)
            return;
        // No events meanwhile: the tab's text must hold still under the search.
        QByteArray copy;
        FolderSearch::findIn(document->searchText(&copy), *pattern, listLimit, {}, file);
    };
    const FolderFind::Outcome outcome =
        FolderFind::run(std::move(job), progressHooks(&progress), searchInTab, found);
    progress.finish();
    if (outcome.tooCostly) {
        reportTooCostly();
        return;
    }
    showSummary(outcome.hits, outcome.documents, outcome.limited, outcome.skipped, true);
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

    if (!askToReplace(
            tr("In Dateien ersetzen"),
            tr("„%1“ durch „%2“ in bis zu %n Datei(en) ersetzen?\n\nOrdner: %3\n\nDateien auf dem "
               "Datenträger "
               "werden direkt geändert und lassen sich nicht rückgängig machen. Dateien, die in einem Tab "
               "geöffnet sind, werden nur im Tab geändert (rückgängig machbar, noch nicht gespeichert).",
               nullptr, count)
                .arg(m_searchField->text(), m_replaceField->text(), QDir::toNativeSeparators(root))))
        return;

    const Replacement replacement(m_replaceField->text().toUtf8(), regexChecked(), *pattern);
    FolderSearch::Job job;
    job.files = files;
    job.pattern = *pattern;
    job.replacement = replacement;
    // Open files are replaced in their tabs, as undo steps: the workers leave them alone.
    QHash<QString, QPointer<Editor>> documents;
    const QHash<QString, Editor *> open = openDocuments();
    for (auto [canonical, editor] : open.asKeyValueRange()) {
        job.openTexts.insert(canonical, std::nullopt);
        documents.insert(canonical, editor);
    }
    // Log tabs are read-only: their files are left alone, on disk too.
    const QSet<QString> logFiles = otherTabFiles(open);
    for (const QString &canonical : logFiles)
        job.openTexts.insert(canonical, std::nullopt);
    int logTabsSkipped = 0;
    FolderProgress progress(this, tr("In Dateien wird ersetzt …"), tr("&Abbrechen"), count);
    ProgressSlot slot(&m_progress, &progress);
    auto replaceInTab = [&](const QString &canonicalPath) {
        if (logFiles.contains(canonicalPath)) {
            ++logTabsSkipped;
            return 0;
        }
        Editor *tab = documents.value(canonicalPath).data();
        // A tab closed meanwhile may hold changes the file does not: neither is touched.
        if (!tab)
            return 0;
        const int count = replaceAllInEditor(tab, *pattern, replacement);
        return count == replaceTooLarge ? FolderReplace::tabTooLarge
                                        : (count < 0 ? FolderReplace::tabStopped : count);
    };
    const FolderReplace::Outcome outcome =
        FolderReplace::run(std::move(job), root, progressHooks(&progress), replaceInTab);
    progress.finish();
    clearResults();
    if (outcome.tooCostly) {
        reportTooCostly();
        return;
    }
    QString text;
    if (outcome.replacements > 0 || outcome.unwritable > 0) {
        text = tr("%1: %2 auf dem Datenträger, %3 (nicht gespeichert)")
                   .arg(tr("%n Ersetzungen", nullptr, outcome.replacements),
                        tr("%n Datei(en)", nullptr, outcome.written),
                        tr("%n geöffnete Tab(s)", nullptr, outcome.tabs));
        if (outcome.unwritable > 0)
            text += tr(" – %n Datei(en) nicht schreibbar", nullptr, outcome.unwritable);
    } else {
        text = tr("Nicht gefunden");
    }
    if (outcome.skipped > 0)
        text += QLatin1Char('\n') +
                tr("%n Datei(en) übersprungen (binär oder zu groß)", nullptr, outcome.skipped);
    if (logTabsSkipped > 0)
        text += QLatin1Char('\n') + readOnlyTabsNote(logTabsSkipped);
    m_summaryLabel->setText(text);
    Q_EMIT message(text);
}

QSet<QString> SearchPanel::otherTabFiles(const QHash<QString, Editor *> &editorFiles) const
{
    QSet<QString> files;
    if (!m_callbacks.otherTabs)
        return files;
    for (const OtherTab &tab : m_callbacks.otherTabs(true)) {
        const QString canonical = canonicalFileName(tab.path);
        if (!canonical.isEmpty() && !editorFiles.contains(canonical))
            files.insert(canonical);
    }
    return files;
}

void SearchPanel::searchInLogTab(FolderFile *file, const SearchPattern &pattern, int listLimit,
                                 FolderProgress *progress, QHash<QString, QList<OtherHit>> *logHits)
{
    if (!m_callbacks.searchOtherFile)
        return;
    const std::optional<OtherFileHits> found =
        m_callbacks.searchOtherFile(file->canonicalPath, pattern, listLimit, [progress] {
            progress->keepAlive();
            return !progress->cancelled();
        });
    // A tab closed meanwhile: the file is passed by, as it was not searched.
    if (!found)
        return;
    if (found->tooCostly)
        file->state = FolderFile::TooCostly;
    else if (found->stopped)
        file->state = FolderFile::Stopped;
    file->hits = found->total;
    // Placeholders, so the listing limit counts the hits listed here as any file's.
    file->listed.resize(found->listed.size());
    logHits->insert(file->canonicalPath, found->listed);
}

} // namespace velnora
