/*
 * Builds and replays the journal of edits to a buffer, as byte arrays in memory; reading and
 * writing files is left to the caller. The header and record builders lay out little-endian fields
 * and close them with a checksum, and replay reads the same offsets back, so the two sides must
 * change together. Replay first matches the header against the text, then runs each record that
 * passes its checks through a gap buffer, and hands the edited text back at the end.
 */
#include "session/bufferjournal.h"

#include <QtEndian>

#include <array>
#include <cstring>

namespace velnora::BufferJournal {

namespace {

constexpr char magic[8] = {'V', 'L', 'N', 'J', 'R', 'N', 'L', '1'};
// Marks where a record starts, so that bytes of something else never pass for one.
constexpr quint32 recordTag = 0x4a524543;

// Eight tables, so that the checksum of a large buffer takes eight bytes per step.
using Tables = std::array<std::array<quint32, 256>, 8>;

// Table t holds the checksum step for a byte that is followed by t zero bytes, which lets eight
// lookups be combined by XOR into one step.
Tables makeTables()
{
    Tables tables{};
    for (quint32 i = 0; i < 256; ++i) {
        quint32 c = i;
        for (int k = 0; k < 8; ++k)
            c = (c & 1) ? 0xEDB88320u ^ (c >> 1) : c >> 1;
        tables[0][i] = c;
    }
    // A separate loop, because each entry looks up table 0 at an arbitrary index and so needs that
    // table complete.
    for (quint32 i = 0; i < 256; ++i) {
        for (int t = 1; t < 8; ++t)
            tables[t][i] = (tables[t - 1][i] >> 8) ^ tables[0][tables[t - 1][i] & 0xff];
    }
    return tables;
}

const Tables &tables()
{
    static const Tables instance = makeTables();
    return instance;
}

void putU32(QByteArray *bytes, quint32 value)
{
    char raw[4];
    qToLittleEndian(value, raw);
    bytes->append(raw, 4);
}

void putU64(QByteArray *bytes, quint64 value)
{
    char raw[8];
    qToLittleEndian(value, raw);
    bytes->append(raw, 8);
}

// Does no bounds check: the caller must have made sure that four bytes lie at this offset.
quint32 u32At(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint32>(bytes.data() + at);
}

quint64 u64At(QByteArrayView bytes, qsizetype at)
{
    return qFromLittleEndian<quint64>(bytes.data() + at);
}

// A text with a gap at the place of the last edit: edits near each other, as typing makes
// them, move only the bytes between them, where replacing inside one array would move the
// whole rest of the text for every record.
class GapText
{
public:
    // The gap starts empty at the end of the text. Both ends are read from m_bytes, so that member
    // must stay declared first.
    explicit GapText(QByteArray text)
        : m_bytes(std::move(text))
        , m_gapStart(m_bytes.size())
        , m_gapEnd(m_bytes.size())
    {
    }

    qint64 length() const { return m_bytes.size() - (m_gapEnd - m_gapStart); }

    // The range must lie within the text, which replay checks beforehand. Removed bytes are simply
    // swallowed by the gap: in "abcdef", replacing 1 byte at 2 with "XY" moves the gap to 2,
    // extends it over "c", widens it and copies "XY" in, giving "abXYdef".
    void replace(qint64 position, qint64 removed, QByteArrayView inserted)
    {
        moveGap(position);
        m_gapEnd += removed;
        if (m_gapEnd - m_gapStart < inserted.size())
            widenGap(inserted.size());
        memcpy(m_bytes.data() + m_gapStart, inserted.data(), size_t(inserted.size()));
        m_gapStart += inserted.size();
    }

    // Closes the gap by sliding the tail down. The bytes are moved out, so the object is finished
    // after this call.
    QByteArray take()
    {
        const qsizetype tail = m_bytes.size() - m_gapEnd;
        memmove(m_bytes.data() + m_gapStart, m_bytes.constData() + m_gapEnd, size_t(tail));
        m_bytes.truncate(m_gapStart + tail);
        return std::move(m_bytes);
    }

private:
    void moveGap(qint64 position)
    {
        char *data = m_bytes.data();
        if (position < m_gapStart) {
            const qsizetype count = m_gapStart - position;
            memmove(data + m_gapEnd - count, data + position, size_t(count));
            m_gapStart -= count;
            m_gapEnd -= count;
        } else if (position > m_gapStart) {
            const qsizetype count = position - m_gapStart;
            memmove(data + m_gapStart, data + m_gapEnd, size_t(count));
            m_gapStart += count;
            m_gapEnd += count;
        }
    }

    // Growing by at least an eighth of the array keeps reallocations rare: 8000 bytes with a small
    // insertion gain 5096.
    void widenGap(qsizetype needed)
    {
        const qsizetype tail = m_bytes.size() - m_gapEnd;
        const qsizetype grow = qMax(needed, m_bytes.size() / 8 + 4096);
        m_bytes.resize(m_bytes.size() + grow);
        // Fetched after the resize, which may have moved the array.
        char *data = m_bytes.data();
        memmove(data + m_gapEnd + grow, data + m_gapEnd, size_t(tail));
        m_gapEnd += grow;
    }

    QByteArray m_bytes;
    qsizetype m_gapStart;
    qsizetype m_gapEnd;
};

} // namespace

// Inverting on entry and exit makes calls chain: the checksum of a second part, continued from
// that of the first, equals the checksum of both joined. Empty input returns crc unchanged.
quint32 checksum(QByteArrayView bytes, quint32 crc)
{
    const Tables &t = tables();
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    qsizetype n = bytes.size();
    crc = ~crc;
    while (n >= 8) {
        const quint32 low = crc ^ qFromLittleEndian<quint32>(p);
        const quint32 high = qFromLittleEndian<quint32>(p + 4);
        crc = t[7][low & 0xff] ^ t[6][(low >> 8) & 0xff] ^ t[5][(low >> 16) & 0xff] ^ t[4][low >> 24] ^
              t[3][high & 0xff] ^ t[2][(high >> 8) & 0xff] ^ t[1][(high >> 16) & 0xff] ^ t[0][high >> 24];
        p += 8;
        n -= 8;
    }
    while (n-- > 0)
        crc = t[0][(crc ^ *p++) & 0xff] ^ (crc >> 8);
    return ~crc;
}

QByteArray header(qint64 baseLength, quint32 baseChecksum)
{
    QByteArray bytes(magic, sizeof magic);
    putU64(&bytes, quint64(baseLength));
    putU32(&bytes, baseChecksum);
    putU32(&bytes, checksum(bytes));
    return bytes;
}

// Offsets within a record: tag 0, position 4, removed 12, resulting length 20, inserted length 28,
// inserted bytes 32, then the checksum.
QByteArray record(const TextChange &change, qint64 resultLength, quint32 baseChecksum)
{
    QByteArray bytes;
    bytes.reserve(recordOverhead + change.inserted.size());
    putU32(&bytes, recordTag);
    putU64(&bytes, quint64(change.position));
    putU64(&bytes, quint64(change.removed));
    putU64(&bytes, quint64(resultLength));
    putU32(&bytes, quint32(change.inserted.size()));
    bytes.append(change.inserted);
    putU32(&bytes, checksum(bytes, baseChecksum));
    return bytes;
}

Replay replay(QByteArray *text, QByteArrayView journal)
{
    Replay result;
    // The size test comes first, so the reads after it stay inside the journal.
    if (journal.size() < headerSize || memcmp(journal.data(), magic, sizeof magic) != 0 ||
        u32At(journal, 20) != checksum(journal.first(20)))
        return result;
    const quint32 baseChecksum = u32At(journal, 16);
    if (qint64(u64At(journal, 8)) != text->size() || checksum(*text) != baseChecksum)
        return result;
    result.matches = true;
    result.goodBytes = headerSize;

    // From here text is empty until take() refills it, so the loop must leave by break, not by
    // return.
    GapText gapText(std::move(*text));
    constexpr qsizetype fieldsEnd = recordOverhead - 4;
    for (qsizetype at = headerSize; journal.size() - at >= recordOverhead;) {
        const quint64 insertedLength = u32At(journal, at + 28);
        if (u32At(journal, at) != recordTag || quint64(journal.size() - at - recordOverhead) < insertedLength)
            break;
        // The record's checksum starts here. With 5 inserted bytes it lies 37 bytes after the
        // record's start, and the next record begins at 41.
        const qsizetype end = at + fieldsEnd + qsizetype(insertedLength);
        if (u32At(journal, end) != checksum(journal.sliced(at, end - at), baseChecksum))
            break;
        const quint64 position = u64At(journal, at + 4);
        const quint64 removed = u64At(journal, at + 12);
        const quint64 resultLength = u64At(journal, at + 20);
        const quint64 length = quint64(gapText.length());
        // Checked in unsigned arithmetic: a record can only claim what the text holds.
        if (position > length || removed > length - position ||
            resultLength != length - removed + insertedLength)
            break;
        gapText.replace(qint64(position), qint64(removed),
                        journal.sliced(at + fieldsEnd, qsizetype(insertedLength)));
        ++result.applied;
        at = end + 4;
        result.goodBytes = at;
    }
    *text = gapText.take();
    return result;
}

} // namespace velnora::BufferJournal
