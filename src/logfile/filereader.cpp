/*
 * Reads a file by offset through one open handle, and tells whether a path still names that file.
 * Elsewhere than on Windows the size, the reads and the identity come from the descriptor, so they
 * keep describing the opened file after it is renamed or replaced. On Windows a lock joins each
 * seek to its read, and identities are empty, so they compare equal.
 */
#include "logfile/filereader.h"

#include "textfile/regularfile.h"

#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velnora {

bool FileReader::open(const QString &path, QString *errorText)
{
    m_path = path;
    return RegularFile::open(m_file, path, errorText, RegularFile::Links::Follow,
                             QIODevice::ReadOnly | QIODevice::Unbuffered);
}

qint64 FileReader::read(qint64 offset, char *buffer, qint64 length) const
{
    if (!m_file.isOpen() || offset < 0 || length <= 0)
        return 0;
#ifdef Q_OS_WIN
    const QMutexLocker locker(&m_lock);
    auto &file = const_cast<QFile &>(m_file);
    if (!file.seek(offset))
        return 0;
    return qMax<qint64>(0, file.read(buffer, length));
#else
    // pread leaves the shared file position alone, so threads need no lock. Short reads are
    // continued and interrupted ones repeated; the end of the file or an error stops the loop, and
    // the bytes read until then still count.
    const int fd = m_file.handle();
    qint64 done = 0;
    while (done < length) {
        const ssize_t got = ::pread(fd, buffer + done, size_t(length - done), off_t(offset + done));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        done += got;
    }
    return done;
#endif
}

QByteArray FileReader::read(qint64 offset, qint64 length) const
{
    // The buffer starts uninitialized, so it must be cut to the bytes really read.
    QByteArray bytes(qMax<qint64>(0, length), Qt::Uninitialized);
    bytes.truncate(read(offset, bytes.data(), length));
    return bytes;
}

qint64 FileReader::size() const
{
    if (!m_file.isOpen())
        return 0;
#ifdef Q_OS_WIN
    return m_file.size();
#else
    struct stat status
    {
    };
    return ::fstat(m_file.handle(), &status) == 0 ? qint64(status.st_size) : 0;
#endif
}

FileReader::Identity FileReader::identity() const
{
#ifdef Q_OS_WIN
    return {};
#else
    struct stat status
    {
    };
    if (!m_file.isOpen() || ::fstat(m_file.handle(), &status) != 0)
        return {};
    return {quint64(status.st_dev), quint64(status.st_ino)};
#endif
}

FileReader::Identity FileReader::identityOf(const QString &path, bool *exists)
{
#ifdef Q_OS_WIN
    if (exists)
        *exists = QFileInfo::exists(path);
    return {};
#else
    struct stat status
    {
    };
    // stat follows symbolic links, as open does, so a link gives its target's identity. Any
    // failure of stat counts as not existing.
    const bool found = ::stat(QFile::encodeName(path).constData(), &status) == 0;
    if (exists)
        *exists = found;
    return found ? Identity{quint64(status.st_dev), quint64(status.st_ino)} : Identity{};
#endif
}

} // namespace velnora
