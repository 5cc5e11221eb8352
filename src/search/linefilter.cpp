#include "search/linefilter.h"

#include <algorithm>
#ifdef __SSE2__
#include <emmintrin.h>
#endif
#include <cstring>
#include <functional>
#include <memory>
#include <vector>

namespace velnora {

namespace {

using Matchers = std::vector<std::unique_ptr<SearchMatcher>>;

// A matcher holds PCRE2's match data; made once per call, not once per line.
Matchers matchersFor(const QList<SearchPattern> &patterns)
{
    Matchers matchers;
    matchers.reserve(size_t(patterns.size()));
    for (const SearchPattern &pattern : patterns)
        matchers.push_back(std::make_unique<SearchMatcher>(pattern));
    return matchers;
}

bool anyMatches(const Matchers &matchers, QByteArrayView line)
{
    for (const auto &matcher : matchers) {
        if (matcher->find(line, 0) == SearchMatcher::Found)
            return true;
    }
    return false;
}

bool linePasses(const Matchers &show, const Matchers &hide, QByteArrayView line)
{
    if (!show.empty() && !anyMatches(show, line))
        return false;
    return !anyMatches(hide, line);
}

// Where the line holding from ends, as the first byte of its break (or the text's size) and
// the start of the next line. crs tells whether text holds a CR at all: then a lone CR ends a
// line too, and a CR LF ends it once; a CR at the very end of text ends its line.
struct LineEnd
{
    qsizetype end = 0;
    qsizetype next = 0;
};

LineEnd lineEndFrom(QByteArrayView text, qsizetype from, bool crs)
{
    const char *data = text.data();
    const qsizetype size = text.size();
    const void *newline = std::memchr(data + from, '\n', size_t(size - from));
    const qsizetype end = newline ? static_cast<const char *>(newline) - data : size;
    if (crs) {
        if (const void *cr = std::memchr(data + from, '\r', size_t(end - from))) {
            const qsizetype at = static_cast<const char *>(cr) - data;
            return {at, at + 1 < size && data[at + 1] == '\n' ? at + 2 : at + 1};
        }
    }
    return {end, end + 1};
}

const char *lastByteBefore(const char *from, const char *to, char byte)
{
#ifdef __GLIBC__
    return static_cast<const char *>(memrchr(from, byte, size_t(to - from)));
#else
    while (to > from && *(to - 1) != byte)
        --to;
    return to > from ? to - 1 : nullptr;
#endif
}

// The start of the line that holds pos (not a byte of a break), looking back no further than
// floor.
qsizetype lineStartBefore(QByteArrayView text, qsizetype pos, qsizetype floor, bool crs)
{
    if (pos <= floor)
        return pos;
    const char *data = text.data();
    const char *newline = lastByteBefore(data + floor, data + pos, '\n');
    if (crs) {
        const char *afterLf = newline ? newline + 1 : data + floor;
        if (const char *cr = lastByteBefore(afterLf, data + pos, '\r'))
            newline = cr;
    }
    return newline ? newline - data + 1 : floor;
}

// The first place of bytes in text at or after from, or -1.
qsizetype findBytes(QByteArrayView text, qsizetype from, const QByteArray &bytes)
{
#ifdef __GLIBC__
    const void *hit =
        memmem(text.data() + from, size_t(text.size() - from), bytes.constData(), size_t(bytes.size()));
    return hit ? static_cast<const char *>(hit) - text.data() : -1;
#else
    const auto begin = text.begin() + from;
    const auto hit =
        std::search(begin, text.end(), std::boyer_moore_horspool_searcher(bytes.begin(), bytes.end()));
    return hit == text.end() ? -1 : hit - text.begin();
#endif
}

// The next hit of each literal at or after a position, kept until the position passes it.
// A literal whose bytes must match exactly is looked for as bytes, which is several times
// faster than the matcher; the others go through it.
class NextHits
{
public:
    NextHits(Matchers &matchers, const QList<QByteArray> &exactBytes)
        : m_matchers(matchers)
        , m_exactBytes(exactBytes)
        , m_at(matchers.size(), -1)
    {
    }
    // The start of the first hit of any of them at or after from, or the text's size.
    qsizetype first(QByteArrayView text, qsizetype from)
    {
        qsizetype best = text.size();
        for (size_t i = 0; i < m_matchers.size(); ++i) {
            if (m_at[i] < from && m_at[i] != text.size()) {
                const QByteArray &exact = m_exactBytes.at(qsizetype(i));
                if (!exact.isEmpty()) {
                    const qsizetype hit = findBytes(text, from, exact);
                    m_at[i] = hit < 0 ? text.size() : hit;
                } else {
                    SearchMatcher &matcher = *m_matchers[i];
                    m_at[i] =
                        matcher.find(text, from) == SearchMatcher::Found ? matcher.start() : text.size();
                }
            }
            best = qMin(best, m_at[i]);
        }
        return best;
    }

private:
    Matchers &m_matchers;
    const QList<QByteArray> &m_exactBytes;
    std::vector<qsizetype> m_at;
};

} // namespace

qsizetype LineFilter::countLineEnds(QByteArrayView text)
{
    return countEnds(text, std::memchr(text.data(), '\r', size_t(text.size())) != nullptr);
}

// crs: whether text holds a CR; most logs hold none, and then the line feeds alone are counted.
qsizetype LineFilter::countEnds(QByteArrayView text, bool crs)
{
    const char *data = text.data();
    const qsizetype size = text.size();
    qsizetype count = 0;
    qsizetype i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time into byte counters, summed before any of them can overflow; a
    // lone CR is a CR whose next byte is no LF, so the loads look one byte ahead.
    const __m128i feeds = _mm_set1_epi8('\n');
    const __m128i returns = _mm_set1_epi8('\r');
    while (i + 17 <= size) {
        __m128i counters = _mm_setzero_si128();
        for (int round = 0; round < 127 && i + 17 <= size; ++round, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, feeds));
            if (crs) {
                const __m128i next = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i + 1));
                const __m128i lone =
                    _mm_andnot_si128(_mm_cmpeq_epi8(next, feeds), _mm_cmpeq_epi8(bytes, returns));
                counters = _mm_sub_epi8(counters, lone);
            }
        }
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        count += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
#else
    if (!crs) {
        constexpr quint64 feeds = 0x0a0a0a0a0a0a0a0aull;
        constexpr quint64 low7 = 0x7f7f7f7f7f7f7f7full;
        for (; i + 8 <= size; i += 8) {
            quint64 word;
            std::memcpy(&word, data + i, 8);
            const quint64 x = word ^ feeds;
            // The high bit of each byte that was a line feed, without carries between bytes.
            const quint64 zero = ~(((x & low7) + low7) | x | low7);
            // Summed by a multiplication: without a popcount instruction of the target, a bit
            // count is a library call per word.
            count += qsizetype((((zero >> 7) * 0x0101010101010101ull) >> 56));
        }
    }
#endif
    for (; i < size; ++i)
        count += data[i] == '\n' || (data[i] == '\r' && (i + 1 == size || data[i + 1] != '\n'));
    return count;
}

qsizetype LineFilter::nextLineStart(QByteArrayView text, qsizetype from, bool textEndsThere)
{
    const LineEnd line = lineEndFrom(text, from, true);
    if (line.end >= text.size())
        return -1;
    // Whether a CR at the end is a CR LF is known only with the next byte.
    if (text[line.end] == '\r' && line.end + 1 == text.size() && !textEndsThere)
        return -1;
    return line.next;
}

qsizetype LineFilter::scan(QByteArrayView text, std::vector<Passing> *passing) const
{
    if (text.isEmpty())
        return 0;
    const bool crs = std::memchr(text.data(), '\r', size_t(text.size())) != nullptr;
    // The last line counts whether or not a break ends it.
    const qsizetype openLine = text.back() == '\n' || text.back() == '\r' ? 0 : 1;
    Matchers show = matchersFor(m_show);
    Matchers hide = matchersFor(m_hide);
    if (!m_literal) {
        qsizetype start = 0;
        qsizetype number = 0;
        for (; start < text.size(); ++number) {
            const LineEnd line = lineEndFrom(text, start, crs);
            if (linePasses(show, hide, text.sliced(start, line.end - start)))
                passing->push_back({number, start});
            start = line.next;
        }
        return number;
    }
    NextHits nextHide(hide, m_hideBytes);
    if (show.empty()) {
        // Every line but those holding a hidden word: the hits are found over the text, the
        // lines between them pass without a match being tried on each.
        qsizetype start = 0;
        qsizetype hidden = nextHide.first(text, 0);
        qsizetype number = 0;
        for (; start < text.size(); ++number) {
            const LineEnd line = lineEndFrom(text, start, crs);
            if (hidden >= line.end)
                passing->push_back({number, start});
            else
                hidden = nextHide.first(text, line.next);
            start = line.next;
        }
        return number;
    }
    NextHits nextShow(show, m_showBytes);
    qsizetype counted = 0;
    qsizetype number = 0;
    qsizetype from = 0;
    while (from < text.size()) {
        const qsizetype hit = nextShow.first(text, from);
        if (hit >= text.size())
            break;
        const qsizetype start = lineStartBefore(text, hit, from, crs);
        const LineEnd line = lineEndFrom(text, hit, crs);
        if (nextHide.first(text, start) >= line.end) {
            number += countEnds(text.sliced(counted, start - counted), crs);
            counted = start;
            passing->push_back({number, start});
        }
        from = line.next;
    }
    return number + countEnds(text.sliced(counted), crs) + openLine;
}

LineFilter::LineFilter(const QList<Entry> &entries)
{
    for (const Entry &entry : entries) {
        if (entry.pattern.isEmpty())
            continue;
        SearchPattern pattern(entry.pattern.toUtf8(), entry.options);
        if (!pattern.isValid()) {
            if (m_errorText.isEmpty())
                m_errorText = entry.pattern + QStringLiteral(": ") + pattern.errorText();
            continue;
        }
        if (entry.options.regex || entry.pattern.contains(QLatin1Char('\n')) ||
            entry.pattern.contains(QLatin1Char('\r')))
            m_literal = false;
        (entry.mode == Mode::Show ? m_show : m_hide).append(pattern);
        const bool exact = entry.options.matchCase && !entry.options.wholeWord && !entry.options.regex;
        (entry.mode == Mode::Show ? m_showBytes : m_hideBytes)
            .append(exact ? entry.pattern.toUtf8() : QByteArray());
    }
}

bool LineFilter::passes(QByteArrayView line) const
{
    return linePasses(matchersFor(m_show), matchersFor(m_hide), line);
}

QList<qsizetype> LineFilter::passingLines(QByteArrayView text, qsizetype firstLine) const
{
    const Matchers show = matchersFor(m_show);
    const Matchers hide = matchersFor(m_hide);
    QList<qsizetype> lines;
    qsizetype start = 0;
    qsizetype number = firstLine;
    while (start < text.size()) {
        const LineEnd line = lineEndFrom(text, start, true);
        if (linePasses(show, hide, text.sliced(start, line.end - start)))
            lines.append(number);
        ++number;
        start = line.next;
    }
    return lines;
}

} // namespace velnora
