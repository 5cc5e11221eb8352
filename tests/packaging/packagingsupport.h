#pragma once

// Helpers for the tests that install the program or build its package and then run what
// they produced: running the system's tools, installing into a prefix and starting an
// installed binary the way a desktop would.

#include "session/sessionstore.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QTest>

namespace packaging {

constexpr int toolTimeoutMs = 240000;
constexpr int startTimeoutMs = 20000;

struct ToolResult
{
    bool started = false;
    bool finished = false;
    int exitCode = -1;
    QString output; // standard output and standard error, interleaved

    bool succeeded() const { return started && finished && exitCode == 0; }
    // What to print when a tool failed.
    QString describe(const QString &program) const
    {
        if (!started)
            return QStringLiteral("%1 could not be started").arg(program);
        if (!finished)
            return QStringLiteral("%1 did not finish in time:\n%2").arg(program, output);
        return QStringLiteral("%1 exited with %2:\n%3").arg(program).arg(exitCode).arg(output);
    }
};

inline bool hasTool(const QString &name)
{
    return !QStandardPaths::findExecutable(name).isEmpty();
}

// The environment for every tool and every start: never one that could install into the
// real system (DESTDIR) or reach the user's own data directory.
inline QProcessEnvironment cleanEnvironment()
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("DESTDIR"));
    environment.remove(QStringLiteral("VELNORA_DATA_DIR"));
    return environment;
}

inline ToolResult runTool(const QString &program, const QStringList &arguments,
                          const QProcessEnvironment &environment = cleanEnvironment(),
                          int timeoutMs = toolTimeoutMs)
{
    ToolResult result;
    QProcess process;
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(program, arguments);
    result.started = process.waitForStarted(timeoutMs);
    if (!result.started)
        return result;
    result.finished = process.waitForFinished(timeoutMs);
    if (!result.finished) {
        process.kill();
        process.waitForFinished(5000);
    }
    result.output = QString::fromLocal8Bit(process.readAll());
    if (result.finished && process.exitStatus() == QProcess::NormalExit)
        result.exitCode = process.exitCode();
    return result;
}

// Installs this build tree into prefix, as a user or a distribution build would.
inline ToolResult installInto(const QString &prefix)
{
    return runTool(
        QStringLiteral(VELNORA_CMAKE_COMMAND),
        {QStringLiteral("--install"), QStringLiteral(VELNORA_BUILD_DIR), QStringLiteral("--prefix"), prefix});
}

inline bool waitForFile(const QString &path, const QProcess &process, int timeoutMs = startTimeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (!QFileInfo::exists(path)) {
        if (clock.elapsed() > timeoutMs || process.state() == QProcess::NotRunning)
            return false;
        QTest::qWait(50);
    }
    return true;
}

// Starts an installed editor offscreen on one file, waits until its window works (it
// records the file in its settings from within the event loop, after the handler for
// termination requests is in place), asks it to end with SIGTERM as a session manager
// does and checks that it ended by itself with exit code 0.
inline bool runUntilTerminated(const QString &binary, const QString &file, const QString &expectedDataDir,
                               const QProcessEnvironment &environment, QString *errorText)
{
    QProcess process;
    QProcessEnvironment offscreen = environment;
    offscreen.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(offscreen);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.start(binary, {QStringLiteral("--new-instance"), file});
    if (!process.waitForStarted(startTimeoutMs)) {
        *errorText = QStringLiteral("%1 did not start: %2").arg(binary, process.errorString());
        return false;
    }
    const QString settings = expectedDataDir + QStringLiteral("/settings.ini");
    if (!waitForFile(settings, process)) {
        process.kill();
        process.waitForFinished(5000);
        *errorText = QStringLiteral("%1 never wrote %2; its output:\n%3")
                         .arg(binary, settings, QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    process.terminate();
    if (!process.waitForFinished(startTimeoutMs)) {
        process.kill();
        process.waitForFinished(5000);
        *errorText = QStringLiteral("%1 did not end after SIGTERM").arg(binary);
        return false;
    }
    if (process.exitStatus() != QProcess::NormalExit || process.exitCode() != 0) {
        *errorText = QStringLiteral("%1 ended with status %2, exit code %3; its output:\n%4")
                         .arg(binary)
                         .arg(process.exitStatus() == QProcess::NormalExit ? "normal" : "crashed")
                         .arg(process.exitCode())
                         .arg(QString::fromLocal8Bit(process.readAll()));
        return false;
    }
    return true;
}

// The files that the session in dataDir reopens at the next start.
inline QStringList sessionFiles(const QString &dataDir)
{
    QStringList files;
    bool ok = false;
    const velnora::SessionData session =
        velnora::SessionStore::readSession(dataDir + QStringLiteral("/session"), &ok);
    for (const velnora::TabState &tab : session.tabs) {
        if (!tab.path.isEmpty())
            files.append(QFileInfo(tab.path).absoluteFilePath());
    }
    return files;
}

} // namespace packaging
