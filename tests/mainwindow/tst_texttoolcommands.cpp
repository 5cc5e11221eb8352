/*
 * Drives the window's text tools (removing and reducing blank lines, removing line breaks,
 * converting code points, formatting JSON, inserting symbols) and checks what each leaves in the
 * document, status bar, undo history and settings file. A test stores any settings it needs, then
 * builds a MainWindow over the fixture's data directory, sets a document and calls the tool.
 * Settings have to be written before the window is built, and the answer to a modal dialog has to
 * be registered before the call that opens it. The free helpers at the top set up text and
 * selections and judge the undo state; the fixture is the only state the tests share, and it is
 * reset before each run.
 */
#include "app/startup.h"
#include "dialogs/symboldialog.h"
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "testsupport.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QInputDialog>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;

namespace {

// Selects from one character offset to another (a caret alone when they are equal).
void select(Editor *editor, const QString &text, int from, int to)
{
    // Scintilla counts positions in UTF-8 bytes while the tests count QString units, so the text
    // before each offset is encoded to measure it. In "x→y" offset 2 is byte 4, because the arrow
    // takes three bytes. An offset must not fall inside a surrogate pair.
    const long fromByte = long(text.left(from).toUtf8().size());
    const long toByte = long(text.left(to).toUtf8().size());
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, fromByte, toByte);
}

// A fresh document: the text without undo history and unmodified, as after loading.
Editor *editorWith(MainWindow &window, const QString &text)
{
    // Reuses the window's current tab, so that tab must exist. The clean state left here is the
    // baseline that verifyOneUndoStep() and verifyUntouched() measure against.
    Editor *editor = window.currentEditor();
    editor->setTextSilently(text);
    return editor;
}

QString statusText(MainWindow &window)
{
    // Gives only the temporary message, and an empty string when none is showing, so isEmpty()
    // serves as the check that a tool stayed silent.
    return window.statusBar()->currentMessage();
}

// The edit was one undo step: a single undo restores the text and leaves nothing to undo.
void verifyOneUndoStep(Editor *editor, const QString &before)
{
    // A failing check returns from this helper alone: the calling test runs on, though it is still
    // recorded as failed.
    QVERIFY(editor->isModified());
    QVERIFY(editor->isUndoAvailable());
    editor->undo();
    QCOMPARE(editor->text(), before);
    // A tool that edits line by line would be caught here or one line earlier, since one undo
    // would bring back only part of the text.
    QVERIFY(!editor->isUndoAvailable());
}

// Comparing the text is not enough: a tool that replaced it with an identical copy would still
// leave an undo step and a modified mark.
void verifyUntouched(Editor *editor, const QString &before)
{
    QCOMPARE(editor->text(), before);
    QVERIFY(!editor->isModified());
    QVERIFY(!editor->isUndoAvailable());
}

// Answers the next "reduce blank lines" dialog with a value (or cancels it with -1) and
// remembers what it offered.
void answerReduceDialog(int keep, int *offered = nullptr, int *maximum = nullptr)
{
    // The lambda runs later, inside the dialog's own event loop, so the variables behind both
    // pointers must live until the tool returns. If no dialog opens they keep their initial value,
    // which is why callers start them at -1.
    testsupport::onNextModal([keep, offered, maximum](QWidget *modal) {
        auto *dialog = qobject_cast<QInputDialog *>(modal);
        // An unexpected modal is closed, as the test would otherwise wait in its event loop for an
        // answer.
        if (!dialog) {
            modal->close();
            return;
        }
        // Read before setIntValue() below overwrites the value on offer.
        if (offered)
            *offered = dialog->intValue();
        if (maximum)
            *maximum = dialog->intMaximum();
        if (keep < 0) {
            dialog->reject();
            return;
        }
        dialog->setIntValue(keep);
        dialog->accept();
    });
}

QString character(char32_t value)
{
    // A value above U+FFFF becomes two QString units: 0x1F600 gives a string of size 2 that takes
    // four bytes in UTF-8.
    return QString::fromUcs4(&value, 1);
}

const QString rightArrow = QStringLiteral("\u2192");

} // namespace

// Qt Test runs a slot once for each row that its _data twin adds, and each row builds its own
// window.
class TextToolCommandsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Points the standard paths at test locations, so that a run leaves the user's own
        // configuration alone.
        QStandardPaths::setTestModeEnabled(true);
        // The English catalogue picks singular and plural forms of the counted messages.
        installTranslators(*qApp, QStringLiteral("en"));
        // The source strings are German. Checking one translation here makes a missing catalogue
        // fail at once instead of as a mismatch in every later message.
        QCOMPARE(MainWindow::tr("Keine Leerzeilen gefunden"), QStringLiteral("No blank lines found"));
    }
    // Called before each test function and each data row. The tests that expect defaults, such as
    // the 1 offered by the reduce dialog, depend on no setting surviving from the run before.
    void init() { QVERIFY(m_fixture.reset()); }

    void eachToolIsOneUndoStepWithItsMessage_data();
    void eachToolIsOneUndoStepWithItsMessage();
    void removingLineBreaksNeedsASelection();
    void reduceDialogOffersTheStoredValueCappedAt100();
    void cancellingTheReduceDialogChangesNothing();
    void aReadOnlyLiveTabRefusesEveryTool_data();
    void aReadOnlyLiveTabRefusesEveryTool();
    void codePointBeforeTheCaretBecomesItsCharacter_data();
    void codePointBeforeTheCaretBecomesItsCharacter();
    void altXConvertsWhatWasJustTyped();
    void formattingJsonTakesASelectionThatIsAValue_data();
    void formattingJsonTakesASelectionThatIsAValue();
    void insertedSymbolsLeadTheRecentList();
    void recentListKeepsThe32NewestWithoutDuplicates();
    void symbolDialogReadsTheStoredListAndRefreshesAtOnce();
    void returnInTheSymbolDialogInsertsIntoTheTab();

private:
    testsupport::WindowFixture m_fixture;
    // Reads the stored setting and not the window's memory, so a comparison also proves that the
    // list was written. The newest symbol comes first.
    QStringList storedRecent() const
    {
        return m_fixture.setting(QStringLiteral("symbols/recent")).toStringList();
    }
    Editor *openLiveTab(MainWindow &window, const QByteArray &content);
};

// Writes a file, opens it as a tab and starts live mode on it. Any failing step returns null, so
// the caller has to check the result before using it.
Editor *TextToolCommandsTest::openLiveTab(MainWindow &window, const QByteArray &content)
{
    const QString path = m_fixture.dataFile(QStringLiteral("growing.log"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(content) != content.size())
        return nullptr;
    // Flushes the buffered content; otherwise the window could read a file that is still short or
    // empty.
    file.close();
    if (!window.openFile(path))
        return nullptr;
    // Relies on openFile() having made the new tab the current one.
    Editor *editor = window.currentEditor();
    QString error;
    if (!editor->startLive(&error)) {
        qWarning() << error;
        return nullptr;
    }
    return editor;
}

void TextToolCommandsTest::eachToolIsOneUndoStepWithItsMessage_data()
{
    QTest::addColumn<QString>("tool");
    // The answer for the reduce dialog; the other tools ignore it.
    QTest::addColumn<int>("keep");
    QTest::addColumn<QString>("text");
    QTest::addColumn<int>("from"); // selection in characters; -1: none
    QTest::addColumn<int>("to");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");

    const QString remove = QStringLiteral("remove");
    const QString reduce = QStringLiteral("reduce");
    const QString strip = QStringLiteral("strip");
    const QString spaces = QStringLiteral("spaces");

    // Between "a" and "b" lie an empty line and one of two spaces and a tab; both go, hence the
    // count of 2.
    QTest::newRow("removing counts white-space-only lines as blank")
        << remove << 0 << QStringLiteral("a\n\n  \t\nb\n") << -1 << -1 << QStringLiteral("a\nb\n")
        << QStringLiteral("2 blank lines removed");
    QTest::newRow("removing one blank line reports the singular")
        << remove << 0 << QStringLiteral("a\r\n\r\nb") << -1 << -1 << QStringLiteral("a\r\nb")
        << QStringLiteral("1 blank line removed");
    // Offsets 3 to 7 cover "b" and the three breaks after it, ending just before "c". The two
    // blank lines in there go, while the one before "b" and the one after "c" stay.
    QTest::newRow("removing works on the selected lines only")
        << remove << 0 << QStringLiteral("a\n\nb\n\n\nc\n\n") << 3 << 7 << QStringLiteral("a\n\nb\nc\n\n")
        << QStringLiteral("2 blank lines removed");
    QTest::newRow("removing without blank lines changes nothing")
        << remove << 0 << QStringLiteral("a\nb\n") << -1 << -1 << QStringLiteral("a\nb\n")
        << QStringLiteral("No blank lines found");

    // Four breaks in a row make three blank lines; keeping one leaves two surplus.
    QTest::newRow("reducing to one keeps the first blank line of a run")
        << reduce << 1 << QStringLiteral("a\n\n\n\nb") << -1 << -1 << QStringLiteral("a\n\nb")
        << QStringLiteral("2 surplus blank lines removed");
    QTest::newRow("reducing to zero removes every blank line")
        << reduce << 0 << QStringLiteral("a\n\n\n\nb") << -1 << -1 << QStringLiteral("a\nb")
        << QStringLiteral("3 surplus blank lines removed");
    QTest::newRow("reducing keeps the white space of the kept line")
        << reduce << 1 << QStringLiteral("a\n \t\n\t\nb") << -1 << -1 << QStringLiteral("a\n \t\nb")
        << QStringLiteral("1 surplus blank line removed");
    // The three breaks are CR LF, CR LF and a lone CR. The lone CR ends a blank line of its own,
    // and that second one is the line dropped.
    QTest::newRow("reducing mixed breaks keeps the first blank line with its CR LF")
        << reduce << 1 << QStringLiteral("a\r\n\r\n\rb") << -1 << -1 << QStringLiteral("a\r\n\r\nb")
        << QStringLiteral("1 surplus blank line removed");
    // Two blank lines with a limit of two: the expected text equals the input, so the row is also
    // checked for leaving no undo step.
    QTest::newRow("reducing runs within the limit changes nothing")
        << reduce << 2 << QStringLiteral("a\n\n\nb") << -1 << -1 << QStringLiteral("a\n\n\nb")
        << QStringLiteral("No blank lines to reduce");

    // CR LF is two characters but one line ending, so the selection of six characters holds two
    // endings and not three.
    QTest::newRow("line breaks of the selection are removed")
        << strip << 0 << QStringLiteral("a\r\nb\nc") << 0 << 6 << QStringLiteral("abc")
        << QStringLiteral("2 line endings removed");
    QTest::newRow("one line break reports the singular")
        << strip << 0 << QStringLiteral("x a\nb y") << 2 << 5 << QStringLiteral("x ab y")
        << QStringLiteral("1 line ending removed");
    QTest::newRow("line breaks become spaces")
        << spaces << 0 << QStringLiteral("a\r\nb\nc") << 0 << 6 << QStringLiteral("a b c")
        << QStringLiteral("2 line endings removed");
    // The blank already in front of the break serves as the separator, so "a", blank, break, "b"
    // does not end up with two spaces.
    QTest::newRow("no second space after a trailing blank")
        << spaces << 0 << QStringLiteral("a \nb") << 0 << 4 << QStringLiteral("a b")
        << QStringLiteral("1 line ending removed");
    QTest::newRow("a run of breaks becomes one space but each break counts")
        << spaces << 0 << QStringLiteral("a\n\n\nb") << 0 << 5 << QStringLiteral("a b")
        << QStringLiteral("3 line endings removed");
    // The selection starts and ends with a break. Only the break between "a" and "b" has selected
    // text on both sides and becomes a space, yet all three are counted.
    QTest::newRow("breaks at the selection's edges go without spaces")
        << spaces << 0 << QStringLiteral("x\na\nb\ny") << 1 << 6 << QStringLiteral("xa by")
        << QStringLiteral("3 line endings removed");
    // The selection stops at offset 3, right before the only break, which therefore lies outside
    // it.
    QTest::newRow("a selection without breaks changes nothing")
        << strip << 0 << QStringLiteral("abc\ndef") << 0 << 3 << QStringLiteral("abc\ndef")
        << QStringLiteral("No line endings in the selection");
}

void TextToolCommandsTest::eachToolIsOneUndoStepWithItsMessage()
{
    QFETCH(QString, tool);
    QFETCH(int, keep);
    QFETCH(QString, text);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, expected);
    QFETCH(QString, message);

    MainWindow window(m_fixture.dataDir());
    Editor *editor = editorWith(window, text);
    // Rows with -1 run without a selection, where the blank line tools work on the whole document.
    if (from >= 0)
        select(editor, text, from, to);

    if (tool == QLatin1String("remove")) {
        window.removeBlankLines();
    } else if (tool == QLatin1String("reduce")) {
        // Has to come first: collapseBlankLines() does not return until its modal dialog has been
        // answered.
        answerReduceDialog(keep);
        window.collapseBlankLines();
    } else {
        window.removeLineBreaks(tool == QLatin1String("spaces"));
    }

    QCOMPARE(editor->text(), expected);
    QCOMPARE(statusText(window), message);
    // Equal texts mark the rows where the tool finds nothing to do; these must not even leave an
    // empty undo step.
    if (expected == text) {
        verifyUntouched(editor, text);
        return;
    }
    if (tool == QLatin1String("strip") || tool == QLatin1String("spaces")) {
        // The transformed text stays selected; what lay outside the selection is unchanged.
        const qsizetype after = text.size() - to;
        // The length is what remains of the result once the unchanged ends are taken off. For "x
        // a\nb y" selected from 2 to 5, two characters follow the selection; the result "x ab y"
        // has six, so mid(2, 6 - 2 - 2) gives "ab".
        QCOMPARE(editor->selectedText(), expected.mid(from, expected.size() - from - after));
    }
    // Must stay last, because it undoes the edit that the checks above look at.
    verifyOneUndoStep(editor, text);
}

void TextToolCommandsTest::removingLineBreaksNeedsASelection()
{
    MainWindow window(m_fixture.dataDir());
    const QString text = QStringLiteral("a\nb\nc");
    Editor *editor = editorWith(window, text);
    // Both variants can share one document, since each pass has to leave it untouched.
    for (bool withSpaces : {false, true}) {
        // Without this the message of the first pass would satisfy the check of the second.
        window.statusBar()->clearMessage();
        window.removeLineBreaks(withSpaces);
        QCOMPARE(statusText(window),
                 QStringLiteral("Select the text whose line endings should be removed first"));
        verifyUntouched(editor, text);
    }
}

void TextToolCommandsTest::reduceDialogOffersTheStoredValueCappedAt100()
{
    {
        // The inner scope destroys this QSettings, which writes the value to the file before the
        // window is built and reads it.
        QSettings settings(m_fixture.settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("tools/blankLinesKeep"), 250);
    }
    MainWindow window(m_fixture.dataDir());
    const QString text = QStringLiteral("a\n\n\n\nb");
    Editor *editor = editorWith(window, text);

    int offered = -1;
    int maximum = -1;
    answerReduceDialog(2, &offered, &maximum);
    window.collapseBlankLines();
    // The stored 250 lies above the dialog's maximum, so 100 is what the user sees.
    QCOMPARE(offered, 100);
    QCOMPARE(maximum, 100);
    // Three blank lines with two kept: one goes, and the next step starts from the remaining two.
    QCOMPARE(editor->text(), QStringLiteral("a\n\n\nb"));
    // Accepting the dialog stores the answer at once, replacing the 250 that was out of range.
    QCOMPARE(m_fixture.setting(QStringLiteral("tools/blankLinesKeep")).toInt(), 2);

    // The next use offers the value chosen last.
    answerReduceDialog(0, &offered);
    window.collapseBlankLines();
    QCOMPARE(offered, 2);
    QCOMPARE(editor->text(), QStringLiteral("a\nb"));
    QCOMPARE(m_fixture.setting(QStringLiteral("tools/blankLinesKeep")).toInt(), 0);
}

void TextToolCommandsTest::cancellingTheReduceDialogChangesNothing()
{
    MainWindow window(m_fixture.dataDir());
    const QString text = QStringLiteral("a\n\n\n\nb");
    Editor *editor = editorWith(window, text);

    int offered = -1;
    answerReduceDialog(-1, &offered);
    window.collapseBlankLines();
    QCOMPARE(offered, 1); // the default
    verifyUntouched(editor, text);
    // Cancelling is silent, unlike a run that finds no blank lines, which reports that.
    QVERIFY(statusText(window).isEmpty());
    // Opened anew to look at the file itself: the value that was merely offered must not be
    // written.
    QVERIFY(!QSettings(m_fixture.settingsPath(), QSettings::IniFormat)
                 .contains(QStringLiteral("tools/blankLinesKeep")));
}

void TextToolCommandsTest::aReadOnlyLiveTabRefusesEveryTool_data()
{
    QTest::addColumn<QString>("tool");
    QTest::addColumn<QString>("message"); // how the status bar's text begins
    const QString refused = QStringLiteral("The tab is read-only (live mode) – the text stays unchanged");
    QTest::newRow("removing blank lines") << QStringLiteral("removeBlankLines") << refused;
    QTest::newRow("reducing blank lines, without asking") << QStringLiteral("collapseBlankLines") << refused;
    // This row gets a selection first, so that the refusal stems from the read-only tab and not
    // from a missing selection, which has a message of its own.
    QTest::newRow("removing the selection's line breaks") << QStringLiteral("removeLineBreaks") << refused;
    QTest::newRow("inserting a symbol")
        << QStringLiteral("insertSymbol")
        << QStringLiteral("Nothing can be inserted here – the tab is read-only (live mode)");
    // The code-point command refuses the live tab with its own hint.
    QTest::newRow("converting a code point")
        << QStringLiteral("convertCodePoint") << QStringLiteral("No code point before the cursor");
}

void TextToolCommandsTest::aReadOnlyLiveTabRefusesEveryTool()
{
    QFETCH(QString, tool);
    QFETCH(QString, message);
    MainWindow window(m_fixture.dataDir());
    editorWith(window, QString());
    // Puts one known symbol in the recent list while the tab is still editable. The last check can
    // then tell that the refused insertion below added nothing.
    window.insertSymbol(rightArrow);
    QCOMPARE(storedRecent(), QStringList{rightArrow});
    Editor *editor = openLiveTab(window, "a\n\n\nb\n");
    QVERIFY(editor);
    QVERIFY(editor->isReadOnly());
    // Taken after live mode has started, so it is the text the tool actually meets.
    const QString text = editor->text();
    // Clears whatever earlier steps left in the status bar, so that the message checked below
    // comes from the tool.
    window.statusBar()->clearMessage();

    int offered = -1;
    if (tool == QLatin1String("removeBlankLines")) {
        window.removeBlankLines();
    } else if (tool == QLatin1String("collapseBlankLines")) {
        // The dialog is not expected, but if it did open it would be answered instead of blocking
        // the test, and the changed value of offered would give it away.
        answerReduceDialog(0, &offered, nullptr);
        window.collapseBlankLines();
    } else if (tool == QLatin1String("removeLineBreaks")) {
        editor->selectAll();
        window.removeLineBreaks(true);
    } else if (tool == QLatin1String("insertSymbol")) {
        window.insertSymbol(character(0x2605));
    } else {
        editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
        window.convertCodePointBeforeCursor();
    }
    // A failure prints the actual message, which startsWith() alone would not show.
    QVERIFY2(statusText(window).startsWith(message), qPrintable(statusText(window)));
    QCOMPARE(offered, -1); // the reduce dialog was not even shown
    QCOMPARE(editor->text(), text);
    QVERIFY(!editor->isModified());
    QCOMPARE(storedRecent(), QStringList{rightArrow});
}

void TextToolCommandsTest::codePointBeforeTheCaretBecomesItsCharacter_data()
{
    QTest::addColumn<QString>("before"); // the document up to the caret
    QTest::addColumn<QString>("after");  // the rest of the document
    // Empty in the rows where the command must refuse.
    QTest::addColumn<QString>("expectedBefore");

    // "x" is no hexadecimal digit, so the run of digits before the caret starts at the 1.
    QTest::newRow("bare digits after a letter give an emoji")
        << QStringLiteral("x1F600") << QString() << QStringLiteral("x") + character(0x1F600);
    QTest::newRow("a lower-case prefix gives A")
        << QStringLiteral("u+0041") << QString() << QStringLiteral("A");
    // With the prefix a control character is accepted, whereas the bare digits 1B further down are
    // refused.
    QTest::newRow("the prefix form admits a tab")
        << QStringLiteral("a U+0009") << QStringLiteral(" b") << QStringLiteral("a \t");
    QTest::newRow("in the middle of a later line")
        << QStringLiteral("first line\nsee 2192") << QStringLiteral(" here\nlast")
        << QStringLiteral("first line\nsee ") + rightArrow;
    // The emoji is one character on screen, two QString units and four UTF-8 bytes, so any mix-up
    // of these counts would replace the wrong range.
    QTest::newRow("after an emoji on the same line")
        << character(0x1F600) + QStringLiteral("U+20AC") << QString()
        << character(0x1F600) + QStringLiteral("\u20AC");

    // Whether one digit or both are taken, B and 1B are control codes.
    QTest::newRow("bare 1B gives only control values") << QStringLiteral("1B") << QString() << QString();
    // U+D800 is the first surrogate, half of a UTF-16 pair and no character by itself.
    QTest::newRow("a surrogate is rejected") << QStringLiteral("U+D800") << QString() << QString();
    QTest::newRow("nothing before the caret") << QString() << QStringLiteral("2192") << QString();
    // Only "00" stands on the caret's line; read across the break, the digits would spell 1F600.
    QTest::newRow("digits of the previous line do not count")
        << QStringLiteral("1F6\n00") << QString() << QString();
}

void TextToolCommandsTest::codePointBeforeTheCaretBecomesItsCharacter()
{
    QFETCH(QString, before);
    QFETCH(QString, after);
    QFETCH(QString, expectedBefore);

    MainWindow window(m_fixture.dataDir());
    const QString text = before + after;
    Editor *editor = editorWith(window, text);
    // Equal offsets place a bare caret at the seam between the two parts.
    select(editor, text, int(before.size()), int(before.size()));

    window.convertCodePointBeforeCursor();
    if (expectedBefore.isEmpty()) {
        verifyUntouched(editor, text);
        QCOMPARE(statusText(window),
                 QStringLiteral("No code point before the cursor – type e.g. “U+2192” or “1F600” "
                                "and press Alt+X"));
        return;
    }
    QCOMPARE(editor->text(), expectedBefore + after);
    QVERIFY(!editor->hasSelectedText());
    // The caret has to end up right behind the new character, counted in bytes: after "x" and an
    // emoji that is 1 + 4 = 5.
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS),
             long(expectedBefore.toUtf8().size()));
    QVERIFY(statusText(window).isEmpty());
    verifyOneUndoStep(editor, text);
}

void TextToolCommandsTest::altXConvertsWhatWasJustTyped()
{
    MainWindow window(m_fixture.dataDir());
    window.show();
    // Key events and the Alt+X shortcut need an active window, unlike the direct calls in the
    // other tests.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Editor *editor = window.currentEditor();
    editor->setFocus();
    QTest::keyClicks(editor, QStringLiteral("a U+2192"));
    QTest::keySequence(editor, QKeySequence(QStringLiteral("Alt+X")));
    QCOMPARE(editor->text(), QStringLiteral("a \u2192"));
    QTest::keyClicks(editor, QStringLiteral("b"));
    QCOMPARE(editor->text(), QStringLiteral("a \u2192b"));
    // The first undo takes back the "b", the second the conversion. The typed code point is then
    // whole again, which shows that converting did not merge with the typing around it.
    editor->undo();
    editor->undo();
    QCOMPARE(editor->text(), QStringLiteral("a U+2192"));
}

void TextToolCommandsTest::formattingJsonTakesASelectionThatIsAValue_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("selected");
    QTest::addColumn<QString>("expected");
    QTest::addColumn<QString>("message");
    const QString json = QStringLiteral("{\"a\":[1,2],\"b\":{\"c\":3}}");
    const QString whole =
        QStringLiteral("{\n  \"a\": [\n    1,\n    2\n  ],\n  \"b\": {\n    \"c\": 3\n  }\n}");
    const QString wholeNote =
        QStringLiteral("The selection is not a value by itself – the whole document was formatted");
    // The nested object is laid out as if it stood alone: its closing brace returns to column 0,
    // and the text around it keeps its single line.
    QTest::newRow("an object selected is formatted alone")
        << json << QStringLiteral("{\"c\":3}") << QStringLiteral("{\"a\":[1,2],\"b\":{\n  \"c\": 3\n}}")
        << QStringLiteral("Selection formatted");
    // Taken alone, "b" in its quotes would parse as a JSON string, but in this document it is a
    // key and not a value.
    QTest::newRow("a key a search left stands for the whole document")
        << json << QStringLiteral("\"b\"") << whole << wholeNote;
    QTest::newRow("a piece of an array stands for the whole document")
        << json << QStringLiteral("[1,") << whole << wholeNote;
    // Builds one line of nearly 35,000 characters: 3000 numbered objects and a last one to search
    // for. The same loop below builds the expected layout, with the objects indented by two spaces
    // and their members by four.
    QString longLine = QStringLiteral("[");
    for (int i = 0; i < 3000; ++i)
        longLine += QStringLiteral("{\"id\":%1},").arg(i);
    longLine += QStringLiteral("{\"id\":\"last\"}]");
    QString longFormatted = QStringLiteral("[");
    for (int i = 0; i < 3000; ++i)
        longFormatted += QStringLiteral("\n  {\n    \"id\": %1\n  },").arg(i);
    longFormatted += QStringLiteral("\n  {\n    \"id\": \"last\"\n  }\n]");
    QTest::newRow("a match in a line shown in rows stands for the whole document")
        << longLine << QStringLiteral("\"last\"") << longFormatted << wholeNote;
}

void TextToolCommandsTest::formattingJsonTakesASelectionThatIsAValue()
{
    QFETCH(QString, text);
    QFETCH(QString, selected);
    QFETCH(QString, expected);
    QFETCH(QString, message);
    MainWindow window(m_fixture.dataDir());
    Editor *editor = window.currentEditor();
    // The expected texts use "\n", so the line ending mode is fixed here and does not depend on
    // the platform.
    editor->setEolMode(QsciScintilla::EolUnix);
    editor->setTextSilently(text);
    const qsizetype from = text.lastIndexOf(selected);
    QVERIFY(from >= 0);
    // Character offsets can serve as byte positions here because the rows are pure ASCII, which is
    // why select() is not needed. A row with other characters would have to go through it.
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, ulong(from), long(from + selected.size()));
    // Confirms the selection before the tool runs, so that a wrong range does not pass for a
    // formatting error.
    QCOMPARE(editor->selectedText(), selected);
    window.formatDocument(false);
    QCOMPARE(statusText(window), message);
    QCOMPARE(QString::fromUtf8(editor->utf8Text()), expected);
}

void TextToolCommandsTest::insertedSymbolsLeadTheRecentList()
{
    MainWindow window(m_fixture.dataDir());
    const QString text = QStringLiteral("a b c");
    Editor *editor = editorWith(window, text);

    // Selects the "b", which the symbol must replace and not merely precede.
    select(editor, text, 2, 3);
    window.insertSymbol(rightArrow);
    QCOMPARE(editor->text(), QStringLiteral("a \u2192 c"));
    QVERIFY(!editor->hasSelectedText());
    verifyOneUndoStep(editor, text);
    // The check above undid the insertion; redoing it brings the arrow back for the next step.
    editor->redo();

    select(editor, editor->text(), 0, 0);
    window.insertSymbol(character(0x1F600));
    QCOMPARE(editor->text(), character(0x1F600) + QStringLiteral("a \u2192 c"));
    // Newest first. The arrow is listed although its insertion was undone and redone in between.
    QCOMPARE(storedRecent(), (QStringList{character(0x1F600), rightArrow}));

    // The same symbol again moves to the front instead of appearing twice.
    window.insertSymbol(rightArrow);
    QCOMPARE(storedRecent(), (QStringList{rightArrow, character(0x1F600)}));
    // Symbols differing only in case are different symbols.
    window.insertSymbol(QStringLiteral("É"));
    window.insertSymbol(QStringLiteral("é"));
    QCOMPARE(storedRecent(),
             (QStringList{QStringLiteral("é"), QStringLiteral("É"), rightArrow, character(0x1F600)}));
}

void TextToolCommandsTest::recentListKeepsThe32NewestWithoutDuplicates()
{
    MainWindow window(m_fixture.dataDir());
    editorWith(window, QString());
    QStringList expected;
    // Inserts 33 symbols, U+2190 to U+21B0, one more than the list holds. Prepending to the
    // expected list mirrors its newest-first order.
    for (char32_t value = 0x2190; value < 0x2190 + 33; ++value) {
        window.insertSymbol(character(value));
        expected.prepend(character(value));
    }
    expected.removeLast(); // the 33rd distinct symbol drops the oldest
    QCOMPARE(storedRecent(), expected);
    QVERIFY(!storedRecent().contains(character(0x2190)));

    // Inserting an entry already present in a full list must move it to the front without pushing
    // out the last one, so the size stays at 32.
    const QString middle = expected.at(10);
    window.insertSymbol(middle);
    expected.removeAt(10);
    expected.prepend(middle);
    QCOMPARE(storedRecent(), expected);
    QCOMPARE(storedRecent().size(), 32);
}

void TextToolCommandsTest::symbolDialogReadsTheStoredListAndRefreshesAtOnce()
{
    {
        QSettings settings(m_fixture.settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("symbols/recent"), QStringList{QStringLiteral("€"), rightArrow});
    }
    MainWindow window(m_fixture.dataDir());
    editorWith(window, QString());
    // The dialog is created on first use, not together with the window.
    QVERIFY(!window.findChild<SymbolDialog *>());

    window.showSymbolDialog();
    auto *dialog = window.findChild<SymbolDialog *>();
    QVERIFY(dialog);
    QVERIFY(dialog->isVisible());
    QCOMPARE(dialog->recent(), (QStringList{QStringLiteral("€"), rightArrow}));
    // Both widgets are looked up by object name, so renaming them in the dialog breaks this test.
    auto *combo = dialog->findChild<QComboBox *>(QStringLiteral("blockCombo"));
    auto *grid = dialog->findChild<QTableWidget *>(QStringLiteral("symbolGrid"));
    combo->setCurrentIndex(SymbolDialog::recentIndex);
    QCOMPARE(grid->item(0, 0)->text(), QStringLiteral("€"));

    // The insertion comes from the window while the dialog is open. The grid must follow without
    // being reopened, moving the two stored symbols one cell to the right.
    window.insertSymbol(character(0x1F600));
    QCOMPARE(grid->item(0, 0)->text(), character(0x1F600));
    QCOMPARE(grid->item(0, 1)->text(), QStringLiteral("€"));
    QCOMPARE(grid->item(0, 2)->text(), rightArrow);

    // Closing only hides the dialog; the next opening shows the same one as it was left.
    dialog->close();
    QVERIFY(!dialog->isVisible());
    window.showSymbolDialog();
    // A second dialog would show up here as a count of 2.
    QCOMPARE(window.findChildren<SymbolDialog *>().size(), 1);
    QVERIFY(dialog->isVisible());
    QCOMPARE(combo->currentIndex(), SymbolDialog::recentIndex);
}

void TextToolCommandsTest::returnInTheSymbolDialogInsertsIntoTheTab()
{
    MainWindow window(m_fixture.dataDir());
    Editor *editor = editorWith(window, QStringLiteral("ab"));
    // Puts the caret between the two letters, so the result shows that the dialog inserts at the
    // editor's caret and not at an end of the text.
    select(editor, QStringLiteral("ab"), 1, 1);
    window.show();
    window.showSymbolDialog();
    auto *dialog = window.findChild<SymbolDialog *>();
    // The null check comes first, so a missing dialog fails the test before the wait uses the
    // pointer.
    QVERIFY(dialog && QTest::qWaitForWindowExposed(dialog));
    auto *field = dialog->findChild<QLineEdit *>(QStringLiteral("codePointField"));

    QTest::keyClicks(field, QStringLiteral("U+2192"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(editor->text(), QStringLiteral("a\u2192b"));
    // Return inserts but leaves the dialog open, ready for the next symbol.
    QVERIFY(dialog->isVisible());

    field->clear();
    // A surrogate has to be refused here too: neither the document nor the recent list may change.
    QTest::keyClicks(field, QStringLiteral("D800"));
    QTest::keyClick(field, Qt::Key_Return);
    QCOMPARE(editor->text(), QStringLiteral("a\u2192b"));
    QCOMPARE(storedRecent(), QStringList{rightArrow});
}

// Supplies main() with a QApplication, which widget tests need. The moc file is included below
// because the Q_OBJECT class is declared in this source file.
QTEST_MAIN(TextToolCommandsTest)
#include "tst_texttoolcommands.moc"
