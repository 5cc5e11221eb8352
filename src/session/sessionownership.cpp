#include "session/sessionownership.h"

#include "platform/privatefiles.h"
#include "platform/processes.h"
#include "session/sessionstore.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLockFile>
#include <QSysInfo>
#include <QUuid>

#include <algorithm>

namespace velnora {

namespace {

const QString lockFileName = QStringLiteral("owner.lock");
const QString buffersFolderName = QStringLiteral("buffers");

// Stale time 0, as for the instance lock: a running owner never loses its directory by
// age, while QLockFile itself takes over the lock of a process that no longer exists.
std::unique_ptr<QLockFile> makeLock(const QString &sessionDir)
{
    auto lock = std::make_unique<QLockFile>(SessionOwnership::lockFilePath(sessionDir));
    lock->setStaleLockTime(0);
    return lock;
}

// A lock QLockFile leaves in place because it cannot remove it, though the process that
// took it has ended.
bool holderHasEnded(const QLockFile &lock)
{
    qint64 pid = 0;
    QString host;
    QString application;
    return lock.getLockInfo(&pid, &host, &application) &&
           (host.isEmpty() || host.compare(QSysInfo::machineHostName(), Qt::CaseInsensitive) == 0) &&
           !Platform::processIsRunning(pid);
}

// Nothing but the lock and empty buffers: a window that ended before it wrote a session,
// or one that left only empty untitled tabs behind.
bool holdsNoText(const QString &sessionDir)
{
    const QDir::Filters everything = QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot;
    const QFileInfoList entries = QDir(sessionDir).entryInfoList(everything);
    for (const QFileInfo &entry : entries) {
        if (entry.fileName() == lockFileName)
            continue;
        if (entry.fileName() == buffersFolderName && entry.isDir() && !entry.isSymLink()) {
            const QFileInfoList buffers = QDir(entry.filePath()).entryInfoList(everything);
            for (const QFileInfo &buffer : buffers) {
                if (!buffer.isFile() || buffer.isSymLink() || buffer.size() > 0)
                    return false;
            }
            continue;
        }
        return false;
    }
    return true;
}

// The buffers go before the session file: cut short in between, the directory still
// holds a session whose tabs are all copies the adopting window already has, and the
// next start recognises them by their ids. The lock goes last, so nobody takes over a
// directory that is half removed; whatever else lies in the directory (an unreadable
// session set aside) keeps it from being removed at all.
void removeSessionDirectory(const QString &dataDir, const QString &sessionDir, QLockFile *lock)
{
    QDir(SessionStore::buffersDirPath(sessionDir)).removeRecursively();
    QFile::remove(SessionStore::sessionFilePath(sessionDir));
    lock->unlock();
    QDir().rmdir(sessionDir);
    // Only succeeds when no other window has a directory there.
    QDir().rmdir(SessionOwnership::extraDirectoriesPath(dataDir));
}

} // namespace

SessionOwnership::SessionOwnership() = default;

SessionOwnership::~SessionOwnership()
{
    release();
}

QString SessionOwnership::mainDirectoryPath(const QString &dataDir)
{
    return dataDir + QLatin1String("/session");
}

QString SessionOwnership::extraDirectoriesPath(const QString &dataDir)
{
    return dataDir + QLatin1String("/sessions");
}

QString SessionOwnership::lockFilePath(const QString &sessionDir)
{
    return sessionDir + QLatin1Char('/') + lockFileName;
}

void SessionOwnership::claim(const QString &dataDir)
{
    release();
    m_dataDir = dataDir;

    const QString mainDir = mainDirectoryPath(dataDir);
    PrivateFiles::makeFolder(mainDir);
    std::unique_ptr<QLockFile> mainLock = makeLock(mainDir);
    if (mainLock->tryLock(0)) {
        m_lock = std::move(mainLock);
        m_directory = mainDir;
        return;
    }
    if (mainLock->error() != QLockFile::LockFailedError || holderHasEnded(*mainLock)) {
        // No lock can be had here (a read-only data directory): the session is still read,
        // and only writing it fails.
        m_directory = mainDir;
        return;
    }

    m_extra = true;
    // Another start may be adopting (and removing) an empty directory the moment this one
    // creates it; a directory whose lock cannot be taken is given up for a new name.
    for (int attempt = 0; attempt < 8; ++attempt) {
        m_directory = extraDirectoriesPath(dataDir) + QLatin1Char('/') +
                      QUuid::createUuid().toString(QUuid::WithoutBraces);
        if (!PrivateFiles::makeFolder(m_directory))
            continue;
        std::unique_ptr<QLockFile> lock = makeLock(m_directory);
        if (lock->tryLock(0)) {
            m_lock = std::move(lock);
            return;
        }
        QDir().rmdir(m_directory);
    }
}

QStringList SessionOwnership::adoptOrphans()
{
    if (m_dataDir.isEmpty())
        return {};
    const QString root = extraDirectoriesPath(m_dataDir);
    const QStringList names = QDir(root).entryList(QDir::Dirs | QDir::NoDotAndDotDot | QDir::NoSymLinks);

    struct Found
    {
        Held held;
        QDateTime written;
    };
    std::vector<Found> found;
    for (const QString &name : names) {
        // Only names this class makes; anything else under the folder is not a session.
        if (!SessionStore::isValidTabId(name))
            continue;
        const QString dir = root + QLatin1Char('/') + name;
        if (dir == m_directory)
            continue;
        const bool alreadyHeld = std::any_of(m_adopted.begin(), m_adopted.end(),
                                             [&dir](const Held &held) { return held.directory == dir; });
        if (alreadyHeld)
            continue;
        std::unique_ptr<QLockFile> lock = makeLock(dir);
        if (!lock->tryLock(0))
            continue;
        const QFileInfo sessionFile(SessionStore::sessionFilePath(dir));
        if (!sessionFile.exists()) {
            if (holdsNoText(dir))
                removeSessionDirectory(m_dataDir, dir, lock.get());
            else
                lock->unlock();
            continue;
        }
        found.push_back({{dir, std::move(lock)}, sessionFile.lastModified()});
    }
    std::stable_sort(found.begin(), found.end(),
                     [](const Found &a, const Found &b) { return a.written > b.written; });

    QStringList adopted;
    for (Found &entry : found) {
        adopted.append(entry.held.directory);
        m_adopted.push_back(std::move(entry.held));
    }
    return adopted;
}

QStringList SessionOwnership::adoptedDirectories() const
{
    QStringList list;
    for (const Held &held : m_adopted)
        list.append(held.directory);
    return list;
}

void SessionOwnership::leaveAdopted(const QString &sessionDir)
{
    const auto it = std::find_if(m_adopted.begin(), m_adopted.end(),
                                 [&sessionDir](const Held &held) { return held.directory == sessionDir; });
    if (it == m_adopted.end())
        return;
    it->lock->unlock();
    m_adopted.erase(it);
}

void SessionOwnership::removeAdopted()
{
    for (Held &held : m_adopted)
        removeSessionDirectory(m_dataDir, held.directory, held.lock.get());
    m_adopted.clear();
}

void SessionOwnership::release()
{
    for (Held &held : m_adopted)
        held.lock->unlock();
    m_adopted.clear();
    if (m_lock) {
        if (m_extra && (m_disposable || holdsNoText(m_directory)))
            removeSessionDirectory(m_dataDir, m_directory, m_lock.get());
        else
            m_lock->unlock();
    }
    m_lock.reset();
    m_directory.clear();
    m_extra = false;
    m_disposable = false;
}

} // namespace velnora
