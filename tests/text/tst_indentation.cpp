/*
 * Tests how indentation is detected from a text, converted between tabs and spaces, written as a
 * short key, and looked up per language in a settings string. Style is the shared value: detect,
 * fromKey and languageDefault return it as an optional, empty when there is no answer, and toKey
 * turns it back into text. The conversions work on QString and report a count beside the new text.
 */
#include "text/indentation.h"

#include <QTest>

using namespace velnora;

// Lets the optional style travel through the data table as a QVariant. The macro must stand
// outside any namespace and before the type is used with addColumn and QFETCH.
Q_DECLARE_METATYPE(std::optional<Indentation::Style>)

class IndentationTest : public QObject
{
    Q_OBJECT

private slots:
    void detectsTheFilesOwnIndentation_data();
    void detectsTheFilesOwnIndentation();
    void convertsBetweenTabsAndSpaces_data();
    void convertsBetweenTabsAndSpaces();
    void keysComeBack();
    void aLanguageTakesItsDefault_data();
    void aLanguageTakesItsDefault();
};

void IndentationTest::detectsTheFilesOwnIndentation_data()
{
    using Style = Indentation::Style;
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<std::optional<Style>>("style");

    const std::optional<Style> none;
    // The indents are 4, 8 and 4 columns, so the unit is the step of 4, not the deepest indent.
    QTest::newRow("Python with four spaces")
        << QByteArray("def f(x):\n    if x:\n        return 1\n    return 2\n")
        << std::optional(Style{false, 4});
    QTest::newRow("YAML with two spaces")
        << QByteArray("a:\n  b:\n    c: 1\n  d: 2\n") << std::optional(Style{false, 2});
    // A detected tab style carries width 0, since the text does not tell how wide a tab is shown.
    QTest::newRow("a Makefile with tabs")
        << QByteArray("all: x\n\tcc -o x x.c\n\tstrip x\n") << std::optional(Style{true, 0});
    QTest::newRow("CRLF lines with three spaces")
        << QByteArray("a\r\n   b\r\n      c\r\n   d\r\n") << std::optional(Style{false, 3});
    // Four comment lines start with one space and a single code line with four. Counting the
    // comment lines would give a width of 1.
    QTest::newRow("block comment stars are no indent")
        << QByteArray("/*\n * one\n * two\n * three\n */\nint f() {\n    return 0;\n}\n")
        << std::optional(Style{false, 4});
    QTest::newRow("more tab lines than space lines win")
        << QByteArray("a\n\tb\n\tc\n  d\n") << std::optional(Style{true, 0});
    // The tab-only and two-space lines are skipped. That leaves indents of 8 and then 4, and the
    // smaller one gives the width although it comes second.
    QTest::newRow("blank lines with white space do not count")
        << QByteArray("a\n\t\n  \n        b\n    c\n") << std::optional(Style{false, 4});
    QTest::newRow("no indented line") << QByteArray("a\nb\nc\n") << none;
    QTest::newRow("an empty text") << QByteArray() << none;
}

void IndentationTest::detectsTheFilesOwnIndentation()
{
    QFETCH(QByteArray, text);
    QFETCH(std::optional<Indentation::Style>, style);
    const std::optional<Indentation::Style> got = Indentation::detect(text);
    // Checked first because got is dereferenced below whenever a style is expected.
    QCOMPARE(got.has_value(), style.has_value());
    if (style) {
        QCOMPARE(got->tabs, style->tabs);
        QCOMPARE(got->width, style->width);
    }
}

void IndentationTest::convertsBetweenTabsAndSpaces_data()
{
    QTest::addColumn<bool>("toSpaces");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("converted");
    QTest::addColumn<int>("count");

    // With stops every 4 columns, the tab after two spaces adds 2 and the one after y, at column
    // 5, adds 3. The count is the number of tabs replaced, here 3 on two lines.
    QTest::newRow("tabs go to the next tab stop") << true << "\tx\n  \ty\ta\n"
                                                  << "    x\n    y   a\n"
                                                  << 3;
    QTest::newRow("no tab, nothing to do") << true << "    x\n"
                                           << "    x\n"
                                           << 0;
    // Eight spaces become two tabs; six become one tab and two leftover spaces. Three tabs are
    // written but the count is 2, so this direction counts changed lines.
    QTest::newRow("spaces of the indent become tabs, the rest stays") << false << "        x  y\n      z\r\n"
                                                                      << "\t\tx  y\n\t  z\r\n"
                                                                      << 2;
    // Two spaces and a tab reach column 4, which a single tab covers.
    QTest::newRow("a mixed indent is evened out") << false << "  \tx\n"
                                                  << "\tx\n"
                                                  << 1;
    QTest::newRow("spaces inside a line are not indentation") << false << "a    b\n"
                                                              << "a    b\n"
                                                              << 0;
}

void IndentationTest::convertsBetweenTabsAndSpaces()
{
    QFETCH(bool, toSpaces);
    QFETCH(QString, text);
    QFETCH(QString, converted);
    QFETCH(int, count);
    const TextTools::Result result =
        toSpaces ? Indentation::tabsToSpaces(text, 4) : Indentation::spacesToTabs(text, 4);
    QCOMPARE(result.text, converted);
    QCOMPARE(result.count, count);
}

void IndentationTest::keysComeBack()
{
    // The tab style has width 8 here, so the key must keep the width for tabs too.
    for (const Indentation::Style style : {Indentation::Style{true, 8}, Indentation::Style{false, 2}}) {
        const std::optional<Indentation::Style> back = Indentation::fromKey(Indentation::toKey(style));
        QVERIFY(back && *back == style);
    }
    // Zero is refused as a width for spaces, although "t0" is a valid key for tabs.
    QVERIFY(!Indentation::fromKey(QStringLiteral("s0")));
    QVERIFY(!Indentation::fromKey(QStringLiteral("x4")));
    QVERIFY(!Indentation::fromKey(QString()));
}

void IndentationTest::aLanguageTakesItsDefault_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("key"); // empty: none
    QTest::newRow("Python takes four spaces") << "python"
                                              << "s4";
    QTest::newRow("a Makefile takes tabs") << "makefile"
                                           << "t0";
    QTest::newRow("YAML takes two spaces") << "yaml"
                                           << "s2";
    QTest::newRow("a language without an entry takes none") << "cpp"
                                                            << "";
    QTest::newRow("no language takes none") << ""
                                            << "";
    QTest::newRow("an entry not understood is none") << "broken"
                                                     << "";
}

void IndentationTest::aLanguageTakesItsDefault()
{
    QFETCH(QString, language);
    QFETCH(QString, key);
    // The blanks around "makefile" and its equals sign must be trimmed, "x9" is no valid key, and
    // the last entry has no language name.
    const QString table = QStringLiteral("python=s4; makefile = t0;yaml=s2;broken=x9;=s2");
    const std::optional<Indentation::Style> style = Indentation::languageDefault(table, language);
    // A missing style becomes a null QString, which compares equal to an empty one.
    QCOMPARE(style ? Indentation::toKey(*style) : QString(), key);
}

QTEST_MAIN(IndentationTest)
#include "tst_indentation.moc"
