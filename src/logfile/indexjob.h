#pragma once

#include "logfile/filereader.h"
#include "logfile/lineindex.h"
#include "logfile/logencoding.h"

#include <atomic>
#include <functional>
#include <memory>
#include <thread>

namespace velnora {

// Counts the line starts of a byte range of a file on worker threads, each taking one
// segment, and joins their tables in order. Reads with pread a buffer at a time, so memory
// stays at a few buffers and the index whatever the file's size.
class IndexJob
{
public:
    IndexJob(std::shared_ptr<const FileReader> reader, const LogEncoding &encoding, qint64 from, qint64 to,
             int threads);
    ~IndexJob();
    IndexJob(const IndexJob &) = delete;
    IndexJob &operator=(const IndexJob &) = delete;

    // Runs the work on its own thread and calls done there when it has finished or was stopped.
    void start(std::function<void()> done);
    void stop() { m_stopped.store(true); }
    bool wasStopped() const { return m_stopped.load(); }

    qint64 from() const { return m_from; }
    qint64 to() const { return m_to; }
    qint64 bytesScanned() const { return m_scanned.load(std::memory_order_relaxed); }
    // Set when the file ended before to(): it was cut short while being read.
    bool cutShort() const { return m_cutShort.load(); }
    // The line starts found, valid once done has been called.
    LineIndex takeLines() { return std::move(m_lines); }

    // Scans one range on the calling thread; the building block of start(), also for the small
    // pieces a followed log appends.
    static LineIndex scanRange(const FileReader &reader, const LogEncoding &encoding, qint64 from, qint64 to,
                               const std::atomic<bool> &stopped, std::atomic<qint64> &scanned,
                               bool *cutShort);

    static constexpr qint64 bufferBytes = 1024 * 1024;

private:
    void run();

    std::shared_ptr<const FileReader> m_reader;
    LogEncoding m_encoding;
    qint64 m_from;
    qint64 m_to;
    int m_threads;
    std::atomic<bool> m_stopped{false};
    std::atomic<bool> m_cutShort{false};
    std::atomic<qint64> m_scanned{0};
    LineIndex m_lines;
    std::function<void()> m_done;
    std::thread m_thread;
};

} // namespace velnora
