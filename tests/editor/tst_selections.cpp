/*
 * Drives a real, shown Editor with key events, clipboard pastes and Scintilla messages while it
 * holds several carets or selections, then compares its text, selection count and ranges. Every
 * test begins with a new Editor from init, fills it through setTextSilently and places its carets
 * before acting. Several tests finish by undoing, which shows that a change made at many places is
 * taken back as a whole.
 */
#include "editor/editor.h"
#include "text/texttools.h"

#include <QApplication>
#include <QClipboard>
#include <QMimeData>
#include <QTest>

using namespace velnora;

namespace {

using Keys = QList<QPair<int, Qt::KeyboardModifiers>>;

void press(Editor &editor, const Keys &keys)
{
    for (const auto &[key, modifiers] : keys)
        QTest::keyClick(&editor, Qt::Key(key), modifiers);
}

// One caret at the start of each of the lines first to last, all at the same column.
void caretsAt(Editor &editor, int firstLine, int lastLine, int index)
{
    editor.setCursorPosition(firstLine, index);
    for (int line = firstLine; line < lastLine; ++line)
        editor.addCaretOnNextLine(1);
}

TextTools::Result upper(const QString &text)
{
    return TextTools::changeCase(text, true);
}

} // namespace

class SelectionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init()
    {
        // A new widget per test keeps undo steps, selections and text from leaking into the next
        // one.
        m_editor.reset(new Editor);
        // The expected texts are written with LF, so the line ending is fixed instead of following
        // a default.
        m_editor->setLineEnding(EolLf, false);
        m_editor->resize(600, 400);
        m_editor->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_editor.get()));
    }

    void typingActsAtEveryCaret_data();
    void typingActsAtEveryCaret();
    void rectangleChangesCasePerLineAndStaysARectangle();
    void eachSelectionIsTransformedAsOneUndoStep();
    void lineToolsWorkOnTheLinesOfEveryCaret();
    void pasteSpreadsOneLinePerCaret_data();
    void pasteSpreadsOneLinePerCaret();
    void escapeGoesBackToOneCaret();
    void occurrencesAreAddedAsSelections();

private:
    std::unique_ptr<Editor> m_editor;
};

void SelectionsTest::typingActsAtEveryCaret_data()
{
    QTest::addColumn<Keys>("keys");
    QTest::addColumn<QString>("typed");
    QTest::addColumn<QString>("expected");

    // Keys are pressed before the text is typed. All rows start with carets at column 1, between
    // the first and second letter of abc, def and ghi.
    QTest::newRow("characters at each caret")
        << Keys{} << QStringLiteral("X") << QStringLiteral("aXbc\ndXef\ngXhi\n");
    QTest::newRow("backspace at each caret")
        << Keys{{Qt::Key_Backspace, Qt::NoModifier}} << QString() << QStringLiteral("bc\nef\nhi\n");
    QTest::newRow("delete at each caret")
        << Keys{{Qt::Key_Delete, Qt::NoModifier}} << QString() << QStringLiteral("ac\ndf\ngi\n");
    QTest::newRow("end then typing appends to each line")
        << Keys{{Qt::Key_End, Qt::NoModifier}} << QStringLiteral(";") << QStringLiteral("abc;\ndef;\nghi;\n");
    QTest::newRow("home then typing prefixes each line")
        << Keys{{Qt::Key_Home, Qt::NoModifier}} << QStringLiteral("> ")
        << QStringLiteral("> abc\n> def\n> ghi\n");
    // Ctrl+Right from column 1 stops at the end of the word, before the line break, so the mark
    // lands on the same line.
    QTest::newRow("word move then typing") << Keys{{Qt::Key_Right, Qt::ControlModifier}}
                                           << QStringLiteral("!") << QStringLiteral("abc!\ndef!\nghi!\n");
}

void SelectionsTest::typingActsAtEveryCaret()
{
    QFETCH(Keys, keys);
    QFETCH(QString, typed);
    QFETCH(QString, expected);
    Editor &editor = *m_editor;
    // The undo loop below must end at this text, so filling the editor may not leave an undo step
    // of its own.
    editor.setTextSilently(QStringLiteral("abc\ndef\nghi\n"));
    caretsAt(editor, 0, 2, 1);
    QCOMPARE(editor.selectionCount(), 3);
    press(editor, keys);
    QTest::keyClicks(&editor, typed);
    QCOMPARE(editor.text(), expected);
    // One undo takes back each step at all carets together.
    while (editor.isUndoAvailable())
        editor.undo();
    QCOMPARE(editor.text(), QStringLiteral("abc\ndef\nghi\n"));
}

void SelectionsTest::rectangleChangesCasePerLineAndStaysARectangle()
{
    Editor &editor = *m_editor;
    editor.setTextSilently(QStringLiteral("line1\nline2\nline3\n"));
    editor.setCursorPosition(0, 0);
    press(editor, {{Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier},
                   {Qt::Key_Right, Qt::AltModifier | Qt::ShiftModifier},
                   {Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier},
                   {Qt::Key_Down, Qt::AltModifier | Qt::ShiftModifier}});
    QVERIFY(editor.SendScintilla(QsciScintillaBase::SCI_SELECTIONISRECTANGLE));

    // The return value adds up the counts of the single results: one changed piece per row makes
    // 3, not the six letters.
    QCOMPARE(editor.transformSelection(upper), 3);
    QCOMPARE(editor.text(), QStringLiteral("LIne1\nLIne2\nLIne3\n"));
    QVERIFY(editor.SendScintilla(QsciScintillaBase::SCI_SELECTIONISRECTANGLE));
    QCOMPARE(editor.selectionCount(), 3);
    // The text of a rectangle has a line break after each row, the last one included.
    QCOMPARE(editor.selectedText(), QStringLiteral("LI\nLI\nLI\n"));
    editor.undo();
    QCOMPARE(editor.text(), QStringLiteral("line1\nline2\nline3\n"));
}

void SelectionsTest::eachSelectionIsTransformedAsOneUndoStep()
{
    Editor &editor = *m_editor;
    const QString text = QStringLiteral("one two three\n");
    editor.setTextSilently(text);
    // Both messages take the caret first and the anchor second, as byte positions. 0 to 3 covers
    // "one" and 8 to 13 covers "three"; the ul and l suffixes pick the SendScintilla overload with
    // two numbers.
    editor.SendScintilla(QsciScintillaBase::SCI_SETSELECTION, 3ul, 0l);
    editor.SendScintilla(QsciScintillaBase::SCI_ADDSELECTION, 13ul, 8l);
    // Lengthens a piece by two characters, so a range that is not shifted after an earlier
    // replacement shows up as a wrong position.
    const auto bracket = [](const QString &part) { return TextTools::Result{u'<' + part + u'>', 1}; };
    QCOMPARE(editor.transformSelection(bracket), 2);
    QCOMPARE(editor.text(), QStringLiteral("<one> two <three>\n"));
    // The second range moved by what the first one grew.
    const QList<Editor::TextRange> ranges = editor.selectionRanges(false);
    QCOMPARE(ranges.size(), 2);
    QCOMPARE(ranges.at(0).from, 0);
    QCOMPARE(ranges.at(0).to, 5);
    // "three" began at 8 and "<one>" is two longer than "one", so it begins at 10; its seven
    // characters with brackets end at 17.
    QCOMPARE(ranges.at(1).from, 10);
    QCOMPARE(ranges.at(1).to, 17);
    editor.undo();
    QCOMPARE(editor.text(), text);
    // Nothing is left after one undo, so both replacements were a single step.
    QVERIFY(!editor.isUndoAvailable());
}

void SelectionsTest::lineToolsWorkOnTheLinesOfEveryCaret()
{
    Editor &editor = *m_editor;
    const QString text = QStringLiteral("keep\n\n\nA\n\n\nkeep\n\n\nB\n\n");
    editor.setTextSilently(text);
    // A caret on line 2 and carets on lines 8 and 9 (one block): the blank lines between stay.
    editor.setCursorPosition(1, 0);
    // Positions 16 and 17 are the two empty lines after the second "keep", which starts at 11 and
    // ends with its line break at 15.
    editor.SendScintilla(QsciScintillaBase::SCI_ADDSELECTION, 16ul, 16l);
    editor.SendScintilla(QsciScintillaBase::SCI_ADDSELECTION, 17ul, 17l);
    const auto dropBlank = [](const QString &lines) { return TextTools::dropBlankLines(lines, true); };
    QCOMPARE(editor.transformLines(dropBlank, Editor::LineScope::CaretLines), 3);
    QCOMPARE(editor.text(), QStringLiteral("keep\n\nA\n\n\nkeep\nB\n\n"));
    editor.undo();
    QCOMPARE(editor.text(), text);

    // A single caret with the document scope works on everything.
    editor.setCursorPosition(0, 0);
    // Without a scope argument the whole text is taken: pairs of blank lines after "keep", "A" and
    // "keep" plus the one at the end make 7.
    QCOMPARE(editor.transformLines(dropBlank), 7);
    QCOMPARE(editor.text(), QStringLiteral("keep\nA\nkeep\nB\n"));
}

void SelectionsTest::pasteSpreadsOneLinePerCaret_data()
{
    QTest::addColumn<QString>("clipboard");
    QTest::addColumn<QString>("expected");
    // The final line break does not open a fourth line, so three lines meet three carets and are
    // dealt out in order.
    QTest::newRow("as many lines as carets, one line each")
        << QStringLiteral("1\n2\n3\n") << QStringLiteral("a1\nb2\nc3\n");
    QTest::newRow("CR LF lines lose their break")
        << QStringLiteral("1\r\n2\r\n3") << QStringLiteral("a1\nb2\nc3\n");
    QTest::newRow("one line goes to every caret") << QStringLiteral("-") << QStringLiteral("a-\nb-\nc-\n");
    // Two lines cannot be dealt out to three carets, so each caret receives the full text with its
    // inner line break.
    QTest::newRow("other line counts go whole to every caret")
        << QStringLiteral("x\ny") << QStringLiteral("ax\ny\nbx\ny\ncx\ny\n");
}

void SelectionsTest::pasteSpreadsOneLinePerCaret()
{
    QFETCH(QString, clipboard);
    QFETCH(QString, expected);
    Editor &editor = *m_editor;
    editor.setTextSilently(QStringLiteral("a\nb\nc\n"));
    caretsAt(editor, 0, 2, 1);
    QApplication::clipboard()->setText(clipboard);
    editor.paste();
    QCOMPARE(editor.text(), expected);
    QCOMPARE(editor.selectionCount(), 3);
    // A single undo must remove what was pasted at all three carets.
    editor.undo();
    QCOMPARE(editor.text(), QStringLiteral("a\nb\nc\n"));
}

void SelectionsTest::escapeGoesBackToOneCaret()
{
    Editor &editor = *m_editor;
    editor.setTextSilently(QStringLiteral("abc\ndef\nghi\n"));
    caretsAt(editor, 0, 2, 1);
    QTest::keyClick(&editor, Qt::Key_Escape);
    // The caret that survives is the one added last, on the third line, as the typed X shows.
    QCOMPARE(editor.selectionCount(), 1);
    QTest::keyClicks(&editor, QStringLiteral("X"));
    QCOMPARE(editor.text(), QStringLiteral("abc\ndef\ngXhi\n"));
}

void SelectionsTest::occurrencesAreAddedAsSelections()
{
    Editor &editor = *m_editor;
    editor.setTextSilently(QStringLiteral("foo bar Foo foo foobar foo\n"));
    // Column 1 is inside the first "foo", so the word has to be found around the caret and not
    // just to its right.
    editor.setCursorPosition(0, 1);
    // A caret alone takes its word; the next press adds the next whole-word, same-case match.
    editor.selectNextOccurrence();
    QCOMPARE(editor.selectionCount(), 1);
    QCOMPARE(editor.selectedText(), QStringLiteral("foo"));
    editor.selectNextOccurrence();
    QCOMPARE(editor.selectionCount(), 2);
    // The capitalised "Foo" at 8 is skipped, and the next match starts at 12.
    QCOMPARE(editor.selectionRanges(false).at(1).from, 12);

    editor.setCursorPosition(0, 1);
    editor.selectAllOccurrences();
    // The matches start at 0, 12 and 23; "Foo" and the beginning of "foobar" do not count.
    QCOMPARE(editor.selectionCount(), 3);
    QTest::keyClicks(&editor, QStringLiteral("x"));
    QCOMPARE(editor.text(), QStringLiteral("x bar Foo x foobar x\n"));
}

QTEST_MAIN(SelectionsTest)
#include "tst_selections.moc"
