#include "textfile/safewrite.h"

#include "platform/filesync.h"
#include "platform/privatefiles.h"
#include "textfile/regularfile.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace velnora::SafeWrite {

namespace {

bool fail(QSaveFile &file, QString *errorText, const QString &reason)
{
    if (errorText)
        *errorText = reason.isEmpty()
                         ? QCoreApplication::translate("velnora::SafeWrite",
                                                       "Die Datei konnte nicht geschrieben werden.")
                         : reason;
    file.cancelWriting();
    return false;
}

} // namespace

bool writeFile(const QString &path, const QByteArray &bytes, QString *errorText)
{
    bool given = false;
    return writeFile(
        path,
        [&bytes, &given](QByteArray *piece) {
            *piece = given ? QByteArray() : bytes;
            given = true;
            return true;
        },
        errorText);
}

bool writeFile(const QString &path, const Source &source, QString *errorText)
{
    // QSaveFile writes to the target of a symbolic link and gives the new file the
    // permission bits of the old one; owner and group are ours to keep.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file, errorText, file.errorString());
    QString reason;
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
    if (!file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }

    const QFileInfo written(path);
    if (written.size() != total) {
        if (errorText)
            *errorText = QCoreApplication::translate("velnora::SafeWrite",
                                                     "Auf dem Datenträger stehen %1 statt %2 Bytes.")
                             .arg(written.size())
                             .arg(total);
        return false;
    }
    const QString folder = QFileInfo(written.canonicalFilePath()).absolutePath();
    if (!FileSync::syncFolder(folder, &reason)) {
        if (errorText)
            *errorText = reason;
        return false;
    }
    return true;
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
    if (writeFile(path, bytes, errorText))
        return true;
    // An empty file left behind would read as an empty text where there was none.
    if (!existed)
        QFile::remove(path);
    return false;
}

} // namespace velnora::SafeWrite
