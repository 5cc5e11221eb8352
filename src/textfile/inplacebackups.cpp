/*
 * Sorts out what unfinished in-place writes left in the backup folder. collect tries each write's
 * lock, deletes copies nobody needs and returns the others as Leftover objects, each holding its
 * lock. putBack then writes the copy through SafeWrite and compares the result, while
 * keepFileAsItIs only withdraws the question. Both work through the origin file: as long as it
 * stands beside its copy, a later collect can offer the copy again.
 */
#include "textfile/inplacebackups.h"

#include "platform/filenames.h"
#include "textfile/regularfile.h"
#include "textfile/safewrite.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSet>
#include <QUuid>

namespace velnora::InPlaceBackups {

namespace {

const QString lockSuffix = QStringLiteral(".lock");
const QString backupSuffix = QStringLiteral(".bak");
const QString originSuffix = QStringLiteral(".origin");

// A path is far shorter; anything longer is no origin this program wrote.
constexpr qint64 maxOriginBytes = 64 * 1024;
constexpr qint64 comparePieceBytes = 1 << 20;

Names namesOf(const QString &folder, const QString &stem)
{
    const QString base = QDir(folder).filePath(stem);
    return {base + lockSuffix, base + backupSuffix, base + originSuffix};
}

// Whether both files can be read and hold the same bytes.
bool sameBytes(const QString &first, const QString &second)
{
    QFile a;
    QFile b;
    if (!RegularFile::open(a, first) || !RegularFile::open(b, second, nullptr, RegularFile::Links::Refuse) ||
        a.size() != b.size())
        return false;
    for (;;) {
        const QByteArray pieceA = a.read(comparePieceBytes);
        const QByteArray pieceB = b.read(comparePieceBytes);
        // Equal pieces mean both are empty together, so testing one for the end below is enough.
        if (a.error() != QFileDevice::NoError || b.error() != QFileDevice::NoError || pieceA != pieceB)
            return false;
        if (pieceA.isEmpty())
            return true;
    }
}

QString originPath(const QString &origin)
{
    QFile file;
    QByteArray bytes;
    if (!RegularFile::open(file, origin, nullptr, RegularFile::Links::Refuse) ||
        file.size() > maxOriginBytes || !RegularFile::readAll(file, maxOriginBytes, &bytes) ||
        bytes.isEmpty())
        return {};
    return decodeFileName(bytes);
}

} // namespace

Names newNames(const QString &folder, const QString &fileName)
{
    return namesOf(folder,
                   displayFileName(fileName) + QLatin1Char('.') + QUuid::createUuid().toString(QUuid::Id128));
}

Leftover::Leftover(const QString &filePath, const Names &names, std::unique_ptr<QLockFile> lock)
    : m_filePath(filePath)
    , m_names(names)
    , m_lock(std::move(lock))
{
}

// Defaulted here because the header only declares QLockFile, and destroying the unique_ptr needs
// the complete type.
Leftover::Leftover(Leftover &&) noexcept = default;
Leftover &Leftover::operator=(Leftover &&) noexcept = default;
Leftover::~Leftover() = default;

bool Leftover::putBack(QString *errorText)
{
    QFile backup;
    QString reason;
    if (!RegularFile::open(backup, m_names.backup, &reason, RegularFile::Links::Refuse)) {
        if (errorText)
            *errorText = reason;
        return false;
    }
    // SafeWrite takes a false from the source as a stop and sets no reason for it, so a read error
    // is carried out through this flag.
    bool readFailed = false;
    const SafeWrite::Source pieces = [&backup, &readFailed](QByteArray *piece) {
        *piece = backup.read(comparePieceBytes);
        readFailed = backup.error() != QFileDevice::NoError;
        return !readFailed;
    };
    if (!SafeWrite::writeFile(m_filePath, pieces, &reason) || readFailed ||
        !sameBytes(m_filePath, m_names.backup)) {
        if (errorText)
            *errorText =
                readFailed ? backup.errorString()
                : reason.isEmpty()
                    ? QCoreApplication::translate("velnora::InPlaceBackups",
                                                  "Danach stehen nicht die Bytes der Sicherung in der Datei.")
                    : reason;
        // Origin and copy stay, so once the lock is free the next collect finds them again.
        release();
        return false;
    }
    backup.close();
    // The origin goes first: if the program ends between the two removals, collect sees a copy
    // without origin and deletes it, instead of asking about a file that is already whole.
    QFile::remove(m_names.origin);
    QFile::remove(m_names.backup);
    release();
    return true;
}

void Leftover::keepFileAsItIs()
{
    // With origin and lock file gone, collect has no entry that leads to this copy, so it stays.
    QFile::remove(m_names.origin);
    release();
}

void Leftover::release()
{
    if (m_lock)
        m_lock->unlock();
    m_lock.reset();
}

std::vector<Leftover> collect(const QString &folder)
{
    std::vector<Leftover> leftovers;
    const QStringList entries =
        QDir(folder).entryList({QLatin1Char('*') + lockSuffix, QLatin1Char('*') + originSuffix},
                               QDir::Files | QDir::Hidden | QDir::System, QDir::Name);
    QSet<QString> seen;
    for (const QString &entry : entries) {
        // Both "a.txt.<id>.lock" and "a.txt.<id>.origin" give "a.txt.<id>", so the set keeps a
        // write from being handled twice.
        const QString stem = entry.left(entry.lastIndexOf(QLatin1Char('.')));
        if (seen.contains(stem))
            continue;
        seen.insert(stem);
        const Names names = namesOf(folder, stem);
        auto lock = std::make_unique<QLockFile>(names.lock);
        // Only a lock whose process has ended is taken over, however old it is.
        lock->setStaleLockTime(0);
        if (!lock->tryLock(0))
            continue;
        if (!QFileInfo::exists(names.origin)) {
            QFile::remove(names.backup);
            continue;
        }
        const QString path = originPath(names.origin);
        if (path.isEmpty())
            continue;
        // A file that is missing or unreadable makes sameBytes false, so its copy is kept and
        // offered.
        if (!QFileInfo::exists(names.backup) || sameBytes(path, names.backup)) {
            QFile::remove(names.backup);
            QFile::remove(names.origin);
            continue;
        }
        // The lock moves along and stays held until the Leftover is answered or destroyed; on the
        // paths that continue, it is dropped at the end of the pass.
        leftovers.emplace_back(path, names, std::move(lock));
    }
    return leftovers;
}

} // namespace velnora::InPlaceBackups
