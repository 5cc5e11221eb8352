#include "logfile/logsearch.h"

#include "textfile/textcodec.h"

#include <QByteArray>

namespace velnora {

struct LogSearch::Run
{
    std::atomic<bool> stopped{false};
    std::atomic<qint64> searched{0};
    qint64 total = 1;
};

namespace {

struct Hit
{
    LogSearch::Outcome outcome = LogSearch::Outcome::NotFound;
    qint64 start = -1;
    qint64 end = -1;
};

// The bytes [from, to) read whole but cut after their last LF, unless the range ends there.
QByteArray readLines(const FileReader &reader, qint64 from, qint64 to, bool cutAtBreak)
{
    QByteArray bytes = reader.read(from, to - from);
    if (cutAtBreak && bytes.size() == to - from) {
        const qsizetype lastBreak = bytes.lastIndexOf('\n');
        if (lastBreak >= 0)
            bytes.truncate(lastBreak + 1);
    }
    return bytes;
}

Hit searchForward(const FileReader &reader, SearchMatcher &matcher, qint64 from, qint64 to,
                  qint64 skipEmptyAt, LogSearch::Run &run)
{
    qint64 at = from;
    while (at < to && !run.stopped.load()) {
        const qint64 until = qMin(to, at + LogSearch::bufferBytes);
        const QByteArray bytes = readLines(reader, at, until, until < to);
        if (bytes.isEmpty())
            break;
        SearchMatcher::Result result = matcher.find(bytes, 0);
        if (result == SearchMatcher::Found && at + matcher.start() == skipEmptyAt &&
            matcher.end() == matcher.start())
            result = matcher.find(bytes, SearchText::nextCharacter(bytes, matcher.start()));
        if (result == SearchMatcher::TooCostly)
            return {LogSearch::Outcome::TooCostly};
        if (result == SearchMatcher::Found)
            return {LogSearch::Outcome::Found, at + matcher.start(), at + matcher.end()};
        at += bytes.size();
        run.searched.fetch_add(bytes.size());
    }
    return {run.stopped.load() ? LogSearch::Outcome::Stopped : LogSearch::Outcome::NotFound};
}

// The last hit that starts in [from, to), as the editor's search finds it: a hit may run on
// past to, up to the end of its line.
Hit searchBackward(const FileReader &reader, SearchMatcher &matcher, qint64 from, qint64 to, qint64 size,
                   LogSearch::Run &run)
{
    constexpr qint64 lineSlack = 64 * 1024;
    qint64 end = to;
    while (end > from && !run.stopped.load()) {
        qint64 begin = qMax(from, end - LogSearch::bufferBytes);
        QByteArray bytes = reader.read(begin, qMin(size, end + lineSlack) - begin);
        const qsizetype lineEnd = bytes.indexOf('\n', end - begin);
        if (lineEnd >= 0)
            bytes.truncate(lineEnd + 1);
        // Begin after a line break, so a hit is never cut at the front.
        if (begin > from) {
            const qsizetype firstBreak = bytes.indexOf('\n');
            if (firstBreak >= 0 && firstBreak + 1 < end - begin) {
                bytes.remove(0, firstBreak + 1);
                begin += firstBreak + 1;
            }
        }
        const SearchMatcher::Result result = matcher.findBefore(bytes, end - begin);
        if (result == SearchMatcher::TooCostly)
            return {LogSearch::Outcome::TooCostly};
        if (result == SearchMatcher::Found)
            return {LogSearch::Outcome::Found, begin + matcher.start(), begin + matcher.end()};
        run.searched.fetch_add(end - begin);
        end = begin;
    }
    return {run.stopped.load() ? LogSearch::Outcome::Stopped : LogSearch::Outcome::NotFound};
}

// Counts the line breaks of bytes[from, to) into line, keeping where the current line starts.
void countBreaks(const QByteArray &bytes, qsizetype from, qsizetype to, qint64 base, qint64 *line,
                 qint64 *lineStart)
{
    const char *data = bytes.constData();
    for (qsizetype i = from; i < to; ++i) {
        if (data[i] == '\n' || (data[i] == '\r' && (i + 1 >= bytes.size() || data[i + 1] != '\n'))) {
            ++*line;
            *lineStart = base + i + 1;
        }
    }
}

constexpr qsizetype previewBytes = 300;

} // namespace

LogSearch::LogSearch(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<velnora::LogSearch::Outcome>();
    qRegisterMetaType<QList<velnora::LogHit>>();
}

LogSearch::~LogSearch()
{
    stop();
}

void LogSearch::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

void LogSearch::postEnd(quint64 generation, std::function<void()> report)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation, report = std::move(report)] {
            // A search stopped or replaced meanwhile reports nothing.
            if (generation != m_generation)
                return;
            join();
            m_running = false;
            m_run.reset();
            report();
        },
        Qt::QueuedConnection);
}

void LogSearch::stop()
{
    if (m_run)
        m_run->stopped.store(true);
    join();
    m_run.reset();
    m_running = false;
}

int LogSearch::percent() const
{
    if (!m_run)
        return 100;
    return int(qMin<qint64>(99, m_run->searched.load() * 100 / qMax<qint64>(1, m_run->total)));
}

void LogSearch::start(std::shared_ptr<const FileReader> reader, const LogEncoding &encoding, qint64 size,
                      const SearchPattern &pattern, bool forward, qint64 from, bool stepOverEmptyAtFrom)
{
    stop();
    const quint64 generation = ++m_generation;
    if (encoding.unitSize != 1) {
        emit finished(Outcome::Unsupported, -1, -1, false);
        return;
    }
    m_run = std::make_shared<Run>();
    m_run->total = qMax<qint64>(1, size - encoding.dataStart);
    m_running = true;
    const qint64 dataStart = encoding.dataStart;
    from = qBound(dataStart, from, size);
    m_thread = std::thread([this, run = m_run, reader, pattern, forward, from, size, dataStart,
                            stepOverEmptyAtFrom, generation] {
        SearchMatcher matcher(pattern);
        Hit hit;
        bool wrapped = false;
        if (forward) {
            hit = searchForward(*reader, matcher, from, size, stepOverEmptyAtFrom ? from : -1, *run);
            if (hit.outcome == Outcome::NotFound) {
                wrapped = true;
                hit = searchForward(*reader, matcher, dataStart, qMin(size, from + bufferBytes), -1, *run);
                if (hit.outcome == Outcome::Found && hit.start > from)
                    hit = {Outcome::NotFound};
            }
        } else {
            hit = searchBackward(*reader, matcher, dataStart, from, size, *run);
            if (hit.outcome == Outcome::NotFound) {
                wrapped = true;
                hit = searchBackward(*reader, matcher, from, size + 1, size, *run);
            }
        }
        postEnd(generation,
                [this, hit, wrapped] { emit finished(hit.outcome, hit.start, hit.end, wrapped); });
    });
}

void LogSearch::startAll(std::shared_ptr<const FileReader> reader, const LogEncoding &encoding, qint64 size,
                         const SearchPattern &pattern, int maxListed)
{
    stop();
    const quint64 generation = ++m_generation;
    if (encoding.unitSize != 1) {
        emit allFinished(Outcome::Unsupported, 0);
        return;
    }
    m_run = std::make_shared<Run>();
    m_run->total = qMax<qint64>(1, size - encoding.dataStart);
    m_running = true;
    m_thread = std::thread([this, run = m_run, reader, pattern, encoding, size, maxListed, generation] {
        SearchMatcher matcher(pattern);
        qint64 total = 0;
        qint64 line = 0;
        qint64 lineStart = encoding.dataStart;
        Outcome outcome = Outcome::NotFound;
        for (qint64 at = encoding.dataStart; at < size && !run->stopped.load();) {
            const qint64 until = qMin(size, at + bufferBytes);
            const QByteArray bytes = readLines(*reader, at, until, until < size);
            if (bytes.isEmpty())
                break;
            QList<LogHit> batch;
            qsizetype counted = 0;
            SearchMatcher::Result result = matcher.find(bytes, 0);
            for (; result == SearchMatcher::Found; result = matcher.findNext(bytes)) {
                countBreaks(bytes, counted, matcher.start(), at, &line, &lineStart);
                counted = matcher.start();
                if (total++ >= maxListed)
                    continue;
                const qsizetype from = qsizetype(qMax(lineStart, at) - at);
                qsizetype to = bytes.indexOf('\n', from);
                to = qMin(to < 0 ? bytes.size() : to, from + previewBytes);
                QString preview = encoding.decode(QByteArrayView(bytes).sliced(from, to - from));
                if (preview.endsWith(QLatin1Char('\r')))
                    preview.chop(1);
                batch.append({at + matcher.start(), at + matcher.end(), line, preview});
            }
            if (result == SearchMatcher::TooCostly) {
                outcome = Outcome::TooCostly;
                break;
            }
            countBreaks(bytes, counted, bytes.size(), at, &line, &lineStart);
            at += bytes.size();
            run->searched.fetch_add(bytes.size());
            if (!batch.isEmpty()) {
                QMetaObject::invokeMethod(
                    this,
                    [this, batch, generation] {
                        if (generation == m_generation)
                            emit hitsFound(batch);
                    },
                    Qt::QueuedConnection);
            }
        }
        if (run->stopped.load())
            outcome = Outcome::Stopped;
        else if (outcome != Outcome::TooCostly && total > 0)
            outcome = Outcome::Found;
        postEnd(generation, [this, outcome, total] { emit allFinished(outcome, total); });
    });
}

} // namespace velnora
