#include "mainwindow/recentfiles.h"

#include <QDir>

namespace velnora {

QStringList limitRecentList(const QStringList &list, int max)
{
    if (max <= 0)
        return {};
    return list.mid(0, max);
}

QStringList removeRecentPath(const QStringList &list, const QString &path)
{
    const QString cleaned = QDir::cleanPath(path);
    QStringList kept;
    for (const QString &entry : list) {
        if (QDir::cleanPath(entry).compare(cleaned, Qt::CaseInsensitive) != 0)
            kept.append(entry);
    }
    return kept;
}

QStringList pushRecentPath(const QStringList &list, const QString &path, int max)
{
    if (path.isEmpty() || max <= 0)
        return limitRecentList(list, max);
    QStringList result = removeRecentPath(list, path);
    result.prepend(QDir::cleanPath(path));
    return limitRecentList(result, max);
}

} // namespace velnora
