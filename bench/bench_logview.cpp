// The log view on a large generated log: first screen, lines counted (time, GB/s, index bytes
// per line, peak memory), the keys once counted, and following a log that grows at a fixed
// rate (lag from write to screen, the longest turn of the event loop). Prints its figures.
//
//   taskset -c 0,1 build/bench/bench_logview [GB] [follow MB/s] [follow seconds]
//   BENCH_LOG=/path/to/file reuses a log (it is then not deleted; following appends to it).
#include "benchlogs.h"
#include "logview/logview.h"
#include "processmemory.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <thread>
#include <vector>

using namespace velnora;
using namespace velnora::bench;

using namespace benchlogs;

namespace {

double timeKey(LogView &view, int key, Qt::KeyboardModifiers modifiers)
{
    QElapsedTimer timer;
    timer.start();
    QTest::keyClick(&view, Qt::Key(key), modifiers);
    view.viewport()->repaint();
    return msSince(timer);
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    const double gigabytes = argc > 1 ? atof(argv[1]) : 2.0;
    const double followRate = argc > 2 ? atof(argv[2]) : 10.0;
    const double followSeconds = argc > 3 ? atof(argv[3]) : 5.0;

    QTemporaryDir dir;
    QString path = qEnvironmentVariable("BENCH_LOG");
    if (path.isEmpty()) {
        path = dir.filePath(QStringLiteral("bench.log"));
        std::printf("generating %.1f GB …\n", gigabytes);
        if (!generate(path, qint64(gigabytes * 1e9)))
            return 1;
    }
    const qint64 size = QFileInfo(path).size();
    resetPeak();

    LogView view;
    view.resize(1200, 800);
    QElapsedTimer timer;
    timer.start();
    if (!view.openFile(path))
        return 1;
    view.show();
    view.viewport()->repaint();
    const double firstScreen = msSince(timer);
    while (view.document()->isCounting())
        QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
    const double counted = msSince(timer);
    const qint64 lines = view.document()->lineCount();
    const qint64 indexBytes = view.document()->indexBytes();
    std::printf("file %.2f GB, %lld lines, %d index threads\n", size / 1e9, static_cast<long long>(lines),
                LogDocument::indexThreads());
    std::printf(
        "first screen %.1f ms; lines counted %.0f ms = %.2f GB/s; index %.2f bytes/line; peak RSS %.0f "
        "MB\n",
        firstScreen, counted, size / counted / 1e6, double(indexBytes) / lines, statusKiB("VmHWM:") / 1024.0);

    view.setFocus();
    std::printf("Ctrl+End %.2f ms, Ctrl+Home %.2f ms, PageDown %.2f ms",
                timeKey(view, Qt::Key_End, Qt::ControlModifier),
                timeKey(view, Qt::Key_Home, Qt::ControlModifier),
                timeKey(view, Qt::Key_PageDown, Qt::NoModifier));
    QElapsedTimer jump;
    jump.start();
    view.goToLine(qMin<qint64>(99999999, lines - 1));
    view.viewport()->repaint();
    std::printf(", go to line %lld %.2f ms\n", static_cast<long long>(qMin<qint64>(99999999, lines - 1)),
                msSince(jump));

    // Search: a hit near the caret, then a word the file does not hold (the whole file read).
    const auto timeSearch = [&view](const QByteArray &word) {
        QElapsedTimer searching;
        searching.start();
        view.findNext(SearchPattern(word, {}), true);
        while (view.isSearching())
            QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 5);
        return msSince(searching);
    };
    view.goToLine(lines / 2);
    const double nearHit = timeSearch("handled");
    const double wholeFile = timeSearch("nowhere-in-this-log");
    std::printf("search: a hit near the caret %.1f ms; a word not in the file %.0f ms = %.2f GB/s\n", nearHit,
                wholeFile, size / wholeFile / 1e6);

    if (followRate <= 0)
        return 0;
    // Follow: a writer thread appends every 10 ms; the probe times every turn of the event loop.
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
                chunk += logLine(now, sequence++);
            file.write(chunk);
            file.flush();
            const qint64 wait = (tick + 1) * 10 - clock.elapsed();
            if (wait > 0)
                std::this_thread::sleep_for(std::chrono::milliseconds(wait));
        }
    });
    // The lag of an update is that of the oldest line it brings: the first after those seen.
    std::vector<double> lags;
    qint64 seenLines = view.document()->lineCount();
    QObject::connect(view.document(), &LogDocument::appended, &view, [&] {
        const LogDocument *document = view.document();
        const QString text = document->lineText(qMax<qint64>(0, seenLines - 1));
        seenLines = document->lineCount();
        if (text.startsWith(QLatin1String("T=")))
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
    std::printf(
        "follow %.0f MB/s for %.0f s: lag median %.0f ms, max %.0f ms over %zu updates; longest event-loop "
        "turn %.1f ms\n",
        followRate, followSeconds, median(lags),
        lags.empty() ? 0.0 : *std::max_element(lags.begin(), lags.end()), lags.size(), longestTurn);
    return 0;
}
