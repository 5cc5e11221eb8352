#include "textfile/safewrite.h"

#include "platform/filesync.h"
#include "platform/privatefiles.h"
#include "textfile/regularfile.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QStandardPaths>
#include <QUuid>

namespace velnora::SafeWrite {

namespace {

QString s_backupFolder;

QString writeFailedText()
{
    return QCoreApplication::translate("velnora::SafeWrite", "Die Datei konnte nicht geschrieben werden.");
}

bool fail(QSaveFile &file, QString *errorText, const QString &reason)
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
    QFile file(path);
    if (!file.open(QIODevice::ReadWrite | QIODevice::ExistingOnly)) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }

    QString reason;
    const QString folder = backupFolder();
    if (!QDir().mkpath(folder)) {
        if (errorText)
            *errorText = QCoreApplication::translate(
                             "velnora::SafeWrite",
                             "Der Ordner für die Sicherungskopie „%1“ kann nicht angelegt werden.")
                             .arg(QDir::toNativeSeparators(folder));
        return false;
    }
    const QString backupPath =
        QDir(folder).filePath(QFileInfo(path).fileName() + QLatin1Char('.') +
                              QUuid::createUuid().toString(QUuid::Id128) + QLatin1String(".bak"));
    QFile backup(backupPath);
    qint64 backupSize = 0;
    {
        QFile original(path);
        const bool copied = original.open(QIODevice::ReadOnly) &&
                            backup.open(QIODevice::ReadWrite | QIODevice::NewOnly,
                                        QFileDevice::ReadOwner | QFileDevice::WriteOwner) &&
                            copyContents(original, backup, &backupSize, &reason) &&
                            FileSync::syncFolder(folder, &reason);
        if (!copied) {
            if (errorText) {
                const QString why = !original.isOpen() ? original.errorString()
                                    : !backup.isOpen() ? backup.errorString()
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
    qint64 mtimeMs = 0;
    qint64 size = -1;
    if (!FileSync::stampOf(file, &mtimeMs, &size))
        size = file.size();
    if (size != total)
        return failAndRestore(sizeMismatchText(size, total));
    file.close();
    backup.remove();
    if (outcome) {
        outcome->mtimeMs = mtimeMs;
        outcome->size = size;
        outcome->note.clear();
    }
    return true;
}

// A negative sizeHint syncs every piece.
bool write(const QString &path, const Source &source, QString *errorText, Outcome *outcome, bool privately,
           qint64 sizeHint = -1);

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

bool writeFile(const QString &path, const QByteArray &bytes, QString *errorText, Outcome *outcome)
{
    bool given = false;
    return writeFile(
        path,
        [&bytes, &given](QByteArray *piece) {
            *piece = given ? QByteArray() : bytes;
            given = true;
            return true;
        },
        errorText, outcome);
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
    // QSaveFile gives the new file the permission bits of the old one, and 0666 less the
    // umask when there is none: the old file is made private first, or an empty private one
    // takes its place.
    const bool existed = QFileInfo::exists(path);
    QString reason;
    if (!PrivateFiles::prepareFile(path, &reason)) {
        if (errorText)
            *errorText = reason;
        return false;
    }
    bool given = false;
    const Source whole = [&bytes, &given](QByteArray *piece) {
        *piece = given ? QByteArray() : bytes;
        given = true;
        return true;
    };
    if (write(path, whole, errorText, nullptr, true))
        return true;
    // An empty file left behind would read as an empty text where there was none.
    if (!existed)
        QFile::remove(path);
    return false;
}

bool writeFile(const QString &path, const Source &source, QString *errorText, Outcome *outcome)
{
    return write(path, source, errorText, outcome, false);
}

bool writeFile(const QString &path, qint64 sizeHint, const Source &source, QString *errorText,
               Outcome *outcome)
{
    return write(path, source, errorText, outcome, false, qMax<qint64>(sizeHint, 0));
}

namespace {

bool write(const QString &path, const Source &source, QString *errorText, Outcome *outcome, bool privately,
           qint64 sizeHint)
{
    // A new file beside the old one would need a folder we may create files in, and would
    // leave the old bytes under the file's other names.
    const QFileInfo existing(path);
    // The program's own files are always replaced, so that a link in their place is never
    // written through.
    if (!privately && existing.exists() && !existing.isDir()) {
        const QString target = existing.canonicalFilePath();
        if (!target.isEmpty() &&
            (!FileSync::canCreateIn(QFileInfo(target).absolutePath()) || FileSync::linkCount(target) > 1))
            return writeInPlace(target, source, errorText, outcome);
    }

    // QSaveFile writes to the target of a symbolic link and gives the new file the
    // permission bits of the old one; owner and group are ours to keep.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file, errorText, file.errorString());
    QString reason;
    const bool syncEachPiece = sizeHint < 0;
    if (!syncEachPiece && !FileSync::reserveSpace(file, sizeHint, &reason))
        return fail(file, errorText, reason);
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
        if (file.write(piece) != piece.size())
            return fail(file, errorText, file.errorString());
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
    const QFileInfo target(path);
    if (target.exists() && !FileSync::copyOwner(file, target.absoluteFilePath(), &reason))
        return fail(file, errorText, reason);
    // The stamp of these bytes, before the rename puts them where another program may
    // change them at once.
    qint64 mtimeMs = 0;
    qint64 size = -1;
    const bool stamped = FileSync::stampOf(file, &mtimeMs, &size);
    if (!file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }

    // From here on the new bytes are the file: what goes wrong now is a note, not a failure.
    QString note;
    const QFileInfo written(path);
    if (!stamped) {
        mtimeMs = written.fileTime(QFileDevice::FileModificationTime).toMSecsSinceEpoch();
        size = total;
    }
    if (written.size() != total)
        note = sizeMismatchText(written.size(), total);
    const QString folder = QFileInfo(written.canonicalFilePath()).absolutePath();
    if (!FileSync::syncFolder(folder, &reason) && note.isEmpty())
        note = reason;
    if (outcome) {
        outcome->mtimeMs = mtimeMs;
        outcome->size = size;
        outcome->note = note;
    }
    return true;
}

} // namespace

} // namespace velnora::SafeWrite
