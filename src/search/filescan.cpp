#include "search/filescan.h"

#include "textfile/regularfile.h"
#include "textfile/textcodec.h"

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
        const QStringList folders = subfoldersOf(folder);
        for (auto it = folders.crbegin(); it != folders.crend(); ++it)
            pending.append(*it);
    }
    return files;
}

QStringList subfoldersOf(const QString &folder)
{
    QStringList result;
    const QFileInfoList folders =
        QDir(folder).entryInfoList(QDir::Dirs | QDir::Readable | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : folders) {
        if (info.isSymLink() || info.isJunction() || info.fileName() == QLatin1String("node_modules"))
            continue;
        result.append(info.absoluteFilePath());
    }
    return result;
}

bool looksBinary(QByteArrayView bytes)
{
    if (TextCodec::isWideUnicode(bytes))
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
    QFile file;
    if (!RegularFile::open(file, path, nullptr, RegularFile::Links::Follow, QIODevice::Unbuffered))
        return false;
    // Size and time come from the open file, so they describe the bytes that are read.
    const qint64 size = file.size();
    if (size > maxBytes)
        return false;
    const QDateTime time = file.fileTime(QFileDevice::FileModificationTime);
    // The caller's buffer is reused: a folder search reads tens of thousands of files, and
    // a fresh allocation for each costs more than reading them.
    bytes->resize(size + 1);
    qint64 got = 0;
    while (got <= size) {
        const qint64 n = file.read(bytes->data() + got, size + 1 - got);
        if (n < 0)
            return false;
        if (n == 0)
            break;
        got += n;
    }
    if (got > size) {
        // The file grew since it was measured; it is read to its end, up to the limit.
        bytes->resize(got);
        const QByteArray rest = file.read(maxBytes + 1 - got);
        if (file.error() != QFileDevice::NoError || got + rest.size() > maxBytes)
            return false;
        bytes->append(rest);
        got = bytes->size();
    }
    bytes->resize(got);
    if (stamp)
        *stamp = {size, time.isValid() ? time.toMSecsSinceEpoch() : 0};
    return true;
}

} // namespace velnora::FileScan
