/*
 * Drives the editing commands of a MainWindow as a user would and compares the resulting text,
 * selection, status message and undo history. A typical test builds a window on the fixture's data
 * directory, fills the current editor with setTextSilently(), runs a command by its shortcut or by
 * a direct call, then undoes it. Because the silent text leaves no undo step behind, an
 * isUndoAvailable() that is false after N undos shows that the commands made N steps. Positions
 * given to Scintilla are byte offsets from 0. The completion tests also depend on the event loop,
 * which reads the words of large tabs bit by bit.
 */
#include "app/startup.h"
#include "document/document.h"
#include "editor/editor.h"
#include "languages/languages.h"
#include "mainwindow/mainwindow.h"
#include "ui/commandpalette.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;
using LineOperation = MainWindow::LineOperation;

// The test data tables store their cells by meta type, so addColumn<LineOperation>() and QFETCH
// need this declaration. It has to stand at global scope, outside the anonymous namespace below.
Q_DECLARE_METATYPE(MainWindow::LineOperation)

namespace {

// Searches the window's whole object tree, menus and nested widgets included, and returns the
// first action that has the shortcut, or nullptr. The action still belongs to the window, so the
// pointer must not outlive it.
QAction *actionWithShortcut(MainWindow &window, const QKeySequence &shortcut)
{
    const QList<QAction *> actions = window.findChildren<QAction *>();
    for (QAction *action : actions) {
        // shortcuts() is asked rather than shortcut(), so that a second, alternative key of an
        // action is found as well.
        if (action->shortcuts().contains(shortcut))
            return action;
    }
    return nullptr;
}

// Runs a command through its action instead of a key press, so the window needs neither focus nor
// to be on screen. A disabled action does nothing when triggered.
void trigger(MainWindow &window, const QString &shortcut)
{
    QAction *action = actionWithShortcut(window, QKeySequence(shortcut));
    // A failing QVERIFY2 returns from this helper only: the test is marked as failed, but its own
    // body runs on after the call.
    QVERIFY2(action, qPrintable(QStringLiteral("no action has the shortcut %1").arg(shortcut)));
    action->trigger();
}

} // namespace

// Qt Test runs the private slots in the order of their declaration. A slot with the suffix _data
// is not a test of its own; it is found by name and fills the table for the slot it is named
// after, so the two need not be declared side by side. A new test has to be declared among these
// slots, or it is never run.
class EditingCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Runs once, before the first test. Test mode points QStandardPaths at separate locations,
        // so the tests leave the settings and data of the user's account alone.
        QStandardPaths::setTestModeEnabled(true);
        // The tests compare status messages, menu paths and action texts literally, so the
        // interface language is fixed to English, whatever the system's language is.
        installTranslators(*qApp, QStringLiteral("en"));
    }
    // Runs before each test function and again before each row of a data-driven one. If the reset
    // fails, that test is reported as failed and its body is not run.
    void init() { QVERIFY(m_fixture.reset()); }

    void caseChangeOfARectangleWorksPerLine();
    void lineBreakToolWorksOnEverySelection();
    void lineOperationsReportTheirCount_data();
    void lineOperationsReportTheirCount();
    void lineOperationsReplaceOnlyTheLinesThatChange();
    void lineOperationsWorkOnRowsOfLongLines();
    void movingLinesFollowsTheSelection_data();
    void commentsUseTheMarkersOfEachLanguage_data();
    void commentsUseTheMarkersOfEachLanguage();
    void commentTogglesEveryCaretLine();
    void blockCommentAroundTheCaretIsTakenAway();
    void lineCommandsActOnEveryCaretAndSelectedLine_data();
    void lineCommandsActOnEveryCaretAndSelectedLine();
    void bookmarksAreVisitedInTurnAndWrap();
    void matchingBracketIsReachedAndLeft();
    void paletteFiltersAndRunsEnabledCommands();
    void paletteRanksCommandsAboveRecentFiles();
    void completionOffersTheWordsOfAllTabs();
    void completionFollowsEditsAndTheSetting();
    void completionCompletesAtEveryCaret();
    void statusBarShowsTheNewestCaret();
    void completionTakesTheWordsALiveTabAppends();
    void completionReadsLargeTabsInTheBackground();
    void completionRereadsATabAfterALargeChange();
    void movingLinesFollowsTheSelection();

private:
    // Shared by the tests, which take the window's data directory and the paths of their files
    // from it. The windows are locals of the test functions, so they are gone before init() resets
    // the fixture for the next test.
    testsupport::WindowFixture m_fixture;
};

void EditingCommandsTest::caseChangeOfARectangleWorksPerLine()
{
    MainWindow window(m_fixture.dataDir());
    Editor *editor = window.currentEditor();
    editor->setTextSilently(QStringLiteral("line1\nline2\nline3\n"));
    editor->setCursorPosition(0, 0);
    for (Qt::Key key : {Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Down})
        QTest::keyClick(editor, key, Qt::AltModifier | Qt::ShiftModifier);
    trigger(window, QStringLiteral("Ctrl+Shift+U"));
    QCOMPARE(editor->text(), QStringLiteral("LIne1\nLIne2\nLIne3\n"));
    // The rectangle has to survive the change of case, since the next command works on the same
    // selection without it being made again.
    QVERIFY(editor->SendScintilla(QsciScintillaBase::SCI_SELECTIONISRECTANGLE));
    trigger(window, QStringLiteral("Ctrl+U"));
    QCOMPARE(editor->text(), QStringLiteral("line1\nline2\nline3\n"));
    // The text now equals the one at the start, so the comparison after the two undos would not
    // notice a missing step. The check that no undo is left does: had a command made one step per
    // line, some would remain.
    editor->undo();
    editor->undo();
    QCOMPARE(editor->text(), QStringLiteral("line1\nline2\nline3\n"));
    QVERIFY(!editor->isUndoAvailable());
}

void EditingCommandsTest::lineBreakToolWorksOnEverySelection()
{
    MainWindow window(m_fixture.dataDir());
    Editor *editor = window.currentEditor();
    const QString text = QStringLiteral("a\nb\n--\nc\nd\n");
    editor->setTextSilently(text);
    // SCI_SETSELECTION and SCI_ADDSELECTION take the caret first and the anchor second. The first
    // selection covers bytes 0 to 3, "a\nb", the second bytes 7 to 10, "c\nd". Each holds one line
    // ending, at bytes 1 and 8, hence the count of 2; the endings around "--" lie outside both and
    // must stay.
    editor->SendScintilla(QsciScintillaBase::SCI_SETSELECTION, 3ul, 0l);
    editor->SendScintilla(QsciScintillaBase::SCI_ADDSELECTION, 10ul, 7l);
    window.removeLineBreaks(true);
    QCOMPARE(editor->text(), QStringLiteral("a b\n--\nc d\n"));
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("2 line endings removed"));
    // A single undo brings back both places, so the work on several selections has to be grouped
    // into one undo step.
    editor->undo();
    QCOMPARE(editor->text(), text);
}

// Rows of operation, text, selection, expected text and status message. A row whose expected text
// equals its text also tells the test that the operation must not leave an undo step.
void EditingCommandsTest::lineOperationsReportTheirCount_data()
{
    QTest::addColumn<LineOperation>("operation");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from"); // selection in bytes; -1: none
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");

    // The last line has no line break, and the sorted text must not gain one: "a" moves to the
    // front and gets a break, while "c" ends up last without it.
    QTest::newRow("sorting the whole document without a selection")
        << LineOperation::SortAscending << QStringLiteral("b\nc\na") << -1 << -1 << QStringLiteral("a\nb\nc")
        << QStringLiteral("3 lines sorted");
    // Byte 3 is the end of line "a" and byte 6 the start of line "c". The partly selected line "a"
    // counts as a whole, but "c", where the selection merely ends, does not, so two lines are
    // sorted.
    QTest::newRow("sorting only the selected lines, up to a selection ending at a line start")
        << LineOperation::SortDescending << QStringLiteral("x\na\nb\nc\ny\n") << 3 << 6
        << QStringLiteral("x\nb\na\nc\ny\n") << QStringLiteral("2 lines sorted");
    // Natural order compares the digits as numbers, 2 before 10, so nothing moves. Compared
    // character by character, "f10" would come before "f2" and the text would change.
    QTest::newRow("sorted lines are left as they are")
        << LineOperation::SortNatural << QStringLiteral("f2\nf10\n") << -1 << -1
        << QStringLiteral("f2\nf10\n") << QStringLiteral("The lines are already in this order");
    QTest::newRow("duplicates removed, the first kept")
        << LineOperation::RemoveDuplicates << QStringLiteral("a\nb\na\na\n") << -1 << -1
        << QStringLiteral("a\nb\n") << QStringLiteral("2 duplicate lines removed");
    QTest::newRow("one duplicate reports the singular")
        << LineOperation::RemoveDuplicates << QStringLiteral("a\na\n") << -1 << -1 << QStringLiteral("a\n")
        << QStringLiteral("1 duplicate line removed");
    QTest::newRow("no duplicates") << LineOperation::RemoveDuplicates << QStringLiteral("a\nb\n") << -1 << -1
                                   << QStringLiteral("a\nb\n") << QStringLiteral("No duplicate lines found");
    QTest::newRow("trailing blanks") << LineOperation::RemoveTrailingBlanks << QStringLiteral("a \nb\t\nc")
                                     << -1 << -1 << QStringLiteral("a\nb\nc")
                                     << QStringLiteral("Trailing blanks removed from 2 lines");
    QTest::newRow("reversing") << LineOperation::Reverse << QStringLiteral("1\n2\n3\n") << -1 << -1
                               << QStringLiteral("3\n2\n1\n") << QStringLiteral("Order of 3 lines reversed");
}

// Runs one row: operation, check of text and message, then undo. The code point field is checked
// at each of the three stages, because the operation and the undo can put another character under
// a caret that has not moved.
void EditingCommandsTest::lineOperationsReportTheirCount()
{
    QFETCH(LineOperation, operation);
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, expected);
    QFETCH(QString, message);

    MainWindow window(m_fixture.dataDir());
    Editor *editor = window.currentEditor();
    editor->setTextSilently(text);
    // A negative start leaves the document without a selection, for which the operation takes all
    // lines. SCI_SETSEL takes the anchor first and the caret second, the other way round from
    // SCI_SETSELECTION.
    if (from >= 0)
        editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, ulong(from), long(to));
    // The code point field shows the character at the caret at once, not after the next move.
    const auto codePointShown = [&window, editor] {
        const QLabel *label = window.findChild<QLabel *>(QStringLiteral("codePointLabel"));
        const long at = editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS);
        // Reads a single byte, which is a whole character only for ASCII, as in the texts of these
        // rows. At the end of the document there is no character, and the null QChar stands for
        // that.
        const QChar c = at < editor->length()
                            ? QChar(char(editor->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, at)))
                            : QChar();
        // The field is empty at a line end and at the end of the document. Otherwise it shows at
        // least four hexadecimal digits in capitals: "a", 0x61, gives "U+0061".
        const QString expected =
            c.isNull() || c == u'\n'
                ? QString()
                : QStringLiteral("U+%1").arg(c.unicode(), 4, 16, QLatin1Char('0')).toUpper();
        if (label->text() != expected)
            qWarning() << "code point field" << label->text() << "caret on" << expected;
        return label->text() == expected;
    };
    QVERIFY(codePointShown());
    window.runLineOperation(operation);
    QCOMPARE(editor->text(), expected);
    QCOMPARE(window.statusBar()->currentMessage(), message);
    QVERIFY(codePointShown());
    // An operation that changes nothing must not create an undo step, and there is then nothing to
    // undo.
    if (expected == text) {
        QVERIFY(!editor->isUndoAvailable());
        return;
    }
    editor->undo();
    QCOMPARE(editor->text(), text);
    QVERIFY(codePointShown());
    QVERIFY(!editor->isUndoAvailable());
}

// Lines the operation leaves as they were are not replaced: their bookmarks stay, and each
// block of a selection is done on its own within one undo step.
void EditingCommandsTest::lineOperationsReplaceOnlyTheLinesThatChange()
{
    MainWindow window(m_fixture.dataDir());
    Editor *editor = window.currentEditor();
    const QString text = QStringLiteral("a\r\nc\r\nb\r\nd\r\n\u00E9 2\nx\n\u00C9 10\n\u00E9 1\n");
    editor->setTextSilently(text);
    editor->setBookmarkLines({0, 3, 5});
    // Two blocks: lines 0-3, of which only the middle two change, and 6-7 (each ending at a
    // line start).
    const long secondFrom = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 6ul);
    const long secondTo = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 8ul);
    editor->SendScintilla(QsciScintillaBase::SCI_SETSELECTION, 12ul, 0l);
    editor->SendScintilla(QsciScintillaBase::SCI_ADDSELECTION, ulong(secondTo), secondFrom);
    window.runLineOperation(LineOperation::SortNatural);
    QCOMPARE(editor->text(), QStringLiteral("a\r\nb\r\nc\r\nd\r\n\u00E9 2\nx\n\u00E9 1\n\u00C9 10\n"));
    // The count is of the lines in the blocks, 4 + 2, and includes "a" and "d", which stay in
    // place. In the second block 1 goes before 10 although one letter is a capital and the other
    // is not.
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("6 lines sorted"));
    QCOMPARE(editor->bookmarkLines(), (QList<int>{0, 3, 5}));
    const QList<Editor::TextRange> ranges = editor->selectionRanges(false);
    QCOMPARE(ranges.size(), 2);
    // Sorting swaps lines without changing the bytes of a block, so both selections must come back
    // with the limits they had, 0 to 12 and 19 to 30.
    QCOMPARE(ranges.at(0).from, 0);
    QCOMPARE(ranges.at(0).to, 12);
    QCOMPARE(ranges.at(1).from, int(secondFrom));
    QCOMPARE(ranges.at(1).to, int(secondTo));
    editor->undo();
    QCOMPARE(editor->text(), text);
    QVERIFY(!editor->isUndoAvailable());
}

// A line of 40000 characters makes the editor show long lines in rows. The operations have to work
// on the lines of the file, not on those rows: the long line stays in one piece when its blank is
// removed and when it is sorted behind "a" and "b".
void EditingCommandsTest::lineOperationsWorkOnRowsOfLongLines()
{
    MainWindow window(m_fixture.dataDir());
    Editor *editor = window.currentEditor();
    const QString longLine = QString(40000, u'z');
    const QString path = m_fixture.dataFile(QStringLiteral("long.txt"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write((QStringLiteral("b  \n") + longLine + QStringLiteral(" \na\n")).toUtf8());
    file.close();
    QString error;
    QVERIFY2(editor->loadFile(path, &error), qPrintable(error));
    QVERIFY(editor->showsLongLinesInRows());
    window.runLineOperation(LineOperation::RemoveTrailingBlanks);
    QCOMPARE(QString::fromUtf8(editor->utf8Text()),
             QStringLiteral("b\n") + longLine + QStringLiteral("\na\n"));
    window.runLineOperation(LineOperation::SortAscending);
    QCOMPARE(QString::fromUtf8(editor->utf8Text()),
             QStringLiteral("a\nb\n") + longLine + QStringLiteral("\n"));
    // Editing must not switch the display in rows off.
    QVERIFY(editor->showsLongLinesInRows());
}

// The rows use the text "one\ntwo\nthree\n", whose lines start at bytes 0, 4 and 8. Bytes 0 to 7
// select "one" and "two" without the break after "two", so moving them down must leave just
// "one\ntwo" selected at the new place.
void EditingCommandsTest::movingLinesFollowsTheSelection_data()
{
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("selected");

    QTest::newRow("the caret line up")
        << QStringLiteral("Alt+Up") << 4 << 4 << QStringLiteral("two\none\nthree\n") << QString();
    QTest::newRow("two selected lines down, the selection as it was")
        << QStringLiteral("Alt+Down") << 0 << 7 << QStringLiteral("three\none\ntwo\n")
        << QStringLiteral("one\ntwo");
    QTest::newRow("the first line cannot go up")
        << QStringLiteral("Alt+Up") << 1 << 1 << QStringLiteral("one\ntwo\nthree\n") << QString();
}

void EditingCommandsTest::movingLinesFollowsTheSelection()
{
    QFETCH(QString, shortcut);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, expected);
    QFETCH(QString, selected);

    MainWindow window(m_fixture.dataDir());
    Editor *editor = window.currentEditor();
    const QString text = QStringLiteral("one\ntwo\nthree\n");
    editor->setTextSilently(text);
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, ulong(from), long(to));
    trigger(window, shortcut);
    QCOMPARE(editor->text(), expected);
    QCOMPARE(editor->selectedText(), selected);
    // A move that is not possible must leave the text alone, so there is an undo to check only in
    // the rows that change it.
    if (expected != text) {
        editor->undo();
        QCOMPARE(editor->text(), text);
        QVERIFY(!editor->isUndoAvailable());
    }
}

// Builds one row per language of the application's table. The two leading spaces mark an expected
// text; a cell without them is the status message shown when the language has no such comment.
void EditingCommandsTest::commentsUseTheMarkersOfEachLanguage_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("line");  // "  x" with a line comment, or the message
    QTest::addColumn<QString>("block"); // "  x" in a block comment, or the message

    // Where a language has only block markers, as HTML and CSS do, the line comment is expected to
    // use them too. The markers go behind the indentation, so "  x" becomes "  // x" and not "//
    // x".
    const QHash<QString, QPair<QString, QString>> expected = {
        {"cpp", {"  // x", "  /* x */"}},
        {"csharp", {"  // x", "  /* x */"}},
        {"java", {"  // x", "  /* x */"}},
        {"javascript", {"  // x", "  /* x */"}},
        {"python", {"  # x", "Python has no block comment"}},
        {"html", {"  <!-- x -->", "  <!-- x -->"}},
        {"xml", {"  <!-- x -->", "  <!-- x -->"}},
        {"css", {"  /* x */", "  /* x */"}},
        {"json", {"JSON has no comments", "JSON has no block comment"}},
        {"bash", {"  # x", "Shell (Bash) has no block comment"}},
        {"powershell", {"  # x", "  <# x #>"}},
        {"batch", {"  REM x", "Batch has no block comment"}},
        {"cmake", {"  # x", "  #[[ x ]]"}},
        {"diff", {"Diff / Patch has no comments", "Diff / Patch has no block comment"}},
        {"lua", {"  -- x", "  --[[ x ]]"}},
        {"makefile", {"  # x", "Makefile has no block comment"}},
        {"markdown", {"  <!-- x -->", "  <!-- x -->"}},
        {"perl", {"  # x", "Perl has no block comment"}},
        {"ruby", {"  # x", "Ruby has no block comment"}},
        {"sql", {"  -- x", "  /* x */"}},
        {"tex", {"  % x", "TeX / LaTeX has no block comment"}},
        {"yaml", {"  # x", "YAML has no block comment"}},
        {"props", {"  # x", "INI / Properties has no block comment"}},
        {"pascal", {"  // x", "  { x }"}},
        {"log", {"Log has no comments", "Log has no block comment"}},
    };
    // Walks the application's table rather than the hash above, so a language added there without
    // an expectation here fails by its id instead of going untested.
    for (const Languages::LanguageDef &row : Languages::table()) {
        const QString id = QString::fromLatin1(row.id);
        QVERIFY2(expected.contains(id), qPrintable(id));
        QTest::newRow(row.id) << id << expected.value(id).first << expected.value(id).second;
    }
    // Plain text is added by hand, as it is not a row of the table: the loop would have stopped at
    // an id that the hash does not hold.
    QTest::newRow("plain text") << QStringLiteral("text") << QStringLiteral("Plain text has no comments")
                                << QStringLiteral("Plain text has no block comment");
}

void EditingCommandsTest::commentsUseTheMarkersOfEachLanguage()
{
    QFETCH(QString, language);
    QFETCH(QString, line);
    QFETCH(QString, block);

    MainWindow window(m_fixture.dataDir());
    Editor *editor = window.currentEditor();
    editor->setLanguageOverride(language);
    // Both kinds of comment are tried in one window, and the text is set anew for each, so the
    // second does not start from what the first left.
    for (const bool isBlock : {false, true}) {
        const QString text = QStringLiteral("  x\n");
        editor->setTextSilently(text);
        // The caret stands inside the indentation, before the "x", so the command has to go by the
        // line and not by the word at the caret.
        editor->setCursorPosition(0, 1);
        window.toggleComment(isBlock);
        const QString &wanted = isBlock ? block : line;
        // No indentation means that a message is expected: the text must stay as it was, and there
        // is no second toggle to try.
        if (!wanted.startsWith(QLatin1String("  "))) {
            QCOMPARE(window.statusBar()->currentMessage(), wanted);
            QCOMPARE(editor->text(), text);
            continue;
        }
        QCOMPARE(editor->text(), wanted + u'\n');
        // Toggling again gives back the text, as a second undo step.
        window.toggleComment(isBlock);
        QCOMPARE(editor->text(), text);
        // Only the second toggle is undone, so the commented text has to reappear. If the two
        // toggles were merged into one step, the plain text would stay.
        editor->undo();
        QCOMPARE(editor->text(), wanted + u'\n');
    }
}

void EditingCommandsTest::commentTogglesEveryCaretLine()
{
    MainWindow window(m_fixture.dataDir());
    Editor *editor = window.currentEditor();
    editor->setLanguageOverride(QStringLiteral("python"));
    const QString text = QStringLiteral("a\nb\nc\nd\n");
    editor->setTextSilently(text);
    editor->setCursorPosition(0, 0);
    editor->SendScintilla(QsciScintillaBase::SCI_ADDSELECTION, 5ul, 4l);
    trigger(window, QStringLiteral("Ctrl+/"));
    QCOMPARE(editor->text(), QStringLiteral("# a\nb\n# c\nd\n"));
    editor->undo();
    QCOMPARE(editor->text(), text);
    QVERIFY(!editor->isUndoAvailable());
}

void EditingCommandsTest::blockCommentAroundTheCaretIsTakenAway()
{
    MainWindow window(m_fixture.dataDir());
    Editor *editor = window.currentEditor();
    editor->setLanguageOverride(QStringLiteral("sql"));
    const QString text = QStringLiteral("/* SELECT * */ FROM t\n");
    editor->setTextSilently(text);
    // Index 5 is inside the word SELECT. The command has to find the markers on both sides of the
    // caret and remove them with their inner spaces; the lone "*" behind SELECT must not pass for
    // a closing marker.
    editor->setCursorPosition(0, 5);
    trigger(window, QStringLiteral("Ctrl+Shift+/"));
    QCOMPARE(editor->text(), QStringLiteral("SELECT * FROM t\n"));
    // What was in the comment stays selected, so a second toggle puts the comment back.
    trigger(window, QStringLiteral("Ctrl+Shift+/"));
    QCOMPARE(editor->text(), text);
    editor->undo();
    editor->undo();
    QCOMPARE(editor->text(), text);
    QVERIFY(!editor->isUndoAvailable());
    // Outside any comment the caret's line is enclosed.
    editor->setCursorPosition(0, 17);
    trigger(window, QStringLiteral("Ctrl+Shift+/"));
    QCOMPARE(editor->text(), QStringLiteral("/* /* SELECT * */ FROM t */\n"));
}

using Selections = QList<QPair<int, int>>; // anchor, caret

// The lines are three bytes long with their break and start at 0, 3, 6, 9, 12 and 15; the last has
// none. The carets 1, 7 and 13 thus stand after the first letter of "a1", "c3" and "e5", and the
// selection 4 to 10 touches the lines "b2" to "d4".
void EditingCommandsTest::lineCommandsActOnEveryCaretAndSelectedLine_data()
{
    QTest::addColumn<QString>("shortcut");
    QTest::addColumn<QString>("text");
    QTest::addColumn<Selections>("selections");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<Selections>("expectedSelections");
    const QString text = QStringLiteral("a1\nb2\nc3\nd4\ne5\nf6");
    // Carets on the lines a, c and e; a selection from inside b to inside d.
    const Selections carets = {{1, 1}, {7, 7}, {13, 13}};
    const Selections selection = {{4, 10}};
    // The carets stay on the upper copy of their line and shift by three bytes for each copy
    // inserted above them: 1 stays, 7 becomes 10 and 13 becomes 19.
    QTest::newRow("Ctrl+D with three carets duplicates each line")
        << "Ctrl+D" << text << carets << "a1\na1\nb2\nc3\nc3\nd4\ne5\ne5\nf6"
        << Selections{{1, 1}, {10, 10}, {19, 19}};
    QTest::newRow("Ctrl+D on three selected lines duplicates all three")
        << "Ctrl+D" << text << selection << "a1\nb2\nc3\nd4\nb2\nc3\nd4\ne5\nf6" << selection;
    // Each caret goes to the start of the line that followed the deleted one: "b2" at 0, "d4" at 3
    // and "f6" at 6.
    QTest::newRow("Ctrl+Shift+K with three carets deletes each line")
        << "Ctrl+Shift+K" << text << carets << "b2\nd4\nf6" << Selections{{0, 0}, {3, 3}, {6, 6}};
    QTest::newRow("Ctrl+Shift+K on three selected lines deletes all three")
        << "Ctrl+Shift+K" << text << selection << "a1\ne5\nf6" << Selections{{3, 3}};
    QTest::newRow("Alt+Down with three carets moves each line")
        << "Alt+Down" << text << carets << "b2\na1\nd4\nc3\nf6\ne5" << Selections{{4, 4}, {10, 10}, {16, 16}};
    QTest::newRow("Alt+Up with three selected lines moves all three")
        << "Alt+Up" << text << selection << "b2\nc3\nd4\na1\ne5\nf6" << Selections{{1, 7}};
    // "f6" cannot go further down, and then "a1" does not move either: the command moves all
    // blocks or none, which keeps the distances between them.
    QTest::newRow("Alt+Down stops when a block is at the end")
        << "Alt+Down" << text << Selections{{1, 1}, {16, 16}} << text << Selections{{1, 1}, {16, 16}};
    // The moved line ends up last and the line it passes needs a break. The break between the two
    // has to stay between them, so the text neither gains nor loses one.
    QTest::newRow("Alt+Down over the last line, which has no break")
        << "Alt+Down" << text << Selections{{13, 13}} << "a1\nb2\nc3\nd4\nf6\ne5" << Selections{{16, 16}};
}

void EditingCommandsTest::lineCommandsActOnEveryCaretAndSelectedLine()
{
    QFETCH(QString, shortcut);
    QFETCH(QString, text);
    QFETCH(Selections, selections);
    QFETCH(QString, expected);
    QFETCH(Selections, expectedSelections);

    MainWindow window(m_fixture.dataDir());
    Editor *editor = window.currentEditor();
    // The expected positions count one byte per line break, so the editor is set to "\n" for
    // breaks it writes itself.
    editor->setEolMode(QsciScintilla::EolUnix);
    editor->setTextSilently(text);
    // The pairs hold the anchor first, while Scintilla's messages take the caret first, hence
    // second before first. The first selection is set, which drops the one the editor had; the
    // others are added to it.
    editor->SendScintilla(QsciScintillaBase::SCI_SETSELECTION, selections.at(0).second,
                          selections.at(0).first);
    for (qsizetype i = 1; i < selections.size(); ++i)
        editor->SendScintilla(QsciScintillaBase::SCI_ADDSELECTION, selections.at(i).second,
                              selections.at(i).first);

    trigger(window, shortcut);
    QCOMPARE(editor->text(), expected);
    Selections now;
    for (int n = 0; n < int(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONS)); ++n)
        now.append({int(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNANCHOR, n)),
                    int(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONNCARET, n))});
    // Compares anchors and carets in the order of Scintilla's selection list, so the direction of
    // a selection counts too: the anchor of {4, 10} must stay in front of its caret.
    QCOMPARE(now, expectedSelections);
    if (expected != text) {
        editor->undo();
        QCOMPARE(editor->text(), text);
        QVERIFY(!editor->isUndoAvailable());
    }
}

void EditingCommandsTest::bookmarksAreVisitedInTurnAndWrap()
{
    MainWindow window(m_fixture.dataDir());
    Editor *editor = window.currentEditor();
    editor->setTextSilently(QStringLiteral("0\n1\n2\n3\n4\n5\n"));
    const auto caretLine = [editor] {
        int line = 0;
        int index = 0;
        editor->getCursorPosition(&line, &index);
        return line;
    };
    trigger(window, QStringLiteral("F2"));
    QCOMPARE(window.statusBar()->currentMessage(), QStringLiteral("No bookmarks in the document"));

    // The lower line is marked first, yet bookmarkLines() must give the lines in ascending order.
    // Setting bookmarks must not mark the document as modified either.
    for (const int line : {4, 1}) {
        editor->setCursorPosition(line, 0);
        trigger(window, QStringLiteral("Ctrl+F2"));
    }
    QCOMPARE(editor->bookmarkLines(), QList<int>({1, 4}));
    QVERIFY(!editor->isModified());

    editor->setCursorPosition(2, 0);
    trigger(window, QStringLiteral("F2"));
    QCOMPARE(caretLine(), 4);
    QVERIFY(window.statusBar()->currentMessage().isEmpty());
    trigger(window, QStringLiteral("F2"));
    QCOMPARE(caretLine(), 1);
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Wrapped around to the beginning of the document"));
    trigger(window, QStringLiteral("Shift+F2"));
    QCOMPARE(caretLine(), 4);
    QCOMPARE(window.statusBar()->currentMessage(),
             QStringLiteral("Wrapped around to the end of the document"));

    // The second toggle on a line takes its bookmark away.
    trigger(window, QStringLiteral("Ctrl+F2"));
    QCOMPARE(editor->bookmarkLines(), QList<int>({1}));
    editor->setBookmarkLines({0, 3, 5, 99});
    QCOMPARE(editor->bookmarkLines(), QList<int>({0, 3, 5}));
    // This command is looked up by its menu text, which contains the "&" of the mnemonic and must
    // match exactly.
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == QStringLiteral("Re&move all bookmarks"))
            action->trigger();
    }
    QVERIFY(editor->bookmarkLines().isEmpty());
}

void EditingCommandsTest::matchingBracketIsReachedAndLeft()
{
    MainWindow window(m_fixture.dataDir());
    Editor *editor = window.currentEditor();
    editor->setTextSilently(QStringLiteral("f(a[1], (b))\n"));
    // Position 1 is just before the outer "(". Its partner is the last ")" at byte 11, past the
    // pairs "[1]" and "(b)", and the caret goes behind it, to 12. From there the second Ctrl+M
    // must lead back to 1.
    editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 1ul);
    // The caret lands behind the closing bracket, where the match of it is found again.
    trigger(window, QStringLiteral("Ctrl+M"));
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 12l);
    trigger(window, QStringLiteral("Ctrl+M"));
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), 1l);
}

void EditingCommandsTest::paletteFiltersAndRunsEnabledCommands()
{
    MainWindow window(m_fixture.dataDir());
    // A child widget counts as visible only while its parents are shown, so the window has to be
    // on screen before the palette's visibility can be tested.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Editor *editor = window.currentEditor();
    editor->setTextSilently(QStringLiteral("b\na\n"));
    trigger(window, QStringLiteral("Ctrl+Shift+P"));
    auto *palette = window.findChild<CommandPalette *>();
    QVERIFY(palette && palette->isVisible());
    auto *filter = palette->findChild<QLineEdit *>();
    QVERIFY(filter);
    // Every menu command is listed by its path in the interface language.
    QVERIFY(palette->shownPaths().contains(QStringLiteral("Edit › Lines › Sort ascending")));
    QVERIFY(palette->shownPaths().contains(QStringLiteral("Syntax › Python")));
    // Rows with room around their text, not packed at the font's height.
    auto *list = palette->findChild<QListWidget *>();
    QVERIFY(list && list->count() > 0);
    // Asks for at least one and a half times the font's height: with a font 16 pixels high, a row
    // needs 24.
    QVERIFY2(list->visualItemRect(list->item(0)).height() >= list->fontMetrics().height() * 3 / 2,
             qPrintable(QString::number(list->visualItemRect(list->item(0)).height())));

    // The typed parts need not be whole words: "lin" is found in "Lines" and "asc" in "ascending",
    // at different levels of the menu path.
    QTest::keyClicks(filter, QStringLiteral("lin asc"));
    QCOMPARE(palette->shownPaths().value(0), QStringLiteral("Edit › Lines › Sort ascending"));
    QTest::keyClick(filter, Qt::Key_Return);
    QVERIFY(!palette->isVisible());
    // The palette closes first and the command may run only on a later pass of the event loop, so
    // the text is waited for instead of being compared at once.
    QTRY_COMPARE(editor->text(), QStringLiteral("a\nb\n"));

    // A disabled command is listed but does not run; Up and Down pass over it.
    QAction *reverse = nullptr;
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->text() == QStringLiteral("&Reverse order"))
            reverse = action;
    }
    QVERIFY(reverse);
    reverse->setEnabled(false);
    // The palette is hidden on closing, not destroyed: the filter found earlier is used again
    // here. It must not keep "lin asc" in front of the new words, or the command would not be
    // found.
    trigger(window, QStringLiteral("Ctrl+Shift+P"));
    QTest::keyClicks(filter, QStringLiteral("reverse order"));
    QCOMPARE(palette->shownPaths().value(0), QStringLiteral("Edit › Lines › Reverse order"));
    QTest::keyClick(filter, Qt::Key_Return);
    // The disabled command must not run, not even queued: give it a moment to.
    QTest::qWait(20);
    // Reversing would have given "b\na\n", so the unchanged text shows that Return did not run the
    // disabled command.
    QCOMPARE(editor->text(), QStringLiteral("a\nb\n"));
    QTest::keyClick(filter, Qt::Key_Escape);
    QVERIFY(!palette->isVisible());
}

void EditingCommandsTest::paletteRanksCommandsAboveRecentFiles()
{
    const QString path = m_fixture.dataFile(QStringLiteral("json.json"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    file.write("{}");
    file.close();
    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Opening the file is what makes it a recent file. Its name contains the search word twice,
    // which makes it a strong rival to the commands.
    QVERIFY(window.openFile(path));
    trigger(window, QStringLiteral("Ctrl+Shift+P"));
    auto *palette = window.findChild<CommandPalette *>();
    QVERIFY(palette);
    QTest::keyClicks(palette->findChild<QLineEdit *>(), QStringLiteral("json"));
    const QStringList shown = palette->shownPaths();
    // The recent file's name matches the word best, yet it comes after the command.
    QCOMPARE(shown.value(0), QStringLiteral("Document › Format as JSON"));
    QVERIFY2(shown.size() > 1 && shown.constLast().contains(QStringLiteral("json.json")),
             qPrintable(shown.join(" | ")));
}

namespace {

// Returns the entry selected in the completion list. Without an open list it returns a marker that
// no word can equal, so a failed comparison says at once that the list was missing.
QString chosenCompletion(Editor *editor)
{
    if (!editor->isListActive())
        return QStringLiteral("<no list>");
    // Scintilla copies the entry with a closing null byte and does not know the size of the
    // buffer, so a word has to fit in 255 bytes. constData() is read up to that null byte, not for
    // all 256.
    QByteArray text(256, '\0');
    editor->SendScintilla(QsciScintillaBase::SCI_AUTOCGETCURRENTTEXT, 0ul, text.data());
    return QString::fromUtf8(text.constData());
}

} // namespace

void EditingCommandsTest::completionOffersTheWordsOfAllTabs()
{
    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.currentEditor()->setTextSilently(QStringLiteral("Request requests requests requested\n"));
    // The words stand in the first tab and the typing is done in a second, empty one, so what is
    // offered has to come from another tab.
    window.newTab();
    Editor *editor = window.currentEditor();
    editor->setFocus();
    // Two letters are not enough; the third opens the list with the most frequent word.
    QTest::keyClicks(editor, QStringLiteral("re"));
    QVERIFY(!editor->isListActive());
    QTest::keyClicks(editor, QStringLiteral("q"));
    // The most frequent first, then by spelling.
    QCOMPARE(chosenCompletion(editor), QStringLiteral("requests"));
    QTest::keyClick(editor, Qt::Key_Down);
    QCOMPARE(chosenCompletion(editor), QStringLiteral("Request"));
    // Accepting an entry replaces the typed letters instead of adding to them: "req" becomes
    // "Request", with the capital of the entry.
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(editor->text(), QStringLiteral("Request"));
    // Letters are matched without regard to case, and of the three words only "requested" is long
    // enough to match. Escape then has to leave the typed capitals as they are.
    QTest::keyClicks(editor, QStringLiteral(" REQUESTE"));
    QCOMPARE(chosenCompletion(editor), QStringLiteral("requested"));
    QTest::keyClick(editor, Qt::Key_Escape);
    QVERIFY(!editor->isListActive());
    QCOMPARE(editor->text(), QStringLiteral("Request REQUESTE"));
}

void EditingCommandsTest::completionCompletesAtEveryCaret()
{
    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Editor *editor = window.currentEditor();
    editor->setFocus();
    editor->setTextSilently(QStringLiteral("requests\n\n\n"));
    // Puts a caret on each of the two empty lines, at bytes 10 and 9. The caret added last stands
    // above the first, so completion cannot rely on the carets being in the order of the text.
    editor->SendScintilla(QsciScintillaBase::SCI_SETSELECTION, 10ul, 10l);
    editor->SendScintilla(QsciScintillaBase::SCI_ADDSELECTION, 9ul, 9l);
    QTest::keyClicks(editor, QStringLiteral("req"));
    QCOMPARE(chosenCompletion(editor), QStringLiteral("requests"));
    QTest::keyClick(editor, Qt::Key_Return);
    QCOMPARE(editor->text(), QStringLiteral("requests\nrequests\nrequests\n"));
    QCOMPARE(editor->selectionCount(), 2);
}

void EditingCommandsTest::statusBarShowsTheNewestCaret()
{
    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Editor *editor = window.currentEditor();
    editor->setFocus();
    editor->setTextSilently(QStringLiteral("one\ntwo\nthree\nfour\n"));
    editor->setCursorPosition(0, 2);
    auto *position = window.findChild<QLabel *>(QStringLiteral("positionLabel"));
    QTRY_COMPARE(position->text(), QStringLiteral("Line 1, column 3"));
    trigger(window, QStringLiteral("Ctrl+Alt+Down"));
    trigger(window, QStringLiteral("Ctrl+Alt+Down"));
    QTRY_COMPARE(position->text(), QStringLiteral("Line 3, column 3"));
    // Setting the cursor drops the additional carets. Ctrl+Alt+Up then makes two and the
    // Ctrl+click below a third, which is the count checked there.
    editor->setCursorPosition(2, 1);
    trigger(window, QStringLiteral("Ctrl+Alt+Up"));
    QTRY_COMPARE(position->text(), QStringLiteral("Line 2, column 2"));
    // A Ctrl+click adds the newest caret too.
    const long four = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 3);
    // Turns a text position into a point of the viewport: two characters into the fourth line,
    // hence column 3. The two pixels added to y keep the click off the upper edge of the line.
    const QPoint point(int(editor->SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0ul, four + 2)),
                       int(editor->SendScintilla(QsciScintillaBase::SCI_POINTYFROMPOSITION, 0ul, four + 2)) +
                           2);
    QTest::mouseClick(editor->viewport(), Qt::LeftButton, Qt::ControlModifier, point);
    QCOMPARE(editor->selectionCount(), 3);
    QTRY_COMPARE(position->text(), QStringLiteral("Line 4, column 3"));
}

void EditingCommandsTest::completionFollowsEditsAndTheSetting()
{
    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Editor *editor = window.currentEditor();
    editor->setFocus();
    editor->setTextSilently(QStringLiteral("alpha\n"));
    editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    // The first completion reads the tab; after that each change counts as it happens.
    trigger(window, QStringLiteral("Ctrl+Space"));
    QTest::keyClicks(editor, QStringLiteral("zebra "));
    editor->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
    QTest::keyClicks(editor, QStringLiteral("zeb"));
    QCOMPARE(chosenCompletion(editor), QStringLiteral("zebra"));
    editor->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
    // Deleting the word (and undoing a change) takes it out of the index again.
    editor->setText(QStringLiteral("alpha al"));
    editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    // Asked for by key, the list opens for the two letters "al", fewer than the three that typing
    // needs.
    trigger(window, QStringLiteral("Ctrl+Space"));
    QCOMPARE(chosenCompletion(editor), QStringLiteral("alpha"));
    editor->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
    QTest::keyClicks(editor, QStringLiteral(" zeb"));
    QVERIFY(!editor->isListActive());

    // Switched off, typing opens nothing; Ctrl+Space still does.
    AppSettings settings = window.appSettings();
    // Changes a single field in a copy of the current settings, so that adopting them leaves the
    // other settings as they were.
    settings.autoComplete = false;
    window.adoptSettings(settings);
    QTest::keyClicks(editor, QStringLiteral(" alp"));
    QVERIFY(!editor->isListActive());
    trigger(window, QStringLiteral("Ctrl+Space"));
    QCOMPARE(chosenCompletion(editor), QStringLiteral("alpha"));
}

void EditingCommandsTest::completionTakesTheWordsALiveTabAppends()
{
    const QString path = m_fixture.dataFile(QStringLiteral("growing.log"));
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // Past the head the reader compares, so that growing is appending.
    file.write(QByteArray("first line\n").repeated(2000) + "second entr");
    file.close();
    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.openFile(path));
    Editor *live = window.currentEditor();
    QVERIFY(live->startLive());
    // The words up to "entr" have to be in the index before the file grows; otherwise the first
    // read would already find the whole word, and the joining would not be tested.
    QTRY_VERIFY(live->wordsIndexed());
    window.newTab();
    Editor *editor = window.currentEditor();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("sec"));
    QCOMPARE(chosenCompletion(editor), QStringLiteral("second"));
    editor->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);

    // The word cut at the old end grows with what the file appends.
    file.close();
    QVERIFY(file.open(QIODevice::Append));
    file.write("y number\n");
    file.close();
    // Polls directly, so that the appended bytes are taken in before the typing starts. Appended
    // also shows that the file was recognised as grown rather than replaced.
    QCOMPARE(live->pollLive(), TailStatus::Appended);
    // Entries with the same count are ordered by spelling, so an "entr" left in the index would
    // come before "entry" and be chosen here.
    QTest::keyClicks(editor, QStringLiteral(" ent"));
    QCOMPARE(chosenCompletion(editor), QStringLiteral("entry"));
    editor->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
    QTest::keyClicks(editor, QStringLiteral(" num"));
    QCOMPARE(chosenCompletion(editor), QStringLiteral("number"));
}

void EditingCommandsTest::completionReadsLargeTabsInTheBackground()
{
    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Editor *log = window.currentEditor();
    QString text;
    for (int line = 0; line < 60000; ++line)
        text += QStringLiteral("entry %1 zeta\n").arg(line);
    // About a million characters, with "omega" as the very last word: it can be offered only when
    // the whole tab has been read, while "zeta" stands on the first line already.
    log->setTextSilently(text + QStringLiteral("omega\n"));
    window.newTab();
    Editor *editor = window.currentEditor();
    editor->setFocus();
    // Asked for at once, the list offers what has been read, without waiting for the rest.
    QTest::keyClicks(editor, QStringLiteral("zet"));
    QCOMPARE(chosenCompletion(editor), QStringLiteral("zeta"));
    // These checks need the reading to be still under way. With a much shorter text it might be
    // finished by now, and "omega" would be offered too early for the test.
    QVERIFY(!log->wordsIndexed());
    editor->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
    QTest::keyClicks(editor, QStringLiteral(" ome"));
    QVERIFY(!editor->isListActive());
    editor->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
    // The event loop reads the rest.
    QTRY_VERIFY_WITH_TIMEOUT(log->wordsIndexed(), 20000);
    QTest::keyClicks(editor, QStringLiteral(" ome"));
    QCOMPARE(chosenCompletion(editor), QStringLiteral("omega"));
}

// A change of megabytes (a sort of the whole log, its undo) is not taken out of the index
// word by word: the index starts over and the event loop reads the tab again.
void EditingCommandsTest::completionRereadsATabAfterALargeChange()
{
    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Editor *log = window.currentEditor();
    QString text;
    // The numbers fall from 80000 to 1, so a natural sort moves the lines of the whole document,
    // about 1.4 million characters. The two words alternate, which gives 40000 of each.
    for (int line = 0; line < 80000; ++line)
        text += QStringLiteral("entry %1 %2\n")
                    .arg(80000 - line)
                    .arg(line % 2 ? QStringLiteral("zeta") : QStringLiteral("Zebra"));
    log->setTextSilently(text);
    // Waiting for the first read matters: only a complete index shows, by becoming incomplete,
    // that the sort made it start over. The limit is 20 seconds, as the default of five may be
    // short for a slow machine.
    QTRY_VERIFY_WITH_TIMEOUT(log->wordsIndexed(), 20000);
    QCOMPARE(log->words().occurrences(QStringLiteral("zeta")), 40000);

    window.runLineOperation(LineOperation::SortNatural);
    QVERIFY(log->text(0).startsWith(QStringLiteral("entry 1 ")));
    QVERIFY(!log->wordsIndexed());
    QTRY_VERIFY_WITH_TIMEOUT(log->wordsIndexed(), 20000);
    // Sorting changes the order but not the words, so the counts must be the same as before. Twice
    // the number would mean that the old words had stayed in when the tab was read again.
    QCOMPARE(log->words().occurrences(QStringLiteral("zeta")), 40000);
    QCOMPARE(log->words().occurrences(QStringLiteral("entry")), 80000);
    // Typing afterwards is followed word by word again.
    log->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    log->insertText(QStringLiteral("zeta zeta"));
    // One pass of the event loop has to be enough for a small change; there is no wait for
    // wordsIndexed() here. The two words typed raise the count from 40000 to 40002.
    QCoreApplication::processEvents();
    QCOMPARE(log->words().occurrences(QStringLiteral("zeta")), 40002);
    // The first undo takes back the two words, the second the sort. The latter is again a change
    // of the whole text, so the index has to be waited for once more before the counts are
    // compared.
    log->undo();
    log->undo();
    QTRY_VERIFY_WITH_TIMEOUT(log->wordsIndexed(), 20000);
    QCOMPARE(log->words().occurrences(QStringLiteral("zeta")), 40000);
    QCOMPARE(log->words().occurrences(QStringLiteral("Zebra")), 40000);
}

// Supplies main() with a QApplication, which must exist before the first test uses qApp or makes a
// window. The class with Q_OBJECT is defined in a source file, so its generated moc code has to be
// included at the end, after the definition.
QTEST_MAIN(EditingCommandsTest)
#include "tst_editingcommands.moc"
