#include "textfile/settingsfile.h"

#include "platform/filesync.h"
#include "platform/privatefiles.h"

#include <QFile>
#include <QFileInfo>
#include <QMutex>
#include <QSaveFile>
#include <QSet>
#include <QTemporaryDir>

namespace velnora::SettingsFile {

namespace {

// Files whose last read failed: writing the settings held in memory over them would drop
// every key that could not be read.
QMutex unreadableMutex;
QSet<QString> unreadable;

QString deviceFileName(QIODevice &device)
{
    if (auto *saveFile = qobject_cast<QSaveFile *>(&device))
        return QFileInfo(saveFile->fileName()).absoluteFilePath();
    if (auto *file = qobject_cast<QFile *>(&device))
        return QFileInfo(file->fileName()).absoluteFilePath();
    return {};
}

void markReadable(const QString &fileName, bool readable)
{
    const QMutexLocker locker(&unreadableMutex);
    if (readable)
        unreadable.remove(fileName);
    else
        unreadable.insert(fileName);
}

bool isUnreadable(const QString &fileName)
{
    const QMutexLocker locker(&unreadableMutex);
    return unreadable.contains(fileName);
}

// Qt's INI parser works on files only, so the bytes are parsed from a private copy in the
// temporary folder (another QSettings on the same path inside a sync would wait for itself).
bool readIni(QIODevice &device, QSettings::SettingsMap &map)
{
    const QString fileName = deviceFileName(device);
    const QByteArray bytes = device.readAll();
    bool ok = true;
    if (!bytes.isEmpty()) {
        ok = false;
        const QTemporaryDir scratch;
        if (scratch.isValid()) {
            const QString copyPath = scratch.filePath(QStringLiteral("read.ini"));
            QFile copy(copyPath);
            if (copy.open(QIODevice::WriteOnly) && copy.write(bytes) == bytes.size() && copy.flush()) {
                copy.close();
                const QSettings parsed(copyPath, QSettings::IniFormat);
                if (parsed.status() == QSettings::NoError) {
                    for (const QString &key : parsed.allKeys())
                        map.insert(key, parsed.value(key));
                    ok = true;
                }
            }
        }
    }
    if (!fileName.isEmpty())
        markReadable(fileName, ok);
    return ok;
}

bool serialize(const QSettings::SettingsMap &map, QByteArray *bytes)
{
    if (map.isEmpty()) {
        bytes->clear();
        return true;
    }
    const QTemporaryDir scratch;
    if (!scratch.isValid())
        return false;
    const QString path = scratch.filePath(QStringLiteral("write.ini"));
    {
        QSettings file(path, QSettings::IniFormat);
        for (auto it = map.cbegin(); it != map.cend(); ++it)
            file.setValue(it.key(), it.value());
        file.sync();
        if (file.status() != QSettings::NoError)
            return false;
    }
    // The copy is written by the same INI code that has just failed silently on full disks.
    const QSettings check(path, QSettings::IniFormat);
    if (check.status() != QSettings::NoError || check.allKeys().size() != map.size())
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    *bytes = file.readAll();
    return file.error() == QFileDevice::NoError && !bytes->isEmpty();
}

bool writeIni(QIODevice &device, const QSettings::SettingsMap &map)
{
    const QString fileName = deviceFileName(device);
    if (!fileName.isEmpty() && isUnreadable(fileName))
        return false;
    QByteArray bytes;
    if (!serialize(map, &bytes))
        return false;
    if (device.write(bytes) != bytes.size())
        return false;
    auto *file = qobject_cast<QFileDevice *>(&device);
    if (!file)
        return true;
    // Qt commits without looking at the flush; a failure must be seen here or never.
    return file->flush() && FileSync::syncData(*file);
}

bool writePrivateIni(QIODevice &device, const QSettings::SettingsMap &map)
{
    auto *file = qobject_cast<QFileDevice *>(&device);
    return (!file || PrivateFiles::restrict(*file)) && writeIni(device, map);
}

} // namespace

QSettings::Format format()
{
    static const QSettings::Format registered =
        QSettings::registerFormat(QStringLiteral("ini"), readIni, writeIni, Qt::CaseSensitive);
    return registered;
}

QSettings::Format privateFormat()
{
    static const QSettings::Format registered =
        QSettings::registerFormat(QStringLiteral("ini"), readIni, writePrivateIni, Qt::CaseSensitive);
    return registered;
}

} // namespace velnora::SettingsFile
