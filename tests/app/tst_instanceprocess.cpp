#include "app/singleinstance.h"
#include "session/sessionstore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLocalSocket>
#include <QProcess>
#include <QProcessEnvironment>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>
#include <vector>

using namespace velnora;

namespace {

// An upper limit in milliseconds, not a fixed delay: the waits that use it return as soon as the
// process has started, answered or ended.
constexpr int startMs = 15000;

} // namespace

// The built program, started as a user would start it: several times, with and without
// "--new-instance", on one or two data directories.
class InstanceProcessTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    // Qt Test calls this after each test function, also when a failed QVERIFY returned early, so a
    // test need not stop its processes on failure.
    void cleanup();

    void secondStartLeavesOneWindowAndExitsWithZero();
    void handedOverFilesOpenInOrder();
    void aFolderBecomesTheSidebarRoot_data();
    void aFolderBecomesTheSidebarRoot();
    void newInstanceRunsBesideAndLaterStartsStillReachTheFirst();
    void killedPrimaryIsReplacedByTheNextStart();
    void twoDataDirectoriesGiveTwoPrimaries();
    void terminationDuringAStartBoxEndsTheProcess();

private:
    // Gives the path without creating the directory.
    QString dataDir(const QString &name = QStringLiteral("data")) const { return m_root->filePath(name); }
    QString makeFile(const QString &name, const QByteArray &content);
    // The process belongs to the test and is killed at its end if it still runs.
    QProcess *start(const QStringList &arguments, const QString &dataDir);
    // Starts a primary and waits until its socket answers.
    QProcess *startPrimary(const QString &dataDir, const QStringList &arguments = {});
    bool waitUntilListening(const QString &dataDir, QProcess *process);
    // Runs a start that is expected to hand over and end; returns its exit code.
    int runHandOver(const QStringList &arguments, const QString &dataDir, qint64 *elapsedMs = nullptr);
    // Ends a window the way the system does at logout, so it writes its session.
    bool shutDown(QProcess *process);
    QStringList sessionPaths(const QString &dataDir) const;

    // Replaced for each test; dataDir and makeFile dereference it, so they work between init and
    // cleanup and not outside them.
    std::unique_ptr<QTemporaryDir> m_root;
    // The base environment; start adds the data directory to a copy, so one test can run programs
    // on different directories.
    QProcessEnvironment m_environment;
    // Holding pointers keeps every QProcess at a fixed address, so those returned by start stay
    // valid while the vector grows.
    std::vector<std::unique_ptr<QProcess>> m_processes;
};

void InstanceProcessTest::initTestCase()
{
    // Affects QStandardPaths in this process alone; the children do not inherit it and get their
    // folders through the environment.
    QStandardPaths::setTestModeEnabled(true);
    // A failure here makes Qt Test skip the test functions, so a missing binary is reported once
    // rather than as a series of timeouts.
    QVERIFY(QFileInfo::exists(QStringLiteral(VELNORA_BINARY)));
}

void InstanceProcessTest::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    const QString runtime = m_root->filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(runtime));
    // Qt expects a runtime directory on Unix that its owner alone can access (mode 0700), whereas
    // mkpath follows the umask.
    QFile::setPermissions(runtime, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // The program and this test derive the socket address from the same folders.
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtime));
    m_environment = QProcessEnvironment::systemEnvironment();
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
}

void InstanceProcessTest::cleanup()
{
    for (const std::unique_ptr<QProcess> &process : m_processes) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
    }
    m_processes.clear();
    // Deletes the directory tree, so it comes after the processes have been stopped; a running one
    // could still write into it.
    m_root.reset();
}

QString InstanceProcessTest::makeFile(const QString &name, const QByteArray &content)
{
    const QString path = m_root->filePath(name);
    QFile file(path);
    if (file.open(QIODevice::WriteOnly))
        file.write(content);
    return path;
}

QProcess *InstanceProcessTest::start(const QStringList &arguments, const QString &dataDir)
{
    m_processes.push_back(std::make_unique<QProcess>());
    QProcess *process = m_processes.back().get();
    QProcessEnvironment environment = m_environment;
    environment.insert(QStringLiteral("VELNORA_DATA_DIR"), dataDir);
    process->setProcessEnvironment(environment);
    // Error output of the child shows up in the test log, while its standard output is discarded.
    process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->start(QStringLiteral(VELNORA_BINARY), arguments);
    return process;
}

bool InstanceProcessTest::waitUntilListening(const QString &dataDir, QProcess *process)
{
    const QString address = SingleInstance(dataDir).serverAddress();
    // The socket appears in its folder as the program starts to listen; the probe follows
    // at once, so what comes next reaches the program as early as any other start could.
    QFileSystemWatcher watcher({QFileInfo(address).absolutePath()});
    QSignalSpy folderChanged(&watcher, &QFileSystemWatcher::directoryChanged);
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < startMs && process->state() != QProcess::NotRunning) {
        // A client that connects and leaves without a request is ignored by the server.
        QLocalSocket probe;
        probe.connectToServer(address);
        if (probe.waitForConnected(200)) {
            probe.abort();
            return true;
        }
        // Between binding and listening the socket refuses; the next try comes soon.
        folderChanged.wait(10);
    }
    return false;
}

QProcess *InstanceProcessTest::startPrimary(const QString &dataDir, const QStringList &arguments)
{
    QProcess *process = start(arguments, dataDir);
    // After a failure the process is still owned by m_processes, so cleanup stops it and the
    // caller has just the null pointer to check.
    if (!process->waitForStarted(startMs) || !waitUntilListening(dataDir, process))
        return nullptr;
    return process;
}

int InstanceProcessTest::runHandOver(const QStringList &arguments, const QString &dataDir, qint64 *elapsedMs)
{
    QElapsedTimer clock;
    // Started before the launch, so the measured time includes creating the process.
    clock.start();
    QProcess *process = start(arguments, dataDir);
    // Returns -1 when the start did not end in time and -2, further down, when it crashed; neither
    // passes for the expected 0. On a timeout elapsedMs is left untouched.
    if (!process->waitForFinished(startMs)) {
        process->kill();
        process->waitForFinished(5000);
        return -1;
    }
    if (elapsedMs)
        *elapsedMs = clock.elapsed();
    return process->exitStatus() == QProcess::NormalExit ? process->exitCode() : -2;
}

bool InstanceProcessTest::shutDown(QProcess *process)
{
    process->terminate();
    // The order counts: exit status and code are read once the process has finished. A crash while
    // shutting down is a failure too.
    return process->waitForFinished(startMs) && process->exitStatus() == QProcess::NormalExit &&
           process->exitCode() == 0;
}

QStringList InstanceProcessTest::sessionPaths(const QString &dataDir) const
{
    QStringList paths;
    const SessionData session = SessionStore::readSession(dataDir + QStringLiteral("/session"));
    for (const TabState &tab : session.tabs) {
        // Tabs without a file have no path and are left out; the others keep the order of the
        // session.
        if (!tab.path.isEmpty())
            paths.append(QFileInfo(tab.path).absoluteFilePath());
    }
    return paths;
}

void InstanceProcessTest::secondStartLeavesOneWindowAndExitsWithZero()
{
    QProcess *first = startPrimary(dataDir());
    QVERIFY(first);
    // A first answer comes from the window's event loop: what its start wrote is written.
    QCOMPARE(runHandOver({}, dataDir()), 0);
    const QString settingsPath = dataDir() + QStringLiteral("/settings.ini");
    const bool settingsExisted = QFileInfo::exists(settingsPath);
    const QDateTime settingsTime = QFileInfo(settingsPath).lastModified();

    qint64 elapsedMs = 0;
    QCOMPARE(runHandOver({}, dataDir(), &elapsedMs), 0);
    qInfo("a start without files handed over and ended after %lld ms", elapsedMs);
    QVERIFY(elapsedMs < 4000);
    QCOMPARE(first->state(), QProcess::Running);
    // The second start read no settings and made no window of its own.
    QCOMPARE(QFileInfo::exists(settingsPath), settingsExisted);
    QCOMPARE(QFileInfo(settingsPath).lastModified(), settingsTime);
    QVERIFY(shutDown(first));
}

void InstanceProcessTest::handedOverFilesOpenInOrder()
{
    QProcess *first = startPrimary(dataDir());
    QVERIFY(first);
    // Not alphabetical, so an order that is not the command line's shows.
    const QStringList files = {makeFile(QStringLiteral("c-third.txt"), "c\n"),
                               makeFile(QStringLiteral("a-first.txt"), "a\n"),
                               makeFile(QStringLiteral("b zweite Datei.log"), "b\n")};
    // The window answers and opens the files in one turn of its event loop; the termination
    // request that follows is handled after them.
    QCOMPARE(runHandOver(files, dataDir()), 0);
    QVERIFY(shutDown(first));
    const QStringList opened = sessionPaths(dataDir());
    QVERIFY2(opened.size() >= 3, qPrintable(opened.join(QLatin1Char('|'))));
    QCOMPARE(opened.mid(opened.size() - 3), files);
}

void InstanceProcessTest::aFolderBecomesTheSidebarRoot_data()
{
    QTest::addColumn<bool>("handedOver");
    QTest::addColumn<bool>("withFile");
    QTest::newRow("a folder on the command line") << false << false;
    QTest::newRow("a folder and a file on the command line") << false << true;
    QTest::newRow("a folder handed to the running window") << true << false;
    QTest::newRow("a folder and a file handed to the running window") << true << true;
}

void InstanceProcessTest::aFolderBecomesTheSidebarRoot()
{
    QFETCH(bool, handedOver);
    QFETCH(bool, withFile);
    const QString folder = m_root->filePath(QStringLiteral("project"));
    QVERIFY(QDir().mkpath(folder));
    QStringList arguments = {folder};
    if (withFile)
        arguments.append(makeFile(QStringLiteral("notes.txt"), "notes\n"));

    QProcess *first = startPrimary(dataDir(), handedOver ? QStringList() : arguments);
    QVERIFY(first);
    if (handedOver)
        QCOMPARE(runHandOver(arguments, dataDir()), 0);
    // The window writes the sidebar's root into its settings as it takes it.
    const QString settingsPath = dataDir() + QStringLiteral("/settings.ini");
    QTRY_COMPARE_WITH_TIMEOUT(
        QSettings(settingsPath, QSettings::IniFormat).value(QStringLiteral("sidebar/root")).toString(),
        folder, startMs);
    QVERIFY(shutDown(first));
    const QStringList opened = sessionPaths(dataDir());
    QVERIFY2(!opened.contains(folder), qPrintable(opened.join(QLatin1Char('|'))));
    if (withFile)
        QVERIFY2(opened.contains(arguments.last()), qPrintable(opened.join(QLatin1Char('|'))));
}

void InstanceProcessTest::newInstanceRunsBesideAndLaterStartsStillReachTheFirst()
{
    QProcess *first = startPrimary(dataDir());
    QVERIFY(first);
    QProcess *independent = start({QStringLiteral("--new-instance")}, dataDir());
    QVERIFY(independent->waitForStarted(startMs));
    // A start that handed over would end at once; one beside the first has no socket that
    // could say it is up, so the test only sees that it has not ended for a while.
    QVERIFY(!independent->waitForFinished(1500));

    const QString file = makeFile(QStringLiteral("for-the-first.txt"), "first\n");
    QCOMPARE(runHandOver({file}, dataDir()), 0);
    QCOMPARE(first->state(), QProcess::Running);
    QCOMPARE(independent->state(), QProcess::Running);

    // Both windows share the session folder: the one closed last writes what remains, so
    // the file must come from the first window.
    QVERIFY(shutDown(independent));
    QVERIFY(shutDown(first));
    QVERIFY2(sessionPaths(dataDir()).contains(file),
             qPrintable(sessionPaths(dataDir()).join(QLatin1Char('|'))));
}

void InstanceProcessTest::killedPrimaryIsReplacedByTheNextStart()
{
    QProcess *first = startPrimary(dataDir());
    QVERIFY(first);
    first->kill();
    QVERIFY(first->waitForFinished(startMs));
    const QString lockPath = dataDir() + QStringLiteral("/instance.lock");
    QVERIFY(QFileInfo::exists(lockPath));
#ifndef Q_OS_WIN
    QVERIFY(QFileInfo::exists(SingleInstance(dataDir()).serverAddress()));
#endif

    const QString early = makeFile(QStringLiteral("early.txt"), "early\n");
    QElapsedTimer clock;
    clock.start();
    QProcess *second = startPrimary(dataDir(), {early});
    QVERIFY(second);
    qInfo("the next start listened %lld ms after it began", clock.elapsed());
    QVERIFY(clock.elapsed() < 4000);

    const QString late = makeFile(QStringLiteral("late.txt"), "late\n");
    QCOMPARE(runHandOver({late}, dataDir()), 0);
    QVERIFY(shutDown(second));
    const QStringList opened = sessionPaths(dataDir());
    QVERIFY2(opened.contains(early) && opened.contains(late), qPrintable(opened.join(QLatin1Char('|'))));
    QVERIFY(!QFileInfo::exists(lockPath));
}

void InstanceProcessTest::twoDataDirectoriesGiveTwoPrimaries()
{
    QProcess *one = startPrimary(dataDir(QStringLiteral("one")));
    QVERIFY(one);
    QProcess *two = startPrimary(dataDir(QStringLiteral("two")));
    QVERIFY(two);
    QCOMPARE(one->state(), QProcess::Running);

    const QString forTwo = makeFile(QStringLiteral("for-two.txt"), "two\n");
    QCOMPARE(runHandOver({forTwo}, dataDir(QStringLiteral("two"))), 0);
    QVERIFY(shutDown(one));
    QVERIFY(shutDown(two));
    QVERIFY(!sessionPaths(dataDir(QStringLiteral("one"))).contains(forTwo));
    QVERIFY(sessionPaths(dataDir(QStringLiteral("two"))).contains(forTwo));
}

void InstanceProcessTest::terminationDuringAStartBoxEndsTheProcess()
{
    // The missing file makes the start show "Öffnen fehlgeschlagen" and wait for an answer.
    QProcess *process = startPrimary(dataDir(), {m_root->filePath(QStringLiteral("missing.txt"))});
    QVERIFY(process);
    // Asked to end as soon as its socket answers: the request waits for the window and its box.
    QVERIFY2(shutDown(process), "the process did not end after the termination request");
    // It ended the usual way, with its session written.
    QVERIFY(QFileInfo::exists(dataDir() + QStringLiteral("/session/session.json")));
}

QTEST_MAIN(InstanceProcessTest)
#include "tst_instanceprocess.moc"
