#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace velnora::SafeWrite {

// How many of the bytes are written, of how many; returning false stops the write.
using Progress = std::function<bool(qint64 written, qint64 total)>;

// Replaces the file at path by exactly these bytes, or leaves it as it was.
// Every write the program makes to disk (documents, session buffers, the session
// file, folder replacement) goes through here. QSaveFile alone reports success on a
// full disk for small files, so each step is checked: the written count, the flush,
// the data sync, the commit, the size on disk, and the sync of the folder. A symbolic
// link stays a link (the target is written), permission bits stay, and owner and group
// stay where the process may set them. On failure errorText gets the failing step's
// error text.
bool writeFile(const QString &path, const QByteArray &bytes, QString *errorText = nullptr);

// The same in pieces of pieceBytes, each flushed and synced before the next, so that the
// progress reported after each piece follows the disk and not the system's cache. When
// progress returns false the write stops, the file stays as it was and errorText is left
// alone.
bool writeFile(const QString &path, const QByteArray &bytes, QString *errorText, const Progress &progress,
               qsizetype pieceBytes);

} // namespace velnora::SafeWrite
