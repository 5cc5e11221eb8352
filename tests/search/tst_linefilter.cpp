#include "search/linefilter.h"

#include <QTest>

using namespace velnora;
using Entry = LineFilter::Entry;
using Mode = LineFilter::Mode;

// Lets the list travel as a column of the test table. The macro specialises a Qt template, so it
// stands at global scope, before the first use.
Q_DECLARE_METATYPE(QList<LineFilter::Entry>)

namespace {

const QByteArray fixture = "INFO start\r\n"      // 0
                           "ERROR disk full\n"   // 1
                           "WARN slow disk\n"    // 2
                           "error: retry 3\n"    // 3
                           "INFO healthcheck\n"  // 4
                           "ERROR healthcheck\n" // 5
                           "Errors=0";           // 6, without a line end

// The order of the flags changes here: regex is the first of the three parameters but the last
// member in the inner braces.
Entry entry(const char *pattern, Mode mode, bool regex = false, bool matchCase = false,
            bool wholeWord = false)
{
    return {QString::fromUtf8(pattern), {matchCase, wholeWord, regex}, mode};
}

} // namespace

class LineFilterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passingLines_data();
    void passingLines();
    void aBrokenPatternIsNamedAndLeftOut();
};

void LineFilterTest::passingLines_data()
{
    QTest::addColumn<QList<Entry>>("entries");
    QTest::addColumn<QList<qsizetype>>("lines");

    QTest::newRow("no pattern lets every line pass")
        << QList<Entry>{} << QList<qsizetype>{0, 1, 2, 3, 4, 5, 6};
    QTest::newRow("a shown word ignores case")
        << QList<Entry>{entry("error", Mode::Show)} << QList<qsizetype>{1, 3, 5, 6};
    QTest::newRow("matching case") << QList<Entry>{entry("ERROR", Mode::Show, false, true)}
                                   << QList<qsizetype>{1, 5};
    QTest::newRow("a whole word") << QList<Entry>{entry("error", Mode::Show, false, false, true)}
                                  << QList<qsizetype>{1, 3, 5};
    QTest::newRow("two shown patterns pass either")
        << QList<Entry>{entry("ERROR", Mode::Show, false, true), entry("WARN", Mode::Show, false, true)}
        << QList<qsizetype>{1, 2, 5};
    // Without a shown pattern all lines start out as passing, and only 4 and 5 are taken away.
    QTest::newRow("a hidden pattern alone removes its lines")
        << QList<Entry>{entry("healthcheck", Mode::Hide)} << QList<qsizetype>{0, 1, 2, 3, 6};
    QTest::newRow("shown minus hidden")
        << QList<Entry>{entry("error", Mode::Show, false, false, true), entry("healthcheck", Mode::Hide)}
        << QList<qsizetype>{1, 3};
    QTest::newRow("a regular expression anchored at the line end, before its CR")
        << QList<Entry>{entry("start$", Mode::Show, true)} << QList<qsizetype>{0};
    QTest::newRow("a regular expression with a number")
        << QList<Entry>{entry("retry \\d+", Mode::Show, true)} << QList<qsizetype>{3};
    QTest::newRow("an empty pattern is left out")
        << QList<Entry>{entry("", Mode::Show), entry("WARN", Mode::Show)} << QList<qsizetype>{2};
}

void LineFilterTest::passingLines()
{
    QFETCH(QList<Entry>, entries);
    QFETCH(QList<qsizetype>, lines);
    const LineFilter filter(entries);
    QVERIFY(filter.errorText().isEmpty());
    QCOMPARE(filter.passingLines(fixture), lines);
    // A block further into a file numbers its lines from where it starts.
    QList<qsizetype> shifted;
    for (const qsizetype line : lines)
        shifted.append(line + 1000);
    QCOMPARE(filter.passingLines(fixture, 1000), shifted);
    // The scan over the whole text finds the same lines, each with where it starts, whether
    // its patterns are looked for over the text (literals) or line by line.
    std::vector<LineFilter::Passing> passing;
    // The return value counts all lines of the text, passing or not, including the last one
    // without a line end.
    QCOMPARE(filter.scan(fixture, &passing), qsizetype(7));
    QList<qsizetype> scanned;
    for (const LineFilter::Passing &line : passing) {
        scanned.append(line.line);
        // The test for 0 comes first, as there is no byte before the start of the text.
        QVERIFY(line.offset == 0 || fixture.at(line.offset - 1) == '\n');
        QCOMPARE(fixture.left(line.offset).count('\n'), line.line);
    }
    QCOMPARE(scanned, lines);
}

void LineFilterTest::aBrokenPatternIsNamedAndLeftOut()
{
    const LineFilter filter({entry("disk(", Mode::Show, true), entry("WARN", Mode::Show)});
    QVERIFY(filter.errorText().startsWith(QStringLiteral("disk(")));
    QCOMPARE(filter.passingLines(fixture), QList<qsizetype>{2});
}

QTEST_APPLESS_MAIN(LineFilterTest)
#include "tst_linefilter.moc"
