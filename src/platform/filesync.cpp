#include "platform/filesync.h"

#include "platform/filenames.h"

#include <QFile>

#ifdef Q_OS_WIN
#include <io.h>
#include <windows.h>
#else
#include <cerrno>
#include <fcntl.h>
#ifdef Q_OS_LINUX
#include <linux/falloc.h>
#endif
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velnora::FileSync {

#ifdef Q_OS_WIN

bool syncData(QFileDevice &file, QString *errorText)
{
    const intptr_t osHandle = _get_osfhandle(file.handle());
    if (osHandle == -1 || !FlushFileBuffers(reinterpret_cast<HANDLE>(osHandle))) {
        if (errorText)
            *errorText = qt_error_string(int(GetLastError()));
        return false;
    }
    return true;
}

bool copyOwner(QFileDevice &, const QString &, QString *)
{
    // Files on Windows inherit their access rights from the folder; there is no owner
    // to hand over.
    return true;
}

bool reserveSpace(QFileDevice &, qint64, QString *)
{
    return true;
}

void releaseCachedBytes(const QString &) {}

bool syncFolder(const QString &, QString *)
{
    return true;
}

bool stampOf(QFileDevice &file, qint64 *mtimeMs, qint64 *size)
{
    const intptr_t osHandle = _get_osfhandle(file.handle());
    BY_HANDLE_FILE_INFORMATION info;
    if (osHandle == -1 || !GetFileInformationByHandle(reinterpret_cast<HANDLE>(osHandle), &info))
        return false;
    // FILETIME counts 100 ns steps since 1601.
    const qint64 ticks =
        (qint64(info.ftLastWriteTime.dwHighDateTime) << 32) | info.ftLastWriteTime.dwLowDateTime;
    *mtimeMs = (ticks - 116444736000000000LL) / 10000;
    *size = (qint64(info.nFileSizeHigh) << 32) | info.nFileSizeLow;
    return true;
}

quint64 changeIdentity(const QString &)
{
    return 0;
}

bool canCreateIn(const QString &)
{
    // Access rights on Windows come from the folder's list, which a test of the mode bits
    // cannot read; the rename path reports a refusal itself.
    return true;
}

int linkCount(const QString &)
{
    return 1;
}

#else

namespace {

bool fail(QString *errorText, int error)
{
    if (errorText)
        *errorText = qt_error_string(error);
    return false;
}

int retryOnInterrupt(auto call)
{
    int result;
    do {
        result = call();
    } while (result == -1 && errno == EINTR);
    return result;
}

bool isPermissionError(int error)
{
    // EINVAL: the owner has no mapping in this user namespace; EOPNOTSUPP: the file
    // system (FAT, some network mounts) has no owners to set.
    return error == EPERM || error == EACCES || error == EINVAL || error == EOPNOTSUPP;
}

} // namespace

bool syncData(QFileDevice &file, QString *errorText)
{
    const int fd = file.handle();
#ifdef Q_OS_DARWIN
    const int result = retryOnInterrupt([fd] { return ::fsync(fd); });
#else
    const int result = retryOnInterrupt([fd] { return ::fdatasync(fd); });
#endif
    return result == 0 || fail(errorText, errno);
}

bool copyOwner(QFileDevice &file, const QString &referencePath, QString *errorText)
{
    const QByteArray reference = encodeFileName(referencePath);
    struct stat wanted;
    if (::stat(reference.constData(), &wanted) != 0)
        return errno == ENOENT || fail(errorText, errno);
    const int fd = file.handle();
    struct stat current;
    if (::fstat(fd, &current) != 0)
        return fail(errorText, errno);
    if (current.st_uid == wanted.st_uid && current.st_gid == wanted.st_gid)
        return true;
    if (retryOnInterrupt([&] { return ::fchown(fd, wanted.st_uid, wanted.st_gid); }) == 0)
        return true;
    if (!isPermissionError(errno))
        return fail(errorText, errno);
    // A user who may not give the file away may still keep its group when a member of it.
    if (current.st_gid != wanted.st_gid &&
        retryOnInterrupt([&] { return ::fchown(fd, uid_t(-1), wanted.st_gid); }) != 0 &&
        !isPermissionError(errno))
        return fail(errorText, errno);
    return true;
}

bool reserveSpace(QFileDevice &file, qint64 bytes, QString *errorText)
{
#ifdef Q_OS_LINUX
    if (bytes <= 0)
        return true;
    const int fd = file.handle();
    if (retryOnInterrupt([&] { return ::fallocate(fd, FALLOC_FL_KEEP_SIZE, 0, off_t(bytes)); }) == 0)
        return true;
    return errno != ENOSPC || fail(errorText, errno);
#else
    Q_UNUSED(file)
    Q_UNUSED(bytes)
    Q_UNUSED(errorText)
    return true;
#endif
}

void releaseCachedBytes(const QString &path)
{
#ifdef Q_OS_LINUX
    const QByteArray name = encodeFileName(path);
    const int fd = retryOnInterrupt(
        [&] { return ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NOCTTY | O_NONBLOCK); });
    if (fd < 0)
        return;
    ::posix_fadvise(fd, 0, 0, POSIX_FADV_DONTNEED);
    ::close(fd);
#else
    Q_UNUSED(path)
#endif
}

bool syncFolder(const QString &folderPath, QString *errorText)
{
    const QByteArray folder = encodeFileName(folderPath);
    const int fd =
        retryOnInterrupt([&] { return ::open(folder.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); });
    // Nothing to sync where the folder cannot be opened: a folder the user may write to but
    // not read.
    if (fd < 0)
        return true;
    const int result = retryOnInterrupt([fd] { return ::fsync(fd); });
    const int error = errno;
    ::close(fd);
    // Some file systems cannot sync a folder at all; there is nothing more to make durable.
    if (result != 0 && error != EINVAL && error != ENOTSUP && error != EOPNOTSUPP)
        return fail(errorText, error);
    return true;
}

bool stampOf(QFileDevice &file, qint64 *mtimeMs, qint64 *size)
{
    struct stat info;
    if (::fstat(file.handle(), &info) != 0)
        return false;
#ifdef Q_OS_DARWIN
    const struct timespec &time = info.st_mtimespec;
#else
    const struct timespec &time = info.st_mtim;
#endif
    *mtimeMs = qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
    *size = info.st_size;
    return true;
}

quint64 changeIdentity(const QString &path)
{
    struct stat info;
    if (::stat(encodeFileName(path).constData(), &info) != 0)
        return 0;
#ifdef Q_OS_DARWIN
    const struct timespec &time = info.st_ctimespec;
#else
    const struct timespec &time = info.st_ctim;
#endif
    const quint64 nanoseconds = quint64(time.tv_sec) * 1000000000ULL + quint64(time.tv_nsec);
    return (nanoseconds ^ (quint64(info.st_ino) * 0x9E3779B97F4A7C15ULL)) | 1;
}

bool canCreateIn(const QString &folderPath)
{
    return ::access(encodeFileName(folderPath).constData(), W_OK | X_OK) == 0;
}

int linkCount(const QString &path)
{
    struct stat info;
    if (::stat(encodeFileName(path).constData(), &info) != 0)
        return 1;
    return int(qMax<nlink_t>(info.st_nlink, 1));
}

#endif

} // namespace velnora::FileSync
