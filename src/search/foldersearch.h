#pragma once

#include "search/filescan.h"
#include "search/hitplacer.h"
#include "search/searchengine.h"

#include <QByteArray>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

namespace velnora {

// One file of a folder operation as a worker thread found it.
struct FolderFile
{
    struct Hit
    {
        int start = 0; // byte positions in the file's text as UTF-8
        int end = 0;
        int line = 0; // zero-based
        QString preview;
        HitPlacer::Place place; // in the line and its preview
    };
    enum State {
        Searched,
        Skipped,    // binary or too large
        Unreadable, // could not be read: left out without a word
        TooCostly,  // the expression exhausted its bounds in this file
        Stopped,    // the operation was cancelled while this file was worked on
        Open,       // open in a tab and left to the caller, which works on the tab (Job::openTexts)
    };

    QString path;
    QString canonicalPath; // empty unless asked for
    State state = Searched;
    // Searched as its tab holds it (Job::openTexts), not as it is on disk.
    bool open = false;
    qsizetype hits = 0;
    QList<Hit> listed; // the first hits, at most the listing limit

    // Replacing: the file's new bytes in its own encoding, BOM and line endings, and the
    // stamp it had when it was read. unwritable: the changed text cannot be written back
    // exactly (its encoding cannot hold it, or the file's bytes do not come back from its
    // text).
    QByteArray newBytes;
    DiskStamp stamp;
    bool unwritable = false;
};

// Reads, decodes and searches the files below a folder on worker threads (one per core),
// handing the files back in the order of the walk. Widget-free; the caller polls next().
class FolderSearch
{
public:
    struct Job
    {
        QString root;
        QStringList patterns;
        bool subfolders = true;
        // When set, these files are worked on and the folder is not walked.
        std::optional<QStringList> files;
        SearchPattern pattern;
        // When set, each file's hits are replaced and its new bytes made.
        std::optional<Replacement> replacement;
        int listLimit = 20000;
        // Whether each file's canonical path is wanted (it costs a look at every folder
        // on the way). Needed for openTexts.
        bool canonicalPaths = true;
        // The files open in tabs by canonical path, with their text as the tab holds it
        // (UTF-8, unsaved changes included, without the cuts of rows). Such a file is never
        // read from disk: with its text it is searched on that text whatever its size;
        // without (replacing always) it comes back as Open, for the caller to work on the tab.
        QHash<QString, std::optional<QByteArray>> openTexts;
        int threads = 0; // 0: one per core
    };

    explicit FolderSearch(Job job);
    // Stops the workers and waits for them.
    ~FolderSearch();
    FolderSearch(const FolderSearch &) = delete;
    FolderSearch &operator=(const FolderSearch &) = delete;

    enum Next { Ready, Waiting, Done };
    // The next file in walk order; Waiting when it is not done within timeoutMs.
    Next next(FolderFile *file, int timeoutMs);
    // How many hits the caller lists so far: later files need no lines and previews for
    // more than the rest of the listing limit.
    void noteListed(int hits);
    // The number of files, -1 while the walk goes on.
    int fileCount() const;
    void cancel();

    // What a worker does with one file; buffer, when given, holds the bytes read and keeps
    // its allocation for the next file; openTexts as in Job.
    static FolderFile process(const QString &path, const SearchPattern &pattern,
                              const std::optional<Replacement> &replacement, int listLimit,
                              bool canonicalPath = true, const std::function<bool()> &keepGoing = {},
                              QByteArray *buffer = nullptr,
                              const QHash<QString, std::optional<QByteArray>> &openTexts = {});
    // Counts the hits in text and lists the first listLimit of them, with their lines.
    static void findIn(QByteArrayView text, const SearchPattern &pattern, int listLimit,
                       const std::function<bool()> &keepGoing, FolderFile *file);

private:
    struct Shared;
    std::shared_ptr<Shared> m_shared;
};

} // namespace velnora
