/*
 * Runs a folder search from the calling thread and adds up what it finds. The loop polls
 * FolderSearch::next for one file at a time, reports through the hooks, and gives the number of
 * hits listed so far back to the search, so that its workers prepare no more than can still be
 * listed. A cancel, a stopped file or a too costly pattern ends the loop early with the totals
 * kept.
 */
#include "search/folderfind.h"

#include <algorithm>
#include <climits>

namespace velnora {

namespace {

// How long the caller waits for the next file before it lets the window breathe.
constexpr int pollMs = 20;

} // namespace

FolderFind::Outcome FolderFind::run(FolderSearch::Job job, const Hooks &hooks)
{
    // Read before job is moved from.
    const int listLimit = job.listLimit;
    FolderSearch search(std::move(job));
    Outcome outcome;
    int listed = 0;
    int index = 0;
    bool counted = false;
    for (;;) {
        if (hooks.cancelled()) {
            outcome.limited = true;
            break;
        }
        FolderFile file;
        const FolderSearch::Next next = search.next(&file, pollMs);
        if (next == FolderSearch::Done)
            break;
        if (next == FolderSearch::Waiting) {
            hooks.waiting();
            continue;
        }
        // Files can arrive while the walk still goes on and the count is -1, so this may first
        // hold many files later.
        if (!counted && search.fileCount() >= 0) {
            counted = true;
            hooks.counted(search.fileCount());
        }
        hooks.advance(++index);
        if (file.state == FolderFile::Skipped) {
            ++outcome.skipped;
            continue;
        }
        if (file.state == FolderFile::TooCostly) {
            outcome.tooCostly = true;
            break;
        }
        if (file.state == FolderFile::Stopped) {
            outcome.limited = true;
            break;
        }
        if (file.state != FolderFile::Searched || file.hits == 0)
            continue;
        // With a limit of 20000 and 19950 listed, a file with 80 listed hits keeps 50.
        file.listed.resize(std::min<qsizetype>(file.listed.size(), listLimit - listed));
        listed += int(file.listed.size());
        // Adds no more than still fits, so the sum stops at INT_MAX.
        outcome.hits += int(std::min<qsizetype>(file.hits, INT_MAX - outcome.hits));
        ++outcome.documents;
        hooks.found(file);
        search.noteListed(listed);
    }
    search.cancel();
    outcome.limited = outcome.limited || outcome.hits >= listLimit;
    return outcome;
}

} // namespace velnora
