/*
 * Converts file names between the system's bytes and QString without losing bytes that are not
 * UTF-8, and answers questions about paths, links and file status on top of that. Outside Windows,
 * decodeFileName turns each undecodable byte into a lone low surrogate and encodeFileName turns it
 * back. The path functions ask hasEscapedBytes whether Qt can handle a name; one with escapes goes
 * to the system as encoded bytes or is edited as a plain string. On Windows no name counts as
 * escaped, so Qt does the work there.
 */
#include "platform/filenames.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QUrl>

#ifndef Q_OS_WIN
#include <cstdlib>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace velnora {

namespace {

// ASCII bytes are valid on their own, so just 0x80 to 0xFF need an escape: 0xDC00 + 0x80 up to
// 0xDC00 + 0xFF.
constexpr char16_t firstEscape = 0xDC80;
constexpr char16_t lastEscape = 0xDCFF;

#ifndef Q_OS_WIN

bool isContinuation(uchar byte)
{
    return (byte & 0xC0) == 0x80;
}

// The length of the valid UTF-8 sequence at data[0], 0 when there is none: overlong forms,
// encoded surrogates and code points past U+10FFFF are not valid.
int validSequence(const uchar *data, qsizetype left, char32_t *codePoint)
{
    const uchar lead = data[0];
    int length;
    char32_t value;
    char32_t smallest;
    if (lead < 0x80) {
        *codePoint = lead;
        return 1;
    } else if ((lead & 0xE0) == 0xC0) {
        length = 2;
        value = lead & 0x1F;
        smallest = 0x80;
    } else if ((lead & 0xF0) == 0xE0) {
        length = 3;
        value = lead & 0x0F;
        smallest = 0x800;
    } else if ((lead & 0xF8) == 0xF0) {
        length = 4;
        value = lead & 0x07;
        smallest = 0x10000;
    } else {
        // 0x80 to 0xBF are continuation bytes and 0xF8 to 0xFF start no sequence.
        return 0;
    }
    // A sequence cut off by the end of the name is invalid; the test also keeps the loop below
    // inside the buffer.
    if (left < length)
        return 0;
    for (int i = 1; i < length; ++i) {
        if (!isContinuation(data[i]))
            return 0;
        value = (value << 6) | (data[i] & 0x3F);
    }
    // C0 AF gives 0x2F, which is below 0x80 and so overlong. ED B2 80 would give U+DC80, the very
    // unit that stands for an escaped byte 0x80; refusing it has its three bytes escaped singly,
    // so the two names stay distinct.
    if (value < smallest || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return 0;
    *codePoint = value;
    return length;
}

#endif

} // namespace

#ifdef Q_OS_WIN

QString decodeFileName(const QByteArray &bytes)
{
    return QString::fromUtf8(bytes);
}

QByteArray encodeFileName(const QString &name)
{
    return name.toUtf8();
}

bool hasEscapedBytes(const QString &)
{
    return false;
}

#else

QString decodeFileName(const QByteArray &bytes)
{
    QString name;
    // No byte yields more than one UTF-16 unit; a sequence of four gives two.
    name.reserve(bytes.size());
    const auto *data = reinterpret_cast<const uchar *>(bytes.constData());
    const qsizetype size = bytes.size();
    for (qsizetype at = 0; at < size;) {
        char32_t codePoint = 0;
        const int length = validSequence(data + at, size - at, &codePoint);
        if (length == 0) {
            // One byte at a time: a continuation byte never starts a valid sequence, so the
            // bytes of a broken one are escaped one by one and nothing valid is swallowed.
            name.append(QChar(char16_t(0xDC00 + data[at])));
            ++at;
            continue;
        }
        if (codePoint >= 0x10000) {
            name.append(QChar(QChar::highSurrogate(codePoint)));
            name.append(QChar(QChar::lowSurrogate(codePoint)));
        } else {
            name.append(QChar(char16_t(codePoint)));
        }
        at += length;
    }
    return name;
}

QByteArray encodeFileName(const QString &name)
{
    if (!hasEscapedBytes(name))
        return name.toUtf8();
    QByteArray bytes;
    // A UTF-16 unit needs at most three bytes of UTF-8, and a surrogate pair four for its two
    // units.
    bytes.reserve(name.size() * 3);
    // Text between escapes is converted as a whole run, which keeps surrogate pairs together: "a",
    // U+DCE9, "b" becomes 61 E9 62.
    qsizetype runStart = 0;
    const auto flushRun = [&](qsizetype end) {
        if (end > runStart)
            bytes += QStringView(name).mid(runStart, end - runStart).toUtf8();
    };
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name.at(i).unicode();
        // A low surrogate after a high one is half of an ordinary character: U+1F480 is D83D DC80,
        // and its DC80 is no escape. decodeFileName leaves no high surrogate alone, so an escape
        // it makes cannot be taken for such a half.
        const bool paired =
            QChar::isLowSurrogate(unit) && i > 0 && QChar::isHighSurrogate(name.at(i - 1).unicode());
        if (unit >= firstEscape && unit <= lastEscape && !paired) {
            flushRun(i);
            bytes += char(unit - 0xDC00);
            runStart = i + 1;
        }
    }
    flushRun(name.size());
    return bytes;
}

bool hasEscapedBytes(const QString &name)
{
    for (qsizetype i = 0; i < name.size(); ++i) {
        const char16_t unit = name.at(i).unicode();
        if (unit >= firstEscape && unit <= lastEscape &&
            !(i > 0 && QChar::isHighSurrogate(name.at(i - 1).unicode())))
            return true;
    }
    return false;
}

#endif

// The result is for showing, not for opening the file: U+FFFD encodes to bytes of its own, and the
// original byte is gone.
QString displayFileName(const QString &name)
{
    if (!hasEscapedBytes(name))
        return name;
    QString shown = name;
    for (qsizetype i = 0; i < shown.size(); ++i) {
        const char16_t unit = shown.at(i).unicode();
        if (unit >= firstEscape && unit <= lastEscape &&
            !(i > 0 && QChar::isHighSurrogate(name.at(i - 1).unicode())))
            shown[i] = QChar(QChar::ReplacementCharacter);
    }
    return shown;
}

QString absoluteFileName(const QString &path)
{
    // QFileInfo and QDir keep a name that is already absolute as it is, but a relative one
    // goes through the system's encoding and loses its escaped bytes, as does the current
    // folder's name.
    if (!hasEscapedBytes(path) && QDir::isAbsolutePath(path))
        return QFileInfo(path).absoluteFilePath();
    // cleanPath works on the string alone, so the escapes come through; it also drops ".." without
    // following links.
    if (QDir::isAbsolutePath(path))
        return QDir::cleanPath(path);
#ifdef Q_OS_WIN
    const QString current = QDir::currentPath();
#else
    QString current;
    // Given a null buffer, getcwd allocates the text itself, so it has to be freed after the copy.
    if (char *bytes = ::getcwd(nullptr, 0)) {
        current = decodeFileName(QByteArray(bytes));
        ::free(bytes);
    } else {
        current = QDir::currentPath();
    }
#endif
    if (!hasEscapedBytes(path) && !hasEscapedBytes(current))
        return QFileInfo(path).absoluteFilePath();
    return QDir::cleanPath(current + QLatin1Char('/') + path);
}

QString canonicalFileName(const QString &path)
{
#ifdef Q_OS_WIN
    return QFileInfo(path).canonicalFilePath();
#else
    if (!hasEscapedBytes(path))
        return QFileInfo(path).canonicalFilePath();
    // realpath fails when a part of the path is missing, which gives the same empty result as Qt's
    // function. It allocates its answer, too.
    char *resolved = ::realpath(encodeFileName(path).constData(), nullptr);
    if (!resolved)
        return {};
    const QString name = decodeFileName(QByteArray(resolved));
    ::free(resolved);
    return name;
#endif
}

QString symbolicLinkTarget(const QString &path)
{
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    if (!info.isSymLink())
        return {};
    const QString canonical = info.canonicalFilePath();
    return canonical.isEmpty() ? info.symLinkTarget() : canonical;
#else
    const QByteArray name = encodeFileName(path);
    struct stat info;
    // lstat describes the link itself; stat would follow it and report the target.
    if (path.isEmpty() || ::lstat(name.constData(), &info) != 0 || !S_ISLNK(info.st_mode))
        return {};
    const QString canonical = canonicalFileName(path);
    if (!canonical.isEmpty())
        return canonical;
    // Reached when the link leads to nothing that can be resolved. readlink adds no terminating
    // zero, so its result marks the end of the text; a failure's -1 is raised to 0 and gives an
    // empty name.
    QByteArray text(4096, Qt::Uninitialized);
    const ssize_t length = ::readlink(name.constData(), text.data(), size_t(text.size()));
    return decodeFileName(text.left(qMax<ssize_t>(length, 0)));
#endif
}

bool isSameFile(const QString &first, const QString &second)
{
    if (!hasEscapedBytes(first) && !hasEscapedBytes(second))
        return QFileInfo(first) == QFileInfo(second);
    const QString firstCanonical = canonicalFileName(first);
    const QString secondCanonical = canonicalFileName(second);
    // Two missing files both have an empty canonical path and would pass for the same one, so
    // unless both resolve the absolute names are compared instead.
    if (!firstCanonical.isEmpty() && !secondCanonical.isEmpty())
        return firstCanonical == secondCanonical;
    return absoluteFileName(first) == absoluteFileName(second);
}

QString localFileName(const QUrl &url)
{
#ifndef Q_OS_WIN
    // A URL that names another host is left to toLocalFile(), which keeps the host in the path.
    // The fully encoded path is plain ASCII, so toLatin1() loses nothing: %E9 becomes the byte E9
    // and then, if not part of valid UTF-8, U+DCE9.
    const QString host = url.host();
    if (url.isLocalFile() && (host.isEmpty() || host == QLatin1String("localhost")))
        return decodeFileName(QByteArray::fromPercentEncoding(url.path(QUrl::FullyEncoded).toLatin1()));
#endif
    return url.toLocalFile();
}

FileStatus fileStatus(const QString &path)
{
    FileStatus status;
#ifdef Q_OS_WIN
    const QFileInfo info(path);
    status.exists = info.exists();
    status.isFile = info.isFile();
    status.isDir = info.isDir();
    status.size = status.exists ? info.size() : -1;
    const QDateTime time = info.fileTime(QFileDevice::FileModificationTime);
    status.mtimeMs = time.isValid() ? time.toMSecsSinceEpoch() : 0;
#else
    struct stat info;
    // Whatever makes stat fail, the defaults stand: exists is false, size -1 and mtimeMs 0.
    if (path.isEmpty() || ::stat(encodeFileName(path).constData(), &info) != 0)
        return status;
    status.exists = true;
    status.isFile = S_ISREG(info.st_mode);
    status.isDir = S_ISDIR(info.st_mode);
    status.size = info.st_size;
#ifdef Q_OS_DARWIN
    const struct timespec &time = info.st_mtimespec;
#else
    const struct timespec &time = info.st_mtim;
#endif
    // Nanoseconds are cut down to whole milliseconds: 5 s and 1999999 ns give 5001.
    status.mtimeMs = qint64(time.tv_sec) * 1000 + time.tv_nsec / 1000000;
#endif
    return status;
}

} // namespace velnora
