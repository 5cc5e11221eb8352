/*
 * Splits UTF-8 text into words, keeps a count for each spelling, and ranks the words that begin
 * with a prefix. A word goes from the splitter to a hash lookup, which either adjusts an existing
 * entry or appends its bytes and a new one. The table and the sorted list refer to entries by
 * number, which holds because entries are not removed or reordered until everything is cleared.
 * Completion collects sorted matches from each index, merges them and adds up equal spellings. Its
 * matches are views into the arenas, so no index may change meanwhile.
 */
#include "text/wordindex.h"

#include "text/utf8codepoint.h"

#include <QHashFunctions>

#include <algorithm>
#include <cstring>

namespace velnora {

namespace {

// Words longer than this are not kept: nobody completes them, and the length fits 16 bits.
constexpr qsizetype longestWord = 0xFFFF;

// As isWordCharacter on UTF-16: a character beyond U+FFFF is a pair of surrogates there,
// neither of them a letter.
bool isWordCodePoint(char32_t c)
{
    if (c < 0x80)
        return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c == '_';
    return c <= 0xFFFF && QChar::isLetterOrNumber(c);
}

// An empty view may have no data at all, which memcmp must not be given even for no bytes.
bool startsWith(QByteArrayView text, QByteArrayView prefix)
{
    return prefix.isEmpty() || (text.size() >= prefix.size() &&
                                std::memcmp(text.data(), prefix.data(), size_t(prefix.size())) == 0);
}

// Where one word is the beginning of the other the shorter comes first, so "file" stands before
// "files".
int compareBytes(QByteArrayView a, QByteArrayView b)
{
    const qsizetype common = qMin(a.size(), b.size());
    const int order = common == 0 ? 0 : std::memcmp(a.data(), b.data(), size_t(common));
    if (order != 0)
        return order;
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

// The first eight bytes of a word as a number. Words hold no characters beyond U+FFFF, so
// their UTF-8 bytes are in the order of their UTF-16 forms, as QString compares.
quint64 alphabeticalHead(QByteArrayView word)
{
    // A short word is filled up with zero bytes: "ab" gives 0x6162000000000000, below the
    // 0x6162630000000000 of "abc". Equal heads decide nothing; the caller must then compare the
    // whole words.
    quint64 head = 0;
    for (qsizetype i = 0; i < 8; ++i)
        head = (head << 8) | (i < word.size() ? uchar(word[i]) : 0u);
    return head;
}

// ascii must be true only when every byte is below 0x80. Other words need the Unicode folding,
// which can change their length in bytes.
QByteArray foldedUtf8(QByteArrayView word, bool ascii)
{
    if (!ascii)
        return QString::fromUtf8(word).toCaseFolded().toUtf8();
    QByteArray folded(word.data(), word.size());
    for (char &c : folded) {
        if (c >= 'A' && c <= 'Z')
            c = char(c + ('a' - 'A'));
    }
    return folded;
}

// The seed is fixed because adding, finding and rebuilding the table must all arrive at the same
// slot for a word.
size_t hashOf(QByteArrayView word)
{
    return qHash(word, 0);
}

} // namespace

// Both views point into the arena of the index that gave them, and are the same bytes when the
// word is its own folded form.
struct WordIndex::Match
{
    QByteArrayView folded;
    QByteArrayView written;
    int occurrences = 0;
};

// New containers are assigned because emptying the vectors would keep their capacity. All must go
// together, as each refers to positions in another.
void WordIndex::clear()
{
    m_arena = QByteArray();
    m_entries = std::vector<Entry>();
    m_table = std::vector<quint32>();
    m_sorted = std::vector<quint32>();
    m_liveWords = 0;
}

qsizetype WordIndex::memoryBytes() const
{
    return m_arena.capacity() + qsizetype(m_entries.capacity() * sizeof(Entry)) +
           qsizetype((m_table.capacity() + m_sorted.capacity()) * sizeof(quint32));
}

QByteArrayView WordIndex::folded(const Entry &entry) const
{
    if (entry.foldedLength == 0)
        return written(entry);
    return {m_arena.constData() + entry.offset + entry.length, entry.foldedLength};
}

// Takes entry numbers, not table slots. "File" and "file" are equal when folded, so the written
// bytes decide and put "File" first; different entries are therefore never equal in this order.
bool WordIndex::before(quint32 a, quint32 b) const
{
    const Entry &x = m_entries[a];
    const Entry &y = m_entries[b];
    const int byFolded = compareBytes(folded(x), folded(y));
    return byFolded != 0 ? byFolded < 0 : compareBytes(written(x), written(y)) < 0;
}

// Each piece is split by itself, so a word that runs past its edge is counted by the part inside.
// Removing must cut the text where adding did for the counts to balance.
void WordIndex::count(QByteArrayView utf8, int step)
{
    const auto *data = reinterpret_cast<const uchar *>(utf8.data());
    const uchar *end = data + utf8.size();
    const uchar *p = data;
    while (p < end) {
        // Plain ASCII between words is passed over without decoding.
        int length = 1;
        // Decoding sets length, so it goes back to 1 after each step for the next ASCII byte. A
        // malformed byte reads as U+FFFD, which is no letter, and so separates words.
        while (p < end &&
               (*p < 0x80 ? !isWordCodePoint(*p) : !isWordCodePoint(decodeUtf8At(p, end, &length)))) {
            p += length;
            length = 1;
        }
        const uchar *start = p;
        int characters = 0;
        while (p < end) {
            if (*p < 0x80) {
                if (!isWordCodePoint(*p))
                    break;
                ++p;
            } else {
                if (!isWordCodePoint(decodeUtf8At(p, end, &length)))
                    break;
                p += length;
            }
            ++characters;
        }
        // The minimum is in characters, the maximum in bytes: "été" takes five bytes but has three
        // characters, and is kept.
        if (characters >= minimumLength && p - start <= longestWord)
            countWord(QByteArrayView(reinterpret_cast<const char *>(start), p - start), step);
    }
}

// Probes slot after slot from the hash. The mask works because the table size is a power of two,
// and the loop ends because at least half of the slots are free.
qsizetype WordIndex::find(QByteArrayView word, size_t hash) const
{
    if (m_table.empty())
        return -1;
    const size_t mask = m_table.size() - 1;
    size_t at = hash & mask;
    for (; m_table[at] != 0; at = (at + 1) & mask) {
        const Entry &entry = m_entries[m_table[at] - 1];
        if (entry.length == word.size() &&
            std::memcmp(m_arena.constData() + entry.offset, word.data(), size_t(word.size())) == 0)
            return qsizetype(at);
    }
    // Not there: where it would go.
    return -qsizetype(at) - 2;
}

// A slot depends on the table size, so every entry is placed anew. Entries are distinct, so the
// first free slot will do without comparing words, and their numbers stay as they were.
void WordIndex::grow()
{
    const size_t capacity = qMax<size_t>(1024, m_table.size() * 2);
    std::vector<quint32> table(capacity, 0);
    const size_t mask = capacity - 1;
    for (size_t n = 0; n < m_entries.size(); ++n) {
        size_t at = hashOf(written(m_entries[n])) & mask;
        while (table[at] != 0)
            at = (at + 1) & mask;
        table[at] = quint32(n + 1);
    }
    m_table.swap(table);
}

void WordIndex::countWord(QByteArrayView word, int step)
{
    const size_t hash = hashOf(word);
    qsizetype at = find(word, hash);
    if (at >= 0) {
        Entry &entry = m_entries[m_table[size_t(at)] - 1];
        const bool wasLive = entry.occurrences > 0;
        // Taking back more than was added stops at 0.
        entry.occurrences = qMax(0, entry.occurrences + step);
        // The difference is 1 when the word comes back, -1 when its last occurrence goes, and 0
        // otherwise.
        m_liveWords += (entry.occurrences > 0) - wasLive;
        return;
    }
    // Taking back a word that was never added changes nothing.
    if (step <= 0)
        return;
    // The table stays at most half full.
    if (2 * (m_entries.size() + 1) > m_table.size()) {
        // The slot found before is void after growing, and the very first word had none. With 1024
        // slots the 513th word brings this about, as 2 * 513 exceeds 1024.
        grow();
        at = find(word, hash);
    }
    bool ascii = true;
    bool capitals = false;
    for (const char c : word) {
        ascii = ascii && uchar(c) < 0x80;
        capitals = capitals || (c >= 'A' && c <= 'Z');
    }
    Entry entry;
    entry.offset = quint32(m_arena.size());
    entry.length = quint16(word.size());
    entry.occurrences = step;
    m_arena.append(word);
    // ASCII without capitals is already folded and skips the conversion.
    if (!ascii || capitals) {
        const QByteArray folded = foldedUtf8(word, ascii);
        // A folded form that is the same, or too long for 16 bits, is not stored; the word then
        // serves as its own.
        if (folded != word && folded.size() <= longestWord) {
            entry.foldedLength = quint16(folded.size());
            m_arena.append(folded);
        }
    }
    // Must come before the push_back, while the size is still the number of the new entry.
    m_table[size_t(-at - 2)] = quint32(m_entries.size() + 1);
    m_entries.push_back(entry);
    ++m_liveWords;
    // The recent entries are looked through one by one; merged once they pass a sixteenth of
    // the sorted ones, which keeps both that and the merging cheap.
    const size_t recent = m_entries.size() - m_sorted.size();
    // With 160000 sorted entries the merge waits for more than 10000 recent ones; up to 65536
    // sorted the limit is 4096.
    if (recent > qMax<size_t>(4096, m_sorted.size() / 16))
        sortRecent();
}

// Afterwards m_sorted holds every entry number once. Between merges it holds exactly the numbers
// below its own size, which is how the recent entries are told apart.
void WordIndex::sortRecent()
{
    const size_t sorted = m_sorted.size();
    m_sorted.reserve(m_entries.size());
    for (size_t n = sorted; n < m_entries.size(); ++n)
        m_sorted.push_back(quint32(n));
    const auto order = [this](quint32 a, quint32 b) { return before(a, b); };
    std::sort(m_sorted.begin() + qsizetype(sorted), m_sorted.end(), order);
    std::inplace_merge(m_sorted.begin(), m_sorted.begin() + qsizetype(sorted), m_sorted.end(), order);
}

// Looks up the exact spelling, so "File" and "file" have separate counts.
int WordIndex::occurrences(const QString &word) const
{
    const QByteArray utf8 = word.toUtf8();
    const qsizetype at = find(utf8, hashOf(utf8));
    return at >= 0 ? m_entries[m_table[size_t(at)] - 1].occurrences : 0;
}

// The live words of this index that begin with the prefix, in order of folded then written
// form.
void WordIndex::collect(QByteArrayView foldedPrefix, std::vector<Match> *matches) const
{
    // Matches of other indexes may already be there; only those from here on are put in order.
    const size_t first = matches->size();
    // The list is ordered by folded form first, so the words with the prefix lie together: for
    // "fil" the walk starts at "file" and stops at "fin".
    auto it = std::lower_bound(m_sorted.begin(), m_sorted.end(), foldedPrefix,
                               [this](quint32 entry, QByteArrayView prefix) {
                                   return compareBytes(folded(m_entries[entry]), prefix) < 0;
                               });
    for (; it != m_sorted.end(); ++it) {
        const Entry &entry = m_entries[*it];
        if (!startsWith(folded(entry), foldedPrefix))
            break;
        // A word that no longer occurs is skipped without ending the walk.
        if (entry.occurrences > 0)
            matches->push_back({folded(entry), written(entry), entry.occurrences});
    }
    const size_t sortedEnd = matches->size();
    for (size_t n = m_sorted.size(); n < m_entries.size(); ++n) {
        const Entry &entry = m_entries[n];
        if (entry.occurrences > 0 && startsWith(folded(entry), foldedPrefix))
            matches->push_back({folded(entry), written(entry), entry.occurrences});
    }
    const auto order = [](const Match &a, const Match &b) {
        const int byFolded = compareBytes(a.folded, b.folded);
        return byFolded != 0 ? byFolded < 0 : compareBytes(a.written, b.written) < 0;
    };
    // The matches from the sorted list are in order already, so only the recent ones are sorted
    // before the two are merged.
    std::sort(matches->begin() + qsizetype(sortedEnd), matches->end(), order);
    std::inplace_merge(matches->begin() + qsizetype(first), matches->begin() + qsizetype(sortedEnd),
                       matches->end(), order);
}

QStringList WordIndex::complete(const std::vector<const WordIndex *> &indexes, const QString &prefix,
                                int limit)
{
    const QByteArray foldedPrefix = prefix.toCaseFolded().toUtf8();
    const QByteArray writtenPrefix = prefix.toUtf8();
    std::vector<Match> found;
    const auto order = [](const Match &a, const Match &b) {
        const int byFolded = compareBytes(a.folded, b.folded);
        return byFolded != 0 ? byFolded < 0 : compareBytes(a.written, b.written) < 0;
    };
    for (const WordIndex *index : indexes) {
        const size_t before = found.size();
        index->collect(foldedPrefix, &found);
        // Each index gives its words in order: merged, the same spelling from several indexes
        // lies together.
        std::inplace_merge(found.begin(), found.begin() + qsizetype(before), found.end(), order);
    }
    struct Candidate
    {
        int occurrences;
        quint64 head;
        QByteArrayView word;
    };
    std::vector<Candidate> candidates;
    candidates.reserve(found.size());
    // Takes one spelling at a time: "file" with 3 occurrences in one index and 2 in another
    // becomes a single candidate with 5.
    for (size_t i = 0; i < found.size();) {
        const QByteArrayView word = found[i].written;
        int occurrences = 0;
        for (; i < found.size() && found[i].written == word; ++i)
            occurrences += found[i].occurrences;
        // Compares the written form, so after typing "file" the word "File" is still offered.
        if (word != QByteArrayView(writtenPrefix))
            candidates.push_back({occurrences, alphabeticalHead(word), word});
    }
    const auto better = [](const Candidate &a, const Candidate &b) {
        if (a.occurrences != b.occurrences)
            return a.occurrences > b.occurrences;
        // The heads settle most ties in count as plain numbers; the bytes are compared only when
        // the first eight agree.
        if (a.head != b.head)
            return a.head < b.head;
        return compareBytes(a.word, b.word) < 0;
    };
    // A negative limit counts as 0, and only the words to be returned are fully sorted.
    const size_t kept = std::min(candidates.size(), size_t(qMax(limit, 0)));
    std::partial_sort(candidates.begin(), candidates.begin() + qsizetype(kept), candidates.end(), better);
    QStringList words;
    words.reserve(qsizetype(kept));
    for (size_t i = 0; i < kept; ++i)
        words.append(QString::fromUtf8(candidates[i].word));
    return words;
}

} // namespace velnora
