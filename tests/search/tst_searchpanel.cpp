/*
 * Drives the search panel as a user would and checks what it leaves behind: the selection, the
 * document text, the result tree, the summary, the emitted messages and the marks in the editor. A
 * test builds its own Bench, adds editors, sets search text, options and scope, and then triggers
 * the action through a panel method or a button. Nothing is carried from one test to the next
 * except the path setting made once at the start. The functions ending in _data fill a table, and
 * the test of the same name runs once per row. Expected messages are the German texts of the
 * panel, compared literally, so rewording them there breaks tests here.
 */
#include "editor/editor.h"
#include "editor/syntaxcoloring.h"
#include "look/colorprofile.h"
#include "look/themepalette.h"
#include "panelfixture.h"
#include "search/searchpanel.h"
#include "testsupport.h"

#include <Qsci/qsciscintillabase.h>

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>
#include <vector>

using namespace velnora;

using namespace panelfixture;

// Qt Test finds the tests through the private slots and runs them in the order of declaration. A
// slot whose name ends in _data is not run as a test of its own; it supplies the rows for the slot
// it is named after, so the two names must be changed together.
class SearchPanelTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the first test. Test mode redirects the standard paths to separate
    // locations, so a run does not touch the real settings or data of the user.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void findNextSelectsTheComponentsHit_data();
    void findNextSelectsTheComponentsHit();
    void findWithoutTextOrEditorDoesNothing();
    void replaceOneReplacesOnlyAnExactlySelectedMatch_data();
    void replaceOneReplacesOnlyAnExactlySelectedMatch();
    void replaceOneSkipsReadOnlyTabs();
    void findAllListsHitsWithLineNumbersAndPreviews_data();
    void findAllListsHitsWithLineNumbersAndPreviews();
    void findAllStepsOverEmptyHits();
    void everyHitOfTheSearchIsMarkedInTheEditor_data();
    void everyHitOfTheSearchIsMarkedInTheEditor();
    void findAllFindsHitsAcrossSearchPieces_data();
    void findAllFindsHitsAcrossSearchPieces();
    void findAllStopsAtTheHitLimit_data();
    void findAllStopsAtTheHitLimit();
    void findAllCoversTheScope();
    void replaceAllMakesOneUndoStepPerTabAndSkipsLiveTabs();
    void replaceAllOverSeveralTabsAsksFirst_data();
    void replaceAllOverSeveralTabsAsksFirst();
    void replaceAllNeverSearchesInsertedText_data();
    void replaceAllNeverSearchesInsertedText();
    void replaceAllSaysWhenADocumentWouldGrowTooLarge();
    void clickingAResultSelectsItWhileItsTabLives();
    void prepareSeedsTheFieldsAndWidensTheScope();
    void findAndReplaceStartOnTheCurrentTab_data();
    void findAndReplaceStartOnTheCurrentTab();
    void defaultFolderKeepsWhatTheUserTyped();
    void folderRowShowsOnlyForTheFolderScope();
    void escapeAsksToClose();
};

// Selections are given as start and end offsets. A forward search starts at the end of the
// selection and a backward search at its start, which is why selecting a hit and searching on
// moves to its neighbour. The rows cover both directions with and without wrapping, the options
// and a failed search.
void SearchPanelTest::findNextSelectsTheComponentsHit_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionEnd");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("expectedStart");
    QTest::addColumn<int>("expectedEnd");
    QTest::addColumn<QString>("expectedMessage");

    const QString noMessage;
    QTest::newRow("forward goes to the hit after the selection")
        << "one two one"
        << "one" << int(Plain) << 0 << 3 << true << 8 << 11 << noMessage;
    QTest::newRow("forward from the last hit wraps to the first")
        << "one two one"
        << "one" << int(Plain) << 8 << 11 << true << 0 << 3 << "Am Anfang des Dokuments fortgesetzt";
    QTest::newRow("backward goes to the hit before the selection")
        << "one two one"
        << "one" << int(Plain) << 8 << 11 << false << 0 << 3 << noMessage;
    QTest::newRow("backward from the first hit wraps to the last")
        << "one two one"
        << "one" << int(Plain) << 0 << 3 << false << 8 << 11 << "Am Ende des Dokuments fortgesetzt";
    // The forward search starts at 6 and finds nothing up to the end, then goes on from the start
    // and meets the same hit at 3 to 6. The selection looks unchanged, so the message is the one
    // sign that the search went round.
    QTest::newRow("a single hit is found again with the wrap message")
        << "xx one yy"
        << "one" << int(Plain) << 3 << 6 << true << 3 << 6 << "Am Anfang des Dokuments fortgesetzt";
    QTest::newRow("case is ignored unless asked for")
        << "Foo foo"
        << "FOO" << int(Plain) << 0 << 0 << true << 0 << 3 << noMessage;
    QTest::newRow("match case skips the other case")
        << "Foo foo"
        << "foo" << int(MatchCase) << 0 << 0 << true << 4 << 7 << noMessage;
    // The "cat" inside "concat" lies at 7 to 10 and is passed over, so from 3 the next whole word
    // is the one at 11 to 14.
    QTest::newRow("whole word skips the word inside another")
        << "cat concat cat"
        << "cat" << int(WholeWord) << 0 << 3 << true << 11 << 14 << noMessage;
    QTest::newRow("regular expression matches a character class")
        << "a1 b22"
        << "[0-9]+" << int(Regex) << 2 << 2 << true << 4 << 6 << noMessage;
    // Each umlaut takes two bytes: the first three fill 0 to 6, the space is byte 6, and the last
    // "ü" is 7 to 9. Counted in characters it would be 4 to 5, so a mix-up of the two units shows
    // here.
    QTest::newRow("positions are bytes of the UTF-8 document")
        << "äöü ü"
        << "ü" << int(Plain) << 0 << 6 << true << 7 << 9 << noMessage;
    // A failed search leaves the caret where it was, at 1.
    QTest::newRow("nothing found anywhere")
        << "abc"
        << "xyz" << int(Plain) << 1 << 1 << true << 1 << 1 << "Nicht gefunden";
}

void SearchPanelTest::findNextSelectsTheComponentsHit()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(int, options);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionEnd);
    QFETCH(bool, forward);
    QFETCH(int, expectedStart);
    QFETCH(int, expectedEnd);
    QFETCH(QString, expectedMessage);

    Bench bench;
    Editor *editor = bench.addEditor(text);
    select(editor, selectionStart, selectionEnd);
    bench.setSearch(search, options);
    QSignalSpy messages(&bench.panel, &SearchPanel::message);

    bench.panel.findNext(forward);

    QCOMPARE(selection(editor), qMakePair(expectedStart, expectedEnd));
    // A hit found without wrapping must emit nothing at all, not even an empty message, so the
    // signal count is checked as well as the text.
    if (expectedMessage.isEmpty()) {
        QCOMPARE(messages.count(), 0);
    } else {
        QCOMPARE(messages.count(), 1);
        QCOMPARE(messages.at(0).at(0).toString(), expectedMessage);
    }
    // The wrap messages go out through the signal alone and leave the summary empty; "Nicht
    // gefunden" appears in both places.
    QCOMPARE(bench.summary(), expectedMessage == "Nicht gefunden" ? expectedMessage : QString());
}

// Covers the two missing inputs one after the other: first a search text with no editor open, then
// an open editor with an empty search text. The spy is created before both, so a message from
// either half fails the count at the end.
void SearchPanelTest::findWithoutTextOrEditorDoesNothing()
{
    Bench bench;
    QSignalSpy messages(&bench.panel, &SearchPanel::message);
    bench.setSearch("abc");
    bench.panel.findNext(true);
    Editor *editor = bench.addEditor("abc abc");
    select(editor, 1, 1);
    bench.setSearch(QString());
    bench.panel.findNext(true);
    bench.panel.replaceOne();
    QCOMPARE(messages.count(), 0);
    QCOMPARE(selection(editor), qMakePair(1, 1));
    QCOMPARE(text(editor), QString("abc abc"));
}

// A press replaces when the selection is exactly one match, and then searches onward from the end
// of what it inserted. In any other case it just searches. The expected selection therefore
// describes the hit found after the replacement, in offsets of the changed text.
void SearchPanelTest::replaceOneReplacesOnlyAnExactlySelectedMatch_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("options");
    QTest::addColumn<int>("selectionStart");
    QTest::addColumn<int>("selectionEnd");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<int>("expectedStart");
    QTest::addColumn<int>("expectedEnd");

    QTest::newRow("without a selected match the first press only finds")
        << "ab ab"
        << "ab"
        << "X" << int(Plain) << 0 << 0 << "ab ab" << 0 << 2;
    // Replacing 0 to 2 by one character gives "X ab", so the second hit has moved from 3 to 5 down
    // to 2 to 4.
    QTest::newRow("a selected match is replaced and the next hit selected")
        << "ab ab"
        << "ab"
        << "X" << int(Plain) << 0 << 2 << "X ab" << 2 << 4;
    // The selection covers 0 to 4 and contains the match at 1 to 3, but is not equal to it, so
    // nothing is replaced. The search goes on from the selection's end at 4 and skips the hit
    // inside it.
    QTest::newRow("a selection that merely contains the text is left and the next hit selected")
        << "xabx ab"
        << "ab"
        << "X" << int(Plain) << 0 << 4 << "xabx ab" << 5 << 7;
    // The four characters inserted at 1 end at 5. No further "(b)" exists, so the caret stays
    // there with nothing selected.
    QTest::newRow("without RegEx the replacement text is literal")
        << "a(b)c"
        << "(b)"
        << "<\\1>" << int(Plain) << 1 << 4 << "a<\\1>c" << 5 << 5;
    // The group "bb" is inserted as "<bb>" at 1 to 5. Nothing matches after 5, so the search wraps
    // and selects the "bb" that was just inserted, at 2 to 4. Replace all differs here: it does
    // not look at inserted text again.
    QTest::newRow(
        "with RegEx a backslash and digit insert the group, and the next find sees the inserted text")
        << "abbc"
        << "(b+)"
        << "<\\1>" << int(Regex) << 1 << 3 << "a<bb>c" << 2 << 4;
}

void SearchPanelTest::replaceOneReplacesOnlyAnExactlySelectedMatch()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(int, options);
    QFETCH(int, selectionStart);
    QFETCH(int, selectionEnd);
    QFETCH(QString, expectedText);
    QFETCH(int, expectedStart);
    QFETCH(int, expectedEnd);

    Bench bench;
    Editor *editor = bench.addEditor(text);
    select(editor, selectionStart, selectionEnd);
    bench.setSearch(search, options, replacement);
    // Pressing the button instead of calling the method also checks that the button is connected.
    bench.click("replaceButton");
    // The fetched local variable named text hides the helper function of the same name, so the
    // helper needs the qualified call.
    QCOMPARE(::text(editor), expectedText);
    QCOMPARE(selection(editor), qMakePair(expectedStart, expectedEnd));
}

// The selected match at 0 to 2 would be replaced in a writable tab. In a read-only one the press
// still acts as a search and moves to the next hit at 3 to 5.
void SearchPanelTest::replaceOneSkipsReadOnlyTabs()
{
    Bench bench;
    Editor *editor = bench.addEditor("ab ab");
    editor->setReadOnly(true);
    select(editor, 0, 2);
    bench.setSearch("ab", Plain, "X");
    bench.panel.replaceOne();
    QCOMPARE(text(editor), QString("ab ab"));
    QCOMPARE(selection(editor), qMakePair(3, 5));
}

// A result row is the line number right-aligned in five characters, a colon, the column
// left-aligned in five characters and the trimmed preview. Columns count from 1 in the untrimmed
// line, so they can be larger than the position of the hit in the preview. The header row holds
// the tab name and its number of hits.
void SearchPanelTest::findAllListsHitsWithLineNumbersAndPreviews_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QStringList>("expectedLines");

    // Each line once, with the line and the column of its first hit; the hits in brackets.
    QTest::newRow("banana has three hits on line one, listed once")
        << "banana"
        << "a" << QStringList{"Unbenannt 1  (3)", "    1:2    b[a]n[a]n[a]"};
    // In the second line the tab is column 1 and "c" column 2, so the first hit is at column 3,
    // although the preview drops the tab.
    QTest::newRow("hits on two lines, the column counted from the line's start")
        << "ab\n\tcab ab"
        << "ab" << QStringList{"Unbenannt 1  (3)", "    1:1    [ab]", "    2:3    c[ab] [ab]"};
    QString seven;
    for (int i = 1; i <= 7; ++i)
        seven += QStringLiteral("line %1\n").arg(i);
    QTest::newRow("line seven is padded to five characters")
        << seven << "line 7" << QStringList{"Unbenannt 1  (1)", "    7:1    [line 7]"};
    QString many = QString("x\n").repeated(123455) + "hit";
    QTest::newRow("a six-digit line number is not padded")
        << many << "hit" << QStringList{"Unbenannt 1  (1)", "123456:1    [hit]"};
    // A tab, two blanks, "first" and a blank take columns 1 to 9, so the hit is at 10. The
    // carriage return belongs to the line end and must not show up in the preview.
    QTest::newRow("the preview is trimmed")
        << "\t  first hit \t\r\nsecond"
        << "hit" << QStringList{"Unbenannt 1  (1)", "    1:10   first [hit]"};
    // Three blanks and 199 letters come first, so the hit starts at column 203; counted in bytes
    // it would be 402, as "é" takes two. The preview drops the blanks, keeps 199 letters plus the
    // "h", which makes 200 characters, and then shows the ellipsis. The mark of the hit is clipped
    // to what is left of it.
    const QString longLine = "   " + QString("é").repeated(199) + "hit" + QString(5000, 'z');
    QTest::newRow("a long line is cut at 200 characters, columns count characters")
        << longLine << "hit"
        << QStringList{"Unbenannt 1  (1)", "    1:203  " + QString("é").repeated(199) + "[h…]"};
    // 197 letters and the hit make exactly 200 characters. The three trailing blanks do not count
    // towards the limit, so no ellipsis appears.
    const QString exact = QString(197, 'y') + "hit   ";
    QTest::newRow("a line of exactly 200 characters is not cut")
        << exact << "hit" << QStringList{"Unbenannt 1  (1)", "    1:198  " + QString(197, 'y') + "[hit]"};
    // The line runs far beyond 200 characters, but only with blanks. An ellipsis here would claim
    // that text was left out.
    const QString spaced = "hit" + QString(9000, ' ') + "\nnext";
    QTest::newRow("trailing white space of a long line is trimmed")
        << spaced << "hit" << QStringList{"Unbenannt 1  (1)", "    1:1    [hit]"};
    QTest::newRow("nothing found lists nothing") << "abc"
                                                 << "q" << QStringList{};
}

void SearchPanelTest::findAllListsHitsWithLineNumbersAndPreviews()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QStringList, expectedLines);

    Bench bench;
    bench.addEditor(text);
    bench.setSearch(search);
    QSignalSpy messages(&bench.panel, &SearchPanel::message);
    bench.click("findAllButton");
    QCOMPARE(markedLines(bench.tree()), expectedLines);
    // The number of hits is taken from the opening brackets in the expected rows, which works
    // because none of the sample texts has a bracket of its own. For "banana" that gives 3. A new
    // row with a bracket in its text would spoil the count.
    const QString summary =
        expectedLines.isEmpty()
            ? QStringLiteral("Nicht gefunden")
            : QStringLiteral("%1 Treffer in 1 Tab(s)").arg(expectedLines.join(QString()).count(u'['));
    QCOMPARE(bench.summary(), summary);
    QCOMPARE(messages.count(), 1);
    QCOMPARE(messages.at(0).at(0).toString(), summary);
    if (!expectedLines.isEmpty())
        QVERIFY(bench.tree()->topLevelItem(0)->isExpanded());
}

namespace {

// The ranges of the component's text the search indicator covers.
QList<QPair<long, long>> markedRanges(Editor *editor)
{
    QList<QPair<long, long>> ranges;
    const long length = editor->SendScintilla(QsciScintillaBase::SCI_GETLENGTH);
    for (long pos = 0; pos < length;) {
        // The indicator end is the end of the run that contains pos, whether that run is marked or
        // not. The walk thus alternates between marked and unmarked stretches, and the value at
        // pos tells which kind it is.
        const long end = editor->SendScintilla(QsciScintillaBase::SCI_INDICATOREND, searchHitIndicator, pos);
        if (editor->SendScintilla(QsciScintillaBase::SCI_INDICATORVALUEAT, searchHitIndicator, pos))
            ranges.append({pos, end});
        // An end that does not lie beyond pos would keep the loop at the same place for ever.
        if (end <= pos)
            break;
        pos = end;
    }
    return ranges;
}

} // namespace

void SearchPanelTest::everyHitOfTheSearchIsMarkedInTheEditor_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
}

void SearchPanelTest::everyHitOfTheSearchIsMarkedInTheEditor()
{
    QFETCH(bool, dark);
    Bench bench;
    Editor *editor = bench.addEditor("ab x ab\nxab");
    const ThemePalette palette = dark ? darkPalette() : lightPalette();
    // The indicator colour comes from the palette applied here. Scintilla returns a colour with
    // blue in the high byte and red in the low one, the reverse of QRgb: red 0x11, green 0x22 and
    // blue 0x33 come back as 0x332211. The comparison below therefore builds its expected colour
    // with red and blue exchanged.
    editor->setAppearance(palette, editor->font(), ColorProfile());
    // An outline in the match colour, which stands out from the page in both themes.
    QCOMPARE(QColor(QRgb(editor->SendScintilla(QsciScintillaBase::SCI_INDICGETFORE, searchHitIndicator))),
             QColor(palette.match.blue(), palette.match.green(), palette.match.red()));
    QVERIFY(contrastRatio(palette.match, palette.bg) >= 3.0);

    bench.setSearch("ab");
    bench.panel.findNext(true);
    // Finding one hit marks all of them, including the "ab" inside "xab" on the second line. The
    // line break is byte 7, so that line starts at 8 and its hit at 9.
    const QList<QPair<long, long>> all{{0, 2}, {5, 7}, {9, 11}};
    QCOMPARE(markedRanges(editor), all);
    // Stepping on keeps the marks; a changed search takes them away, and its own come.
    bench.panel.findNext(true);
    QCOMPARE(markedRanges(editor), all);
    bench.setSearch("x");
    QCOMPARE(markedRanges(editor), (QList<QPair<long, long>>{}));
    bench.panel.findAll();
    QCOMPARE(markedRanges(editor), (QList<QPair<long, long>>{{3, 4}, {8, 9}}));
}

void SearchPanelTest::findAllStepsOverEmptyHits()
{
    Bench bench;
    Editor *editor = bench.addEditor("ab\nxxb");
    bench.setSearch("x*", Regex);
    bench.panel.findAll();
    // An empty hit at every character, line and document end included, the "xx" as one
    // hit, and the search ends at the document end.
    QList<QPair<int, int>> hits;
    for (const SearchResult &result : bench.panel.results())
        hits.append({result.start, result.end});
    // After an empty hit the search must move on by one, or it would report the same place without
    // end. After the real hit at 3 to 5 it resumes at 5, where an empty hit before the "b" counts
    // again. The last one, at 6, is the end of the document.
    const QList<QPair<int, int>> expected{{0, 0}, {1, 1}, {2, 2}, {3, 5}, {5, 5}, {6, 6}};
    QCOMPARE(hits, expected);
    QCOMPARE(editor->componentLength(), 6);
}

// The four rows should find the same places. The regular expression is written so that it matches
// the same word as the plain text.
void SearchPanelTest::findAllFindsHitsAcrossSearchPieces_data()
{
    QTest::addColumn<QString>("search");
    QTest::addColumn<int>("options");
    QTest::newRow("plain") << "needle" << int(Plain);
    QTest::newRow("match case") << "needle" << int(MatchCase);
    QTest::newRow("whole word") << "needle" << int(WholeWord);
    QTest::newRow("regular expression") << "ne+dle" << int(Regex);
}

void SearchPanelTest::findAllFindsHitsAcrossSearchPieces()
{
    QFETCH(QString, search);
    QFETCH(int, options);
    // A long document is searched in pieces of a mebibyte; hits on and around the piece
    // borders must all be found, and only once.
    QByteArray text;
    const QByteArray line = QByteArray(99, 'x') + '\n';
    // The text must reach well past the third mebibyte, because the largest offset used below is
    // 150 bytes beyond the last base position.
    while (text.size() < 3 * 1048576 + 5000)
        text += line;
    QList<int> starts;
    for (int border : {1048576, 2 * 1048576 - 40, 3 * 1048576 - 7}) {
        for (int offset : {-60, -6, -3, 0, 1, 150}) {
            int at = border + offset;
            // Moves forward to the start of a word, that is, to just after a blank or a line
            // break. Without a boundary in front, the whole-word row would not match there.
            while (text.at(at - 1) != ' ' && text.at(at - 1) != '\n')
                ++at;
            // Seven bytes are overwritten and at least one more has to remain before the line
            // break, so a line with less room is left alone.
            const int lineEnd = int(text.indexOf('\n', at));
            if (lineEnd - at < 8)
                continue;
            // Seven bytes replace seven, so the length and the starts noted earlier stay valid.
            // The trailing blank closes the word for the whole-word row.
            text.replace(at, 7, "needle ");
            // Different offsets can slide to the same word start: 1048516 and 1048570 both arrive
            // at 1048600. The place is noted once, since the panel has to report it once.
            if (!starts.contains(at))
                starts.append(at);
        }
    }
    std::sort(starts.begin(), starts.end());
    Bench bench;
    // The text is plain ASCII, so an index into the byte array is also the byte position in the
    // editor and the two lists can be compared directly.
    bench.addEditor(QString::fromLatin1(text));
    bench.setScope(SearchPanel::CurrentTab);
    bench.setSearch(search, options);
    bench.panel.findAll();
    QList<int> found;
    for (const SearchResult &result : bench.panel.results()) {
        found.append(result.start);
        QCOMPARE(result.end - result.start, 6);
    }
    QCOMPARE(found, starts);
}

// The limit is 20000 listed hits. Reaching it exactly must not count as limited, so the rows stand
// just below it, on it and above it.
void SearchPanelTest::findAllStopsAtTheHitLimit_data()
{
    QTest::addColumn<int>("hits");
    QTest::addColumn<int>("listed");
    QTest::addColumn<bool>("limited");
    QTest::newRow("one hit short of the limit") << 19999 << 19999 << false;
    QTest::newRow("exactly the limit lists every hit") << 20000 << 20000 << false;
    QTest::newRow("more hits than the limit list only the limit") << 20500 << 20000 << true;
}

void SearchPanelTest::findAllStopsAtTheHitLimit()
{
    QFETCH(int, hits);
    QFETCH(int, listed);
    QFETCH(bool, limited);

    Bench bench;
    // Two hits go on a line, and an odd count gets one more line with a single hit. 19999 gives
    // 9999 full lines and one short one, hence 10000 rows in the tree.
    bench.addEditor(QString("a a\n").repeated(hits / 2) + QString("a\n").repeated(hits % 2));
    bench.setSearch("a");
    bench.panel.findAll();
    QCOMPARE(bench.panel.results().size(), listed);
    // Two hits a line, each line listed once.
    QCOMPARE(bench.tree()->topLevelItem(0)->childCount(), (listed + 1) / 2);
    // The tree is limited, the count is not.
    QCOMPARE(bench.summary(), QStringLiteral("%1 Treffer in 1 Tab(s)%2")
                                  .arg(hits)
                                  .arg(limited ? QStringLiteral(" – Anzeige begrenzt") : QString()));
}

void SearchPanelTest::findAllCoversTheScope()
{
    Bench bench;
    bench.addEditor("x one");
    Editor *second = bench.addEditor("two x x");
    bench.addEditor("nothing");
    // The current tab is neither the first nor the last one added, so a search that falls back to
    // either of those would give a different list.
    bench.current = second;
    bench.setSearch("x");

    bench.setScope(SearchPanel::CurrentTab);
    bench.panel.findAll();
    QCOMPARE(treeLines(bench.tree()), (QStringList{"Unbenannt 2  (2)", "    1:5    two x x"}));
    QCOMPARE(bench.summary(), QString("2 Treffer in 1 Tab(s)"));

    // The third tab has no hit. It gets no header row and is left out of the tab count: 1 and 2
    // hits make 3 in 2 tabs.
    bench.setScope(SearchPanel::AllTabs);
    bench.panel.findAll();
    QCOMPARE(treeLines(bench.tree()),
             (QStringList{"Unbenannt 1  (1)", "    1:1    x one", "Unbenannt 2  (2)", "    1:5    two x x"}));
    QCOMPARE(bench.summary(), QString("3 Treffer in 2 Tab(s)"));

    // An empty search text clears the list and the summary.
    bench.setSearch(QString());
    bench.panel.findAll();
    QCOMPARE(bench.tree()->topLevelItemCount(), 0);
    QVERIFY(bench.panel.results().isEmpty());
    QCOMPARE(bench.summary(), QString());
}

void SearchPanelTest::replaceAllMakesOneUndoStepPerTabAndSkipsLiveTabs()
{
    // Declared before the bench, so it is destroyed after it and the log file still exists while
    // the editors are being torn down.
    QTemporaryDir folder;
    QVERIFY(folder.isValid());
    const QString logPath = folder.filePath("live.log");
    {
        // The file closes at the end of this block, which puts its content on disk before the
        // editor loads it.
        QFile log(logPath);
        QVERIFY(log.open(QIODevice::WriteOnly));
        log.write("cat and cat\n");
    }

    Bench bench;
    Editor *first = bench.addEditor("cat\ncat\nconcat\n");
    Editor *live = bench.addEditor(QString());
    QVERIFY(live->loadFile(logPath));
    QVERIFY(live->startLive());
    QVERIFY(live->isReadOnly());
    Editor *third = bench.addEditor("a cat");
    bench.setScope(SearchPanel::AllTabs);
    bench.setSearch("cat", Plain, "dog");
    // Fills the result list first, so that the later check for an empty list proves that replacing
    // cleared it. The listed positions would no longer fit the changed texts.
    bench.panel.findAll();
    QVERIFY(!bench.panel.results().isEmpty());
    QSignalSpy messages(&bench.panel, &SearchPanel::message);

    // Has to be set up before the click: the question is modal, and the click does not return
    // until it has been answered.
    testsupport::answerNextBox(nullptr, QLatin1Char('e'));
    bench.click("replaceAllButton");

    QCOMPARE(text(first), QString("dog\ndog\ncondog\n"));
    QCOMPARE(text(live), QString("cat and cat\n"));
    QCOMPARE(text(third), QString("a dog"));
    // The first tab has three hits, as the plain search also matches inside "concat", and the
    // third has one. The two in the live tab are neither replaced nor counted.
    QCOMPARE(bench.summary(), QString("4 Ersetzungen in 2 Tab(s)"));
    QCOMPARE(messages.count(), 1);
    QCOMPARE(bench.tree()->topLevelItemCount(), 0);
    QVERIFY(bench.panel.results().isEmpty());

    first->undo();
    third->undo();
    QCOMPARE(text(first), QString("cat\ncat\nconcat\n"));
    QCOMPARE(text(third), QString("a cat"));
    // One undo brought back all three replacements, and nothing is left to undo. With one step per
    // hit, two replacements would still be in the text.
    QVERIFY(!first->isUndoAvailable());
    live->stopLive();
}

// The key "e" accepts the question and "a" refuses it. With a single tab open no question may
// appear even though the scope is all tabs, so that row has no key and no expected text.
void SearchPanelTest::replaceAllOverSeveralTabsAsksFirst_data()
{
    QTest::addColumn<int>("tabs");
    QTest::addColumn<QChar>("answer");
    QTest::addColumn<QString>("expectedQuestion");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("three tabs, refused: every tab keeps its text")
        << 3 << QChar('a') << QString("in bis zu 3 Tabs") << false;
    QTest::newRow("three tabs, accepted: every tab is changed")
        << 3 << QChar('e') << QString("in bis zu 3 Tabs") << true;
    QTest::newRow("one tab open: nothing to ask") << 1 << QChar() << QString() << true;
}

void SearchPanelTest::replaceAllOverSeveralTabsAsksFirst()
{
    QFETCH(int, tabs);
    QFETCH(QChar, answer);
    QFETCH(QString, expectedQuestion);
    QFETCH(bool, replaced);
    Bench bench;
    for (int i = 0; i < tabs; ++i)
        bench.addEditor("cat");
    bench.setScope(SearchPanel::AllTabs);
    bench.setSearch("cat", Plain, "dog");

    QString question;
    bool asked = false;
    // The callback runs while the click below is still waiting in the modal box. It writes to the
    // locals above by reference, so it must not outlive this function.
    const QPointer<QTimer> watch = testsupport::onNextModal([&](QWidget *modal) {
        asked = true;
        if (auto *box = qobject_cast<QMessageBox *>(modal)) {
            question = box->text();
            QTest::keyClick(box, answer.toLatin1());
        }
    });
    bench.click("replaceAllButton");
    // If no box appeared, the timer is still waiting and would later write to dead locals. If it
    // has already deleted itself, the pointer is null and deleting it does nothing.
    delete watch;

    QCOMPARE(asked, !expectedQuestion.isEmpty());
    QVERIFY2(question.contains(expectedQuestion), qPrintable(question));
    for (const auto &editor : bench.editors)
        QCOMPARE(text(editor.get()), replaced ? QString("dog") : QString("cat"));
}

// Hits are searched for in the original text and inserted text is skipped. Otherwise the first two
// rows would not end, because each replacement brings new hits with it.
void SearchPanelTest::replaceAllNeverSearchesInsertedText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("search");
    QTest::addColumn<QString>("replacement");
    QTest::addColumn<int>("options");
    QTest::addColumn<QString>("expectedText");
    QTest::addColumn<QString>("expectedSummary");

    QTest::newRow("aaa with a replaced by aa gives six a") << "aaa"
                                                           << "a"
                                                           << "aa" << int(Plain) << "aaaaaa"
                                                           << "3 Ersetzungen in 1 Tab(s)";
    QTest::newRow("a replacement that contains the search text") << "x x"
                                                                 << "x"
                                                                 << "xx x" << int(Plain) << "xx x xx x"
                                                                 << "2 Ersetzungen in 1 Tab(s)";
    QTest::newRow("regular expression groups are expanded") << "k=1, k=22"
                                                            << "k=([0-9]+)"
                                                            << "<\\1>" << int(Regex) << "<1>, <22>"
                                                            << "2 Ersetzungen in 1 Tab(s)";
    // The pattern matches the empty string at 0, 1 and 2, so a dash goes before "a", before "b"
    // and at the end. The letters between the hits have to be kept.
    QTest::newRow("empty hits step one position on") << "ab"
                                                     << "x*"
                                                     << "-" << int(Regex) << "-a-b-"
                                                     << "3 Ersetzungen in 1 Tab(s)";
    QTest::newRow("removing every hit") << "a-b-c"
                                        << "-"
                                        << "" << int(Plain) << "abc"
                                        << "2 Ersetzungen in 1 Tab(s)";
    QTest::newRow("nothing to replace") << "abc"
                                        << "z"
                                        << "y" << int(Plain) << "abc"
                                        << "Nicht gefunden";
}

void SearchPanelTest::replaceAllNeverSearchesInsertedText()
{
    QFETCH(QString, text);
    QFETCH(QString, search);
    QFETCH(QString, replacement);
    QFETCH(int, options);
    QFETCH(QString, expectedText);
    QFETCH(QString, expectedSummary);

    Bench bench;
    Editor *editor = bench.addEditor(text);
    bench.setScope(SearchPanel::CurrentTab);
    bench.setSearch(search, options, replacement);
    bench.panel.replaceAll();
    QCOMPARE(::text(editor), expectedText);
    QCOMPARE(bench.summary(), expectedSummary);
}

// The size is checked per document. With the limit lowered to 100, "a;b" grows to 7 bytes and is
// replaced, while the forty semicolons would become 200 bytes and are left alone. The refusal of
// one tab must not stop the others, and it must not leave an undo step behind.
void SearchPanelTest::replaceAllSaysWhenADocumentWouldGrowTooLarge()
{
    Bench bench;
    Editor *small = bench.addEditor("a;b");
    Editor *large = bench.addEditor(QString(40, u';'));
    bench.panel.setResultLimit(100);
    bench.setScope(SearchPanel::AllTabs);
    bench.setSearch(";", Plain, "12345");
    // Replacing over two tabs asks first; the answer is to go on.
    bool asked = false;
    testsupport::onNextModal(
        [&](QWidget *modal) {
            asked = true;
            if (auto *box = qobject_cast<QMessageBox *>(modal))
                QTest::keyClick(box, 'e');
        },
        5000);
    bench.panel.replaceAll();
    QVERIFY(asked);
    QCOMPARE(text(small), QString("a12345b"));
    QCOMPARE(text(large), QString(40, u';'));
    QVERIFY(!large->isUndoAvailable());
    // The limit of 100 is far below one megabyte, so the message shows 0 MB. The count after it
    // covers just the tab that was changed.
    QCOMPARE(bench.summary(),
             QString("Nicht ersetzt: das Ergebnis wäre zu groß für ein Dokument (höchstens 0 MB)\n"
                     "1 Ersetzungen in 1 Tab(s)"));
}

void SearchPanelTest::clickingAResultSelectsItWhileItsTabLives()
{
    Bench bench;
    Editor *first = bench.addEditor("alpha beta");
    Editor *second = bench.addEditor("beta\ngamma beta");
    bench.setScope(SearchPanel::AllTabs);
    bench.setSearch("beta");
    bench.panel.findAll();
    QCOMPARE(bench.panel.results().size(), 3);
    QTreeWidget *tree = bench.tree();

    // The last hit of the second tab: activates that tab and selects the bytes.
    QTreeWidgetItem *hit = tree->topLevelItem(1)->child(1);
    // The tree's signals are emitted directly in place of real mouse input; both the clicked and
    // the activated signal have to lead to the hit. "beta", the line break, "gamma" and a blank
    // take 11 bytes, so the hit is 11 to 15.
    emit tree->itemClicked(hit, 0);
    QCOMPARE(bench.current, second);
    QCOMPARE(selection(second), qMakePair(11, 15));

    // Document lines do nothing.
    bench.activations.clear();
    emit tree->itemActivated(tree->topLevelItem(0), 0);
    QVERIFY(bench.activations.isEmpty());

    // A document that became shorter than the hit selects nothing.
    second->setTextSilently("beta");
    emit tree->itemActivated(hit, 0);
    QVERIFY(bench.activations.isEmpty());

    // A hit in a closed tab carries no path and does nothing.
    QTreeWidgetItem *firstHit = tree->topLevelItem(0)->child(0);
    // The row stays in the tree after its tab is gone. The editor pointer in the result has to
    // become null by itself, or the click would reach a destroyed editor.
    bench.closeEditor(first);
    emit tree->itemClicked(firstHit, 0);
    QVERIFY(bench.activations.isEmpty());
    QVERIFY(!bench.panel.results().at(0).editor);
}

void SearchPanelTest::prepareSeedsTheFieldsAndWidensTheScope()
{
    Bench bench;
    bench.panel.show();
    // A widget has the focus only while its window is active, so the focus checks below would fail
    // without this wait.
    QVERIFY(QTest::qWaitForWindowActive(&bench.panel));
    auto *search = bench.child<QLineEdit>("searchField");
    auto *replace = bench.child<QLineEdit>("replaceField");
    auto *scope = bench.child<QComboBox>("scopeBox");
    QCOMPARE(scope->currentIndex(), int(SearchPanel::CurrentTab));

    search->setText("old");
    scope->setCurrentIndex(SearchPanel::CurrentTab);
    // The arguments are the seed text, whether to search all tabs, and whether to replace. An
    // empty seed keeps the earlier search text, but selects it so that typing overwrites it.
    bench.panel.prepare(QString(), false, false);
    QCOMPARE(search->text(), QString("old"));
    QCOMPARE(scope->currentIndex(), int(SearchPanel::CurrentTab));
    QVERIFY(search->hasFocus());
    QCOMPARE(search->selectedText(), QString("old"));

    replace->setText("new");
    // With a search text given, the focus goes to the replacement field, and its old content is
    // selected ready for overwriting.
    bench.panel.prepare("seed", true, true);
    QCOMPARE(search->text(), QString("seed"));
    QCOMPARE(scope->currentIndex(), int(SearchPanel::AllTabs));
    QVERIFY(replace->hasFocus());
    QCOMPARE(replace->selectedText(), QString("new"));

    // Replacing needs something to find first: with nothing to find, the search field waits.
    search->clear();
    bench.panel.prepare(QString(), false, true);
    QVERIFY(search->hasFocus());
}

// The scope used last is not carried over: opening the panel sets the current tab, or all tabs if
// that was asked for. The starting scope in each row differs from the expected one, so a call that
// left it alone would fail.
void SearchPanelTest::findAndReplaceStartOnTheCurrentTab_data()
{
    QTest::addColumn<int>("lastScope");
    QTest::addColumn<bool>("allTabs");
    QTest::addColumn<int>("expectedScope");
    QTest::newRow("find after all tabs")
        << int(SearchPanel::AllTabs) << false << int(SearchPanel::CurrentTab);
    QTest::newRow("find after a folder") << int(SearchPanel::Folder) << false << int(SearchPanel::CurrentTab);
    QTest::newRow("replace in all tabs after a folder")
        << int(SearchPanel::Folder) << true << int(SearchPanel::AllTabs);
}

void SearchPanelTest::findAndReplaceStartOnTheCurrentTab()
{
    QFETCH(int, lastScope);
    QFETCH(bool, allTabs);
    QFETCH(int, expectedScope);
    Bench bench;
    bench.setScope(lastScope);
    for (bool replace : {false, true}) {
        bench.panel.prepare("x", allTabs, replace);
        QCOMPARE(bench.child<QComboBox>("scopeBox")->currentIndex(), expectedScope);
        // The call has just changed the scope, so it is put back for the second round to start
        // from the same state.
        bench.setScope(lastScope);
    }
}

// A default fills the field only while it is empty or blank, so a folder already in it survives
// later defaults. Three blanks count as empty. The expected paths are converted because the field
// shows the separators of the platform.
void SearchPanelTest::defaultFolderKeepsWhatTheUserTyped()
{
    Bench bench;
    auto *folder = bench.child<QLineEdit>("folderField");
    bench.panel.setDefaultFolder("/tmp/first");
    QCOMPARE(folder->text(), QDir::toNativeSeparators("/tmp/first"));
    bench.panel.setDefaultFolder("/tmp/second");
    QCOMPARE(folder->text(), QDir::toNativeSeparators("/tmp/first"));
    folder->setText("   ");
    bench.panel.setDefaultFolder("/tmp/third");
    QCOMPARE(folder->text(), QDir::toNativeSeparators("/tmp/third"));
}

void SearchPanelTest::folderRowShowsOnlyForTheFolderScope()
{
    Bench bench;
    // A child widget counts as visible only when its window is shown too. Without this call the
    // check after choosing the folder scope would fail.
    bench.panel.show();
    auto *folder = bench.child<QLineEdit>("folderField");
    QVERIFY(!folder->isVisible());
    bench.setScope(SearchPanel::Folder);
    QVERIFY(folder->isVisible());
    bench.setScope(SearchPanel::CurrentTab);
    QVERIFY(!folder->isVisible());
}

void SearchPanelTest::escapeAsksToClose()
{
    Bench bench;
    bench.panel.show();
    QSignalSpy close(&bench.panel, &SearchPanel::closeRequested);
    // An ordinary key goes first, to show that typing alone does not ask to close. The spy keeps
    // counting, so the 1 at the end belongs to Escape.
    QTest::keyClick(bench.child<QLineEdit>("searchField"), Qt::Key_A);
    QCOMPARE(close.count(), 0);
    QTest::keyClick(bench.child<QLineEdit>("searchField"), Qt::Key_Escape);
    QCOMPARE(close.count(), 1);
}

// Supplies the main function that creates the application and runs the tests. The class with
// Q_OBJECT is defined in a source file, so the generated moc code has to be included after it.
QTEST_MAIN(SearchPanelTest)
#include "tst_searchpanel.moc"
