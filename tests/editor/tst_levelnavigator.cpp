/*
 * Drives LevelNavigator over the text of an Editor and checks the line it reports, whether the
 * search went past an end of the document, and where the caret stands afterwards. A small table
 * covers kind, direction and starting over; further cases take texts without a match and a text of
 * many slices. A search starts from the caret, so the caret is placed before start(), and the
 * answer comes through finished(), at once or from a later turn of the event loop.
 */
#include "editor/editor.h"
#include "editor/levelnavigator.h"

#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

using namespace velnora;
using Kind = LevelNavigator::Kind;

// Lets the data table carry Kind, since addColumn<Kind>() and QFETCH work through Qt's metatype
// system. The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(LevelNavigator::Kind)

namespace {

// Errors on lines 2 and 6, warnings on lines 3 and 7; line 4 only mentions errors.
const QByteArray fixture = "2027-01-03 10:00:00 INFO start\n"
                           "2027-01-03 10:00:01 DEBUG x\n"
                           "2027-01-03 10:00:02 ERROR disk\n"
                           "2027-01-03 10:00:03 WARN slow\n"
                           "2027-01-03 10:00:04 INFO errors=0 \"error\"\n"
                           "2027-01-03 10:00:05 INFO y\n"
                           "2027-01-03 10:00:06 FATAL gone\n"
                           "2027-01-03 10:00:07 Warning again";

void setText(Editor &editor, const QByteArray &bytes)
{
    // SCI_ADDTEXT inserts at the caret, so the old text goes first. It leaves the caret behind the
    // inserted bytes, on the last line, which is where a search starts unless the caller moves it.
    editor.SendScintilla(QsciScintillaBase::SCI_CLEARALL);
    editor.SendScintilla(QsciScintillaBase::SCI_ADDTEXT, bytes.size(), bytes.constData());
}

// Runs a search to its end and gives the line it reports and whether it started over.
std::pair<int, bool> search(LevelNavigator &navigator, Kind kind, bool forward)
{
    // The spy has to listen before start(), because a short search may answer inside that call.
    // wait() notices only later signals, so it is skipped when an answer is already recorded. A
    // timeout gives -2, which differs from the -1 of a search without a match.
    QSignalSpy finished(&navigator, &LevelNavigator::finished);
    navigator.start(kind, forward);
    if (finished.isEmpty() && !finished.wait(20000))
        return {-2, false};
    return {finished.first().at(0).toInt(), finished.first().at(1).toBool()};
}

} // namespace

class LevelNavigatorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void movesToTheNextLineOfItsKind_data();
    void movesToTheNextLineOfItsKind();
    void aDocumentWithoutErrorsKeepsTheCaret();
    void aLargeDocumentIsSearchedBetweenTurnsOfTheEventLoop();
};

void LevelNavigatorTest::movesToTheNextLineOfItsKind_data()
{
    QTest::addColumn<int>("caretLine");
    QTest::addColumn<Kind>("kind");
    QTest::addColumn<bool>("forward");
    QTest::addColumn<int>("line");
    QTest::addColumn<bool>("wrapped");

    QTest::newRow("next error from the top") << 0 << Kind::Error << true << 2 << false;
    QTest::newRow("next error skips words that only mention errors")
        << 2 << Kind::Error << true << 6 << false;
    QTest::newRow("next error after the last one starts over") << 6 << Kind::Error << true << 2 << true;
    QTest::newRow("previous error") << 5 << Kind::Error << false << 2 << false;
    QTest::newRow("previous error before the first starts over at the end")
        << 1 << Kind::Error << false << 6 << true;
    QTest::newRow("next warning") << 0 << Kind::Warning << true << 3 << false;
    QTest::newRow("next warning on an unterminated last line") << 4 << Kind::Warning << true << 7 << false;
    QTest::newRow("previous warning from the last line") << 7 << Kind::Warning << false << 3 << false;
    // Backwards from 3 there is no warning on 2, 1 or 0, so the search goes on from the end and
    // meets 7 before it is back at 3.
    QTest::newRow("the caret's own line is found last") << 3 << Kind::Warning << false << 7 << true;
}

void LevelNavigatorTest::movesToTheNextLineOfItsKind()
{
    QFETCH(int, caretLine);
    QFETCH(Kind, kind);
    QFETCH(bool, forward);
    QFETCH(int, line);
    QFETCH(bool, wrapped);

    Editor editor;
    setText(editor, fixture);
    // Column 3 rather than 0, so that the index of 0 checked below shows the caret was moved to
    // the start of the line found.
    editor.setCursorLineIndex(caretLine, 3);
    LevelNavigator navigator(&editor);
    QCOMPARE(search(navigator, kind, forward), std::make_pair(line, wrapped));
    int caret = -1;
    int index = -1;
    editor.getCursorPosition(&caret, &index);
    QCOMPARE(caret, line);
    QCOMPARE(index, 0);
}

void LevelNavigatorTest::aDocumentWithoutErrorsKeepsTheCaret()
{
    Editor editor;
    // Near misses for an error: a counter, INFORMATION, and the level in quotes. The wrap flag
    // stays false although the search has been all the way round.
    setText(editor, "INFO a\nWARN b\nerrors=3 INFORMATION\n\"ERROR\" in quotes\n");
    editor.setCursorLineIndex(2, 4);
    LevelNavigator navigator(&editor);
    for (const bool forward : {true, false}) {
        QCOMPARE(search(navigator, Kind::Error, forward), std::make_pair(-1, false));
        int line = -1;
        int index = -1;
        editor.getCursorPosition(&line, &index);
        QCOMPARE(line, 2);
        QCOMPARE(index, 4);
    }
    Editor empty;
    LevelNavigator emptyNavigator(&empty);
    QCOMPARE(search(emptyNavigator, Kind::Warning, true), std::make_pair(-1, false));
}

void LevelNavigatorTest::aLargeDocumentIsSearchedBetweenTurnsOfTheEventLoop()
{
    // Many slices of lines without an error, the only one at the very end: the search yields
    // to the event loop before it gets there, and still finds it.
    QByteArray text = QByteArray("2027-01-03 10:00:00 INFO nothing to see here, errors=0\n")
                          .repeated(int(40 * LevelNavigator::sliceBytes / 55));
    // No line break follows, so lineCount() - 1 is this line. The lines before it are 55 bytes
    // each, about 40 slices together.
    text += "2027-01-03 10:00:01 ERR last";
    Editor editor;
    setText(editor, text);
    const int lastLine = editor.lineCount() - 1;
    LevelNavigator navigator(&editor);
    QSignalSpy finished(&navigator, &LevelNavigator::finished);
    navigator.start(Kind::Error, true);
    // Answered at once only on a machine that reads 40 MB within one turn's budget.
    if (finished.isEmpty()) {
        QVERIFY(navigator.isRunning());
        QVERIFY(finished.wait(30000));
    }
    QCOMPARE(finished.first().at(0).toInt(), lastLine);
    // A new search calls off the one still running: only the second answers.
    editor.setCursorLineIndex(0, 0);
    // The first answer has to go, or the size of 1 awaited below would be reached before the new
    // search answers.
    finished.clear();
    navigator.start(Kind::Error, true);
    navigator.start(Kind::Error, false);
    QTRY_COMPARE_WITH_TIMEOUT(finished.size(), 1, 30000);
    QCOMPARE(finished.first().at(0).toInt(), lastLine);
    QCOMPARE(finished.first().at(1).toBool(), true);
}

QTEST_MAIN(LevelNavigatorTest)
#include "tst_levelnavigator.moc"
