#include "text/lineoperations.h"

#include <QTest>

using namespace velnora;
using LineOperations::SortOrder;

Q_DECLARE_METATYPE(LineOperations::SortOrder)

class LineOperationsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void sortsLines_data();
    void sortsLines();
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
    QTest::newRow("ignoring case keeps equal keys in their order")
        << SortOrder::IgnoringCase << QStringLiteral("b\nB2\nA\nb\na\nB\n")
        << QStringLiteral("A\na\nb\nb\nB\nB2\n");
    QTest::newRow("descending puts the longer line of the same start first")
        << SortOrder::Descending << QStringLiteral("x 1\nx\nx 1\n") << QStringLiteral("x 1\nx 1\nx\n");
    QTest::newRow("natural order puts file2 before file10")
        << SortOrder::Natural << QStringLiteral("file10\nfile2\nfile1\n")
        << QStringLiteral("file1\nfile2\nfile10\n");
    QTest::newRow("natural order: numbers before words, leading zeros count as nothing")
        << SortOrder::Natural << QStringLiteral("beta\n10 x\n007 x\n9 x\nAlpha\n")
        << QStringLiteral("007 x\n9 x\n10 x\nAlpha\nbeta\n");
    QTest::newRow("a last line without a break stays last without one")
        << SortOrder::Ascending << QStringLiteral("c\nb\na") << QStringLiteral("a\nb\nc");
    QTest::newRow("CR LF breaks stay where they were")
        << SortOrder::Ascending << QStringLiteral("b\r\na\nc\r\n") << QStringLiteral("a\r\nb\nc\r\n");
    // U+FF21 (fullwidth A) is a larger UTF-16 unit than the pair of U+1F600 but a smaller code point.
    QTest::newRow("surrogate pairs sort by code point, after the last BMP characters")
        << SortOrder::Ascending << QStringLiteral("\U0001F600\n\uFF21\nz\n")
        << QStringLiteral("z\n\uFF21\n\U0001F600\n");
    QTest::newRow("blank lines sort first")
        << SortOrder::Ascending << QStringLiteral("b\n\na\n") << QStringLiteral("\na\nb\n");
}

void LineOperationsTest::sortsLines()
{
    QFETCH(SortOrder, order);
    QFETCH(QString, text);
    QFETCH(QString, expected);
    const TextTools::Result result = LineOperations::sortLines(text, order);
    QCOMPARE(result.text, expected);
    QCOMPARE(result.count, int(TextTools::splitLines(text).size()));
}

void LineOperationsTest::comparesNaturally_data()
{
    QTest::addColumn<QString>("a");
    QTest::addColumn<QString>("b");
    QTest::addColumn<int>("sign");
    QTest::newRow("value, not digits") << QStringLiteral("a9") << QStringLiteral("a10") << -1;
    QTest::newRow("text ignoring case") << QStringLiteral("ABC") << QStringLiteral("abd") << -1;
    QTest::newRow("equal apart from leading zeros") << QStringLiteral("x01") << QStringLiteral("x1") << 0;
    QTest::newRow("shorter prefix first") << QStringLiteral("file") << QStringLiteral("file1") << -1;
    QTest::newRow("numbers longer than 64 bits")
        << QStringLiteral("n123456789012345678901") << QStringLiteral("n99999999999999999999") << 1;
}

void LineOperationsTest::comparesNaturally()
{
    QFETCH(QString, a);
    QFETCH(QString, b);
    QFETCH(int, sign);
    QCOMPARE(LineOperations::naturalCompare(a, b), sign);
    QCOMPARE(LineOperations::naturalCompare(b, a), -sign);
}

void LineOperationsTest::removesDuplicateLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");
    QTest::newRow("the first of each stays in place")
        << QStringLiteral("b\na\nb\nc\na\n") << QStringLiteral("b\na\nc\n") << 2;
    QTest::newRow("case and trailing blanks make lines different")
        << QStringLiteral("a\nA\na \n") << QStringLiteral("a\nA\na \n") << 0;
    QTest::newRow("lines equal but for their breaks are duplicates")
        << QStringLiteral("a\r\nb\na\n") << QStringLiteral("a\r\nb\n") << 1;
    QTest::newRow("a duplicate last line without a break")
        << QStringLiteral("a\nb\na") << QStringLiteral("a\nb\n") << 1;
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
    QTest::newRow("spaces and tabs before each break")
        << QStringLiteral("a  \nb\t\r\nc\n") << QStringLiteral("a\nb\r\nc\n") << 2;
    QTest::newRow("leading blanks stay") << QStringLiteral("  a \n") << QStringLiteral("  a\n") << 1;
    QTest::newRow("a white-space-only line becomes empty")
        << QStringLiteral("x\n \t \ny") << QStringLiteral("x\n\ny") << 1;
    QTest::newRow("the last line without a break")
        << QStringLiteral("a\nb   ") << QStringLiteral("a\nb") << 1;
    QTest::newRow("no-break space counts as blank")
        << QStringLiteral("a\u00A0\n") << QStringLiteral("a\n") << 1;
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
    QTest::newRow("breaks stay in place") << QStringLiteral("1\r\n2\n3") << QStringLiteral("3\r\n2\n1");
    QTest::newRow("surrogate pairs stay whole")
        << QStringLiteral("\U0001F600\nb\n") << QStringLiteral("b\n\U0001F600\n");
}

void LineOperationsTest::reversesLines()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QCOMPARE(LineOperations::reverseLines(text).text, expected);
    QCOMPARE(LineOperations::reverseLines(expected).text, text);
}

QTEST_GUILESS_MAIN(LineOperationsTest)
#include "tst_lineoperations.moc"
