#pragma once

#include <QFileDevice>
#include <QString>

// The data directory holds unsaved text, so it belongs to its user alone: folders 0700,
// files 0600, whatever the umask. Nothing to do on Windows, where files inherit the rights
// of the user's profile folder.
namespace velnora::PrivateFiles {

// Creates the folder and every missing parent, each readable by the owner only; an
// existing folder is left as it is. False with the system's error text on failure.
bool makeFolder(const QString &path, QString *errorText = nullptr);

// Makes an open file readable and writable by its owner only.
bool restrict(QFileDevice &file, QString *errorText = nullptr);

// Takes every right of group and others from the folder and everything below it, without
// following symbolic links. False with the first failure's text (the walk goes on).
bool tighten(const QString &folder, QString *errorText = nullptr);

} // namespace velnora::PrivateFiles
