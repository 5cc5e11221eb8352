#include "textfile/safewrite.h"

#include "platform/filenames.h"
#include "platform/filesync.h"
#include "platform/privatefiles.h"
#include "textfile/inplacebackups.h"
#include "textfile/regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

#ifndef Q_OS_WIN
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velnora::SafeWrite {

namespace {

QString s_backupFolder;

QString writeFailedText()
{
    return QCoreApplication::translate("velnora::SafeWrite", "Die Datei konnte nicht geschrieben werden.");
}

template<typename SaveFile>
bool fail(SaveFile &file, QString *errorText, const QString &reason)
{
    if (errorText)
        *errorText = reason.isEmpty() ? writeFailedText() : reason;
    file.cancelWriting();
    return false;
}

QString sizeMismatchText(qint64 found, qint64 expected)
{
    return QCoreApplication::translate("velnora::SafeWrite", "Auf dem Datenträger stehen %1 statt %2 Bytes.")
        .arg(found)
        .arg(expected);
}

// Opens an existing file by its name, also one whose name Qt cannot pass to the system.
bool openExisting(QFile &file, const QString &path, QIODevice::OpenMode mode, QString *errorText)
{
#ifndef Q_OS_WIN
    if (hasEscapedBytes(path)) {
        int fd;
        do {
            fd = ::open(encodeFileName(path).constData(),
                        ((mode & QIODevice::WriteOnly) ? O_RDWR : O_RDONLY) | O_CLOEXEC);
        } while (fd == -1 && errno == EINTR);
        if (fd == -1) {
            *errorText = qt_error_string(errno);
            return false;
        }
        if (file.open(fd, mode, QFileDevice::AutoCloseHandle))
            return true;
        *errorText = file.errorString();
        ::close(fd);
        return false;
    }
#endif
    file.setFileName(path);
    if (file.open(mode | QIODevice::ExistingOnly))
        return true;
    *errorText = file.errorString();
    return false;
}

#ifndef Q_OS_WIN

// QSaveFile's steps with the name's own bytes, for a name that holds bytes Qt cannot pass to
// the system (QSaveFile's rename would put the new bytes under Qt's reading of the name, a
// second file beside the one the user has open) and for a symbolic link that is to be
// replaced (QSaveFile always writes its target). A new file beside the target of a symbolic
// link, or beside the link itself when it is replaced, with the old file's permission bits
// (else 0666 less the umask), renamed over it on commit.
class RawSaveFile : public QFile
{
public:
    RawSaveFile(const QString &path, Links links)
        : m_path(path)
        , m_links(links)
    {
    }
    ~RawSaveFile() override { cancelWriting(); }

    bool open()
    {
        const QString canonical = m_links == Links::Follow ? canonicalFileName(m_path) : QString();
        m_target = encodeFileName(canonical.isEmpty() ? absoluteFileName(m_path) : canonical);
        const qsizetype slash = m_target.lastIndexOf('/');
        const QByteArray folder = m_target.left(slash + 1);
        struct stat old;
        const bool existed = ::lstat(m_target.constData(), &old) == 0 && !S_ISLNK(old.st_mode);
        int fd = -1;
        for (int attempt = 0; attempt < 100 && fd == -1; ++attempt) {
            m_temporary = folder + '.' + m_target.mid(slash + 1) + '.' +
                          QUuid::createUuid().toString(QUuid::Id128).left(12).toLatin1();
            fd = ::open(m_temporary.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
            if (fd == -1 && errno != EEXIST && errno != EINTR)
                break;
        }
        if (fd == -1)
            return failed(errno);
        if ((existed && ::fchmod(fd, old.st_mode & 07777) != 0) ||
            !QFile::open(fd, QIODevice::WriteOnly, QFileDevice::AutoCloseHandle)) {
            const int error = errno;
            ::close(fd);
            ::unlink(m_temporary.constData());
            m_temporary.clear();
            return failed(error);
        }
        return true;
    }

    void cancelWriting()
    {
        if (m_temporary.isEmpty())
            return;
        close();
        ::unlink(m_temporary.constData());
        m_temporary.clear();
    }

    bool commit()
    {
        if (m_temporary.isEmpty())
            return false;
        const bool flushed = flush();
        close();
        if (!flushed || ::rename(m_temporary.constData(), m_target.constData()) != 0) {
            const int error = errno;
            ::unlink(m_temporary.constData());
            m_temporary.clear();
            return failed(error);
        }
        m_temporary.clear();
        return true;
    }

private:
    bool failed(int error)
    {
        setErrorString(qt_error_string(error));
        return false;
    }

    QString m_path;
    Links m_links;
    QByteArray m_target;
    QByteArray m_temporary;
};

#endif

// Copies everything from one open file to another, then flushes and syncs the copy.
bool copyContents(QFile &from, QFile &to, qint64 *copied, QString *reason)
{
    QByteArray buffer(1 << 20, Qt::Uninitialized);
    *copied = 0;
    for (;;) {
        const qint64 got = from.read(buffer.data(), buffer.size());
        if (got < 0) {
            *reason = from.errorString();
            return false;
        }
        if (got == 0)
            break;
        if (to.write(buffer.constData(), got) != got) {
            *reason = to.errorString();
            return false;
        }
        *copied += got;
    }
    if (!to.flush()) {
        *reason = to.errorString();
        return false;
    }
    return FileSync::syncData(to, reason);
}

// The file keeps its inode, and with it its other names, owner and permission bits; a copy of
// its old bytes stands by until the new ones are on the disk.
bool writeInPlace(const QString &path, const Source &source, QString *errorText, Outcome *outcome)
{
    QString reason;
    QFile file;
    if (!openExisting(file, path, QIODevice::ReadWrite, &reason)) {
        if (errorText)
            *errorText = reason;
        return false;
    }

    const QString folder = backupFolder();
    if (!QDir().mkpath(folder)) {
        if (errorText)
            *errorText = QCoreApplication::translate(
                             "velnora::SafeWrite",
                             "Der Ordner für die Sicherungskopie „%1“ kann nicht angelegt werden.")
                             .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    // A start that finds the copy while the lock is held leaves it alone; once the origin is
    // there, a start that finds them without their writer offers the copy back.
    const InPlaceBackups::Names names = InPlaceBackups::newNames(folder, QFileInfo(path).fileName());
    QLockFile lock(names.lock);
    lock.setStaleLockTime(0);
    const QString backupPath = names.backup;
    QFile backup(backupPath);
    qint64 backupSize = 0;
    {
        QFile original;
        QString openError;
        const bool locked = lock.tryLock(0);
        const bool copied = locked && openExisting(original, path, QIODevice::ReadOnly, &openError) &&
                            backup.open(QIODevice::ReadWrite | QIODevice::NewOnly,
                                        QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                            copyContents(original, backup, &backupSize, &reason) &&
                            FileSync::syncFolder(folder, &reason) &&
                            writePrivateFile(names.origin, encodeFileName(path), &reason);
        if (!copied) {
            if (errorText) {
                const QString why = !locked              ? writeFailedText()
                                    : !original.isOpen() ? openError
                                    : !backup.isOpen()   ? backup.errorString()
                                                         : reason;
                *errorText = QCoreApplication::translate(
                                 "velnora::SafeWrite", "Die Sicherungskopie konnte nicht angelegt werden: %1")
                                 .arg(why);
            }
            backup.close();
            QFile::remove(backupPath);
            return false;
        }
    }
    // The file holds a whole text again (the old one or the new): nothing to offer back.
    const auto intact = [&names] { QFile::remove(names.origin); };

    // Puts the old bytes back; true when the file holds them again.
    const auto restore = [&] {
        QString ignored;
        qint64 restored = 0;
        return backup.seek(0) && file.resize(0) && file.seek(0) &&
               copyContents(backup, file, &restored, &ignored) && restored == backupSize &&
               file.size() == backupSize;
    };
    const auto failAndRestore = [&](const QString &why) {
        const bool restored = restore();
        if (restored)
            intact();
        if (errorText) {
            *errorText = (why.isEmpty() ? writeFailedText() : why) + QLatin1String("\n\n") +
                         (restored ? QCoreApplication::translate(
                                         "velnora::SafeWrite",
                                         "Der alte Inhalt wurde zurückgeschrieben; eine Kopie liegt in „%1“.")
                                   : QCoreApplication::translate(
                                         "velnora::SafeWrite",
                                         "Der alte Inhalt konnte nicht zurückgeschrieben werden; er liegt in "
                                         "„%1“."))
                             .arg(QDir::toNativeSeparators(backupPath));
        }
        return false;
    };

    if (!file.resize(0) || !file.seek(0))
        return failAndRestore(file.errorString());
    qint64 total = 0;
    for (QByteArray piece;;) {
        if (!source(&piece)) {
            // Stopped on request: the file is as it was once the copy is back.
            if (restore()) {
                intact();
                backup.remove();
            } else if (errorText) {
                *errorText = QCoreApplication::translate(
                                 "velnora::SafeWrite",
                                 "Der alte Inhalt konnte nicht zurückgeschrieben werden; er liegt in „%1“.")
                                 .arg(QDir::toNativeSeparators(backupPath));
            }
            return false;
        }
        if (file.write(piece) != piece.size() || !file.flush())
            return failAndRestore(file.errorString());
        total += piece.size();
        if (!FileSync::syncData(file, &reason))
            return failAndRestore(reason);
        if (piece.isEmpty())
            break;
    }
    const DiskStamp stamp = DiskStamp::ofOpenFile(file).value_or(DiskStamp{.size = file.size()});
    if (stamp.size != total)
        return failAndRestore(sizeMismatchText(stamp.size, total));
    intact();
    file.close();
    backup.remove();
    if (outcome) {
        outcome->stamp = stamp;
        outcome->note.clear();
    }
    return true;
}

// A negative sizeHint syncs every piece.
bool write(const QString &path, const Source &source, QString *errorText, Outcome *outcome, bool privately,
           qint64 sizeHint = -1, Links links = Links::Follow);

} // namespace

void setBackupFolder(const QString &folder)
{
    s_backupFolder = folder;
}

QString backupFolder()
{
    if (!s_backupFolder.isEmpty())
        return s_backupFolder;
    return QStandardPaths::writableLocation(QStandardPaths::AppLocalDataLocation) + QLatin1String("/backups");
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *errorText)
{
    return writeFile(path, bytes, errorText, nullptr);
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *errorText, Outcome *outcome,
               Links links)
{
    bool given = false;
    return write(
        path,
        [&bytes, &given](QByteArray *piece) {
            *piece = given ? QByteArray() : bytes;
            given = true;
            return true;
        },
        errorText, outcome, false, -1, links);
}

bool writeFile(const QString &path, const Source &source, QString *errorText)
{
    return writeFile(path, source, errorText, nullptr);
}

bool writePrivateFile(const QString &path, const QByteArray &bytes, QString *errorText)
{
    if (QFileInfo(path).isSymLink()) {
        if (errorText)
            *errorText = RegularFile::notRegularText();
        return false;
    }
    // The file at path is never opened, created or truncated: until the rename it stays the
    // old one, so that a crash leaves the old text or the new, never an empty file.
    bool given = false;
    const Source whole = [&bytes, &given](QByteArray *piece) {
        *piece = given ? QByteArray() : bytes;
        given = true;
        return true;
    };
    return write(path, whole, errorText, nullptr, true);
}

bool writeFile(const QString &path, const Source &source, QString *errorText, Outcome *outcome)
{
    return write(path, source, errorText, outcome, false);
}

bool writeFile(const QString &path, qint64 sizeHint, const Source &source, QString *errorText,
               Outcome *outcome, Links links)
{
    return write(path, source, errorText, outcome, false, qMax<qint64>(sizeHint, 0), links);
}

namespace {

// The new file beside the old one: QSaveFile, or its stand-in for a name Qt cannot pass on.
template<typename SaveFile>
bool replaceBy(SaveFile &file, const QString &path, const Source &source, QString *errorText,
               Outcome *outcome, qint64 sizeHint, Links links)
{
    QString reason;
    const bool syncEachPiece = sizeHint < 0;
    if (!syncEachPiece && !FileSync::reserveSpace(file, sizeHint, &reason))
        return fail(file, errorText, reason);
    // The old bytes' cache would only be freed by the rename at the end; freed now, the
    // new bytes take its memory (a save of 100 MB took twice as long without).
    if (sizeHint >= (1 << 20))
        FileSync::releaseCachedBytes(path);
    qint64 total = 0;
    bool synced = false;
    for (QByteArray piece;;) {
        if (!source(&piece)) {
            file.cancelWriting();
            return false;
        }
        // An empty file is flushed and synced all the same.
        if (piece.isEmpty() && synced)
            break;
        // Handed to the system a megabyte at a time: a write of many megabytes in one call
        // makes the kernel look for large pages for its cache, and compacting memory for them
        // can take longer than the write itself (8 MB calls were 2-5 times slower than 1 MB
        // ones for the same file and sync).
        constexpr qsizetype writeBytes = 1 << 20;
        for (qsizetype at = 0; at < piece.size(); at += writeBytes) {
            const qsizetype length = qMin(writeBytes, piece.size() - at);
            if (file.write(piece.constData() + at, length) != length)
                return fail(file, errorText, file.errorString());
        }
        total += piece.size();
        if (!syncEachPiece && !piece.isEmpty())
            continue;
        // The buffered tail of a small file only reaches the disk here; a full disk shows up
        // now or never, because commit() would not report it.
        if (!file.flush())
            return fail(file, errorText, file.errorString());
        if (!FileSync::syncData(file, &reason))
            return fail(file, errorText, reason);
        synced = true;
        if (piece.isEmpty())
            break;
    }
    // The file that replaces a link takes nothing from the file the link led to.
    if (links == Links::Follow && fileStatus(path).exists &&
        !FileSync::copyOwner(file, absoluteFileName(path), &reason))
        return fail(file, errorText, reason);
    // The stamp of these bytes, before the rename puts them where another program may
    // change them at once.
    std::optional<DiskStamp> stamp = DiskStamp::ofOpenFile(file);
    if (!file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }

    // From here on the new bytes are the file: what goes wrong now is a note, not a failure.
    QString note;
    const FileStatus written = fileStatus(path);
    if (!stamp)
        stamp = DiskStamp{.mtimeMs = written.mtimeMs, .size = total};
    if (written.size != total)
        note = sizeMismatchText(written.size, total);
    const QString folder = QFileInfo(canonicalFileName(path)).absolutePath();
    if (!FileSync::syncFolder(folder, &reason) && note.isEmpty())
        note = reason;
    if (outcome) {
        outcome->stamp = *stamp;
        outcome->note = note;
    }
    return true;
}

// QSaveFile gives the new file the permission bits of the old one, and 0666 less the umask
// when there is none; the program's own files are their owner's alone before a byte goes in.
template<typename SaveFile>
bool restrictNewFile(SaveFile &file, QString *errorText)
{
    QString reason;
    if (PrivateFiles::restrict(file, &reason))
        return true;
    return fail(file, errorText, reason);
}

bool write(const QString &path, const Source &source, QString *errorText, Outcome *outcome, bool privately,
           qint64 sizeHint, Links links)
{
    const bool replaceLink = links == Links::Replace && !symbolicLinkTarget(path).isEmpty();
    // A new file beside the old one would need a folder we may create files in, and would
    // leave the old bytes under the file's other names.
    const FileStatus existing = fileStatus(path);
    // The program's own files are always replaced, so that a link in their place is never
    // written through; so is a link that is to be replaced.
    if (!privately && !replaceLink && existing.exists && !existing.isDir) {
        const QString target = canonicalFileName(path);
        if (!target.isEmpty() &&
            (!FileSync::canCreateIn(QFileInfo(target).absolutePath()) || FileSync::linkCount(target) > 1))
            return writeInPlace(target, source, errorText, outcome);
    }

#ifndef Q_OS_WIN
    if (hasEscapedBytes(path) || replaceLink) {
        RawSaveFile file(path, links);
        if (!file.open())
            return fail(file, errorText, file.errorString());
        if (privately && !restrictNewFile(file, errorText))
            return false;
        return replaceBy(file, path, source, errorText, outcome, sizeHint, links);
    }
#else
    // No rename replaces a link here without following it: the link goes first.
    if (replaceLink && !QFile::remove(path)) {
        if (errorText)
            *errorText = writeFailedText();
        return false;
    }
#endif
    // QSaveFile writes to the target of a symbolic link and gives the new file the
    // permission bits of the old one; owner and group are ours to keep.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file, errorText, file.errorString());
    if (privately && !restrictNewFile(file, errorText))
        return false;
    return replaceBy(file, path, source, errorText, outcome, sizeHint, links);
}

} // namespace

} // namespace velnora::SafeWrite
