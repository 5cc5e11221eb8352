#include "search/filescan.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

namespace velnora::FileScan {

QStringList splitPatterns(const QString &text)
{
    static const QRegularExpression separators(QStringLiteral("[;,\\s]+"));
    QStringList patterns = text.split(separators, Qt::SkipEmptyParts);
    if (patterns.isEmpty())
        patterns.append(QStringLiteral("*"));
    return patterns;
}

QStringList collectFiles(const QString &root, const QStringList &patterns, bool subfolders, int limit)
{
    QStringList files;
    // An explicit stack instead of recursion: a deeply nested tree must not exhaust the
    // call stack. Subfolders are pushed in reverse so they are walked in name order.
    QStringList pending{root};
    while (!pending.isEmpty()) {
        const QString folder = pending.takeLast();
        QDir dir(folder);
        dir.setNameFilters(patterns);
        dir.setFilter(QDir::Files | QDir::Readable | QDir::NoDotAndDotDot);
        dir.setSorting(QDir::Unsorted);
        const QFileInfoList entries = dir.entryInfoList();
        for (const QFileInfo &entry : entries)
            files.append(entry.absoluteFilePath());
        if (!subfolders || files.size() > limit)
            continue;
        const QFileInfoList folders =
            QDir(folder).entryInfoList(QDir::Dirs | QDir::Readable | QDir::NoDotAndDotDot, QDir::Name);
        for (auto it = folders.crbegin(); it != folders.crend(); ++it) {
            if (it->isSymLink() || it->isJunction() || it->fileName() == QLatin1String("node_modules"))
                continue;
            pending.append(it->absoluteFilePath());
        }
    }
    return files;
}

bool looksBinary(QByteArrayView bytes)
{
    if (bytes.startsWith("\xFF\xFE") || bytes.startsWith("\xFE\xFF"))
        return false;
    return bytes.first(std::min(bytes.size(), binaryWindow)).contains('\0');
}

Stamp stampOf(const QString &path)
{
    const QFileInfo info(path);
    if (!info.exists())
        return {};
    const QDateTime time = info.fileTime(QFileDevice::FileModificationTime);
    return {info.size(), time.isValid() ? time.toMSecsSinceEpoch() : 0};
}

bool readFile(const QString &path, qint64 maxBytes, QByteArray *bytes, Stamp *stamp)
{
    const Stamp before = stampOf(path);
    if (before.size < 0 || before.size > maxBytes)
        return false;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    QByteArray data = file.readAll();
    // A file that grew past the limit since it was measured is refused as well.
    if (file.error() != QFileDevice::NoError || data.size() > maxBytes)
        return false;
    *bytes = std::move(data);
    if (stamp)
        *stamp = before;
    return true;
}

} // namespace velnora::FileScan
