#pragma once

#include "textfile/diskstamp.h"

#include <QByteArray>
#include <QString>

#include <functional>

namespace velnora::SafeWrite {

// Gives the next piece of the bytes to write: true with the piece, true with an empty piece
// when there is nothing more, false to stop the write.
using Source = std::function<bool(QByteArray *piece)>;

// What a successful write leaves to know beyond the success itself.
struct Outcome
{
    // The written file's modification time and size, taken from the file the bytes went
    // into, so that a change another program makes a moment later is not mistaken for this
    // write.
    DiskStamp stamp;
    // Set when the bytes are in place but a step after that went wrong (the folder could not
    // be synced, the size read back differs): worth a note, not a failure.
    QString note;
};

// What a write does with a symbolic link at path.
enum class Links {
    // The link stays a link and its target is written.
    Follow,
    // A new file takes the link's place; the file the link led to is not touched.
    Replace,
};

// Replaces the file at path by exactly these bytes, or leaves it as it was.
// Every write the program makes to disk (documents, session buffers, the session
// file, folder replacement) goes through here. QSaveFile alone reports success on a
// full disk for small files, so each step is checked: the written count, the flush,
// the data sync, the commit, the size on disk, and the sync of the folder. A symbolic
// link stays a link (the target is written), permission bits stay, and owner and group
// stay where the process may set them. On failure errorText gets the failing step's
// error text.
//
// Once the new file has taken the old one's place the write has happened: a failing sync of
// the folder afterwards only leaves its durability across a power cut in doubt and goes into
// the outcome's note.
//
// A file in a folder the process may not create files in, or a file with more than one
// name (hard links), cannot be replaced by a new file without losing it or its other
// names. It is written in place instead: the old bytes go first to a synced copy in the
// backup folder, the file is truncated, written, synced and its size checked, and the copy
// is removed. If a step fails, the copy is written back and errorText says where it is.
// Should the process end in the middle, the copy stays with the file's path beside it, which
// the next start finds (see InPlaceBackups).
bool writeFile(const QString &path, const QByteArray &bytes, QString *errorText = nullptr);
bool writeFile(const QString &path, const QByteArray &bytes, QString *errorText, Outcome *outcome,
               Links links = Links::Follow);

// The same with the bytes coming piece by piece, so that they need not be held in full. Each
// piece is flushed and synced before the next is asked for: the time between two pieces
// follows the disk, not the system's cache. When source returns false the write stops, the
// file stays as it was and errorText is left alone.
bool writeFile(const QString &path, const Source &source, QString *errorText = nullptr);
bool writeFile(const QString &path, const Source &source, QString *errorText, Outcome *outcome);

// The folder for the copies an in-place write keeps while it runs (in the data directory).
// Without one, the application's local data folder is used.
void setBackupFolder(const QString &folder);
QString backupFolder();

// The same for the program's own files in its data directory, which hold unsaved text: the
// new file is readable by its owner only, whatever the umask, and a symbolic link in its
// place is refused, never followed to a file elsewhere.
bool writePrivateFile(const QString &path, const QByteArray &bytes, QString *errorText = nullptr);

// The same for a write that need not report the disk's pace: the temporary file gets room
// for sizeHint bytes at once (0 when not known), the pieces go out as fast as the system
// takes them, and one sync at the end makes them durable. A piece may refer to bytes it does
// not own (QByteArray::fromRawData); it is written before the next one is asked for.
bool writeFile(const QString &path, qint64 sizeHint, const Source &source, QString *errorText = nullptr,
               Outcome *outcome = nullptr, Links links = Links::Follow);

} // namespace velnora::SafeWrite
