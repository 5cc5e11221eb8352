// Timings of the line operations on a 100 MB log of a million lines (each with its undo), of
// toggling the comment of 100,000 selected lines, and of one key typed at 1,000 carets.
// Prints its figures; run it by hand (QT_QPA_PLATFORM=offscreen bench_editingcommands).
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "text/lineoperations.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <functional>

using namespace velnora;
using LineOperation = MainWindow::LineOperation;

// Lets the enum be a column of a QTest data table, whose cells are stored by meta type. The macro
// specialises a template of the global namespace, so it has to stay outside the unnamed namespace
// below.
Q_DECLARE_METATYPE(MainWindow::LineOperation)

namespace {

constexpr int logLines = 1000 * 1000;

// About 100 bytes a line; every seventh line repeats an earlier one and every third ends in
// blanks, so each operation has work all over the document.
QString makeLog()
{
    QString text;
    // A line takes 94 characters, or 97 where it ends in blanks, so 104 for each leaves room for
    // the whole log and the string does not grow while it is filled.
    text.reserve(qsizetype(logLines) * 104);
    for (int line = 0; line < logLines; ++line) {
        const int id = line % 7 == 0 ? line / 2 : line;
        text.append(
            QStringLiteral("2024-03-01 12:%1:%2.789 INFO  [worker-%3] request %4 handled in %5 ms by the "
                           "front end")
                .arg((id / 60) % 60, 2, 10, QLatin1Char('0'))
                .arg(id % 60, 2, 10, QLatin1Char('0'))
                .arg(id % 32, 2, 10, QLatin1Char('0'))
                .arg(id, 8, 10, QLatin1Char('0'))
                .arg(id % 997, 3));
        text.append(line % 3 == 0 ? QStringLiteral("   \n") : QStringLiteral("\n"));
    }
    return text;
}

// Runs the work on the calling thread and returns whole milliseconds. Events the work posts are
// not counted unless it processes them itself, which is why some callers time processEvents()
// separately.
qint64 timed(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.elapsed();
}

// The resident memory of this process in MiB.
qint64 residentMiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // The kernel gives the value in KiB after the label: "VmRSS:   204800 kB" loses its
    // six-character label, is trimmed to "204800 kB", and its first word divided by 1024 gives
    // 200. Where /proc is absent the result is -1.
    for (const QByteArray &line : status.readAll().split('\n'))
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong() / 1024;
    return -1;
}

} // namespace

// QTest runs the private slots in the order of their declaration. The log is built once and
// shared, but each test or data row that needs a window makes a new one, so undo history and word
// index do not carry over from one figure to the next.
class EditingCommandsBench : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Must come before the first window is built, so that standard paths asked for later lead
        // to the test locations and not to the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dataDir.isValid());
        m_log = makeLog();
        qInfo("log: %lld MB, %d lines", qint64(m_log.toUtf8().size()) / 1000000, logLines);
    }

    void pureSortOfAMillionLines();
    void lineOperationOnAMillionLines_data();
    void lineOperationOnAMillionLines();
    void commentOfAHundredThousandLines();
    void typingAtAThousandCarets();
    void completionWithAHundredMegabytesOpen();

private:
    QTemporaryDir m_dataDir;
    QString m_log;
};

// The transformations alone, on the UTF-8 bytes, without reading them from the editor and
// writing them back.
void EditingCommandsBench::pureSortOfAMillionLines()
{
    // The view below only points into these bytes, so they have to outlive every operation timed
    // here. Converting them first also keeps the conversion out of the figures.
    const QByteArray utf8 = m_log.toUtf8();
    const QByteArrayView view(utf8);
    using LineOperations::SortOrder;
    int lines = 0;
    const qint64 ascendingMs =
        timed([&] { lines = LineOperations::sortLines(view, SortOrder::Ascending).count; });
    // The log ends in a line feed, and the count must still be exactly 1,000,000: the empty rest
    // after the last line feed is not a line.
    QCOMPARE(lines, logLines);
    const qint64 foldedMs = timed([&] { LineOperations::sortLines(view, SortOrder::IgnoringCase); });
    const qint64 naturalMs = timed([&] { LineOperations::sortLines(view, SortOrder::Natural); });
    const qint64 duplicatesMs = timed([&] { LineOperations::removeDuplicateLines(view); });
    const qint64 blanksMs = timed([&] { LineOperations::removeTrailingBlanks(view); });
    qInfo("the operations alone on %d threads: sort %lld ms, ignoring case %lld ms, naturally %lld ms; "
          "duplicates %lld ms, trailing blanks %lld ms",
          QThread::idealThreadCount(), ascendingMs, foldedMs, naturalMs, duplicatesMs, blanksMs);
}

// QTest pairs this with the test of the same name and runs that once per row. The column names
// must match the QFETCH names there.
void EditingCommandsBench::lineOperationOnAMillionLines_data()
{
    QTest::addColumn<LineOperation>("operation");
    QTest::addColumn<bool>("wordsIndexed");
    QTest::newRow("sort ascending") << LineOperation::SortAscending << false;
    QTest::newRow("sort descending") << LineOperation::SortDescending << false;
    QTest::newRow("sort ignoring case") << LineOperation::SortIgnoringCase << false;
    QTest::newRow("sort naturally") << LineOperation::SortNatural << false;
    QTest::newRow("remove duplicate lines") << LineOperation::RemoveDuplicates << false;
    QTest::newRow("remove trailing blanks") << LineOperation::RemoveTrailingBlanks << false;
    QTest::newRow("reverse") << LineOperation::Reverse << false;
    // Once completion has been used, the words of the log are in its index too.
    QTest::newRow("sort ascending, words indexed") << LineOperation::SortAscending << true;
}

void EditingCommandsBench::lineOperationOnAMillionLines()
{
    QFETCH(LineOperation, operation);
    QFETCH(bool, wordsIndexed);
    MainWindow window(m_dataDir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Editor *editor = window.currentEditor();
    editor->setTextSilently(m_log);
    QCoreApplication::processEvents();
    // The body is empty because the call in the condition does the work, up to a second at a time,
    // until it reports that nothing is left. Rows without indexing stop at the first operand and
    // never call it.
    while (wordsIndexed && editor->indexMoreWords(QDeadlineTimer(1000))) {
    }
    const int before = editor->componentLength();

    const qint64 ms = timed([&] { window.runLineOperation(operation); });
    // Fails if the operation changed nothing, in which case the time would be meaningless and the
    // undo below would have nothing to take back.
    QVERIFY(editor->isUndoAvailable());
    // Work the operation left to the event loop is timed by itself, so that it neither hides in
    // the operation's figure nor slips into that of the undo.
    const qint64 eventsMs = timed([] { QCoreApplication::processEvents(); });
    const qint64 undoMs = timed([&] { editor->undo(); });
    QCOMPARE(editor->componentLength(), before);
    qInfo("%s: %lld ms (then events %lld ms), undo %lld ms; %s", QTest::currentDataTag(), ms, eventsMs,
          undoMs, qPrintable(window.statusBar()->currentMessage()));
}

void EditingCommandsBench::commentOfAHundredThousandLines()
{
    MainWindow window(m_dataDir.path());
    Editor *editor = window.currentEditor();
    // Toggling needs a language with a line comment. The checks below expect the "# " of bash.
    editor->setLanguageOverride(QStringLiteral("bash"));
    editor->setTextSilently(m_log);
    const long end = editor->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, 100000ul);
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0ul, end);
    const qint64 commentMs = timed([&] { window.toggleComment(false); });
    QVERIFY(editor->text(0).startsWith(QLatin1String("# ")));
    // The same call now has to take the comments off again, so it relies on the first one leaving
    // those lines selected.
    const qint64 uncommentMs = timed([&] { window.toggleComment(false); });
    QVERIFY(!editor->text(0).startsWith(QLatin1Char('#')));
    qInfo("comment 100,000 lines: %lld ms, uncomment %lld ms", commentMs, uncommentMs);
}

void EditingCommandsBench::typingAtAThousandCarets()
{
    MainWindow window(m_dataDir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Editor *editor = window.currentEditor();
    editor->setTextSilently(m_log);
    // Column 10 is just behind the date "2024-03-01", where the final check looks for the typed
    // letters.
    editor->setCursorPosition(0, 10);
    for (int i = 1; i < 1000; ++i)
        editor->addCaretOnNextLine(1);
    QCOMPARE(editor->selectionCount(), 1000);
    QCoreApplication::processEvents();
    qint64 longest = 0;
    qint64 total = 0;
    const QString keys = QStringLiteral("abcdefghij");
    for (const QChar key : keys) {
        // repaint() paints at once, where update() would only queue it, so each figure covers the
        // key and the drawing of its result.
        const qint64 ms = timed([&] {
            QTest::keyClick(editor, key.toLatin1());
            editor->viewport()->repaint();
        });
        longest = qMax(longest, ms);
        total += ms;
    }
    const qint64 backspaceMs = timed([&] {
        QTest::keyClick(editor, Qt::Key_Backspace);
        editor->viewport()->repaint();
    });
    QVERIFY(editor->text(999).startsWith(QStringLiteral("2024-03-01abcdefghi")));
    qInfo("typing at 1,000 carets of 100 MB: %lld ms a key on average, %lld ms at most; backspace %lld ms",
          total / keys.size(), longest, backspaceMs);
}

void EditingCommandsBench::completionWithAHundredMegabytesOpen()
{
    MainWindow window(m_dataDir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Editor *log = window.currentEditor();
    log->setTextSilently(m_log);
    // The log stays open in the first tab while typing happens in the empty second one, so the
    // words offered have to come from another document.
    window.newTab();
    Editor *editor = window.currentEditor();
    editor->setFocus();
    // While the log is still being read, the list offers what has been read so far.
    QTest::keyClicks(editor, QStringLiteral("re"));
    const qint64 earlyMs = timed([&] { QTest::keyClicks(editor, QStringLiteral("q")); });
    // Closes the list, if one is open, so that the keys typed later go into the text and not to
    // the list.
    editor->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
    // The log is read in the background; no turn of the event loop may take long.
    const qint64 residentBefore = residentMiB();
    qint64 longestTurn = 0;
    // The loop processes events until the log's index reports itself complete, timing each pass.
    // The sum is the time in the background, the longest pass the worst delay a user would feel.
    const qint64 indexMs = timed([&] {
        while (!log->wordsIndexed())
            longestTurn = qMax(longestTurn, timed([] { QCoreApplication::processEvents(); }));
    });
    qInfo("resident memory %lld MiB before the words are read, %lld MiB after; the index of the log "
          "holds %lld words in %lld MiB",
          residentBefore, residentMiB(), qint64(log->words().size()),
          qint64(log->words().memoryBytes() >> 20));
    // The blank ends the word typed before, so "re" starts a new prefix. The list is required to
    // be open this time, as the whole log has been read by now.
    QTest::keyClicks(editor, QStringLiteral(" re"));
    const qint64 firstMs = timed([&] { QTest::keyClicks(editor, QStringLiteral("q")); });
    QVERIFY(editor->isListActive());
    editor->SendScintilla(QsciScintillaBase::SCI_AUTOCCANCEL);
    QTest::keyClicks(editor, QStringLiteral(" wo"));
    const qint64 laterMs = timed([&] { QTest::keyClicks(editor, QStringLiteral("r")); });
    QVERIFY(editor->isListActive());
    // Request numbers are padded to eight digits, so those below 100,000, such as 00042000, begin
    // with "000". The figure covers all four keys, the blank included.
    const qint64 manyMs = timed([&] { QTest::keyClicks(editor, QStringLiteral(" 000")); });
    qInfo("completion popup with 100 MB open: %lld ms while it is read (%lld ms in the background, "
          "%lld ms the longest turn of the event loop); then first %lld ms, next %lld ms; a prefix of "
          "thousands of words %lld ms",
          earlyMs, indexMs, longestTurn, firstMs, laterMs, manyMs);
}

QTEST_MAIN(EditingCommandsBench)
#include "bench_editingcommands.moc"
