/*
 * Searches or replaces in many files on worker threads and hands the results back in walk order.
 * Workers list folders and process files under one shared state; each result goes into the slot of
 * its file's index, and next() empties the slots strictly from the front. One mutex guards the
 * walk, the file list and the slots, and is released while the disk is read or text is searched.
 * Two condition variables connect the sides: workAvailable wakes workers, resultReady wakes the
 * caller.
 */
#include "search/foldersearch.h"

#include "platform/filenames.h"
#include "textfile/textcodec.h"

#include <QFileInfo>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace velnora {

namespace {

constexpr int previewCharacters = 200;

// Counts every hit but builds line, preview and place only for those that fit the limit. The state
// is touched only on a stop or a too costly pattern, so otherwise the file keeps the one it came
// with.
void findHits(QByteArrayView text, const SearchPattern &pattern, int listLimit,
              const std::function<bool()> &keepGoing, FolderFile *file)
{
    SearchMatcher matcher(pattern);
    SearchText::LineCursor lines(text);
    HitPlacer placer(text, previewCharacters);
    int lastLine = -1;
    QString lastPreview;
    SearchMatcher::Result result = matcher.find(text, 0);
    for (; result == SearchMatcher::Found; result = matcher.findNext(text)) {
        ++file->hits;
        if (file->listed.size() < listLimit) {
            const int line = lines.lineOf(matcher.start());
            // Further hits in the same line reuse its preview instead of building it again.
            if (line != lastLine) {
                lastLine = line;
                lastPreview = SearchText::linePreview(lines.currentLine(), previewCharacters);
                placer.startLine(lines.currentLine());
            }
            file->listed.append({int(matcher.start()), int(matcher.end()), line, lastPreview,
                                 placer.place(matcher.start(), matcher.end())});
        }
        // Asks once every 1024 hits (the low ten bits are zero at 1024, 2048 and so on), which
        // keeps the check cheap in files with many hits.
        if ((file->hits & 0x3FF) == 0 && keepGoing && !keepGoing()) {
            file->state = FolderFile::Stopped;
            return;
        }
    }
    if (result == SearchMatcher::TooCostly)
        file->state = FolderFile::TooCostly;
}

} // namespace

// Goes from cheap checks to costly ones: open in a tab, size, reading, binary, decoding,
// searching. Each early return leaves the reason in the state. It touches no shared state of the
// search, so workers call it without the lock.
FolderFile FolderSearch::process(const QString &path, const SearchPattern &pattern,
                                 const std::optional<Replacement> &replacement, int listLimit,
                                 bool canonicalPath, const std::function<bool()> &keepGoing,
                                 QByteArray *buffer,
                                 const QHash<QString, std::optional<QByteArray>> &openTexts)
{
    FolderFile file;
    file.path = path;
    // Open files are looked up by canonical path, so the path is needed whenever there are any,
    // even if the caller did not ask for it.
    if (canonicalPath || !openTexts.isEmpty())
        file.canonicalPath = canonicalFileName(path);
    // A path that could not be resolved is empty and must not match an entry.
    if (const auto open = openTexts.constFind(file.canonicalPath);
        open != openTexts.cend() && !file.canonicalPath.isEmpty()) {
        file.open = true;
        if (replacement || !open->has_value())
            file.state = FolderFile::Open;
        else
            findHits(**open, pattern, listLimit, keepGoing, &file);
        return file;
    }
    if (fileStatus(path).size > FileScan::maxFileBytes) {
        file.state = FolderFile::Skipped;
        return file;
    }
    QByteArray local;
    QByteArray &bytes = buffer ? *buffer : local;
    // The file may have grown since the check above. Asking for its size again tells one that is
    // now too large from one that cannot be read.
    if (!FileScan::readFile(path, FileScan::maxFileBytes, &bytes, &file.stamp)) {
        file.state =
            fileStatus(path).size > FileScan::maxFileBytes ? FolderFile::Skipped : FolderFile::Unreadable;
        return file;
    }
    if (FileScan::looksBinary(bytes)) {
        file.state = FolderFile::Skipped;
        return file;
    }
    // The text as the editor would hold it once the file is opened: a UTF-8 file is
    // searched on its own bytes, any other encoding on its decoded text as UTF-8.
    TextCodec::Decoded decoded;
    QByteArray converted;
    QByteArrayView text;
    // The bytes before textOffset are not searched; a replacement puts them back in front of the
    // new text.
    const std::optional<TextCodec::Utf8Layout> layout = TextCodec::asUtf8(bytes);
    if (layout) {
        text = QByteArrayView(bytes).sliced(layout->textOffset);
    } else {
        decoded = TextCodec::decode(bytes);
        converted = decoded.text.toUtf8();
        text = converted;
    }
    if (!replacement) {
        findHits(text, pattern, listLimit, keepGoing, &file);
        return file;
    }

    const SearchText::ReplaceAllResult outcome =
        SearchText::replaceAll(text, pattern, *replacement, keepGoing);
    if (outcome.stopped) {
        file.state = FolderFile::Stopped;
        return file;
    }
    if (outcome.result == SearchMatcher::TooCostly) {
        file.state = FolderFile::TooCostly;
        return file;
    }
    file.hits = outcome.count;
    if (outcome.count == 0)
        return file;
    QByteArray utf8;
    // Only the span from outcome.from to outcome.to is exchanged. For 100 bytes of text with the
    // span 10 to 30 and 25 new bytes, this is 100 - 20 + 25 = 105.
    utf8.reserve(text.size() - (outcome.to - outcome.from) + outcome.text.size());
    utf8.append(text.first(outcome.from)).append(outcome.text).append(text.sliced(outcome.to));
    if (layout) {
        file.newBytes = QByteArrayView(bytes).first(layout->textOffset).toByteArray() + utf8;
        return file;
    }
    const QString changed = TextCodec::fromUtf8(utf8);
    // A file whose bytes do not come back from its text (lone UTF-16 surrogates that UTF-8
    // cannot carry) would change outside the replaced text; it is left alone, as is one
    // whose encoding cannot hold the new text.
    if (!TextCodec::canEncode(changed, decoded.encoding) ||
        TextCodec::encode(TextCodec::fromUtf8(converted), decoded.encoding, decoded.bom) != bytes) {
        file.unwritable = true;
        return file;
    }
    file.newBytes = TextCodec::encode(changed, decoded.encoding, decoded.bom);
    return file;
}

void FolderSearch::findIn(QByteArrayView text, const SearchPattern &pattern, int listLimit,
                          const std::function<bool()> &keepGoing, FolderFile *file)
{
    findHits(text, pattern, listLimit, keepGoing, file);
}

// What the caller and the workers share. The job and the window are set before the first thread
// starts and only read afterwards; cancelled and listed are atomic because they are read without
// the lock.
struct FolderSearch::Shared
{
    // A folder of the walk: its own files and, in name order, its subfolders.
    struct Folder
    {
        QString path;
        QStringList files;
        std::vector<Folder *> children;
        bool listed = false;
    };

    Job job;
    std::mutex mutex;
    std::condition_variable resultReady;
    std::condition_variable workAvailable;
    std::atomic<bool> cancelled{false};
    std::atomic<int> listed{0};
    std::vector<std::thread> workers;

    // The walk: folders are listed by the workers in any order, and their files join the
    // list in the order of a walk by one thread (a folder's files, then its subfolders').
    std::vector<std::unique_ptr<Folder>> folders;
    // The raw pointers here, in order and in children stay valid while folders grows, as each
    // Folder has its own allocation.
    std::vector<Folder *> toList;
    // A next child of -1 means that the folder's own files have not been taken yet.
    std::vector<std::pair<Folder *, int>> order; // the folders on the way down, and the next child
    // Counts files of all folders listed so far, including those whose turn in the order has not
    // come.
    qsizetype listedFiles = 0;
    bool walked = false;

    QStringList files;
    // Parallel to files; a slot is empty until its file is done and again once it was handed out.
    std::vector<std::optional<FolderFile>> results;
    // Files before taken have been given to a worker, files before consumed to the caller, so
    // consumed never passes taken.
    int taken = 0;
    int consumed = 0;
    // How far the workers may run ahead of the caller: replacements hold whole files.
    int window = 0;

    void start(const QString &root)
    {
        folders.push_back(std::make_unique<Folder>());
        folders.back()->path = root;
        toList.push_back(folders.back().get());
        order.push_back({folders.back().get(), -1});
    }

    // The constructor calls this without the lock, before any worker exists; advance() calls it
    // with the lock held.
    void finishWalk()
    {
        walked = true;
        results.resize(size_t(files.size()));
        resultReady.notify_all();
        workAvailable.notify_all();
    }

    // Takes the files of every folder whose turn has come; called with the lock held.
    void advance()
    {
        const qsizetype before = files.size();
        // Say the root has subfolders A and B, and B is listed first: the loop stops at A, which
        // is not listed yet. Once A is, its files are appended, then B's at once, and the emptied
        // stack ends the walk.
        while (!order.empty()) {
            auto &[folder, next] = order.back();
            if (next < 0) {
                if (!folder->listed)
                    break;
                files.append(folder->files);
                folder->files.clear();
                next = 0;
            }
            if (next < int(folder->children.size())) {
                // next is raised before the push, which may move the elements of order and leave
                // both references dangling.
                Folder *child = folder->children[size_t(next++)];
                order.push_back({child, -1});
            } else {
                order.pop_back();
            }
        }
        if (files.size() != before) {
            results.resize(size_t(files.size()));
            workAvailable.notify_all();
            resultReady.notify_all();
        }
        if (order.empty())
            finishWalk();
    }

    // Called without the lock, which is taken only to update the shared state, so several folders
    // can be read at once.
    void list(Folder *folder)
    {
        QStringList own = FileScan::collectFiles(folder->path, job.patterns, false);
        QStringList subfolders;
        {
            const std::lock_guard lock(mutex);
            listedFiles += own.size();
            // No further subfolder is entered once the list is full.
            if (job.subfolders && listedFiles <= FileScan::maxListedFiles)
                subfolders = QStringList{QString()};
        }
        // The one-element list above is only a mark that subfolders may be entered; the real list
        // replaces it here, read without the lock.
        if (!subfolders.isEmpty())
            subfolders = FileScan::subfoldersOf(folder->path);
        const std::lock_guard lock(mutex);
        folder->files = std::move(own);
        for (const QString &path : std::as_const(subfolders)) {
            folders.push_back(std::make_unique<Folder>());
            folders.back()->path = path;
            folder->children.push_back(folders.back().get());
            toList.push_back(folders.back().get());
        }
        folder->listed = true;
        advance();
        workAvailable.notify_all();
    }

    void work()
    {
        const std::function<bool()> keepGoing = [this] { return !cancelled.load(std::memory_order_relaxed); };
        // Kept from file to file: a fresh allocation for each of tens of thousands of files
        // costs more than reading them.
        QByteArray buffer;
        std::unique_lock lock(mutex);
        for (;;) {
            // A worker wakes for a cancel, a folder to list, a file within the window, or the end
            // of all work. With a window of 8 and nothing consumed, the ninth file waits until
            // next() hands out the first.
            workAvailable.wait(lock, [this] {
                return cancelled || !toList.empty() || (taken < files.size() && taken - consumed < window) ||
                       (walked && taken >= files.size());
            });
            if (cancelled)
                return;
            // Listing comes first: it gives the others work.
            if (!toList.empty()) {
                Folder *folder = toList.back();
                toList.pop_back();
                lock.unlock();
                list(folder);
                lock.lock();
                continue;
            }
            if (taken >= files.size())
                return; // walked, and every file taken
            // Index and path are taken under the lock, the path as a copy, because files may grow
            // while this one is processed.
            const int index = taken++;
            const QString path = files.at(index);
            lock.unlock();
            // The files before this one will have listed at least what is listed now.
            const int room = std::max(0, job.listLimit - listed.load(std::memory_order_relaxed));
            FolderFile file = process(path, job.pattern, job.replacement, room, job.canonicalPaths, keepGoing,
                                      &buffer, job.openTexts);
            lock.lock();
            results[size_t(index)] = std::move(file);
            // The caller waits only for the slot at consumed; later ones are found filled when
            // their turn comes.
            if (index == consumed)
                resultReady.notify_all();
        }
    }
};

FolderSearch::FolderSearch(Job job)
    : m_shared(std::make_shared<Shared>())
{
    Shared &shared = *m_shared;
    shared.job = std::move(job);
    // hardware_concurrency() may return 0 when the number is unknown; one worker is the least.
    const int threads =
        shared.job.threads > 0 ? shared.job.threads : int(std::max(1u, std::thread::hardware_concurrency()));
    // A find keeps only its hits, so it may run ahead freely. A replacement with 4 threads holds
    // at most 8 files taken but not consumed.
    shared.window = shared.job.replacement ? threads * 2 : INT_MAX;
    if (shared.job.files) {
        shared.files = *shared.job.files;
        shared.finishWalk();
    } else {
        shared.start(shared.job.root);
    }
    // Has to come last: the workers use everything set above. The reference stays valid because
    // the destructor joins them.
    for (int i = 0; i < threads; ++i)
        shared.workers.emplace_back([&shared] { shared.work(); });
}

FolderSearch::~FolderSearch()
{
    cancel();
    for (std::thread &worker : m_shared->workers)
        worker.join();
}

void FolderSearch::cancel()
{
    {
        // Set under the lock so that no worker can check its condition, miss the notification and
        // then sleep on.
        const std::lock_guard lock(m_shared->mutex);
        m_shared->cancelled = true;
    }
    m_shared->workAvailable.notify_all();
    m_shared->resultReady.notify_all();
}

// hits is the total so far, not an increase. A worker that reads an older value merely lists more
// than needed, and the caller cuts that.
void FolderSearch::noteListed(int hits)
{
    m_shared->listed.store(hits, std::memory_order_relaxed);
}

int FolderSearch::fileCount() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->walked ? int(m_shared->files.size()) : -1;
}

// Waits for the file at the front, even when later ones are done. A cancel alone does not end the
// waiting with Done, so the caller leaves its loop itself.
FolderSearch::Next FolderSearch::next(FolderFile *file, int timeoutMs)
{
    Shared &shared = *m_shared;
    std::unique_lock lock(shared.mutex);
    auto ready = [&shared] {
        return (shared.consumed < shared.files.size() &&
                shared.results[size_t(shared.consumed)].has_value()) ||
               (shared.walked && shared.consumed >= shared.files.size());
    };
    if (!shared.resultReady.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return Waiting;
    if (shared.consumed >= shared.files.size())
        return Done;
    std::optional<FolderFile> &slot = shared.results[size_t(shared.consumed)];
    *file = std::move(*slot);
    // Frees the result at once, which matters when it holds a whole replaced file.
    slot.reset();
    ++shared.consumed;
    // Moving consumed on may open the window for a waiting worker.
    shared.workAvailable.notify_all();
    return Ready;
}

} // namespace velnora
