#pragma once

#include "logfile/filereader.h"
#include "logfile/logencoding.h"
#include "search/searchengine.h"

#include <QList>
#include <QObject>
#include <QString>

#include <atomic>
#include <chrono>
#include <functional>
#include <memory>
#include <thread>

namespace velnora {

// One hit of a find-all in a log: byte offsets, its 0-based line and the start of that line.
struct LogHit
{
    qint64 start = 0;
    qint64 end = 0;
    qint64 line = 0;
    QString preview;
};

// Finds the next or previous hit of a pattern in a log on a worker thread, a buffer at a time
// over the file, wrapping around once, so the window never waits for it. The hit comes back
// as byte offsets of the file. Buffers end at a line break where there is one, so a hit within
// a line is never split. The text is searched as the editor's search does (PCRE2 over UTF-8);
// a UTF-16 or UTF-32 log is decoded a buffer at a time on the worker (SearchBlock).
class LogSearch : public QObject
{
    Q_OBJECT

public:
    explicit LogSearch(QObject *parent = nullptr);
    ~LogSearch() override;

    enum class Outcome { Found, NotFound, TooCostly, Stopped };

    // Stops a search under way and starts this one: forward from the offset from (an empty hit
    // right there is stepped over when asked), or backward for the last hit before it.
    void start(std::shared_ptr<const FileReader> reader, const LogEncoding &encoding, qint64 size,
               const SearchPattern &pattern, bool forward, qint64 from, bool stepOverEmptyAtFrom);
    // Every hit from the start, streamed in batches with their true line numbers; the first
    // maxListed come with a preview, the rest are counted.
    void startAll(std::shared_ptr<const FileReader> reader, const LogEncoding &encoding, qint64 size,
                  const SearchPattern &pattern, int maxListed);
    // The same on a worker of its own while the calling thread waits, asking waiting() now and
    // then (to keep a window alive); when it says no, the search stops and says Stopped.
    // For a search that must end before the caller goes on (a folder search).
    static Outcome findAllWaiting(const FileReader &reader, const LogEncoding &encoding, qint64 size,
                                  const SearchPattern &pattern, int maxListed,
                                  const std::function<bool()> &waiting, QList<LogHit> *hits, qint64 *total);
    void stop();
    bool isRunning() const { return m_running; }
    int percent() const;

    static constexpr qint64 bufferBytes = 4 * 1024 * 1024;
    // The shared state of one search and its worker.
    struct Run;

signals:
    // wrapped: the hit lies beyond the end (or before the start) the search began from.
    void finished(velnora::LogSearch::Outcome outcome, qint64 start, qint64 end, bool wrapped);
    void hitsFound(const QList<velnora::LogHit> &hits);
    void allFinished(velnora::LogSearch::Outcome outcome, qint64 total);

private:
    void join();
    // Called on the worker: the window's thread ends the run and then reports.
    void postEnd(quint64 generation, std::function<void()> report);

    std::shared_ptr<Run> m_run;
    std::thread m_thread;
    bool m_running = false;
    quint64 m_generation = 0;
};

} // namespace velnora
