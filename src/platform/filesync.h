#pragma once

#include <QFileDevice>
#include <QString>

// The system calls behind a durable file replacement. Each returns false with the
// system's error text only when the step really failed.
namespace velnora::FileSync {

// Forces the written data of an open file to the storage device.
bool syncData(QFileDevice &file, QString *errorText = nullptr);

// Gives an open file the owner and group of the file at referencePath (symbolic links
// followed), as far as the process is allowed to; a lack of permission is not a failure.
bool copyOwner(QFileDevice &file, const QString &referencePath, QString *errorText = nullptr);

// Gives an open file room on the device for bytes more, without changing its size, so that
// a large write neither fragments nor finds the disk full half-way. Only a full disk is a
// failure; a file system that cannot reserve simply does not.
bool reserveSpace(QFileDevice &file, qint64 bytes, QString *errorText = nullptr);

// Tells the system that the cached bytes of the file at path are not needed any more (a file
// about to be replaced by a new one): the memory they hold is free for the new bytes before
// they are written, instead of being found by reclaiming and compacting memory page by page
// while they are. Changes nothing on disk; does nothing where the platform offers no such call.
void releaseCachedBytes(const QString &path);

// Makes the entries of a folder (a file renamed into it) durable. Nothing to do on Windows.
// A folder the process may not open (write but no read permission, a drop box) cannot be
// synced and is no failure.
bool syncFolder(const QString &folderPath, QString *errorText = nullptr);

// The modification time (milliseconds since the epoch) and size of an open file.
bool stampOf(QFileDevice &file, qint64 *mtimeMs, qint64 *size);

// A value that changes whenever the file at path is written, renamed over or has its
// times set, even where size and modification time come out as before (the inode and the
// status change time); 0 where the platform offers none or the file is not there.
quint64 changeIdentity(const QString &path);

// Whether the process may create files in the folder.
bool canCreateIn(const QString &folderPath);

// How many names (hard links) the file at path has; 1 when that cannot be told.
int linkCount(const QString &path);

} // namespace velnora::FileSync
