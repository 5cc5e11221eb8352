#pragma once

// A private X server for out-of-process tests that need a real keyboard: start the built
// program on it and drive it with xdotool as a user would.
//
//     testsupport::Xvfb x;
//     if (!testsupport::Xvfb::available() || !testsupport::hasXdotool())
//         QSKIP("Xvfb or xdotool is not installed");
//     QVERIFY2(x.start(&error), qPrintable(error));
//     process.setProcessEnvironment(x.environment());

#include <QDeadlineTimer>
#include <QList>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <QStringList>
#include <QThread>

namespace testsupport {

class Xvfb
{
public:
    Xvfb() = default;
    Xvfb(const Xvfb &) = delete;
    Xvfb &operator=(const Xvfb &) = delete;
    ~Xvfb() { stop(); }

    static bool available() { return !QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty(); }

    // The server chooses a free display itself and writes its number to the descriptor
    // given by -displayfd (here its standard output) once it accepts clients.
    bool start(QString *errorText = nullptr, int timeoutMs = 10000)
    {
        stop();
        m_process.setProgram(QStandardPaths::findExecutable(QStringLiteral("Xvfb")));
        m_process.setArguments({QStringLiteral("-displayfd"), QStringLiteral("1"), QStringLiteral("-screen"),
                                QStringLiteral("0"), QStringLiteral("1280x1024x24"),
                                QStringLiteral("-nolisten"), QStringLiteral("tcp"),
                                // Without it the server starts over each time its last client
                                // goes, as when a test kills the program: a client that connects
                                // meanwhile is refused, and some versions crash on the restart.
                                QStringLiteral("-noreset")});
        m_process.setStandardErrorFile(QProcess::nullDevice());
        m_process.start();
        if (!m_process.waitForStarted(timeoutMs)) {
            if (errorText)
                *errorText = QStringLiteral("Xvfb did not start: %1").arg(m_process.errorString());
            return false;
        }
        QByteArray output;
        QDeadlineTimer deadline(timeoutMs);
        while (!output.contains('\n') && !deadline.hasExpired()) {
            if (m_process.state() != QProcess::Running)
                break;
            m_process.waitForReadyRead(int(qMax<qint64>(1, deadline.remainingTime())));
            output += m_process.readAllStandardOutput();
        }
        bool ok = false;
        const int number = output.trimmed().toInt(&ok);
        if (!output.contains('\n') || !ok) {
            if (errorText)
                *errorText = QStringLiteral("Xvfb reported no display (output \"%1\")")
                                 .arg(QString::fromLatin1(output));
            stop();
            return false;
        }
        m_display = QStringLiteral(":%1").arg(number);
        return true;
    }

    void stop()
    {
        if (m_process.state() != QProcess::NotRunning) {
            m_process.terminate();
            if (!m_process.waitForFinished(5000)) {
                m_process.kill();
                m_process.waitForFinished(5000);
            }
        }
        m_display.clear();
    }

    bool isRunning() const { return m_process.state() == QProcess::Running && !m_display.isEmpty(); }
    QString display() const { return m_display; }

    // An environment in which Qt programs open their windows on this server.
    QProcessEnvironment environment(QProcessEnvironment base = QProcessEnvironment::systemEnvironment()) const
    {
        base.insert(QStringLiteral("DISPLAY"), m_display);
        base.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
        base.remove(QStringLiteral("WAYLAND_DISPLAY"));
        return base;
    }

private:
    QProcess m_process;
    QString m_display;
};

inline bool hasXdotool()
{
    return !QStandardPaths::findExecutable(QStringLiteral("xdotool")).isEmpty();
}

// Runs xdotool on the display and waits for it; its standard output goes to output.
// A tool that hangs (for example "search --sync" for a window that never appears) is
// killed after timeoutMs and counts as failed.
inline bool xdotool(const Xvfb &server, const QStringList &arguments, QString *output = nullptr,
                    int timeoutMs = 10000)
{
    QProcess process;
    process.setProcessEnvironment(server.environment());
    process.start(QStringLiteral("xdotool"), arguments);
    if (!process.waitForStarted(timeoutMs))
        return false;
    if (!process.waitForFinished(timeoutMs)) {
        process.kill();
        process.waitForFinished(2000);
        return false;
    }
    if (output)
        *output = QString::fromLocal8Bit(process.readAllStandardOutput());
    return process.exitStatus() == QProcess::NormalExit && process.exitCode() == 0;
}

// The first visible top-level window of the process, as an X window id, or empty when
// none appears within timeoutMs.
inline QString waitForWindow(const Xvfb &server, qint64 pid, int timeoutMs = 15000)
{
    QString output;
    if (!xdotool(server,
                 {QStringLiteral("search"), QStringLiteral("--sync"), QStringLiteral("--onlyvisible"),
                  QStringLiteral("--pid"), QString::number(pid)},
                 &output, timeoutMs))
        return QString();
    const QStringList windows = output.split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    return windows.isEmpty() ? QString() : windows.constFirst().trimmed();
}

// Gives window the keyboard focus. Without a window manager the focus is set directly; a
// window mapped a moment ago may refuse it once.
inline bool focusWindow(const Xvfb &server, const QString &window)
{
    for (int attempt = 0; attempt < 20; ++attempt) {
        xdotool(server, {QStringLiteral("windowfocus"), window});
        QString focused;
        xdotool(server, {QStringLiteral("getwindowfocus")}, &focused);
        if (focused.trimmed() == window) {
            QThread::msleep(300);
            return true;
        }
        QThread::msleep(100);
    }
    return false;
}

// Kills and reaps the programs a test started, whatever state the test left them in.
inline void killAndDelete(QList<QProcess *> *processes)
{
    for (QProcess *process : std::as_const(*processes)) {
        if (process->state() != QProcess::NotRunning) {
            process->kill();
            process->waitForFinished(5000);
        }
        delete process;
    }
    processes->clear();
}

} // namespace testsupport
