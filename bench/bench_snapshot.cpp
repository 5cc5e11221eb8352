// What session snapshots cost the window's thread while a 100 MB document is being typed
// into: 40 keys at 100 ms intervals with snapshots at the default delay (each key timed from
// the moment it was due to the end of its repaint, so a snapshot that holds up the event
// loop shows in the key after it), and the window's share of one snapshot after a
// one-character change. Prints milliseconds; the machine is shared, so figures are noisy.
//
//     QT_QPA_PLATFORM=offscreen bench/bench_snapshot

#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "session/sessionstore.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <algorithm>
#include <iterator>
#include <numeric>

using namespace velnora;

namespace {

QString makeLog(const QString &path, qint64 bytes)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return {};
    QByteArray block;
    for (int i = 0; block.size() < 1 << 20; ++i)
        block += "2026-12-22 05:41:07 INFO worker-" + QByteArray::number(i % 17) + " request handled in " +
                 QByteArray::number(i % 997) + " ms\n";
    while (file.size() < bytes)
        file.write(block);
    return path;
}

QString summary(QList<double> ms)
{
    std::sort(ms.begin(), ms.end());
    return QStringLiteral("median %1 ms, max %2 ms over %3")
        .arg(ms.at(ms.size() / 2), 0, 'f', 2)
        .arg(ms.constLast(), 0, 'f', 2)
        .arg(ms.size());
}

} // namespace

class BenchSnapshot : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QApplication::setQuitOnLastWindowClosed(false);
    }

    void typingInALargeModifiedDocument()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString path = makeLog(dir.filePath(QStringLiteral("big.log")), 100 * 1000 * 1000);
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        MainWindow window(dataDir);
        window.resize(1200, 800);
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.openFile(path));
        Editor *editor = window.currentEditor();
        QVERIFY(editor->componentLength() >= 100 * 1000 * 1000);
        editor->setCursorPosition(1000, 0);

        // The first snapshot of the modified document takes its text whole, copied out over
        // several turns of the event loop; each turn is timed until the buffer is written.
        QTest::keyClicks(editor, QStringLiteral("x"));
        // What the key itself set going (its repaint, the status) is not the snapshot's.
        QTest::qWait(50);
        // Written once the session file names the buffer: the buffer is complete by then.
        const QString sessionDir = dataDir + QLatin1String("/session");
        const auto written = [&sessionDir] {
            bool ok = false;
            const SessionData session = SessionStore::readSession(sessionDir, &ok);
            return ok && !session.tabs.isEmpty() && session.tabs.constFirst().hasBuffer;
        };
        QElapsedTimer clock;
        clock.start();
        window.startSnapshot();
        QList<double> turns = {clock.nsecsElapsed() / 1e6};
        while (!written() && clock.elapsed() < 60000) {
            QElapsedTimer turn;
            turn.start();
            QCoreApplication::processEvents(QEventLoop::AllEvents);
            turns.append(turn.nsecsElapsed() / 1e6);
        }
        const double writtenMs = clock.nsecsElapsed() / 1e6;
        QVERIFY(window.takeSnapshot());
        std::sort(turns.begin(), turns.end());
        // Only turns that did work count: the loop turns over idle in between.
        QList<double> busy;
        std::copy_if(turns.cbegin(), turns.cend(), std::back_inserter(busy),
                     [](double ms) { return ms > 0.5; });
        qInfo("first snapshot of the modified 100 MB document: window's thread %.2f ms at most per turn "
              "(%.2f ms in %lld turns over 0.5 ms), %.0f ms until written",
              turns.constLast(), std::accumulate(busy.cbegin(), busy.cend(), 0.0), qint64(busy.size()),
              writtenMs);

        // Keys at 100 ms intervals, the snapshot timer running at its default delay.
        QList<double> keys;
        QElapsedTimer typing;
        typing.start();
        for (int i = 0; i < 40; ++i) {
            const qint64 due = (i + 1) * 100LL * 1000000;
            while (typing.nsecsElapsed() < due)
                QCoreApplication::processEvents(QEventLoop::AllEvents, 1);
            QTest::keyClick(editor, char('a' + i % 26));
            editor->viewport()->repaint();
            keys.append((typing.nsecsElapsed() - due) / 1e6);
        }
        qInfo("40 keys at 100 ms intervals, due to repainted: %s", qPrintable(summary(keys)));

        // The window's share of a snapshot after one character, the writer left to itself.
        QList<double> shares;
        for (int i = 0; i < 20; ++i) {
            QTest::keyClick(editor, 'y');
            clock.restart();
            window.startSnapshot();
            shares.append(clock.nsecsElapsed() / 1e6);
            QVERIFY(window.takeSnapshot());
        }
        qInfo("one character changed, window's thread per snapshot: %s", qPrintable(summary(shares)));
        QVERIFY(window.close());
    }

    void manyTabsOneDirty()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        MainWindow window(dir.path());
        for (int i = 0; i < 100; ++i) {
            if (i > 0)
                window.newTab();
            window.currentEditor()->replaceAllText(QStringLiteral("tab %1 line\n").arg(i).repeated(20000));
        }
        QVERIFY(window.takeSnapshot());
        QList<double> shares;
        for (int i = 0; i < 20; ++i) {
            window.editors().at((i * 37) % 100)->insertText(QStringLiteral("x"));
            QElapsedTimer clock;
            clock.start();
            window.startSnapshot();
            shares.append(clock.nsecsElapsed() / 1e6);
            QVERIFY(window.takeSnapshot());
        }
        qInfo("100 tabs, one changed, window's thread per snapshot: %s", qPrintable(summary(shares)));
        QVERIFY(window.close());
    }
};

QTEST_MAIN(BenchSnapshot)
#include "bench_snapshot.moc"
