/*
 * Checks that WordIndex keeps a count per spelling while text is added and taken back, and that it
 * completes a prefix ignoring case, the most frequent words first. Small cases fix the order, the
 * limit and the removal. A long random run then compares the index with a std::map filled by plain
 * counting code, and the last test bounds the memory used per word. Text goes in both as UTF-16
 * and as UTF-8.
 */
#include "text/wordindex.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>
#include <map>

using namespace velnora;

class WordIndexTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void completesByFrequencyIgnoringCase_data();
    void completesByFrequencyIgnoringCase();
    void removingTextTakesItsWordsBack();
    void keepsAtMostTheLimit();
    void followsManyEditsAsARecountWould();
    void keepsEachWordOnce();
};

void WordIndexTest::completesByFrequencyIgnoringCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("expected");
    // request and requests occur twice each, REQUESTED and request_id once. Equal counts are
    // ordered by character code, in which the capital R comes before the small r.
    QTest::newRow("most frequent first, then alphabetical")
        << QStringLiteral("request requests request_id request requests REQUESTED") << QStringLiteral("req")
        << QStringList{"request", "requests", "REQUESTED", "request_id"};
    QTest::newRow("the prefix itself is not offered")
        << QStringLiteral("value values") << QStringLiteral("value") << QStringList{"values"};
    // The spellings Größe and größer are separate words with a count of one each, and both match
    // since the prefix and the words are compared without case.
    QTest::newRow("a prefix in another case")
        << QStringLiteral("Größe größer") << QStringLiteral("GRÖ") << QStringList{"Größe", "größer"};
    QTest::newRow("words shorter than three characters are not kept")
        << QStringLiteral("ab ab abc") << QStringLiteral("ab") << QStringList{"abc"};
    QTest::newRow("nothing begins with it")
        << QStringLiteral("alpha beta") << QStringLiteral("gam") << QStringList{};
}

void WordIndexTest::completesByFrequencyIgnoringCase()
{
    QFETCH(QString, text);
    QFETCH(QString, prefix);
    QFETCH(QStringList, expected);
    WordIndex index;
    index.add(text);
    QCOMPARE(index.complete(prefix, 50), expected);
}

void WordIndexTest::removingTextTakesItsWordsBack()
{
    WordIndex index;
    index.add(u"alpha alpha beta");
    index.add(u"alphabet");
    // Removal goes by word and not by piece: this text was never added as a whole, yet it lowers
    // alpha from 2 to 1 and beta from 1 to 0.
    index.remove(u"alpha beta");
    QCOMPARE(index.occurrences(QStringLiteral("alpha")), 1);
    QCOMPARE(index.occurrences(QStringLiteral("beta")), 0);
    // alpha and alphabet are left. A word whose count has fallen to zero no longer belongs to the
    // size.
    QCOMPARE(index.size(), 2);
    // Taking back what was never added changes nothing.
    index.remove(u"gamma");
    QCOMPARE(index.complete(QStringLiteral("alp"), 50), QStringList({"alpha", "alphabet"}));
}

void WordIndexTest::keepsAtMostTheLimit()
{
    WordIndex index;
    QString text;
    // A word occurs i % 7 + 1 times. The numbers 6, 13 and so on up to 195 give seven, which makes
    // 28 words; 5, 12 and so on up to 194 give six, another 28. Together they are more than 50, so
    // no word with five gets in.
    for (int i = 0; i < 200; ++i)
        text += QStringLiteral("word%1 ").arg(i).repeated(i % 7 + 1);
    index.add(text);
    const QStringList words = index.complete(QStringLiteral("wor"), 50);
    QCOMPARE(words.size(), 50);
    // 28 words occur seven times, the rest of the 50 six times.
    QCOMPARE(index.occurrences(words.first()), 7);
    QCOMPARE(index.occurrences(words.at(27)), 7);
    QCOMPARE(index.occurrences(words.at(28)), 6);
    QCOMPARE(index.occurrences(words.last()), 6);
}

namespace {

// The words of a text counted the plain way, by UTF-16 characters.
void recount(const QString &text, int step, std::map<QString, int> *counts)
{
    // Skips to the next word character, runs to the end of the word and counts it if it is long
    // enough. The step is 1 for text added and -1 for text taken back.
    qsizetype i = 0;
    while (i < text.size()) {
        while (i < text.size() && !WordIndex::isWordCharacter(text.at(i)))
            ++i;
        const qsizetype start = i;
        while (i < text.size() && WordIndex::isWordCharacter(text.at(i)))
            ++i;
        if (i - start >= WordIndex::minimumLength) {
            int &count = (*counts)[text.mid(start, i - start)];
            // The count stops at zero, and the entry stays in the map. The test can therefore ask
            // the index later about words that have vanished.
            count = qMax(0, count + step);
        }
    }
}

QStringList plainCompletion(const std::map<QString, int> &counts, const QString &prefix, int limit)
{
    std::vector<std::pair<int, QString>> matches;
    for (const auto &[word, count] : counts) {
        // Only the exact spelling of the prefix is left out; the same word in another case is
        // still a match. Entries at zero are words that have been taken back completely.
        if (count > 0 && word != prefix && word.toCaseFolded().startsWith(prefix.toCaseFolded()))
            matches.emplace_back(count, word);
    }
    std::sort(matches.begin(), matches.end(), [](const auto &a, const auto &b) {
        // Higher counts go first, and equal counts are ordered as QString compares. No two entries
        // tie on both, so a plain sort gives one fixed result.
        return a.first != b.first ? a.first > b.first : a.second < b.second;
    });
    QStringList words;
    for (size_t i = 0; i < matches.size() && i < size_t(limit); ++i)
        words.append(matches[i].second);
    return words;
}

} // namespace

// Thousands of pieces added and taken back again, with words in several cases, beyond ASCII
// and beside characters that are no letters: the index completes as counting afresh would,
// through the merges of its recent words into the sorted ones.
void WordIndexTest::followsManyEditsAsARecountWould()
{
    const QStringList stems = {
        QStringLiteral("req"),           QStringLiteral("Req"),      QStringLiteral("REQ"),
        QStringLiteral("gr\u00F6"),      QStringLiteral("GR\u00D6"), QStringLiteral("stra\u00DF"),
        QStringLiteral("\u00E9t\u00E9"), QStringLiteral("x_"),       QStringLiteral("\u0391\u03B2\u03B3")};
    const QStringList gaps = {QStringLiteral(" "), QStringLiteral("\n"), QStringLiteral("\U0001F600"),
                              QStringLiteral(", "), QStringLiteral("\u00A0")};
    QRandomGenerator random(5);
    WordIndex index;
    std::map<QString, int> counts;
    QStringList added;
    for (int round = 0; round < 8000; ++round) {
        if (!added.isEmpty() && random.bounded(3) == 0) {
            // takeAt also strikes the piece from the list, so each piece is taken back at most
            // once and the index is asked to remove only text it holds.
            const QString piece = added.takeAt(random.bounded(int(added.size())));
            index.remove(piece);
            recount(piece, -1, &counts);
            continue;
        }
        QString piece;
        // A piece has 1 to 7 words. Nine stems with numbers from 0 to 2999 allow 27000 spellings,
        // so many words come up again in later pieces and get counts above one.
        for (int k = random.bounded(1, 8); k > 0; --k)
            piece += stems.at(random.bounded(int(stems.size()))) + QString::number(random.bounded(3000)) +
                     gaps.at(random.bounded(int(gaps.size())));
        index.add(piece);
        recount(piece, 1, &counts);
        added.append(piece);
    }
    qsizetype live = 0;
    // The map still holds words at zero, which the index does not count, so only the positive
    // entries are added up.
    for (const auto &[word, count] : counts)
        live += count > 0;
    QCOMPARE(index.size(), live);
    for (const QString &prefix :
         {QStringLiteral("req"), QStringLiteral("REQ1"), QStringLiteral("gr\u00D6"), QStringLiteral("STRASS"),
          QStringLiteral("stra\u00DF2"), QStringLiteral("\u00C9T"), QStringLiteral("x_1"),
          QStringLiteral("\u03B1\u03B2")}) {
        QCOMPARE(index.complete(prefix, 50), plainCompletion(counts, prefix, 50));
        // Every word with it, wherever the index keeps it.
        QCOMPARE(index.complete(prefix, 100000), plainCompletion(counts, prefix, 100000));
    }
    // This includes the words at zero, for which the index has to answer 0.
    for (const auto &[word, count] : counts)
        QCOMPARE(index.occurrences(word), count);
}

// The index of a large log holds a million words: each costs a few dozen bytes, not the
// hundred and more that a string of its own and a tree node take.
void WordIndexTest::keepsEachWordOnce()
{
    WordIndex index;
    QByteArray text;
    for (int i = 0; i < 200000; ++i)
        text += "request" + QByteArray::number(i) + " handled\n";
    index.add(QByteArrayView(text));
    // 200000 different request words and the one word handled.
    QCOMPARE(index.size(), 200001);
    QCOMPARE(index.occurrences(QStringLiteral("handled")), 200000);
    // The limit is an average of 64 bytes a word, 12800064 bytes in all, with whatever
    // memoryBytes() counts beside the letters included.
    QVERIFY2(index.memoryBytes() < 200001 * 64, qPrintable(QString::number(index.memoryBytes())));
    // request19999 is itself a word of the text and is left out as the prefix. The ten words from
    // request199990 to request199999 occur once each, so the limit of 3 takes the first by
    // character code.
    QCOMPARE(index.complete(QStringLiteral("request19999"), 3),
             QStringList({QStringLiteral("request199990"), QStringLiteral("request199991"),
                          QStringLiteral("request199992")}));
    index.clear();
    QCOMPARE(index.size(), 0);
    // Clearing has to give up the storage as well, not only set the number of words to zero.
    QCOMPARE(index.memoryBytes(), 0);
}

QTEST_GUILESS_MAIN(WordIndexTest)
#include "tst_wordindex.moc"
