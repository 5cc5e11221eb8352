// Filtering a log tab: a large generated log filtered for a word beside `grep -c` on the same
// cores (whole time, and how soon the first passing lines are in the pane), then following a
// log that grows at a fixed rate under three filters (lag from the write of a passing line to
// its row in the pane, the longest turn of the event loop). Prints its figures.
//
//   taskset -c 0,1 build/bench/bench_filter [GB] [follow MB/s] [follow seconds]
//   The log goes to $BENCH_DIR (default /work/tmp-filter) and is deleted afterwards (kept with
//   BENCH_KEEP=1); BENCH_FILTER_CASE=quarter runs only the cases whose name holds that word.
#include "benchlogs.h"
#include "filterview/logtabfilter.h"
#include "logview/logview.h"

#include <QApplication>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHeaderView>
#include <QProcess>
#include <QTableView>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace velnora;

using namespace benchlogs;

namespace {

// grep's time for the same question, best of two (the first warms the page cache for both).
double grepMs(const QStringList &arguments, QByteArray *answer)
{
    double best = 1e300;
    for (int round = 0; round < 2; ++round) {
        QProcess grep;
        QElapsedTimer timer;
        timer.start();
        grep.start(QStringLiteral("grep"), arguments);
        grep.waitForFinished(-1);
        best = std::min(best, msSince(timer));
        *answer = grep.readAllStandardOutput().trimmed();
    }
    return best;
}

struct FilterRun
{
    double firstRowsMs = 0;
    double totalMs = 0;
    qint64 passing = 0;
};

// From setting the patterns to the first rows painted in the pane, and to the end of the run.
FilterRun runFilter(LogTabFilter &filter, QTableView &pane, const QList<LineFilter::Entry> &entries)
{
    FilterRun run;
    QElapsedTimer timer;
    timer.start();
    filter.setEntries(entries);
    while (filter.isRunning() || filter.passingCount() == 0) {
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        if (run.firstRowsMs == 0 && filter.passingCount() > 0) {
            pane.viewport()->repaint();
            run.firstRowsMs = msSince(timer);
        }
        if (!filter.isRunning() && filter.passingCount() == 0)
            break;
    }
    run.totalMs = msSince(timer);
    run.passing = filter.passingCount();
    return run;
}

LineFilter::Entry shown(const char *word, bool matchCase)
{
    return {QString::fromLatin1(word), {matchCase, false, false}, LineFilter::Mode::Show};
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double gigabytes = argc > 1 ? atof(argv[1]) : 3.0;
    const double followRate = argc > 2 ? atof(argv[2]) : 10.0;
    const double followSeconds = argc > 3 ? atof(argv[3]) : 10.0;

    const QString dirPath = qEnvironmentVariable("BENCH_DIR", QStringLiteral("/work/tmp-filter"));
    QDir().mkpath(dirPath);
    const QString path = dirPath + QLatin1String("/bench_filter.log");
    std::printf("generating %.1f GB in %s …\n", gigabytes, qPrintable(dirPath));
    // BENCH_KEEP=1 leaves the log for the next run, which takes it as it is.
    const bool keep = qEnvironmentVariableIntValue("BENCH_KEEP") != 0;
    if (!(keep && QFileInfo(path).size() >= qint64(gigabytes * 1e9)) &&
        !generate(path, qint64(gigabytes * 1e9), true))
        return 1;
    const qint64 size = QFileInfo(path).size();

    LogView view;
    view.resize(1200, 500);
    if (!view.openFile(path))
        return 1;
    view.show();
    while (view.document()->isCounting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    std::printf("file %.2f GB, %lld lines, %d worker threads\n", size / 1e9,
                static_cast<long long>(view.document()->lineCount()), LogDocument::indexThreads());
    auto *filter = new LogTabFilter(&view);
    QTableView pane;
    if (qEnvironmentVariableIsEmpty("BENCH_NO_PANE"))
        pane.setModel(filter->model());
    pane.verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    pane.resize(1200, 300);
    pane.show();

    struct Case
    {
        const char *what;
        QStringList grepArguments;
        QList<LineFilter::Entry> entries;
    };
    const QList<Case> cases = {
        {"a rare word (0.1 % of lines), matching case",
         {QStringLiteral("-c"), QStringLiteral("timeout"), path},
         {shown("timeout", true)}},
        {"a rare word, ignoring case",
         {QStringLiteral("-ci"), QStringLiteral("timeout"), path},
         {shown("timeout", false)}},
        {"a word on a quarter of the lines",
         {QStringLiteral("-c"), QStringLiteral("ERROR"), path},
         {shown("ERROR", true)}},
    };
    const QString only = qEnvironmentVariable("BENCH_FILTER_CASE");
    for (const Case &each : cases) {
        if (!only.isEmpty() && !QString::fromLatin1(each.what).contains(only))
            continue;
        QByteArray grepCount;
        const double grep = grepMs(each.grepArguments, &grepCount);
        FilterRun best;
        best.totalMs = 1e300;
        for (int round = 0; round < 2; ++round) {
            filter->setEntries({});
            const FilterRun run = runFilter(*filter, pane, each.entries);
            if (run.totalMs < best.totalMs)
                best = run;
        }
        std::printf("%s: filter %.0f ms (%.2f x grep %s %.0f ms), first rows %.1f ms, %lld lines (grep %s)\n",
                    each.what, best.totalMs, best.totalMs / grep, qPrintable(each.grepArguments.first()),
                    grep, best.firstRowsMs, static_cast<long long>(best.passing), grepCount.constData());
    }

    if (followRate > 0) {
        // Three filters: two shown levels, one worker hidden. A writer appends every 10 ms.
        filter->setEntries({shown("ERROR", true),
                            shown("WARN", true),
                            {QStringLiteral("worker 13 "), {true, false, false}, LineFilter::Mode::Hide}});
        while (filter->isRunning())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        view.setFollowing(true);
        std::atomic<bool> stop{false};
        std::thread writer([&] {
            QFile file(path);
            if (!file.open(QIODevice::Append))
                return;
            const qint64 perTick = qint64(followRate * 1e6 / 100);
            qint64 sequence = 0;
            QElapsedTimer clock;
            clock.start();
            for (qint64 tick = 0; !stop.load(); ++tick) {
                QByteArray chunk;
                const qint64 now = QDateTime::currentMSecsSinceEpoch();
                while (chunk.size() < perTick)
                    chunk += logLine(now, sequence++, true);
                file.write(chunk);
                file.flush();
                const qint64 wait = (tick + 1) * 10 - clock.elapsed();
                if (wait > 0)
                    std::this_thread::sleep_for(std::chrono::milliseconds(wait));
            }
        });
        // The lag of a batch is that of its oldest row: the first after those seen.
        std::vector<double> lags;
        int seenRows = filter->model()->rowCount();
        QObject::connect(filter->model(), &QAbstractItemModel::rowsInserted, &view, [&] {
            const QString text =
                filter->model()->index(seenRows, FilterLinesModel::TextColumn).data().toString();
            seenRows = filter->model()->rowCount();
            if (text.startsWith(QLatin1String("T=")) && text.mid(2, 13).toLongLong() > 0)
                lags.push_back(double(QDateTime::currentMSecsSinceEpoch() - text.mid(2, 13).toLongLong()));
        });
        double longestTurn = 0;
        QElapsedTimer turn;
        turn.start();
        QTimer probe;
        probe.setInterval(1);
        QObject::connect(&probe, &QTimer::timeout, &view, [&] {
            longestTurn = std::max(longestTurn, msSince(turn));
            turn.restart();
        });
        probe.start();
        QElapsedTimer following;
        following.start();
        while (following.elapsed() < followSeconds * 1000)
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 20);
        stop.store(true);
        writer.join();
        std::printf("follow %.0f MB/s for %.0f s, three filters: lag median %.0f ms, max %.0f ms over %zu "
                    "batches; longest event-loop turn %.1f ms\n",
                    followRate, followSeconds, median(lags),
                    lags.empty() ? 0.0 : *std::max_element(lags.begin(), lags.end()), lags.size(),
                    longestTurn);
    }
    if (!keep)
        QFile::remove(path);
    return 0;
}
