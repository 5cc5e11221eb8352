#pragma once

#include "textfile/diskstamp.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>

namespace velnora::FileScan {

// The list stops growing into subfolders once it holds more files than this.
inline constexpr int maxListedFiles = 200000;
// Larger files are not searched: the whole file is read and handed to the component.
inline constexpr qint64 maxFileBytes = 20971520;
// A zero byte this early marks a binary file, unless the file is UTF-16 or UTF-32 as opening
// it would take it.
inline constexpr qsizetype binaryWindow = 8192;

// Name filters from the pattern field: split at every run of semicolons, commas and white
// space; "*" when nothing is left.
QStringList splitPatterns(const QString &text);

// Absolute paths of the readable, not hidden files below root whose names match one of
// the patterns (case-insensitive), depth first: the files of a folder in the order the
// file system lists them, then its subfolders sorted by name. Symbolic links to folders
// (and junctions) and folders named exactly "node_modules" are never entered.
QStringList collectFiles(const QString &root, const QStringList &patterns, bool subfolders,
                         int limit = maxListedFiles);

// The subfolders of folder that collectFiles enters, sorted by name.
QStringList subfoldersOf(const QString &folder);

bool looksBinary(QByteArrayView bytes);

// Whether a canonical path names something below a canonical folder (false when either is
// empty): what a walk reaches through a link to a file may lie elsewhere.
bool liesBelow(const QString &canonicalPath, const QString &canonicalFolder);

// Reads the whole file into bytes (whose allocation is reused) when it is at most maxBytes
// long; false when it is larger, cannot be read, or grew past the limit while it was read.
// The stamp is the open file's size and time, to notice a change by another program before
// the file is overwritten.
bool readFile(const QString &path, qint64 maxBytes, QByteArray *bytes, DiskStamp *stamp);

} // namespace velnora::FileScan
