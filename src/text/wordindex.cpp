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

QStringList WordIndex::complete(const QString &prefix, int limit) const
{
    const QString folded = prefix.toCaseFolded();
    std::vector<std::pair<int, QStringView>> matches;
    for (auto it = m_words.lower_bound(folded); it != m_words.end() && it->first.startsWith(folded); ++it) {
        const QStringView word = QStringView(it->first).sliced(it->first.indexOf(QChar(0)) + 1);
        if (word != prefix)
            matches.emplace_back(it->second, word);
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
