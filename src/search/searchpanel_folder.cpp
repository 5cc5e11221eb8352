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
    for (const FolderFile::Hit &hit : file.listed) {
        m_results.append(SearchResult{document, file.path, hit.start, hit.end});
        auto *lineItem = new QTreeWidgetItem;
        lineItem->setText(
            0, QStringLiteral("%1:  %2").arg(QString::number(hit.line + 1).rightJustified(5), hit.preview));
        lineItem->setData(0, ResultRows::resultRole, int(m_results.size() - 1));
        lines.append(lineItem);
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
    job.canonicalPaths = !open.isEmpty();

    FolderProgress progress(this, tr("Suche in Dateien …"), tr("&Abbrechen"), 0);
    ProgressSlot slot(&m_progress, &progress);
    const QDir rootDir(root);
    auto found = [&](const FolderFile &file) {
        // A tab closed while the search ran leaves its hits to the file.
        Editor *document = file.open ? documents.value(file.canonicalPath).data() : nullptr;
        listFileHits(file, document, displayFileName(rootDir.relativeFilePath(file.path)));
    };
    auto searchInTab = [&](FolderFile *file, int listLimit) {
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
    showSummary(outcome.hits, outcome.documents, outcome.limited, outcome.skipped);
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
            tr("„%1“ durch „%2“ in bis zu %n Datei(en) ersetzen?\n\nOrdner: %3\n\nDateien auf der Platte "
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
    for (auto [canonical, editor] : openDocuments().asKeyValueRange()) {
        job.openTexts.insert(canonical, std::nullopt);
        documents.insert(canonical, editor);
    }
    FolderProgress progress(this, tr("Ersetze in Dateien …"), tr("&Abbrechen"), count);
    ProgressSlot slot(&m_progress, &progress);
    auto replaceInTab = [&](const QString &canonicalPath) {
        Editor *open = documents.value(canonicalPath).data();
        // A tab closed meanwhile may hold changes the file does not: neither is touched.
        if (!open)
            return 0;
        const int count = replaceAllInEditor(open, *pattern, replacement);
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
        text = tr("%1: %2 auf der Platte, %3 (nicht gespeichert)")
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
    m_summaryLabel->setText(text);
    Q_EMIT message(text);
}

} // namespace velnora
