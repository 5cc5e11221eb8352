/*
 * Tests searching and replacing on plain byte arrays, with no editor involved. A SearchPattern is
 * built from the search text and its options, a SearchMatcher walks a text with it, and
 * SearchText::replaceAll joins the walk with a Replacement. Hits are half-open ranges of UTF-8
 * bytes, so a hit's length can differ from its number of characters. Table rows carry their
 * options as bits in an int, which optionsOf turns into SearchOptions. QFETCH finds a column by
 * its name and type, so both must agree between a test and its _data function.
 */
#include "search/searchengine.h"

#include <QElapsedTimer>
#include <QTest>

using namespace velnora;

namespace {

// Each option is a bit of its own, so a row can combine them: Regex | WholeWord is 6, and 6 &
// ~Regex leaves 2, the whole-word search alone.
enum Option { Plain = 0, MatchCase = 1, WholeWord = 2, Regex = 4 };

SearchOptions optionsOf(int options)
{
    SearchOptions result;
    result.matchCase = options & MatchCase;
    result.wholeWord = options & WholeWord;
    result.regex = options & Regex;
    return result;
}

// Every hit as "start-end", stepping as replace all does.
QStringList hitsOf(const QByteArray &text, const SearchPattern &pattern)
{
    QStringList hits;
    // The matcher remembers its last hit and findNext goes on from there, so find has to come
    // first. The list ends at the first result other than Found, which includes TooCostly.
    SearchMatcher matcher(pattern);
    for (SearchMatcher::Result result = matcher.find(text, 0); result == SearchMatcher::Found;
         result = matcher.findNext(text))
        hits.append(QStringLiteral("%1-%2").arg(matcher.start()).arg(matcher.end()));
    return hits;
}

QByteArray replaced(const QByteArray &text, const SearchPattern &pattern, const QByteArray &replacement)
{
    // The result covers only the stretch from result.from to result.to of the original, so the
    // unchanged text before and after it has to be joined on again.
    const SearchText::ReplaceAllResult result =
        SearchText::replaceAll(text, pattern, Replacement(replacement, pattern.options().regex, pattern));
    // Without a hit there is no stretch to put in, and the text is returned unchanged.
    if (result.result != SearchMatcher::Found)
        return text;
    return text.first(result.from) + result.text + text.sliced(result.to);
}

} // namespace

class SearchEngineTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void findsHits_data();
    void findsHits();
    void replacementExpandsEscapes_data();
    void replacementExpandsEscapes();
    void invalidPatternIsRefusedWithWhereItFailed_data();
    void invalidPatternIsRefusedWithWhereItFailed();
    void runawayExpressionStopsAsTooCostly();
    void findBeforeFindsTheLastHitBeforeThePosition_data();
    void findBeforeFindsTheLastHitBeforeThePosition();
    void lineCursorCountsLinesLikeTheComponent_data();
    void lineCursorCountsLinesLikeTheComponent();
    void replaceAllStopsWithoutResultWhenAsked();
    void replaceAllStopsOnceTheResultPassesTheLimit_data();
    void replaceAllStopsOnceTheResultPassesTheLimit();
};

void SearchEngineTest::findsHits_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("search");
    QTest::addColumn<int>("options");
    QTest::addColumn<QStringList>("hits");

    QTest::newRow("plain text is literal")
        << QByteArray("a.b axb a.b") << QByteArray("a.b") << int(Plain) << QStringList{"0-3", "8-11"};
    QTest::newRow("plain ignores ASCII case")
        << QByteArray("Foo fOO") << QByteArray("foo") << int(Plain) << QStringList{"0-3", "4-7"};
    QTest::newRow("match case keeps the case")
        << QByteArray("Foo foo") << QByteArray("foo") << int(MatchCase) << QStringList{"4-7"};
    // Ü and ü take two bytes each, so the four letters span five bytes and the second hit starts
    // at 6.
    QTest::newRow("umlaut folds") << QByteArray("Über über") << QByteArray("über") << int(Plain)
                                  << QStringList{"0-5", "6-11"};
    QTest::newRow("umlaut folds in a regex")
        << QByteArray("ÄRGER") << QByteArray("ä\\w+") << int(Regex) << QStringList{"0-6"};
    // The capital ẞ takes three bytes and ß two: the hit is 8 bytes long although the search text
    // has 7. The end of a hit therefore cannot be worked out from the length of the search text.
    QTest::newRow("sharp s folds with capital sharp s")
        << QByteArray("STRAẞE") << QByteArray("straße") << int(Plain) << QStringList{"0-8"};
    QTest::newRow("folding is one character to one: ß is not ss")
        << QByteArray("STRASSE strasse") << QByteArray("straße") << int(Plain) << QStringList{};
    QTest::newRow("folding is one character to one: İ matches only itself")
        << QByteArray("İstanbul istanbul ISTANBUL") << QByteArray("İstanbul") << int(Plain)
        << QStringList{"0-9"};
    QTest::newRow("Greek folds") << QByteArray("ΣΟΦΊΑ") << QByteArray("σοφία") << int(Plain)
                                 << QStringList{"0-10"};
    QTest::newRow("Cyrillic folds") << QByteArray("Москва") << QByteArray("МОСКВА") << int(Plain)
                                    << QStringList{"0-12"};
    QTest::newRow("match case keeps umlauts apart")
        << QByteArray("Über über") << QByteArray("über") << int(MatchCase) << QStringList{"6-11"};
    // The underscore counts as part of a word, so cat_ at 11 is skipped, while the full stop after
    // the last cat ends the word.
    QTest::newRow("whole word skips a word inside another")
        << QByteArray("cat concat cat_ cat.") << QByteArray("cat") << int(WholeWord)
        << QStringList{"0-3", "16-19"};
    // ß and ä must count as letters here. Taken as bytes outside any word, the ä would leave a
    // word boundary before the Maß in äMaß.
    QTest::newRow("whole word knows non-ASCII letters")
        << QByteArray("Maß Maße äMaß Maß") << QByteArray("maß") << int(WholeWord)
        << QStringList{"0-4", "18-22"};
    QTest::newRow("whole word quotes the text")
        << QByteArray("a+b xa+b a+b") << QByteArray("a+b") << int(WholeWord) << QStringList{"0-3", "9-12"};
    // The whole match must be a word: the 12 in x12 is refused because x stands before it.
    QTest::newRow("whole word with a regex") << QByteArray("x12 12 123") << QByteArray("\\d+")
                                             << int(Regex | WholeWord) << QStringList{"4-6", "7-10"};
    QTest::newRow("alternation") << QByteArray("foo bar baz") << QByteArray("foo|baz") << int(Regex)
                                 << QStringList{"0-3", "8-11"};
    QTest::newRow("counted repeat") << QByteArray("a aa aaa") << QByteArray("a{2}") << int(Regex)
                                    << QStringList{"2-4", "5-7"};
    QTest::newRow("word boundary and digits")
        << QByteArray("x1 22 3y") << QByteArray("\\b\\d+\\b") << int(Regex) << QStringList{"3-5"};
    // Only the 5 has a dollar sign before it; the sign is looked at but is not part of the hit,
    // which starts at 1.
    QTest::newRow("lookahead and lookbehind")
        << QByteArray("$5 €6 7") << QByteArray("(?<=\\$)\\d(?!\\d)") << int(Regex) << QStringList{"1-2"};
    // CRLF counts as one line end, and a lone CR or LF as one too, so each of the four letters is
    // a line of its own.
    QTest::newRow("line anchors at CR LF and CRLF") << QByteArray("a\r\nb\rc\nd") << QByteArray("^\\w$")
                                                    << int(Regex) << QStringList{"0-1", "3-4", "5-6", "7-8"};
    // After the empty hit at 0 the search moves on by the two bytes of ä. A step of one byte would
    // land inside the character.
    QTest::newRow("empty hits step one character, not one byte")
        << QByteArray("äb") << QByteArray("X*") << int(Regex) << QStringList{"0-0", "2-2", "3-3"};
    // The hit 1-3 takes both X; the empty one at 3 touches its end and still counts. The step
    // forward is needed only after an empty hit, which would otherwise be found again without end.
    QTest::newRow("an empty hit may follow a longer one")
        << QByteArray("aXXb") << QByteArray("X*") << int(Regex) << QStringList{"0-0", "1-3", "3-3", "4-4"};
    // The literal is split because a hex escape takes in every hex digit that follows: \xfe
    // directly before cd would be read as one overlong escape. The last ab starts at 7, right
    // behind a lead byte that lacks its second byte.
    QTest::newRow("malformed bytes are searched around")
        << QByteArray("ab\xff\xfe"
                      "cd\xc3"
                      "ab")
        << QByteArray("ab") << int(Plain) << QStringList{"0-2", "7-9"};
    // The dot stands for a character, and the stray byte 0x80 is none, so the first x and y do not
    // join into a hit.
    QTest::newRow("malformed bytes with a regex")
        << QByteArray("x\x80y xy") << QByteArray("x.?y") << int(Regex) << QStringList{"4-6"};
}

void SearchEngineTest::findsHits()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, search);
    QFETCH(int, options);
    QFETCH(QStringList, hits);

    const SearchPattern pattern(search, optionsOf(options));
    QVERIFY2(pattern.isValid(), qPrintable(pattern.errorText()));
    QCOMPARE(hitsOf(text, pattern), hits);
}

void SearchEngineTest::replacementExpandsEscapes_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("search");
    QTest::addColumn<int>("options");
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("dollar groups") << QByteArray("k=1, v=22") << QByteArray("(\\w)=(\\d+)") << int(Regex)
                                   << QByteArray("$2:$1") << QByteArray("1:k, 22:v");
    QTest::newRow("backslash groups")
        << QByteArray("ab") << QByteArray("(a)(b)") << int(Regex) << QByteArray("\\2\\1") << QByteArray("ba");
    QTest::newRow("named group") << QByteArray("x=5") << QByteArray("(?<key>\\w)=(?<val>\\d)") << int(Regex)
                                 << QByteArray("${val}${key}") << QByteArray("5x");
    QTest::newRow("numbered group in braces")
        << QByteArray("ab") << QByteArray("(a)(b)") << int(Regex) << QByteArray("${2}") << QByteArray("b");
    // $0 and $& both stand for the whole match, so each hit appears twice between the brackets.
    QTest::newRow("whole match") << QByteArray("ab") << QByteArray("[ab]") << int(Regex)
                                 << QByteArray("<$0$&>") << QByteArray("<aa><bb>");
    // Once C++ has read the literal, the replacement is \n\t\\$$: two characters for each of the
    // four results.
    QTest::newRow("line feed, tab, backslash, dollar") << QByteArray("a") << QByteArray("a") << int(Regex)
                                                       << QByteArray("\\n\\t\\\\$$") << QByteArray("\n\t\\$");
    QTest::newRow("a group that took no part is empty")
        << QByteArray("b") << QByteArray("(a)?b") << int(Regex) << QByteArray("[$1]") << QByteArray("[]");
    // Group 1 is the only one here, so $5 and \7 name nothing and are kept as text instead of
    // vanishing.
    QTest::newRow("a group the expression lacks stays as written")
        << QByteArray("a") << QByteArray("(a)") << int(Regex) << QByteArray("$5\\7") << QByteArray("$5\\7");
    QTest::newRow("without RegEx everything is literal")
        << QByteArray("a.b") << QByteArray("a.b") << int(Plain) << QByteArray("$0\\1\\n")
        << QByteArray("$0\\1\\n");
    // Three hits of one byte give six bytes. If the search went over its own output, each inserted
    // a would be a new hit and the replacement would not end.
    QTest::newRow("inserted text is never searched again")
        << QByteArray("aaa") << QByteArray("a") << int(Plain) << QByteArray("aa") << QByteArray("aaaaaa");
    QTest::newRow("empty hits get the replacement once each")
        << QByteArray("ab\ncd") << QByteArray("^") << int(Regex) << QByteArray("// ")
        << QByteArray("// ab\n// cd");
}

void SearchEngineTest::replacementExpandsEscapes()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, search);
    QFETCH(int, options);
    QFETCH(QByteArray, replacement);
    QFETCH(QByteArray, expected);

    // Match case is added for each row, so the tables need to list only the option they are about.
    const SearchPattern pattern(search, optionsOf(options | MatchCase));
    QVERIFY2(pattern.isValid(), qPrintable(pattern.errorText()));
    QCOMPARE(replaced(text, pattern, replacement), expected);
}

void SearchEngineTest::invalidPatternIsRefusedWithWhereItFailed_data()
{
    QTest::addColumn<QByteArray>("search");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("character");
    QTest::addColumn<QString>("reason");

    // The position is the number of characters before the failure. For an open class that is the
    // end of the expression, so a single bracket gives 1.
    QTest::newRow("open class") << QByteArray("[") << int(Regex) << 1
                                << "die schließende eckige Klammer „]“ fehlt";
    QTest::newRow("unmatched parenthesis")
        << QByteArray("ab)") << int(Regex) << 2 << "zur Klammer „)“ fehlt die öffnende";
    // Both umlauts take two bytes, so the failure lies at byte 5 but is reported as character 3.
    QTest::newRow("offset counts characters")
        << QByteArray("äö(") << int(Regex) << 3 << "die schließende Klammer „)“ fehlt";
    // Put inside a group, this text would balance by accident: a)(b becomes (a)(b). It has to be
    // checked as typed, before anything is put around it.
    QTest::newRow("checked before the whole-word frame")
        << QByteArray("a)(b") << int(Regex | WholeWord) << 1 << "zur Klammer „)“ fehlt die öffnende";
    QTest::newRow("nothing to repeat")
        << QByteArray("*a") << int(Regex) << 0 << "vor der Wiederholung steht nichts";
}

void SearchEngineTest::invalidPatternIsRefusedWithWhereItFailed()
{
    QFETCH(QByteArray, search);
    QFETCH(int, options);
    QFETCH(int, character);
    QFETCH(QString, reason);

    const SearchPattern pattern(search, optionsOf(options));
    QVERIFY(!pattern.isValid());
    QVERIFY2(pattern.errorText().contains(reason), qPrintable(pattern.errorText()));
    QCOMPARE(pattern.errorCharacter(), character);
    // The same text without RegEx is a plain search for it.
    QVERIFY(SearchPattern(search, optionsOf(options & ~Regex)).isValid());
}

void SearchEngineTest::runawayExpressionStopsAsTooCostly()
{
    // A run of a can be split into ones and twos in a number of ways that grows exponentially with
    // its length, and the final ! keeps $ from matching any of them. Trying them all would not end
    // in useful time.
    const QByteArray line = QByteArray(200000, 'a') + '!';
    const SearchPattern pattern("(a|aa)+$", optionsOf(Regex));
    // The expression is well formed; that it is costly shows only while it is matched.
    QVERIFY(pattern.isValid());
    SearchMatcher matcher(pattern);
    QElapsedTimer timer;
    timer.start();
    QCOMPARE(matcher.find(line, 0), SearchMatcher::TooCostly);
    QVERIFY2(timer.elapsed() < 1000, qPrintable(QString::number(timer.elapsed())));
    // The replacement passes the same result on, so a caller can tell giving up from finding
    // nothing.
    QCOMPARE(SearchText::replaceAll(line, pattern, Replacement("b", true, pattern)).result,
             SearchMatcher::TooCostly);
}

void SearchEngineTest::findBeforeFindsTheLastHitBeforeThePosition_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("search");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("before");
    QTest::addColumn<int>("start");
    QTest::addColumn<int>("end");

    // Hits start at 0, 3 and 6. The start must lie before the position, so the hit at 6 itself is
    // left out and 3-5 is the answer.
    QTest::newRow("the hit before") << QByteArray("ab ab ab") << QByteArray("ab") << int(Plain) << 6 << 3
                                    << 5;
    QTest::newRow("none before the first")
        << QByteArray("ab ab") << QByteArray("ab") << int(Plain) << 0 << -1 << -1;
    QTest::newRow("an empty hit before the caret")
        << QByteArray("ab\ncd\nef") << QByteArray("^") << int(Regex) << 6 << 3 << 3;
    // The hit 3-7 starts before position 4 and ends behind it, and it is still returned with its
    // full range.
    QTest::newRow("a hit across the position counts by its start")
        << QByteArray("xx abcd") << QByteArray("abcd") << int(Plain) << 4 << 3 << 7;
    // Hits more than a backward block away from the position are found too.
    QTest::newRow("far before") << QByteArray("needle" + QByteArray(3 << 20, '.')) << QByteArray("needle")
                                << int(Plain) << (3 << 20) << 0 << 6;
}

void SearchEngineTest::findBeforeFindsTheLastHitBeforeThePosition()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, search);
    QFETCH(int, options);
    QFETCH(int, before);
    QFETCH(int, start);
    QFETCH(int, end);

    const SearchPattern pattern(search, optionsOf(options));
    SearchMatcher matcher(pattern);
    // A start of -1 in the table stands for no hit; the matcher then reports -1 for both start and
    // end.
    QCOMPARE(matcher.findBefore(text, before), start < 0 ? SearchMatcher::NotFound : SearchMatcher::Found);
    QCOMPARE(matcher.start(), qsizetype(start));
    QCOMPARE(matcher.end(), qsizetype(end));
}

void SearchEngineTest::lineCursorCountsLinesLikeTheComponent_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("position");
    QTest::addColumn<int>("line");
    QTest::addColumn<QByteArray>("lineText");

    // The lines start at bytes 0, 5, 9 and 15, and the text is 19 bytes long, so position 19 is
    // the very end.
    const QByteArray mixed("one\r\ntwo\rthree\nfour");
    QTest::newRow("first line") << mixed << 1 << 0 << QByteArray("one");
    QTest::newRow("between CR and LF is still the first line") << mixed << 4 << 0 << QByteArray("one");
    QTest::newRow("after CRLF") << mixed << 5 << 1 << QByteArray("two");
    QTest::newRow("after a lone CR") << mixed << 9 << 2 << QByteArray("three");
    QTest::newRow("after LF at the end") << mixed << 19 << 3 << QByteArray("four");
    QTest::newRow("empty line") << QByteArray("a\n\nb") << 2 << 1 << QByteArray();
}

void SearchEngineTest::lineCursorCountsLinesLikeTheComponent()
{
    QFETCH(QByteArray, text);
    QFETCH(int, position);
    QFETCH(int, line);
    QFETCH(QByteArray, lineText);

    // Reached in steps, as a find all does, and in one go.
    SearchText::LineCursor stepping(text);
    for (int pos = 0; pos < position; ++pos)
        stepping.lineOf(pos);
    QCOMPARE(stepping.lineOf(position), line);
    // currentLine belongs to the position last given to lineOf, so it is read after that call.
    QCOMPARE(stepping.currentLine().toByteArray(), lineText);
    SearchText::LineCursor direct(text);
    QCOMPARE(direct.lineOf(position), line);
    QCOMPARE(direct.currentLine().toByteArray(), lineText);
}

void SearchEngineTest::replaceAllStopsWithoutResultWhenAsked()
{
    const QByteArray text = QByteArray(100000, ';');
    const SearchPattern pattern(";", optionsOf(Plain));
    int asked = 0;
    // The callback says whether to go on. It returns true twice and false the third time, and must
    // not be asked again after that.
    const SearchText::ReplaceAllResult result = SearchText::replaceAll(
        text, pattern, Replacement(",", false, pattern), [&asked] { return ++asked < 3; });
    QVERIFY(result.stopped);
    // A stopped replacement hands out nothing, not even the hits it had done, so a caller cannot
    // take a part for the whole.
    QCOMPARE(result.count, 0);
    QVERIFY(result.text.isEmpty());
    QCOMPARE(asked, 3);

    const SearchText::ReplaceAllResult whole =
        SearchText::replaceAll(text, pattern, Replacement(",", false, pattern), [] { return true; });
    QCOMPARE(whole.count, 100000);
    QCOMPARE(whole.text, QByteArray(100000, ','));
}

void SearchEngineTest::replaceAllStopsOnceTheResultPassesTheLimit_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<QByteArray>("replacement");
    QTest::addColumn<qsizetype>("limit");
    QTest::addColumn<bool>("tooLarge");
    // Asked once every 16 hits: how often shows how far the work went.
    QTest::addColumn<int>("askedAtMost");
    // Ten bytes for each hit reach 50000 after 5000 hits, and 5000 / 16 rounds up to 313
    // questions. Going through all 100000 hits would take 6250.
    QTest::newRow("growing tenfold past the limit stops at the limit")
        << QByteArray(100000, ';') << QByteArray(10, ',') << qsizetype(50000) << true << 313;
    // The two commas alone are far below the limit; with the 1000 letters behind them the result
    // has 1002 bytes, one too many. A single hit is too few for the callback to be asked.
    QTest::newRow("the text after the last hit tips it over")
        << QByteArray(";") + QByteArray(1000, 'a') << QByteArray(",,") << qsizetype(1001) << true << 0;
    QTest::newRow("a result of exactly the limit is allowed")
        << QByteArray(";") + QByteArray(1000, 'a') << QByteArray(",,") << qsizetype(1002) << false << 0;
    // The limit holds for the result, not for the text: 100000 bytes shrink to none, and the work
    // runs to its end with 100000 / 16 = 6250 questions.
    QTest::newRow("shrinking is allowed in a text above the limit")
        << QByteArray(100000, ';') << QByteArray() << qsizetype(10) << false << 6250;
}

void SearchEngineTest::replaceAllStopsOnceTheResultPassesTheLimit()
{
    QFETCH(QByteArray, text);
    QFETCH(QByteArray, replacement);
    QFETCH(qsizetype, limit);
    QFETCH(bool, tooLarge);
    QFETCH(int, askedAtMost);
    const SearchPattern pattern(";", optionsOf(Plain));
    int asked = 0;
    const SearchText::ReplaceAllResult result = SearchText::replaceAll(
        text, pattern, Replacement(replacement, false, pattern),
        [&asked] {
            ++asked;
            return true;
        },
        limit);
    QCOMPARE(result.tooLarge, tooLarge);
    QVERIFY2(asked <= askedAtMost, qPrintable(QString::number(asked)));
    if (tooLarge) {
        QCOMPARE(result.count, 0);
        QVERIFY(result.text.isEmpty());
        // The result must differ from Found, since that is what tells a caller such as replaced()
        // that there is text to put in.
        QVERIFY(result.result != SearchMatcher::Found);
    } else {
        QCOMPARE(result.result, SearchMatcher::Found);
        // This sum is the length of the whole new text: the part before the stretch, the replaced
        // stretch and the part after it.
        QVERIFY(result.from + result.text.size() + text.size() - result.to <= limit);
    }
}

// This main creates no GUI application, so the engine has to work without one.
QTEST_GUILESS_MAIN(SearchEngineTest)
#include "tst_searchengine.moc"
