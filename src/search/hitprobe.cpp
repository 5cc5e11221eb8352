/*
 * Answers from raw UTF-8 bytes whether a text could hold a hit of the needle. The constructor
 * reduces the needle to one folded byte pattern and fills a fold table and a shift table, which
 * the const queries then just read. mayMatch looks for that pattern and, when case is ignored,
 * falls back to a scan for characters that fold to ASCII. nextMatch yields usable hits in texts
 * for which givesHitPositions is true.
 */
#include "search/hitprobe.h"

#include <QString>

#include <algorithm>
#include <bit>
#include <bitset>
#include <cstring>

#if defined(__SSE2__) || defined(_M_X64)
#include <emmintrin.h>
#define VELNORA_PROBE_SSE2 1
#endif

namespace velnora {

namespace {

constexpr unsigned char asciiLower(unsigned char c)
{
    return (c >= 'A' && c <= 'Z') ? static_cast<unsigned char>(c - 'A' + 'a') : c;
}

// Characters of the Basic Multilingual Plane whose folding (or lower case) contains ASCII:
// the component's own folding table lists U+00DF, U+0130, U+0149, U+017F, U+01F0,
// U+1E96-U+1E9A, U+1E9E, U+212A and U+FB00-U+FB06; Qt's tables are added in case a
// version of the component knows a few more. No character outside that plane folds to
// ASCII.
const std::bitset<0x10000> &asciiFoldingCharacters()
{
    // Built on the first call and shared afterwards; initialising a local static is thread-safe,
    // so worker threads may race to be first.
    static const std::bitset<0x10000> table = [] {
        std::bitset<0x10000> bits;
        for (char32_t c : {0x00DFu, 0x0130u, 0x0149u, 0x017Fu, 0x01F0u, 0x1E96u, 0x1E97u, 0x1E98u, 0x1E99u,
                           0x1E9Au, 0x1E9Eu, 0x212Au})
            bits.set(c);
        for (char32_t c = 0xFB00; c <= 0xFB06; ++c)
            bits.set(c);
        auto hasAscii = [](const QString &text) {
            return std::any_of(text.cbegin(), text.cend(), [](QChar ch) { return ch.unicode() < 0x80; });
        };
        for (char32_t c = 0x80; c < 0x10000; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const QString character(QChar(static_cast<char16_t>(c)));
            // U+212A lower-cases to "k" and sets its bit, while U+00E9 folds to itself and stays
            // clear.
            if (hasAscii(character.toCaseFolded()) || hasAscii(character.toLower()))
                bits.set(c);
        }
        return bits;
    }();
    return table;
}

} // namespace

HitProbe::HitProbe(const QByteArray &needle, bool matchCase, bool regex)
    : m_ignoreCase(!matchCase)
{
    // With case the table is the identity, so the search loops need no second variant.
    for (int c = 0; c < 256; ++c)
        m_fold[c] = m_ignoreCase ? asciiLower(static_cast<unsigned char>(c)) : static_cast<unsigned char>(c);
    if (regex || needle.isEmpty())
        return;
    if (matchCase) {
        m_pattern = needle;
        m_wholeNeedle = true;
    } else {
        // The longest run of ASCII bytes; its neighbours may fold to other lengths.
        qsizetype bestStart = 0;
        qsizetype bestLength = 0;
        // For "Größe12" the runs are "Gr" and "e12", so the pattern becomes "e12". Of equally long
        // runs the first is kept.
        for (qsizetype i = 0; i < needle.size();) {
            if (static_cast<unsigned char>(needle.at(i)) >= 0x80) {
                ++i;
                continue;
            }
            qsizetype j = i;
            while (j < needle.size() && static_cast<unsigned char>(needle.at(j)) < 0x80)
                ++j;
            if (j - i > bestLength) {
                bestStart = i;
                bestLength = j - i;
            }
            i = j;
        }
        // Without an ASCII byte m_judges stays false, and mayMatch lets the text through.
        if (bestLength == 0)
            return;
        m_pattern = needle.mid(bestStart, bestLength);
        m_wholeNeedle = bestLength == needle.size();
        for (char &c : m_pattern)
            c = static_cast<char>(asciiLower(static_cast<unsigned char>(c)));
    }
    m_judges = true;
    const qsizetype m = m_pattern.size();
    m_skip.fill(m);
    // The last pattern byte is left out, so a shift is at least 1 and the scan moves on. For
    // "hello" the shifts are h 4, e 3, l 1 (the later l overwrites 2) and 5 for other bytes;
    // without case, H also gets 4.
    for (qsizetype i = 0; i + 1 < m; ++i) {
        const unsigned char folded = static_cast<unsigned char>(m_pattern.at(i));
        for (int c = 0; c < 256; ++c) {
            if (m_fold[c] == folded)
                m_skip[c] = m - 1 - i;
        }
    }
}

bool HitProbe::mayMatch(QByteArrayView text) const
{
    if (!m_judges)
        return true;
    if (find(text) >= 0)
        return true;
    // A miss is not final when case is ignored: the needle "k" may be matched by U+212A, whose
    // bytes hold no k.
    return m_ignoreCase && containsAsciiFolding(text);
}

bool HitProbe::givesHitPositions(QByteArrayView text) const
{
    return m_judges && m_wholeNeedle && (!m_ignoreCase || !containsAsciiFolding(text));
}

qsizetype HitProbe::nextMatch(QByteArrayView text, qsizetype from) const
{
    if (from >= text.size())
        return -1;
    // find counts from the start of the slice, so from is added back. from must not be negative.
    const qsizetype at = find(text.sliced(from));
    return at < 0 ? -1 : from + at;
}

qsizetype HitProbe::find(QByteArrayView text) const
{
    const auto *data = reinterpret_cast<const unsigned char *>(text.data());
    const qsizetype n = text.size();
    const qsizetype m = m_pattern.size();
    // The pattern has at least one byte here, so an empty text ends at this test.
    if (m > n)
        return -1;
    if (!m_ignoreCase && m == 1) {
        const void *hit =
            std::memchr(data, static_cast<unsigned char>(m_pattern.at(0)), static_cast<size_t>(n));
        return hit ? static_cast<const unsigned char *>(hit) - data : -1;
    }
#ifdef VELNORA_PROBE_SSE2
    // Sixteen positions at a time: a position is checked in full only where both its first
    // and its last byte fit. Letters are compared with the case bit set when case does not
    // matter, which lets through A-Z with a-z (and nothing else for a letter).
    const auto *pattern = reinterpret_cast<const unsigned char *>(m_pattern.constData());
    // The case bit is for letters alone. Set for '@' (0x40), it would turn that byte of the text
    // into 0x60 and lose real hits.
    auto isLetter = [](unsigned char c) { return (c | 0x20) >= 'a' && (c | 0x20) <= 'z'; };
    const bool foldFirst = m_ignoreCase && isLetter(pattern[0]);
    const bool foldLast = m_ignoreCase && isLetter(pattern[m - 1]);
    const __m128i first = _mm_set1_epi8(static_cast<char>(pattern[0]));
    const __m128i last = _mm_set1_epi8(static_cast<char>(pattern[m - 1]));
    const __m128i firstBit = _mm_set1_epi8(foldFirst ? 0x20 : 0);
    const __m128i lastBit = _mm_set1_epi8(foldLast ? 0x20 : 0);
    qsizetype i = 0;
    // The second load reads up to byte i + m + 14, which must lie inside the text. With m = 3 and
    // n = 40 the blocks at 0 and 16 run, and the 8 bytes from 32 go to findScalar.
    for (; i + 15 + m - 1 < n; i += 16) {
        const __m128i a =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i)), firstBit);
        const __m128i b =
            _mm_or_si128(_mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + m - 1)), lastBit);
        unsigned mask = static_cast<unsigned>(
            _mm_movemask_epi8(_mm_and_si128(_mm_cmpeq_epi8(a, first), _mm_cmpeq_epi8(b, last))));
        while (mask) {
            // Bits are taken from the lowest up, so the earliest position in the block wins.
            const int bit = std::countr_zero(mask);
            const unsigned char *candidate = data + i + bit;
            qsizetype k = 0;
            while (k < m && m_fold[candidate[k]] == pattern[k])
                ++k;
            if (k == m)
                return i + bit;
            mask &= mask - 1;
        }
    }
    // Each start below i has been judged, even where the match would reach beyond i, so nothing is
    // lost at the seam.
    const qsizetype rest = findScalar(data + i, n - i);
    return rest < 0 ? -1 : i + rest;
#else
    return findScalar(data, n);
#endif
}

qsizetype HitProbe::findScalar(const unsigned char *data, qsizetype n) const
{
    // Horspool over raw bytes with the shift table already folded.
    const auto *pattern = reinterpret_cast<const unsigned char *>(m_pattern.constData());
    const qsizetype m = m_pattern.size();
    if (m > n)
        return -1;
    const unsigned char last = pattern[m - 1];
    for (qsizetype pos = 0; pos <= n - m;) {
        const unsigned char c = data[pos + m - 1];
        if (m_fold[c] == last) {
            // The last byte already fits. A one-byte pattern starts at -1 here and is a match at
            // once.
            qsizetype i = m - 2;
            while (i >= 0 && m_fold[data[pos + i]] == pattern[i])
                --i;
            if (i < 0)
                return pos;
        }
        // The shift depends on the text byte under the window's end. For "hello" in "say hello"
        // the first window ends at h, so pos goes from 0 to 4, where the match is.
        pos += m_skip[c];
    }
    return -1;
}

bool HitProbe::containsAsciiFolding(QByteArrayView text)
{
    const auto *data = reinterpret_cast<const unsigned char *>(text.data());
    const qsizetype n = text.size();
    const std::bitset<0x10000> &table = asciiFoldingCharacters();
    qsizetype i = 0;
    while (i < n) {
        // Skip ASCII eight bytes at a time.
        if (i + 8 <= n) {
            quint64 word;
            std::memcpy(&word, data + i, 8);
            // A set high bit marks a non-ASCII byte, and the mask is the same in either byte
            // order.
            if (!(word & 0x8080808080808080ull)) {
                i += 8;
                continue;
            }
        }
        const unsigned char lead = data[i];
        if (lead < 0x80) {
            ++i;
            continue;
        }
        // Only two- and three-byte sequences can encode a character of the table.
        if (lead >= 0xC2 && lead < 0xE0 && i + 1 < n) {
            // C3 9F gives (3 << 6) | 0x1F = 0xDF, which is in the table.
            const char32_t c = (char32_t(lead & 0x1F) << 6) | (data[i + 1] & 0x3F);
            if (table.test(c))
                return true;
            i += 2;
        } else if (lead >= 0xE0 && lead < 0xF0 && i + 2 < n) {
            // E2 84 AA gives 0x2000 | 0x100 | 0x2A = 0x212A.
            const char32_t c =
                (char32_t(lead & 0x0F) << 12) | (char32_t(data[i + 1] & 0x3F) << 6) | (data[i + 2] & 0x3F);
            if (table.test(c))
                return true;
            i += 3;
        } else {
            // Stray bytes, sequences cut off by the end and each byte of a four-byte sequence are
            // stepped over singly.
            ++i;
        }
    }
    return false;
}

bool HitProbe::foldsToAscii(char32_t codePoint)
{
    // The upper bound must be tested first, because bitset::test throws for an index outside the
    // table.
    return codePoint >= 0x80 && codePoint < 0x10000 && asciiFoldingCharacters().test(codePoint);
}

} // namespace velnora
