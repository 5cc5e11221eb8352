/*
 * Tests how several starts of one program that share a data folder settle on one primary, which
 * holds instance.lock and listens on a local socket, while later starts send it their paths as one
 * JSON line and wait for "OK". Name and protocol tests call the static functions directly; the
 * others build a SingleInstance on a temporary folder and play the other side with a thread, a raw
 * socket, a bare QLocalServer or a forked child. The primary lives in the test's own thread, so it
 * answers only while that thread's event loop is being run. Each test gets fresh socket folders
 * through environment variables that are put back afterwards.
 */
#include "app/singleinstance.h"
#include "platform/filenames.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLocalServer>
#include <QLocalSocket>
#include <QLockFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>
#include <QTimer>

#include <memory>

#ifndef Q_OS_WIN
#include <cstring>
#include <grp.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/un.h>
#include <sys/wait.h>
#include <unistd.h>
#endif

using namespace velnora;

Q_DECLARE_METATYPE(HandOverResult)

namespace {

// Hands over from a thread of its own, so this thread's event loop can serve the request.
HandOverResult handOverFromThread(const QString &dataDir, const QStringList &paths,
                                  qint64 *elapsedMs = nullptr)
{
    // The thread writes its outcome here by reference. Reading it after the loop is sound because
    // a successful wait() means the thread has finished.
    HandOverResult result = HandOverResult::Standalone;
    QElapsedTimer clock;
    clock.start();
    // The client is built, used and destroyed inside the thread, so its sockets belong to the
    // thread that uses them. Its destructor has also run by the time wait() succeeds, so even a
    // client that became primary holds no lock when this helper returns.
    std::unique_ptr<QThread> thread(QThread::create([&] {
        SingleInstance client(dataDir);
        result = client.handOver(paths);
    }));
    thread->start();
    // Each round waits at most 5 ms and then handles the events that let a primary in this thread
    // answer. A plain blocking wait would starve that primary, and the client would never get its
    // reply. The loop has no limit of its own and ends when handOver() returns.
    while (!thread->wait(5))
        QCoreApplication::processEvents();
    // The time covers starting the thread and destroying the client as well, plus up to one 5 ms
    // polling step, so it is an upper figure for the hand-over itself.
    if (elapsedMs)
        *elapsedMs = clock.elapsed();
    return result;
}

// Tries to take the lock and gives it straight back, so a free lock is free again afterwards. A
// missing data folder also gives false, because the lock file cannot be created there.
bool lockIsFree(const QString &dataDir)
{
    QLockFile probe(dataDir + QStringLiteral("/instance.lock"));
    // Zero switches off staleness by age, so a lock that a running process has held for a long
    // time still counts as taken.
    probe.setStaleLockTime(0);
    const bool taken = probe.tryLock(0);
    probe.unlock();
    return taken;
}

// What QLockFile writes for this process: a lock that names a live program of our name.
QByteArray lockContentsOfThisProcess(const QString &scratchFolder)
{
    // Uses a file name of its own in the scratch folder, so the instance.lock under test is not
    // touched. An empty result means the lock could not be taken.
    QLockFile lock(scratchFolder + QStringLiteral("/probe.lock"));
    if (!lock.tryLock(0))
        return {};
    // The contents must be read while the lock object is still in scope, since its destructor
    // removes the file on return.
    QFile file(scratchFolder + QStringLiteral("/probe.lock"));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

// Replaces the whole file. The folder must exist already, so tests that plant a lock create the
// data folder first.
void writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A file that cannot be opened reads as empty, just like an empty one. Callers compare with
// non-empty contents, so a deleted lock file still fails their check.
QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// A raw client of the primary, driven from the test's event loop.
struct RawClient
{
    QLocalSocket socket;
    QByteArray reply;
    // Declared last and therefore destroyed first, which cuts the readyRead connection before the
    // reply and the socket go away. Otherwise a signal sent while the socket closes could append
    // to a reply that no longer exists.
    QObject context;

    // Collects whatever arrives into reply, piece by piece, so tests compare the joined bytes and
    // do not depend on how the answer was split. The signal is connected before the socket, so no
    // early answer is missed.
    bool connectTo(const QString &address)
    {
        QObject::connect(&socket, &QLocalSocket::readyRead, &context, [this] { reply += socket.readAll(); });
        socket.connectToServer(address);
        return socket.waitForConnected(2000);
    }
};

#ifndef Q_OS_WIN
bool runningAsRoot()
{
    return ::geteuid() == 0;
}

// Looks at the entry itself through lstat, so a link is not followed to its target. The mask drops
// the file type and keeps the permission bits; a missing entry gives 0, which cannot be mistaken
// for the expected 0700.
mode_t modeOf(const QString &path)
{
    struct stat info = {};
    if (::lstat(QFile::encodeName(path).constData(), &info) != 0)
        return 0;
    return info.st_mode & 07777;
}

// Connects to a Unix socket from a child process, as another user when uid is set, sends
// the request and reports 0 for an "OK" answer, 1 for a closed connection without one, 2
// when it could not connect at all.
int exchangeFromChild(const QByteArray &socketPath, const QByteArray &request, int uid)
{
    // The parent goes on running its event loop below, because the primary that has to answer the
    // child lives in the parent.
    const pid_t child = ::fork();
    if (child == 0) {
        // Only plain system calls from here on: the child of a threaded process.
        if (uid >= 0) {
            // The groups have to be dropped before the user id, since a process that has given up
            // root may no longer change them. Code 3 reports that the switch failed, which keeps
            // it apart from the outcomes 0, 1 and 2.
            const gid_t gid = gid_t(uid);
            if (::setgroups(0, nullptr) != 0 || ::setgid(gid) != 0 || ::setuid(uid_t(uid)) != 0)
                ::_exit(3);
        }
        ::alarm(10);
        const int fd = ::socket(AF_UNIX, SOCK_STREAM, 0);
        // Zero-filling leaves a terminator behind the copied path, as long as the path is shorter
        // than sun_path.
        sockaddr_un address = {};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, socketPath.constData(), size_t(socketPath.size()));
        if (fd < 0 || ::connect(fd, reinterpret_cast<sockaddr *>(&address), sizeof(address)) != 0)
            ::_exit(2);
        if (::write(fd, request.constData(), size_t(request.size())) != request.size())
            ::_exit(1);
        char answer[8] = {};
        qsizetype received = 0;
        // A stream may deliver the answer in pieces, so reading goes on until two bytes are there.
        // An "O" followed by a closed connection leaves received at 1 and is reported as no
        // answer.
        while (received < 2) {
            const ssize_t n = ::read(fd, answer + received, sizeof(answer) - size_t(received));
            if (n <= 0)
                break;
            received += n;
        }
        ::_exit(received >= 2 && answer[0] == 'O' && answer[1] == 'K' ? 0 : 1);
    }
    int status = 0;
    QElapsedTimer clock;
    clock.start();
    // WNOHANG makes each check return at once, and qWait lets the primary work in between. The 15
    // seconds outlast the child's 10-second alarm, so a child stuck in connect or read has been
    // ended by the time this loop gives up.
    while (::waitpid(child, &status, WNOHANG) == 0 && clock.elapsed() < 15000)
        QTest::qWait(5);
    // A child ended by a signal, such as its alarm, has no exit code and gives -1, which matches
    // neither of the expected results 0 and 1.
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}
#endif

} // namespace

class SingleInstanceTest : public QObject
{
    Q_OBJECT

private slots:
    // initTestCase() runs once, while init() and cleanup() run around every test and, where there
    // is data, around every row. Rows therefore never share a data folder or a socket folder.
    void initTestCase();
    void init();
    void cleanup();

    // Qt Test pairs a test with its rows by the _data suffix, so the two slots have to be renamed
    // together.
    void serverNameFollowsTheCleanedAbsolutePath_data();
    void serverNameFollowsTheCleanedAbsolutePath();
    void serverNameIsStableAcrossVersions();
    void requestIsOneCompactJsonLine();
    void requestDecoding_data();
    void requestDecoding();

    void laterStartsHandTheirPathsToTheFirst();
    void twoDataDirectoriesGiveTwoPrimaries();
    void endingThePrimaryFreesTheLockAndTheName();
    void failedListenReleasesTheLock_data();
    void failedListenReleasesTheLock();

    void serverAnswersEveryCompleteLine_data();
    void serverAnswersEveryCompleteLine();
    void incompleteRequestsLeaveNothingBehind_data();
    void incompleteRequestsLeaveNothingBehind();
    void clientsAreAssembledSeparately();
    void requestSizeLimit_data();
    void requestSizeLimit();
    void floodWithoutLineFeedIsDropped();
    void requestOfAClientThatGaveUpIsDropped();

    void lockOfNoLiveInstanceIsTakenOver_data();
    void lockOfNoLiveInstanceIsTakenOver();
    void lockOfAnAnsweringHolderIsKept();
    void lockOfAnotherMachineIsKept();
    void holderOnItsWayOutIsSucceeded();

    void socketFolderMustBePrivate_data();
    void socketFolderMustBePrivate();
    void clientRefusesASocketOfAnotherUser();
    void serverServesOnlyItsOwnUser_data();
    void serverServesOnlyItsOwnUser();

private:
    // Only names the folder and does not create it. Tests that put a lock there beforehand call
    // mkpath() themselves; the others leave it to handOver().
    QString dataDir(const QString &name = QStringLiteral("data")) const { return m_root->filePath(name); }
    QString runtimeDir() const { return m_root->filePath(QStringLiteral("run")); }
    QString tempDir() const { return m_root->filePath(QStringLiteral("tmp")); }
    QString ownSocketFolder() const;

    // Owns everything a test puts on disk; resetting it deletes the whole tree. SingleInstance
    // objects are locals of the test functions, so they are gone before cleanup() gets here.
    std::unique_ptr<QTemporaryDir> m_root;
    QByteArray m_savedRuntime;
    QByteArray m_savedTemp;
    // These flags tell an unset variable from one set to nothing. The saved bytes are empty in
    // both cases, yet only the first may be removed again in cleanup().
    bool m_hadRuntime = false;
    bool m_hadTemp = false;
};

void SingleInstanceTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    qRegisterMetaType<HandOverResult>();
    // Saved before the first init() overwrites both variables, because cleanup() goes back to
    // these values after each test.
    m_hadRuntime = qEnvironmentVariableIsSet("XDG_RUNTIME_DIR");
    m_savedRuntime = qgetenv("XDG_RUNTIME_DIR");
    m_hadTemp = qEnvironmentVariableIsSet("TMPDIR");
    m_savedTemp = qgetenv("TMPDIR");
}

void SingleInstanceTest::init()
{
    // Created before TMPDIR is redirected, so the root lies in the real temporary folder and not
    // inside the tree of an earlier test.
    m_root = std::make_unique<QTemporaryDir>();
    QVERIFY(m_root->isValid());
    // Every test gets its own socket folders, so no socket of the user's real session is touched.
    QVERIFY(QDir().mkpath(runtimeDir()));
    QVERIFY(QDir().mkpath(tempDir()));
    // mkpath() leaves permissions to the umask, which often lets others read the folder. The
    // runtime folder is accepted only when it is private, so it is set to owner-only, mode 0700,
    // here.
    QFile::setPermissions(runtimeDir(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    qputenv("XDG_RUNTIME_DIR", QFile::encodeName(runtimeDir()));
    // QDir::tempPath() follows TMPDIR on Unix, which brings the fallback socket folder under the
    // test's root too.
    qputenv("TMPDIR", QFile::encodeName(tempDir()));
}

void SingleInstanceTest::cleanup()
{
    // The environment is restored before the tree is removed, so TMPDIR does not keep pointing at
    // a deleted folder when the next init() asks for a temporary directory.
    if (m_hadRuntime)
        qputenv("XDG_RUNTIME_DIR", m_savedRuntime);
    else
        qunsetenv("XDG_RUNTIME_DIR");
    if (m_hadTemp)
        qputenv("TMPDIR", m_savedTemp);
    else
        qunsetenv("TMPDIR");
    m_root.reset();
}

QString SingleInstanceTest::ownSocketFolder() const
{
#ifdef Q_OS_WIN
    return {};
#else
    // Spells out the fallback folder that the code under test should pick by itself: for user id
    // 1000 it is <root>/tmp/velnora-1000. It is built from tempDir() and not from TMPDIR, so a
    // test that changes TMPDIR does not move it.
    return tempDir() + QStringLiteral("/velnora-%1").arg(::geteuid());
#endif
}

void SingleInstanceTest::serverNameFollowsTheCleanedAbsolutePath_data()
{
    QTest::addColumn<QString>("first");
    QTest::addColumn<QString>("second");
    QTest::addColumn<bool>("same");

    // Cleaned first, so that the left-hand spelling is already the canonical one and each row
    // changes a single thing about the right-hand one.
    const QString base = QDir::cleanPath(QDir::tempPath()) + QStringLiteral("/velnora-name");
    QTest::newRow("a trailing separator changes nothing") << base << base + QStringLiteral("/") << true;
    QTest::newRow("a dot segment changes nothing") << base << base + QStringLiteral("/./") << true;
    QTest::newRow("a dot-dot segment changes nothing") << base << base + QStringLiteral("/sub/..") << true;
    QTest::newRow("doubled separators change nothing")
        << base + QStringLiteral("/a/b") << base + QStringLiteral("//a///b") << true;
    QTest::newRow("a relative path counts from the working directory")
        << QDir::currentPath() + QStringLiteral("/relative-data") << QStringLiteral("relative-data") << true;
    // Paths are compared as they are written, without asking the file system whether it ignores
    // case.
    QTest::newRow("letter case makes another instance") << base << base.toUpper() << false;
    QTest::newRow("another folder makes another instance") << base << base + QStringLiteral("2") << false;
}

void SingleInstanceTest::serverNameFollowsTheCleanedAbsolutePath()
{
    QFETCH(QString, first);
    QFETCH(QString, second);
    QFETCH(bool, same);
    const QString name = SingleInstance::serverNameFor(first);
    // Comparing the equality with the expected flag lets one body serve the rows that must match
    // and the rows that must differ.
    QCOMPARE(SingleInstance::serverNameFor(second) == name, same);
    // The object has to derive its name from the folder exactly as the static function does, or a
    // start would look for the primary under a different name.
    QCOMPARE(SingleInstance(second).serverName(), SingleInstance::serverNameFor(second));
}

void SingleInstanceTest::serverNameIsStableAcrossVersions()
{
    // An older and a newer build must find each other, so the derivation is fixed.
    QCOMPARE(SingleInstance::serverNameFor(QStringLiteral("/home/user/.local/share/Velnora")),
             QStringLiteral("velnora-541594f16a3694b5"));
    // The space and the trailing separator pin down the cleaning step as well, not just the
    // derivation from an already clean path.
    QCOMPARE(SingleInstance::serverNameFor(QStringLiteral("/data/Velnora Daten/")),
             QStringLiteral("velnora-a58070118eaa1beb"));
}

void SingleInstanceTest::requestIsOneCompactJsonLine()
{
    // An empty list still makes a full request, since a start without files also has to reach the
    // running window.
    QCOMPARE(InstanceProtocol::encodeRequest({}), QByteArray("{\"paths\":[]}\n"));
    QCOMPARE(InstanceProtocol::encodeRequest({QStringLiteral("/a b/c.txt"), QStringLiteral("/d")}),
             QByteArray("{\"paths\":[\"/a b/c.txt\",\"/d\"]}\n"));

    // Line breaks inside a path are escaped, so the request stays one line.
    const QStringList awkward = {QStringLiteral("/tmp/two\nlines.txt"),
                                 QStringLiteral("/tmp/\"quoted\" \\ €.txt")};
    const QByteArray line = InstanceProtocol::encodeRequest(awkward);
    // The line feed marks the end of a request, so exactly one may appear, at the very end. A raw
    // one inside a path would make the server cut the request there.
    QCOMPARE(line.count('\n'), 1);
    QVERIFY(line.endsWith('\n'));
    // decodeRequest() takes the line without its line feed, hence chopped(1).
    QCOMPARE(InstanceProtocol::decodeRequest(line.chopped(1)), awkward);

    // A name that is not UTF-8 travels in its escaped form, as plain ASCII, and arrives
    // with its bytes, distinct from a name that holds U+FFFD itself.
    const QStringList names = {decodeFileName("/tmp/a\xff"
                                              "b.txt"),
                               decodeFileName("/tmp/a\xef\xbf\xbd"
                                              "b.txt")};
    const QByteArray request = InstanceProtocol::encodeRequest(names);
    QVERIFY(QString::fromLatin1(request).toLatin1() == request);
    // The odd byte must not travel raw: JSON is UTF-8 text, and requestDecoding() shows that a
    // line with invalid UTF-8 yields no paths at all.
    QVERIFY(!request.contains('\xff'));
    const QStringList arrived = InstanceProtocol::decodeRequest(request.chopped(1));
    QCOMPARE(arrived, names);
#ifndef Q_OS_WIN
    // Going back to bytes must restore the original 0xff. The literal is written in two parts
    // because "b" is a hexadecimal digit, and "\xffb" would be read as one longer escape.
    QCOMPARE(encodeFileName(arrived.value(0)), QByteArray("/tmp/a\xff"
                                                          "b.txt"));
#endif
}

void SingleInstanceTest::requestDecoding_data()
{
    // An empty list stands both for a valid request without paths and for text that cannot be
    // used. The caller cannot tell them apart from the result; serverAnswersEveryCompleteLine()
    // expects "OK" and one signal in both cases.
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QStringList>("paths");

    QTest::newRow("paths come out in order")
        << QByteArray(R"({"paths":["/b","/a","/c"]})") << QStringList{"/b", "/a", "/c"};
    QTest::newRow("a number, an empty string and a path give the path")
        << QByteArray(R"({"paths":[7,"","/x"]})") << QStringList{"/x"};
    // Nested values are skipped whole and not searched: "/y" inside the array and "/z" inside the
    // object do not count as paths.
    QTest::newRow("null, booleans, arrays and objects are skipped")
        << QByteArray(R"({"paths":[null,true,["/y"],{"p":"/z"},"/x"]})") << QStringList{"/x"};
    QTest::newRow("an empty array gives no paths") << QByteArray(R"({"paths":[]})") << QStringList{};
    QTest::newRow("paths as a single string gives none") << QByteArray(R"({"paths":"/a"})") << QStringList{};
    QTest::newRow("an object without paths gives none") << QByteArray(R"({"files":["/a"]})") << QStringList{};
    QTest::newRow("other keys beside paths are ignored")
        << QByteArray(R"({"cwd":"/w","paths":["/a"]})") << QStringList{"/a"};
    QTest::newRow("a top-level array is not a request") << QByteArray(R"(["/a"])") << QStringList{};
    QTest::newRow("text that is not JSON gives none") << QByteArray("open /a please") << QStringList{};
    QTest::newRow("cut-off JSON gives none") << QByteArray(R"({"paths":["/a")") << QStringList{};
    QTest::newRow("an empty line gives none") << QByteArray() << QStringList{};
    QTest::newRow("bytes that are not UTF-8 give none")
        << QByteArray("{\"paths\":[\"/\xff\xfe\"]}") << QStringList{};
}

void SingleInstanceTest::requestDecoding()
{
    QFETCH(QByteArray, line);
    QFETCH(QStringList, paths);
    QCOMPARE(InstanceProtocol::decodeRequest(line), paths);
}

void SingleInstanceTest::laterStartsHandTheirPathsToTheFirst()
{
    SingleInstance primary(dataDir());
    // The first start finds no lock and becomes primary. The spy is attached only after this, so
    // it counts requests from later starts alone.
    QCOMPARE(primary.handOver({}), HandOverResult::Primary);
    QVERIFY(primary.isListening());
    QVERIFY(QFileInfo::exists(dataDir() + QStringLiteral("/instance.lock")));
    QSignalSpy opened(&primary, &SingleInstance::openRequested);

    const QStringList three = {dataDir() + QStringLiteral("/one.txt"),
                               dataDir() + QStringLiteral("/zwei.txt"),
                               dataDir() + QStringLiteral("/drei €.log")};
    qint64 elapsedMs = 0;
    QCOMPARE(handOverFromThread(dataDir(), three, &elapsedMs), HandOverResult::HandedOver);
    // Retrying keeps the event loop running, so the check does not depend on whether the signal
    // was already delivered when the client thread ended.
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toStringList(), three);
    qInfo("hand-over of three paths took %lld ms", elapsedMs);

    // An empty list still reaches the window, which then comes to the front.
    QCOMPARE(handOverFromThread(dataDir(), {}), HandOverResult::HandedOver);
    QTRY_COMPARE(opened.count(), 2);
    QCOMPARE(opened.at(1).at(0).toStringList(), QStringList());
    // Once both clients are done, no half-read request may remain in the primary.
    QTRY_COMPARE(primary.pendingConnectionCount(), 0);
}

void SingleInstanceTest::twoDataDirectoriesGiveTwoPrimaries()
{
    SingleInstance first(dataDir(QStringLiteral("one")));
    SingleInstance second(dataDir(QStringLiteral("two")));
    // Different names are what keep the two apart: with a shared name the second could not listen
    // while the first is alive.
    QVERIFY(first.serverName() != second.serverName());
    QCOMPARE(first.handOver({}), HandOverResult::Primary);
    QCOMPARE(second.handOver({}), HandOverResult::Primary);

    QSignalSpy openedFirst(&first, &SingleInstance::openRequested);
    QSignalSpy openedSecond(&second, &SingleInstance::openRequested);
    QCOMPARE(handOverFromThread(dataDir(QStringLiteral("two")), {QStringLiteral("/for/two")}),
             HandOverResult::HandedOver);
    QTRY_COMPARE(openedSecond.count(), 1);
    // A zero here is meaningful because the signal has already arrived at the other primary by
    // then.
    QCOMPARE(openedFirst.count(), 0);
}

void SingleInstanceTest::endingThePrimaryFreesTheLockAndTheName()
{
    auto primary = std::make_unique<SingleInstance>(dataDir());
    QCOMPARE(primary->handOver({}), HandOverResult::Primary);
    // The lock counts as taken even for a probe in the same process, since the file exists and
    // names a process that is still running.
    QVERIFY(!lockIsFree(dataDir()));
    primary.reset();
    // Destroying the primary must remove the file as well as release it, so that the next start
    // has nothing stale to examine.
    QVERIFY(!QFileInfo::exists(dataDir() + QStringLiteral("/instance.lock")));

    SingleInstance next(dataDir());
    QCOMPARE(next.handOver({}), HandOverResult::Primary);
}

void SingleInstanceTest::failedListenReleasesTheLock_data()
{
    QTest::addColumn<QString>("temporaryFolder");
    QTest::addColumn<bool>("spoilOwnFolder");

    // An empty temporaryFolder leaves TMPDIR as init() set it; this row fails because the fallback
    // folder is opened to others.
    QTest::newRow("no private folder for the socket") << QString() << true;
    // Unix socket addresses hold a little over a hundred bytes.
    QTest::newRow("a socket path too long to listen on") << QStringLiteral("x").repeated(120) << false;
}

void SingleInstanceTest::failedListenReleasesTheLock()
{
#ifdef Q_OS_WIN
    QSKIP("named pipes have neither folders nor path limits");
#else
    QFETCH(QString, temporaryFolder);
    QFETCH(bool, spoilOwnFolder);
    // Without a runtime folder the socket has to go into the fallback folder under TMPDIR, which
    // is the one these rows spoil.
    qunsetenv("XDG_RUNTIME_DIR");
    if (!temporaryFolder.isEmpty()) {
        // The folder really is created: 120 characters are fine for a file name but too many for a
        // socket address. Only the length of the address can then make listening fail.
        const QString longTemp = tempDir() + QLatin1Char('/') + temporaryFolder;
        QVERIFY(QDir().mkpath(longTemp));
        qputenv("TMPDIR", QFile::encodeName(longTemp));
    }
    if (spoilOwnFolder) {
        QVERIFY(QDir().mkpath(ownSocketFolder()));
        QVERIFY(::chmod(QFile::encodeName(ownSocketFolder()).constData(), 0755) == 0);
    }

    SingleInstance instance(dataDir());
    // The instance had to take the lock before it tried to listen. Keeping it afterwards would
    // shut out later starts although nobody answers at the address, so the outcome has to be
    // Standalone with the lock free again.
    QCOMPARE(instance.handOver({}), HandOverResult::Standalone);
    QVERIFY(!instance.isListening());
    QVERIFY(lockIsFree(dataDir()));
#endif
}

void SingleInstanceTest::serverAnswersEveryCompleteLine_data()
{
    QTest::addColumn<QList<QByteArray>>("chunks");
    QTest::addColumn<QStringList>("paths");

    const QStringList two = {QStringLiteral("/home/u/a b.txt"), QStringLiteral("/home/u/Übersicht €.md")};
    const QByteArray request = InstanceProtocol::encodeRequest(two);
    QTest::newRow("a whole request in one write") << QList<QByteArray>{request} << two;

    QList<QByteArray> bytes;
    // This gives 58 single-byte chunks, the last of them the line feed.
    for (char byte : request)
        bytes.append(QByteArray(1, byte));
    QTest::newRow("a request written byte by byte") << bytes << two;

    // The first chunk ends in 0xC3 and the second starts with 0x9C, so neither is valid UTF-8
    // alone. The server has to join the bytes before it decodes them.
    const qsizetype inside = request.indexOf("\xc3\x9c") + 1; // between the two bytes of Ü
    QTest::newRow("a request split inside a character")
        << QList<QByteArray>{request.left(inside), request.mid(inside)} << two;
    QTest::newRow("a number, an empty string and a path give the path")
        << QList<QByteArray>{QByteArray("{\"paths\":[1,\"\",\"/x\"]}\n")} << QStringList{"/x"};
    QTest::newRow("a line that is not JSON is answered with no paths")
        << QList<QByteArray>{QByteArray("hello\n")} << QStringList{};
    QTest::newRow("an empty line is answered with no paths")
        << QList<QByteArray>{QByteArray("\n")} << QStringList{};
    // Both requests go out in one write, so the second line can already be waiting when the first
    // is handled, and still has to be ignored.
    QTest::newRow("only the first line of a connection counts")
        << QList<QByteArray>{InstanceProtocol::encodeRequest({"/first"}) +
                             InstanceProtocol::encodeRequest({"/second"})}
        << QStringList{"/first"};
}

void SingleInstanceTest::serverAnswersEveryCompleteLine()
{
    QFETCH(QList<QByteArray>, chunks);
    QFETCH(QStringList, paths);

    SingleInstance primary(dataDir());
    QCOMPARE(primary.handOver({}), HandOverResult::Primary);
    QSignalSpy opened(&primary, &SingleInstance::openRequested);

    RawClient client;
    QVERIFY(client.connectTo(primary.serverAddress()));
    for (const QByteArray &chunk : chunks) {
        // Each chunk is flushed at once; left in the socket's buffer, several could go out
        // together and the split under test would be lost. With 58 chunks a pause of 20 ms would
        // add more than a second, so long rows wait 1 ms each.
        client.socket.write(chunk);
        client.socket.flush();
        // A pause between the pieces, so that they reach the server as separate reads; there
        // is no event on the server's side to wait for.
        QTest::qWait(chunks.size() > 4 ? 1 : 20);
    }
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toStringList(), paths);
    QTRY_COMPARE(client.reply, QByteArray("OK\n"));
    // The server ends the connection after its answer; the client does not hang up by itself here.
    QTRY_COMPARE(client.socket.state(), QLocalSocket::UnconnectedState);
    QTRY_COMPARE(primary.pendingConnectionCount(), 0);
    // A second request would come as a signal that does not happen: give it a moment to.
    QTest::qWait(50);
    QCOMPARE(opened.count(), 1);
}

void SingleInstanceTest::requestOfAClientThatGaveUpIsDropped()
{
    SingleInstance primary(dataDir());
    QCOMPARE(primary.handOver({}), HandOverResult::Primary);
    QSignalSpy opened(&primary, &SingleInstance::openRequested);

    // The window is busy (no event loop runs) while a start sends its paths, waits in vain
    // and gives up to open them itself.
    RawClient client;
    // The connection can succeed before the primary's event loop has accepted it, because the
    // system queues it for the listening socket. That is what makes a busy window look reachable
    // to a start.
    QVERIFY(client.connectTo(primary.serverAddress()));
    client.socket.write(InstanceProtocol::encodeRequest({QStringLiteral("/tmp/opened-elsewhere.txt")}));
    // Pushes the bytes out by waiting on this one socket, without running the event loop, so the
    // primary has still seen nothing when abort() closes the connection.
    QVERIFY(client.socket.waitForBytesWritten(2000));
    client.socket.abort();

    // Here the primary first gets to see the connection, with a full request and a closed peer at
    // once. Opening the paths now would open them a second time, since the client has already gone
    // its own way.
    QTRY_COMPARE(primary.pendingConnectionCount(), 0);
    // The dropped request would show as a signal that must not come: give it a moment to.
    QTest::qWait(100);
    QCOMPARE(opened.count(), 0);

    // A client that waits is still served.
    RawClient patient;
    QVERIFY(patient.connectTo(primary.serverAddress()));
    patient.socket.write(InstanceProtocol::encodeRequest({QStringLiteral("/tmp/opened-here.txt")}));
    QTRY_COMPARE(opened.count(), 1);
    QTRY_COMPARE(patient.reply, QByteArray("OK\n"));
}

void SingleInstanceTest::incompleteRequestsLeaveNothingBehind_data()
{
    QTest::addColumn<QByteArray>("sent");
    // The expected pendingConnectionCount() while the client is still connected. It is 0 for a
    // silent client, because a connection counts only once bytes of it are held.
    QTest::addColumn<int>("buffersWhileConnected");

    QTest::newRow("a client that sends nothing") << QByteArray() << 0;
    // The JSON is complete, yet without a line feed it is not a request, so its bytes stay in the
    // buffer.
    QTest::newRow("a request that never ends its line") << QByteArray("{\"paths\":[\"/a\"]}") << 1;
}

void SingleInstanceTest::incompleteRequestsLeaveNothingBehind()
{
    QFETCH(QByteArray, sent);
    QFETCH(int, buffersWhileConnected);

    SingleInstance primary(dataDir());
    QCOMPARE(primary.handOver({}), HandOverResult::Primary);
    QSignalSpy opened(&primary, &SingleInstance::openRequested);

    {
        RawClient client;
        QVERIFY(client.connectTo(primary.serverAddress()));
        if (!sent.isEmpty()) {
            client.socket.write(sent);
            client.socket.flush();
        }
        QTRY_COMPARE(primary.pendingConnectionCount(), qsizetype(buffersWhileConnected));
        // A request read from the unfinished bytes would be a signal that must not come.
        QTest::qWait(100);
        QCOMPARE(opened.count(), 0);
        QVERIFY(client.reply.isEmpty());
        // The hang-up must not be taken as the end of the line: the held bytes are thrown away and
        // not decoded.
        client.socket.disconnectFromServer();
    }
    QTRY_COMPARE(primary.pendingConnectionCount(), 0);
    // Checked apart from the count, so that the total of held bytes must go back to zero too.
    QCOMPARE(primary.pendingBytes(), 0);
    QCOMPARE(opened.count(), 0);

    // The server is still there for the next start.
    QCOMPARE(handOverFromThread(dataDir(), {QStringLiteral("/next")}), HandOverResult::HandedOver);
    QTRY_COMPARE(opened.count(), 1);
}

void SingleInstanceTest::clientsAreAssembledSeparately()
{
    SingleInstance primary(dataDir());
    QCOMPARE(primary.handOver({}), HandOverResult::Primary);
    QSignalSpy opened(&primary, &SingleInstance::openRequested);

    const QByteArray first = InstanceProtocol::encodeRequest({QStringLiteral("/from/first")});
    const QByteArray second = InstanceProtocol::encodeRequest({QStringLiteral("/from/second")});
    RawClient a;
    RawClient b;
    QVERIFY(a.connectTo(primary.serverAddress()));
    QVERIFY(b.connectTo(primary.serverAddress()));
    // Ten bytes are exactly {"paths":[ and the five bytes from the other client are {"pat. Mixed
    // into one buffer they would give broken JSON and no paths.
    a.socket.write(first.left(10));
    a.socket.flush();
    b.socket.write(second.left(5));
    b.socket.flush();
    QTRY_COMPARE(primary.pendingConnectionCount(), 2);
    // The client that connected second finishes first, so its request has to be served while the
    // other is still incomplete. Signals follow the order of completion, not of connection.
    b.socket.write(second.mid(5));
    b.socket.flush();
    QTRY_COMPARE(opened.count(), 1);
    QCOMPARE(opened.at(0).at(0).toStringList(), QStringList{"/from/second"});
    // Only the finished client's buffer may go; the ten bytes of the other must survive, or its
    // remainder below would not make a valid request.
    QCOMPARE(primary.pendingConnectionCount(), 1);
    a.socket.write(first.mid(10));
    a.socket.flush();
    QTRY_COMPARE(opened.count(), 2);
    QCOMPARE(opened.at(1).at(0).toStringList(), QStringList{"/from/first"});
    QTRY_COMPARE(a.reply, QByteArray("OK\n"));
    QTRY_COMPARE(b.reply, QByteArray("OK\n"));
}

void SingleInstanceTest::requestSizeLimit_data()
{
    // Counts the line without its line feed, which is also how the limit is meant.
    QTest::addColumn<qsizetype>("lineBytes");
    QTest::addColumn<bool>("served");

    QTest::newRow("a line of exactly the limit is served") << InstanceProtocol::maxRequestBytes << true;
    QTest::newRow("a line one byte over the limit is dropped")
        << InstanceProtocol::maxRequestBytes + 1 << false;
}

void SingleInstanceTest::requestSizeLimit()
{
    QFETCH(qsizetype, lineBytes);
    QFETCH(bool, served);

    SingleInstance primary(dataDir());
    QCOMPARE(primary.handOver({}), HandOverResult::Primary);
    QSignalSpy opened(&primary, &SingleInstance::openRequested);

    // The shortest request of this shape, {"paths":["/"]}, has 15 bytes. The filler makes up the
    // rest: a line of 100 bytes would need 85 letters. Each "p" takes one byte and needs no
    // escape, so the sum comes out exact, and the check below confirms it.
    const QByteArray frame = InstanceProtocol::encodeRequest({QStringLiteral("/")}).chopped(1);
    const qsizetype filler = lineBytes - frame.size();
    const QString path = QStringLiteral("/") + QString(filler, QLatin1Char('p'));
    const QByteArray line = InstanceProtocol::encodeRequest({path});
    QCOMPARE(line.size(), lineBytes + 1);

    RawClient client;
    QVERIFY(client.connectTo(primary.serverAddress()));
    // Everything but the line feed first: a request under the limit is kept while it grows.
    client.socket.write(line.chopped(1));
    // Waiting for the full count proves that a line at the limit is held and not dropped early.
    // The longer row cannot wait for this, since the server may already have dropped its bytes.
    if (served)
        QTRY_COMPARE(primary.pendingBytes(), lineBytes);
    client.socket.write("\n");
    // Both rows end with the server closing the connection, so this serves as the sign that it has
    // decided. The signal and the reply are compared only afterwards.
    QTRY_COMPARE(client.socket.state(), QLocalSocket::UnconnectedState);
    QCOMPARE(opened.count(), served ? 1 : 0);
    if (served)
        QCOMPARE(opened.at(0).at(0).toStringList(), QStringList{path});
    QCOMPARE(client.reply, served ? QByteArray("OK\n") : QByteArray());
    QTRY_COMPARE(primary.pendingConnectionCount(), 0);
}

void SingleInstanceTest::floodWithoutLineFeedIsDropped()
{
    SingleInstance primary(dataDir());
    QCOMPARE(primary.handOver({}), HandOverResult::Primary);
    QSignalSpy opened(&primary, &SingleInstance::openRequested);

    // Watch the server's buffers and the event loop's pulse while the flood arrives.
    qsizetype largestBuffer = 0;
    qint64 longestPause = 0;
    QElapsedTimer pulse;
    pulse.start();
    QTimer watch;
    watch.setInterval(5);
    connect(&watch, &QTimer::timeout, this, [&] {
        largestBuffer = qMax(largestBuffer, primary.pendingBytes());
        longestPause = qMax(longestPause, pulse.restart());
    });
    watch.start();

    RawClient client;
    QVERIFY(client.connectTo(primary.serverAddress()));
    QElapsedTimer clock;
    clock.start();
    // Ten megabytes without a line feed never form a request, so size alone can end this
    // connection.
    client.socket.write(QByteArray(10 * 1024 * 1024, '{'));
    QTRY_COMPARE_WITH_TIMEOUT(client.socket.state(), QLocalSocket::UnconnectedState, 20000);
    const qint64 droppedAfterMs = clock.elapsed();
    watch.stop();

    QCOMPARE(opened.count(), 0);
    QVERIFY(client.reply.isEmpty());
    // One byte above the limit is allowed, because the server has to see that byte to know that
    // the line is too long.
    QVERIFY2(largestBuffer <= InstanceProtocol::maxRequestBytes + 1,
             qPrintable(QStringLiteral("buffer grew to %1 bytes").arg(largestBuffer)));
    QVERIFY2(longestPause < 1000,
             qPrintable(QStringLiteral("event loop stalled for %1 ms").arg(longestPause)));
    QTRY_COMPARE(primary.pendingConnectionCount(), 0);
    qInfo("10 MB flood dropped after %lld ms; largest buffer %lld bytes; longest pause %lld ms",
          droppedAfterMs, qint64(largestBuffer), longestPause);

    // Dropping one client must not cost the primary its server, so an ordinary start is still
    // served.
    QCOMPARE(handOverFromThread(dataDir(), {QStringLiteral("/after/flood")}), HandOverResult::HandedOver);
    QTRY_COMPARE(opened.count(), 1);
}

void SingleInstanceTest::lockOfNoLiveInstanceIsTakenOver_data()
{
    // "live" and "ended" are keywords that the test replaces with real lock contents, since
    // process ids are known only at run time.
    QTest::addColumn<QByteArray>("lockContents");

    QTest::newRow("an empty lock file") << QByteArray();
    QTest::newRow("a garbled lock file") << QByteArray("\x01\x02not a lock\n\xff\n");
    // Our own process stands in for a program of the same name that got the old id.
    QTest::newRow("a lock naming a live program of our name") << QByteArray("live");
    QTest::newRow("a lock of a process that has ended") << QByteArray("ended");
}

void SingleInstanceTest::lockOfNoLiveInstanceIsTakenOver()
{
    QFETCH(QByteArray, lockContents);
    QVERIFY(QDir().mkpath(dataDir()));
    if (lockContents == "live") {
        // Such a lock looks valid to QLockFile, because the process runs and the name fits. Only
        // the fact that nobody answers at the address shows that its holder is no instance.
        lockContents = lockContentsOfThisProcess(m_root->path());
        QVERIFY(!lockContents.isEmpty());
    } else if (lockContents == "ended") {
#ifdef Q_OS_WIN
        QSKIP("no quick way to own an ended process id here");
#else
        // The child exits at once and is then waited for, which leaves an id that belonged to a
        // real process and is no longer in use. Without waitpid() it would linger as a zombie
        // whose id still exists.
        const pid_t child = ::fork();
        if (child == 0)
            ::_exit(0);
        ::waitpid(child, nullptr, 0);
        QByteArray contents = lockContentsOfThisProcess(m_root->path());
        // Swaps the first line, the process id, and keeps the rest from the line feed on:
        // "900\nprog\nhost\n" with child 901 becomes "901\nprog\nhost\n". Program and machine
        // still match, so the ended process is the only difference.
        lockContents = QByteArray::number(child) + contents.mid(contents.indexOf('\n'));
#endif
    }
    const QString lockPath = dataDir() + QStringLiteral("/instance.lock");
    writeFile(lockPath, lockContents);
    // A socket left behind by the dead holder must not stop the new primary.
    QLocalServer leftover;
    leftover.setSocketOptions(QLocalServer::UserAccessOption);
    QVERIFY(leftover.listen(SingleInstance(dataDir()).serverAddress()));
    leftover.close();

    SingleInstance next(dataDir());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(next.handOver({QStringLiteral("/a")}), HandOverResult::Primary);
    qInfo("took over after %lld ms", clock.elapsed());
    QVERIFY(next.isListening());
    QLockFile probe(lockPath);
    qint64 pid = 0;
    QVERIFY(probe.getLockInfo(&pid, nullptr, nullptr));
    QCOMPARE(pid, QCoreApplication::applicationPid());

    QSignalSpy opened(&next, &SingleInstance::openRequested);
    // Taking over is complete only when the new primary also serves: a later start has to find it
    // at the usual address.
    QCOMPARE(handOverFromThread(dataDir(), {QStringLiteral("/b")}), HandOverResult::HandedOver);
    QTRY_COMPARE(opened.count(), 1);
}

void SingleInstanceTest::lockOfAnAnsweringHolderIsKept()
{
    // The holder accepts the connection but never replies (busy or hung): this start opens
    // its own window and leaves the lock alone.
    QVERIFY(QDir().mkpath(dataDir()));
    const QString lockPath = dataDir() + QStringLiteral("/instance.lock");
    // The contents say nothing useful about the holder. The garbled row of
    // lockOfNoLiveInstanceIsTakenOver() ends in a takeover; here the listening socket alone has to
    // prevent it.
    const QByteArray garbled("busy holder\n");
    writeFile(lockPath, garbled);
    QLocalServer holder;
    holder.setSocketOptions(QLocalServer::UserAccessOption);
    QVERIFY(holder.listen(SingleInstance(dataDir()).serverAddress()));

    SingleInstance next(dataDir());
    // Runs in this thread without an event loop, so the holder cannot even pick up the connection.
    // handOver() therefore has to give up waiting by itself.
    QCOMPARE(next.handOver({QStringLiteral("/a")}), HandOverResult::Standalone);
    QVERIFY(!next.isListening());
    QCOMPARE(readFile(lockPath), garbled);
    // The holder's socket must stay as well, since removing it would cut a busy window off from
    // all later starts.
    QVERIFY(QFileInfo::exists(holder.fullServerName()));
}

void SingleInstanceTest::lockOfAnotherMachineIsKept()
{
    // On a shared home folder the lock may belong to a live window on another machine,
    // which no local socket reaches.
    QVERIFY(QDir().mkpath(dataDir()));
    const QString lockPath = dataDir() + QStringLiteral("/instance.lock");
    // Process id and host are on separate lines. The id belongs to a running process here, but the
    // host line names another machine, so neither that id nor the silent local address says
    // anything about the holder.
    const QByteArray foreign = QByteArray::number(QCoreApplication::applicationPid()) +
                               "\nvelnora\nanother-machine.example\n0123456789abcdef0123456789abcdef\n";
    writeFile(lockPath, foreign);

    SingleInstance next(dataDir());
    QCOMPARE(next.handOver({}), HandOverResult::Standalone);
    // The bytes must be unchanged, which also rules out that the lock was taken and written anew
    // in between.
    QCOMPARE(readFile(lockPath), foreign);
}

void SingleInstanceTest::holderOnItsWayOutIsSucceeded()
{
    // A window closing for a restart: its event loop is over, so it drops connections
    // unanswered, and a moment later it releases the lock.
    QVERIFY(QDir().mkpath(dataDir()));
    auto holder = std::make_unique<QLockFile>(dataDir() + QStringLiteral("/instance.lock"));
    QVERIFY(holder->tryLock(0));
    auto closing = std::make_unique<QLocalServer>();
    closing->setSocketOptions(QLocalServer::UserAccessOption);
    QVERIFY(closing->listen(SingleInstance(dataDir()).serverAddress()));
    int dropped = 0;
    connect(closing.get(), &QLocalServer::newConnection, this, [&] {
        // One signal may stand for several waiting connections, so the queue is emptied each time.
        // abort() closes without sending anything, which the client sees as a dropped connection
        // and not as a slow answer.
        while (QLocalSocket *socket = closing->nextPendingConnection()) {
            ++dropped;
            socket->abort();
            socket->deleteLater();
        }
    });
    // Fires from the event loop that handOverFromThread() keeps running. The server goes first and
    // the lock second, so a start that gets the lock finds the address already free.
    QTimer::singleShot(600, this, [&] {
        closing.reset();
        holder.reset();
    });

    qint64 elapsedMs = 0;
    // The client has to keep trying after a drop: it can become primary only once the lock is
    // released at about 600 ms. Giving up at the first dropped connection would return Standalone.
    QCOMPARE(handOverFromThread(dataDir(), {QStringLiteral("/kept")}, &elapsedMs), HandOverResult::Primary);
    // Shows that the client really met the closing holder and did not merely arrive after the lock
    // was free.
    QVERIFY(dropped > 0);
    QVERIFY2(elapsedMs < 3000, qPrintable(QString::number(elapsedMs)));
    qInfo("succeeded a closing holder after %lld ms", elapsedMs);
}

// The rows follow the order of choice: the runtime folder if it is absolute and private, otherwise
// our own folder under the temporary one. Our own folder is the last resort, so a fault in it
// means refusal and no further search.
void SingleInstanceTest::socketFolderMustBePrivate_data()
{
    QTest::addColumn<QString>("runtimeSetting"); // "private", "open", "relative" or empty for unset
    QTest::addColumn<QString>(
        "ownFolder"); // "missing", "private", "group", "others", "link", "file", "foreign"
    QTest::addColumn<QString>("expected"); // "runtime", "own" or empty for refused

    QTest::newRow("a private runtime folder is used") << "private"
                                                      << "missing"
                                                      << "runtime";
    QTest::newRow("a runtime folder open to others gives way to ours") << "open"
                                                                       << "missing"
                                                                       << "own";
    QTest::newRow("a relative runtime folder gives way to ours") << "relative"
                                                                 << "missing"
                                                                 << "own";
    QTest::newRow("without a runtime folder ours is created") << ""
                                                              << "missing"
                                                              << "own";
    QTest::newRow("our existing private folder is used") << ""
                                                         << "private"
                                                         << "own";
    QTest::newRow("our folder open to the group is refused") << ""
                                                             << "group"
                                                             << "";
    QTest::newRow("our folder open to others is refused") << ""
                                                          << "others"
                                                          << "";
    QTest::newRow("a link in place of our folder is refused") << ""
                                                              << "link"
                                                              << "";
    QTest::newRow("a file in place of our folder is refused") << ""
                                                              << "file"
                                                              << "";
    QTest::newRow("our folder owned by another user is refused") << ""
                                                                 << "foreign"
                                                                 << "";
}

void SingleInstanceTest::socketFolderMustBePrivate()
{
#ifdef Q_OS_WIN
    QSKIP("named pipes need no folder");
#else
    QFETCH(QString, runtimeSetting);
    QFETCH(QString, ownFolder);
    QFETCH(QString, expected);

    // "private" needs no branch, because init() has already set up the runtime folder that way.
    if (runtimeSetting.isEmpty()) {
        qunsetenv("XDG_RUNTIME_DIR");
    } else if (runtimeSetting == QLatin1String("open")) {
        QVERIFY(::chmod(QFile::encodeName(runtimeDir()).constData(), 0755) == 0);
    } else if (runtimeSetting == QLatin1String("relative")) {
        qputenv("XDG_RUNTIME_DIR", "run");
    }

    const QByteArray own = QFile::encodeName(ownSocketFolder());
    if (ownFolder == QLatin1String("private") || ownFolder == QLatin1String("group") ||
        ownFolder == QLatin1String("others") || ownFolder == QLatin1String("foreign")) {
        // mkdir() reduces its mode by the umask, so chmod() sets the exact bits afterwards. 0750
        // lets the group in and 0701 adds a single search bit for others; either must be enough
        // for refusal.
        QVERIFY(::mkdir(own.constData(), 0700) == 0);
        const mode_t mode = ownFolder == QLatin1String("group")    ? 0750
                            : ownFolder == QLatin1String("others") ? 0701
                                                                   : 0700;
        QVERIFY(::chmod(own.constData(), mode) == 0);
        if (ownFolder == QLatin1String("foreign")) {
            if (!runningAsRoot())
                QSKIP("giving a folder to another user needs root");
            // The mode stays 0700, so the owner is the only thing wrong with this folder. The test
            // runs as root at this point, hence any other id is a foreign one.
            QVERIFY(::chown(own.constData(), 65534, 65534) == 0);
        }
    } else if (ownFolder == QLatin1String("link")) {
        // The target is itself a private folder of ours. Code that followed the link would find
        // nothing to object to, so the link as such has to be the reason for refusal.
        const QByteArray target = QFile::encodeName(m_root->filePath(QStringLiteral("elsewhere")));
        QVERIFY(::mkdir(target.constData(), 0700) == 0);
        QVERIFY(::symlink(target.constData(), own.constData()) == 0);
    } else if (ownFolder == QLatin1String("file")) {
        writeFile(ownSocketFolder(), "not a folder");
    }

    QString reason;
    const QString folder = SingleInstance::socketFolder(&reason);
    // A refusal is an empty path together with a reason. It carries through to an empty server
    // address, and the start then runs on its own.
    if (expected.isEmpty()) {
        QVERIFY2(folder.isEmpty(), qPrintable(folder));
        QVERIFY(!reason.isEmpty());
        SingleInstance instance(dataDir());
        QVERIFY(instance.serverAddress().isEmpty());
        QCOMPARE(instance.handOver({}), HandOverResult::Standalone);
        return;
    }
    QCOMPARE(folder, expected == QLatin1String("runtime") ? runtimeDir() : ownSocketFolder());
    // Holds for folders found and for those just created, so a new folder must not depend on the
    // umask.
    QCOMPARE(modeOf(folder), mode_t(0700));
    SingleInstance instance(dataDir());
    QCOMPARE(instance.serverAddress(), folder + QLatin1Char('/') + instance.serverName());
    QCOMPARE(instance.handOver({}), HandOverResult::Primary);
    QVERIFY(QFileInfo(instance.serverAddress()).exists());
#endif
}

void SingleInstanceTest::clientRefusesASocketOfAnotherUser()
{
#ifdef Q_OS_WIN
    QSKIP("named pipes carry their own access list");
#else
    if (!runningAsRoot())
        QSKIP("a socket of another user can only be made as root");
    // A live holder keeps the lock while an impostor's socket waits at the address.
    QVERIFY(QDir().mkpath(dataDir()));
    QLockFile holder(dataDir() + QStringLiteral("/instance.lock"));
    // With the lock taken, the new start cannot become primary and has to turn to the socket at
    // the address.
    QVERIFY(holder.tryLock(0));
    const QString address = SingleInstance(dataDir()).serverAddress();
    QLocalServer impostor;
    QVERIFY(impostor.listen(address));
    // Only the owner of the socket file changes; the server behind it still listens, so a client
    // that skipped the ownership check would connect.
    QVERIFY(::chown(QFile::encodeName(address).constData(), 65534, 65534) == 0);

    SingleInstance next(dataDir());
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(next.handOver({QStringLiteral("/secret/plan.txt")}), HandOverResult::Standalone);
    // The refusal must come without a long wait for an answer, since the user's window opens only
    // after it.
    QVERIFY(clock.elapsed() < 3000);
    // QLocalServer picks up connections from the event loop, so events are handled once before the
    // check. Otherwise a connection that was made could go unnoticed.
    QCoreApplication::processEvents();
    QVERIFY(!impostor.hasPendingConnections());
    QVERIFY(holder.isLocked());
#endif
}

void SingleInstanceTest::serverServesOnlyItsOwnUser_data()
{
    // A negative uid keeps the child under the test's own user. childResult uses the exit codes of
    // exchangeFromChild(), and requests is the number of signals expected.
    QTest::addColumn<int>("uid");
    QTest::addColumn<int>("childResult");
    QTest::addColumn<int>("requests");

    QTest::newRow("the same user is served") << -1 << 0 << 1;
    // The expected 1 means connected but closed without an answer. A 2 would mean that file
    // permissions had stopped the child, which would say nothing about the server's own check.
    QTest::newRow("another user is turned away") << 65534 << 1 << 0;
}

void SingleInstanceTest::serverServesOnlyItsOwnUser()
{
#ifdef Q_OS_WIN
    QSKIP("named pipes carry their own access list");
#else
    QFETCH(int, uid);
    QFETCH(int, childResult);
    QFETCH(int, requests);
    if (uid >= 0 && !runningAsRoot())
        QSKIP("acting as another user needs root");

    SingleInstance primary(dataDir());
    // The primary has to be listening before the modes are loosened below, because a runtime
    // folder open to others would not be chosen in the first place.
    QCOMPARE(primary.handOver({}), HandOverResult::Primary);
    QSignalSpy opened(&primary, &SingleInstance::openRequested);
    const QByteArray address = QFile::encodeName(primary.serverAddress());
    // Open the folder and the socket as if the other checks had failed, so only the
    // server's own look at its peer stands in the way.
    for (const QString &folder : {m_root->path(), runtimeDir()})
        QVERIFY(::chmod(QFile::encodeName(folder).constData(), 0711) == 0);
    // Connecting to a Unix socket needs write permission on its file on Linux, while the folders
    // above it need only the search bit that 0711 grants.
    QVERIFY(::chmod(address.constData(), 0777) == 0);

    const int result =
        exchangeFromChild(address, InstanceProtocol::encodeRequest({QStringLiteral("/planted")}), uid);
    QCOMPARE(result, childResult);
    // A refused peer's request must not arrive late either: give it a moment to.
    QTest::qWait(50);
    QCOMPARE(opened.count(), requests);
    QTRY_COMPARE(primary.pendingConnectionCount(), 0);
#endif
}

// The class with Q_OBJECT is defined in this source file and not in a header, so its moc output is
// included after it. Without that the test slots could not be found by name.
QTEST_MAIN(SingleInstanceTest)
#include "tst_singleinstance.moc"
