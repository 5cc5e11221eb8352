#pragma once

#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class QLockFile;

namespace velnora {

// Which session directory a window writes, and which directories of windows that are gone
// it takes over. Windows started side by side on one data directory must never write one
// session: each snapshot replaces the whole file and deletes the buffers it does not
// know, so the window closed last would wipe the other's unsaved tabs. Every directory is
// therefore owned through a lock file inside it, held for the owner's whole run:
//
// - the first window takes dataDir + "/session", the directory a lone window always used;
// - a window that finds it owned by a running process takes a new one of its own,
//   dataDir + "/sessions/<uuid>", with the same layout;
// - a lock whose process has ended is free, so the directories of windows that crashed
//   or ended with unsaved text can be taken over (adopted) by the next start.
//
// An adopted directory stays untouched until the adopting window has committed a session
// of its own that holds copies of its tabs, so at every moment each unsaved text lives in
// at least one committed session. No widget is involved; the main window drives this.
class SessionOwnership
{
public:
    SessionOwnership();
    ~SessionOwnership();
    SessionOwnership(const SessionOwnership &) = delete;
    SessionOwnership &operator=(const SessionOwnership &) = delete;

    static QString mainDirectoryPath(const QString &dataDir);
    static QString extraDirectoriesPath(const QString &dataDir);
    static QString lockFilePath(const QString &sessionDir);

    // Takes the main directory, or a new extra one when a running process owns the main
    // one. Where no lock can be made at all (a read-only or full data directory) the main
    // directory is used without one, as a lone window always did. An extra directory that
    // cannot be created is still this window's: its snapshots then fail visibly instead of
    // overwriting the running window's session. Releases whatever was held before.
    void claim(const QString &dataDir);
    // Empty before claim.
    QString directory() const { return m_directory; }
    bool ownsExtraDirectory() const { return m_extra; }

    // Locks every extra directory whose owner has ended and that holds a session file,
    // and returns them, the most recently written session first (when one tab turns up in
    // two of them, the newer copy comes first). Directories that hold no text at all
    // (a window that ended before its first snapshot) are removed on the way; anything
    // else without a session file is left alone.
    QStringList adoptOrphans();
    QStringList adoptedDirectories() const;
    // Gives up an adopted directory without touching it (its session cannot be read).
    void leaveAdopted(const QString &sessionDir);
    // Deletes the adopted directories. Call it only after a committed session of this
    // window holds everything that was taken from them.
    void removeAdopted();

    // Whether the own extra directory may go when this window ends: true only while its
    // last committed session holds no unsaved text. The main directory always stays.
    void setDisposable(bool disposable) { m_disposable = disposable; }
    bool isDisposable() const { return m_disposable; }
    // Unlocks everything; removes the own extra directory when it is disposable or holds
    // no text. Adopted directories that were not removed stay for the next start.
    void release();

private:
    struct Held
    {
        QString directory;
        std::unique_ptr<QLockFile> lock;
    };

    QString m_dataDir;
    QString m_directory;
    std::unique_ptr<QLockFile> m_lock;
    bool m_extra = false;
    bool m_disposable = false;
    std::vector<Held> m_adopted;
};

} // namespace velnora
