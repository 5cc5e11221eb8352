#include "textfile/safewrite.h"

#include "platform/filesync.h"

#include <QCoreApplication>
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
    return writeFile(path, bytes, errorText, {}, bytes.size());
}

bool writeFile(const QString &path, const QByteArray &bytes, QString *errorText, const Progress &progress,
               qsizetype pieceBytes)
{
    // QSaveFile writes to the target of a symbolic link and gives the new file the
    // permission bits of the old one; owner and group are ours to keep.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return fail(file, errorText, file.errorString());
    const qint64 total = bytes.size();
    const qint64 piece = progress ? qMax(qint64(pieceBytes), qint64(1)) : qMax(total, qint64(1));
    QString reason;
    qint64 done = 0;
    do {
        const qint64 length = qMin(piece, total - done);
        if (file.write(bytes.constData() + done, length) != length)
            return fail(file, errorText, file.errorString());
        done += length;
        // The buffered tail of a small file only reaches the disk here; a full disk shows up
        // now or never, because commit() would not report it.
        if (!file.flush())
            return fail(file, errorText, file.errorString());
        if (!FileSync::syncData(file, &reason))
            return fail(file, errorText, reason);
        if (progress && !progress(done, total)) {
            file.cancelWriting();
            return false;
        }
    } while (done < total);
    const QFileInfo target(path);
    if (target.exists() && !FileSync::copyOwner(file, target.absoluteFilePath(), &reason))
        return fail(file, errorText, reason);
    if (!file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }

    const QFileInfo written(path);
    if (written.size() != bytes.size()) {
        if (errorText)
            *errorText = QCoreApplication::translate("velnora::SafeWrite",
                                                     "Auf dem Datenträger stehen %1 statt %2 Bytes.")
                             .arg(written.size())
                             .arg(bytes.size());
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

} // namespace velnora::SafeWrite
