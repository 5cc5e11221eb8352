// Live mode under load: a writer process grows a log at a fixed rate while a live tab with
// auto-scroll follows it; then the cost of an idle tick over twenty live tabs. Prints its
// figures; run it by hand: bench_live [MB/s] [seconds], offscreen unless QT_QPA_PLATFORM says
// otherwise; BENCH_LIVE_TRACE=1 lists every event-loop gap above 30 ms. Last, the floor the
// component sets: one growth of its text buffer at 50, 100 and 200 MB, with and without style
// bytes.
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "processmemory.h"

#include <QApplication>
#include <QDateTime>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <algorithm>
#include <cstdio>
#include <cstdlib>

using namespace velnora;
using namespace velnora::bench;

namespace {

// Counts the line break: 99 characters and the newline.
constexpr int lineBytes = 100;

// Every line starts with the wall-clock time of its write, so the reader can tell how old
// a line is when it shows up.
QByteArray logLine(qint64 writtenAtMs, qint64 sequence)
{
    // The zero-padding keeps the time in characters 2 to 14, where timeOfLine() reads it. With a
    // nine-digit sequence the text before the filling is 60 characters long.
    QByteArray line = "T=" + QByteArray::number(writtenAtMs).rightJustified(13, '0') +
                      " seq=" + QByteArray::number(sequence).rightJustified(9, '0') +
                      " INFO worker handled a request ";
    // Fills with dots to 99 characters, 39 of them for a usual line, and cuts anything longer, so
    // that the newline brings every line to 100 bytes.
    line = line.leftJustified(lineBytes - 1, '.', true);
    line += '\n';
    return line;
}

// The writer process: appends whole lines every 10 ms so that the file grows at the rate.
int runWriter(const QString &path, double megabytesPerSecond, double seconds)
{
    // Unbuffered, so a chunk reaches the file when it is written and its time stamp doesn't age in
    // a buffer of this process.
    QFile file(path);
    if (!file.open(QIODevice::Append | QIODevice::Unbuffered))
        return 1;
    QElapsedTimer clock;
    clock.start();
    qint64 written = 0;
    qint64 sequence = 0;
    while (clock.elapsed() < qint64(seconds * 1000)) {
        // The target comes from the time elapsed, not from a fixed amount for each turn, so a
        // sleep that lasts too long is made up on the next turn. At 10 MB/s the target is 100,000
        // bytes, or 1000 lines, after 10 ms.
        const qint64 target = qint64(megabytesPerSecond * 1e6 * double(clock.elapsed()) / 1000.0);
        QByteArray chunk;
        const qint64 now = QDateTime::currentMSecsSinceEpoch();
        // Only whole lines are added, so a chunk may pass the target by up to 99 bytes; the next
        // turn counts them as written and adds that much less.
        while (written + chunk.size() < target)
            chunk += logLine(now, sequence++);
        // An empty chunk is normal, as on a first turn at 0 ms. A short write ends the writer with
        // code 2.
        if (!chunk.isEmpty() && file.write(chunk) != chunk.size())
            return 2;
        written += chunk.size();
        QThread::msleep(10);
    }
    return 0;
}

// Callers write settings before they build the window on the same folder. sync() puts the value
// into the file at once.
void writeSetting(const QString &dataDir, const QString &key, const QVariant &value)
{
    QSettings settings(dataDir + QLatin1String("/settings.ini"), QSettings::IniFormat);
    settings.setValue(key, value);
    settings.sync();
}

// Waits inside an event loop, so timers, polling and painting go on meanwhile; a plain sleep would
// itself be the stall being measured.
void waitMs(int ms)
{
    QEventLoop loop;
    QTimer::singleShot(ms, &loop, &QEventLoop::quit);
    loop.exec();
}

// Gives -1 for text without a readable stamp, which the caller takes as nothing to measure.
qint64 timeOfLine(const QString &line)
{
    if (!line.startsWith(QLatin1String("T=")))
        return -1;
    bool ok = false;
    const qint64 time = line.mid(2, 13).toLongLong(&ok);
    return ok ? time : -1;
}

// Takes a copy, so sorting leaves the caller's list in order. p must lie between 0 and 1, and the
// index is rounded down: with 10 values, 0.95 gives 8.55 and so index 8, the ninth smallest. An
// empty list gives -1.
qint64 percentile(QList<qint64> values, double p)
{
    if (values.isEmpty())
        return -1;
    std::sort(values.begin(), values.end());
    return values.at(qsizetype(p * double(values.size() - 1)));
}

// Follows one log in this process while a second process writes it. A probe timer collects stalls
// and lags until the writer ends and the editor has caught up, and the figures are then worked out
// from those lists.
void growingLog(double megabytesPerSecond, double seconds)
{
    // Declared before the window, so the folder is removed only after the window is gone.
    QTemporaryDir dir;
    const QString dataDir = dir.filePath(QStringLiteral("data"));
    const QString log = dir.filePath(QStringLiteral("app.log"));
    {
        // One line gives the tab something to open. The inner block closes the file, and so
        // flushes it, before the window reads it.
        QFile file(log);
        if (!file.open(QIODevice::WriteOnly) ||
            file.write(logLine(QDateTime::currentMSecsSinceEpoch(), 0)) <= 0)
            return;
    }
    // VmRSS is the memory resident now and VmHWM its peak. This first reading comes before the
    // window exists.
    const qint64 baselineKiB = statusKiB("VmRSS:");

    // This measures the editor's own live mode: a live tab would move into a log view at
    // 64 MiB (the log view's follow has a bench of its own).
    writeSetting(dataDir, QStringLiteral("live/toLogViewMiB"), 1984);
    MainWindow window(dataDir);
    window.show();
    window.activateWindow();
    if (!QTest::qWaitForWindowActive(&window))
        std::printf("the window did not become active\n");
    if (!window.openFile(log))
        return;
    Editor *editor = window.currentEditor();
    window.setLive(editor, true);
    // Without both live mode and auto-scroll the figures would describe something else, so the run
    // stops here.
    if (!editor->isLive() || !editor->autoScroll()) {
        std::printf("live mode did not start\n");
        return;
    }
    const int intervalMs = window.appSettings().liveIntervalMs;
    const qint64 windowKiB = statusKiB("VmRSS:");
    // Done once the live tab is up, so that the peak read at the end belongs to the growth and not
    // to the start of the window.
    resetPeak();

    // The one clock for stalls, for the two-second mark and for the writer's end. It starts before
    // the writer is launched, so the launch falls within those first 2 s.
    QElapsedTimer run;
    run.start();
    qint64 lastTurn = 0;
    qint64 longestStall = 0;
    qint64 longestStallAt = 0;
    // Starts at the length of the line already there, so that line isn't taken for an arrival.
    int shownLength = editor->componentLength();
    QList<qint64> lags;
    QList<qint64> lagsCaughtUp;
    // Stays -1 while the writer runs; the wait below depends on it.
    qint64 writerDoneAt = -1;

    // One zero-delay timer does both: the gap between its turns is the longest time the
    // event loop was busy, and each turn looks for text that has just arrived.
    QTimer probe;
    probe.setInterval(0);
    QObject::connect(&probe, &QTimer::timeout, &window, [&] {
        const qint64 now = run.elapsed();
        // Turns at 120 ms and 165 ms mean the loop was busy for 45 ms. The moment kept is the end
        // of the stall, not its start.
        if (now - lastTurn > longestStall) {
            longestStall = now - lastTurn;
            longestStallAt = now;
        }
        const qint64 gap = now - lastTurn;
        lastTurn = now;
        const int length = editor->componentLength();
        if (qEnvironmentVariableIsSet("BENCH_LIVE_TRACE") && gap > 30)
            std::printf("    gap %lld ms at %.2f s, length %d -> %d\n", gap, double(now) / 1000.0,
                        shownLength, length);
        if (length == shownLength)
            return;
        // The oldest line that was not shown before tells the lag of this update.
        int line = int(editor->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, shownLength));
        if (editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line) != shownLength)
            ++line;
        // Moved on only after the lookup above has used the old length, and before the return
        // below, so an update without a readable stamp isn't looked at twice.
        shownLength = length;
        const qint64 writtenAt = timeOfLine(editor->text(line));
        if (writtenAt < 0)
            return;
        // Both processes stamp by the wall clock of the same machine, so the two times can be
        // subtracted.
        const qint64 lag = QDateTime::currentMSecsSinceEpoch() - writtenAt;
        lags.append(lag);
        if (now > 2000)
            lagsCaughtUp.append(lag);
    });
    probe.start();

    // Starts this same program in its writer role. In a process of its own, making the lines takes
    // no turns of the event loop under test.
    QProcess writer;
    writer.start(
        QCoreApplication::applicationFilePath(),
        {QStringLiteral("--writer"), log, QString::number(megabytesPerSecond), QString::number(seconds)});
    if (!writer.waitForStarted()) {
        std::printf("writer did not start\n");
        return;
    }
    QObject::connect(&writer, &QProcess::finished, &window, [&] { writerDoneAt = run.elapsed(); });
    // Gives the writer 30 s beyond its planned time, so one that never ends can't hold up the
    // benchmark for good.
    while (writerDoneAt < 0 && run.elapsed() < qint64(seconds * 1000) + 30000)
        waitMs(50);
    const qint64 finalSize = QFileInfo(log).size();
    QElapsedTimer catchUp;
    catchUp.start();
    // The lines are plain ASCII, so the shown length can be compared with the file's size in
    // bytes. This wait too ends after 30 s.
    while (editor->componentLength() < finalSize && catchUp.elapsed() < 30000)
        waitMs(10);
    const qint64 caughtUpAfter = catchUp.elapsed();
    probe.stop();

    // Read while the window still holds the text; after its end the last figure would say nothing
    // about the tab.
    const qint64 peakKiB = statusKiB("VmHWM:");
    const qint64 endKiB = statusKiB("VmRSS:");
    const double fileMiB = double(finalSize) / (1024.0 * 1024.0);
    std::printf("growing log: %.0f MB/s for %.0f s, poll interval %d ms, auto-scroll on\n",
                megabytesPerSecond, seconds, intervalMs);
    std::printf("  file %.1f MiB, shown %.1f MiB, complete %.0f ms after the writer stopped\n", fileMiB,
                double(editor->componentLength()) / (1024.0 * 1024.0), double(caughtUpAfter));
    std::printf("  updates %lld; lag of the oldest new line: median %lld ms, 95%% %lld ms, max %lld ms\n",
                qint64(lags.size()), percentile(lags, 0.5), percentile(lags, 0.95), percentile(lags, 1.0));
    // The last number sets the worst lag against the poll interval: 600 ms at an interval of 300
    // ms would print 2.00.
    std::printf("  after the first 2 s: median %lld ms, max %lld ms (%.2f intervals)\n",
                percentile(lagsCaughtUp, 0.5), percentile(lagsCaughtUp, 1.0),
                double(percentile(lagsCaughtUp, 1.0)) / intervalMs);
    std::printf("  longest event-loop stall %lld ms (at %.1f s)\n", longestStall,
                double(longestStallAt) / 1000.0);
    // Growth counts from the reading with the live tab open. A rise from 150 to 350 MiB over a 100
    // MiB file prints 200.0 MiB and 2.00 x.
    std::printf("  memory: %.1f MiB before the window, %.1f MiB with the live tab, peak %.1f MiB: "
                "growth %.1f MiB = %.2f x the file; at the end %.1f MiB = %.2f x\n",
                double(baselineKiB) / 1024.0, double(windowKiB) / 1024.0, double(peakKiB) / 1024.0,
                double(peakKiB - windowKiB) / 1024.0, double(peakKiB - windowKiB) / 1024.0 / fileMiB,
                double(endKiB - windowKiB) / 1024.0, double(endKiB - windowKiB) / 1024.0 / fileMiB);
}

void idleTicks(int tabs)
{
    QTemporaryDir dir;
    const QString dataDir = dir.filePath(QStringLiteral("data"));
    // Only the ticks the benchmark makes itself.
    writeSetting(dataDir, QStringLiteral("live/intervalMs"), 10000);
    MainWindow window(dataDir);
    QStringList logs;
    QByteArray content;
    // 10,000 lines of 100 bytes make 1.0 MB, built once and written to every log.
    for (int i = 0; i < 10000; ++i)
        content += logLine(QDateTime::currentMSecsSinceEpoch(), i);
    for (int i = 0; i < tabs; ++i) {
        const QString log = dir.filePath(QStringLiteral("service-%1.log").arg(i));
        QFile file(log);
        if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
            return;
        // Closing flushes the content, so the window opens a complete file.
        file.close();
        if (!window.openFile(log))
            return;
        window.setLive(window.currentEditor(), true);
        logs.append(log);
    }
    // Counted and printed beside the number of tabs, so a tab that failed to go live shows in the
    // output.
    int live = 0;
    for (Editor *editor : window.editors())
        live += editor->isLive() ? 1 : 0;

    constexpr int rounds = 500;
    QList<qint64> idle;
    // The poll is called directly with no file changed and no event loop between rounds, so each
    // time is the cost of the check alone.
    for (int round = 0; round < rounds; ++round) {
        QElapsedTimer clock;
        clock.start();
        window.pollLiveTabs();
        idle.append(clock.nsecsElapsed());
    }
    QList<qint64> growing;
    for (int round = 0; round < 20; ++round) {
        // Each file closes at the end of its loop body, so all the lines are on disk before the
        // clock starts and the writing isn't timed.
        for (const QString &log : std::as_const(logs)) {
            QFile file(log);
            if (file.open(QIODevice::Append))
                file.write(logLine(QDateTime::currentMSecsSinceEpoch(), round));
        }
        QElapsedTimer clock;
        clock.start();
        window.pollLiveTabs();
        growing.append(clock.nsecsElapsed());
    }
    std::printf("%d live tabs of %.1f MB each (%d live)\n", tabs, double(content.size()) / 1e6, live);
    std::printf("  idle tick: median %.3f ms, 99%% %.3f ms, max %.3f ms over %d ticks\n",
                double(percentile(idle, 0.5)) / 1e6, double(percentile(idle, 0.99)) / 1e6,
                double(percentile(idle, 1.0)) / 1e6, rounds);
    std::printf("  tick with one line appended to every file: median %.3f ms, max %.3f ms\n",
                double(percentile(growing, 0.5)) / 1e6, double(percentile(growing, 1.0)) / 1e6);
}

// The component grows its buffer by copying it whole into one at least a sixth larger; no
// piece size on our side makes a single growth shorter than this.
void componentGrowth()
{
    std::printf("one growth of the component's buffer (SCI_ALLOCATE to +1/6), 3 runs each\n");
    const QByteArray line = logLine(0, 0);
    for (const qsizetype megabytes : {50, 100, 200}) {
        const qsizetype bytes = megabytes * 1000 * 1000;
        QByteArray text;
        // Reserving first spares copying the text again and again while it is filled. The sizes
        // are multiples of 100 bytes, so whole lines fill them exactly: 500,000 lines for 50 MB.
        text.reserve(bytes);
        while (text.size() < bytes)
            text += line;
        for (const bool styles : {true, false}) {
            QList<qint64> times;
            for (int run = 0; run < 3; ++run) {
                QsciScintillaBase component;
                // Without styles the document keeps no style byte beside each character, so a
                // growth has only the text to copy.
                const long option = styles ? QsciScintillaBase::SC_DOCUMENTOPTION_DEFAULT
                                           : QsciScintillaBase::SC_DOCUMENTOPTION_STYLES_NONE;
                // The 16 spare bytes let the append below fit without growing the buffer, which
                // leaves the growth to the timed call.
                const long document =
                    component.SendScintilla(QsciScintillaBase::SCI_CREATEDOCUMENT,
                                            static_cast<unsigned long>(text.size() + 16), option);
                component.SendScintilla(QsciScintillaBase::SCI_SETDOCPOINTER, 0UL, document);
                // Creating the document gave this code a reference and setting it gave the
                // component one. Dropping ours must come second, or the document would be freed
                // before it is used; afterwards it goes with the component.
                component.SendScintilla(QsciScintillaBase::SCI_RELEASEDOCUMENT, 0UL, document);
                // With undo off, the append doesn't also store the text in the undo history.
                component.SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
                component.SendScintilla(QsciScintillaBase::SCI_APPENDTEXT,
                                        static_cast<unsigned long>(text.size()), text.constData());
                QElapsedTimer clock;
                clock.start();
                // For 50 MB this asks for 50,000,000 + 8,333,333 bytes, more than the buffer
                // holds, so it has to be moved into a larger one.
                component.SendScintilla(QsciScintillaBase::SCI_ALLOCATE,
                                        static_cast<unsigned long>(text.size() + text.size() / 6));
                times.append(clock.nsecsElapsed());
            }
            std::printf("  %3lld MB %-14s median %.1f ms, min %.1f ms, max %.1f ms\n", qint64(megabytes),
                        styles ? "with styles:" : "without styles:", double(percentile(times, 0.5)) / 1e6,
                        double(percentile(times, 0.0)) / 1e6, double(percentile(times, 1.0)) / 1e6);
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    // Comes before QApplication, so the writer needs no display. Five arguments are the program,
    // the switch, the path, the rate and the seconds.
    if (argc >= 5 && qstrcmp(argv[1], "--writer") == 0)
        return runWriter(QString::fromLocal8Bit(argv[2]), std::atof(argv[3]), std::atof(argv[4]));

    // Set before QApplication is built, since that is when Qt chooses its platform; a value given
    // by the user stays.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // The first window goes away between the measurements, and its closing must not ask the
    // application to quit.
    QApplication::setQuitOnLastWindowClosed(false);

    const double rate = argc >= 2 ? std::atof(argv[1]) : 10.0;
    const double seconds = argc >= 3 ? std::atof(argv[2]) : 10.0;
    // atof gives 0 for text that isn't a number, so such input falls back to 10, as does zero or
    // less: "0 5" runs at 10 MB/s for 5 s.
    growingLog(rate > 0 ? rate : 10.0, seconds > 0 ? seconds : 10.0);
    idleTicks(20);
    componentGrowth();
    return 0;
}
