#include "textfile/utf8.h"

#include <QtEndian>

#include <bit>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64) || (defined(_M_IX86_FP) && _M_IX86_FP >= 2)
#define VELNORA_UTF8_SSE2
#include <emmintrin.h>
#endif

namespace velnora::Utf8 {

namespace {

constexpr quint64 highBits = 0x8080808080808080ULL;

// Bytes are read in file order whatever the machine's byte order, so that the lowest
// set bit is the first byte in the file.
quint64 loadWord(const uchar *p)
{
    quint64 word;
    std::memcpy(&word, p, sizeof word);
    return qFromLittleEndian(word);
}

qsizetype asciiPrefix(quint64 word)
{
    return std::countr_zero(word & highBits) / 8;
}

bool isContinuation(uchar b)
{
    return (b & 0xC0) == 0x80;
}

// Length of the well-formed sequence starting at the non-ASCII byte *p, or 0. The second
// byte's range excludes overlong forms (E0, F0), surrogates (ED) and code points above
// U+10FFFF (F4).
int sequenceLength(const uchar *p, const uchar *end)
{
    const uchar lead = p[0];
    const qsizetype available = end - p;
    if (lead < 0xC2)
        return 0;
    if (lead < 0xE0)
        return available >= 2 && isContinuation(p[1]) ? 2 : 0;
    if (lead < 0xF0) {
        if (available < 3)
            return 0;
        const uchar low = lead == 0xE0 ? 0xA0 : 0x80;
        const uchar high = lead == 0xED ? 0x9F : 0xBF;
        return p[1] >= low && p[1] <= high && isContinuation(p[2]) ? 3 : 0;
    }
    if (lead < 0xF5) {
        if (available < 4)
            return 0;
        const uchar low = lead == 0xF0 ? 0x90 : 0x80;
        const uchar high = lead == 0xF4 ? 0x8F : 0xBF;
        return p[1] >= low && p[1] <= high && isContinuation(p[2]) && isContinuation(p[3]) ? 4 : 0;
    }
    return 0;
}

// Widens the 16 bytes at p into 16 code units at out and returns how many of them, from
// the start, are ASCII; the units after those are garbage to be overwritten. Each input
// byte yields at most one code unit, so the caller's room for bytes.size() units is never
// passed by a whole block.
int widenAscii16(const uchar *p, char16_t *out)
{
#ifdef VELNORA_UTF8_SSE2
    const __m128i block = _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    const __m128i zero = _mm_setzero_si128();
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out), _mm_unpacklo_epi8(block, zero));
    _mm_storeu_si128(reinterpret_cast<__m128i *>(out + 8), _mm_unpackhi_epi8(block, zero));
    const unsigned nonAscii = unsigned(_mm_movemask_epi8(block));
    return nonAscii == 0 ? 16 : std::countr_zero(nonAscii);
#else
    for (int i = 0; i < 16; ++i)
        out[i] = p[i];
    const quint64 first = loadWord(p);
    if (first & highBits)
        return int(asciiPrefix(first));
    const quint64 second = loadWord(p + 8);
    return (second & highBits) ? 8 + int(asciiPrefix(second)) : 16;
#endif
}

} // namespace

bool isValid(QByteArrayView bytes)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = p + bytes.size();
    while (p < end) {
        if (end - p >= 16) {
            const quint64 first = loadWord(p);
            const quint64 second = loadWord(p + 8);
            if (((first | second) & highBits) == 0) {
                p += 16;
                continue;
            }
            p += (first & highBits) ? asciiPrefix(first) : 8 + asciiPrefix(second);
        } else if (*p < 0x80) {
            ++p;
            continue;
        }
        const int length = sequenceLength(p, end);
        if (length == 0)
            return false;
        p += length;
    }
    return true;
}

qsizetype decode(QByteArrayView bytes, char16_t *out)
{
    const auto *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = p + bytes.size();
    char16_t *const start = out;
    while (p < end) {
        if (end - p >= 16) {
            const int ascii = widenAscii16(p, out);
            p += ascii;
            out += ascii;
            if (ascii == 16)
                continue;
        } else if (*p < 0x80) {
            *out++ = *p++;
            continue;
        }
        switch (sequenceLength(p, end)) {
        case 2:
            *out++ = char16_t(((p[0] & 0x1F) << 6) | (p[1] & 0x3F));
            p += 2;
            break;
        case 3:
            *out++ = char16_t(((p[0] & 0x0F) << 12) | ((p[1] & 0x3F) << 6) | (p[2] & 0x3F));
            p += 3;
            break;
        case 4: {
            const char32_t codePoint =
                ((p[0] & 0x07) << 18) | ((p[1] & 0x3F) << 12) | ((p[2] & 0x3F) << 6) | (p[3] & 0x3F);
            *out++ = QChar::highSurrogate(codePoint);
            *out++ = QChar::lowSurrogate(codePoint);
            p += 4;
            break;
        }
        default:
            return -1;
        }
    }
    return out - start;
}

} // namespace velnora::Utf8
