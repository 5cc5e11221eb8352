/*
 * Fixes the line rules of TextTools and the functions built on them. CR LF, CR and LF are one
 * break each, a break at the end opens no further line, and an empty text has no lines. The tables
 * for blank lines and breaks rest on these rules and pair each new text with a count of what was
 * taken out. The last test reads a hexadecimal code point from the end of a text and gets back the
 * character and the number of characters that spelled it.
 */
#include "text/texttools.h"

#include <QTest>

using namespace velnora;

namespace {

// "a|b" style: spans written as start,contentEnd,end triples.
QString spansOf(const QString &text)
{
    // The three numbers are the index of the first character, the index after the content and the
    // index after the break, so a CR LF b gives 0,1,3 and 3,4,4. As one string, a failed
    // comparison shows the spans of the whole text.
    QStringList parts;
    for (const TextTools::LineSpan &line : TextTools::splitLines(text))
        parts.append(QStringLiteral("%1,%2,%3").arg(line.start).arg(line.contentEnd).arg(line.end));
    return parts.join(u' ');
}

} // namespace

class TestTextTools : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void splitsLines_data();
    void splitsLines();
    void limitsBlankLineRuns_data();
    void limitsBlankLineRuns();
    void dropsBlankLines_data();
    void dropsBlankLines();
    void stripsLineBreaks_data();
    void stripsLineBreaks();
    void parsesCodePointBefore_data();
    void parsesCodePointBefore();
};

void TestTextTools::splitsLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("spans");

    QTest::newRow("an empty text has no lines") << QString() << QString();
    QTest::newRow("a text without a break is one line") << QStringLiteral("abc") << QStringLiteral("0,3,3");
    QTest::newRow("a final break leaves no empty last line")
        << QStringLiteral("a\n") << QStringLiteral("0,1,2");
    QTest::newRow("CR LF is one break") << QStringLiteral("a\r\nb") << QStringLiteral("0,1,3 3,4,4");
    // Only CR followed by LF makes a pair. The other way round, the CR ends an empty line of its
    // own, 2,2,3.
    QTest::newRow("LF CR is two breaks") << QStringLiteral("a\n\rb") << QStringLiteral("0,1,2 2,2,3 3,4,4");
    QTest::newRow("lone CR, LF and CR LF mixed")
        << QStringLiteral("a\rb\nc\r\n") << QStringLiteral("0,1,2 2,3,4 4,5,7");
    // The CR at index 1 joins the LF after it, not the one before it, so the middle line has a
    // break of two characters: 1,1,3.
    QTest::newRow("only breaks give empty lines")
        << QStringLiteral("\n\r\n\r") << QStringLiteral("0,0,1 1,1,3 3,3,4");
}

void TestTextTools::splitsLines()
{
    QFETCH(QString, text);
    QFETCH(QString, spans);
    QCOMPARE(spansOf(text), spans);
}

void TestTextTools::limitsBlankLineRuns_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("keep");
    QTest::addColumn<bool>("whitespaceIsBlank");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");

    // The first of the four breaks ends the line a, and the other three are blank lines. One of
    // them stays, so 2 are counted.
    QTest::newRow("keep 1 turns a run of three into one")
        << QStringLiteral("a\n\n\n\nb") << 1 << true << QStringLiteral("a\n\nb") << 2;
    QTest::newRow("keep 0 removes every blank line")
        << QStringLiteral("a\n\n\n\nb") << 0 << true << QStringLiteral("a\nb") << 3;
    // The line kept is the first of the run as it stands, not an emptied one. Only the line of two
    // spaces goes.
    QTest::newRow("the first white-space line of a run stays with its white space")
        << QStringLiteral("a\n \t\n  \nb") << 1 << true << QStringLiteral("a\n \t\nb") << 1;
    // The run holds one blank line ending in CR LF and one ending in CR. The later one goes with
    // its break, so no break is converted.
    QTest::newRow("mixed breaks keep the first blank line with its CR LF")
        << QStringLiteral("a\r\n\r\n\rb") << 1 << true << QStringLiteral("a\r\n\r\nb") << 1;
    // With whitespaceIsBlank off, the line holding a space is content. The empty line after it is
    // then a run of one, and keep 0 drops it.
    QTest::newRow("white space is content unless counted as blank")
        << QStringLiteral("a\n \n\nb") << 0 << false << QStringLiteral("a\n \nb") << 1;
    QTest::newRow("negative keep counts as zero")
        << QStringLiteral("a\n\nb") << -3 << true << QStringLiteral("a\nb") << 1;
    // The run length starts anew after b: the runs are 2 and 1 long, and neither is above 2.
    QTest::newRow("runs shorter than keep are untouched")
        << QStringLiteral("a\n\n\nb\n\nc") << 2 << true << QStringLiteral("a\n\n\nb\n\nc") << 0;
    // A dropped line takes only its own break, and this one has none. The break after a stays, so
    // the result ends in a break.
    QTest::newRow("a blank last line without a break is dropped")
        << QStringLiteral("a\n  ") << 0 << true << QStringLiteral("a\n") << 1;
    QTest::newRow("blank lines at the start count as a run")
        << QStringLiteral("\n\n\na") << 1 << true << QStringLiteral("\na") << 2;
}

void TestTextTools::limitsBlankLineRuns()
{
    QFETCH(QString, text);
    QFETCH(int, keep);
    QFETCH(bool, whitespaceIsBlank);
    QFETCH(QString, expected);
    QFETCH(int, count);

    const TextTools::Result result = TextTools::limitBlankLineRuns(text, keep, whitespaceIsBlank);
    QCOMPARE(result.text, expected);
    QCOMPARE(result.count, count);
}

void TestTextTools::dropsBlankLines_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");

    QTest::newRow("empty and white-space lines go")
        << QStringLiteral("a\n\n  \t\nb\n") << QStringLiteral("a\nb\n") << 2;
    QTest::newRow("a text without blank lines stays")
        << QStringLiteral("a\r\nb") << QStringLiteral("a\r\nb") << 0;
    QTest::newRow("a text of blank lines becomes empty") << QStringLiteral("\r\n \r\n") << QString() << 2;
}

void TestTextTools::dropsBlankLines()
{
    QFETCH(QString, text);
    QFETCH(QString, expected);
    QFETCH(int, count);

    // The rows run with true, under which a line of spaces and tabs is dropped like an empty one.
    const TextTools::Result result = TextTools::dropBlankLines(text, true);
    QCOMPARE(result.text, expected);
    QCOMPARE(result.count, count);
}

void TestTextTools::stripsLineBreaks_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<bool>("withSpaces");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<int>("count");

    QTest::newRow("breaks of every kind go")
        << QStringLiteral("a\r\nb\nc") << false << QStringLiteral("abc") << 2;
    // One space stands for each run of breaks, while the count is of breaks, a CR LF counting
    // once.
    QTest::newRow("with spaces each run becomes one space")
        << QStringLiteral("a\r\nb\nc") << true << QStringLiteral("a b c") << 2;
    QTest::newRow("no second space after a space")
        << QStringLiteral("a \nb") << true << QStringLiteral("a b") << 1;
    QTest::newRow("no space before white space")
        << QStringLiteral("a\n\tb") << true << QStringLiteral("a\tb") << 1;
    QTest::newRow("blank lines give one space but every break counts")
        << QStringLiteral("a\n\n\nb") << true << QStringLiteral("a b") << 3;
    // A space is put only between two pieces of text. Before the first letter there is nothing to
    // part, so the CR LF and the LF go and count as 2.
    QTest::newRow("leading breaks go without a space")
        << QStringLiteral("\r\n\nab") << true << QStringLiteral("ab") << 2;
    QTest::newRow("trailing breaks go without a space")
        << QStringLiteral("ab\r\n\r") << true << QStringLiteral("ab") << 2;
    QTest::newRow("LF CR counts as two breaks")
        << QStringLiteral("a\n\rb") << false << QStringLiteral("ab") << 2;
    QTest::newRow("nothing to do") << QStringLiteral("a b") << true << QStringLiteral("a b") << 0;
}

void TestTextTools::stripsLineBreaks()
{
    QFETCH(QString, text);
    QFETCH(bool, withSpaces);
    QFETCH(QString, expected);
    QFETCH(int, count);

    const TextTools::Result result = TextTools::stripLineBreaks(text, withSpaces);
    QCOMPARE(result.text, expected);
    QCOMPARE(result.count, count);
}

void TestTextTools::parsesCodePointBefore_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("character");
    QTest::addColumn<int>("length");

    // The x is no hexadecimal digit and ends the search backwards, leaving the five digits of
    // U+1F600.
    QTest::newRow("bare digits after a letter") << QStringLiteral("x1F600") << QStringLiteral("😀") << 5;
    // The length takes in the prefix: two characters for it and four digits.
    QTest::newRow("lower-case prefix") << QStringLiteral("u+0041") << QStringLiteral("A") << 6;
    QTest::newRow("upper-case prefix with a word before it")
        << QStringLiteral("see U+2192") << QStringLiteral("→") << 6;
    QTest::newRow("the prefix admits control characters")
        << QStringLiteral("U+0009") << QStringLiteral("\t") << 6;
    QTest::newRow("a prefixed surrogate is rejected") << QStringLiteral("U+D800") << QString() << 0;
    // Without its prefix the tail 10000 would be a valid code point. The prefix marks where the
    // number starts, so it is taken whole or not at all.
    QTest::newRow("a prefixed value above U+10FFFF is rejected without a shorter try")
        << QStringLiteral("U+110000") << QString() << 0;
    // The a is a hexadecimal digit as well, so six digits are read first. A1F600 lies above
    // 10FFFF, and leaving off the first digit gives 1F600 with a length of 5.
    QTest::newRow("a too large bare run falls back to its tail")
        << QStringLiteral("a1F600") << QStringLiteral("😀") << 5;
    // 1B is a control character, and the shorter try B is U+000B, another one, so nothing is left.
    QTest::newRow("bare control values are rejected down to the last digit")
        << QStringLiteral("1B") << QString() << 0;
    // U+0085 is a control character, and the tail 5 gives U+0005.
    QTest::newRow("bare C1 control values are rejected and so is their tail")
        << QStringLiteral("85") << QString() << 0;
    QTest::newRow("bare 7F falls back to nothing printable") << QStringLiteral("7F") << QString() << 0;
    QTest::newRow("bare digits at the top of the range")
        << QStringLiteral("10FFFF") << QString::fromUcs4(U"\U0010FFFF", 1) << 6;
    // D800 is a surrogate and no character. The tail 800 gives U+0800, which spans three
    // characters of the text.
    QTest::newRow("bare surrogate digits fall back to a shorter tail")
        << QStringLiteral("D800") << QString(QChar(0x800)) << 3;
    // Of the seven digits the last six are read. 000041 is U+0041, and the leading zeros count
    // towards the length.
    QTest::newRow("at most six digits are read") << QStringLiteral("1000041") << QStringLiteral("A") << 6;
    QTest::newRow("no digits before the caret") << QStringLiteral("xyz") << QString() << 0;
    QTest::newRow("an empty line") << QString() << QString() << 0;
    QTest::newRow("a plus without U is bare digits") << QStringLiteral("+263A") << QStringLiteral("☺") << 4;
    QTest::newRow("the byte order mark character") << QStringLiteral("FEFF") << QString(QChar(0xFEFF)) << 4;
}

void TestTextTools::parsesCodePointBefore()
{
    QFETCH(QString, text);
    QFETCH(QString, character);
    QFETCH(int, length);

    // Starting at -1 shows that the function writes the length also when it finds nothing: a
    // rejected text must give 0, and a value left alone would fail.
    int found = -1;
    QCOMPARE(TextTools::parseCodePointBefore(text, &found), character);
    QCOMPARE(found, length);
}

// No application object is created for these tests, so the functions under test have to work
// without one.
QTEST_APPLESS_MAIN(TestTextTools)

#include "tst_texttools.moc"
