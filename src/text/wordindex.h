#pragma once

#include <QString>
#include <QStringList>

#include <map>
#include <vector>

namespace velnora {

// How often each word (a run of letters, digits and underscores of at least minimumLength
// characters) occurs in the texts added, kept up to date by adding and removing pieces of
// text, and the words that begin with a prefix.
class WordIndex
{
public:
    static constexpr int minimumLength = 3;

    void add(QStringView text) { count(text, 1); }
    void remove(QStringView text) { count(text, -1); }
    void clear() { m_words.clear(); }
    qsizetype size() const { return qsizetype(m_words.size()); }
    int occurrences(const QString &word) const;

    // The words that begin with prefix ignoring case, most frequent first (then in
    // alphabetical order), at most limit of them; the prefix itself is left out.
    QStringList complete(const QString &prefix, int limit) const { return complete({this}, prefix, limit); }
    // The same over several indexes, the occurrences of a word in each added up.
    static QStringList complete(const std::vector<const WordIndex *> &indexes, const QString &prefix,
                                int limit);

    static bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }

private:
    void count(QStringView text, int step);

    // Keyed by the case-folded word, a NUL, then the word as written: the words of one
    // folded prefix lie together, each spelling counted on its own.
    std::map<QString, int> m_words;
};

} // namespace velnora
