/*
 * Tests the line operations: sorting, natural comparison, and removing duplicates, trailing blanks
 * or line order. Most tests feed a QString through a table and compare the new text, and usually a
 * count. Line breaks are treated apart from line contents: sorting and reversing move the contents
 * and leave each break at its position. sortLines also has an overload for UTF-8 bytes, which is
 * checked on generated lines against a plain stable sort of the same lines as QString.
 */
#include "text/lineoperations.h"

#include <QRandomGenerator>
#include <QTest>

#include <algorithm>

using namespace velnora;
using LineOperations::SortOrder;

// Needed for SortOrder to be a column type in the data tables; it must come before the first use
// there.
Q_DECLARE_METATYPE(LineOperations::SortOrder)

class LineOperationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortsLines_data();
    void sortsLines();
    void sortsUtf8AsTheUtf16ComparisonsOrder_data();
    void sortsUtf8AsTheUtf16ComparisonsOrder();
    void comparesNaturally_data();
    void comparesNaturally();
    void removesDuplicateLines_data();
    void removesDuplicateLines();
    void removesTrailingBlanks_data();
    void removesTrailingBlanks();
    void reversesLines_data();
    void reversesLines();
};

void LineOperationsTest::sortsLines_data()
{
    QTest::addColumn<SortOrder>("order");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");

    QTest::newRow("ascending by code point, capitals first")
        << SortOrder::Ascending << QStringLiteral("b\nB\na\nA\n") << QStringLiteral("A\nB\na\nb\n");
    QTest::newRow("descending") << SortOrder::Descending << QStringLiteral("b\nc\na\n")
                                << QStringLiteral("c\nb\na\n");
    // Ignoring case, "b", "b" and "B" are equal, so they keep their input order. "B2" follows
    // because its shorter prefix sorts first.
    QTest::newRow("ignoring case keeps equal keys in their order")
        << SortOrder::IgnoringCase << QStringLiteral("b\nB2\nA\nb\na\nB\n")
        << QStringLiteral("A\na\nb\nb\nB\nB2\n");
    // "x" is a prefix of "x 1" and therefore smaller, which puts it last when descending.
    QTest::newRow("descending puts the longer line of the same start first")
        << SortOrder::Descending << QStringLiteral("x 1\nx\nx 1\n") << QStringLiteral("x 1\nx 1\nx\n");
    QTest::newRow("natural order puts file2 before file10")
        << SortOrder::Natural << QStringLiteral("file10\nfile2\nfile1\n")
        << QStringLiteral("file1\nfile2\nfile10\n");
    // The leading numbers count as 7, 9 and 10. Comparing digit characters would put "10 x" before
    // "9 x".
    QTest::newRow("natural order: numbers before words, leading zeros count as nothing")
        << SortOrder::Natural << QStringLiteral("beta\n10 x\n007 x\n9 x\nAlpha\n")
        << QStringLiteral("007 x\n9 x\n10 x\nAlpha\nbeta\n");
    // 1e3 counts as 1000 and +3 as 3. But 2.5E-1 is expected between 2 and +3, not at 0.25, so its
    // leading 2 decides the place.
    QTest::newRow("natural order: signed numbers and exponents by value")
        << SortOrder::Natural << QStringLiteral("10\n-5\n1e3\n-10\n2\n+3\n0\n2.5E-1\n")
        << QStringLiteral("-10\n-5\n0\n2\n2.5E-1\n+3\n10\n1e3\n");
    // A hyphen after a letter or digit is no sign. Read as negative numbers, -10 would come before
    // -9 and -2, and both pairs would turn around.
    QTest::newRow("natural order: hyphens in names and dates stay text")
        << SortOrder::Natural << QStringLiteral("file-10\nfile-2\n2027-01-10\n2027-01-9\n")
        << QStringLiteral("2027-01-9\n2027-01-10\nfile-2\nfile-10\n");
    // The missing break belongs to the last position, not to "a", so "c" ends up without one and
    // "a" gains one.
    QTest::newRow("a last line without a break stays last without one")
        << SortOrder::Ascending << QStringLiteral("c\nb\na") << QStringLiteral("a\nb\nc");
    // The first and third breaks are CR LF before and after, although "a" came from a line ending
    // in a plain LF.
    QTest::newRow("CR LF breaks stay where they were")
        << SortOrder::Ascending << QStringLiteral("b\r\na\nc\r\n") << QStringLiteral("a\r\nb\nc\r\n");
    // U+FF21 (fullwidth A) is a larger UTF-16 unit than the pair of U+1F600 but a smaller code point.
    QTest::newRow("surrogate pairs sort by code point, after the last BMP characters")
        << SortOrder::Ascending << QStringLiteral("\U0001F600\n\uFF21\nz\n")
        << QStringLiteral("z\n\uFF21\n\U0001F600\n");
    // An empty line is a prefix of every other line, so it is the smallest.
    QTest::newRow("blank lines sort first")
        << SortOrder::Ascending << QStringLiteral("b\n\na\n") << QStringLiteral("\na\nb\n");
    // The rows below are where comparing UTF-8 bytes could part from comparing UTF-16 text.
    QTest::newRow("descending by code point across the byte lengths of UTF-8")
        << SortOrder::Descending << QStringLiteral("\u00E9\ne\n\U0001F600\nz\n\u20AC\n")
        << QStringLiteral("\U0001F600\n\u20AC\n\u00E9\nz\ne\n");
    // U+00C9 folds to U+00E9, which makes the two names equal and leaves them in input order.
    // U+00E9 is larger than z, so both follow "zoe".
    QTest::newRow("ignoring case folds letters beyond ASCII, equal ones stay in order")
        << SortOrder::IgnoringCase << QStringLiteral("\u00E9mile\nzoe\n\u00C9mile\nEmma\n")
        << QStringLiteral("Emma\nzoe\n\u00E9mile\n\u00C9mile\n");
    // Ignoring case, text compares as QString does, by UTF-16 unit: a surrogate pair before
    // U+FF21, unlike the code point order above.
    QTest::newRow("ignoring case orders surrogate pairs by UTF-16 unit")
        << SortOrder::IgnoringCase << QStringLiteral("\uFF41\n\U0001F600\n\u00FF\n")
        << QStringLiteral("\u00FF\n\U0001F600\n\uFF41\n");
    // U+10400 folds to U+10428, so the last letter decides: the two lines ending in a come first,
    // in their input order.
    QTest::newRow("ignoring case folds four-byte letters too")
        << SortOrder::IgnoringCase << QStringLiteral("\U00010400b\n\U00010428a\n\U00010400a\n")
        << QStringLiteral("\U00010428a\n\U00010400a\n\U00010400b\n");
    QTest::newRow("ignoring case keeps CR LF breaks and a last line without one in place")
        << SortOrder::IgnoringCase << QStringLiteral("B\r\nb\na") << QStringLiteral("a\r\nB\nb");
    // Both umlauts fold to the same letter, so the numbers decide and 9 comes before 10. The
    // letter itself sorts after b.
    QTest::newRow("natural order folds letters beyond ASCII")
        << SortOrder::Natural << QStringLiteral("\u00C410\nb1\n\u00E49\n")
        << QStringLiteral("b1\n\u00E49\n\u00C410\n");
    // "x01", "X1" and "x001" all hold the value 1 and differ only in case and zeros, so they tie
    // and keep their order behind "x0".
    QTest::newRow("natural order keeps numbers of equal value in their order")
        << SortOrder::Natural << QStringLiteral("x01\nX1\nx001\nx0\n")
        << QStringLiteral("x0\nx01\nX1\nx001\n");
}

void LineOperationsTest::sortsLines()
{
    QFETCH(SortOrder, order);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const TextTools::Result result = LineOperations::sortLines(text, order);
    QCOMPARE(result.text, expected);
    // The count is the number of lines in the text, including those that did not move.
    QCOMPARE(result.count, int(TextTools::splitLines(text).size()));
}

namespace {

// Code point order, the plain way.
int byCodePoints(const QString &a, const QString &b)
{
    // toUcs4 joins a surrogate pair into one code point. Comparing the QStrings directly would
    // order by UTF-16 units and place U+1F600 before U+FF21.
    const QList<uint> x = a.toUcs4();
    const QList<uint> y = b.toUcs4();
    if (std::lexicographical_compare(x.begin(), x.end(), y.begin(), y.end()))
        return -1;
    // The smaller case has already returned, so lists that differ here mean a is the larger one.
    return x == y ? 0 : 1;
}

} // namespace

// Lines drawn from letters whose case folding, UTF-8 length or UTF-16 form differ, sorted
// from UTF-8 and by the comparisons QString and naturalCompare make, must come out alike.
void LineOperationsTest::sortsUtf8AsTheUtf16ComparisonsOrder_data()
{
    QTest::addColumn<SortOrder>("order");
    QTest::addColumn<int>("lineCount");
    // Enough lines are sorted in parts on several cores and merged.
    for (const int lineCount : {400, 70000}) {
        const QByteArray size = QByteArray::number(lineCount) + " lines";
        // Each size runs with all four orders, so the small and the large input are held to the
        // same reference.
        QTest::newRow("ascending, " + size) << SortOrder::Ascending << lineCount;
        QTest::newRow("descending, " + size) << SortOrder::Descending << lineCount;
        QTest::newRow("ignoring case, " + size) << SortOrder::IgnoringCase << lineCount;
        QTest::newRow("natural, " + size) << SortOrder::Natural << lineCount;
    }
}

void LineOperationsTest::sortsUtf8AsTheUtf16ComparisonsOrder()
{
    QFETCH(SortOrder, order);
    QFETCH(int, lineCount);
    // Some pieces change UTF-8 length when folded: U+017F takes two bytes but folds to s, and
    // U+212A takes three but folds to k. Signs, e, E+ and digits combine into numbers with
    // exponents at random. No piece may contain a line break, because the lines are joined with
    // one below.
    const QList<QString> pieces = {
        QStringLiteral("a"),          QStringLiteral("A"),          QStringLiteral("b"),
        QStringLiteral("0"),          QStringLiteral("7"),          QStringLiteral("10"),
        QStringLiteral(" "),          QStringLiteral("_"),          QStringLiteral("\u00E9"),
        QStringLiteral("\u00C9"),     QStringLiteral("\u00DF"),     QStringLiteral("\u1E9E"),
        QStringLiteral("\u017F"),     QStringLiteral("s"),          QStringLiteral("\u212A"),
        QStringLiteral("k"),          QStringLiteral("\uFF21"),     QStringLiteral("\uFF41"),
        QStringLiteral("\U0001F600"), QStringLiteral("\U00010400"), QStringLiteral("\U00010428"),
        QStringLiteral("\u0391"),     QStringLiteral("\u03B1"),     QStringLiteral("\u00A0"),
        QStringLiteral("\u0001"),     QStringLiteral("-"),          QStringLiteral("000123456789012"),
        QStringLiteral("e"),          QStringLiteral("E+"),         QStringLiteral("+"),
    };
    // The fixed seed makes every run draw the same lines, so a failure can be repeated.
    QRandomGenerator random(19);
    QStringList lines;
    for (int n = 0; n < lineCount; ++n) {
        QString line;
        // Gives 0 to 6 pieces. Empty lines and repeated short ones therefore occur, which produces
        // ties.
        const int length = random.bounded(7);
        for (int k = 0; k < length; ++k)
            line += pieces.at(random.bounded(int(pieces.size())));
        lines.append(line);
    }
    QStringList expected = lines;
    // The sort must be stable: lines that are equal under the order, such as "a" and "A" ignoring
    // case, have just one accepted sequence in the comparison below.
    std::stable_sort(expected.begin(), expected.end(), [order](const QString &a, const QString &b) {
        switch (order) {
        case SortOrder::Ascending:
            return byCodePoints(a, b) < 0;
        case SortOrder::Descending:
            // Swapping the arguments reverses the order but still leaves equal lines as they came,
            // which reversing an ascending result would not.
            return byCodePoints(b, a) < 0;
        case SortOrder::IgnoringCase:
            return a.compare(b, Qt::CaseInsensitive) < 0;
        case SortOrder::Natural:
            return LineOperations::naturalCompare(a, b) < 0;
        }
        // Reached only if order holds none of the four enumerators.
        return false;
    });
    // The break after the last line gives every line one, so a line sorted to the end needs no
    // special case.
    const QByteArray text = lines.join(u'\n').toUtf8() + '\n';
    // The QByteArrayView picks the UTF-8 overload. It does not own the bytes, so text must stay
    // alive during the call.
    const LineOperations::Utf8Result result = LineOperations::sortLines(QByteArrayView(text), order);
    // Splitting a text that ends in a break yields one extra empty entry, hence the empty string
    // appended to the expected list.
    QCOMPARE(QString::fromUtf8(result.text).split(u'\n'), expected + QStringList{QString()});
    QCOMPARE(result.count, int(lines.size()));
}

void LineOperationsTest::comparesNaturally_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    // As characters, 9 is larger than 1 and the result would be 1; as values, 9 is smaller than
    // 10.
    QTest::newRow("value, not digits") << QStringLiteral("a9") << QStringLiteral("a10") << -1;
    QTest::newRow("text ignoring case") << QStringLiteral("ABC") << QStringLiteral("abd") << -1;
    QTest::newRow("equal apart from leading zeros") << QStringLiteral("x01") << QStringLiteral("x1") << 0;
    QTest::newRow("shorter prefix first") << QStringLiteral("file") << QStringLiteral("file1") << -1;
    QTest::newRow("four-byte letters ignoring case")
        << QStringLiteral("\U00010428a") << QStringLiteral("\U00010400b") << -1;
    QTest::newRow("a negative number before a positive one")
        << QStringLiteral("x -10") << QStringLiteral("x 2") << -1;
    QTest::newRow("the larger negative number first") << QStringLiteral("-10") << QStringLiteral("-5") << -1;
    // 1e3 is 1000 and so larger than 999, although it has fewer digits.
    QTest::newRow("an exponent scales the value") << QStringLiteral("1e3") << QStringLiteral("999") << 1;
    QTest::newRow("a negative exponent makes it small")
        << QStringLiteral("5e-1") << QStringLiteral("1") << -1;
    QTest::newRow("equal values written two ways") << QStringLiteral("1e3") << QStringLiteral("1000") << 0;
    // With the hyphen as text, 5 is smaller than 10. As signed numbers, -5 would be the larger one
    // and the result 1.
    QTest::newRow("a sign after a letter is text") << QStringLiteral("a-5") << QStringLiteral("a-10") << -1;
    // Here the number ends at 1 and "e3" is text, so 1 is compared with 2. Read as 1000, it would
    // be the larger one.
    QTest::newRow("an e after a letter is text") << QStringLiteral("x1e3") << QStringLiteral("x2") << -1;
    QTest::newRow("minus zero is zero") << QStringLiteral("-0") << QStringLiteral("0") << 0;
    // The first value, about 1.2e20, is beyond what an unsigned 64-bit integer holds (about
    // 1.8e19), so converting the digits to one would lose the order.
    QTest::newRow("numbers longer than 64 bits")
        << QStringLiteral("n123456789012345678901") << QStringLiteral("n99999999999999999999") << 1;
}

void LineOperationsTest::comparesNaturally()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    // The sign is compared exactly, so naturalCompare must return -1, 0 or 1 and not just any
    // negative or positive number.
    QCOMPARE(LineOperations::naturalCompare(a, b), sign);
    // Swapped arguments must give the opposite result, as a sort relies on a consistent
    // comparison.
    QCOMPARE(LineOperations::naturalCompare(b, a), -sign);
}

void LineOperationsTest::removesDuplicateLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");
    // The count is the number of lines removed: the second b and the second a.
    QTest::newRow("the first of each stays in place")
        << QStringLiteral("b\na\nb\nc\na\n") << QStringLiteral("b\na\nc\n") << 2;
    QTest::newRow("case and trailing blanks make lines different")
        << QStringLiteral("a\nA\na \n") << QStringLiteral("a\nA\na \n") << 0;
    // Only the contents are compared, and the surviving line keeps its own CR LF.
    QTest::newRow("lines equal but for their breaks are duplicates")
        << QStringLiteral("a\r\nb\na\n") << QStringLiteral("a\r\nb\n") << 1;
    // The dropped line had no break, but "b" keeps its own, so the result ends with one where the
    // input did not.
    QTest::newRow("a duplicate last line without a break")
        << QStringLiteral("a\nb\na") << QStringLiteral("a\nb\n") << 1;
    // U+00E9 and e with U+0301 look alike but are not normalized, so both stay. The two removed
    // lines are the second U+00E9 and the last emoji.
    QTest::newRow("only the same bytes are the same line")
        << QStringLiteral("\u00E9\ne\u0301\n\u00E9\n\U0001F600\n\U0001F600")
        << QStringLiteral("\u00E9\ne\u0301\n\U0001F600\n") << 2;
    QTest::newRow("blank lines are lines too") << QStringLiteral("\n\nx\n\n") << QStringLiteral("\nx\n") << 2;
}

void LineOperationsTest::removesDuplicateLines()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(int, count);
    const TextTools::Result result = LineOperations::removeDuplicateLines(text);
    QCOMPARE(result.text, expected);
    QCOMPARE(result.count, count);
}

void LineOperationsTest::removesTrailingBlanks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");
    // Three characters go, but the count is 2, the number of lines changed.
    QTest::newRow("spaces and tabs before each break")
        << QStringLiteral("a  \nb\t\r\nc\n") << QStringLiteral("a\nb\r\nc\n") << 2;
    QTest::newRow("leading blanks stay") << QStringLiteral("  a \n") << QStringLiteral("  a\n") << 1;
    QTest::newRow("a white-space-only line becomes empty")
        << QStringLiteral("x\n \t \ny") << QStringLiteral("x\n\ny") << 1;
    QTest::newRow("the last line without a break")
        << QStringLiteral("a\nb   ") << QStringLiteral("a\nb") << 1;
    QTest::newRow("no-break space counts as blank")
        << QStringLiteral("a\u00A0\n") << QStringLiteral("a\n") << 1;
    // U+2026 and U+2003 share their first two UTF-8 bytes, E2 80. Blanks must be matched as whole
    // characters, or the ellipsis could be cut apart.
    QTest::newRow("wide spaces go, a character ending in a continuation byte stays")
        << QStringLiteral("x\u2026\u2003\u3000\r\ny\u2026\n") << QStringLiteral("x\u2026\r\ny\u2026\n") << 1;
    QTest::newRow("nothing to do") << QStringLiteral("a\nb\n") << QStringLiteral("a\nb\n") << 0;
}

void LineOperationsTest::removesTrailingBlanks()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(int, count);
    const TextTools::Result result = LineOperations::removeTrailingBlanks(text);
    QCOMPARE(result.text, expected);
    QCOMPARE(result.count, count);
}

void LineOperationsTest::reversesLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    // The contents swap ends while CR LF stays first, and the last line still has no break.
    QTest::newRow("breaks stay in place") << QStringLiteral("1\r\n2\n3") << QStringLiteral("3\r\n2\n1");
    QTest::newRow("surrogate pairs stay whole")
        << QStringLiteral("\U0001F600\nb\n") << QStringLiteral("b\n\U0001F600\n");
}

void LineOperationsTest::reversesLines()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(LineOperations::reverseLines(text).text, expected);
    // Because breaks stay at their positions, reversing a second time must restore the original
    // text.
    QCOMPARE(LineOperations::reverseLines(expected).text, text);
}

// Runs with a QCoreApplication only, so the test needs no display.
QTEST_GUILESS_MAIN(LineOperationsTest)
#include "tst_lineoperations.moc"
