#include "search/folderoperations.h"

#include "search/filescan.h"
#include "textfile/diskstamp.h"
#include "textfile/safewrite.h"

#include <QFileInfo>
#include <QSet>

#include <algorithm>
#include <climits>

namespace velnora {

namespace {

// How long the caller waits for the next file before it lets the window breathe.
constexpr int pollMs = 20;

// Hands each file to take in the order of the walk until take says stop, the search is done
// or the user cancels; false when it stopped before the end.
bool eachFile(FolderSearch &search, const FolderHooks &hooks, const std::function<bool(FolderFile &)> &take)
{
    int index = 0;
    bool counted = false;
    for (;;) {
        if (hooks.cancelled())
            return false;
        FolderFile file;
        const FolderSearch::Next next = search.next(&file, pollMs);
        if (next == FolderSearch::Done)
            return true;
        if (next == FolderSearch::Waiting) {
            hooks.waiting();
            continue;
        }
        if (!counted && search.fileCount() >= 0) {
            counted = true;
            hooks.counted(search.fileCount());
        }
        if (!hooks.advance(++index) || !take(file))
            return false;
    }
}

int addCapped(int sum, qsizetype more)
{
    return sum + int(std::min<qsizetype>(more, INT_MAX - sum));
}

} // namespace

FolderFind::Outcome FolderFind::run(FolderSearch::Job job, const FolderHooks &hooks,
                                    const std::function<void(FolderFile *file, int listLimit)> &searchInTab,
                                    const std::function<void(const FolderFile &file)> &found)
{
    const int listLimit = job.listLimit;
    FolderSearch search(std::move(job));
    Outcome outcome;
    int listed = 0;
    const bool complete = eachFile(search, hooks, [&](FolderFile &file) {
        if (file.state == FolderFile::Open) {
            file.state = FolderFile::Searched;
            searchInTab(&file, listLimit - listed);
        }
        switch (file.state) {
        case FolderFile::Skipped:
            ++outcome.skipped;
            return true;
        case FolderFile::TooCostly:
            outcome.tooCostly = true;
            return false;
        case FolderFile::Stopped:
            return false;
        case FolderFile::Searched:
            break;
        default:
            return true;
        }
        if (file.hits == 0)
            return true;
        file.listed.resize(std::min<qsizetype>(file.listed.size(), listLimit - listed));
        listed += int(file.listed.size());
        outcome.hits = addCapped(outcome.hits, file.hits);
        ++outcome.documents;
        found(file);
        search.noteListed(listed);
        return true;
    });
    search.cancel();
    // Exactly the limit is every hit listed; only more leave some out.
    outcome.limited = !complete || outcome.hits > listLimit;
    return outcome;
}

FolderReplace::Outcome
FolderReplace::run(FolderSearch::Job job, const QString &root, const FolderHooks &hooks,
                   const std::function<int(const QString &canonicalPath)> &replaceInTab)
{
    FolderSearch search(std::move(job));
    Outcome outcome;
    // A file reached twice (through a symbolic link, or open in a tab under another name)
    // would get its replacements twice.
    QSet<QString> handled;
    // A symbolic link to a file outside the folder would let the replacement reach a file
    // the user never chose (a downloaded tree linking to ~/.bashrc); such files are left alone.
    const QString canonicalRoot = QFileInfo(root).canonicalFilePath();
    eachFile(search, hooks, [&](FolderFile &file) {
        const QString &canonical = file.canonicalPath;
        if (!canonical.isEmpty()) {
            if (handled.contains(canonical))
                return true;
            handled.insert(canonical);
        }
        if (file.state == FolderFile::Open) {
            const int count = replaceInTab(canonical);
            // A tab the replacement would make too large stays as it is, as a file too large does.
            if (count == tabTooLarge) {
                ++outcome.skipped;
                return true;
            }
            if (count < 0) {
                outcome.tooCostly = !hooks.cancelled();
                return false;
            }
            if (count > 0) {
                ++outcome.tabs;
                outcome.replacements = addCapped(outcome.replacements, count);
            }
            return true;
        }
        if (!FileScan::liesBelow(canonical, canonicalRoot)) {
            ++outcome.unwritable;
            return true;
        }
        if (file.state == FolderFile::Skipped) {
            ++outcome.skipped;
            return true;
        }
        if (file.state == FolderFile::TooCostly) {
            outcome.tooCostly = true;
            return false;
        }
        // A file whose replacement a cancel interrupted stays as it is.
        if (file.state == FolderFile::Stopped || hooks.cancelled())
            return false;
        if (file.state != FolderFile::Searched || file.hits == 0)
            return true;
        // Another program may have changed the file since it was read; its version wins.
        if (file.unwritable || !file.stamp.sameTimeAndSize(DiskStamp::ofFile(file.path)) ||
            !SafeWrite::writeFile(file.path, file.newBytes)) {
            ++outcome.unwritable;
            return true;
        }
        ++outcome.written;
        outcome.replacements = addCapped(outcome.replacements, file.hits);
        return true;
    });
    search.cancel();
    return outcome;
}

} // namespace velnora
