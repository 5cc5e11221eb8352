// The built program on a data directory others must not read or bend: after a start,
// everything in it belongs to its user alone whatever the umask, another user cannot read a
// buffer, and a buffer that is a symbolic link is never followed, neither to read nor to write.
// A data directory that became read-only after a crash still gives its tabs back.

#include "session/sessionstore.h"
#include "testfiles.h"
#include "xvfb.h"

#include <QDir>
#include <QDirIterator>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <memory>

#ifdef Q_OS_UNIX
#include <csignal>
#include <grp.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

using namespace velnora;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

#ifdef Q_OS_UNIX
// Prepares a data directory in a temporary folder, runs the built program on it as a child process
// and then examines what is on disk or on screen. init() names a fresh directory for each test or
// data row, and cleanup() makes its entries writable again so that it can be deleted. Two tests go
// through runOnce(), which takes a new inode of the session file as the sign that the program has
// written its session. The third starts the program itself, kills it and starts it again on a
// directory without write permission.
ino_t inodeOf(const QString &path)
{
    struct stat status;
    // lstat() looks at a link itself and not at its target. A path that cannot be examined gives
    // 0, which the callers read as "no file yet".
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? status.st_ino : 0;
}

int modeOf(const QString &path)
{
    struct stat status;
    // The mask drops the file type and keeps the permission bits, so a file of mode 0100600 gives
    // 0600. The -1 of a failed lstat() has every bit set, so a test against 077 reports such a
    // path as open instead of passing over it.
    return ::lstat(QFile::encodeName(path).constData(), &status) == 0 ? int(status.st_mode & 07777) : -1;
}
#endif

} // namespace

// Qt Test calls init() and cleanup() around every data row, so the rows share no files.
class TestPrivateData : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();
    void cleanup();

    void everythingIsTheOwnersAloneAfterAStart_data();
    void everythingIsTheOwnersAloneAfterAStart();
    void aLinkedBufferIsSetAsideAndNeverFollowed();
    void aReadOnlyDirectoryAfterAKillRestoresItsTabs();

private:
    QString sessionDir() const { return m_dataDir + QStringLiteral("/session"); }
    // A session with one untitled tab whose buffer holds text; returns the tab's id.
    QString writeSessionWithBuffer(const QByteArray &text);
    // Starts the program, waits until it has written its session once (the snapshot that
    // ends a restore) and closes it as the system does at logout.
    void runOnce();

    std::unique_ptr<QTemporaryDir> m_root;
    QString m_dataDir;
};

void TestPrivateData::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
#ifndef Q_OS_UNIX
    // Skipping in initTestCase() skips all the tests of the class.
    QSKIP("POSIX permissions and links");
#endif
    // A missing program fails once here, and then none of the tests is run.
    QVERIFY(QFileInfo::exists(QStringLiteral(VELNORA_BINARY)));
}

void TestPrivateData::init()
{
    // The assignment destroys the QTemporaryDir of the row before, which deletes its folder;
    // cleanup() has already run on it by then.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // The path is only named, not created, because one row puts a symbolic link in its place.
    m_dataDir = m_root->filePath(QStringLiteral("data"));
}

// Deleting an entry needs write permission on its folder, which the read-only test takes away. The
// capital X restores search permission on folders without making plain files executable.
void TestPrivateData::cleanup()
{
    // Set aside and read-only entries must not keep the temporary folder from going.
    QProcess::execute(QStringLiteral("chmod"),
                      {QStringLiteral("-R"), QStringLiteral("u+rwX"), m_root->path()});
}

// Returns an empty string as soon as one step fails, so callers check the id before they go on.
// The buffer goes in as plain bytes and not through SessionStore::writeBuffer().
QString TestPrivateData::writeSessionWithBuffer(const QByteArray &text)
{
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    SessionData data;
    TabState tab;
    tab.id = id;
    tab.untitledNo = 1;
    tab.hasBuffer = true;
    data.tabs.append(tab);
    if (!SessionStore::writeSession(sessionDir(), data) ||
        !QDir().mkpath(SessionStore::buffersDirPath(sessionDir())) ||
        !writeBytes(SessionStore::bufferFilePath(sessionDir(), id), text))
        return {};
    return id;
}

void TestPrivateData::runOnce()
{
#ifdef Q_OS_UNIX
    const QString sessionFile = SessionStore::sessionFilePath(sessionDir());
    const ino_t before = inodeOf(sessionFile);
    QProcess process;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("VELNORA_DATA_DIR"), m_dataDir);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), m_root->filePath(QStringLiteral("run")));
    QVERIFY(QDir().mkpath(m_root->filePath(QStringLiteral("run"))));
    QVERIFY(QFile::setPermissions(m_root->filePath(QStringLiteral("run")),
                                  QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
    process.setProcessEnvironment(environment);
    process.setStandardOutputFile(QProcess::nullDevice());
    process.setStandardErrorFile(QProcess::nullDevice());
    process.start(QStringLiteral(VELNORA_BINARY), {});
    QVERIFY(process.waitForStarted(10000));
    const auto stop = qScopeGuard([&process] {
        if (process.state() != QProcess::NotRunning) {
            process.kill();
            process.waitForFinished(5000);
        }
    });
    QTRY_VERIFY_WITH_TIMEOUT(inodeOf(sessionFile) != 0 && inodeOf(sessionFile) != before, 15000);
    // The session is written at the end of the window's construction; a logout request from
    // then on ends the program the usual way.
    ::kill(pid_t(process.processId()), SIGTERM);
    QVERIFY(process.waitForFinished(15000));
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
#endif
}

void TestPrivateData::everythingIsTheOwnersAloneAfterAStart_data()
{
    QTest::addColumn<int>("umask");
    QTest::addColumn<bool>("olderVersion"); // left everything readable to others
    QTest::addColumn<bool>("linked");       // the data directory is a link to the real folder
    QTest::newRow("a fresh directory, umask 022") << 022 << false << false;
    // With this mask nothing is taken from the modes a program asks for, so files stay private
    // only if it asks for private modes or sets them.
    QTest::newRow("a fresh directory, umask 000") << 0 << false << false;
    QTest::newRow("left open by an older version") << 022 << true << false;
    QTest::newRow("left open, behind a link") << 022 << true << true;
}

void TestPrivateData::everythingIsTheOwnersAloneAfterAStart()
{
#ifdef Q_OS_UNIX
    // The variable hides the function of the same name, which is why the calls below are written
    // ::umask().
    QFETCH(int, umask);
    QFETCH(bool, olderVersion);
    QFETCH(bool, linked);
    if (linked) {
        // The target has to exist first, since no folders can be created through a link that leads
        // nowhere.
        QVERIFY(QDir().mkpath(m_root->filePath(QStringLiteral("real"))));
        QVERIFY(QFile::link(m_root->filePath(QStringLiteral("real")), m_dataDir));
    }
    // A child process inherits the umask, so setting it here sets it for the program too. The call
    // returns the old mask, which the guard puts back however the test ends.
    const mode_t before = ::umask(mode_t(umask));
    const auto restoreUmask = qScopeGuard([before] { ::umask(before); });

    QString id;
    if (olderVersion) {
        id = writeSessionWithBuffer("password=hunter2\n");
        QVERIFY(!id.isEmpty());
        QDirIterator entries(m_dataDir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                             QDirIterator::Subdirectories);
        // chmod() follows links, so in the linked row this opens the real folder.
        QCOMPARE(::chmod(QFile::encodeName(m_dataDir).constData(), 0755), 0);
        while (entries.hasNext()) {
            const QString path = entries.next();
            QCOMPARE(::chmod(QFile::encodeName(path).constData(), QFileInfo(path).isDir() ? 0755 : 0644), 0);
        }
    } else {
        // The program starts on nothing but a session that has to be restored.
        QVERIFY(QDir().mkpath(m_dataDir));
        // The folder starts as open as the umask allows: 0755 for 022 and 0777 for 000.
        QCOMPARE(::chmod(QFile::encodeName(m_dataDir).constData(), 0777 & ~mode_t(umask)), 0);
        id = writeSessionWithBuffer("password=hunter2\n");
        QVERIFY(!id.isEmpty());
    }
    runOnce();

    QStringList open;
    // modeOf() does not follow links, so the linked row needs the resolved path to get the
    // folder's mode and not the link's. The walk below does not return its own starting folder,
    // hence the separate check.
    const QString realDataDir = QFileInfo(m_dataDir).canonicalFilePath();
    if (modeOf(realDataDir) & 077)
        open.append(QStringLiteral("%1 %2").arg(realDataDir).arg(modeOf(realDataDir), 0, 8));
    // Hidden and System add dot files and special files such as sockets, which AllEntries alone
    // leaves out.
    QDirIterator entries(m_dataDir, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                         QDirIterator::Subdirectories);
    int files = 0;
    while (entries.hasNext()) {
        const QString path = entries.next();
        const int mode = modeOf(path);
        files += QFileInfo(path).isFile() ? 1 : 0;
        // 077 covers the bits of group and others: 0600 gives 0 and passes, 0640 gives 040 and is
        // listed.
        if (mode & 077)
            open.append(QStringLiteral("%1 %2").arg(path).arg(mode, 0, 8));
    }
    QVERIFY2(open.isEmpty(), qPrintable(open.join(QStringLiteral(", "))));
    // Not a vacuous walk: the session and its buffer are there.
    QVERIFY(files >= 2);
    // The walk only shows that others have no rights; this exact mode also shows that the owner
    // kept all of theirs.
    QCOMPARE(modeOf(SessionStore::buffersDirPath(sessionDir())), 0700);

    // Only root can run a command as another user here. Otherwise the test ends with the modes
    // checked.
    if (::geteuid() != 0 || QStandardPaths::findExecutable(QStringLiteral("runuser")).isEmpty())
        return;
    // Another local user, with every folder above the data directory open to it.
    QCOMPARE(::chmod(QFile::encodeName(m_root->path()).constData(), 0755), 0);
    bool ok = false;
    const SessionData data = SessionStore::readSession(sessionDir(), &ok);
    QVERIFY(ok && data.tabs.size() == 1);
    const QString buffer = SessionStore::bufferFilePath(sessionDir(), data.tabs.constFirst().id);
    // Shows that the text is in the file at this path, so the failed read below comes from the
    // permissions and not from a missing or empty file.
    QCOMPARE(readBytes(buffer), QByteArray("password=hunter2\n"));
    QProcess other;
    other.start(QStringLiteral("runuser"), {QStringLiteral("-u"), QStringLiteral("nobody"),
                                            QStringLiteral("--"), QStringLiteral("cat"), buffer});
    QVERIFY(other.waitForFinished(10000));
    QVERIFY(!other.readAllStandardOutput().contains("hunter2"));
    QVERIFY(other.exitCode() != 0);
#endif
}

void TestPrivateData::aLinkedBufferIsSetAsideAndNeverFollowed()
{
#ifdef Q_OS_UNIX
    const QString id = writeSessionWithBuffer("replaced by a link");
    QVERIFY(!id.isEmpty());
    const QString outside = m_root->filePath(QStringLiteral("outside.txt"));
    QVERIFY(writeBytes(outside, "someone else's file\n"));
    const QString buffer = SessionStore::bufferFilePath(sessionDir(), id);
    // The link takes the exact name the session expects for the buffer, so the restore is bound to
    // come across it.
    QVERIFY(QFile::remove(buffer));
    QVERIFY(QFile::link(outside, buffer));

    runOnce();

    // A write that followed the link would have changed this text.
    QCOMPARE(readBytes(outside), QByteArray("someone else's file\n"));
    QVERIFY(!QFileInfo(outside).isSymLink());
    // The link itself went aside, as an unreadable buffer does.
    QVERIFY(!QFileInfo(buffer).isSymLink());
    const QStringList aside = QDir(sessionDir()).entryList({QStringLiteral("unreadable-*")}, QDir::Dirs);
    QCOMPARE(aside.size(), 1);
    // Inside the folder set aside, the entry keeps its place and name under buffers.
    const QFileInfo moved(sessionDir() + QLatin1Char('/') + aside.constFirst() + QStringLiteral("/buffers/") +
                          id + QStringLiteral(".txt"));
    // It must still be a link: a plain file here would mean that the target had been read and
    // copied.
    QVERIFY(moved.isSymLink());
    bool ok = false;
    const SessionData data = SessionStore::readSession(sessionDir(), &ok);
    QVERIFY(ok);
    // Whichever tabs the program kept, none may have taken in the linked text. A tab without a
    // readable buffer has nothing to compare.
    for (const TabState &tab : data.tabs) {
        QString text;
        if (SessionStore::readBuffer(sessionDir(), tab.id, &text))
            QVERIFY2(!text.contains(QStringLiteral("someone else")), qPrintable(text));
    }
#endif
}

void TestPrivateData::aReadOnlyDirectoryAfterAKillRestoresItsTabs()
{
#ifdef Q_OS_UNIX
    if (!testsupport::Xvfb::available() || !testsupport::hasXdotool())
        QSKIP("Xvfb or xdotool is not installed");
    // Root writes into read-only folders; the program then runs as another user.
    const bool asOtherUser = ::geteuid() == 0;
    // Permission bits do not hold root back, so under root the read-only folder would prove
    // nothing. For an ordinary user the ids are their own, and the chown calls below change
    // nothing.
    const uid_t user = asOtherUser ? 65534 : ::geteuid();
    const gid_t group = asOtherUser ? 65534 : ::getegid();

    const QString file = m_root->filePath(QStringLiteral("notes-on-disk.txt"));
    QVERIFY(writeBytes(file, "saved text\n"));
    const QString id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    SessionData data;
    TabState tab;
    tab.id = id;
    tab.path = file;
    // The file on disk and the buffer hold different texts, so the tab has unsaved work to
    // restore.
    tab.modified = tab.hasBuffer = true;
    data.tabs.append(tab);
    QVERIFY(SessionStore::writeSession(sessionDir(), data));
    QVERIFY(SessionStore::writeBuffer(sessionDir(), id, QStringLiteral("unsaved text\n")));
    const QString runtime = m_root->filePath(QStringLiteral("run"));
    QVERIFY(QDir().mkpath(runtime));
    for (const QString &path : {m_root->path(), m_dataDir, runtime, file}) {
        QCOMPARE(::chown(QFile::encodeName(path).constData(), user, group), 0);
    }
    // QTemporaryDir creates its folder for its owner alone; the wider mode lets both users pass
    // through to the files below.
    QCOMPARE(::chmod(QFile::encodeName(m_root->path()).constData(), 0755), 0);
    QCOMPARE(::chmod(QFile::encodeName(runtime).constData(), 0700), 0);
    // The loop above changed only the top entries; this reaches the session files, which the first
    // run has to replace.
    QCOMPARE(
        QProcess::execute(QStringLiteral("chown"),
                          {QStringLiteral("-R"), QStringLiteral("%1:%2").arg(user).arg(group), m_dataDir}),
        0);

    // The test searches for a window and reads its title, which takes a real X server instead of
    // the offscreen platform.
    testsupport::Xvfb server;
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    QProcessEnvironment environment = server.environment();
    environment.insert(QStringLiteral("VELNORA_DATA_DIR"), m_dataDir);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), runtime);
    environment.insert(QStringLiteral("HOME"), m_root->path());
    const auto startProgram = [&](QProcess &process) {
        process.setProcessEnvironment(environment);
        process.setStandardOutputFile(QProcess::nullDevice());
        process.setStandardErrorFile(QProcess::nullDevice());
        if (asOtherUser) {
            process.setChildProcessModifier([user, group] {
                // Runs in the child between fork and exec. The groups go first, because after
                // setuid() the process no longer has the right to change them. On failure _exit()
                // ends the child without running the exit handlers copied from the test.
                if (::setgroups(0, nullptr) != 0 || ::setgid(group) != 0 || ::setuid(user) != 0)
                    ::_exit(127);
            });
        }
        process.start(QStringLiteral(VELNORA_BINARY), {});
        return process.waitForStarted(10000);
    };

    // A run that is killed: its locks stay behind.
    {
        const QString sessionFile = SessionStore::sessionFilePath(sessionDir());
        const ino_t before = inodeOf(sessionFile);
        QProcess first;
        QVERIFY(startProgram(first));
        // Once the session has been replaced, the program is past its start and holds its locks.
        // SIGKILL then gives it no chance to remove them.
        QTRY_VERIFY_WITH_TIMEOUT(inodeOf(sessionFile) != before, 15000);
        ::kill(pid_t(first.processId()), SIGKILL);
        QVERIFY(first.waitForFinished(10000));
    }
    // Without both locks left behind, the second start would not meet a dead owner and the time
    // limit below would prove little.
    QVERIFY(QFileInfo::exists(m_dataDir + QStringLiteral("/instance.lock")));
    QVERIFY(QFileInfo::exists(sessionDir() + QStringLiteral("/owner.lock")));
    // Write permission goes only now, since the first run needed it. It goes for the owner too, so
    // the second run can neither replace the session nor remove the old locks.
    QCOMPARE(
        QProcess::execute(QStringLiteral("chmod"), {QStringLiteral("-R"), QStringLiteral("a-w"), m_dataDir}),
        0);

    QElapsedTimer clock;
    // Started before the program, so the measured time includes the process start.
    clock.start();
    QProcess second;
    QVERIFY(startProgram(second));
    const auto stop = qScopeGuard([&second] {
        second.kill();
        second.waitForFinished(5000);
    });
    const QString window = testsupport::waitForWindow(server, second.processId());
    QVERIFY2(!window.isEmpty(), "no window appeared");
    // Taken before the wait for the title, which may last up to 5 seconds and would otherwise
    // count as start time.
    const qint64 windowMs = clock.elapsed();
    qInfo("window after %lld ms", windowMs);
    // The tab of the last session is back, with its unsaved text (shown as modified).
    QString title;
    // A window can be there before its title is set, so both the query and the name are tried
    // again until they succeed.
    QTRY_VERIFY_WITH_TIMEOUT(
        testsupport::xdotool(server, {QStringLiteral("getwindowname"), window}, &title) &&
            title.contains(QStringLiteral("notes-on-disk.txt")),
        5000);
    // Not after the second-window search that waits for an answer from the dead process.
    QVERIFY2(windowMs < 3500, qPrintable(QString::number(windowMs)));
#endif
}

// The windows belong to the child processes; the test itself needs no GUI application.
QTEST_GUILESS_MAIN(TestPrivateData)
#include "tst_privatedata.moc"
