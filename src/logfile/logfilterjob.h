#pragma once

#include "logfile/filereader.h"
#include "search/linefilter.h"

#include <QList>
#include <QObject>

#include <atomic>
#include <memory>
#include <thread>

namespace velnora {

// A line of a log that passed a filter: its true 0-based number and the offset of its start.
struct FilteredLine
{
    qint64 line = 0;
    qint64 offset = 0;
};

// Runs a line filter over a byte range of a log on worker threads, each taking the next
// stretch of the file (read with pread), and streams the passing lines out in file order,
// so the first of them show while the rest of a file of gigabytes is still being read. A
// new start or stop() calls off the run under way, whose batches then never arrive. Lines
// end at LF (a CR before it belongs to the break); logs in UTF-16 or UTF-32 are not
// filtered.
class LogFilterJob : public QObject
{
    Q_OBJECT

public:
    explicit LogFilterJob(QObject *parent = nullptr);
    ~LogFilterJob() override;

    // Filters [from, to); from starts a line numbered firstLine. A last line without a break
    // is taken only when partialEnd is set: a followed file may still be writing it.
    void start(std::shared_ptr<const FileReader> reader, const LineFilter &filter, qint64 from, qint64 to,
               qint64 firstLine, bool partialEnd, int threads);
    void stop();
    bool isRunning() const { return m_running; }
    int percent() const;

    static constexpr qint64 chunkBytes = 4 * 1024 * 1024;
    struct Run;

signals:
    void linesPassed(const QList<velnora::FilteredLine> &lines);
    // end: where the lines taken in end (the next run starts there); lines: how many were.
    void finished(qint64 end, qint64 lines);

private:
    std::shared_ptr<Run> m_run;
    std::thread m_thread;
    bool m_running = false;
    quint64 m_generation = 0;
};

} // namespace velnora

Q_DECLARE_METATYPE(velnora::FilteredLine)
