#include "platform/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <cerrno>
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velnora::PrivateFiles {

#ifdef Q_OS_WIN

bool makeFolder(const QString &path, QString *errorText)
{
    if (QDir().mkpath(path))
        return true;
    if (errorText)
        *errorText = QStringLiteral("%1: %2").arg(QDir::toNativeSeparators(path), qt_error_string());
    return false;
}

bool restrict(QFileDevice &, QString *)
{
    return true;
}

bool tighten(const QString &, QString *)
{
    return true;
}

#else

namespace {

bool fail(QString *errorText, const QByteArray &path, int error)
{
    if (errorText)
        *errorText = QStringLiteral("%1: %2").arg(QFile::decodeName(path), qt_error_string(error));
    return false;
}

// Remembers the first failure; the walk goes on, since a folder that cannot be changed may
// still hold files that can.
struct Walk
{
    QString *errorText;
    bool ok = true;

    void failed(const QByteArray &path, int error)
    {
        if (ok)
            fail(errorText, path, error);
        ok = false;
    }
};

void tightenBelow(const QByteArray &path, Walk &walk)
{
    struct stat status;
    if (::lstat(path.constData(), &status) != 0)
        return walk.failed(path, errno);
    if (S_ISLNK(status.st_mode))
        return;
    // Rights are only ever taken away: a folder the user made read-only stays so.
    const mode_t wanted = status.st_mode & (S_ISREG(status.st_mode) ? (S_IRUSR | S_IWUSR) : S_IRWXU);
    if ((status.st_mode & 07777) != wanted && ::chmod(path.constData(), wanted) != 0)
        walk.failed(path, errno);
    if (!S_ISDIR(status.st_mode))
        return;
    DIR *dir = ::opendir(path.constData());
    if (!dir)
        return walk.failed(path, errno);
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name != "." && name != "..")
            tightenBelow(path + '/' + name, walk);
    }
    ::closedir(dir);
}

} // namespace

bool makeFolder(const QString &path, QString *errorText)
{
    const QString clean = QDir::cleanPath(QDir(path).absolutePath());
    QStringList missing;
    for (QString at = clean; !QFile::exists(at); at = QFileInfo(at).path()) {
        missing.prepend(at);
        if (QFileInfo(at).path() == at)
            break;
    }
    for (const QString &folder : std::as_const(missing)) {
        const QByteArray name = QFile::encodeName(folder);
        if (::mkdir(name.constData(), S_IRWXU) != 0 && errno != EEXIST)
            return fail(errorText, name, errno);
        // mkdir takes the umask off the mode, which may leave the owner less than it needs.
        if (::chmod(name.constData(), S_IRWXU) != 0)
            return fail(errorText, name, errno);
    }
    if (!QFileInfo(clean).isDir())
        return fail(errorText, QFile::encodeName(clean), ENOTDIR);
    return true;
}

bool restrict(QFileDevice &file, QString *errorText)
{
    if (::fchmod(file.handle(), S_IRUSR | S_IWUSR) != 0) {
        if (errorText)
            *errorText = qt_error_string(errno);
        return false;
    }
    return true;
}

bool tighten(const QString &folder, QString *errorText)
{
    Walk walk{errorText};
    // The folder itself may be a link the user made to put the data elsewhere; below it,
    // no link is followed.
    const QString target = QFileInfo(folder).canonicalFilePath();
    tightenBelow(QFile::encodeName(target.isEmpty() ? folder : target), walk);
    return walk.ok;
}

#endif

} // namespace velnora::PrivateFiles
