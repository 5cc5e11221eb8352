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
    if (!line.isEmpty() && line.back() == '\r')
        line.chop(1);
    if (!show.empty() && !anyMatches(show, line))
        return false;
    return !anyMatches(hide, line);
}

qsizetype lineEndFrom(QByteArrayView text, qsizetype from)
{
    const void *newline = std::memchr(text.data() + from, '\n', size_t(text.size() - from));
    return newline ? static_cast<const char *>(newline) - text.data() : text.size();
}

// The start of the line that holds pos, looking back no further than floor.
qsizetype lineStartBefore(QByteArrayView text, qsizetype pos, qsizetype floor)
{
    if (pos <= floor)
        return pos;
#ifdef __GLIBC__
    const void *newline = memrchr(text.data() + floor, '\n', size_t(pos - floor));
    return newline ? static_cast<const char *>(newline) - text.data() + 1 : floor;
#else
    const char *data = text.data();
    while (pos > floor && data[pos - 1] != '\n')
        --pos;
    return pos;
#endif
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

qsizetype LineFilter::countLineFeeds(QByteArrayView text)
{
    const char *data = text.data();
    const qsizetype size = text.size();
    qsizetype count = 0;
    qsizetype i = 0;
#ifdef __SSE2__
    // Sixteen bytes at a time into byte counters, summed before any of them can overflow.
    const __m128i feeds = _mm_set1_epi8('\n');
    while (i + 16 <= size) {
        __m128i counters = _mm_setzero_si128();
        for (int round = 0; round < 255 && i + 16 <= size; ++round, i += 16) {
            const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i *>(data + i));
            counters = _mm_sub_epi8(counters, _mm_cmpeq_epi8(bytes, feeds));
        }
        const __m128i sums = _mm_sad_epu8(counters, _mm_setzero_si128());
        count += _mm_cvtsi128_si32(sums) + _mm_extract_epi16(sums, 4);
    }
#else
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
#endif
    for (; i < size; ++i)
        count += data[i] == '\n';
    return count;
}

qsizetype LineFilter::scan(QByteArrayView text, std::vector<Passing> *passing) const
{
    if (text.isEmpty())
        return 0;
    // The last line counts whether or not a break ends it.
    const qsizetype openLine = text.back() == '\n' ? 0 : 1;
    Matchers show = matchersFor(m_show);
    Matchers hide = matchersFor(m_hide);
    if (!m_literal) {
        qsizetype start = 0;
        qsizetype number = 0;
        for (; start < text.size(); ++number) {
            const qsizetype end = lineEndFrom(text, start);
            if (linePasses(show, hide, text.sliced(start, end - start)))
                passing->push_back({number, start});
            start = end + 1;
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
            const qsizetype end = lineEndFrom(text, start);
            if (hidden >= end)
                passing->push_back({number, start});
            else
                hidden = nextHide.first(text, end + 1);
            start = end + 1;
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
        const qsizetype start = lineStartBefore(text, hit, from);
        const qsizetype end = lineEndFrom(text, hit);
        if (nextHide.first(text, start) >= end) {
            number += countLineFeeds(text.sliced(counted, start - counted));
            counted = start;
            passing->push_back({number, start});
        }
        from = end + 1;
    }
    return number + countLineFeeds(text.sliced(counted)) + openLine;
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
        const void *newline = std::memchr(text.data() + start, '\n', size_t(text.size() - start));
        const qsizetype end = newline ? static_cast<const char *>(newline) - text.data() : text.size();
        if (linePasses(show, hide, text.sliced(start, end - start)))
            lines.append(number);
        ++number;
        start = end + 1;
    }
    return lines;
}

} // namespace velnora
