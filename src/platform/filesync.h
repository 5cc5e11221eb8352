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

// Makes the entries of a folder (a file renamed into it) durable. Nothing to do on Windows.
bool syncFolder(const QString &folderPath, QString *errorText = nullptr);

} // namespace velnora::FileSync
