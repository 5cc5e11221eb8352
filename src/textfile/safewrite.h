#pragma once

#include <QByteArray>
#include <QString>

namespace velnora::SafeWrite {

// Replaces the file at path by exactly these bytes, or leaves it as it was.
// Every write the program makes to disk (documents, session buffers, the session
// file, folder replacement) goes through here. QSaveFile alone reports success on a
// full disk for small files, so each step is checked: the written count, the flush,
// the data sync, the commit, the size on disk, and the sync of the folder. A symbolic
// link stays a link (the target is written), permission bits stay, and owner and group
// stay where the process may set them. On failure errorText gets the failing step's
// error text.
bool writeFile(const QString &path, const QByteArray &bytes, QString *errorText = nullptr);

} // namespace velnora::SafeWrite
