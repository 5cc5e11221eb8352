#pragma once

#include <QByteArray>
#include <QString>

class QUrl;

// A file name on Linux is any string of bytes, not necessarily UTF-8, and Qt's own
// conversion turns a byte it cannot read into U+FFFD, so the file can no longer be named.
// The program keeps such a name in a QString by the usual escape: each byte of an invalid
// UTF-8 sequence becomes the lone surrogate U+DC00 + byte, and goes back to that byte when
// the name is handed to the system. Names that are valid UTF-8 come out exactly as Qt reads
// them. On Windows file names are UTF-16 already and both conversions are plain UTF-8.
namespace velnora {

// The name's bytes as the program holds them.
QString decodeFileName(const QByteArray &bytes);
// The bytes the system knows the name by.
QByteArray encodeFileName(const QString &name);
// The name for people: each escaped byte shown as U+FFFD.
QString displayFileName(const QString &name);
// Whether the name holds an escaped byte, which Qt's own file functions cannot reach.
bool hasEscapedBytes(const QString &name);

// An absolute form of path without Qt's conversions: relative to the current folder, "."
// and ".." resolved as QDir::cleanPath does.
QString absoluteFileName(const QString &path);

// The path with symbolic links, "." and ".." resolved, as QFileInfo::canonicalFilePath()
// gives it; empty when it does not exist.
QString canonicalFileName(const QString &path);

// Where the symbolic link at path leads: the file it reaches as canonicalFileName names it, or
// the link's own text when it reaches none. Empty when path is no symbolic link.
QString symbolicLinkTarget(const QString &path);

// Whether the two names reach the same file, as QFileInfo's comparison tells it.
bool isSameFile(const QString &first, const QString &second);

// The local file a file: URL names (a drop, say), also one whose name is not UTF-8: its
// path's bytes as percent-encoded, where QUrl::toLocalFile() would turn them into U+FFFD.
QString localFileName(const QUrl &url);

// What stat() says of a file (symbolic links followed), through the escape.
struct FileStatus
{
    bool exists = false;
    bool isFile = false;
    bool isDir = false;
    qint64 size = -1;
    qint64 mtimeMs = 0;
};
FileStatus fileStatus(const QString &path);

} // namespace velnora
