/*
 * Converts between bytes and UTF-16 text in the ANSI encoding, with one of two implementations
 * chosen at compile time. On Windows the conversion goes to Qt's System converter, and whether a
 * character can be encoded is found by sending it there and back. Elsewhere a single table for
 * 0x80-0x9F serves both directions: decoding indexes it, encoding searches it, and other bytes
 * equal their code points. Only the Windows StreamDecoder holds state between calls, since in
 * windows-1252 every byte is a whole character.
 */
#include "platform/ansicodepage.h"

#include <bit>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define VELNORA_ANSI_SSE2
#include <emmintrin.h>
#endif

namespace velnora::AnsiCodePage {

#ifdef Q_OS_WIN

namespace {

// A character decoded on its own survives when it comes back unchanged; this catches
// code pages that substitute a look-alike without reporting it.
bool survivesRoundTrip(QStringView piece)
{
    qsizetype bad = 0;
    const QByteArray bytes = encode(piece, &bad);
    return bad == 0 && decode(bytes) == piece;
}

qsizetype characterLength(QStringView text, qsizetype i)
{
    // A surrogate without its partner counts as one unit, so the caller's loop moves on by at
    // least one and never reads past the end.
    if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
        return 2;
    return 1;
}

qsizetype firstUnencodableByRoundTrip(QStringView text)
{
    for (qsizetype i = 0; i < text.size();) {
        const qsizetype length = characterLength(text, i);
        if (!survivesRoundTrip(text.sliced(i, length)))
            return i;
        i += length;
    }
    return -1;
}

} // namespace

void decode(QByteArrayView bytes, QString &text)
{
    // Stateless makes each call complete in itself: a character cut off at the end is not held
    // over for the next call, as StreamDecoder's member converter does.
    QStringDecoder decoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    text = decoder.decode(bytes);
}

QByteArray encode(QStringView text, qsizetype *unencodable)
{
    QStringEncoder encoder(QStringConverter::System, QStringConverter::Flag::Stateless);
    QByteArray bytes = encoder.encode(text);
    if (unencodable)
        *unencodable = encoder.hasError() ? 1 : 0;
    return bytes;
}

qsizetype firstUnencodable(QStringView text)
{
    return firstUnencodableByRoundTrip(text);
}

StreamDecoder::StreamDecoder()
    : m_decoder(QStringConverter::System)
{
}

QString StreamDecoder::decode(QByteArrayView bytes)
{
    return m_decoder.decode(bytes);
}

#else

namespace {

// Indexed by byte - 0x80. No value occurs twice or equals a code point that byteFor returns
// directly, so decoding and then encoding gives each byte back. An entry such as 0x0081 at index 1
// maps the byte to its own number.
constexpr char16_t cp1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178,
};

// The byte for a character, or -1 when windows-1252 has none.
int byteFor(char16_t c)
{
    // U+0080 to U+009F must go through the table: byte 0x80 means U+20AC, so U+0080 has no byte
    // and gives -1, while U+0081 is found at index 1 and gives 0x81.
    if (c < 0x80 || (c >= 0xA0 && c <= 0xFF))
        return c;
    for (int i = 0; i < 32; ++i) {
        if (cp1252High[i] == c)
            return 0x80 + i;
    }
    return -1;
}

} // namespace

void decode(QByteArrayView bytes, QString &text)
{
    // Reuse a buffer of the right size; resize() alone would round a new allocation up.
    if (text.isDetached() && text.capacity() >= bytes.size())
        text.resize(bytes.size());
    else
        text = QString(bytes.size(), Qt::Uninitialized);
    const auto *in = reinterpret_cast<const uchar *>(bytes.data());
    auto *out = reinterpret_cast<char16_t *>(text.data());
    const qsizetype size = bytes.size();
    // windows-1252 is Latin-1 except for 0x80-0x9F: widen a block of bytes at once, then
    // patch the bytes of that range, which are few in any real text.
    qsizetype i = 0;
#ifdef VELNORA_ANSI_SSE2
    const __m128i zero = _mm_setzero_si128();
    for (; size - i >= 16; i += 16) {
        const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(in + i));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i), _mm_unpacklo_epi8(block, zero));
        _mm_storeu_si128(reinterpret_cast<__m128i *>(out + i + 8), _mm_unpackhi_epi8(block, zero));
        // The mask has one bit for each byte of 0x80 or above, and high &= high - 1 clears the
        // lowest one each round. Bytes from 0xA0 up are already right after widening and are
        // skipped. A 0x93 at position 5 of the block sets bit 5 and is patched with entry 0x13,
        // U+201C.
        for (unsigned high = unsigned(_mm_movemask_epi8(block)); high != 0; high &= high - 1) {
            const qsizetype at = i + std::countr_zero(high);
            if (in[at] < 0xA0)
                out[at] = cp1252High[in[at] - 0x80];
        }
    }
#endif
    // Handles the last 0 to 15 bytes after the blocks, or the whole input when SSE2 is not
    // available.
    for (; i < size; ++i)
        out[i] = (in[i] >= 0x80 && in[i] < 0xA0) ? cp1252High[in[i] - 0x80] : char16_t(in[i]);
}

QString decode(QByteArrayView bytes)
{
    QString text;
    decode(bytes, text);
    return text;
}

QByteArray encode(QStringView text, qsizetype *unencodable)
{
    // One byte for each UTF-16 unit is the upper limit, so out cannot run past the buffer; a
    // surrogate pair uses less, and the surplus is cut off at the end.
    QByteArray bytes(text.size(), Qt::Uninitialized);
    char *out = bytes.data();
    qsizetype bad = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t c = text[i].unicode();
        const int b = byteFor(c);
        if (b >= 0) {
            *out++ = char(b);
            continue;
        }
        // A surrogate pair is one character and becomes one "?".
        if (QChar::isHighSurrogate(c) && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        *out++ = '?';
        ++bad;
    }
    bytes.truncate(out - bytes.data());
    if (unencodable)
        *unencodable = bad;
    return bytes;
}

qsizetype firstUnencodable(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A surrogate pair already fails at its high half, so the index returned is where the
        // character starts.
        if (byteFor(text[i].unicode()) < 0)
            return i;
    }
    return -1;
}

StreamDecoder::StreamDecoder() = default;

QString StreamDecoder::decode(QByteArrayView bytes)
{
    return AnsiCodePage::decode(bytes);
}

#endif

} // namespace velnora::AnsiCodePage
