#include "text/fuzzymatch.h"

#include <QStringList>

namespace velnora::FuzzyMatch {

namespace {

bool isSubsequence(QStringView needle, QStringView word)
{
    // Taking the earliest match for each letter leaves the most of the word for the letters that
    // follow.
    qsizetype at = 0;
    for (const QChar c : word) {
        if (at < needle.size() && c == needle[at])
            ++at;
    }
    return at == needle.size();
}

// 6 for a word beginning with the needle, 4 for one holding it, 2 for its letters in order
// in one word, 1 for its letters in order across the words ("srtdsc" in "Sort descending").
int wordScore(QStringView needle, const QStringList &words)
{
    int best = 0;
    for (const QString &word : words) {
        if (word.startsWith(needle))
            return 6;
        if (word.contains(needle))
            best = qMax(best, 4);
        else if (best < 2 && isSubsequence(needle, word))
            best = 2;
    }
    if (best == 0 && isSubsequence(needle, words.join(QString())))
        best = 1;
    return best;
}

QStringList wordsOf(const QString &text)
{
    QStringList words;
    QString word;
    for (const QChar c : text) {
        if (c.isLetterOrNumber()) {
            word.append(c);
        } else if (!word.isEmpty()) {
            words.append(word);
            word.clear();
        }
    }
    if (!word.isEmpty())
        words.append(word);
    return words;
}

} // namespace

int score(const QString &candidate, const QString &query)
{
    const QStringList needles = wordsOf(query.toCaseFolded());
    if (needles.isEmpty())
        return 0;
    const QStringList words = wordsOf(candidate.toCaseFolded());
    int total = 0;
    for (const QString &needle : needles) {
        const int points = wordScore(needle, words);
        // "lin so" scores 3 + 3 = 6 on "Sort Lines"; word order does not matter.
        if (points == 0)
            return -1;
        total += points;
    }
    return total;
}

} // namespace velnora::FuzzyMatch
