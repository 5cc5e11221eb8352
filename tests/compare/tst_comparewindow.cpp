/*
 * Tests the compare window from outside: give it two texts, wait for its compared signal, then
 * read the hunks, the summary or the two views. A side that comes from a tab is passed together
 * with its Editor, and taking a change over writes into that editor; a side passed with a null
 * editor can't be written. The comparison arrives through the event loop, so a successful takeover
 * is followed by another wait before the hunks are read again. The last test opens no window and
 * measures the diff colours of both palettes.
 */
#include "compare/comparewindow.h"
#include "compare/diffcolors.h"
#include "editor/editor.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>
#include <QScrollBar>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QTranslator>

using namespace velnora;

namespace {

diff::CompareSide plainSide(const QByteArray &text)
{
    diff::CompareSide side;
    side.title = QStringLiteral("other");
    side.text = text;
    return side;
}

// The result has to outlive later edits of the editor. A returned view is therefore copied, as
// QByteArray(data, size) makes a deep copy, and a filled buffer is returned as it is.
QByteArray editorText(const Editor &editor)
{
    QByteArray copy;
    const QByteArrayView text = editor.searchText(&copy);
    return copy.isEmpty() ? QByteArray(text.data(), text.size()) : copy;
}

} // namespace

class CompareWindowTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Keeps standard paths in Qt's test locations, away from the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        // Counted texts take their German forms from the catalogue, as the program loads it.
        QVERIFY(m_german.load(QStringLiteral(":/i18n/velnora_de.qm")));
        // The application stores just the pointer, so the translator is a member that lives as
        // long as the tests.
        QCoreApplication::installTranslator(&m_german);
    }
    void takingEveryChangeOverMakesTheTabEqual_data();
    void takingEveryChangeOverMakesTheTabEqual();
    void aSideThatIsNoTabTakesNothing();
    void viewsScrollTogetherAcrossInsertedLines();
    void markedLinesStayReadable_data();
    void markedLinesStayReadable();

private:
    QTranslator m_german;
};

void CompareWindowTest::takingEveryChangeOverMakesTheTabEqual_data()
{
    QTest::addColumn<QByteArray>("tab");
    QTest::addColumn<QByteArray>("other");
    QTest::addColumn<bool>("crLf");
    QTest::addColumn<QByteArray>("expected");

    QTest::newRow("a changed line and an added one")
        << QByteArray("a\nb\nc\n") << QByteArray("a\nB\nc\nd\n") << false << QByteArray("a\nB\nc\nd\n");
    // The break after "a" has to go along with the removed lines, or the tab would end in "a\n".
    QTest::newRow("lines removed at the end without a final break")
        << QByteArray("a\nb\nc") << QByteArray("a") << false << QByteArray("a");
    // Here the break belongs before the new "c" and none may follow it.
    QTest::newRow("a line added after a last line without a break")
        << QByteArray("a\nb") << QByteArray("a\nb\nc") << false << QByteArray("a\nb\nc");
    QTest::newRow("lines removed at the start")
        << QByteArray("x\ny\na\n") << QByteArray("a\n") << false << QByteArray("a\n");
    QTest::newRow("everything replaced")
        << QByteArray("one\ntwo\n") << QByteArray("three\n") << false << QByteArray("three\n");
    // The tab ends with CR LF and the other text with LF, yet no hunk may remain, so the kind of
    // line break does not count as a difference.
    QTest::newRow("a CR LF tab keeps its breaks for lines from an LF text")
        << QByteArray("a\r\nb\r\n") << QByteArray("a\nx\ny\nb\n") << true
        << QByteArray("a\r\nx\r\ny\r\nb\r\n");
}

void CompareWindowTest::takingEveryChangeOverMakesTheTabEqual()
{
    QFETCH(QByteArray, tab);
    QFETCH(QByteArray, other);
    QFETCH(bool, crLf);
    QFETCH(QByteArray, expected);

    Editor editor;
    editor.setLineEnding(crLf ? EolCrLf : EolLf, false);
    editor.setText(QString::fromUtf8(tab));
    CompareWindow window(CompareWindow::sideOf(&editor), &editor, plainSide(other), nullptr, lightPalette(),
                         QFont());
    QSignalSpy compared(&window, &CompareWindow::compared);
    // wait() counts signals that arrive while it runs, so it relies on the first comparison not
    // being finished inside the constructor.
    QVERIFY(compared.wait());
    // Hunk 0 disappears once taken over and the next one moves up to index 0. In the first row "b"
    // becomes "B" in round one and "d" is added in round two. The limit of 10 ends the loop if a
    // hunk refuses to go, and the check below then fails.
    for (int round = 0; round < 10 && !window.comparison().hunks.empty(); ++round) {
        window.goToChange(0);
        QVERIFY(window.takeOverInto(CompareWindow::Left));
        QVERIFY(compared.wait());
    }
    QCOMPARE(editorText(editor), expected);
    QVERIFY(window.comparison().hunks.empty());
    // One undo step per change taken over, the first undo brings the last change back.
    editor.undo();
    QVERIFY(editorText(editor) != expected);
}

void CompareWindowTest::aSideThatIsNoTabTakesNothing()
{
    Editor editor;
    editor.setText(QStringLiteral("a\nb\n"));
    CompareWindow window(CompareWindow::sideOf(&editor), &editor, plainSide("a\nc\n"), nullptr, darkPalette(),
                         QFont());
    QSignalSpy compared(&window, &CompareWindow::compared);
    QVERIFY(compared.wait());
    // A change is already current after the first comparison, so the refusal below is not for want
    // of a selected one.
    QCOMPARE(window.currentChange(), 0);
    QVERIFY(!window.takeOverInto(CompareWindow::Right));
    // Compares just the part before the dash. The changed line b to c counts once as added and
    // once as removed, which also covers the German singular.
    QCOMPARE(window.summary().left(window.summary().indexOf(QStringLiteral(" — "))),
             QStringLiteral("1 Änderung: 1 Zeile hinzugefügt, 1 entfernt"));

    // A tab edited after the comparison is compared again rather than patched at stale offsets.
    editor.setText(QStringLiteral("z\na\nb\n"));
    QVERIFY(!window.takeOverInto(CompareWindow::Left));
    QVERIFY(compared.wait());
    QCOMPARE(editorText(editor), QByteArray("z\na\nb\n"));
    // "z" is removed at the start and "b" changed to "c" at the end; the common "a" between them
    // keeps these apart as two hunks.
    QCOMPARE(window.comparison().hunks.size(), size_t(2));
}

void CompareWindowTest::viewsScrollTogetherAcrossInsertedLines()
{
    QByteArray left;
    QByteArray right;
    for (int line = 0; line < 2000; ++line) {
        left += "line " + QByteArray::number(line) + '\n';
        right += "line " + QByteArray::number(line) + '\n';
        if (line == 99)
            for (int extra = 0; extra < 25; ++extra)
                right += "inserted " + QByteArray::number(extra) + '\n';
    }
    CompareWindow window(plainSide(left), nullptr, plainSide(right), nullptr, lightPalette(), QFont());
    QSignalSpy compared(&window, &CompareWindow::compared);
    window.show();
    QVERIFY(compared.wait());
    QCOMPARE(window.summary().left(window.summary().indexOf(QStringLiteral(" — "))),
             QStringLiteral("1 Änderung: 25 Zeilen hinzugefügt, 0 entfernt"));
    QsciScintilla *leftView = window.view(CompareWindow::Left);
    QsciScintilla *rightView = window.view(CompareWindow::Right);
    leftView->verticalScrollBar()->setValue(1000);
    QTRY_COMPARE(rightView->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 1025L);
    rightView->verticalScrollBar()->setValue(50);
    QTRY_COMPARE(leftView->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 50L);
    // Inside the inserted lines the left side waits at the line they follow.
    rightView->verticalScrollBar()->setValue(110);
    QTRY_COMPARE(leftView->SendScintilla(QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), 100L);
}

void CompareWindowTest::markedLinesStayReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark theme") << true;
    QTest::newRow("light theme") << false;
}

void CompareWindowTest::markedLinesStayReadable()
{
    QFETCH(bool, dark);
    const ThemePalette palette = dark ? darkPalette() : lightPalette();
    const DiffColors colors = diffColors(palette);
    for (const QColor &background :
         {colors.removedLine, colors.addedLine, colors.removedWord, colors.addedWord})
        QVERIFY2(contrastRatio(palette.text, background) >= 4.5, qPrintable(background.name()));
    // The words stand out from their lines, and the lines from the plain text area.
    QVERIFY(contrastRatio(colors.removedWord, colors.removedLine) > 1.2);
    QVERIFY(contrastRatio(colors.addedWord, colors.addedLine) > 1.2);
    // Against the plain background a different colour is enough; no minimum contrast is asked for
    // here.
    QVERIFY(colors.removedLine != palette.bg && colors.addedLine != palette.bg);
}

QTEST_MAIN(CompareWindowTest)
#include "tst_comparewindow.moc"
