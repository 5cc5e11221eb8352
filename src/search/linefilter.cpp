#include "search/linefilter.h"

#include <cstring>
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
    const char *data = text.data();
    while (pos > floor && data[pos - 1] != '\n')
        --pos;
    return pos;
}

// The next hit of each literal at or after a position, kept until the position passes it.
class NextHits
{
public:
    explicit NextHits(Matchers &matchers)
        : m_matchers(matchers)
        , m_at(matchers.size(), -1)
    {
    }
    // The start of the first hit of any of them at or after from, or the text's size.
    qsizetype first(QByteArrayView text, qsizetype from)
    {
        qsizetype best = text.size();
        for (size_t i = 0; i < m_matchers.size(); ++i) {
            if (m_at[i] < from && m_at[i] != text.size()) {
                SearchMatcher &matcher = *m_matchers[i];
                m_at[i] = matcher.find(text, from) == SearchMatcher::Found ? matcher.start() : text.size();
            }
            best = qMin(best, m_at[i]);
        }
        return best;
    }

private:
    Matchers &m_matchers;
    std::vector<qsizetype> m_at;
};

} // namespace

qsizetype LineFilter::countLineFeeds(QByteArrayView text)
{
    const char *data = text.data();
    const qsizetype size = text.size();
    qsizetype count = 0;
    qsizetype i = 0;
    constexpr quint64 feeds = 0x0a0a0a0a0a0a0a0aull;
    constexpr quint64 low7 = 0x7f7f7f7f7f7f7f7full;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        const quint64 x = word ^ feeds;
        // The high bit of each byte that was a line feed, without carries between bytes.
        const quint64 zero = ~(((x & low7) + low7) | x | low7);
        count += qPopulationCount(zero);
    }
    for (; i < size; ++i)
        count += data[i] == '\n';
    return count;
}

qsizetype LineFilter::scan(QByteArrayView text, std::vector<Passing> *passing) const
{
    if (text.isEmpty())
        return 0;
    const qsizetype lines = countLineFeeds(text) + (text.back() == '\n' ? 0 : 1);
    Matchers show = matchersFor(m_show);
    Matchers hide = matchersFor(m_hide);
    if (!m_literal) {
        qsizetype start = 0;
        for (qsizetype number = 0; start < text.size(); ++number) {
            const qsizetype end = lineEndFrom(text, start);
            if (linePasses(show, hide, text.sliced(start, end - start)))
                passing->push_back({number, start});
            start = end + 1;
        }
        return lines;
    }
    NextHits nextHide(hide);
    if (show.empty()) {
        // Every line but those holding a hidden word: the hits are found over the text, the
        // lines between them pass without a match being tried on each.
        qsizetype start = 0;
        qsizetype hidden = nextHide.first(text, 0);
        for (qsizetype number = 0; start < text.size(); ++number) {
            const qsizetype end = lineEndFrom(text, start);
            if (hidden >= end)
                passing->push_back({number, start});
            else
                hidden = nextHide.first(text, end + 1);
            start = end + 1;
        }
        return lines;
    }
    NextHits nextShow(show);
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
    return lines;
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
