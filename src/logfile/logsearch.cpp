/*
 * Searches a log block by block on a worker thread, so that neither the whole file is held in
 * memory nor the owner's thread kept busy. start looks for one hit in either direction and wraps
 * round once; startAll and findAllWaiting walk the file from its start and collect the hits. The
 * worker shares a Run with the object, for the stop flag and the progress. Results go back as
 * queued calls stamped with the generation of their start, so those of a search replaced by a
 * newer one are dropped. Blocks map positions in their text back to file offsets.
 */
#include "logfile/logsearch.h"

#include "logfile/searchblock.h"
#include "textfile/textcodec.h"

#include <QByteArray>

namespace velnora {

// Shared by the owner and the worker, hence the atomics; total is set before the thread starts and
// only read after that.
struct LogSearch::Run
{
    std::atomic<bool> stopped{false};
    std::atomic<qint64> searched{0};
    qint64 total = 1;
};

namespace {

// start and end are file offsets and stay -1 unless the outcome is Found.
struct Hit
{
    LogSearch::Outcome outcome = LogSearch::Outcome::NotFound;
    qint64 start = -1;
    qint64 end = -1;
};

// Takes the first hit of the first block that has one. skipEmptyAt is the offset of an empty match
// to step over, or -1 for none.
Hit searchForward(const FileReader &reader, const LogEncoding &encoding, SearchMatcher &matcher, qint64 from,
                  qint64 to, qint64 skipEmptyAt, LogSearch::Run &run)
{
    qint64 at = from;
    while (at < to && !run.stopped.load()) {
        const qint64 until = qMin(to, at + LogSearch::bufferBytes);
        const SearchBlock block = SearchBlock::read(reader, encoding, at, until, until < to);
        const QByteArray &bytes = block.text();
        // Without bytes the position would not advance and the loop would never end.
        if (block.fileBytes() == 0)
            break;
        SearchMatcher::Result result = matcher.find(bytes, 0);
        // An empty match at the starting offset would be found again on each repeat of the search.
        // With skipEmptyAt 500 and an empty hit at 500, the search goes on from the next
        // character.
        if (result == SearchMatcher::Found && block.fileOffset(matcher.start()) == skipEmptyAt &&
            matcher.end() == matcher.start())
            result = matcher.find(bytes, SearchText::nextCharacter(bytes, matcher.start()));
        if (result == SearchMatcher::TooCostly)
            return {LogSearch::Outcome::TooCostly};
        if (result == SearchMatcher::Found) {
            const qint64 start = block.fileOffset(matcher.start());
            return {LogSearch::Outcome::Found, start, block.fileOffset(matcher.end())};
        }
        // Goes on where the block really ended, which need not be until.
        at = block.fileStart() + block.fileBytes();
        run.searched.fetch_add(block.fileBytes());
    }
    return {run.stopped.load() ? LogSearch::Outcome::Stopped : LogSearch::Outcome::NotFound};
}

// The last hit that starts in [from, to), as the editor's search finds it: a hit may run on
// past to, up to the end of its line.
Hit searchBackward(const FileReader &reader, const LogEncoding &encoding, SearchMatcher &matcher, qint64 from,
                   qint64 to, qint64 size, LogSearch::Run &run)
{
    constexpr qint64 lineSlack = 64 * 1024;
    const int unit = encoding.unitSize;
    // Rounds down to a whole code unit, counted from the first byte after the BOM: with dataStart
    // 2 and 2-byte units, 7 becomes 6.
    auto aligned = [&](qint64 offset) { return offset - (offset - encoding.dataStart) % unit; };
    qint64 end = to;
    while (end > from && !run.stopped.load()) {
        qint64 begin = aligned(qMax(from, end - LogSearch::bufferBytes));
        // Reads up to 64 KB past end, so that a hit starting before end can run on to the end of
        // its line; the bytes after that line's break are cut off below.
        QByteArray bytes = reader.read(begin, qMin(size, end + lineSlack) - begin);
        bytes.truncate(bytes.size() - bytes.size() % unit);
        const qsizetype endInBytes = qMin<qsizetype>(bytes.size(), aligned(end) - begin);
        const qsizetype lineEnd = SearchBlock::indexOfLineFeed(encoding, bytes, endInBytes);
        if (lineEnd >= 0)
            bytes.truncate(lineEnd + unit);
        // Begin after a line break, so a hit is never cut at the front.
        if (begin > from) {
            const qsizetype firstBreak = SearchBlock::indexOfLineFeed(encoding, bytes);
            // The skipped front is left to the next round, which ends at the new begin. The break
            // must lie before end, or begin would reach end and the loop would make no progress; a
            // line that fills the buffer is therefore searched from where the buffer starts.
            if (firstBreak >= 0 && firstBreak + unit < end - begin) {
                bytes.remove(0, firstBreak + unit);
                begin += firstBreak + unit;
            }
        }
        const SearchBlock block = SearchBlock::fromBytes(encoding, begin, std::move(bytes));
        // When end is size + 1, the limit lies one past the text, so that an empty match at the
        // very end of the file still counts as starting before it.
        const qsizetype before = end > size ? block.text().size() + 1 : block.textPosition(end);
        const SearchMatcher::Result result = matcher.findBefore(block.text(), before);
        if (result == SearchMatcher::TooCostly)
            return {LogSearch::Outcome::TooCostly};
        if (result == SearchMatcher::Found) {
            const qint64 start = block.fileOffset(matcher.start());
            return {LogSearch::Outcome::Found, start, block.fileOffset(matcher.end())};
        }
        run.searched.fetch_add(end - begin);
        end = begin;
    }
    return {run.stopped.load() ? LogSearch::Outcome::Stopped : LogSearch::Outcome::NotFound};
}

// Counts the line breaks of text[from, to) into line, keeping where the current line starts.
void countBreaks(const QByteArray &text, qsizetype from, qsizetype to, qint64 *line, qsizetype *lineStart)
{
    const char *data = text.constData();
    for (qsizetype i = from; i < to; ++i) {
        if (data[i] == '\n' || (data[i] == '\r' && (i + 1 >= text.size() || data[i + 1] != '\n'))) {
            ++*line;
            *lineStart = i + 1;
        }
    }
}

constexpr qsizetype previewBytes = 300;

} // namespace

LogSearch::LogSearch(QObject *parent)
    : QObject(parent)
{
    // Queued connections can carry these types only once they are registered.
    qRegisterMetaType<velnora::LogSearch::Outcome>();
    qRegisterMetaType<QList<velnora::LogHit>>();
}

// The worker uses this object, so it has to be joined before the members go.
LogSearch::~LogSearch()
{
    stop();
}

void LogSearch::join()
{
    if (m_thread.joinable())
        m_thread.join();
}

// Called by the worker as its last act; the rest runs on the owner's thread.
void LogSearch::postEnd(quint64 generation, std::function<void()> report)
{
    QMetaObject::invokeMethod(
        this,
        [this, generation, report = std::move(report)] {
            // A search stopped or replaced meanwhile reports nothing.
            if (generation != m_generation)
                return;
            // The thread has nothing left to do but return, so this hardly waits. The state is
            // cleared before report, so a slot called from there sees no search running and may
            // start the next.
            join();
            m_running = false;
            m_run.reset();
            report();
        },
        Qt::QueuedConnection);
}

void LogSearch::stop()
{
    // The worker reads the flag between blocks, so the join below waits until the block in hand is
    // done.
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
    // Stays at 99 at most while a run exists: a wrapped search may read some bytes twice and go
    // beyond total.
    return int(qMin<qint64>(99, m_run->searched.load() * 100 / qMax<qint64>(1, m_run->total)));
}

void LogSearch::start(std::shared_ptr<const FileReader> reader, const LogEncoding &encoding, qint64 size,
                      const SearchPattern &pattern, bool forward, qint64 from, bool stepOverEmptyAtFrom)
{
    // The old thread must be joined first, as assigning to a std::thread that is still joinable
    // ends the program.
    stop();
    const quint64 generation = ++m_generation;
    m_run = std::make_shared<Run>();
    m_run->total = qMax<qint64>(1, size - encoding.dataStart);
    m_running = true;
    const qint64 dataStart = encoding.dataStart;
    // Keeps the start off the BOM and inside the file: with a 3-byte BOM, 0 becomes 3.
    from = qBound(dataStart, from, size);
    // The worker holds its own references to the run and the reader, so both outlive a reset of
    // m_run.
    m_thread = std::thread([this, run = m_run, reader, encoding, pattern, forward, from, size, dataStart,
                            stepOverEmptyAtFrom, generation] {
        SearchMatcher matcher(pattern);
        Hit hit;
        bool wrapped = false;
        if (forward) {
            hit =
                searchForward(*reader, encoding, matcher, from, size, stepOverEmptyAtFrom ? from : -1, *run);
            if (hit.outcome == Outcome::NotFound) {
                wrapped = true;
                // Reads on past from by up to a buffer, since a hit that starts before from may
                // end after it. A hit starting beyond from is dropped, as the first pass has
                // covered that part; one exactly at from is kept, so an empty match stepped over
                // before is found again if it is the only one.
                hit = searchForward(*reader, encoding, matcher, dataStart, qMin(size, from + bufferBytes), -1,
                                    *run);
                if (hit.outcome == Outcome::Found && hit.start > from)
                    hit = {Outcome::NotFound};
            }
        } else {
            hit = searchBackward(*reader, encoding, matcher, dataStart, from, size, *run);
            if (hit.outcome == Outcome::NotFound) {
                wrapped = true;
                // The bound size + 1 lets in an empty match at the end of the file.
                hit = searchBackward(*reader, encoding, matcher, from, size + 1, size, *run);
            }
        }
        postEnd(generation,
                [this, hit, wrapped] { emit finished(hit.outcome, hit.start, hit.end, wrapped); });
    });
}

namespace {

// Every hit of the file from its start, handed on a buffer's hits at a time; the first
// maxListed come with a preview, the rest are counted into total.
LogSearch::Outcome findAllIn(const FileReader &reader, const LogEncoding &encoding, qint64 size,
                             const SearchPattern &pattern, int maxListed, LogSearch::Run &run,
                             const std::function<void(QList<LogHit> &&batch)> &found, qint64 *total)
{
    SearchMatcher matcher(pattern);
    // Runs on across blocks, so a hit's line number is 0-based from the start of the file.
    qint64 line = 0;
    for (qint64 at = encoding.dataStart; at < size && !run.stopped.load();) {
        const qint64 until = qMin(size, at + LogSearch::bufferBytes);
        const SearchBlock block = SearchBlock::read(reader, encoding, at, until, until < size);
        const QByteArray &text = block.text();
        if (block.fileBytes() == 0)
            break;
        QList<LogHit> batch;
        qsizetype counted = 0;
        // A line longer than the buffer starts in an earlier one: its preview starts here.
        qsizetype lineStart = 0;
        SearchMatcher::Result result = matcher.find(text, 0);
        for (; result == SearchMatcher::Found; result = matcher.findNext(text)) {
            // Counts only from the previous hit to this one, so the breaks of a block are gone
            // through once however many hits it has.
            countBreaks(text, counted, matcher.start(), &line, &lineStart);
            counted = matcher.start();
            // With maxListed 1000, the hit that finds 1000 already counted is the first without a
            // preview.
            if ((*total)++ >= maxListed)
                continue;
            qsizetype to = text.indexOf('\n', lineStart);
            to = qMin(to < 0 ? text.size() : to, lineStart + previewBytes);
            const QByteArrayView lineText = QByteArrayView(text).sliced(lineStart, to - lineStart);
            QString preview = block.isDecoded() ? QString::fromUtf8(lineText) : encoding.decode(lineText);
            if (preview.endsWith(QLatin1Char('\r')))
                preview.chop(1);
            const qint64 start = block.fileOffset(matcher.start());
            batch.append({start, block.fileOffset(matcher.end()), line, preview});
        }
        if (result == SearchMatcher::TooCostly)
            return LogSearch::Outcome::TooCostly;
        // Counts the breaks after the last hit too, or the line numbers of the next block would
        // fall behind.
        countBreaks(text, counted, text.size(), &line, &lineStart);
        at = block.fileStart() + block.fileBytes();
        run.searched.fetch_add(block.fileBytes());
        if (!batch.isEmpty())
            found(std::move(batch));
    }
    // A stop outweighs the hits found so far, because total is then incomplete.
    if (run.stopped.load())
        return LogSearch::Outcome::Stopped;
    return *total > 0 ? LogSearch::Outcome::Found : LogSearch::Outcome::NotFound;
}

} // namespace

void LogSearch::startAll(std::shared_ptr<const FileReader> reader, const LogEncoding &encoding, qint64 size,
                         const SearchPattern &pattern, int maxListed)
{
    stop();
    const quint64 generation = ++m_generation;
    m_run = std::make_shared<Run>();
    m_run->total = qMax<qint64>(1, size - encoding.dataStart);
    m_running = true;
    m_thread = std::thread([this, run = m_run, reader, pattern, encoding, size, maxListed, generation] {
        qint64 total = 0;
        const Outcome outcome = findAllIn(
            *reader, encoding, size, pattern, maxListed, *run,
            [this, generation](QList<LogHit> &&batch) {
                // Batches and the closing report are queued from the same thread, so they arrive
                // in file order with the report last.
                QMetaObject::invokeMethod(
                    this,
                    [this, batch = std::move(batch), generation] {
                        if (generation == m_generation)
                            emit hitsFound(batch);
                    },
                    Qt::QueuedConnection);
            },
            &total);
        postEnd(generation, [this, outcome, total] { emit allFinished(outcome, total); });
    });
}

// Blocks the caller until the search is over, calling waiting about every 5 ms; once it returns
// false the search is called off. The worker writes hits and total meanwhile, so waiting must not
// touch them. New hits are added to what the list already holds, while total starts again at 0.
LogSearch::Outcome LogSearch::findAllWaiting(const FileReader &reader, const LogEncoding &encoding,
                                             qint64 size, const SearchPattern &pattern, int maxListed,
                                             const std::function<bool()> &waiting, QList<LogHit> *hits,
                                             qint64 *total)
{
    Run run;
    run.total = qMax<qint64>(1, size - encoding.dataStart);
    Outcome outcome = Outcome::Stopped;
    std::atomic<bool> done{false};
    *total = 0;
    std::thread worker([&] {
        outcome = findAllIn(
            reader, encoding, size, pattern, maxListed, run,
            [hits](QList<LogHit> &&batch) { *hits += batch; }, total);
        done.store(true);
    });
    constexpr auto pause = std::chrono::milliseconds(5);
    while (!done.load()) {
        if (!waiting())
            run.stopped.store(true);
        std::this_thread::sleep_for(pause);
    }
    // The worker refers to locals of this function, so it has to end before they do; outcome may
    // be read only after this.
    worker.join();
    return outcome;
}

} // namespace velnora
