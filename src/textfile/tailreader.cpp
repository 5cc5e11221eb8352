#include "textfile/tailreader.h"

#include "platform/filenames.h"
#include "textfile/regularfile.h"

#include <QFile>

#include <algorithm>

namespace velnora {

TailReader::TailReader(const QString &path)
    : m_path(path)
{
}

TailReader::~TailReader() = default;

TailResult TailReader::reload(QString *errorText)
{
    if (!fileStatus(m_path).exists) {
        m_missing = true;
        return {TailStatus::Missing, {}};
    }
    QFile file;
    QByteArray bytes;
    if (!RegularFile::open(file, m_path, errorText) ||
        !RegularFile::readAll(file, file.size() + maxBytesPerPoll, &bytes, errorText))
        return {TailStatus::Missing, {}};
    file.close();

    TextCodec::Decoded decoded = TextCodec::decode(bytes);
    bool redetected = false;
    if (!decoded.encoding.startsWith(QLatin1String("UTF-"))) {
        // A writer still writing may have cut the last UTF-8 character in half.
        if (const int cut = TextCodec::incompleteUtf8Tail(bytes); cut > 0) {
            TextCodec::Decoded complete = TextCodec::decode(bytes.first(bytes.size() - cut));
            if (complete.encoding == TextCodec::Utf8) {
                decoded = std::move(complete);
                redetected = true;
            }
        }
    }
    m_encoding = decoded.encoding;
    m_bom = decoded.bom;
    m_eol = decoded.eol;
    m_eolFound = decoded.eolFound;
    m_decoder = TextCodec::makeStreamDecoder(m_encoding);

    const qsizetype textStart = m_bom ? TextCodec::bomLength(m_encoding) : 0;
    QString text;
    // UTF-8 that ends on a whole character leaves the stream decoder nothing pending, so
    // the text already decoded is exactly what it would give.
    if (!redetected && m_encoding == TextCodec::Utf8 && TextCodec::incompleteUtf8Tail(bytes) == 0)
        text = std::move(decoded.text);
    else
        text = m_decoder->decode(QByteArrayView(bytes).sliced(textStart));

    m_knownSize = bytes.size();
    m_utf8Pending = bytes.last(m_encoding == TextCodec::Utf8 ? TextCodec::incompleteUtf8Tail(bytes) : 0);
    m_head = bytes.first(std::min<qsizetype>(bytes.size(), headSize));
    m_missing = false;
    return {TailStatus::Reloaded, text};
}

TailResult TailReader::poll(qint64 maxBytes)
{
    if (!fileStatus(m_path).exists) {
        if (m_missing)
            return {};
        m_missing = true;
        return {TailStatus::Missing, {}};
    }
    QFile file;
    if (!RegularFile::open(file, m_path))
        return {};
    const qint64 size = file.size();
    if (m_missing || (m_knownSize < headSize && size > m_knownSize) || size < m_knownSize)
        return reload();
    if (!m_head.isEmpty()) {
        if (!file.seek(0) || file.read(m_head.size()) != m_head)
            return reload();
    }
    if (size == m_knownSize)
        return {};
    if (!file.seek(m_knownSize))
        return {};
    const QByteArray appended =
        file.read(std::clamp<qint64>(size - m_knownSize, 1, qMax<qint64>(maxBytes, 1)));
    if (appended.isEmpty())
        return {};
    // Bytes that are no UTF-8 (a log that began in ASCII and now gets windows-1252) would
    // become U+FFFD, and a later save would write that instead of them: the whole file is
    // read again, and the detection then finds its encoding. After a BOM it stays UTF-8.
    if (m_encoding == TextCodec::Utf8 && !m_bom) {
        const QByteArray joined = m_utf8Pending + appended;
        const int cut = TextCodec::incompleteUtf8Tail(joined);
        if (!TextCodec::isValidUtf8(QByteArrayView(joined).first(joined.size() - cut)))
            return reload();
        m_utf8Pending = joined.last(cut);
    }
    m_knownSize += appended.size();
    const bool more = m_knownSize < size;
    QString text = m_decoder->decode(appended);
    if (text.isEmpty())
        return {TailStatus::Unchanged, {}, more};
    return {TailStatus::Appended, text, more};
}

} // namespace velnora
