// The cost of handing paths to a running window: parsing a request, a round trip through
// the local socket, and a whole second start of the program that hands over and ends.

#include "app/singleinstance.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

using namespace velnora;

// Times handing over paths at three levels: decoding a request in memory, a client and a primary
// instance within this process, and two real processes. The tests share one temporary runtime
// folder, set before any instance is created, while each hand-over test has its own data folder.
// In both of these the primary must be listening before a client is measured.
class SingleInstanceBench : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_runtime.isValid());
        // Keeps the benchmark apart from the user's own session. The started programs get the same
        // value through their environment.
        qputenv("XDG_RUNTIME_DIR", QFile::encodeName(m_runtime.path()));
    }

    void decodeHundredPaths()
    {
        QStringList paths;
        for (int i = 0; i < 100; ++i)
            paths.append(QStringLiteral("/home/user/projects/velnora/logs/server-%1.log").arg(i));
        // The last byte of the encoded request is cut off, as decodeRequest is called without it.
        const QByteArray line = InstanceProtocol::encodeRequest(paths).chopped(1);
        QStringList decoded;
        QBENCHMARK
        {
            decoded = InstanceProtocol::decodeRequest(line);
        }
        QCOMPARE(decoded.size(), 100);
    }

    // The client runs in a second thread because handOver blocks there, while the primary needs
    // this thread's event loop to answer. wait(1) gives up after 1 ms, so events are processed
    // between the checks.
    void handOverRoundTrip()
    {
        QTemporaryDir data;
        SingleInstance primary(data.path());
        // On a fresh data folder the first instance must become the primary, or the client would
        // have nobody to hand over to.
        QCOMPARE(primary.handOver({}), HandOverResult::Primary);
        int received = 0;
        connect(&primary, &SingleInstance::openRequested, this, [&received] { ++received; });
        QBENCHMARK
        {
            HandOverResult result = HandOverResult::Standalone;
            std::unique_ptr<QThread> thread(QThread::create([&] {
                SingleInstance client(data.path());
                result = client.handOver({QStringLiteral("/tmp/a.txt")});
            }));
            thread->start();
            while (!thread->wait(1))
                QCoreApplication::processEvents();
            QCOMPARE(result, HandOverResult::HandedOver);
        }
        // QBENCHMARK chooses the number of repetitions, so no exact count can be expected.
        QVERIFY(received > 0);
    }

    void secondStartOfTheProgram()
    {
        QTemporaryDir data;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
        environment.insert(QStringLiteral("VELNORA_DATA_DIR"), data.path());
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_runtime.path());
        QProcess primary;
        primary.setProcessEnvironment(environment);
        primary.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        primary.start(QStringLiteral(VELNORA_BINARY), {});
        QVERIFY(primary.waitForStarted());
        // A temporary instance made to ask for the address; it does not call handOver and so does
        // not claim the primary role.
        const QString address = SingleInstance(data.path()).serverAddress();
        QElapsedTimer wait;
        wait.start();
        // A started process is not yet a listening one. Each attempt waits up to 100 ms, then
        // pauses for 50 ms, and the test fails once 15 s have passed.
        for (;;) {
            QLocalSocket probe;
            probe.connectToServer(address);
            if (probe.waitForConnected(100))
                break;
            QVERIFY(wait.elapsed() < 15000);
            QTest::qWait(50);
        }
        QBENCHMARK
        {
            QProcess second;
            second.setProcessEnvironment(environment);
            second.setProcessChannelMode(QProcess::ForwardedErrorChannel);
            second.start(QStringLiteral(VELNORA_BINARY), {QStringLiteral("/tmp/velnora-bench-missing.txt")});
            QVERIFY(second.waitForFinished(15000));
            QCOMPARE(second.exitCode(), 0);
        }
        // The primary would otherwise keep running. Waiting for its end comes before its data
        // folder is removed.
        primary.kill();
        primary.waitForFinished();
    }

private:
    // A member, so the folder lasts through all tests.
    QTemporaryDir m_runtime;
};

QTEST_MAIN(SingleInstanceBench)
#include "bench_singleinstance.moc"
