#include "logfile/logfilterjob.h"

#include <QByteArray>
#include <QMetaObject>

#include <map>
#include <mutex>
#include <vector>

namespace velnora {

struct LogFilterJob::Run
{
    std::atomic<bool> stopped{false};
    std::atomic<qint64> scanned{0};
    qint64 total = 1;
};

namespace {

struct ChunkResult
{
    // Numbered within the stretch until it is posted, with offsets in the file.
    QList<FilteredLine> passing;
    qint64 textStart = 0;
    qint64 textEnd = 0;
    qint64 lines = 0;
};

constexpr qint64 tailStep = 64 * 1024;

// The start of the last line of bytes[floor, ...) whose break is known, or floor: a CR at the
// very end may still be the first half of a CR LF.
qsizetype lastDecidedLineStart(const QByteArray &bytes, qsizetype floor)
{
    qsizetype end = bytes.size();
    if (end > floor && bytes.at(end - 1) == '\r')
        --end;
    const QByteArrayView decided = QByteArrayView(bytes).first(end);
    return qMax(floor, qMax(decided.lastIndexOf('\n'), decided.lastIndexOf('\r')) + 1);
}

// The lines that start in [start, end) of the file, whole: the bytes before start tell
// whether a line starts there, the bytes after end finish the last one. Lines end as in the
// log view's index: LF, CR LF and a lone CR, also when a stretch ends between CR and LF.
// bytes is the worker's buffer, kept from one stretch to the next so that its pages are not
// faulted in afresh for every stretch.
ChunkResult scanChunk(const FileReader &reader, const LineFilter &filter, qint64 from, qint64 start,
                      qint64 end, qint64 to, bool partialEnd, QByteArray &bytes)
{
    ChunkResult result;
    const qint64 readFrom = start > from ? start - 1 : start;
    bytes.resize(end - readFrom);
    bytes.resize(qMax<qint64>(0, reader.read(readFrom, bytes.data(), end - readFrom)));
    qsizetype textStart = 0;
    if (start > from) {
        // A line starting at end or after a CR there belongs to the next stretch.
        textStart = LineFilter::nextLineStart(bytes, 0, false);
        if (textStart < 0) {
            result.textStart = result.textEnd = end;
            return result;
        }
    }
    // Finish the line that runs over the end of the stretch.
    qint64 at = readFrom + bytes.size();
    if (bytes.size() > textStart) {
        qsizetype searchFrom = qMax(textStart, bytes.size() - 1);
        qsizetype lineEnd = -1;
        for (;;) {
            const bool endsThere = at >= to;
            lineEnd = LineFilter::nextLineStart(bytes, searchFrom, endsThere && partialEnd);
            if (lineEnd >= 0 || endsThere)
                break;
            const QByteArray more = reader.read(at, qMin(tailStep, to - at));
            if (more.isEmpty())
                break;
            searchFrom = qMax(textStart, bytes.size() - 1);
            bytes.append(more);
            at += more.size();
        }
        if (lineEnd >= 0)
            bytes.truncate(lineEnd);
        else if (!partialEnd)
            bytes.truncate(lastDecidedLineStart(bytes, textStart));
    }
    const QByteArrayView text = QByteArrayView(bytes).sliced(textStart);
    result.textStart = readFrom + textStart;
    result.textEnd = result.textStart + text.size();
    std::vector<LineFilter::Passing> passing;
    result.lines = filter.scan(text, &passing);
    // Made ready for the pane here, on the worker, so that posting in order under the lock
    // only adds the line base.
    result.passing.resize(qsizetype(passing.size()));
    FilteredLine *out = result.passing.data();
    for (const LineFilter::Passing &line : passing)
        *out++ = {line.line, result.textStart + line.offset};
    return result;
}

} // namespace

LogFilterJob::LogFilterJob(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<QList<velnora::FilteredLine>>();
}

LogFilterJob::~LogFilterJob()
{
    stop();
}

void LogFilterJob::stop()
{
    if (m_run)
        m_run->stopped.store(true);
    if (m_thread.joinable())
        m_thread.join();
    m_run.reset();
    m_running = false;
}

int LogFilterJob::percent() const
{
    if (!m_run)
        return 100;
    return int(qMin<qint64>(99, m_run->scanned.load() * 100 / qMax<qint64>(1, m_run->total)));
}

void LogFilterJob::start(std::shared_ptr<const FileReader> reader, const LineFilter &filter, qint64 from,
                         qint64 to, qint64 firstLine, bool partialEnd, int threads)
{
    stop();
    const quint64 generation = ++m_generation;
    m_run = std::make_shared<Run>();
    m_run->total = qMax<qint64>(1, to - from);
    m_running = true;
    threads = qMax(1, threads);
    m_thread = std::thread([this, run = m_run, reader, filter, from, to, firstLine, partialEnd, threads,
                            generation] {
        const qint64 chunks = qMax<qint64>(1, (to - from + chunkBytes - 1) / chunkBytes);
        std::atomic<qint64> nextChunk{0};
        std::mutex lock;
        std::map<qint64, ChunkResult> done;
        qint64 nextToPost = 0;
        qint64 lineBase = firstLine;
        qint64 end = from;
        // Whoever finishes the chunk next in file order posts it and the ones done after it.
        const auto post = [&](qint64 index, ChunkResult result) {
            std::lock_guard<std::mutex> guard(lock);
            done.emplace(index, std::move(result));
            QList<FilteredLine> batch;
            for (auto it = done.find(nextToPost); it != done.end(); it = done.find(nextToPost)) {
                ChunkResult &chunk = it->second;
                for (FilteredLine &line : chunk.passing)
                    line.line += lineBase;
                if (batch.isEmpty())
                    batch = std::move(chunk.passing);
                else
                    batch.append(chunk.passing);
                lineBase += chunk.lines;
                if (chunk.textEnd > chunk.textStart)
                    end = chunk.textEnd;
                done.erase(it);
                ++nextToPost;
            }
            if (!batch.isEmpty() && !run->stopped.load()) {
                QMetaObject::invokeMethod(
                    this,
                    [this, batch = std::move(batch), generation] {
                        if (generation == m_generation)
                            emit linesPassed(batch);
                    },
                    Qt::QueuedConnection);
            }
        };
        const auto work = [&] {
            QByteArray buffer;
            buffer.reserve(chunkBytes + tailStep);
            for (qint64 index = nextChunk++; index < chunks && !run->stopped.load(); index = nextChunk++) {
                const qint64 start = from + index * chunkBytes;
                const qint64 stop = qMin(to, start + chunkBytes);
                post(index, scanChunk(*reader, filter, from, start, stop, to, partialEnd, buffer));
                run->scanned.fetch_add(stop - start);
            }
        };
        std::vector<std::thread> workers;
        for (int i = 1; i < qMin<qint64>(threads, chunks); ++i)
            workers.emplace_back(work);
        work();
        for (std::thread &worker : workers)
            worker.join();
        const qint64 lines = lineBase - firstLine;
        QMetaObject::invokeMethod(
            this,
            [this, generation, end, lines] {
                if (generation != m_generation)
                    return;
                if (m_thread.joinable())
                    m_thread.join();
                m_running = false;
                m_run.reset();
                emit finished(end, lines);
            },
            Qt::QueuedConnection);
    });
}

} // namespace velnora
