// The built program with files whose names are not UTF-8, as Linux allows: given on the
// command line, handed to the running window and restored from the session, each tab must
// read, write and keep following that very file, never the file Qt's reading of the name
// (U+FFFD for the byte) would give, which here exists as well and must stay untouched.

#include "platform/filenames.h"
#include "session/sessionstore.h"
#include "testfiles.h"
#include "xvfb.h"

#include <QDeadlineTimer>
#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#ifdef Q_OS_LINUX
#include <poll.h>
#include <sys/inotify.h>
#include <unistd.h>
#endif
#endif

using namespace velnora;

namespace {

#ifdef Q_OS_LINUX
// Sees a program read a file and close it again: how a window that polls a file no watcher
// can name shows that it has taken the file's new text.
class ReadWatch
{
public:
    explicit ReadWatch(const QByteArray &path)
        : m_fd(::inotify_init1(IN_CLOEXEC | IN_NONBLOCK))
    {
        if (m_fd >= 0 && ::inotify_add_watch(m_fd, path.constData(), IN_CLOSE_NOWRITE) < 0) {
            ::close(m_fd);
            m_fd = -1;
        }
    }
    ~ReadWatch()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    ReadWatch(const ReadWatch &) = delete;
    ReadWatch &operator=(const ReadWatch &) = delete;

    bool wait(int timeoutMs)
    {
        pollfd entry{m_fd, POLLIN, 0};
        if (m_fd < 0 || ::poll(&entry, 1, timeoutMs) != 1)
            return false;
        char events[4096];
        return ::read(m_fd, events, sizeof events) > 0;
    }

private:
    int m_fd;
};
#endif

constexpr int waitMs = 10000;

// The name as a printf format: QProcess passes its arguments through Qt's reading of
// names, so the bytes are written out by the shell that starts the program.
QString printfFormat(const QByteArray &bytes)
{
    QString format;
    for (const char c : bytes) {
        const uchar byte = uchar(c);
        if ((byte >= 'a' && byte <= 'z') || (byte >= 'A' && byte <= 'Z') || (byte >= '0' && byte <= '9') ||
            byte == '/' || byte == '.' || byte == '-' || byte == '_')
            format += QLatin1Char(c);
        else
            format += QStringLiteral("\\%1").arg(byte, 3, 8, QLatin1Char('0'));
    }
    return format;
}

} // namespace

class TestRawFileNames : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup();
    void tabsKeepTheirFilesByTheirBytes();

private:
    // The program with one argument given by its bytes (or none).
    QProcess *start(const QByteArray &argument);
    bool focus(QProcess *process, QString *window);
    bool keys(const QStringList &names);
    // Waits until the file holds these bytes.
    bool waitForBytes(const QByteArray &name, const QByteArray &bytes);
    QString title(const QString &window);
    bool shutDown(QProcess *process);

    testsupport::Xvfb m_server;
    std::unique_ptr<QTemporaryDir> m_root;
    QString m_dataDir;
    QList<QProcess *> m_processes;
};

void TestRawFileNames::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
#ifndef Q_OS_UNIX
    QSKIP("File names are UTF-16 on Windows.");
#endif
    if (!testsupport::Xvfb::available() || !testsupport::hasXdotool())
        QSKIP("Xvfb or xdotool is not installed");
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    m_dataDir = m_root->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(m_dataDir));
    QSettings settings(m_dataDir + QLatin1String("/settings.ini"), QSettings::IniFormat);
    // Typed letters must arrive as typed, without a completion list taking a key.
    settings.setValue(QStringLiteral("editor/autoComplete"), false);
}

void TestRawFileNames::cleanup()
{
    testsupport::killAndDelete(&m_processes);
}

QProcess *TestRawFileNames::start(const QByteArray &argument)
{
    auto *process = new QProcess;
    m_processes.append(process);
    QProcessEnvironment environment = m_server.environment();
    environment.insert(QStringLiteral("VELNORA_DATA_DIR"), m_dataDir);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root->path());
    process->setProcessEnvironment(environment);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    if (argument.isEmpty())
        process->start(QStringLiteral(VELNORA_BINARY), {});
    else
        process->start(QStringLiteral("/bin/sh"),
                       {QStringLiteral("-c"), QStringLiteral("exec \"$0\" \"$(printf \"$1\")\""),
                        QStringLiteral(VELNORA_BINARY), printfFormat(argument)});
    return process;
}

bool TestRawFileNames::focus(QProcess *process, QString *window)
{
    *window = testsupport::waitForWindow(m_server, process->processId(), waitMs);
    if (window->isEmpty())
        return false;
    return testsupport::focusWindow(m_server, *window);
}

bool TestRawFileNames::keys(const QStringList &names)
{
    return testsupport::xdotool(
        m_server,
        QStringList{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("30")} + names);
}

bool TestRawFileNames::waitForBytes(const QByteArray &name, const QByteArray &bytes)
{
    const QDeadlineTimer deadline(waitMs);
    while (!deadline.hasExpired()) {
        if (testsupport::RawNames::read(name) == bytes)
            return true;
        QThread::msleep(50);
    }
    return false;
}

QString TestRawFileNames::title(const QString &window)
{
    QString name;
    testsupport::xdotool(m_server, {QStringLiteral("getwindowname"), window}, &name);
    return name.trimmed();
}

bool TestRawFileNames::shutDown(QProcess *process)
{
#ifdef Q_OS_UNIX
    ::kill(pid_t(process->processId()), SIGTERM);
#endif
    return process->waitForFinished(15000) && process->exitStatus() == QProcess::NormalExit;
}

void TestRawFileNames::tabsKeepTheirFilesByTheirBytes()
{
#ifdef Q_OS_UNIX
    const QByteArray folder = QFile::encodeName(m_root->path());
    const QByteArray first = folder + "/a\xff"
                                      "b.txt";
    const QByteArray second = folder + "/c\xfe.txt";
    // Qt's reading of the first name, a real file of its own.
    const QByteArray lookalike = folder + "/a\xef\xbf\xbd"
                                          "b.txt";
    testsupport::RawNames raw;
    QVERIFY(raw.writeFile(first, "first\n"));
    QVERIFY(raw.writeFile(second, "second\n"));
    QVERIFY(raw.writeFile(lookalike, "lookalike\n"));
    const QString replacement(QChar(QChar::ReplacementCharacter));

    // Opened from the command line, edited and saved.
    QProcess *window = start(first);
    QString id;
    QVERIFY2(focus(window, &id), "the window did not appear or take the focus");
    QCOMPARE(title(id), QStringLiteral("a%1b.txt – Velnora").arg(replacement));
    QVERIFY(keys({"ctrl+End", "x", "y", "ctrl+s"}));
    QVERIFY2(waitForBytes(first, "first\nxy"), testsupport::RawNames::read(first).constData());

    // Changed by another program: the tab follows, though no watcher can name the file.
    QVERIFY(raw.writeFile(first, "changed outside, longer\n"));
#ifdef Q_OS_LINUX
    // Watched from after the write, so only the window's reading of the new text counts.
    ReadWatch reloaded(first);
    QVERIFY2(reloaded.wait(waitMs), "the window did not read the changed file");
#else
    // A poll a second, then the check's own short delay; nothing outside the window shows
    // that it has read the file.
    QThread::msleep(3000);
#endif
    QVERIFY(keys({"ctrl+Home", "z", "ctrl+s"}));
    QVERIFY2(waitForBytes(first, "zchanged outside, longer\n"),
             testsupport::RawNames::read(first).constData());

    // Handed over by a second start; typed into without saving.
    QProcess *handOver = start(second);
    QVERIFY(handOver->waitForFinished(waitMs));
    QCOMPARE(handOver->exitCode(), 0);
    const QDeadlineTimer shown(waitMs);
    while (!title(id).startsWith(QStringLiteral("c%1.txt").arg(replacement)) && !shown.hasExpired())
        QThread::msleep(100);
    QCOMPARE(title(id), QStringLiteral("c%1.txt – Velnora").arg(replacement));
    QVERIFY(keys({"ctrl+Home", "u"}));
    QVERIFY2(shutDown(window), "the window did not close");

    bool ok = false;
    const SessionData session = SessionStore::readSession(m_dataDir + QLatin1String("/session"), &ok);
    QVERIFY(ok);
    QStringList paths;
    for (const TabState &tab : session.tabs)
        paths.append(tab.path);
    QCOMPARE(paths, (QStringList{decodeFileName(first), decodeFileName(second)}));

    // Restored with the unsaved letter, and saved to that file.
    window = start(QByteArray());
    QVERIFY2(focus(window, &id), "the window did not come back");
    QCOMPARE(title(id), QStringLiteral("c%1.txt \u25CF – Velnora").arg(replacement));
    QVERIFY(keys({"ctrl+s"}));
    QVERIFY2(waitForBytes(second, "usecond\n"), testsupport::RawNames::read(second).constData());
    QVERIFY2(shutDown(window), "the window did not close");

    QCOMPARE(testsupport::RawNames::read(lookalike), QByteArray("lookalike\n"));
    QCOMPARE(testsupport::RawNames::list(folder), (QList<QByteArray>{"a\xef\xbf\xbd"
                                                                     "b.txt",
                                                                     "a\xff"
                                                                     "b.txt",
                                                                     "c\xfe.txt", "data"}));
#endif
}

QTEST_GUILESS_MAIN(TestRawFileNames)
#include "tst_rawfilenames.moc"
