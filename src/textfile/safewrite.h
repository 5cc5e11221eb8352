#pragma once

#include <QByteArray>
#include <QString>

#include <functional>

namespace velnora::SafeWrite {

// Gives the next piece of the bytes to write: true with the piece, true with an empty piece
// when there is nothing more, false to stop the write.
using Source = std::function<bool(QByteArray *piece)>;

// Replaces the file at path by exactly these bytes, or leaves it as it was.
// Every write the program makes to disk (documents, session buffers, the session
// file, folder replacement) goes through here. QSaveFile alone reports success on a
// full disk for small files, so each step is checked: the written count, the flush,
// the data sync, the commit, the size on disk, and the sync of the folder. A symbolic
// link stays a link (the target is written), permission bits stay, and owner and group
// stay where the process may set them. On failure errorText gets the failing step's
// error text.
bool writeFile(const QString &path, const QByteArray &bytes, QString *errorText = nullptr);

// The same with the bytes coming piece by piece, so that they need not be held in full. Each
// piece is flushed and synced before the next is asked for: the time between two pieces
// follows the disk, not the system's cache. When source returns false the write stops, the
// file stays as it was and errorText is left alone.
bool writeFile(const QString &path, const Source &source, QString *errorText = nullptr);

// The same for a write that need not report the disk's pace: the temporary file gets room
// for sizeHint bytes at once (0 when not known), the pieces go out as fast as the system
// takes them, and one sync at the end makes them durable. A piece may refer to bytes it does
// not own (QByteArray::fromRawData); it is written before the next one is asked for.
bool writeFile(const QString &path, qint64 sizeHint, const Source &source, QString *errorText = nullptr);

} // namespace velnora::SafeWrite
