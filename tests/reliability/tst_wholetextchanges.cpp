// Operations that replace much or all of the text (line tools, their undo) and the copy a
// snapshot takes of a large text while the user types: no position from before a change may
// reach the editing component after it (the component ends the process on a range past its
// text), and no key may send the copy back to its start.

#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "ui/commandpalette.h"
#include "windowfixture.h"

#include <QAction>
#include <QApplication>
#include <QFile>
#include <QLineEdit>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;
using LineOperation = MainWindow::LineOperation;

Q_DECLARE_METATYPE(MainWindow::LineOperation)

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size();
}

QAction *actionNamed(MainWindow &window, const QString &text)
{
    const QList<QAction *> actions = window.findChildren<QAction *>();
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// Slices the editor needs to copy its whole text with a key typed at its start before each.
int copySlices(Editor &editor, bool typing)
{
    int slices = 1;
    while (!editor.copyWholeText(QDeadlineTimer(0)) && slices < 1000) {
        if (typing)
            QTest::keyClick(&editor, Qt::Key_X);
        ++slices;
    }
    return slices;
}

} // namespace

class WholeTextChangesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init() { QVERIFY(m_fixture.reset()); }

    void lineOperationsAmongRowsWithTheCaretAtTheEnd_data();
    void lineOperationsAmongRowsWithTheCaretAtTheEnd();
    void sortUndoAndSortAgainOnALargeLog();
    void typingAtTheStartKeepsTheWholeCopyGoing();

private:
    testsupport::WindowFixture m_fixture;
};

void WholeTextChangesTest::lineOperationsAmongRowsWithTheCaretAtTheEnd_data()
{
    QTest::addColumn<LineOperation>("operation");
    QTest::addColumn<QByteArray>("expected");
    const QByteArray longLine = QByteArray(40000, 'z') + ' ';
    QTest::newRow("sort") << LineOperation::SortAscending << "a\na\nb  \n" + longLine + '\n';
    QTest::newRow("sort descending") << LineOperation::SortDescending << longLine + "\nb  \na\na\n";
    QTest::newRow("remove duplicates") << LineOperation::RemoveDuplicates << "b  \n" + longLine + "\na\n";
    QTest::newRow("reverse") << LineOperation::Reverse << "a\na\n" + longLine + "\nb  \n";
    QTest::newRow("trailing blanks") << LineOperation::RemoveTrailingBlanks
                                     << "b\n" + longLine.chopped(1) + "\na\na\n";
}

void WholeTextChangesTest::lineOperationsAmongRowsWithTheCaretAtTheEnd()
{
    QFETCH(LineOperation, operation);
    QFETCH(QByteArray, expected);
    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Editor *editor = window.currentEditor();
    const QByteArray text = "b  \n" + QByteArray(40000, 'z') + " \na\na\n";
    const QString path = m_fixture.dataFile(QStringLiteral("long.txt"));
    QVERIFY(writeFile(path, text));
    QString error;
    QVERIFY2(editor->loadFile(path, &error), qPrintable(error));
    QVERIFY(editor->showsLongLinesInRows());
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);
    QCOMPARE(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS), long(editor->componentLength()));
    window.runLineOperation(operation);
    QCOMPARE(editor->utf8Text(), expected);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QTRY_COMPARE(editor->utf8Text(), text);
}

void WholeTextChangesTest::sortUndoAndSortAgainOnALargeLog()
{
    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Editor *editor = window.currentEditor();
    // Lines in no order, long enough that the caret's column is counted from the bytes.
    QByteArray text;
    for (int i = 0; text.size() < 10 << 20; ++i)
        text += "2026-12-22 05:41:07 worker-" + QByteArray::number((i * 7919) % 100003) +
                " INFO request handled in " + QByteArray::number(i % 997) + " ms\n";
    text += QByteArray(5000, 'x');
    const QString path = m_fixture.dataFile(QStringLiteral("big.log"));
    QVERIFY(writeFile(path, text));
    QString error;
    QVERIFY2(editor->loadFile(path, &error), qPrintable(error));
    editor->setFocus();
    QTest::keyClick(editor, Qt::Key_End, Qt::ControlModifier);

    QAction *sort = actionNamed(window, QStringLiteral("&Aufsteigend sortieren"));
    QVERIFY(sort);
    sort->trigger();
    const QByteArray sorted = editor->utf8Text();
    QVERIFY(sorted != text);
    QTest::keyClick(editor, Qt::Key_Z, Qt::ControlModifier);
    QTRY_VERIFY(editor->utf8Text() == text);

    // The second sort from the palette, with the keys a user presses.
    QTest::keyClick(editor, Qt::Key_P, Qt::ControlModifier | Qt::ShiftModifier);
    auto *palette = window.findChild<CommandPalette *>();
    QVERIFY(palette && palette->isVisible());
    auto *filter = palette->findChild<QLineEdit *>();
    QVERIFY(filter);
    QTest::keyClicks(filter, sort->text().remove(u'&'));
    QTest::keyClick(filter, Qt::Key_Return);
    QTRY_VERIFY(!palette->isVisible());
    QTRY_VERIFY(editor->utf8Text() == sorted);
}

void WholeTextChangesTest::typingAtTheStartKeepsTheWholeCopyGoing()
{
    QByteArray text;
    while (text.size() < 8 << 20)
        text += "2026-12-22 05:41:07 INFO worker request handled in 42 ms\n";
    Editor editor;
    editor.show();
    editor.setTextSilently(QString::fromLatin1(text));
    const int untouched = copySlices(editor, false);
    QCOMPARE(editor.takeWholeText(), text);

    // A key at the start before each slice: the copy follows it and goes on.
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, 0l);
    const int typed = copySlices(editor, true);
    QVERIFY2(typed <= untouched + 2,
             qPrintable(QStringLiteral("%1 slices, %2 without typing").arg(typed).arg(untouched)));
    const QByteArray copied = editor.takeWholeText();
    QVERIFY(copied.startsWith(QByteArray(typed - 1, 'x') + text.left(100)));
    QVERIFY(copied == editor.utf8Text());
}

QTEST_MAIN(WholeTextChangesTest)
#include "tst_wholetextchanges.moc"
