#include "text/wordindex.h"

#include <algorithm>
#include <vector>

namespace velnora {

namespace {

QString keyOf(QStringView word)
{
    QString key = word.toString().toCaseFolded();
    key.append(QChar(0));
    key.append(word);
    return key;
}

} // namespace

void WordIndex::count(QStringView text, int step)
{
    qsizetype i = 0;
    const qsizetype length = text.size();
    while (i < length) {
        while (i < length && !isWordCharacter(text[i]))
            ++i;
        const qsizetype start = i;
        while (i < length && isWordCharacter(text[i]))
            ++i;
        if (i - start < minimumLength)
            continue;
        const QString key = keyOf(text.sliced(start, i - start));
        if (step > 0) {
            m_words[key] += step;
            continue;
        }
        const auto found = m_words.find(key);
        if (found == m_words.end())
            continue;
        found->second += step;
        if (found->second <= 0)
            m_words.erase(found);
    }
}

int WordIndex::occurrences(const QString &word) const
{
    const auto found = m_words.find(keyOf(word));
    return found == m_words.end() ? 0 : found->second;
}

QStringList WordIndex::complete(const std::vector<const WordIndex *> &indexes, const QString &prefix,
                                int limit)
{
    const QString folded = prefix.toCaseFolded();
    std::vector<std::pair<QStringView, int>> found;
    const auto byKey = [](const std::pair<QStringView, int> &a, const std::pair<QStringView, int> &b) {
        return a.first < b.first;
    };
    for (const WordIndex *index : indexes) {
        const size_t before = found.size();
        for (auto it = index->m_words.lower_bound(folded);
             it != index->m_words.end() && it->first.startsWith(folded); ++it)
            found.emplace_back(it->first, it->second);
        // Each index gives its words in order of the key: merged, the same spelling from
        // several indexes lies together.
        std::inplace_merge(found.begin(), found.begin() + qsizetype(before), found.end(), byKey);
    }
    std::vector<std::pair<int, QStringView>> matches;
    for (size_t i = 0; i < found.size();) {
        const QStringView key = found[i].first;
        int occurrences = 0;
        for (; i < found.size() && found[i].first == key; ++i)
            occurrences += found[i].second;
        const QStringView word = key.sliced(key.indexOf(QChar(0)) + 1);
        if (word != prefix)
            matches.emplace_back(occurrences, word);
    }
    const auto better = [](const std::pair<int, QStringView> &a, const std::pair<int, QStringView> &b) {
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    };
    const size_t kept = std::min(matches.size(), size_t(qMax(limit, 0)));
    std::partial_sort(matches.begin(), matches.begin() + kept, matches.end(), better);
    QStringList words;
    words.reserve(qsizetype(kept));
    for (size_t i = 0; i < kept; ++i)
        words.append(matches[i].second.toString());
    return words;
}

} // namespace velnora
