#pragma once

#include "search/foldersearch.h"

#include <functional>

namespace velnora {

// What a folder operation, run on the calling thread, asks of the one who started it: the
// hooks keep the window alive and tell of a cancel.
struct FolderHooks
{
    // Asked before each file: the operation stops, what is done kept.
    std::function<bool()> cancelled;
    // After each file; false once cancelled.
    std::function<bool(int filesDone)> advance;
    // While the next file is not done yet.
    std::function<void()> waiting;
    // The number of files, once the walk has found them all.
    std::function<void(int files)> counted;
};

// A find in a folder, run to its end on the calling thread while FolderSearch's workers read
// and search. Each file is handed on as soon as the files before it are done, so its hits can
// be listed while the others are still searched; its listed hits are cut to what the listing
// limit leaves. Widget-free.
class FolderFind
{
public:
    struct Outcome
    {
        int hits = 0; // every hit, listed or not
        int documents = 0;
        int skipped = 0;      // binary or too large
        bool limited = false; // cancelled, or as many hits as the listing limit
        bool tooCostly = false;
    };

    // searchInTab searches a file that came back Open (FolderSearch::findIn) with at most
    // listLimit hits listed; found gets each file with hits.
    static Outcome run(FolderSearch::Job job, const FolderHooks &hooks,
                       const std::function<void(FolderFile *file, int listLimit)> &searchInTab,
                       const std::function<void(const FolderFile &file)> &found);
};

// A replacement in the files of a folder: the files on disk are written whole or not at all,
// the open ones (Job::openTexts) are left to replaceInTab. Widget-free.
class FolderReplace
{
public:
    // What replaceInTab answers besides a count of replacements.
    static constexpr int tabStopped = -1;  // too costly, or cancelled
    static constexpr int tabTooLarge = -2; // the tab would pass the document limit

    struct Outcome
    {
        int replacements = 0;
        int written = 0; // files on disk
        int tabs = 0;
        int unwritable = 0;
        int skipped = 0; // binary or too large
        bool tooCostly = false;
    };

    // root: the folder chosen; a file reached through a link that leads out of it is not
    // written.
    static Outcome run(FolderSearch::Job job, const QString &root, const FolderHooks &hooks,
                       const std::function<int(const QString &canonicalPath)> &replaceInTab);
};

} // namespace velnora
