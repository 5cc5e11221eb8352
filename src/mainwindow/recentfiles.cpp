#include "mainwindow/recentfiles.h"

#include <QDir>

namespace velnora {

Qt::CaseSensitivity pathCaseSensitivity()
{
#if defined(Q_OS_WIN) || defined(Q_OS_MACOS)
    return Qt::CaseInsensitive;
#else
    return Qt::CaseSensitive;
#endif
}

QStringList limitRecentList(const QStringList &list, int max)
{
    if (max <= 0)
        return {};
    return list.mid(0, max);
}

QStringList removeRecentPath(const QStringList &list, const QString &path, Qt::CaseSensitivity sensitivity)
{
    const QString cleaned = QDir::cleanPath(path);
    QStringList kept;
    for (const QString &entry : list) {
        if (QDir::cleanPath(entry).compare(cleaned, sensitivity) != 0)
            kept.append(entry);
    }
    return kept;
}

QStringList pushRecentPath(const QStringList &list, const QString &path, int max,
                           Qt::CaseSensitivity sensitivity)
{
    if (path.isEmpty() || max <= 0)
        return limitRecentList(list, max);
    QStringList result = removeRecentPath(list, path, sensitivity);
    result.prepend(QDir::cleanPath(path));
    return limitRecentList(result, max);
}

} // namespace velnora
