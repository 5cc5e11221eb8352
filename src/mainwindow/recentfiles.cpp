/*
 * Works on the recent-files list as plain values: each function builds a new list from the one
 * passed in, and no state is kept between calls. Adding a path cleans it, drops its earlier
 * entries, puts it in front and cuts the list to its maximum. For saving, names holding escaped
 * bytes are turned into ASCII text, and loading turns them back.
 */
#include "mainwindow/recentfiles.h"

#include "platform/filenames.h"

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
        // Both sides are cleaned for the comparison only, so "/a/./b" is removed by "/a/b", while
        // the entries that stay keep their own spelling.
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
    // Removing before the cut means a file opened again takes no extra place: with max 3, pushing
    // b onto a, b, c gives b, a, c and loses nothing.
    QStringList result = removeRecentPath(list, path, sensitivity);
    result.prepend(QDir::cleanPath(path));
    return limitRecentList(result, max);
}

namespace {

QString bytesPrefix()
{
    return QStringLiteral("bytes:");
}

} // namespace

QStringList recentListForStorage(const QStringList &paths)
{
    QStringList stored;
    for (const QString &path : paths)
        stored.append(hasEscapedBytes(path)
                          ? bytesPrefix() + QString::fromLatin1(encodeFileName(path).toBase64())
                          : path);
    return stored;
}

QStringList recentListFromStorage(const QStringList &stored)
{
    QStringList paths;
    for (const QString &entry : stored) {
        if (!entry.startsWith(bytesPrefix())) {
            paths.append(entry);
            continue;
        }
        const auto decoded = QByteArray::fromBase64Encoding(entry.mid(bytesPrefix().size()).toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        // A damaged or empty base64 part drops just this entry; the rest of the list still loads.
        if (decoded && !decoded.decoded.isEmpty())
            paths.append(decodeFileName(decoded.decoded));
    }
    return paths;
}

} // namespace velnora
