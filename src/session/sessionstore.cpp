#include "session/sessionstore.h"

#include "platform/filenames.h"
#include "platform/filesync.h"
#include "platform/privatefiles.h"
#include "session/bufferjournal.h"
#include "textfile/documentlimit.h"
#include "textfile/regularfile.h"
#include "textfile/safewrite.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QJsonParseError>
#include <QJsonValue>
#include <QStringDecoder>
#include <QUuid>

#include <climits>
#include <cmath>
#include <limits>

namespace velnora::SessionStore {

namespace {

const QString keyVersion = QStringLiteral("version");
const QString keyActive = QStringLiteral("active");
const QString keyNextUntitled = QStringLiteral("nextUntitled");
const QString keyTabs = QStringLiteral("tabs");
const QString keyId = QStringLiteral("id");
const QString keyPath = QStringLiteral("path");
// The path's bytes in base64, for a name that is not UTF-8: JSON has no place for the bytes
// themselves, and readers differ in what they make of the lone surrogates that stand for them
// in "path". Older versions ignore it.
const QString keyPathBytes = QStringLiteral("pathBytes");
const QString keyUntitledNo = QStringLiteral("untitledNo");
const QString keyModified = QStringLiteral("modified");
const QString keyHasBuffer = QStringLiteral("hasBuffer");
const QString keyEncoding = QStringLiteral("encoding");
const QString keyBom = QStringLiteral("bom");
const QString keyEncodingChosen = QStringLiteral("encodingChosen");
const QString keyEol = QStringLiteral("eol");
const QString keyLanguage = QStringLiteral("language");
const QString keyLine = QStringLiteral("line");
const QString keyIndex = QStringLiteral("index");
const QString keyFirstLine = QStringLiteral("firstLine");
const QString keyMtime = QStringLiteral("mtime");
const QString keyLive = QStringLiteral("live");
const QString keyAutoScroll = QStringLiteral("autoScroll");
const QString keyLogView = QStringLiteral("logView");
const QString keyLogOffset = QStringLiteral("logOffset");
const QString keyBookmarks = QStringLiteral("bookmarks");
const QString keyIndentation = QStringLiteral("indentation");
const QString keyFilters = QStringLiteral("filters");
const QString keySpelling = QStringLiteral("spelling");

constexpr int sessionVersion = 1;

// The whole file, which must be smaller than limit: a file that reaches it (or grows to it
// while it is read) is not read on, and a read error is no text.
bool readBounded(QFile &file, qint64 limit, QByteArray *bytes)
{
    if (file.size() >= limit)
        return false;
    if (!RegularFile::readAll(file, limit, bytes) || file.error() != QFileDevice::NoError)
        return false;
    if (bytes->size() >= limit) {
        *bytes = QByteArray();
        return false;
    }
    return true;
}
constexpr qsizetype tabIdLength = 36;

bool isHexDigit(QChar c)
{
    return (c >= QLatin1Char('0') && c <= QLatin1Char('9')) ||
           (c >= QLatin1Char('a') && c <= QLatin1Char('f')) ||
           (c >= QLatin1Char('A') && c <= QLatin1Char('F'));
}

// JSON numbers arrive as doubles; a value outside the 64-bit range (or not finite) would
// make the conversion undefined, and no real file time lies there anyway.
qint64 toMilliseconds(const QJsonValue &value)
{
    const double number = value.toDouble();
    constexpr double limit = 9.2e18;
    if (!std::isfinite(number) || number <= -limit || number >= limit)
        return 0;
    return static_cast<qint64>(number);
}

QJsonObject tabToJson(const TabState &tab)
{
    QJsonObject object;
    object.insert(keyId, tab.id);
    object.insert(keyPath, tab.path);
    if (hasEscapedBytes(tab.path))
        object.insert(keyPathBytes, QString::fromLatin1(encodeFileName(tab.path).toBase64()));
    object.insert(keyUntitledNo, tab.untitledNo);
    object.insert(keyModified, tab.modified);
    object.insert(keyHasBuffer, tab.hasBuffer);
    object.insert(keyEncoding, tab.encoding);
    object.insert(keyBom, tab.bom);
    // Only where it applies, so that sessions of tabs read as detected stay as they were.
    if (tab.encodingChosen)
        object.insert(keyEncodingChosen, true);
    object.insert(keyEol, tab.eol);
    object.insert(keyLanguage, tab.language);
    object.insert(keyLine, tab.line);
    object.insert(keyIndex, tab.index);
    object.insert(keyFirstLine, tab.firstLine);
    object.insert(keyMtime, tab.mtime);
    object.insert(keyLive, tab.live);
    object.insert(keyAutoScroll, tab.autoScroll);
    if (!tab.indentation.isEmpty())
        object.insert(keyIndentation, tab.indentation);
    if (!tab.spelling.isEmpty())
        object.insert(keySpelling, tab.spelling);
    if (tab.logView) {
        object.insert(keyLogView, true);
        object.insert(keyLogOffset, double(tab.logOffset));
    }
    if (!tab.bookmarks.isEmpty()) {
        QJsonArray lines;
        for (const int line : tab.bookmarks)
            lines.append(line);
        object.insert(keyBookmarks, lines);
    }
    if (!tab.filters.isEmpty())
        object.insert(keyFilters, tab.filters);
    return object;
}

TabState tabFromJson(const QJsonObject &object)
{
    const TabState defaults;
    TabState tab;
    tab.id = object.value(keyId).toString();
    // A lone surrogate that is no escape of this program's (another writer's, or a damaged
    // file's) is read as the bytes it will be written as, so the path a tab names stays the
    // same from one snapshot to the next.
    tab.path = decodeFileName(encodeFileName(object.value(keyPath).toString()));
    const QJsonValue pathBytes = object.value(keyPathBytes);
    if (pathBytes.isString()) {
        const auto decoded = QByteArray::fromBase64Encoding(pathBytes.toString().toLatin1(),
                                                            QByteArray::AbortOnBase64DecodingErrors);
        if (decoded && !decoded.decoded.isEmpty())
            tab.path = decodeFileName(decoded.decoded);
    }
    tab.untitledNo = object.value(keyUntitledNo).toInt(defaults.untitledNo);
    tab.modified = object.value(keyModified).toBool(defaults.modified);
    tab.hasBuffer = object.value(keyHasBuffer).toBool(defaults.hasBuffer);
    tab.encoding = object.value(keyEncoding).toString(defaults.encoding);
    tab.bom = object.value(keyBom).toBool(defaults.bom);
    tab.encodingChosen = object.value(keyEncodingChosen).toBool(defaults.encodingChosen);
    tab.eol = object.value(keyEol).toInt(defaults.eol);
    tab.language = object.value(keyLanguage).toString();
    tab.line = object.value(keyLine).toInt(defaults.line);
    tab.index = object.value(keyIndex).toInt(defaults.index);
    tab.firstLine = object.value(keyFirstLine).toInt(defaults.firstLine);
    tab.mtime = toMilliseconds(object.value(keyMtime));
    tab.live = object.value(keyLive).toBool(defaults.live);
    tab.autoScroll = object.value(keyAutoScroll).toBool(defaults.autoScroll);
    tab.indentation = object.value(keyIndentation).toString();
    tab.spelling = object.value(keySpelling).toString();
    tab.logView = object.value(keyLogView).toBool(false);
    const double logOffset = object.value(keyLogOffset).toDouble(0);
    tab.logOffset = logOffset >= 0 && logOffset < 9.0e15 ? qint64(logOffset) : 0;
    // Anything but non-negative whole numbers is left out.
    const QJsonArray lines = object.value(keyBookmarks).toArray();
    for (const QJsonValue &line : lines) {
        const double number = line.toDouble(-1);
        if (number >= 0 && number <= INT_MAX && number == std::floor(number))
            tab.bookmarks.append(int(number));
    }
    tab.filters = object.value(keyFilters).toArray();
    return tab;
}

} // namespace

QString sessionFilePath(const QString &sessionDir)
{
    return sessionDir + QLatin1String("/session.json");
}

QString buffersDirPath(const QString &sessionDir)
{
    return sessionDir + QLatin1String("/buffers");
}

QString bufferFilePath(const QString &sessionDir, const QString &id)
{
    if (!isValidTabId(id))
        return QString();
    return buffersDirPath(sessionDir) + QLatin1Char('/') + id + QLatin1String(".txt");
}

QString journalFilePath(const QString &sessionDir, const QString &id)
{
    if (!isValidTabId(id))
        return QString();
    return buffersDirPath(sessionDir) + QLatin1Char('/') + id + QLatin1String(".journal");
}

// Checked character by character as well as by QUuid, so that nothing but hexadecimal
// digits and hyphens can ever reach a file name.
bool isValidTabId(const QString &id)
{
    if (id.size() != tabIdLength)
        return false;
    for (qsizetype i = 0; i < id.size(); ++i) {
        const bool hyphenPlace = i == 8 || i == 13 || i == 18 || i == 23;
        if (hyphenPlace ? id.at(i) != QLatin1Char('-') : !isHexDigit(id.at(i)))
            return false;
    }
    return !QUuid::fromString(id).isNull();
}

bool writeFileAtomically(const QString &path, const QByteArray &bytes, QString *errorText)
{
    return SafeWrite::writePrivateFile(path, bytes, errorText);
}

SessionData readSession(const QString &sessionDir, bool *ok)
{
    if (ok)
        *ok = false;
    SessionData data;
    // The session's own files are read where they lie, never through a link to elsewhere.
    QFile file;
    QByteArray bytes;
    if (!RegularFile::open(file, sessionFilePath(sessionDir), nullptr, RegularFile::Links::Refuse) ||
        !readBounded(file, maxSessionFileBytes, &bytes))
        return data;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return data;
    const QJsonObject root = document.object();
    if (root.value(keyVersion).toInt(0) != sessionVersion)
        return data;

    data.active = root.value(keyActive).toInt(0);
    data.nextUntitled = qMax(1, root.value(keyNextUntitled).toInt(1));
    const QJsonArray tabs = root.value(keyTabs).toArray();
    for (const QJsonValue &value : tabs) {
        const QJsonObject object = value.toObject();
        if (!isValidTabId(object.value(keyId).toString()))
            continue;
        data.tabs.append(tabFromJson(object));
    }
    if (ok)
        *ok = true;
    return data;
}

QByteArray sessionToJson(const SessionData &data)
{
    QJsonArray tabs;
    for (const TabState &tab : data.tabs)
        tabs.append(tabToJson(tab));
    QJsonObject root;
    root.insert(keyVersion, sessionVersion);
    root.insert(keyActive, data.active);
    root.insert(keyNextUntitled, data.nextUntitled);
    root.insert(keyTabs, tabs);
    return QJsonDocument(root).toJson(QJsonDocument::Indented);
}

bool writeSession(const QString &sessionDir, const SessionData &data, QString *errorText)
{
    if (!PrivateFiles::makeFolder(sessionDir, errorText))
        return false;
    return writeFileAtomically(sessionFilePath(sessionDir), sessionToJson(data), errorText);
}

bool writeBuffer(const QString &sessionDir, const QString &id, const QString &text, QString *errorText)
{
    // QString::toUtf8 keeps a leading U+FEFF as EF BB BF, so the text survives exactly.
    return writeBufferUtf8(sessionDir, id, text.toUtf8(), errorText);
}

bool writeBufferUtf8(const QString &sessionDir, const QString &id, const QByteArray &utf8, QString *errorText)
{
    const QString path = bufferFilePath(sessionDir, id);
    if (path.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("Invalid tab id");
        return false;
    }
    const QString folder = buffersDirPath(sessionDir);
    if (!PrivateFiles::makeFolder(folder, errorText))
        return false;
    if (!writeFileAtomically(path, utf8, errorText))
        return false;
    // A journal left from before would be replayed on this text if it happened to equal the
    // journal's base again.
    const QString journal = journalFilePath(sessionDir, id);
    if (QFileInfo::exists(journal) && !QFile::remove(journal)) {
        if (errorText)
            *errorText = QStringLiteral("Cannot remove %1").arg(QDir::toNativeSeparators(journal));
        return false;
    }
    return true;
}

bool writeBufferWithJournal(const QString &sessionDir, const QString &id, const QByteArray &utf8,
                            quint32 *baseChecksum, QString *errorText)
{
    const QString path = bufferFilePath(sessionDir, id);
    if (path.isEmpty()) {
        if (errorText)
            *errorText = QStringLiteral("Invalid tab id");
        return false;
    }
    const QString folder = buffersDirPath(sessionDir);
    if (!PrivateFiles::makeFolder(folder, errorText))
        return false;
    // The buffer first: until the new header replaces the journal, the old one names the
    // old text and is ignored beside the new one.
    if (!writeFileAtomically(path, utf8, errorText))
        return false;
    const quint32 crc = BufferJournal::checksum(utf8);
    if (!writeFileAtomically(journalFilePath(sessionDir, id), BufferJournal::header(utf8.size(), crc),
                             errorText))
        return false;
    *baseChecksum = crc;
    return true;
}

bool appendToJournal(const QString &sessionDir, const QString &id, const QByteArray &record,
                     QString *errorText)
{
    const QString path = journalFilePath(sessionDir, id);
    QFile file(path);
    // Never created here: without the header written with its buffer a record means nothing.
    // A link in its place is never written through.
    if (path.isEmpty() || !QFileInfo::exists(path) || QFileInfo(path).isSymLink() ||
        !file.open(QIODevice::WriteOnly | QIODevice::Append)) {
        if (errorText)
            *errorText = path.isEmpty() ? QStringLiteral("Invalid tab id") : file.errorString();
        return false;
    }
    if (file.write(record) != record.size() || !file.flush()) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    return FileSync::syncData(file, errorText);
}

bool readBufferUtf8(const QString &sessionDir, const QString &id, QByteArray *utf8, bool *tooLarge)
{
    if (tooLarge)
        *tooLarge = false;
    const QString path = bufferFilePath(sessionDir, id);
    if (path.isEmpty())
        return false;
    const auto refuse = [tooLarge] {
        if (tooLarge)
            *tooLarge = true;
        return false;
    };
    QFile file;
    if (!RegularFile::open(file, path, nullptr, RegularFile::Links::Refuse))
        return false;
    if (file.size() >= maxDocumentBytes)
        return refuse();
    // A short read would restore a cut text as if it were the whole one.
    if (!readBounded(file, maxDocumentBytes, utf8))
        return file.size() >= maxDocumentBytes ? refuse() : false;
    // A journal that cannot be read leaves the buffer's own text, which the user had too; one
    // too large for any text the session held is no journal of this buffer.
    QFile journal;
    if (RegularFile::open(journal, journalFilePath(sessionDir, id), nullptr, RegularFile::Links::Refuse)) {
        if (journal.size() >= maxDocumentBytes)
            return refuse();
        QByteArray records;
        if (readBounded(journal, maxDocumentBytes, &records))
            BufferJournal::replay(utf8, records);
        else if (journal.size() >= maxDocumentBytes)
            return refuse();
    }
    if (utf8->size() >= maxDocumentBytes) {
        *utf8 = QByteArray();
        return refuse();
    }
    return true;
}

bool readBuffer(const QString &sessionDir, const QString &id, QString *text, bool *tooLarge)
{
    if (!text) {
        const QString path = bufferFilePath(sessionDir, id);
        QFile file;
        return !path.isEmpty() && RegularFile::open(file, path, nullptr, RegularFile::Links::Refuse);
    }
    QByteArray bytes;
    if (!readBufferUtf8(sessionDir, id, &bytes, tooLarge))
        return false;
    // QString::fromUtf8 of Qt 6.4 would drop a leading U+FEFF, which belongs to the text.
    QStringDecoder decoder(QStringConverter::Utf8, QStringConverter::Flag::ConvertInitialBom);
    *text = decoder.decode(bytes);
    return true;
}

bool bufferExists(const QString &sessionDir, const QString &id)
{
    const QString path = bufferFilePath(sessionDir, id);
    return !path.isEmpty() && QFileInfo::exists(path);
}

bool journalHasRecords(const QString &sessionDir, const QString &id)
{
    const QString path = journalFilePath(sessionDir, id);
    return !path.isEmpty() && QFileInfo(path).size() > BufferJournal::headerSize;
}

QSet<QString> removeStaleBuffers(const QString &sessionDir, const QSet<QString> &keep)
{
    QSet<QString> present;
    QDir folder(buffersDirPath(sessionDir));
    if (!folder.exists())
        return present;
    const QStringList names = folder.entryList({QStringLiteral("*.txt"), QStringLiteral("*.journal")},
                                               QDir::Files | QDir::CaseSensitive | QDir::NoDotAndDotDot);
    for (const QString &name : names) {
        const QString id = QFileInfo(name).completeBaseName();
        if (!keep.contains(id))
            folder.remove(name);
        else if (name.endsWith(QLatin1String(".txt")))
            present.insert(id);
    }
    return present;
}

} // namespace velnora::SessionStore
