// The event loop in the seconds after a 100 MB log is opened: the longest turn, and which
// event took longest (its receiver and type), so that a stall can be found and named.
// Run by hand: QT_QPA_PLATFORM=offscreen bench_afterload [MB] [seconds] [open|paste] [sort]
// ("paste" puts the log into the untitled tab instead of opening it as a file; "sort" sorts
// its lines a second after the load and times the events after that too).
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMetaMethod>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include <cstdio>

using namespace velnora;

namespace {

// Times every event delivered and remembers the slowest few.
class TimingApplication : public QApplication
{
public:
    using QApplication::QApplication;

    bool notify(QObject *receiver, QEvent *event) override
    {
        if (!m_timing)
            return QApplication::notify(receiver, event);
        const QEvent::Type type = event->type();
        QString name =
            QString::fromLatin1(receiver->metaObject()->className()) + u' ' + receiver->objectName();
        // Timers are told apart by their interval.
        if (const auto *timer = qobject_cast<const QTimer *>(receiver))
            name += QStringLiteral("(every %1 ms)").arg(timer->interval());
        QElapsedTimer clock;
        clock.start();
        const bool result = QApplication::notify(receiver, event);
        const qint64 ms = clock.elapsed();
        if (ms >= 15)
            std::printf("  %6lld ms after the load: %lld ms in %s, event type %d\n",
                        static_cast<long long>(m_since.elapsed() - ms), static_cast<long long>(ms),
                        qPrintable(name), int(type));
        return result;
    }

    void startTiming()
    {
        m_since.start();
        m_timing = true;
    }
    void stopTiming() { m_timing = false; }

private:
    bool m_timing = false;
    QElapsedTimer m_since;
};

QString makeLog(int megabytes)
{
    const QString folder = QDir::tempPath() + QStringLiteral("/velnora-bench");
    QDir().mkpath(folder);
    const QString path = folder + QStringLiteral("/afterload-%1mb.log").arg(megabytes);
    QFile file(path);
    if (file.exists() && file.size() >= qint64(megabytes) * 1000000)
        return path;
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    QByteArray block;
    for (int i = 0; block.size() < 1 << 20; ++i)
        block += "2026-12-22 05:41:" + QByteArray::number(i % 60).rightJustified(2, '0') + " INFO worker-" +
                 QByteArray::number(i % 17) + " request " + QByteArray::number(i) + " handled in " +
                 QByteArray::number(i % 997) + " ms\n";
    while (file.size() < qint64(megabytes) * 1000000)
        file.write(block);
    return path;
}

} // namespace

int main(int argc, char **argv)
{
    TimingApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList arguments = app.arguments();
    const int megabytes = arguments.value(1, QStringLiteral("100")).toInt();
    const int seconds = arguments.value(2, QStringLiteral("4")).toInt();
    const bool paste = arguments.value(3) == QLatin1String("paste");
    const bool sort = arguments.value(4) == QLatin1String("sort");
    const QString path = makeLog(megabytes);
    QTemporaryDir dataDir;
    MainWindow window(dataDir.path());
    window.resize(1200, 800);
    window.show();
    QCoreApplication::processEvents();

    QElapsedTimer clock;
    clock.start();
    if (paste) {
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly))
            return 1;
        window.currentEditor()->setTextSilently(QString::fromUtf8(file.readAll()));
    } else if (!window.openFile(path)) {
        return 1;
    }
    std::printf("opened %d MB in %lld ms; events of the next %d s:\n", megabytes,
                static_cast<long long>(clock.elapsed()), seconds);
    app.startTiming();
    qint64 longest = 0;
    qint64 longestAt = 0;
    QElapsedTimer turn;
    QElapsedTimer since;
    turn.start();
    since.start();
    QTimer probe;
    probe.setInterval(1);
    QObject::connect(&probe, &QTimer::timeout, [&] {
        const qint64 ms = turn.restart();
        if (ms > longest) {
            longest = ms;
            longestAt = since.elapsed();
        }
    });
    probe.start();
    if (sort) {
        QTimer::singleShot(1000, &window, [&] {
            std::printf("  %6lld ms after the load: sorting\n", static_cast<long long>(since.elapsed()));
            window.runLineOperation(MainWindow::LineOperation::SortAscending);
            turn.restart();
        });
    }
    QTimer::singleShot(seconds * 1000, &app, &QCoreApplication::quit);
    app.exec();
    app.stopTiming();
    std::printf("longest turn of the event loop: %lld ms, %lld ms after the load\n",
                static_cast<long long>(longest), static_cast<long long>(longestAt));
    return 0;
}
