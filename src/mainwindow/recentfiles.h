#pragma once

#include <QStringList>

namespace velnora {

#include <Qt>

// The recent-files list, newest first. Paths are stored cleaned; two paths are the same
// entry when their cleaned forms match as the file system compares names.

// How the platform's file systems compare names: without regard to case on Windows and
// macOS, exactly elsewhere, where Case.txt and case.txt are two files.
Qt::CaseSensitivity pathCaseSensitivity();

QStringList limitRecentList(const QStringList &list, int max);
QStringList removeRecentPath(const QStringList &list, const QString &path,
                             Qt::CaseSensitivity sensitivity = pathCaseSensitivity());
QStringList pushRecentPath(const QStringList &list, const QString &path, int max,
                           Qt::CaseSensitivity sensitivity = pathCaseSensitivity());

// settings.ini holds text, and a file name that is not UTF-8 would come back from it with
// U+FFFD for its bytes, naming another file. Such an entry is stored as "bytes:" and the
// name's bytes in base64; an older version finds no file of that name and forgets it.
QStringList recentListForStorage(const QStringList &paths);
QStringList recentListFromStorage(const QStringList &stored);

} // namespace velnora
