/*
 * Translates bytes to UTF-8 by table lookup, for encodings where a byte can stand alone. A table
 * is built on first request by decoding each of the 256 byte values separately, then kept and
 * shared under one mutex. Conversion takes no lock, since a finished table no longer changes, and
 * it gives up at the first byte without an entry.
 */
#include "textfile/bytetable.h"

#include "textfile/legacyencodings.h"
#include "textfile/textcodec.h"

#include <QHash>
#include <QMutex>

#include <cstring>

namespace velnora {

const ByteTable *ByteTable::of(const QString &encoding)
{
    static QMutex mutex;
    static QHash<QString, std::shared_ptr<const ByteTable>> tables;
    const QMutexLocker locker(&mutex);
    if (const auto found = tables.constFind(encoding); found != tables.cend())
        return found->get();
    std::shared_ptr<ByteTable> table;
    if (encoding != TextCodec::Utf8 && !encoding.startsWith(QLatin1String("UTF-")) &&
        !LegacyEncodings::isStateful(encoding)) {
        table = std::make_shared<ByteTable>();
        for (int byte = 0; byte < 256; ++byte) {
            const char single = char(byte);
            // A decoder of its own for each byte: a lead byte must not wait for its partner.
            const QString text = TextCodec::makeStreamDecoder(encoding)->decode(QByteArrayView(&single, 1));
            // A single UTF-16 unit that is no surrogate needs at most three bytes of UTF-8, which
            // leaves the fourth for the length. A skipped byte keeps length 0.
            if (text.size() != 1 || text.at(0).isSurrogate() || text.at(0) == QChar::ReplacementCharacter ||
                TextCodec::encode(text, encoding, false) != QByteArrayView(&single, 1))
                continue;
            const QByteArray utf8 = text.toUtf8();
            auto &entry = table->m_utf8[size_t(byte)];
            std::memcpy(entry.data(), utf8.constData(), size_t(utf8.size()));
            entry[3] = char(utf8.size());
        }
        table->m_asciiItself = true;
        for (int byte = 0; byte < 0x80; ++byte)
            table->m_asciiItself = table->m_asciiItself && table->m_utf8[size_t(byte)][3] == 1 &&
                                   table->m_utf8[size_t(byte)][0] == char(byte);
    }
    // A null table is stored too, so the lookup above also answers for a refused encoding. A
    // rehash moves the shared pointer, not the table, so pointers already returned stay valid.
    tables.insert(encoding, table);
    return table.get();
}

bool ByteTable::appendUtf8(QByteArrayView bytes, QByteArray *out) const
{
    const auto *read = reinterpret_cast<const uchar *>(bytes.data());
    const auto *end = read + bytes.size();
    qsizetype highBytes = 0;
    for (const uchar *at = read; at < end; ++at)
        highBytes += *at >> 7;
    const qsizetype start = out->size();
    // Room for the worst case: two ASCII bytes and one high byte get 3 + 2 * 1 = 5 bytes.
    out->resize(start + (m_asciiItself ? bytes.size() + 2 * highBytes : 3 * bytes.size()));
    char *write = out->data() + start;
    const char *const room = out->constData() + out->size();
    while (read < end) {
        // Runs of ASCII, 32 bytes and then eight at a time.
        if (m_asciiItself && end - read >= 8) {
            quint64 words[4];
            if (end - read >= 32) {
                std::memcpy(words, read, 32);
                if (((words[0] | words[1] | words[2] | words[3]) & 0x8080808080808080ULL) == 0) {
                    std::memcpy(write, read, 32);
                    read += 32;
                    write += 32;
                    continue;
                }
            }
            std::memcpy(words, read, 8);
            if ((words[0] & 0x8080808080808080ULL) == 0) {
                std::memcpy(write, read, 8);
                read += 8;
                write += 8;
                continue;
            }
        }
        const auto &entry = m_utf8[*read];
        const int length = entry[3];
        if (length == 0) {
            out->truncate(start);
            return false;
        }
        // Three bytes are copied whatever the length; the next character or the final truncate
        // removes the surplus. The minimum keeps the copy inside the buffer when fewer than three
        // bytes are left.
        std::memcpy(write, entry.data(), size_t(qMin<qsizetype>(3, room - write)));
        write += length;
        ++read;
    }
    out->truncate(write - out->constData());
    return true;
}

} // namespace velnora
