// How much typing a kill -9 loses: the built program restores an unsaved 100 MB document,
// keys arrive at its end (or its start) at 10 per second (or the rate given), and the process
// is killed at a random moment. The restored text tells how many of the keys sent before the
// kill are missing, as seconds of typing. Snapshots at the default delay. Needs Xvfb and
// xdotool.
//
//     bench/bench_crashloss [runs] [keys per second] [end|start]

#include "../tests/xvfb.h"
#include "session/sessionstore.h"

#include <QCoreApplication>
#include <QElapsedTimer>
#include <QProcess>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QThread>
#include <QUuid>

#include <csignal>
#include <cstdio>
#include <cstdlib>

using namespace velnora;

int main(int argc, char *argv[])
{
    QCoreApplication application(argc, argv);
    const int runs = argc >= 2 ? std::atoi(argv[1]) : 5;
    const int keysPerSecond = argc >= 3 ? qMax(1, std::atoi(argv[2])) : 10;
    const bool atStart = argc >= 4 && QByteArray(argv[3]) == "start";
    // Keys go in bursts of a tenth of a second, each burst typed by one xdotool run: one run
    // per key cannot keep up with fast typing.
    const int burstKeys = qMax(1, keysPerSecond / 10);
    const int burstMs = 1000 * burstKeys / keysPerSecond;
    if (!testsupport::Xvfb::available() || !testsupport::hasXdotool()) {
        std::printf("Xvfb or xdotool is missing\n");
        return 1;
    }
    testsupport::Xvfb server;
    QString error;
    if (!server.start(&error)) {
        std::printf("%s\n", qPrintable(error));
        return 1;
    }
    QTemporaryDir dir;
    const QString sessionDir = dir.filePath(QStringLiteral("session"));
    QByteArray line = "2026-12-22 05:41:07 INFO worker request handled in 42 ms\n";
    QString base = QString::fromLatin1(line.repeated(100 * 1000 * 1000 / line.size()));
    TabState tab;
    tab.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    tab.untitledNo = 1;
    tab.hasBuffer = true;
    tab.modified = true;
    tab.eol = EolLf;
    tab.line = int(base.count(QLatin1Char('\n')));
    if (!SessionStore::writeBuffer(sessionDir, tab.id, base) ||
        !SessionStore::writeSession(sessionDir, SessionData{0, 2, {tab}})) {
        std::printf("cannot seed the session\n");
        return 1;
    }

    QRandomGenerator random(QRandomGenerator::global()->generate());
    double worst = 0;
    for (int run = 1; run <= runs; ++run) {
        QProcess velnora;
        QProcessEnvironment environment = server.environment();
        environment.insert(QStringLiteral("VELNORA_DATA_DIR"), dir.path());
        velnora.setProcessEnvironment(environment);
        velnora.setStandardOutputFile(QProcess::nullDevice());
        velnora.setStandardErrorFile(QProcess::nullDevice());
        velnora.start(QStringLiteral(VELNORA_BINARY), {});
        const QString window = testsupport::waitForWindow(server, velnora.processId(), 60000);
        if (window.isEmpty()) {
            std::printf("no window\n");
            return 1;
        }
        testsupport::xdotool(server, {QStringLiteral("windowfocus"), window});
        QThread::msleep(500);
        testsupport::xdotool(server, {QStringLiteral("key"),
                                      atStart ? QStringLiteral("ctrl+Home") : QStringLiteral("ctrl+End")});
        const qint64 typeForMs = random.bounded(4000, 9000);
        QElapsedTimer clock;
        clock.start();
        int sent = 0;
        int bursts = 0;
        while (clock.elapsed() < typeForMs) {
            QString keys;
            for (int i = 0; i < burstKeys; ++i)
                keys += QChar(u'a' + (sent + i) % 26);
            testsupport::xdotool(server, {QStringLiteral("type"), QStringLiteral("--delay"),
                                          QString::number(burstMs / burstKeys), keys});
            sent += burstKeys;
            ++bursts;
            const qint64 next = qint64(bursts) * burstMs;
            while (clock.elapsed() < next)
                QThread::msleep(1);
        }
        ::kill(pid_t(velnora.processId()), SIGKILL);
        velnora.waitForFinished(10000);

        QString text;
        if (!SessionStore::readBuffer(sessionDir, tab.id, &text) ||
            !(atStart ? text.endsWith(base) : text.startsWith(base))) {
            std::printf("run %d: the restored text is not one the user had\n", run);
            return 1;
        }
        const qsizetype kept = text.size() - base.size();
        const double lostSeconds = double(sent - kept) / keysPerSecond;
        worst = qMax(worst, lostSeconds);
        std::printf("run %d: %d keys sent in %.1f s, %lld restored: the last %.1f s of typing lost\n", run,
                    sent, double(typeForMs) / 1000.0, qlonglong(kept), lostSeconds);
        std::fflush(stdout);
        base = text;
    }
    std::printf("worst loss %.1f s of typing (machine shared and loaded: figures are noisy)\n", worst);
    return 0;
}
