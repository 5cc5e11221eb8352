/*
 * Checks compareTexts through QTest data rows: which line hunks and changed word ranges it returns
 * for pairs of texts, and that its hunks turn the left lines into the right ones. A _data slot
 * fills a table, and the slot of the same name runs once per row, fetching the columns by name and
 * type. Hunks carry zero-based line numbers with counts, word ranges carry byte offsets into the
 * whole text. The last test starts from raw file bytes, passes them through sideFromFileBytes, and
 * expects differences of encoding or line breaks as notes instead of hunks.
 */
#include "diff/textcompare.h"

#include <QTest>

using namespace velnora::diff;

// Lets the test table hold a hunk list in a column and QFETCH read it back as the same type.
Q_DECLARE_METATYPE(std::vector<Hunk>)

namespace {

QByteArray numberedLines(int count, int changedEvery = 0)
{
    QByteArray text;
    for (int line = 0; line < count; ++line) {
        text += "line " + QByteArray::number(line);
        if (changedEvery > 0 && line % changedEvery == 7)
            text += " changed";
        text += '\n';
    }
    return text;
}

// The lines of a text in order, each as its own content, for checking hunks against both texts.
QList<QByteArray> linesOf(const QByteArray &text)
{
    // Hunks speak in line numbers, so this split has to number lines as the comparison does. A
    // text ending in a line break has one more, empty line behind it: two terminated lines count
    // as three, and an empty text counts as one.
    const LineTable table(text);
    QList<QByteArray> lines;
    for (qsizetype line = 0; line < table.count(); ++line)
        lines.append(text.mid(table.start(line), table.contentEnd(line) - table.start(line)));
    return lines;
}

// Applying the hunks to the left lines must give the right lines exactly.
QList<QByteArray> applyHunks(const QList<QByteArray> &left, const QList<QByteArray> &right,
                             const std::vector<Hunk> &hunks)
{
    QList<QByteArray> result;
    qsizetype next = 0;
    // Copies the untouched left lines up to each hunk, then the right lines that replace the
    // hunk's left ones. The hunks must ascend on the left without overlapping, since next only
    // moves forward. For {0, 1, 0, 0} on x, a, b nothing is copied, next becomes 1, and the tail
    // gives a, b.
    for (const Hunk &hunk : hunks) {
        result.append(left.mid(next, hunk.leftStart - next));
        result.append(right.mid(hunk.rightStart, hunk.rightCount));
        next = hunk.leftStart + hunk.leftCount;
    }
    result.append(left.mid(next));
    return result;
}

} // namespace

class TextCompareTest : public QObject
{
    Q_OBJECT

private slots:
    void lineChanges_data();
    void lineChanges();
    void hunksRebuildTheRightText_data();
    void hunksRebuildTheRightText();
    void changedWords_data();
    void changedWords();
    void storageDifferencesAreNotedNotShown_data();
    void storageDifferencesAreNotedNotShown();
};

void TextCompareTest::lineChanges_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<bool>("ignoreTrailingBlanks");
    QTest::addColumn<std::vector<Hunk>>("expected");

    QTest::newRow("equal texts") << QByteArray("a\nb\nc\n") << QByteArray("a\nb\nc\n") << false
                                 << std::vector<Hunk>{};
    QTest::newRow("one line changed")
        << QByteArray("a\nb\nc\n") << QByteArray("a\nB\nc\n") << false << std::vector<Hunk>{{1, 1, 1, 1}};
    QTest::newRow("line added in the middle")
        << QByteArray("a\nc\n") << QByteArray("a\nb\nc\n") << false << std::vector<Hunk>{{1, 0, 1, 1}};
    QTest::newRow("line removed at the start")
        << QByteArray("x\na\nb\n") << QByteArray("a\nb\n") << false << std::vector<Hunk>{{0, 1, 0, 0}};
    QTest::newRow("a line moved to the end")
        << QByteArray("head\na\nb\nc\nd\n") << QByteArray("a\nb\nc\nd\nhead\n") << false
        << std::vector<Hunk>{{0, 1, 0, 0}, {5, 0, 4, 1}};
    QTest::newRow("only the line breaks differ")
        << QByteArray("a\nb\nc\n") << QByteArray("a\r\nb\r\nc\r\n") << false << std::vector<Hunk>{};
    QTest::newRow("CR LF against LF with one line changed")
        << QByteArray("a\r\nb\r\nc\r\n") << QByteArray("a\nb2\nc\n") << false
        << std::vector<Hunk>{{1, 1, 1, 1}};
    QTest::newRow("old Mac breaks against LF")
        << QByteArray("a\rb\r") << QByteArray("a\nb\n") << false << std::vector<Hunk>{};
    // The empty left text is one empty line and pairs with the empty line after the right text's
    // final break, so only a and b are insertions.
    QTest::newRow("empty against a text")
        << QByteArray() << QByteArray("a\nb\n") << false << std::vector<Hunk>{{0, 0, 0, 2}};
    // Here nothing pairs: the two left lines are replaced by the single empty line of the empty
    // text.
    QTest::newRow("a text against empty")
        << QByteArray("a\nb") << QByteArray() << false << std::vector<Hunk>{{0, 2, 0, 1}};
    QTest::newRow("missing final line break is a change")
        << QByteArray("a\nb") << QByteArray("a\nb\n") << false << std::vector<Hunk>{{2, 0, 2, 1}};
    // Both lines differ, each by a blank on another side. Neighbouring changed lines form one hunk
    // of two, not two hunks of one.
    QTest::newRow("trailing blanks count by default")
        << QByteArray("a \nb\n") << QByteArray("a\nb\t\n") << false << std::vector<Hunk>{{0, 2, 0, 2}};
    QTest::newRow("trailing blanks ignored on request")
        << QByteArray("a \nb\n") << QByteArray("a\nb\t\n") << true << std::vector<Hunk>{};
    QTest::newRow("leading blanks still count when trailing are ignored")
        << QByteArray(" a\n") << QByteArray("a\n") << true << std::vector<Hunk>{{0, 1, 0, 1}};
    QTest::newRow("repeated lines only, one removed")
        << QByteArray("x\nx\nx\nx\n") << QByteArray("x\nx\nx\n") << false << std::vector<Hunk>{{3, 1, 3, 0}};
    QTest::newRow("repeated lines with a change among them")
        << QByteArray("}\n}\na\n}\n}\n") << QByteArray("}\n}\nb\n}\n}\n") << false
        << std::vector<Hunk>{{2, 1, 2, 1}};

    // Without a line break all 20,000,000 bytes are a single line, so the one changed byte must
    // give a hunk of exactly one line on either side.
    const QByteArray wide(20 * 1000 * 1000, 'q');
    QByteArray wideChanged = wide;
    wideChanged[12345678] = 'Q';
    QTest::newRow("a 20 MB line against the same with one byte changed")
        << wide << wideChanged << false << std::vector<Hunk>{{0, 1, 0, 1}};
    // The expected hunks follow the rule in numberedLines: start at 7, step 100, last 9907, which
    // makes 100 hunks. Start lines agree on both sides because no line is added or removed.
    QTest::newRow("every hundredth line changed in 10,000")
        << numberedLines(10000) << numberedLines(10000, 100) << false << [] {
               std::vector<Hunk> hunks;
               for (qsizetype line = 7; line < 10000; line += 100)
                   hunks.push_back({line, 1, line, 1});
               return hunks;
           }();
}

void TextCompareTest::lineChanges()
{
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(bool, ignoreTrailingBlanks);
    QFETCH(std::vector<Hunk>, expected);

    CompareOptions options;
    options.ignoreTrailingBlanks = ignoreTrailingBlanks;
    const Comparison comparison = compareTexts(left, right, options);
    // Has to come before the loop: QCOMPARE leaves the function on a mismatch, so indexing both
    // lists up to the expected size stays in range.
    QCOMPARE(comparison.hunks.size(), expected.size());
    for (size_t i = 0; i < expected.size(); ++i) {
        const Hunk &hunk = comparison.hunks[i];
        QVERIFY2(hunk == expected[i], qPrintable(QStringLiteral("hunk %1: %2,%3 -> %4,%5")
                                                     .arg(i)
                                                     .arg(hunk.leftStart)
                                                     .arg(hunk.leftCount)
                                                     .arg(hunk.rightStart)
                                                     .arg(hunk.rightCount)));
    }
}

void TextCompareTest::hunksRebuildTheRightText_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");

    QTest::newRow("code with braces reordered")
        << QByteArray("int f() {\n  return 1;\n}\n\nint g() {\n  return 2;\n}\n")
        << QByteArray("int g() {\n  return 2;\n}\n\nint f() {\n  return 1;\n}\n");
    QTest::newRow("no unique lines at all")
        << QByteArray("a\nb\na\nb\na\n") << QByteArray("b\na\nb\nb\na\na\n");
    QTest::newRow("blocks swapped and edited")
        << QByteArray("1\n2\n3\n4\n5\n6\n7\n8\n") << QByteArray("5\n6\n7\nx\n1\n2\n3\n4\n");
    // The left side cycles through the digits 0 to 6, the right side through 0, 3, 1, 4, 2. Every
    // digit used recurs hundreds of times, and 5 and 6 never occur on the right. No exact hunks
    // are expected for such a pair, only that they rebuild the right text.
    QByteArray repeated;
    QByteArray repeatedOther;
    for (int i = 0; i < 3000; ++i) {
        repeated += QByteArray::number(i % 7) + '\n';
        repeatedOther += QByteArray::number((i * 3) % 5) + '\n';
    }
    QTest::newRow("beyond the Myers cost limit") << repeated << repeatedOther;
}

void TextCompareTest::hunksRebuildTheRightText()
{
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    const Comparison comparison = compareTexts(left, right);
    const QList<QByteArray> leftLines = linesOf(left);
    const QList<QByteArray> rightLines = linesOf(right);
    // A single hunk replacing everything would pass this as well; it proves that the hunks are
    // correct, not that they are small.
    QCOMPARE(applyHunks(leftLines, rightLines, comparison.hunks), rightLines);
    // Two hunks in a row need at least one unchanged line between them, otherwise they should have
    // been one. {0, 1, 0, 1} followed by {1, 1, 1, 1} fails, since neither side leaves a gap. With
    // fewer than two hunks there is nothing to check.
    for (size_t i = 1; i < comparison.hunks.size(); ++i) {
        const Hunk &before = comparison.hunks[i - 1];
        QVERIFY(before.leftStart + before.leftCount < comparison.hunks[i].leftStart ||
                before.rightStart + before.rightCount < comparison.hunks[i].rightStart);
    }
}

void TextCompareTest::changedWords_data()
{
    QTest::addColumn<QByteArray>("left");
    QTest::addColumn<QByteArray>("right");
    QTest::addColumn<QList<QByteArray>>("leftWords");
    QTest::addColumn<QList<QByteArray>>("rightWords");

    QTest::newRow("one word replaced") << QByteArray("the quick fox\n") << QByteArray("the slow fox\n")
                                       << QList<QByteArray>{"quick"} << QList<QByteArray>{"slow"};
    QTest::newRow("a change inside a word marks the word")
        << QByteArray("value = 1234;\n") << QByteArray("value = 1294;\n") << QList<QByteArray>{"1234"}
        << QList<QByteArray>{"1294"};
    // An insertion marks words on the right only. The range takes in the comma and blank that came
    // with the word.
    QTest::newRow("a word inserted") << QByteArray("call(a, c)\n") << QByteArray("call(a, b, c)\n")
                                     << QList<QByteArray>{} << QList<QByteArray>{"b, "};
    // The umlauts take two bytes each in UTF-8, so the marked range must cover whole letters and
    // the plain ones around them.
    QTest::newRow("umlauts are part of words") << QByteArray("Größe 1\n") << QByteArray("Grüße 1\n")
                                               << QList<QByteArray>{"Größe"} << QList<QByteArray>{"Grüße"};
    // The first left line is compared with the first right line and the second with the second.
    // The third right line has no partner and contributes no word range, although its hunk covers
    // it.
    QTest::newRow("lines of a larger hunk are paired in order")
        << QByteArray("a = 1\nb = 2\n") << QByteArray("a = 3\nb = 4\nc = 5\n") << QList<QByteArray>{"1", "2"}
        << QList<QByteArray>{"3", "4"};
}

void TextCompareTest::changedWords()
{
    QFETCH(QByteArray, left);
    QFETCH(QByteArray, right);
    QFETCH(QList<QByteArray>, leftWords);
    QFETCH(QList<QByteArray>, rightWords);
    const Comparison comparison = compareTexts(left, right);
    QList<QByteArray> leftFound;
    // Ranges are half open: to is the first byte after the word, so the length is to minus from.
    for (const ByteRange &range : comparison.leftWords)
        leftFound.append(left.mid(range.from, range.to - range.from));
    QList<QByteArray> rightFound;
    for (const ByteRange &range : comparison.rightWords)
        rightFound.append(right.mid(range.from, range.to - range.from));
    QCOMPARE(leftFound, leftWords);
    QCOMPARE(rightFound, rightWords);
}

void TextCompareTest::storageDifferencesAreNotedNotShown_data()
{
    QTest::addColumn<QByteArray>("leftFile");
    QTest::addColumn<QByteArray>("rightFile");
    QTest::addColumn<QStringList>("noteWords");

    QTest::newRow("same bytes") << QByteArray("a\nb\n") << QByteArray("a\nb\n") << QStringList{};
    // The literal is split after the BOM because the letter a is a hex digit and would otherwise
    // be read as part of the last escape.
    QTest::newRow("only a BOM differs") << QByteArray("\xEF\xBB\xBF"
                                                      "a\nb\n")
                                        << QByteArray("a\nb\n") << QStringList{"links", "BOM"};
    QTest::newRow("only the line breaks differ")
        << QByteArray("a\r\nb\r\n") << QByteArray("a\nb\n") << QStringList{"CR LF", "LF"};
    QTest::newRow("mixed breaks against LF")
        << QByteArray("a\r\nb\n") << QByteArray("a\nb\n") << QStringList{"gemischt", "LF"};
    // The explicit length of 6 is needed: measured as a C string, the literal would end at the
    // zero byte after the letter a, leaving 3 bytes.
    QTest::newRow("UTF-16 against UTF-8 of the same text")
        << QByteArray("\xFF\xFE"
                      "a\0\n\0",
                      6)
        << QByteArray("a\n") << QStringList{"UTF-16 LE", "UTF-8", "BOM"};
}

void TextCompareTest::storageDifferencesAreNotedNotShown()
{
    QFETCH(QByteArray, leftFile);
    QFETCH(QByteArray, rightFile);
    QFETCH(QStringList, noteWords);
    const CompareSide left = sideFromFileBytes(QStringLiteral("left"), leftFile);
    const CompareSide right = sideFromFileBytes(QStringLiteral("right"), rightFile);
    const Comparison comparison = compareTexts(left.text, right.text);
    // Holds for every row: whatever differs in storage must be gone from the texts by the time
    // they are compared.
    QVERIFY(comparison.hunks.empty());
    const QString notes = StorageNotes::describe(left, right, comparison).join(QLatin1Char('\n'));
    // Needed beside the loop, which checks nothing when no words are expected: the row with equal
    // bytes has to produce no notes at all.
    QCOMPARE(notes.isEmpty(), noteWords.isEmpty());
    for (const QString &word : noteWords)
        QVERIFY2(notes.contains(word), qPrintable(notes));
}

// Runs without a GUI application, as the comparison needs no window system. The moc include below
// belongs to it, because the class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TextCompareTest)
#include "tst_textcompare.moc"
