#include "text/wordindex.h"

#include <QTest>

using namespace velnora;

class WordIndexTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void completesByFrequencyIgnoringCase_data();
    void completesByFrequencyIgnoringCase();
    void removingTextTakesItsWordsBack();
    void keepsAtMostTheLimit();
};

void WordIndexTest::completesByFrequencyIgnoringCase_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("prefix");
    QTest::addColumn<QStringList>("expected");
    QTest::newRow("most frequent first, then alphabetical")
        << QStringLiteral("request requests request_id request requests REQUESTED") << QStringLiteral("req")
        << QStringList{"request", "requests", "REQUESTED", "request_id"};
    QTest::newRow("the prefix itself is not offered")
        << QStringLiteral("value values") << QStringLiteral("value") << QStringList{"values"};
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
    index.remove(u"alpha beta");
    QCOMPARE(index.occurrences(QStringLiteral("alpha")), 1);
    QCOMPARE(index.occurrences(QStringLiteral("beta")), 0);
    QCOMPARE(index.size(), 2);
    // Taking back what was never added changes nothing.
    index.remove(u"gamma");
    QCOMPARE(index.complete(QStringLiteral("alp"), 50), QStringList({"alpha", "alphabet"}));
}

void WordIndexTest::keepsAtMostTheLimit()
{
    WordIndex index;
    QString text;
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

QTEST_GUILESS_MAIN(WordIndexTest)
#include "tst_wordindex.moc"
