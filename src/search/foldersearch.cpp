#include "search/foldersearch.h"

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

void findHits(QByteArrayView text, const SearchPattern &pattern, int listLimit,
              const std::function<bool()> &keepGoing, FolderFile *file)
{
    SearchMatcher matcher(pattern);
    SearchText::LineCursor lines(text);
    int lastLine = -1;
    QString lastPreview;
    SearchMatcher::Result result = matcher.find(text, 0);
    for (; result == SearchMatcher::Found; result = matcher.findNext(text)) {
        ++file->hits;
        if (file->listed.size() < listLimit) {
            const int line = lines.lineOf(matcher.start());
            if (line != lastLine) {
                lastLine = line;
                lastPreview = SearchText::linePreview(lines.currentLine(), previewCharacters);
            }
            file->listed.append({int(matcher.start()), int(matcher.end()), line, lastPreview});
        }
        if ((file->hits & 0x3FF) == 0 && keepGoing && !keepGoing()) {
            file->state = FolderFile::Stopped;
            return;
        }
    }
    if (result == SearchMatcher::TooCostly)
        file->state = FolderFile::TooCostly;
}

} // namespace

FolderFile FolderSearch::process(const QString &path, const SearchPattern &pattern,
                                 const std::optional<Replacement> &replacement, int listLimit,
                                 const std::function<bool()> &keepGoing)
{
    FolderFile file;
    file.path = path;
    const QFileInfo info(path);
    file.canonicalPath = info.canonicalFilePath();
    if (info.size() > FileScan::maxFileBytes) {
        file.state = FolderFile::Skipped;
        return file;
    }
    // Each worker keeps its buffer from file to file: a fresh allocation for each of tens
    // of thousands of files costs more than reading them.
    thread_local QByteArray bytes;
    if (!FileScan::readFile(path, FileScan::maxFileBytes, &bytes, &file.stamp)) {
        file.state =
            QFileInfo(path).size() > FileScan::maxFileBytes ? FolderFile::Skipped : FolderFile::Unreadable;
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

struct FolderSearch::Shared
{
    Job job;
    std::mutex mutex;
    std::condition_variable resultReady;
    std::condition_variable roomFree;
    QStringList files;
    int count = -1;
    std::vector<std::optional<FolderFile>> results;
    int taken = 0;
    int consumed = 0;
    // How far the workers may run ahead of the caller: replacements hold whole files.
    int window = 0;
    std::atomic<bool> cancelled{false};
    std::vector<std::thread> workers;

    void publish(QStringList list)
    {
        const std::lock_guard lock(mutex);
        files = std::move(list);
        count = int(files.size());
        results.resize(size_t(count));
        resultReady.notify_all();
        roomFree.notify_all();
    }

    void work()
    {
        const std::function<bool()> keepGoing = [this] { return !cancelled.load(std::memory_order_relaxed); };
        std::unique_lock lock(mutex);
        for (;;) {
            roomFree.wait(lock, [this] {
                return cancelled || (count >= 0 && (taken >= count || taken - consumed < window));
            });
            if (cancelled || taken >= count)
                return;
            const int index = taken++;
            const QString path = files.at(index);
            lock.unlock();
            FolderFile file = process(path, job.pattern, job.replacement, job.listLimit, keepGoing);
            lock.lock();
            results[size_t(index)] = std::move(file);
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
    const int threads =
        shared.job.threads > 0 ? shared.job.threads : int(std::max(1u, std::thread::hardware_concurrency()));
    shared.window = shared.job.replacement ? threads * 2 : INT_MAX;
    if (shared.job.files) {
        shared.publish(*shared.job.files);
    } else {
        // The walk cannot be interrupted; a cancelled operation does not wait for it. The
        // thread holds what it needs and ends on its own.
        std::thread([keep = m_shared] {
            keep->publish(FileScan::collectFiles(keep->job.root, keep->job.patterns, keep->job.subfolders));
        }).detach();
    }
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
        const std::lock_guard lock(m_shared->mutex);
        m_shared->cancelled = true;
    }
    m_shared->roomFree.notify_all();
    m_shared->resultReady.notify_all();
}

int FolderSearch::fileCount() const
{
    const std::lock_guard lock(m_shared->mutex);
    return m_shared->count;
}

FolderSearch::Next FolderSearch::next(FolderFile *file, int timeoutMs)
{
    Shared &shared = *m_shared;
    std::unique_lock lock(shared.mutex);
    auto ready = [&shared] {
        return shared.count >= 0 &&
               (shared.consumed >= shared.count || shared.results[size_t(shared.consumed)].has_value());
    };
    if (!shared.resultReady.wait_for(lock, std::chrono::milliseconds(timeoutMs), ready))
        return Waiting;
    if (shared.consumed >= shared.count)
        return Done;
    std::optional<FolderFile> &slot = shared.results[size_t(shared.consumed)];
    *file = std::move(*slot);
    slot.reset();
    ++shared.consumed;
    shared.roomFree.notify_all();
    return Ready;
}

} // namespace velnora
