/*
 * Builds a LineIndex for a byte range in the background. The thread begun by start splits the
 * range into segments, scans the first itself and the others on helper threads, then joins the
 * partial indexes in file order and calls the callback. The stop flag and the byte counter are
 * atomics shared by all segments, while each segment fills its own index, so the indexes need no
 * lock.
 */
#include "logfile/indexjob.h"

#include "logfile/linescanner.h"

#include <QByteArray>

#include <vector>

namespace velnora {

IndexJob::IndexJob(std::shared_ptr<const FileReader> reader, const LogEncoding &encoding, qint64 from,
                   qint64 to, int threads)
    : m_reader(std::move(reader))
    , m_encoding(encoding)
    , m_from(from)
    , m_to(to)
    , m_threads(qMax(1, threads))
{
}

IndexJob::~IndexJob()
{
    // The callback may still run during this join. It must not destroy the job itself, since a
    // thread cannot join itself.
    stop();
    if (m_thread.joinable())
        m_thread.join();
}

void IndexJob::start(std::function<void()> done)
{
    // The callback is stored before the thread that reads it exists. Call this once per job:
    // assigning to a thread that is still joinable terminates the program.
    m_done = std::move(done);
    m_thread = std::thread([this] { run(); });
}

LineIndex IndexJob::scanRange(const FileReader &reader, const LogEncoding &encoding, qint64 from, qint64 to,
                              const std::atomic<bool> &stopped, std::atomic<qint64> &scanned, bool *cutShort)
{
    LineIndex lines;
    const int unit = encoding.unitSize;
    QByteArray buffer(bufferBytes + unit, Qt::Uninitialized);
    qint64 at = from;
    while (at < to && !stopped.load(std::memory_order_relaxed)) {
        const qint64 wanted = qMin(bufferBytes, to - at);
        // One unit more than is scanned tells a CR at the end from the CR of a CR LF.
        const qint64 got = reader.read(at, buffer.data(), wanted + unit);
        const bool endsHere = got <= wanted;
        if (got < wanted && cutShort)
            *cutShort = true;
        const qsizetype consumed =
            LineScanner::scan(QByteArrayView(buffer.constData(), got), qsizetype(qMin(got, wanted)), at,
                              encoding, endsHere, lines);
        scanned.fetch_add(consumed, std::memory_order_relaxed);
        // A range ending inside a unit leaves bytes that are never consumed: with 2-byte units and
        // 3 bytes left, one pass takes 2 and the next 0, which would loop forever without this
        // check.
        if (consumed <= 0 || got < wanted)
            break;
        at += consumed;
    }
    return lines;
}

void IndexJob::run()
{
    const int unit = m_encoding.unitSize;
    const qint64 length = m_to - m_from;
    // Segments too small to be worth a thread are joined into fewer.
    const int threads = int(qBound<qint64>(1, length / (4 * bufferBytes), qint64(m_threads)));
    std::vector<qint64> bounds(threads + 1);
    for (int i = 0; i <= threads; ++i) {
        const qint64 at = m_from + length * i / threads;
        // Inner bounds are rounded down to a whole unit counted from m_from, so no segment begins
        // in the middle of a unit.
        bounds[i] = i == threads ? m_to : at - (at - m_from) % unit;
    }
    std::vector<LineIndex> parts(threads);
    // One char per segment rather than vector<bool>, whose packed bits could not be written from
    // several threads without a race.
    std::vector<char> cut(threads, 0);
    std::vector<std::thread> workers;
    for (int i = 1; i < threads; ++i) {
        workers.emplace_back([&, i] {
            bool cutHere = false;
            parts[i] =
                scanRange(*m_reader, m_encoding, bounds[i], bounds[i + 1], m_stopped, m_scanned, &cutHere);
            cut[i] = cutHere;
        });
    }
    bool cutFirst = false;
    parts[0] = scanRange(*m_reader, m_encoding, bounds[0], bounds[1], m_stopped, m_scanned, &cutFirst);
    cut[0] = cutFirst;
    for (std::thread &worker : workers)
        worker.join();
    // Appending in segment order keeps the starts increasing, as appendIndex requires. After a
    // stop the segments may end early and leave gaps between the parts.
    for (int i = 0; i < threads; ++i) {
        if (cut[i])
            m_cutShort.store(true);
        m_lines.appendIndex(std::move(parts[i]));
    }
    if (m_done)
        m_done();
}

} // namespace velnora
