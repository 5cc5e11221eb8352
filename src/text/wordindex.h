#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>

#include <vector>

namespace velnora {

// How often each word (a run of letters, digits and underscores of at least minimumLength
// characters) occurs in the texts added, kept up to date by adding and removing pieces of
// text, and the words that begin with a prefix.
//
// The index of a large log holds a million words: each is kept once, as UTF-8 in one arena
// (its case-folded form beside it where that differs), found again through a hash table and
// listed in folded order for prefixes. Words that occur no more keep their place for when
// they come back; clear() gives all memory back.
class WordIndex
{
public:
    static constexpr int minimumLength = 3;

    void add(QStringView text) { add(QByteArrayView(text.toUtf8())); }
    void remove(QStringView text) { remove(QByteArrayView(text.toUtf8())); }
    void add(QByteArrayView utf8) { count(utf8, 1); }
    void remove(QByteArrayView utf8) { count(utf8, -1); }
    void clear();
    qsizetype size() const { return m_liveWords; }
    int occurrences(const QString &word) const;
    // What the index takes in memory, in bytes.
    qsizetype memoryBytes() const;

    // The words that begin with prefix ignoring case, most frequent first (then in
    // alphabetical order), at most limit of them; the prefix itself is left out.
    QStringList complete(const QString &prefix, int limit) const { return complete({this}, prefix, limit); }
    // The same over several indexes, the occurrences of a word in each added up.
    static QStringList complete(const std::vector<const WordIndex *> &indexes, const QString &prefix,
                                int limit);

    static bool isWordCharacter(QChar c) { return c.isLetterOrNumber() || c == u'_'; }
    // A byte of UTF-8 that may belong to a word: any byte of a multi-byte character may belong
    // to a letter, so text found by it is split into words by the exact rule afterwards.
    static bool isWordByte(int byte)
    {
        return byte >= 0x80 || (byte >= '0' && byte <= '9') || (byte >= 'a' && byte <= 'z') ||
               (byte >= 'A' && byte <= 'Z') || byte == '_';
    }

private:
    struct Entry
    {
        quint32 offset = 0; // of the word as written in m_arena, its folded form right after
        quint16 length = 0;
        quint16 foldedLength = 0; // 0: the word is its own folded form
        qint32 occurrences = 0;
    };
    struct Match;

    void count(QByteArrayView utf8, int step);
    void countWord(QByteArrayView word, int step);
    // The slot of the word in m_table, or for a word not there -2 minus the free slot it
    // would take (-1 while the table is empty).
    qsizetype find(QByteArrayView word, size_t hash) const;
    void grow();
    void sortRecent();
    QByteArrayView written(const Entry &entry) const
    {
        return {m_arena.constData() + entry.offset, entry.length};
    }
    QByteArrayView folded(const Entry &entry) const;
    bool before(quint32 a, quint32 b) const;
    void collect(QByteArrayView foldedPrefix, std::vector<Match> *matches) const;

    QByteArray m_arena;
    std::vector<Entry> m_entries;
    // Open addressing by the written word: entry number plus one, 0 for a free slot.
    std::vector<quint32> m_table;
    // Every entry but the most recent ones, in order of folded then written form; the recent
    // ones are merged in once there are enough of them to be worth it.
    std::vector<quint32> m_sorted;
    qsizetype m_liveWords = 0;
};

} // namespace velnora
