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

const char helperSwitch[] = "--safe-write-helper";

void writePlain(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

QStringList folderEntries(const QString &folder)
{
    return QDir(folder).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                  QDir::Name);
}

QByteArray newContent(qsizetype size)
{
    QByteArray bytes;
    bytes.reserve(size);
    while (bytes.size() < size)
        bytes += "new line of the replacement text\n";
    bytes.truncate(size);
    return bytes;
}

bool isRoot()
{
#ifdef Q_OS_WIN
    return false;
#else
    return ::geteuid() == 0;
#endif
}

} // namespace

class TestSafeWrite : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();

    void createsAndReplacesFiles();
    void missingFolderFailsAndCreatesNothing();
    void fullDiskLeavesOriginalIntact_data();
    void fullDiskLeavesOriginalIntact();
    void injectedFaultsAreReported_data();
    void injectedFaultsAreReported();
    void symbolicLinkStaysALink();
    void permissionsAreKept_data();
    void permissionsAreKept();
    void ownerAndGroupAreKept();
    void privateFilesAreTheOwnersAlone_data();
    void privateFilesAreTheOwnersAlone();
    void privateFilesNeverFollowALink();

private:
    std::unique_ptr<QTemporaryDir> m_dir;
};

void TestSafeWrite::init()
{
    m_dir = std::make_unique<QTemporaryDir>();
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
    QVERIFY(SafeWrite::writeFile(path, QByteArray(), &error));
    QCOMPARE(QFileInfo(path).size(), 0);
    QCOMPARE(folderEntries(m_dir->path()), QStringList{"doc.txt"});
}

void TestSafeWrite::missingFolderFailsAndCreatesNothing()
{
    const QString path = m_dir->filePath("missing/doc.txt");
    QString error;
    QVERIFY(!SafeWrite::writeFile(path, "text", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!QFileInfo::exists(path));
    QVERIFY(folderEntries(m_dir->path()).isEmpty());
}

void TestSafeWrite::fullDiskLeavesOriginalIntact_data()
{
    QTest::addColumn<int>("size");
    QTest::newRow("100 bytes") << 100;
    QTest::newRow("10 KB") << 10000;
    QTest::newRow("30 KB") << 30000;
    QTest::newRow("1 MB") << 1000000;
}

void TestSafeWrite::fullDiskLeavesOriginalIntact()
{
    QFETCH(int, size);
    if (!isRoot())
        QSKIP("mounting a small disk needs root; injectedFaultsAreReported covers a full disk otherwise");
    const QString disk = m_dir->filePath("disk");
    QVERIFY(QDir(m_dir->path()).mkdir("disk"));
    QProcess mount;
    mount.start("mount", {"-t", "tmpfs", "-o", "size=64k", "tmpfs", disk});
    if (!mount.waitForFinished() || mount.exitStatus() != QProcess::NormalExit || mount.exitCode() != 0)
        QSKIP("a tmpfs cannot be mounted here");
    const auto unmount = qScopeGuard([&disk] { QProcess::execute("umount", {disk}); });

    const QString path = disk + "/document.txt";
    const QByteArray original = QByteArray("original line that must survive\n").repeated(64);
    writePlain(path, original);
    {
        // Fill every last block of the disk.
        QFile filler(disk + "/filler");
        QVERIFY(filler.open(QIODevice::WriteOnly | QIODevice::Unbuffered));
        const QByteArray block(512, 'f');
        while (filler.write(block) == block.size()) {
        }
        while (filler.write("f", 1) == 1) {
        }
    }

    QString error;
    QVERIFY(!SafeWrite::writeFile(path, newContent(size), &error));
    QVERIFY(!error.isEmpty());
    QCOMPARE(readBytes(path), original);
    QCOMPARE(folderEntries(disk), (QStringList{"document.txt", "filler"}));
    // A new private file (a session buffer) that cannot be written leaves no empty file,
    // which would read as an empty text.
    QVERIFY(!SafeWrite::writePrivateFile(disk + "/buffer.txt", newContent(size), &error));
    QCOMPARE(folderEntries(disk), (QStringList{"document.txt", "filler"}));

    // With room again the same write goes through, so the failure above was the full disk.
    QVERIFY(QFile::remove(disk + "/filler"));
    if (size < 32 * 1024) {
        QVERIFY2(SafeWrite::writeFile(path, newContent(size), &error), qPrintable(error));
        QCOMPARE(readBytes(path), newContent(size));
        QCOMPARE(folderEntries(disk), QStringList{"document.txt"});
    }
}

void TestSafeWrite::injectedFaultsAreReported_data()
{
    QTest::addColumn<QString>("failurePoint");
    QTest::addColumn<int>("errorNumber");
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("replaced");

    QTest::newRow("no fault writes the file") << "" << 0 << 100 << true;
    for (int size : {100, 10000, 30000, 1000000})
        QTest::addRow("a full disk at %d bytes", size) << "posix/io/rw/write" << 28 << size << false;
    QTest::newRow("a failing data sync") << "posix/io/sync/fdatasync" << 5 << 10000 << false;
    QTest::newRow("a failing rename") << "posix/io/dir/rename" << 5 << 10000 << false;
    // The new file is in place by then, but its durability is unknown: say so.
    QTest::newRow("a failing sync of the folder") << "posix/io/sync/fsync" << 5 << 10000 << true;
}

void TestSafeWrite::injectedFaultsAreReported()
{
    QFETCH(QString, failurePoint);
    QFETCH(int, errorNumber);
    QFETCH(int, size);
    QFETCH(bool, replaced);

#ifdef VELNORA_ADDRESS_SANITIZER
    QSKIP("the fault library's malloc wrappers and the address sanitizer's cannot share a process");
#endif
    const QString fiuRun = QStandardPaths::findExecutable("fiu-run");
    if (fiuRun.isEmpty())
        QSKIP("fiu-run (Debian package fiu-utils) is not installed");
    const QString path = m_dir->filePath("document.txt");
    const QByteArray original = "original content\n";
    writePlain(path, original);

    QStringList arguments = {"-x", "-f", ""};
    if (!failurePoint.isEmpty())
        arguments += {"-c", QString("enable name=%1,failinfo=%2").arg(failurePoint).arg(errorNumber)};
    arguments += {QCoreApplication::applicationFilePath(), helperSwitch, path, QString::number(size)};
    QProcess helper;
    helper.start(fiuRun, arguments);
    QVERIFY(helper.waitForFinished(30000));
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    const bool reportedSuccess = helper.exitCode() == 0;
    QVERIFY2(helper.exitCode() <= 1, helper.readAllStandardError().constData());

    QCOMPARE(reportedSuccess, failurePoint.isEmpty());
    QCOMPARE(readBytes(path), replaced ? newContent(size) : original);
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
    QVERIFY(QFile::link("real/target.txt", link));

    QString error;
    QVERIFY2(SafeWrite::writeFile(link, "new through the link", &error), qPrintable(error));
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(QFileInfo(link).symLinkTarget(), QFileInfo(target).absoluteFilePath());
    QCOMPARE(readBytes(target), "new through the link");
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
    QCOMPARE(::chmod(QFile::encodeName(path).constData(), mode_t(mode)), 0);

    QVERIFY(SafeWrite::writeFile(path, "#!/bin/sh\necho changed\n"));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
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
    QCOMPARE(::chown(native.constData(), 65534, 65534), 0);

    QVERIFY(SafeWrite::writeFile(path, "still belongs to nobody"));
    struct stat info;
    QCOMPARE(::stat(native.constData(), &info), 0);
    QCOMPARE(info.st_uid, uid_t(65534));
    QCOMPARE(info.st_gid, gid_t(65534));
    QCOMPARE(readBytes(path), "still belongs to nobody");
#endif
}

void TestSafeWrite::privateFilesAreTheOwnersAlone_data()
{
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
    const mode_t before = ::umask(mode_t(umask));
    const auto restoreUmask = qScopeGuard([before] { ::umask(before); });

    QString error;
    QVERIFY2(SafeWrite::writePrivateFile(path, "password=hunter2\n", &error), qPrintable(error));
    struct stat info;
    QCOMPARE(::stat(QFile::encodeName(path).constData(), &info), 0);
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
    QVERIFY(!SafeWrite::writePrivateFile(link, "unsaved text", &error));
    QVERIFY(!error.isEmpty());
    QVERIFY(QFileInfo(link).isSymLink());
    QCOMPARE(readBytes(outside), "not the program's");
    QCOMPARE(folderEntries(m_dir->path()), (QStringList{"buffer.txt", "outside.txt"}));
}

// The test runs itself as the process that faults are injected into.
int main(int argc, char **argv)
{
    if (argc == 4 && qstrcmp(argv[1], helperSwitch) == 0) {
        const QString path = QString::fromLocal8Bit(argv[2]);
        return SafeWrite::writeFile(path, newContent(QByteArray(argv[3]).toLongLong())) ? 0 : 1;
    }
    QCoreApplication app(argc, argv);
    TestSafeWrite test;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_safewrite.moc"
