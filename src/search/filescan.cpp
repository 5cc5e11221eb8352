#include "search/filescan.h"

#include "platform/filenames.h"
#include "textfile/regularfile.h"
#include "textfile/textcodec.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>

#include <algorithm>

#ifndef Q_OS_WIN
#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velnora::FileScan {

namespace {

enum class Kind { Files, Folders };

// Qt's listing leaves out every name that is not UTF-8, so such files would be missing from
// a search without a word, and it cannot list a folder whose own name is not UTF-8 at all.
// Those names are taken from the folder's own listing, with the same tests as Qt's: not
// hidden, readable, and a file (links followed) or a folder that is not a link.
QStringList namesQtSkips(const QString &folder, Kind kind, const QStringList &patterns)
{
    QStringList paths;
#ifndef Q_OS_WIN
    const bool everyName = hasEscapedBytes(folder);
    const QByteArray folderBytes = encodeFileName(folder);
    DIR *dir = ::opendir(folderBytes.constData());
    if (!dir)
        return paths;
    while (const dirent *entry = ::readdir(dir)) {
        const QByteArray name(entry->d_name);
        if (name.startsWith('.'))
            continue;
        const QString decoded = decodeFileName(name);
        if (!everyName && !hasEscapedBytes(decoded))
            continue;
        const QByteArray path = folderBytes + '/' + name;
        struct stat status;
        // The patterns are matched as regular expressions, which take no lone surrogates.
        if (kind == Kind::Files) {
            if (::stat(path.constData(), &status) != 0 || !S_ISREG(status.st_mode) ||
                ::access(path.constData(), R_OK) != 0 || !QDir::match(patterns, displayFileName(decoded)))
                continue;
        } else if (::lstat(path.constData(), &status) != 0 || !S_ISDIR(status.st_mode) ||
                   ::access(path.constData(), R_OK) != 0) {
            continue;
        }
        paths.append(decodeFileName(path));
    }
    ::closedir(dir);
#else
    Q_UNUSED(folder)
    Q_UNUSED(kind)
    Q_UNUSED(patterns)
#endif
    return paths;
}

} // namespace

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
        if (!hasEscapedBytes(folder)) {
            const QFileInfoList entries = dir.entryInfoList();
            for (const QFileInfo &entry : entries)
                files.append(entry.absoluteFilePath());
        }
        files += namesQtSkips(absoluteFileName(folder), Kind::Files, patterns);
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
        hasEscapedBytes(folder)
            ? QFileInfoList()
            : QDir(folder).entryInfoList(QDir::Dirs | QDir::Readable | QDir::NoDotAndDotDot, QDir::Name);
    for (const QFileInfo &info : folders) {
        if (info.isSymLink() || info.isJunction() || info.fileName() == QLatin1String("node_modules"))
            continue;
        result.append(info.absoluteFilePath());
    }
    const QStringList skipped = namesQtSkips(absoluteFileName(folder), Kind::Folders, {});
    if (!skipped.isEmpty()) {
        result += skipped;
        std::sort(result.begin(), result.end());
    }
    return result;
}

bool looksBinary(QByteArrayView bytes)
{
    if (TextCodec::isWideUnicode(bytes))
        return false;
    return bytes.first(std::min(bytes.size(), binaryWindow)).contains('\0');
}

bool readFile(const QString &path, qint64 maxBytes, QByteArray *bytes, DiskStamp *stamp)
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
        *stamp = {.mtimeMs = time.isValid() ? time.toMSecsSinceEpoch() : 0, .size = size};
    return true;
}

bool liesBelow(const QString &canonicalPath, const QString &canonicalFolder)
{
    if (canonicalPath.isEmpty() || canonicalFolder.isEmpty())
        return false;
    return canonicalPath.startsWith(canonicalFolder + QLatin1Char('/')) ||
           (canonicalFolder.endsWith(QLatin1Char('/')) && canonicalPath.startsWith(canonicalFolder));
}

} // namespace velnora::FileScan
