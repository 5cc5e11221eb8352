#pragma once

#include <QFile>
#include <QString>

// Every file the program reads on the user's behalf is opened here. Only a regular file
// (symbolic links followed) is read: a pipe would block the window until someone writes
// to it, and a device such as /dev/zero never ends. The check and the open cannot be
// split by a swapped path, because the open itself never blocks and the opened file is
// checked again.
namespace velnora::RegularFile {

enum class Links {
    Follow,
    // For files that must lie where they are named (the session's own files): a symbolic
    // link is refused, not followed.
    Refuse,
};

// "keine reguläre Datei" ("not a regular file"), the reason given for anything else.
QString notRegularText();

// Whether path names a regular file now (links followed).
bool isRegular(const QString &path);

// Opens path read-only into file, which must not be open. False with the reason in
// errorText when the path is missing, unreadable, a link (with Links::Refuse) or not a
// regular file. mode may add QIODevice::Unbuffered.
bool open(QFile &file, const QString &path, QString *errorText = nullptr, Links links = Links::Follow,
          QIODevice::OpenMode mode = QIODevice::ReadOnly);

// Reads what an opened file holds, but never more than limit bytes: a file that keeps
// growing while it is read cannot hold the reader. False on a read error.
bool readAll(QFile &file, qint64 limit, QByteArray *bytes, QString *errorText = nullptr);

} // namespace velnora::RegularFile
