#pragma once

#include "search/foldersearch.h"

#include <functional>

namespace velnora {

// A find in a folder, run to its end on the calling thread while FolderSearch's workers read
// and search. Each file is handed on as soon as the files before it are done, so its hits can
// be listed while the others are still searched; its listed hits are cut to what the listing
// limit leaves. Widget-free: the hooks keep the window alive and tell of a cancel.
class FolderFind
{
public:
    struct Hooks
    {
        // Asked before each file: the find stops, its hits so far kept.
        std::function<bool()> cancelled;
        // After each file, and while the next one is not done yet.
        std::function<void(int filesDone)> advance;
        std::function<void()> waiting;
        // The number of files, once the walk has found them all.
        std::function<void(int files)> counted;
        // A file with hits, its listed hits cut to the rest of the listing limit.
        std::function<void(const FolderFile &file)> found;
    };

    struct Outcome
    {
        int hits = 0; // every hit, listed or not
        int documents = 0;
        int skipped = 0;      // binary or too large
        bool limited = false; // cancelled, or more hits than the listing limit
        bool tooCostly = false;
    };

    static Outcome run(FolderSearch::Job job, const Hooks &hooks);
};

} // namespace velnora
