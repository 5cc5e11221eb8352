/*
 * Exercises FuzzyMatch::score, which rates a candidate string against a typed query. A table
 * covers which pairs match at all, looking just at whether the score is negative. A second test
 * compares scores with each other, so the weights may change as long as the ranking order holds.
 */
#include "text/fuzzymatch.h"

#include <QTest>

using namespace velnora;

class FuzzyMatchTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void scoresWords_data();
    void scoresWords();
    void beginningsRankAboveInsidesAboveScatteredLetters();
};

void FuzzyMatchTest::scoresWords_data()
{
    QTest::addColumn<QString>("candidate");
    QTest::addColumn<QString>("query");
    QTest::addColumn<bool>("matches");
    const QString sort = QStringLiteral("Bearbeiten › Zeilen › Aufsteigend sortieren");
    // Each query word is looked up by itself, so "SORT" may be found in the last word and "zeil"
    // in an earlier one.
    QTest::newRow("words in any order, ignoring case") << sort << QStringLiteral("SORT zeil") << true;
    QTest::newRow("letters in order within one word") << sort << QStringLiteral("afstg") << true;
    QTest::newRow("a word that is nowhere") << sort << QStringLiteral("zeil kopieren") << false;
    QTest::newRow("letters in order across the words") << sort << QStringLiteral("zlnsrt") << true;
    // The letters s, r, t are found in "sortieren", but no z follows them, so this fails while
    // "zlnsrt" succeeds.
    QTest::newRow("letters across the words out of order") << sort << QStringLiteral("srtzl") << false;
    QTest::newRow("a query of several words across the words")
        << QStringLiteral("Edit › Lines › Sort descending") << QStringLiteral("lnsrtdsc") << true;
    QTest::newRow("an empty query matches") << sort << QString() << true;
    QTest::newRow("umlauts and their case")
        << QStringLiteral("Schrift vergrößern") << QStringLiteral("GRÖ") << true;
}

void FuzzyMatchTest::scoresWords()
{
    QFETCH(QString, candidate);
    QFETCH(QString, query);
    QFETCH(bool, matches);
    // A score of 0 still counts as a match; negative values alone mean none.
    QCOMPARE(FuzzyMatch::score(candidate, query) >= 0, matches);
}

void FuzzyMatchTest::beginningsRankAboveInsidesAboveScatteredLetters()
{
    const QString query = QStringLiteral("zeil");
    const int beginning = FuzzyMatch::score(QStringLiteral("Zeile duplizieren"), query);
    const int inside = FuzzyMatch::score(QStringLiteral("Leerzeilen entfernen"), query);
    // "Zeichen" supplies z, e and i, and the l comes from "lassen".
    const int scattered = FuzzyMatch::score(QStringLiteral("Zeichen einfügen lassen"), query);
    QVERIFY(beginning > inside);
    QVERIFY(inside > scattered);
    QVERIFY(scattered > 0);
    // The only l stands before the z, so the order fails and the result is exactly -1.
    QCOMPARE(FuzzyMatch::score(QStringLiteral("Lesezeichen"), query), -1);
    QVERIFY(FuzzyMatch::score(QStringLiteral("Zugriff eilig"), QStringLiteral("zgf")) > 0);
    QVERIFY(inside > FuzzyMatch::score(QStringLiteral("Zugriff eilig"), QStringLiteral("zgf")));
    // Letters in one word rank above letters spread over several.
    QVERIFY(FuzzyMatch::score(QStringLiteral("Zugriff eilig"), QStringLiteral("zgf")) >
            FuzzyMatch::score(QStringLiteral("Zug riff"), QStringLiteral("zgf")));
}

QTEST_GUILESS_MAIN(FuzzyMatchTest)
#include "tst_fuzzymatch.moc"
