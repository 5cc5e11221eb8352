#pragma once

#include <QStringList>

namespace velnora {

// The recent-files list, newest first. Paths are stored cleaned; two paths are the same
// entry when their cleaned forms match without regard to case.
QStringList limitRecentList(const QStringList &list, int max);
QStringList removeRecentPath(const QStringList &list, const QString &path);
QStringList pushRecentPath(const QStringList &list, const QString &path, int max);

} // namespace velnora
