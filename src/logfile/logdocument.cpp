#include "logfile/logdocument.h"

#include "logfile/indexjob.h"
#include "logfile/linescanner.h"
#include "textfile/contenthash.h"
#include "textfile/textcodec.h"

#include <QThread>

namespace velnora {

namespace {

// The head whose hash tells a rewrite from an append.
constexpr qint64 hashedHeadBytes = 4096;
// A followed file's growth is taken in pieces of this size per poll, so no turn of the event
// loop scans more than a few milliseconds' worth.
constexpr qint64 appendedBytesPerPoll = 16 * 1024 * 1024;
// A poll is a stat, an fstat and a 4 KiB read when nothing was appended; often enough that
// a followed line shows within a frame or two.
constexpr int followIntervalMs = 20;
// A log that is not followed is still looked at now and then, so that growth, a cut or a
// replacement shows as in any other tab.
constexpr int watchIntervalMs = 1000;
constexpr qint64 backwardChunk = 64 * 1024;

} // namespace

LogDocument::LogDocument(QObject *parent)
    : QObject(parent)
{
    m_progressTimer.setInterval(100);
    connect(&m_progressTimer, &QTimer::timeout, this, [this] { emit countingProgress(countingPercent()); });
    m_pollTimer.setInterval(watchIntervalMs);
    connect(&m_pollTimer, &QTimer::timeout, this, [this] { refresh(); });
}

LogDocument::~LogDocument()
{
    m_job.reset();
}

int LogDocument::indexThreads()
{
    return qBound(1, QThread::idealThreadCount(), 8);
}

bool LogDocument::openReader(QString *errorText)
{
    auto reader = std::make_shared<FileReader>();
    if (!reader->open(m_path, errorText))
        return false;
    m_reader = std::move(reader);
    m_identity = m_reader->identity();
    m_size = m_reader->size();
    const QByteArray head = m_reader->read(0, LogEncoding::headBytes);
    if (m_encodingForced) {
        const TextCodec::EncodingKey key = TextCodec::parseEncodingKey(m_forcedKey);
        m_encoding = LogEncoding::named(key.name, key.bom, head);
    } else {
        m_encoding = LogEncoding::detect(head);
    }
    m_hashedHead = qMin(m_size, hashedHeadBytes);
    m_headHash = headHash(m_hashedHead);
    m_job.reset();
    m_index.clear();
    m_index.append(m_encoding.dataStart);
    m_countedEnd = m_encoding.dataStart;
    m_reportedMissing = false;
    m_longLine = {};
    m_pollTimer.start();
    startCounting(m_encoding.dataStart, qMax(m_size, m_encoding.dataStart));
    return true;
}

bool LogDocument::open(const QString &path, QString *errorText, const QString &encodingKey)
{
    m_path = path;
    m_forcedKey = encodingKey;
    m_encodingForced = !encodingKey.isEmpty();
    return openReader(errorText);
}

QString LogDocument::encodingKey() const
{
    return TextCodec::makeEncodingKey(m_encoding.name, m_encoding.bom);
}

quint64 LogDocument::headHash(qint64 length) const
{
    ContentHash hash;
    hash.add(m_reader->read(0, length));
    return hash.value();
}

void LogDocument::startCounting(qint64 from, qint64 to)
{
    if (to <= from) {
        m_countedEnd = to;
        return;
    }
    const quint64 generation = ++m_generation;
    m_job = std::make_unique<IndexJob>(m_reader, m_encoding, from, to, indexThreads());
    m_job->start([this, generation] {
        QMetaObject::invokeMethod(
            this, [this, generation] { finishCounting(generation); }, Qt::QueuedConnection);
    });
    m_progressTimer.start();
}

void LogDocument::finishCounting(quint64 generation)
{
    if (!m_job || generation != m_generation)
        return;
    m_progressTimer.stop();
    std::unique_ptr<IndexJob> job = std::move(m_job);
    LineIndex lines = job->takeLines();
    m_index.appendIndex(std::move(lines));
    m_countedEnd = job->to();
    job.reset();
    emit countingProgress(100);
    emit counted();
    // A file cut short under the counting is counted again from its present bytes.
    // Growth, a cut or a replacement while the lines were counted is taken in now.
    refresh();
}

int LogDocument::countingPercent() const
{
    if (!m_job)
        return 100;
    const qint64 total = m_job->to() - m_job->from();
    return total > 0 ? int(qMin<qint64>(99, m_job->bytesScanned() * 100 / total)) : 99;
}

qint64 LogDocument::lineCount() const
{
    return m_index.lineCount();
}

qint64 LogDocument::lineStart(qint64 line) const
{
    if (m_job)
        return line == 0 ? m_encoding.dataStart : -1;
    return m_index.lineStart(line);
}

qint64 LogDocument::lineOf(qint64 offset) const
{
    if (m_job)
        return -1;
    return m_index.lineOf(offset);
}

qint64 LogDocument::indexBytes() const
{
    return m_index.bytesUsed();
}

qint64 LogDocument::scanLineStart(qint64 offset) const
{
    const int unit = m_encoding.unitSize;
    qint64 end = offset;
    while (end > m_encoding.dataStart) {
        qint64 begin = qMax(m_encoding.dataStart, end - backwardChunk);
        begin -= (begin - m_encoding.dataStart) % unit;
        // The unit after end tells a lone CR before it from the CR of a CR LF.
        const QByteArray bytes = m_reader->read(begin, end - begin + unit);
        LineIndex found;
        LineScanner::scan(bytes, qsizetype(qMin<qint64>(bytes.size(), end - begin)), begin, m_encoding,
                          bytes.size() <= end - begin, found);
        if (!found.isEmpty() && found.lastStart() <= offset)
            return found.lastStart();
        if (begin == m_encoding.dataStart)
            break;
        end = begin;
    }
    return m_encoding.dataStart;
}

qint64 LogDocument::lineStartAt(qint64 offset) const
{
    offset = qBound(m_encoding.dataStart, offset, qMax(m_size, m_encoding.dataStart));
    if (!m_job && offset <= m_countedEnd)
        return m_index.lineStart(m_index.lineOf(offset));
    return scanLineStart(offset);
}

qint64 LogDocument::rowGridStart(qint64 lineStart, qint64 piece) const
{
    const qint64 nominal = lineStart + piece * rowBytes;
    return piece == 0 ? lineStart : m_encoding.characterStart(m_reader->read(nominal, 4), nominal);
}

qint64 LogDocument::longLineStart(qint64 offset) const
{
    // The view walks a long line row by row; its start is looked for once.
    if (m_longLine.start >= 0 && offset >= m_longLine.start && offset <= m_longLine.reached)
        return m_longLine.start;
    m_longLine.start = lineStartAt(offset);
    m_longLine.reached = offset;
    return m_longLine.start;
}

LogDocument::Row LogDocument::row(qint64 rowStart) const
{
    const int unit = m_encoding.unitSize;
    Row result;
    result.start = rowStart;
    const qint64 limit = m_size;
    const qint64 wanted = qMin(rowBytes, limit - rowStart);
    if (wanted <= 0) {
        result.end = rowStart;
        return result;
    }
    // A cut lies up to 3 bytes past rowBytes (never inside a character), and the break that ends
    // a line right at a cut belongs to the row before it: both are looked at too.
    const qint64 reach = qMin(wanted + 4 + unit, limit - rowStart);
    // Most lines are short: a small read first, the whole row only when it holds no break.
    constexpr qint64 probeBytes = 1024;
    QByteArray bytes = m_reader->read(rowStart, qMin(reach, probeBytes) + unit);
    qint64 scanned = qMin<qint64>(bytes.size(), qMin(reach, probeBytes));
    LineIndex found;
    LineScanner::scan(bytes, qsizetype(scanned), rowStart, m_encoding, rowStart + scanned >= limit, found);
    if (found.isEmpty() && scanned < reach) {
        bytes = m_reader->read(rowStart, reach + unit);
        scanned = qMin<qint64>(bytes.size(), reach);
        LineScanner::scan(bytes, qsizetype(scanned), rowStart, m_encoding, rowStart + scanned >= limit,
                          found);
    }
    // Rows of a line are cut where its nominal pieces of rowBytes begin, so that any row can be
    // found from the line's start alone. A break well inside the row needs no line start.
    const qint64 quickEnd = rowStart + rowBytes - 4;
    qint64 cut = quickEnd;
    if (found.isEmpty() || found.lineStart(0) > quickEnd) {
        const qint64 lineStart = longLineStart(rowStart);
        cut = rowGridStart(lineStart, (rowStart - lineStart) / rowBytes + 1);
    }
    if (!found.isEmpty()) {
        const qint64 next = found.lineStart(0);
        const qint64 textEnd =
            next - LineScanner::breakLength(QByteArrayView(bytes).first(next - rowStart), m_encoding);
        if (textEnd <= cut) {
            result.end = textEnd;
            result.next = next;
            return result;
        }
    }
    if (cut >= limit) {
        result.end = limit;
        return result;
    }
    m_longLine.reached = qMax(m_longLine.reached, cut);
    result.lineEnds = false;
    result.end = cut;
    result.next = cut;
    return result;
}

qint64 LogDocument::rowStartAt(qint64 offset) const
{
    const qint64 lineStart = lineStartAt(offset);
    // The break of a line belongs to its last row, also when the text ends right at a cut.
    const int unit = m_encoding.unitSize;
    for (int i = 0; i < 2 && offset - unit >= lineStart; ++i) {
        const QByteArray at = m_reader->read(offset, unit);
        if (at.size() < unit ||
            (m_encoding.unitAt(at.constData()) != 0x0A && m_encoding.unitAt(at.constData()) != 0x0D))
            break;
        offset -= unit;
    }
    qint64 piece = (offset - lineStart) / rowBytes;
    qint64 rowStart = rowGridStart(lineStart, piece);
    if (rowStart > offset && piece > 0)
        rowStart = rowGridStart(lineStart, --piece);
    return rowStart;
}

qint64 LogDocument::previousRow(qint64 rowStart) const
{
    if (rowStart <= m_encoding.dataStart)
        return -1;
    return rowStartAt(rowStart - m_encoding.unitSize);
}

QString LogDocument::text(qint64 from, qint64 to) const
{
    return m_encoding.decode(m_reader->read(from, to - from));
}

QString LogDocument::lineText(qint64 line) const
{
    const qint64 start = lineStart(line);
    if (start < 0)
        return {};
    const qint64 next = line + 1 < lineCount() ? lineStart(line + 1) : m_countedEnd;
    const QByteArray bytes = m_reader->read(start, next - start);
    QString text = m_encoding.decode(
        QByteArrayView(bytes).first(bytes.size() - LineScanner::breakLength(bytes, m_encoding)));
    if (text.isNull())
        text = QLatin1String("");
    return text;
}

void LogDocument::takeAppended(qint64 newSize)
{
    const int unit = m_encoding.unitSize;
    const qint64 to = qMin(newSize, m_countedEnd + appendedBytesPerPoll);
    // A CR that ended the counted bytes and an LF that now follows it are one break.
    if (m_countedEnd - unit >= m_encoding.dataStart && m_index.lastStart() == m_countedEnd) {
        const QByteArray around = m_reader->read(m_countedEnd - unit, 2 * unit);
        if (around.size() == 2 * unit && m_encoding.unitAt(around.constData()) == 0x0D &&
            m_encoding.unitAt(around.constData() + unit) == 0x0A)
            m_index.removeLast();
    }
    std::atomic<bool> stopped{false};
    std::atomic<qint64> scanned{0};
    LineIndex lines = IndexJob::scanRange(*m_reader, m_encoding, m_countedEnd, to, stopped, scanned, nullptr);
    m_index.appendIndex(std::move(lines));
    m_countedEnd = m_countedEnd + scanned.load();
    m_size = m_countedEnd;
    emit appended();
}

LogDocument::Change LogDocument::refresh()
{
    if (!m_reader)
        return Change::Unchanged;
    bool exists = false;
    const FileReader::Identity named = FileReader::identityOf(m_path, &exists);
    if (!exists) {
        if (!m_reportedMissing) {
            m_reportedMissing = true;
            emit missing();
        }
        return Change::Missing;
    }
    Change change = Change::Unchanged;
    const qint64 size = m_reader->size();
    if (!(named == m_identity))
        change = Change::Replaced;
    else if (size < m_size)
        change = Change::Truncated;
    else if (m_hashedHead > 0 && headHash(m_hashedHead) != m_headHash)
        change = Change::Replaced;
    if (change != Change::Unchanged) {
        if (!openReader(nullptr))
            return Change::Missing;
        emit reset(change);
        return change;
    }
    m_reportedMissing = false;
    if (m_job || size <= m_countedEnd)
        return Change::Unchanged;
    // The head that was shorter than the hashed size now has its full length.
    if (m_hashedHead < hashedHeadBytes) {
        m_hashedHead = qMin(size, hashedHeadBytes);
        m_headHash = headHash(m_hashedHead);
    }
    takeAppended(size);
    if (size > m_countedEnd)
        QMetaObject::invokeMethod(
            this, [this] { refresh(); }, Qt::QueuedConnection);
    return Change::Appended;
}

void LogDocument::setFollowing(bool following)
{
    m_following = following;
    m_pollTimer.setInterval(following ? followIntervalMs : watchIntervalMs);
}

} // namespace velnora
