// The built program, killed as a crash or a power cut would kill it, must come back with
// everything that was typed before its last snapshot, and a kill in the middle of a
// snapshot must never leave a session that fails to restore or restores a wrong text.

#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "session/bufferjournal.h"
#include "session/sessionstore.h"
#include "testfiles.h"
#include "xvfb.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QRandomGenerator>
#include <QSettings>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QUuid>

#include <csignal>

using namespace velnora;

namespace {

constexpr int snapshotDelayMs = 500;

void writeSettings(const QString &dataDir)
{
    QSettings settings(dataDir + QLatin1String("/settings.ini"), QSettings::IniFormat);
    settings.setValue(QStringLiteral("files/snapshotDelayMs"), snapshotDelayMs);
    settings.setValue(QStringLiteral("files/newEol"), EolLf);
    // The random words typed must arrive as typed: a completion list would take the Return
    // after a word as its choice.
    settings.setValue(QStringLiteral("editor/autoComplete"), false);
    settings.sync();
}

// The text as key names for "xdotool key": "xdotool type" sends a line feed that Qt does
// not take for the Return key. Only letters, digits, spaces and line breaks are expected.
QStringList keyArguments(const QString &text, int delayMs)
{
    QStringList arguments = {QStringLiteral("key"), QStringLiteral("--delay"), QString::number(delayMs)};
    for (QChar c : text) {
        if (c == QLatin1Char('\n'))
            arguments.append(QStringLiteral("Return"));
        else if (c == QLatin1Char(' '))
            arguments.append(QStringLiteral("space"));
        else
            arguments.append(QString(c));
    }
    return arguments;
}

// One run of the program on a data directory, with its window on the private display.
class Run
{
public:
    Run(const testsupport::Xvfb &server, const QString &dataDir)
        : m_server(server)
    {
        QProcessEnvironment environment = server.environment();
        environment.insert(QStringLiteral("VELNORA_DATA_DIR"), dataDir);
        m_process.setProcessEnvironment(environment);
        m_process.setProgram(QStringLiteral(VELNORA_BINARY));
        m_process.setStandardOutputFile(QProcess::nullDevice());
        m_process.setStandardErrorFile(QProcess::nullDevice());
    }

    ~Run() { kill(); }

    void setArguments(const QStringList &arguments) { m_process.setArguments(arguments); }

    // Starts the program and gives its window the keyboard focus.
    bool start(QString *errorText)
    {
        m_process.start();
        if (!m_process.waitForStarted(10000)) {
            *errorText = QStringLiteral("velnora did not start: %1").arg(m_process.errorString());
            return false;
        }
        m_window = testsupport::waitForWindow(m_server, m_process.processId());
        if (m_window.isEmpty()) {
            *errorText = QStringLiteral("no window of velnora appeared (velnora %1, X server %2)")
                             .arg(m_process.state() == QProcess::Running ? QStringLiteral("running")
                                                                         : QStringLiteral("gone"),
                                  m_server.isRunning() ? QStringLiteral("running") : QStringLiteral("gone"));
            return false;
        }
        if (testsupport::focusWindow(m_server, m_window))
            return true;
        *errorText = QStringLiteral("the window of velnora did not take the focus");
        return false;
    }

    bool type(const QString &text, int delayMs = 12)
    {
        return testsupport::xdotool(m_server, keyArguments(text, delayMs), nullptr, 120000);
    }

    // Types in the background, so that the program can be killed in the middle.
    void startTyping(const QString &text, int delayMs)
    {
        m_typist.setProcessEnvironment(m_server.environment());
        m_typist.start(QStringLiteral("xdotool"), keyArguments(text, delayMs));
        m_typist.waitForStarted(5000);
    }

    // Lets the typist finish on its own (its keys then reach no window) rather than
    // killing it between a key press and its release, which would leave a key held down.
    void finishTyping()
    {
        if (m_typist.state() != QProcess::NotRunning && !m_typist.waitForFinished(60000)) {
            m_typist.kill();
            m_typist.waitForFinished(2000);
        }
    }

    bool key(const QString &keys) { return testsupport::xdotool(m_server, {QStringLiteral("key"), keys}); }

    qint64 processId() const { return m_process.processId(); }

    void kill()
    {
        if (m_process.state() != QProcess::NotRunning) {
            ::kill(pid_t(m_process.processId()), SIGKILL);
            m_process.waitForFinished(10000);
        }
        finishTyping();
    }

    // The request the system makes at logout: the window closes normally.
    bool terminate()
    {
        ::kill(pid_t(m_process.processId()), SIGTERM);
        return m_process.waitForFinished(15000) && m_process.exitStatus() == QProcess::NormalExit;
    }

private:
    const testsupport::Xvfb &m_server;
    QProcess m_process;
    QProcess m_typist;
    QString m_window;
};

// The session of the data directory: ok when it can be read and holds one buffered tab.
bool readSingleTab(const QString &dataDir, TabState *tab, QString *text, QString *why)
{
    const QString sessionDir = dataDir + QLatin1String("/session");
    bool ok = false;
    const SessionData data = SessionStore::readSession(sessionDir, &ok);
    if (!ok) {
        *why = QStringLiteral("session.json cannot be read");
        return false;
    }
    if (data.tabs.size() != 1) {
        *why = QStringLiteral("session lists %1 tabs").arg(data.tabs.size());
        return false;
    }
    *tab = data.tabs.constFirst();
    if (!tab->hasBuffer || !SessionStore::readBuffer(sessionDir, tab->id, text)) {
        *why = QStringLiteral("the tab's buffer is missing");
        return false;
    }
    return true;
}

// What a stat of a file tells about its content changing.
struct FileState
{
    qint64 size = -1;
    QDateTime modified;

    static FileState of(const QString &path)
    {
        const QFileInfo info(path);
        return {info.exists() ? info.size() : -1, info.lastModified()};
    }
    bool operator==(const FileState &other) const = default;
};

// Whether the process holds a file of the folder open for writing a new version of it: the
// safe writer's temporary file, named or not, shows among its descriptors as a path there
// that is not the file itself.
bool writesInto(qint64 pid, const QString &folder, const QStringList &settled)
{
    const QString descriptors = QStringLiteral("/proc/%1/fd").arg(pid);
    const QStringList entries =
        QDir(descriptors).entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        const QString target = QFile::symLinkTarget(descriptors + QLatin1Char('/') + entry);
        if (target.startsWith(folder + QLatin1Char('/')) && !settled.contains(target))
            return true;
    }
    return false;
}

// A generator whose seed is logged, so a failing run can be replayed with VELNORA_TEST_SEED.
QRandomGenerator loggedRandom()
{
    bool given = false;
    const quint32 seed = quint32(qEnvironmentVariable("VELNORA_TEST_SEED").toUInt(&given));
    const quint32 used = given ? seed : QRandomGenerator::global()->generate();
    qInfo("random seed %u (replay with VELNORA_TEST_SEED=%u)", used, used);
    return QRandomGenerator(used);
}

// Waits until the session holds one buffered tab with the given text, and with the caret at
// its end where asked: the buffer is written before the session that names it, so only then
// is the snapshot complete.
bool waitForSnapshot(const QString &dataDir, const QString &expected, QString *why, bool caretAtEnd = false)
{
    TabState tab;
    QString text;
    QElapsedTimer clock;
    clock.start();
    bool read = false;
    do {
        read = readSingleTab(dataDir, &tab, &text, why);
        const bool caretThere =
            !caretAtEnd || (tab.line == int(expected.count(QLatin1Char('\n'))) &&
                            tab.index == int(expected.size() - 1 - expected.lastIndexOf('\n')));
        if (read && text == expected && caretThere)
            return true;
        QTest::qWait(20);
    } while (clock.elapsed() < 30000);
    if (read)
        *why = QStringLiteral("the session holds the caret at %1:%2 in the text \"%3\"")
                   .arg(tab.line)
                   .arg(tab.index)
                   .arg(text.left(80));
    return false;
}

// Plain words and line breaks that xdotool types the same on any keyboard layout.
QString randomText(QRandomGenerator &random, int length)
{
    static const QString alphabet = QStringLiteral("abcdefghijklmnopqrstuvwxyz0123456789     ");
    QString text;
    while (text.size() < length) {
        const int lineLength = int(random.bounded(20, 60));
        // A line that starts with a letter gives the editor's auto-indent nothing to copy.
        text += alphabet.at(int(random.bounded(26)));
        for (int i = 1; i < lineLength; ++i)
            text += alphabet.at(int(random.bounded(alphabet.size())));
        text += QLatin1Char('\n');
    }
    return text;
}

} // namespace

class TestSessionCrash : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        if (!testsupport::Xvfb::available() || !testsupport::hasXdotool())
            QSKIP("Xvfb or xdotool is not installed");
        QString error;
        QVERIFY2(m_server.start(&error), qPrintable(error));
    }

    void textTypedBeforeTheLastSnapshotSurvivesAKill()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString dataDir = dir.path();
        writeSettings(dataDir);
        const QString first = QStringLiteral("velnora keeps every keystroke\nsecond line typed at 12 ms\n");
        const QString second = QStringLiteral("after the restart more text 42");

        {
            Run run(m_server, dataDir);
            QString error;
            QVERIFY2(run.start(&error), qPrintable(error));
            QVERIFY(run.type(first));
            QString why;
            QVERIFY2(waitForSnapshot(dataDir, first, &why, true), qPrintable(why));
            run.kill();
        }
        TabState tab;
        QString text;
        QString why;
        QVERIFY2(readSingleTab(dataDir, &tab, &text, &why), qPrintable(why));
        QCOMPARE(text, first);
        QVERIFY(tab.path.isEmpty());
        QCOMPARE(tab.untitledNo, 1);

        // The second run restores the tab with its caret at the end, so typing goes on there.
        {
            Run run(m_server, dataDir);
            QString error;
            QVERIFY2(run.start(&error), qPrintable(error));
            QVERIFY(run.type(second));
            QVERIFY(run.terminate());
        }
        QVERIFY2(readSingleTab(dataDir, &tab, &text, &why), qPrintable(why));
        QCOMPARE(text, first + second);

        // And a window built on the same data directory shows exactly that text.
        MainWindow window(dataDir);
        QCOMPARE(window.editors().size(), 1);
        Editor *editor = window.editors().constFirst();
        QCOMPARE(editor->text(), first + second);
        QVERIFY(editor->filePath().isEmpty());
        QCOMPARE(editor->untitledNumber(), 1);
    }

    // The rows a long line is shown in are the display's: the buffer the snapshot writes and
    // the tab the next start restores hold the file's line with what was typed, and no cut.
    void aLongLineTypedIntoSurvivesAKill()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString dataDir = dir.path();
        writeSettings(dataDir);
        const QString path = dir.filePath(QStringLiteral("minified.json"));
        const QByteArray record(R"({"id":12345,"name":"abc def","v":[1.50,2e3]},)");
        const QByteArray line = "[" + record.repeated((2 << 20) / record.size()) + "{}]\n";
        {
            QFile file(path);
            QVERIFY(file.open(QIODevice::WriteOnly));
            QCOMPARE(file.write(line), line.size());
        }
        {
            Run run(m_server, dataDir);
            run.setArguments({path});
            QString error;
            QVERIFY2(run.start(&error), qPrintable(error));
            QVERIFY(run.type(QStringLiteral("typed ")));
            QString why;
            QVERIFY2(waitForSnapshot(dataDir, QString::fromUtf8("typed " + line), &why), qPrintable(why));
            // The first snapshot wrote the buffer whole; this one goes into its journal as a
            // change at the document's own positions.
            QVERIFY(run.type(QStringLiteral("more ")));
            QVERIFY2(waitForSnapshot(dataDir, QString::fromUtf8("typed more " + line), &why),
                     qPrintable(why));
            run.kill();
        }
        TabState tab;
        QString text;
        QString why;
        QVERIFY2(readSingleTab(dataDir, &tab, &text, &why), qPrintable(why));
        QCOMPARE(tab.path, path);
        QCOMPARE(text.toUtf8(), "typed more " + line);

        MainWindow window(dataDir);
        QCOMPARE(window.editors().size(), 1);
        Editor *editor = window.editors().constFirst();
        QCOMPARE(editor->utf8Text(), "typed more " + line);
        QVERIFY(editor->showsLongLinesInRows());
        QCOMPARE(editor->lineCount(), 2);
    }

    void killsDuringSnapshotsNeverCorruptTheSession_data()
    {
        QTest::addColumn<bool>("watchJournal");
        // Every other run is killed at a random moment, the others as the file is written.
        QTest::addColumn<int>("writesToCatch");
        QTest::newRow("killed at random or as the buffer is replaced") << false << 4;
        QTest::newRow("killed at random or as a record is appended to the journal") << true << 3;
    }

    void killsDuringSnapshotsNeverCorruptTheSession()
    {
        QFETCH(bool, watchJournal);
        QFETCH(int, writesToCatch);
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString dataDir = dir.path();
        const QString sessionDir = dataDir + QLatin1String("/session");
        writeSettings(dataDir);
        QRandomGenerator random = loggedRandom();

        // A large untitled text makes every snapshot write megabytes, so that kills land
        // in the middle of writes. Typing goes in at its start, where each key costs the
        // editing component the least.
        QString base = randomText(random, 3 * 1024 * 1024);
        TabState seed;
        seed.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        seed.untitledNo = 1;
        seed.hasBuffer = true;
        seed.modified = true;
        seed.eol = EolLf;
        QVERIFY(SessionStore::writeBuffer(sessionDir, seed.id, base));
        QVERIFY(SessionStore::writeSession(sessionDir, SessionData{0, 2, {seed}}));

        const QString bufferPath = SessionStore::bufferFilePath(sessionDir, seed.id);
        const QString journalPath = SessionStore::journalFilePath(sessionDir, seed.id);
        int runs = 0;
        int grown = 0;
        int caughtWriting = 0;
        while (runs < 25 && (caughtWriting < writesToCatch || grown == 0)) {
            ++runs;
            const QString typed = randomText(random, 400);
            {
                Run run(m_server, dataDir);
                QString error;
                QVERIFY2(run.start(&error), qPrintable(error));
                QVERIFY(run.key(QStringLiteral("ctrl+Home")));
                run.startTyping(typed, 4);
                if (runs % 2) {
                    // A kill at a moment nothing in the program announces.
                    QThread::msleep(random.bounded(200, 2600));
                } else {
                    // Kill the moment the buffer file changes: a writer that does not
                    // replace the file whole is then caught half-way, and one that does
                    // is caught before the session file names the new text. A journal
                    // counts once it grows past its header, when a record went in.
                    const QString watched = watchJournal ? journalPath : bufferPath;
                    const FileState before = FileState::of(watched);
                    const auto changed = [&] {
                        const FileState now = FileState::of(watched);
                        return now != before && (!watchJournal || now.size > BufferJournal::headerSize);
                    };
                    QElapsedTimer waiting;
                    waiting.start();
                    while (!changed() && waiting.elapsed() < 3000)
                        QThread::usleep(200);
                    caughtWriting += changed();
                    // Somewhere inside the write that has just begun.
                    QThread::usleep(random.bounded(0, 3000));
                }
                run.kill();
            }
            TabState tab;
            QString text;
            QString why;
            QVERIFY2(readSingleTab(dataDir, &tab, &text, &why),
                     qPrintable(QStringLiteral("run %1: %2").arg(runs).arg(why)));
            QCOMPARE(tab.id, seed.id);
            QVERIFY2(text.endsWith(base),
                     qPrintable(QStringLiteral("run %1 lost text it had restored").arg(runs)));
            const QString added = text.left(text.size() - base.size());
            QVERIFY2(typed.startsWith(added),
                     qPrintable(QStringLiteral("run %1 restored text that was never typed: \"%2\"")
                                    .arg(runs)
                                    .arg(added)));
            if (!added.isEmpty())
                ++grown;
            base = text;
        }
        qInfo("%d runs killed, %d as the file was written, %d after a snapshot with new text", runs,
              caughtWriting, grown);
        QVERIFY2(grown > 0, "no run wrote a snapshot before it was killed; the loop tested nothing");

        MainWindow window(dataDir);
        QCOMPARE(window.editors().size(), 1);
        QCOMPARE(window.editors().constFirst()->text(), base);
    }

    // The background writer takes a while over a large buffer; a kill in the middle of it must
    // leave the text of a snapshot, old or new, never a mixture. So must a kill before it,
    // while the window copies the text out over several turns with keys coming in between.
    void killWhileALargeBufferIsWrittenKeepsATextTheUserHad_data()
    {
        QTest::addColumn<bool>("whileCopying");
        QTest::newRow("killed as the buffer is written") << false;
        QTest::newRow("killed while the text is copied out") << true;
    }

    void killWhileALargeBufferIsWrittenKeepsATextTheUserHad()
    {
        QFETCH(bool, whileCopying);
        if (!QFileInfo::exists(QStringLiteral("/proc/self/fd")))
            QSKIP("the open files of a process are not visible here");
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString dataDir = dir.path();
        const QString sessionDir = dataDir + QLatin1String("/session");
        writeSettings(dataDir);
        QRandomGenerator random = loggedRandom();
        QString base = randomText(random, 1024 * 1024).repeated(24);
        TabState seed;
        seed.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
        seed.untitledNo = 1;
        seed.hasBuffer = true;
        seed.modified = true;
        seed.eol = EolLf;
        QVERIFY(SessionStore::writeBuffer(sessionDir, seed.id, base));
        QVERIFY(SessionStore::writeSession(sessionDir, SessionData{0, 2, {seed}}));
        const QString buffers = SessionStore::buffersDirPath(sessionDir);
        const QStringList settled = {SessionStore::bufferFilePath(sessionDir, seed.id),
                                     SessionStore::journalFilePath(sessionDir, seed.id)};

        int caught = 0;
        // How much sooner than the snapshot's delay the kill comes: on a busy machine the copy
        // may be over before the delay has passed, so each kill that finds the writer already
        // at work brings the next one forward.
        int soonerMs = 0;
        // On a busy machine the kills may all miss their moment: a few more runs then.
        for (int runs = 1; runs <= 3 || (caught == 0 && runs <= 10); ++runs) {
            const QString typed = randomText(random, 40);
            {
                Run run(m_server, dataDir);
                QString error;
                QVERIFY2(run.start(&error), qPrintable(error));
                QVERIFY(run.key(QStringLiteral("ctrl+Home")));
                run.startTyping(typed, 20);
                if (whileCopying) {
                    // The snapshot starts its copy the delay after the first key; a kill
                    // before the writer opens a file lands in it or just before it.
                    QThread::msleep(std::max(0, snapshotDelayMs - soonerMs) + random.bounded(0, 120));
                    if (!writesInto(run.processId(), buffers, settled))
                        ++caught;
                    else
                        soonerMs += snapshotDelayMs / 4;
                    run.kill();
                } else {
                    QElapsedTimer waiting;
                    waiting.start();
                    bool writing = false;
                    while (!(writing = writesInto(run.processId(), buffers, settled)) &&
                           waiting.elapsed() < 5000)
                        QThread::usleep(300);
                    if (writing) {
                        ++caught;
                        // Somewhere inside the write that has just begun.
                        QThread::usleep(random.bounded(0, 20000));
                    }
                    run.kill();
                }
            }
            TabState tab;
            QString text;
            QString why;
            QVERIFY2(readSingleTab(dataDir, &tab, &text, &why),
                     qPrintable(QStringLiteral("run %1: %2").arg(runs).arg(why)));
            QVERIFY2(text.endsWith(base),
                     qPrintable(QStringLiteral("run %1 lost text it had restored").arg(runs)));
            const QString added = text.left(text.size() - base.size());
            QVERIFY2(typed.startsWith(added),
                     qPrintable(QStringLiteral("run %1 restored text that was never typed").arg(runs)));
            base = text;
        }
        QVERIFY2(caught > 0, "no kill came at the moment sought; the test tested nothing");
    }

    // Restored tabs that were never shown stand as their session entries; a kill while they
    // wait must leave every one of their texts where the next start finds it.
    void tabsNotShownYetSurviveAKill()
    {
        QTemporaryDir dir;
        QVERIFY(dir.isValid());
        const QString dataDir = dir.filePath(QStringLiteral("data"));
        const QString sessionDir = dataDir + QLatin1String("/session");
        QVERIFY(QDir().mkpath(dataDir));
        writeSettings(dataDir);
        const QString file = dir.filePath(QStringLiteral("edited.txt"));
        QVERIFY(testsupport::writeBytes(file, "on disk\n"));
        const QStringList texts = {QStringLiteral("shown at the start\n"), QStringLiteral("edited on disk\n"),
                                   QStringLiteral("untitled and never shown\n")};
        {
            MainWindow window(dataDir);
            window.currentEditor()->replaceAllText(texts.at(0));
            QVERIFY(window.openFile(file));
            QVERIFY(window.currentEditor()->insertText(QStringLiteral("edited ")));
            window.newTab();
            window.currentEditor()->replaceAllText(texts.at(2));
            window.tabWidget()->setCurrentIndex(0);
            QVERIFY(window.close());
        }
        const SessionData sessionBefore = SessionStore::readSession(sessionDir);
        QStringList buffersBefore;
        const QDir buffers(SessionStore::buffersDirPath(sessionDir));
        for (const QString &name : buffers.entryList(QDir::Files))
            buffersBefore.append(name + QLatin1Char('=') +
                                 QString::fromUtf8(testsupport::readBytes(buffers.filePath(name))));
        QCOMPARE(buffersBefore.size(), 3);

        {
            Run run(m_server, dataDir);
            QString error;
            QVERIFY2(run.start(&error), qPrintable(error));
            // The start has written its snapshot by the time its window is there.
            run.kill();
        }
        QStringList buffersAfter;
        for (const QString &name : buffers.entryList(QDir::Files))
            buffersAfter.append(name + QLatin1Char('=') +
                                QString::fromUtf8(testsupport::readBytes(buffers.filePath(name))));
        QCOMPARE(buffersAfter, buffersBefore);
        bool ok = false;
        const SessionData session = SessionStore::readSession(sessionDir, &ok);
        QVERIFY(ok);
        QCOMPARE(session.tabs.size(), 3);
        QCOMPARE(session.tabs, sessionBefore.tabs);

        MainWindow again(dataDir);
        again.loadAllTabs();
        QStringList restored;
        for (Editor *editor : again.editors())
            restored.append(editor->text());
        QCOMPARE(restored, texts);
        QCOMPARE(testsupport::readBytes(file), QByteArray("on disk\n"));
    }

private:
    testsupport::Xvfb m_server;
};

QTEST_MAIN(TestSessionCrash)
#include "tst_sessioncrash.moc"
