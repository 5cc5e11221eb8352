/*
 * Opens files for reading only after establishing that they are regular, and reads them up to a
 * byte limit. The POSIX open checks the path first, opens it without blocking, then checks the
 * descriptor it got before handing it to the QFile. The Windows branch relies on QFileInfo and a
 * plain open. Failures pass a reason through an optional string.
 */
#include "textfile/regularfile.h"

#include "platform/filenames.h"

#include <QCoreApplication>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velnora::RegularFile {

namespace {

// Returns false in every case, so a caller can report and leave in one statement.
bool fail(QString *errorText, const QString &reason)
{
    if (errorText)
        *errorText = reason;
    return false;
}

} // namespace

QString notRegularText()
{
    return QCoreApplication::translate("velnora::RegularFile", "keine reguläre Datei");
}

#ifdef Q_OS_WIN

bool isRegular(const QString &path)
{
    return QFileInfo(path).isFile();
}

bool open(QFile &file, const QString &path, QString *errorText, Links links, QIODevice::OpenMode mode)
{
    const QFileInfo info(path);
    if (links == Links::Refuse && info.isSymLink())
        return fail(errorText, notRegularText());
    if (info.exists() && !info.isFile())
        return fail(errorText, notRegularText());
    file.setFileName(path);
    if (!file.open(mode | QIODevice::ReadOnly))
        return fail(errorText, file.errorString());
    return true;
}

#else

bool isRegular(const QString &path)
{
    struct stat status;
    // The mode is looked at only after stat succeeded; before that, status is unset.
    return ::stat(encodeFileName(path).constData(), &status) == 0 && S_ISREG(status.st_mode);
}

bool open(QFile &file, const QString &path, QString *errorText, Links links, QIODevice::OpenMode mode)
{
    const QByteArray name = encodeFileName(path);
    struct stat status;
    // lstat describes the link itself, which is not S_ISREG, so a refused link ends in the check
    // below.
    const int statResult =
        links == Links::Refuse ? ::lstat(name.constData(), &status) : ::stat(name.constData(), &status);
    if (statResult != 0)
        return fail(errorText, qt_error_string(errno));
    if (!S_ISREG(status.st_mode))
        return fail(errorText, notRegularText());

    // O_NONBLOCK: should the path have become a pipe since the check, the open returns at
    // once instead of waiting for a writer.
    int flags = O_RDONLY | O_NONBLOCK | O_CLOEXEC;
    // Catches a link put in place after lstat; the open then fails with ELOOP, reported below as
    // not regular.
    if (links == Links::Refuse)
        flags |= O_NOFOLLOW;
    int fd;
    do {
        fd = ::open(name.constData(), flags);
    } while (fd == -1 && errno == EINTR);
    if (fd == -1)
        return fail(errorText, errno == ELOOP ? notRegularText() : qt_error_string(errno));
    // Asks about the opened descriptor, which a later change of the path cannot affect.
    if (::fstat(fd, &status) != 0 || !S_ISREG(status.st_mode)) {
        ::close(fd);
        return fail(errorText, notRegularText());
    }
    // Reads of a regular file wait for the disk as they always do.
    const int fileFlags = ::fcntl(fd, F_GETFL);
    if (fileFlags == -1 || ::fcntl(fd, F_SETFL, fileFlags & ~O_NONBLOCK) == -1) {
        // Saved first, because close may overwrite errno.
        const int error = errno;
        ::close(fd);
        return fail(errorText, qt_error_string(error));
    }
    // The QFile owns the descriptor only once this succeeds; until then each failure path closes
    // it.
    if (!file.open(fd, mode | QIODevice::ReadOnly, QFileDevice::AutoCloseHandle)) {
        ::close(fd);
        return fail(errorText, file.errorString());
    }
    return true;
}

#endif

bool readAll(QFile &file, qint64 limit, QByteArray *bytes, QString *errorText)
{
    const qint64 expected = qMax(qint64(0), qMin(file.size(), limit));
    QByteArray result(expected, Qt::Uninitialized);
    qint64 done = 0;
    for (;;) {
        // With 100000 bytes expected and a limit of 200000, a full buffer grows to 165536; if the
        // next read gives 0, the result is cut back to 100000.
        if (done == result.size()) {
            if (done >= limit)
                break;
            // Bytes added after the size was taken: read on in modest steps, up to the limit.
            result.resize(qMin(limit, done + qMax(qint64(65536), done / 8)));
        }
        const qint64 got = file.read(result.data() + done, result.size() - done);
        if (got < 0) {
            if (errorText)
                *errorText = file.errorString();
            return false;
        }
        if (got == 0)
            break;
        done += got;
    }
    // Reaching the limit also counts as success, so a result of exactly limit bytes may be only
    // the start of the file. After a read error, bytes is left untouched.
    result.truncate(done);
    *bytes = std::move(result);
    return true;
}

} // namespace velnora::RegularFile
