// The built program given things that are not files: a named pipe nobody writes to, an
// endless device. Whichever way they reach it (the command line, a hand-over to the running
// window, a tab of the last session), the window must appear and stay responsive, and the
// unsaved text of a session tab must survive.

#include "session/sessionstore.h"
#include "xvfb.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <sys/stat.h>
#endif

using namespace velnora;

namespace {

// Generous for a loaded two-core machine; a window that waits for a pipe never appears.
constexpr int windowMs = 10000;

enum class Way { Argument, HandOver, SessionWithBuffer, SessionWithoutBuffer };

} // namespace

Q_DECLARE_METATYPE(Way)

class TestHostileFiles : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void neverWaitsForWhatIsNotAFile_data();
    void neverWaitsForWhatIsNotAFile();

private:
    QProcess *start(const QStringList &arguments);
    // Ends a window the way the system does at logout, so it writes its session.
    bool shutDown(QProcess *process);
    // Waits for the "Öffnen fehlgeschlagen" box of the process and closes it.
    bool closeFailureBox(QProcess *process);

    testsupport::Xvfb m_server;
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_dataDir;
    QList<QProcess *> m_processes;
};

void TestHostileFiles::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
#ifndef Q_OS_UNIX
    QSKIP("pipes and devices are a Unix test here");
#endif
    if (!testsupport::Xvfb::available() || !testsupport::hasXdotool())
        QSKIP("Xvfb or xdotool is not installed");
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
}

void TestHostileFiles::init()
{
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_dataDir = m_root->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(m_dataDir));
}

void TestHostileFiles::cleanup()
{
    testsupport::killAndDelete(&m_processes);
}

QProcess *TestHostileFiles::start(const QStringList &arguments)
{
    auto *process = new QProcess;
    m_processes.append(process);
    QProcessEnvironment environment = m_server.environment();
    environment.insert(QStringLiteral("VELNORA_DATA_DIR"), m_dataDir);
    // The program and the test find the running window through the same private folder.
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root->path());
    process->setProcessEnvironment(environment);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(QStringLiteral(VELNORA_BINARY), arguments);
    return process;
}

bool TestHostileFiles::shutDown(QProcess *process)
{
#ifdef Q_OS_UNIX
    ::kill(pid_t(process->processId()), SIGTERM);
#endif
    return process->waitForFinished(15000) && process->exitStatus() == QProcess::NormalExit;
}

bool TestHostileFiles::closeFailureBox(QProcess *process)
{
    QString output;
    if (!testsupport::xdotool(m_server,
                              {QStringLiteral("search"), QStringLiteral("--sync"),
                               QStringLiteral("--onlyvisible"), QStringLiteral("--pid"),
                               QString::number(process->processId()), QStringLiteral("--name"),
                               QStringLiteral("fehlgeschlagen")},
                              &output, windowMs))
        return false;
    const QString box = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts).value(0).trimmed();
    return !box.isEmpty() &&
           testsupport::xdotool(
               m_server, {QStringLiteral("key"), QStringLiteral("--window"), box, QStringLiteral("Return")});
}

void TestHostileFiles::neverWaitsForWhatIsNotAFile_data()
{
    QTest::addColumn<Way>("way");
    QTest::addColumn<QString>("target");
    QTest::newRow("a pipe as argument") << Way::Argument << QString();
    QTest::newRow("/dev/zero as argument") << Way::Argument << QStringLiteral("/dev/zero");
    QTest::newRow("a character device as argument") << Way::Argument << QStringLiteral("/dev/null");
    QTest::newRow("a pipe handed over") << Way::HandOver << QString();
    QTest::newRow("a pipe in the session, with a buffer") << Way::SessionWithBuffer << QString();
    QTest::newRow("a pipe in the session, without a buffer") << Way::SessionWithoutBuffer << QString();
}

void TestHostileFiles::neverWaitsForWhatIsNotAFile()
{
#ifdef Q_OS_UNIX
    QFETCH(Way, way);
    QFETCH(QString, target);
    if (target.isEmpty()) {
        target = m_root->filePath(QStringLiteral("pipe"));
        QCOMPARE(mkfifo(QFile::encodeName(target).constData(), 0600), 0);
    }

    const QString sessionDir = m_dataDir + QStringLiteral("/session");
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    const QString unsaved = QStringLiteral("unsaved words\n");
    if (way == Way::SessionWithBuffer || way == Way::SessionWithoutBuffer) {
        SessionData data;
        TabState tab;
        tab.id = id;
        tab.path = target;
        tab.modified = tab.hasBuffer = way == Way::SessionWithBuffer;
        data.tabs.append(tab);
        QVERIFY(SessionStore::writeSession(sessionDir, data));
        if (tab.hasBuffer)
            QVERIFY(SessionStore::writeBuffer(sessionDir, id, unsaved));
    }

    QElapsedTimer clock;
    clock.start();
    QProcess *window = start(way == Way::Argument ? QStringList{target} : QStringList{});
    QVERIFY(window->waitForStarted(5000));
    QVERIFY2(!testsupport::waitForWindow(m_server, window->processId(), windowMs).isEmpty(),
             "no window appeared");
    qInfo("window after %lld ms", clock.elapsed());

    if (way == Way::HandOver) {
        QProcess *second = start({target});
        QVERIFY(second->waitForFinished(windowMs));
        QCOMPARE(second->exitCode(), 0);
    }
    // The refusal is shown at once: the window's thread is not held by a read.
    if (way == Way::Argument || way == Way::HandOver)
        QVERIFY2(closeFailureBox(window), "no failure box appeared");

    QVERIFY2(shutDown(window), "the window did not close");
    bool ok = false;
    const SessionData after = SessionStore::readSession(sessionDir, &ok);
    QVERIFY(ok);
    if (way == Way::SessionWithBuffer) {
        QCOMPARE(after.tabs.size(), 1);
        QCOMPARE(after.tabs.constFirst().path, target);
        QString text;
        QVERIFY(SessionStore::readBuffer(sessionDir, after.tabs.constFirst().id, &text));
        QCOMPARE(text, unsaved);
    } else {
        for (const TabState &tab : after.tabs)
            QVERIFY2(tab.path != target, qPrintable(tab.path));
    }
#endif
}

QTEST_GUILESS_MAIN(TestHostileFiles)
#include "tst_hostilefiles.moc"
