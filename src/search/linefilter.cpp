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

} // namespace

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
