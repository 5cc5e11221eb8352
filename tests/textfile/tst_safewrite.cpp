/*
 * Checks SafeWrite against real files in a temporary folder: a save must replace the content whole
 * or leave it as it was, and leave no stray file behind. Most cases call the writer in this
 * process. Cases that need injected faults or another user start this same executable again with
 * helperSwitch; main() then does one write and answers through its exit code and standard output.
 * Both sides build the expected bytes with newContent() from a size alone, so only the path and
 * size cross between processes. Tests that set a backup folder reset it through a scope guard, so
 * that the setting does not reach later tests.
 */
#include "platform/filenames.h"
#include "reliability/smalldisk.h"
#include "testfiles.h"
#include "textfile/safewrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#include <unistd.h>
#endif

#if defined(__SANITIZE_ADDRESS__)
#define VELNORA_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELNORA_ADDRESS_SANITIZER
#endif
#endif

using namespace velnora;
using testsupport::readBytes;

namespace {

// main() takes the helper path only when this is the first argument. The file path and the size
// follow it, and one further argument selects writeSized() instead of the plain write.
const char helperSwitch[] = "--safe-write-helper";

// Goes through QFile rather than SafeWrite, so the starting content of a test does not depend on
// the code being tested.
void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Hidden and system entries are included so that a leftover temporary file shows up even under a
// dot name. The list is sorted by name and can be compared directly. A folder that does not exist
// gives an empty list too.
QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

// The result depends on the size alone, so a test can compare against bytes that a helper process
// wrote without passing them along. A size of 0 gives an empty array.
QByteArray newContent(qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size);
    // The line is 33 bytes long. For a size of 100 the loop stops at 132 bytes after four rounds,
    // and truncate() cuts that back to 100, usually in the middle of a line.
    while (bytes.size() < size)
        bytes += "new line of the replacement text\n";
    bytes.truncate(size);
    return bytes;
}

// Written the way a large save writes: pieces that point into bytes they do not own, with
// the size told in advance and one sync at the end.
bool writeSized(const QString &path, const QByteArray &bytes, qint64 sizeHint, QString *error = nullptr,
                SafeWrite::Outcome *outcome = nullptr)
{
    // Lives outside the lambda because the writer calls the source repeatedly, and each call has
    // to go on where the last one ended.
    qsizetype from = 0;
    return SafeWrite::writeFile(
        path, sizeHint,
        [&bytes, &from](QByteArray *piece) {
            // With 10000 bytes the pieces are 4096, 4096 and 1808 long. After that the start
            // equals the size, so the piece comes out empty, which tells the writer that the
            // content has ended.
            const qsizetype end = qMin(bytes.size(), from + 4096);
            *piece = QByteArray::fromRawData(bytes.constData() + from, end - from);
            from = end;
            return true;
        },
        error, outcome);
}

// Asks for the effective user, which is the one that file access is checked against. Windows
// answers false, so cases that need root are skipped there.
bool isRoot()
{
#ifdef Q_OS_WIN
    return false;
#else
    return ::geteuid() == 0;
#endif
}

} // namespace

// Qt Test feeds each test from the slot of the same name ending in _data and runs init() again for
// every row, so rows of one table start from an empty folder and cannot see each other's files.
class TestSafeWrite : public QObject
{
    Q_OBJECT

private slots:
    // Test mode moves the standard writable locations elsewhere, so nothing kept there can touch
    // the user's real data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();

    void createsAndReplacesFiles();
    void sizedWriteGivesExactlyTheBytes_data();
    void sizedWriteGivesExactlyTheBytes();
    void missingFolderFailsAndCreatesNothing();
    void fullDiskLeavesOriginalIntact_data();
    void fullDiskLeavesOriginalIntact();
    void injectedFaultsAreReported_data();
    void injectedFaultsAreReported();
    void symbolicLinkStaysALink();
    void permissionsAreKept_data();
    void permissionsAreKept();
    void ownerAndGroupAreKept();
    void filesThatCannotBeReplacedAreWrittenInPlace_data();
    void filesThatCannotBeReplacedAreWrittenInPlace();
    void failedInPlaceWriteRestoresTheOldBytes_data();
    void failedInPlaceWriteRestoresTheOldBytes();
    void privateFilesAreTheOwnersAlone_data();
    void privateFilesAreTheOwnersAlone();
    void privateFilesNeverFollowALink();
    void namesThatAreNotUtf8_data();
    void namesThatAreNotUtf8();

private:
    // Owns the folder of the current test. Replacing the pointer in init() destroys the previous
    // object, whose destructor deletes its folder with everything in it.
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSafeWrite::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
    // A failed check in init() keeps the test function from running, so the tests can use m_dir
    // without checking it again.
    QVERIFY(m_dir->isValid());
}

void TestSafeWrite::createsAndReplacesFiles()
{
    const QString path = m_dir->filePath("doc.txt");
    QString error;
    QVERIFY(SafeWrite::writeFile(path, "first", &error));
    QCOMPARE(readBytes(path), "first");
    QVERIFY(SafeWrite::writeFile(path, "second, longer", &error));
    QCOMPARE(readBytes(path), "second, longer");
    // Empty content is a save like any other: the file must shrink to zero bytes, not be refused
    // or removed.
    QVERIFY(SafeWrite::writeFile(path, QByteArray(), &error));
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(folderEntries(m_dir->path()), QStringList{"doc.txt"});
}

void TestSafeWrite::sizedWriteGivesExactlyTheBytes_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<qint64>("sizeHint");
    // 100000 bytes arrive as 24 pieces of 4096 and a last one of 1696, so the end does not fall on
    // a piece boundary.
    QTest::newRow("the size told exactly") << 100000 << qint64(100000);
    QTest::newRow("no size told") << 100000 << qint64(0);
    // Room reserved beyond the end must not become part of the file.
    QTest::newRow("more room told than written") << 5000 << qint64(1 << 20);
    // Here the very first piece is the empty one that ends the content, and the old bytes must
    // still be gone afterwards.
    QTest::newRow("an empty file") << 0 << qint64(0);
}

void TestSafeWrite::sizedWriteGivesExactlyTheBytes()
{
    QFETCH(int, size);
    QFETCH(qint64, sizeHint);
    const QString path = m_dir->filePath("doc.txt");
    writePlain(path, "an older and longer content that the new one replaces whole\n");
    QString error;
    QVERIFY2(writeSized(path, newContent(size), sizeHint, &error), qPrintable(error));
    QCOMPARE(readBytes(path), newContent(size));
    // In the row that tells 1048576 bytes but writes 5000, a file left at its reserved length
    // would be caught here.
    QCOMPARE(QFileInfo(path).size(), qint64(size));
    QCOMPARE(folderEntries(m_dir->path()), QStringList{"doc.txt"});
}

void TestSafeWrite::missingFolderFailsAndCreatesNothing()
{
    const QString path = m_dir->filePath("missing/doc.txt");
    QString error;
    QVERIFY(!SafeWrite::writeFile(path, "text", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
    // An empty listing shows that the writer neither made the missing parent folder nor dropped a
    // temporary file in the folder above it.
    QVERIFY(folderEntries(m_dir->path()).isEmpty());
}

void TestSafeWrite::fullDiskLeavesOriginalIntact_data()
{
    // The first four rows hand over the content as one array; with sized set it comes in pieces
    // with the size told. Both ways must fail equally cleanly on a full disk.
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("sized");
    QTest::newRow("100 bytes") << 100 << false;
    QTest::newRow("10 KB") << 10000 << false;
    QTest::newRow("30 KB") << 30000 << false;
    QTest::newRow("1 MB") << 1000000 << false;
    QTest::newRow("10 KB in pieces, synced once") << 10000 << true;
    QTest::newRow("1 MB in pieces with its size told") << 1000000 << true;
}

void TestSafeWrite::fullDiskLeavesOriginalIntact()
{
    QFETCH(int, size);
    QFETCH(bool, sized);
    // The same write runs twice, first on the full disk and later with room again, so the two
    // results differ only by the state of the disk.
    const auto write = [sized, size](const QString &path, QString *error) {
        return sized ? writeSized(path, newContent(size), size, error)
                     : SafeWrite::writeFile(path, newContent(size), error);
    };
    if (!isRoot())
        QSKIP("mounting a small disk needs root; injectedFaultsAreReported covers a full disk otherwise");
    const QString disk = m_dir->filePath("disk");
    QVERIFY(QDir(m_dir->path()).mkdir("disk"));
    QProcess mount;
    mount.start("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", disk});
    if (!mount.waitForFinished() || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
        QSKIP("a tmpfs cannot be mounted here");
    // Created only once the mount has succeeded, and runs on every way out, including a failed
    // check. The temporary folder could not be removed while something is still mounted inside it.
    const auto unmount = qScopeGuard([&disk] { QProcess::execute("umount", {disk}); });

    const QString path = disk + "/document.txt";
    // 64 lines of 32 bytes make 2048 bytes, which leaves most of the 64 KB for the filler.
    const QByteArray original = QByteArray("original line that must survive\n").repeated(64);
    writePlain(path, original);
    {
        // Fill every last block of the disk.
        QFile filler(disk + "/filler");
        // Unbuffered, so that each write reaches the disk at once and its return value tells
        // whether there was room. A buffer would accept bytes that the disk cannot take.
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(512, 'f');
        // Blocks of 512 bytes fill the disk quickly until one no longer fits whole; the single
        // bytes after that use up what remains.
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("f", 1) == 1) {
        }
    }

    QString error;
    QVERIFY(!write(path, &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readBytes(path), original);
    QCOMPARE(folderEntries(disk), (QStringList{"document.txt", "filler"}));
    // A new private file (a session buffer) that cannot be written leaves no empty file,
    // which would read as an empty text.
    QVERIFY(!SafeWrite::writePrivateFile(disk + "/buffer.txt", newContent(size), &error));
    // The same two names as before, so the failed private write left nothing of its own.
    QCOMPARE(folderEntries(disk), (QStringList{"document.txt", "filler"}));

    // With room again the same write goes through, so the failure above was the full disk.
    QVERIFY(QFile::remove(disk + "/filler"));
    // The 1 MB rows can never fit on a 64 KB disk. The largest remaining size, 30000 bytes, still
    // fits beside the 2048 bytes of the original while both exist.
    if (size < 32 * 1024) {
        QVERIFY2(write(path, &error), qPrintable(error));
        QCOMPARE(readBytes(path), newContent(size));
        QCOMPARE(folderEntries(disk), QStringList{"document.txt"});
    }
}

void TestSafeWrite::injectedFaultsAreReported_data()
{
    // replaced says which content the file must hold afterwards, succeeds what the helper must
    // report. The sized column picks the write in pieces. A helper run has to match both
    // expectations, so a wrong report is caught even when the file is right.
    QTest::addColumn<QString>("failurePoint");
    QTest::addColumn<int>("errorNumber");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("replaced");
    QTest::addColumn<bool>("succeeds");
    QTest::addColumn<bool>("sized");

    // With no failure point the helper still runs under fiu-run, which shows that the wrapper
    // alone does not disturb a write.
    QTest::newRow("no fault writes the file") << "" << 0 << 100 << true << true << false;
    // The error numbers are those of Linux: 28 is ENOSPC, no space left, and 5 is EIO, an
    // input/output error.
    for (int size : {100, 10000, 30000, 1000000})
        QTest::addRow("a full disk at %d bytes", size)
            << "posix/io/rw/write" << 28 << size << false << false << false;
    // The data is synced before the new file takes the old one's name, so a failure here must
    // leave the original in place.
    QTest::newRow("a failing data sync")
        << "posix/io/sync/fdatasync" << 5 << 10000 << false << false << false;
    // By now a complete new copy exists. It has to be removed again, which the folder listing in
    // the test checks.
    QTest::newRow("a failing rename") << "posix/io/dir/rename" << 5 << 10000 << false << false << false;
    // The new file is in place by then: the save has happened, and the doubt about its
    // durability is a note.
    QTest::newRow("a failing sync of the folder")
        << "posix/io/sync/fsync" << 5 << 10000 << true << true << false;
    QTest::newRow("pieces synced once: no fault") << "" << 0 << 1000000 << true << true << true;
    QTest::newRow("pieces synced once: a full disk")
        << "posix/io/rw/write" << 28 << 1000000 << false << false << true;
    QTest::newRow("pieces synced once: a failing data sync")
        << "posix/io/sync/fdatasync" << 5 << 1000000 << false << false << true;
}

// The faults act on a whole process, so the write happens in a helper started through fiu-run.
// This process stays free of them and can inspect the files normally afterwards.
void TestSafeWrite::injectedFaultsAreReported()
{
    QFETCH(QString, failurePoint);
    QFETCH(int, errorNumber);
    QFETCH(int, size);
    QFETCH(bool, replaced);
    QFETCH(bool, succeeds);
    QFETCH(bool, sized);

#ifdef VELNORA_ADDRESS_SANITIZER
    QSKIP("the fault library's malloc wrappers and the address sanitizer's cannot share a process");
#endif
    const QString fiuRun = QStandardPaths::findExecutable("fiu-run");
    if (fiuRun.isEmpty())
        QSKIP("fiu-run (Debian package fiu-utils) is not installed");
    const QString path = m_dir->filePath("document.txt");
    const QByteArray original = "original content\n";
    writePlain(path, original);

    // The -x option loads the wrappers around the POSIX calls, which the failure points starting
    // with posix/ belong to.
    QStringList arguments = {"-x", "-f", ""};
    // For the full disk this becomes "enable name=posix/io/rw/write,failinfo=28", where failinfo
    // is the errno the failing call reports.
    if (!failurePoint.isEmpty())
        arguments += {"-c", QString("enable name=%1,failinfo=%2").arg(failurePoint).arg(errorNumber)};
    arguments += {QCoreApplication::applicationFilePath(), helperSwitch, path, QString::number(size)};
    // The extra argument raises the helper's argc from 4 to 5; main() looks at that count and not
    // at the word.
    if (sized)
        arguments += QStringLiteral("sized");
    QProcess helper;
    helper.start(fiuRun, arguments);
    QVERIFY(helper.waitForFinished(30000));
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    const bool reportedSuccess = helper.exitCode() == 0;
    // The helper itself returns only 0 or 1. Anything higher means that it did not get to give an
    // answer, and its error output is shown instead.
    QVERIFY2(helper.exitCode() <= 1, helper.readAllStandardError().constData());
    const QByteArray report = helper.readAllStandardOutput();

    QCOMPARE(reportedSuccess, succeeds);
    // A failure always says why; a success notes what went wrong after the file was in place.
    QCOMPARE(report.isEmpty(), failurePoint.isEmpty());
    QCOMPARE(readBytes(path), replaced ? newContent(size) : original);
    // Holds for every row, failed or not: a temporary file must be gone in either case.
    QCOMPARE(folderEntries(m_dir->path()), QStringList{"document.txt"});
}

void TestSafeWrite::symbolicLinkStaysALink()
{
#ifdef Q_OS_WIN
    QSKIP("symbolic links need special rights on Windows");
#endif
    QVERIFY(QDir(m_dir->path()).mkdir("real"));
    const QString target = m_dir->filePath("real/target.txt");
    const QString link = m_dir->filePath("link.txt");
    writePlain(target, "old");
    // The link text is relative and counts from the folder of the link, not from the working
    // directory, so the writer has to resolve it that way.
    QVERIFY(QFile::link("real/target.txt", link));

    QString error;
    QVERIFY2(SafeWrite::writeFile(link, "new through the link", &error), qPrintable(error));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), QFileInfo(target).absoluteFilePath());
    QCOMPARE(readBytes(target), "new through the link");
    // Both folders are listed, because a temporary file could be left beside the link as well as
    // beside its target.
    QCOMPARE(folderEntries(m_dir->path()), (QStringList{"link.txt", "real"}));
    QCOMPARE(folderEntries(m_dir->filePath("real")), QStringList{"target.txt"});
}

void TestSafeWrite::permissionsAreKept_data()
{
    QTest::addColumn<int>("mode");
    QTest::newRow("private 0600") << 0600;
    QTest::newRow("group-readable 0640") << 0640;
    QTest::newRow("executable script 0755") << 0755;
}

void TestSafeWrite::permissionsAreKept()
{
#ifdef Q_OS_WIN
    QSKIP("POSIX permission bits");
#else
    QFETCH(int, mode);
    const QString path = m_dir->filePath("script.sh");
    writePlain(path, "#!/bin/sh\n");
    // Set with chmod() because the mode of a newly created file also depends on the umask.
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);

    QVERIFY(SafeWrite::writeFile(path, "#!/bin/sh\necho changed\n"));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // The mask drops the file type from st_mode and keeps the permission bits with setuid, setgid
    // and sticky. A regular file with mode 0640 has st_mode 0100640, which becomes 0640.
    QCOMPARE(int(info.st_mode & 07777), mode);
#endif
}

void TestSafeWrite::ownerAndGroupAreKept()
{
#ifdef Q_OS_WIN
    QSKIP("POSIX owners");
#else
    if (!isRoot())
        QSKIP("only root can hand a file to another user");
    const QString path = m_dir->filePath("users-file.txt");
    writePlain(path, "belongs to nobody");
    const QByteArray native = QFile::encodeName(path);
    // A replacement file created by root would belong to root, so the writer has to hand it to the
    // old owner and group. 65534 is used for both.
    QCOMPARE(::chown(native.constData(), 65534, 65534), 0);

    QVERIFY(SafeWrite::writeFile(path, "still belongs to nobody"));
    struct stat info;
    QCOMPARE(::stat(native.constData(), &info), 0);
    QCOMPARE(info.st_uid, uid_t(65534));
    QCOMPARE(info.st_gid, gid_t(65534));
    QCOMPARE(readBytes(path), "still belongs to nobody");
#endif
}

#ifndef Q_OS_WIN
namespace {

// Tells writing in place from replacing: the first keeps the inode number, the second puts a
// different file under the same name. A failed stat() gives 0.
ino_t inodeOf(const QString &path)
{
    struct stat info;
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_ino : 0;
}

// Runs the helper of this executable as the user nobody; false with a reason when it cannot.
bool writeAsNobody(const QString &path, const QString &backups, int size, QByteArray *report, QString *reason)
{
    const QString setpriv = QStandardPaths::findExecutable("setpriv");
    if (!isRoot() || setpriv.isEmpty()) {
        *reason = "running as another user needs root and setpriv";
        return false;
    }
    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // A backup folder set in this process does not carry over to a new one, so it travels in the
    // environment, and main() sets it before the write.
    environment.insert("SAFE_WRITE_BACKUPS", backups);
    helper.setProcessEnvironment(environment);
    // Changing the user and group ids is not enough: root's supplementary groups could still grant
    // access, so they are cleared as well.
    helper.start(setpriv,
                 {"--reuid=65534", "--regid=65534", "--clear-groups", QCoreApplication::applicationFilePath(),
                  helperSwitch, path, QString::number(size)});
    if (!helper.waitForFinished(30000) || helper.exitStatus() != QProcess::NormalExit ||
        helper.exitCode() > 1) {
        *reason =
            "the helper could not run as nobody: " + QString::fromLocal8Bit(helper.readAllStandardError());
        return false;
    }
    *report = helper.readAllStandardOutput();
    // When the write itself fails, reason stays as the caller passed it and the error text is in
    // report. That lets the caller tell a failed write from a helper that never ran.
    return helper.exitCode() == 0;
}

} // namespace
#endif

void TestSafeWrite::filesThatCannotBeReplacedAreWrittenInPlace_data()
{
    // inPlace is the expected method: true when the file must keep its inode, false when a new
    // file must take its place.
    QTest::addColumn<QString>("situation");
    QTest::addColumn<bool>("inPlace");
    QTest::newRow("a file with a second name") << "hard link" << true;
    QTest::newRow("a writable file in a folder the user may not write") << "read-only folder" << true;
    QTest::newRow("a folder the user may write but not read (a drop box)") << "drop box" << false;
}

void TestSafeWrite::filesThatCannotBeReplacedAreWrittenInPlace()
{
#ifdef Q_OS_WIN
    QSKIP("POSIX links and folder permissions");
#else
    QFETCH(QString, situation);
    QFETCH(bool, inPlace);
    // Everyone may pass through the test folder; the one below is set up per case.
    QCOMPARE(::chmod(QFile::encodeName(m_dir->path()).constData(), 0755), 0);
    const QString folder = m_dir->filePath("folder");
    const QString backups = m_dir->filePath("backups");
    QVERIFY(QDir().mkpath(folder));
    QVERIFY(QDir().mkpath(backups));
    const QString path = folder + "/document.txt";
    const QString otherName = m_dir->filePath("other-name.txt");
    writePlain(path, "original content\n");
    // A rename over the first name would leave the second one pointing at the old content, so only
    // writing in place keeps both names on one file.
    if (situation == "hard link")
        QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(otherName).constData()), 0);
    const ino_t inode = inodeOf(path);
    const int size = 20000;

    QString error;
    QByteArray report;
    // The hard link can be tested in this process. The folder cases need another user, because
    // permission bits do not hold root back.
    if (situation == "hard link") {
        SafeWrite::setBackupFolder(backups);
        const auto reset = qScopeGuard([] { SafeWrite::setBackupFolder(QString()); });
        QVERIFY2(SafeWrite::writeFile(path, newContent(size), &error), qPrintable(error));
        QCOMPARE(readBytes(otherName), newContent(size));
    } else {
        // The file is the user's to write; the folder lets them create nothing, or list nothing.
        QCOMPARE(::chown(QFile::encodeName(path).constData(), 65534, 65534), 0);
        QCOMPARE(::chown(QFile::encodeName(backups).constData(), 65534, 65534), 0);
        if (situation == "drop box") {
            QCOMPARE(::chown(QFile::encodeName(folder).constData(), 65534, 65534), 0);
            // Mode 0300 lets the owner create and rename inside the folder but not read it. That
            // is enough to replace the file, so this case expects a new inode.
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0300), 0);
        } else {
            // The folder stays with the test's own user, so the helper can enter it but create no
            // file there. Only the document itself is open to it for writing.
            QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
        }
        const bool written = writeAsNobody(path, backups, size, &report, &error);
        // A reason without a report means that the helper gave no answer, so the row is skipped.
        // Any other failure counts against the writer.
        if (!written && !error.isEmpty() && report.isEmpty())
            QSKIP(qPrintable(error));
        QVERIFY2(written, report.constData());
        // Syncing a folder that cannot be opened is nothing to report.
        QCOMPARE(report, QByteArray());
        QCOMPARE(::chmod(QFile::encodeName(folder).constData(), 0755), 0);
    }
    QCOMPARE(readBytes(path), newContent(size));
    QCOMPARE(inodeOf(path) == inode, inPlace);
    QCOMPARE(folderEntries(folder), QStringList{"document.txt"});
    // The copy of the old bytes made for a write in place must be gone once the write has
    // succeeded.
    QCOMPARE(folderEntries(backups), QStringList());
#endif
}

void TestSafeWrite::failedInPlaceWriteRestoresTheOldBytes_data()
{
    QTest::addColumn<bool>("fullDisk");
    QTest::newRow("a write stopped halfway") << false;
    QTest::newRow("a disk that fills up halfway") << true;
}

void TestSafeWrite::failedInPlaceWriteRestoresTheOldBytes()
{
#ifdef Q_OS_WIN
    QSKIP("POSIX hard links");
#else
    QFETCH(bool, fullDisk);
    // Lies outside the folder on which the small disk is mounted, so the copy of the old bytes
    // still has room when that disk fills up.
    const QString backups = m_dir->filePath("backups");
    SafeWrite::setBackupFolder(backups);
    const auto reset = qScopeGuard([] { SafeWrite::setBackupFolder(QString()); });
    QString folder = m_dir->filePath("folder");
    QVERIFY(QDir().mkpath(folder));
    std::unique_ptr<testsupport::SmallDisk> disk;
    if (fullDisk) {
        disk = std::make_unique<testsupport::SmallDisk>();
        QString reason;
        if (!disk->mount(folder, 256, &reason))
            QSKIP(qPrintable(reason));
    }
    const QString path = folder + "/document.txt";
    const QString otherName = folder + "/other-name.txt";
    // 1000 lines of 32 bytes make 32000 bytes, a little less than one piece of the new content.
    const QByteArray original = QByteArray("original line that must survive\n").repeated(1000);
    writePlain(path, original);
    QCOMPARE(::link(QFile::encodeName(path).constData(), QFile::encodeName(otherName).constData()), 0);

    // Pieces of 32 KB: the stopped write stops after the second, the full disk takes about 200 KB.
    const QByteArray piece = newContent(32 * 1024);
    int given = 0;
    // The third call stops the write after 65536 bytes were given. That is more than the original
    // held, so restoring must also bring back the old length. On the small disk up to 40 pieces
    // are offered, 1310720 bytes, and the space runs out long before the empty piece that would
    // end the content.
    const auto source = [&](QByteArray *next) {
        ++given;
        if (!fullDisk && given == 3)
            return false;
        *next = given <= 40 ? piece : QByteArray();
        return true;
    };
    // A marker to tell whether the writer sets the text. When the source itself stops the write,
    // the marker must survive, since the source already knows the reason.
    QString error = "untouched";
    QVERIFY(!SafeWrite::writeFile(path, source, &error));
    QCOMPARE(readBytes(path), original);
    QCOMPARE(readBytes(otherName), original);
    if (fullDisk) {
        // The failure says where the copy of the old bytes is, and it is there.
        const QStringList kept = folderEntries(backups);
        QCOMPARE(kept.size(), 1);
        QVERIFY2(error.contains(QDir::toNativeSeparators(QDir(backups).filePath(kept.constFirst()))),
                 qPrintable(error));
        QCOMPARE(readBytes(QDir(backups).filePath(kept.constFirst())), original);
    } else {
        QCOMPARE(error, QString("untouched"));
        // With the old bytes back in the file, the copy is of no more use and must not stay.
        QCOMPARE(folderEntries(backups), QStringList());
    }
#endif
}

void TestSafeWrite::privateFilesAreTheOwnersAlone_data()
{
    // The umasks are octal. 022 takes write access from group and others, while 0 takes nothing
    // away and so shows whether the writer itself asks for a private mode.
    QTest::addColumn<int>("umask");
    QTest::addColumn<int>("oldMode"); // -1: no file before
    QTest::newRow("new, umask 022") << 022 << -1;
    QTest::newRow("new, umask 000") << 0 << -1;
    QTest::newRow("replacing a world-readable file") << 022 << 0644;
    QTest::newRow("replacing a world-writable file, umask 000") << 0 << 0666;
}

void TestSafeWrite::privateFilesAreTheOwnersAlone()
{
#ifdef Q_OS_WIN
    QSKIP("POSIX permission bits");
#else
    QFETCH(int, umask);
    QFETCH(int, oldMode);
    const QString path = m_dir->filePath("buffer.txt");
    if (oldMode >= 0) {
        writePlain(path, "old");
        QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(oldMode)), 0);
    }
    // The umask belongs to the whole process, so the guard puts it back for later tests. The local
    // variable hides the function of the same name, hence the leading colons.
    const mode_t before = ::umask(mode_t(umask));
    const auto restoreUmask = qScopeGuard([before] { ::umask(before); });

    QString error;
    QVERIFY2(SafeWrite::writePrivateFile(path, "password=hunter2\n", &error), qPrintable(error));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
    // Exactly 0600 in every row. Unlike writeFile(), which keeps the mode of the old file, a
    // private write must tighten an existing 0644 or 0666.
    QCOMPARE(int(info.st_mode & 07777), 0600);
    QCOMPARE(readBytes(path), "password=hunter2\n");
#endif
}

void TestSafeWrite::privateFilesNeverFollowALink()
{
#ifdef Q_OS_WIN
    QSKIP("symbolic links need special rights on Windows");
#endif
    const QString outside = m_dir->filePath("outside.txt");
    writePlain(outside, "not the program's");
    const QString link = m_dir->filePath("buffer.txt");
    QVERIFY(QFile::link(outside, link));

    QString error;
    // Where writeFile() writes through a link to its target, the private write must refuse.
    // Otherwise the unsaved text would end up in a file outside its intended place.
    QVERIFY(!SafeWrite::writePrivateFile(link, "unsaved text", &error));
    QVERIFY(!error.isEmpty());
    // The link must not have been swapped for a regular file either; a refusal changes nothing.
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(outside), "not the program's");
    QCOMPARE(folderEntries(m_dir->path()), (QStringList{"buffer.txt", "outside.txt"}));
}

// The test runs itself as the process that faults are injected into.
void TestSafeWrite::namesThatAreNotUtf8_data()
{
    QTest::addColumn<QString>("situation");
    QTest::newRow("replaced") << "plain";
    QTest::newRow("through a symbolic link") << "link";
    QTest::newRow("in place (a second name)") << "hard link";
    QTest::newRow("new file") << "new";
}

void TestSafeWrite::namesThatAreNotUtf8()
{
#ifdef Q_OS_WIN
    QSKIP("File names are UTF-16 on Windows.");
#else
    QFETCH(QString, situation);
    // From here on names are handled as native bytes, because going through QString could already
    // change the name being tested.
    const QByteArray folder = QFile::encodeName(m_dir->path());
    // The byte FF never occurs in UTF-8. The literal is split because a hex escape takes in every
    // hex digit that follows, and the "b" would become part of the number.
    const QByteArray name = folder + "/a\xff"
                                     "b.txt";
    // What Qt makes of the name: a different file, which must never appear.
    const QByteArray lossy = folder + "/a\xef\xbf\xbd"
                                      "b.txt";
    const QByteArray link = folder + "/link\xfe";
    testsupport::RawNames raw;
    raw.track(lossy);
    raw.track(link);
    if (situation != "new") {
        QVERIFY(raw.writeFile(name, "old bytes\n"));
        QCOMPARE(::chmod(name.constData(), 0640), 0);
    } else {
        raw.track(name);
    }
    if (situation == "hard link")
        QCOMPARE(::link(name.constData(), (folder + "/second").constData()), 0);
    if (situation == "link")
        QCOMPARE(::symlink(name.constData(), link.constData()), 0);
    // The writer gets a QString as usual, and it has to turn back into exactly the bytes in name
    // or link for the checks below to pass.
    const QString target = decodeFileName(situation == "link" ? link : name);
    SafeWrite::setBackupFolder(m_dir->filePath("backups"));
    const auto reset = qScopeGuard([] { SafeWrite::setBackupFolder(QString()); });

    QString error;
    SafeWrite::Outcome outcome;
    QVERIFY2(SafeWrite::writeFile(target, QByteArray("new bytes, longer\n"), &error, &outcome),
             qPrintable(error));
    QCOMPARE(testsupport::RawNames::read(name), QByteArray("new bytes, longer\n"));
    QVERIFY(!testsupport::RawNames::exists(lossy));
    // The new text is 18 bytes long, so the stamp must describe the file after the write and not
    // the 10 old bytes.
    QCOMPARE(outcome.stamp.size, qint64(18));
    QCOMPARE(outcome.stamp.mtimeMs, fileStatus(target).mtimeMs);
    QVERIFY(outcome.note.isEmpty());
    struct stat info;
    // lstat() does not follow links, so it shows what stands under the name itself. In the link
    // case this is the target; the link is examined separately below.
    QCOMPARE(::lstat(name.constData(), &info), 0);
    // A new file has no earlier mode to keep, so only the other cases can expect 0640.
    if (situation != "new")
        QCOMPARE(info.st_mode & 07777, mode_t(0640));
    if (situation == "hard link")
        QCOMPARE(readBytes(m_dir->filePath("second")), QByteArray("new bytes, longer\n"));
    if (situation == "link") {
        QCOMPARE(::lstat(link.constData(), &info), 0);
        QVERIFY(S_ISLNK(info.st_mode));
    }
    // No temporary file or backup copy is left behind.
    QList<QByteArray> expected{QByteArray("a\xff"
                                          "b.txt")};
    if (situation == "hard link")
        expected.append("second");
    if (situation == "link")
        expected.append("link\xfe");
    QList<QByteArray> entries = testsupport::RawNames::list(folder);
    // The backup folder may appear in the same folder and is no leftover, so it is taken out
    // before comparing; its content is checked on its own.
    entries.removeAll("backups");
    std::sort(expected.begin(), expected.end());
    QCOMPARE(entries, expected);
    QCOMPARE(folderEntries(m_dir->filePath("backups")), QStringList());
#endif
}

// Serves both as the test runner and as the helper. The helper path returns before QtTest sees the
// arguments, so the path and size are never taken for test options.
int main(int argc, char **argv)
{
    // Four arguments, counting the program name, ask for the plain write and five for the write in
    // pieces.
    if ((argc == 4 || argc == 5) && qstrcmp(argv[1], helperSwitch) == 0) {
        const QString path = QString::fromLocal8Bit(argv[2]);
        if (qEnvironmentVariableIsSet("SAFE_WRITE_BACKUPS"))
            SafeWrite::setBackupFolder(qEnvironmentVariable("SAFE_WRITE_BACKUPS"));
        QString error;
        SafeWrite::Outcome outcome;
        const QByteArray bytes = newContent(QByteArray(argv[3]).toLongLong());
        const bool written = argc == 5 ? writeSized(path, bytes, bytes.size(), &error, &outcome)
                                       : SafeWrite::writeFile(path, bytes, &error, &outcome);
        // Standard output carries the note after a success and the error after a failure, and the
        // exit code says which of the two it is. An empty output with code 0 means that nothing
        // went wrong.
        fputs(qPrintable(written ? outcome.note : error), stdout);
        return written ? 0 : 1;
    }
    // Must exist before the tests run, since they ask it for the path of this executable to start
    // the helper.
    QCoreApplication app(argc, argv);
    TestSafeWrite test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_safewrite.moc"
