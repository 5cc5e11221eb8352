#include "editor/editor.h"
#include "platform/filenames.h"
#include "search/filescan.h"
#include "search/folderfind.h"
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

// How long the replacement waits for the next file before it lets the window breathe.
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

QHash<QString, Editor *> SearchPanel::openDocuments() const
{
    QHash<QString, Editor *> documents;
    if (!m_callbacks.allEditors)
        return documents;
    for (Editor *editor : m_callbacks.allEditors()) {
        if (editor->filePath().isEmpty())
            continue;
        const QString canonical = canonicalFileName(editor->filePath());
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
        lineItem->setData(0, Qt::UserRole, int(m_results.size() - 1));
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
    // An open file is searched as its tab holds it, unsaved changes included; the workers
    // get a copy, as the tab may change while they search.
    const QHash<QString, Editor *> open = openDocuments();
    QHash<QString, QPointer<Editor>> documents;
    for (auto it = open.cbegin(); it != open.cend(); ++it) {
        QByteArray copy;
        const QByteArrayView text = it.value()->searchText(&copy);
        job.openTexts.insert(it.key(), copy.constData() == text.data() ? copy : text.toByteArray());
        documents.insert(it.key(), it.value());
    }
    job.canonicalPaths = !open.isEmpty();

    FolderProgress progress(this, tr("Suche in Dateien …"), tr("Abbrechen"), 0);
    ProgressSlot slot(&m_progress, &progress);
    const QDir rootDir(root);
    FolderFind::Hooks hooks;
    hooks.cancelled = [&progress] { return progress.cancelled(); };
    hooks.advance = [&progress](int filesDone) { progress.advance(filesDone); };
    hooks.waiting = [&progress] { progress.keepAlive(); };
    hooks.counted = [&progress](int files) { progress.setCount(files); };
    hooks.found = [&](const FolderFile &file) {
        // A tab closed while the search ran leaves its hits to the file.
        Editor *document = file.open ? documents.value(file.canonicalPath).data() : nullptr;
        listFileHits(file, document, displayFileName(rootDir.relativeFilePath(file.path)));
    };
    const FolderFind::Outcome outcome = FolderFind::run(std::move(job), hooks);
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
    // Open files are replaced in their tabs, as undo steps: the workers leave them alone.
    QHash<QString, QPointer<Editor>> documents;
    for (auto [canonical, editor] : openDocuments().asKeyValueRange()) {
        job.openTexts.insert(canonical, QByteArray());
        documents.insert(canonical, editor);
    }
    FolderProgress progress(this, tr("Ersetze in Dateien …"), tr("Abbrechen"), count);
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
        if (file.state == FolderFile::Open) {
            Editor *open = documents.value(canonical).data();
            // A tab closed meanwhile may hold changes the file does not: neither is touched.
            if (!open)
                continue;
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
