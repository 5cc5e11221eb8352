/*
 * Drives a LogView with simulated keys and clicks on small files and compares caret, anchor, top
 * row and selected text with what the file's lines predict. The tests fetch their view through
 * openView, which writes m_path, builds a widget and waits until the document has finished
 * counting. From then on they turn line numbers into byte offsets with lineStart, which counts
 * lines from 0, while goToLine and caretLine count from 1. The file is written anew for each view,
 * and cleanup destroys the view before the next test starts.
 */
#include "logview/logview.h"
#include "testfiles.h"

#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;
using testsupport::writeBytes;

namespace {

// Line i of the text stands at 0-based index i - 1. The last line ends in a break too, so a view
// of count lines has one more, empty line at index count.
QByteArray numberedLines(int count)
{
    QByteArray bytes;
    for (int i = 1; i <= count; ++i)
        bytes += "line " + QByteArray::number(i) + "\n";
    return bytes;
}

} // namespace

class TestLogView : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup() { m_view.reset(); }

    void keysMoveTheCaret_data();
    void keysMoveTheCaret();
    void selectAllAndCopyTakeTheWholeFile();
    void clickAndShiftClickSelectLines();
    void goToLineShowsTheLine();
    void longLineIsWalkedInRows();
    void followingShowsAppendedLines();

private:
    void openView(const QByteArray &bytes);

    // Declared before m_view, so the folder is still there when a leftover view is destroyed.
    QTemporaryDir m_dir;
    QString m_path;
    std::unique_ptr<LogView> m_view;
};

void TestLogView::init()
{
    QVERIFY(m_dir.isValid());
    m_path = m_dir.filePath(QStringLiteral("view.log"));
}

void TestLogView::openView(const QByteArray &bytes)
{
    QVERIFY(writeBytes(m_path, bytes));
    m_view = std::make_unique<LogView>();
    m_view->resize(800, 400);
    QString error;
    QVERIFY2(m_view->openFile(m_path, &error), qPrintable(error));
    m_view->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_view.get()));
    // Counting goes on after openFile returns, so the event loop has to run until it is done; the
    // tests ask for line starts right afterwards.
    QTRY_VERIFY(!m_view->document()->isCounting());
}

void TestLogView::keysMoveTheCaret_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<int>("caretLine"); // the 0-based line whose start or end the caret is at
    QTest::addColumn<bool>("atLineEnd");
    QTest::addColumn<int>("anchorLine"); // -1 when nothing is selected

    QTest::newRow("Down twice") << QKeySequence(QStringLiteral("Down, Down")) << 2 << false << -1;
    // 1000 lines take the indexes 0 to 999, so index 1000 is the empty line after the last break.
    QTest::newRow("Ctrl+End goes to the empty last line")
        << QKeySequence(QStringLiteral("Ctrl+End")) << 1000 << false << -1;
    QTest::newRow("Ctrl+End then Ctrl+Home")
        << QKeySequence(QStringLiteral("Ctrl+End, Ctrl+Home")) << 0 << false << -1;
    QTest::newRow("End goes to the end of the line")
        << QKeySequence(QStringLiteral("Down, End")) << 1 << true << -1;
    QTest::newRow("Shift+Down selects a line")
        << QKeySequence(QStringLiteral("Down, Shift+Down")) << 2 << false << 1;
    QTest::newRow("Right past the end of a line goes to the next")
        << QKeySequence(QStringLiteral("End, Right")) << 1 << false << -1;
    QTest::newRow("Left at the start of a line goes to the end of the one before")
        << QKeySequence(QStringLiteral("Down, Left")) << 0 << true << -1;
}

void TestLogView::keysMoveTheCaret()
{
    QFETCH(QKeySequence, keys);
    QFETCH(int, caretLine);
    QFETCH(bool, atLineEnd);
    QFETCH(int, anchorLine);
    openView(numberedLines(1000));
    // A sequence holds several key presses, and each is sent as a click of its own with its
    // modifiers.
    for (int i = 0; i < keys.count(); ++i)
        QTest::keyClick(m_view.get(), keys[i].key(), keys[i].keyboardModifiers());
    const LogDocument *document = m_view->document();
    qint64 expected = document->lineStart(caretLine);
    if (atLineEnd)
        expected = document->lineStart(caretLine + 1) - 1;
    QCOMPARE(m_view->caretOffset(), expected);
    // With nothing selected the anchor has to sit on the caret.
    QCOMPARE(m_view->anchorOffset(), anchorLine < 0 ? expected : document->lineStart(anchorLine));
    // The caret's row is on screen.
    QVERIFY(m_view->topOffset() <= document->lineStart(caretLine));
    QCOMPARE(m_view->caretLine(), caretLine + 1);
}

void TestLogView::selectAllAndCopyTakeTheWholeFile()
{
    // The missing final break checks that the text after the last break is copied as well.
    const QByteArray bytes = numberedLines(300) + "last without break";
    openView(bytes);
    QTest::keyClick(m_view.get(), Qt::Key_A, Qt::ControlModifier);
    QTest::keyClick(m_view.get(), Qt::Key_C, Qt::ControlModifier);
    QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8(bytes));
}

void TestLogView::clickAndShiftClickSelectLines()
{
    openView(numberedLines(50));
    // Rows are as tall as the font's line; a click left of the text takes a row's start.
    const int rowHeight = QFontMetrics(m_view->font()).height();
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, {}, QPoint(1, rowHeight * 3 + rowHeight / 2));
    QCOMPARE(m_view->caretOffset(), m_view->document()->lineStart(3));
    QTest::mouseClick(m_view->viewport(), Qt::LeftButton, Qt::ShiftModifier, QPoint(1, rowHeight * 5 + 2));
    QCOMPARE(m_view->anchorOffset(), m_view->document()->lineStart(3));
    QCOMPARE(m_view->selectedText(), QStringLiteral("line 4\nline 5\n"));
}

void TestLogView::goToLineShowsTheLine()
{
    openView(numberedLines(100000));
    m_view->goToLine(76543);
    QCOMPARE(m_view->caretOffset(), m_view->document()->lineStart(76542));
    QCOMPARE(m_view->topOffset(), m_view->document()->lineStart(76542));
    // The last line is shown at the bottom, not at the top of an empty screen.
    m_view->goToLine(100001);
    QCOMPARE(m_view->caretLine(), 100001);
    // The last line has index 100000, so more than ten lines must be visible above it.
    QVERIFY(m_view->topOffset() < m_view->document()->lineStart(99990));
}

void TestLogView::longLineIsWalkedInRows()
{
    // The long line starts at offset 6, after "short" and its break, and fills exactly five rows,
    // so a sixth, empty row would show up as one Down too many.
    const QByteArray bytes = "short\n" + QByteArray(5 * LogDocument::rowBytes, 'x') + "\nafter\n";
    openView(bytes);
    QTest::keyClick(m_view.get(), Qt::Key_Down);
    QCOMPARE(m_view->caretOffset(), qint64(6));
    QTest::keyClick(m_view.get(), Qt::Key_Down);
    QCOMPARE(m_view->caretOffset(), 6 + LogDocument::rowBytes);
    // Five rows of the long line, then the next line.
    for (int i = 0; i < 4; ++i)
        QTest::keyClick(m_view.get(), Qt::Key_Down);
    QCOMPARE(m_view->caretOffset(), m_view->document()->lineStart(2));
    QCOMPARE(m_view->caretLine(), 3);
}

void TestLogView::followingShowsAppendedLines()
{
    openView(numberedLines(10));
    QSignalSpy following(m_view.get(), &LogView::followingChanged);
    m_view->setFollowing(true);
    QCOMPARE(following.count(), 1);
    QFile file(m_path);
    QVERIFY(file.open(QIODevice::Append));
    const QByteArray more = numberedLines(500).mid(numberedLines(10).size());
    QCOMPARE(file.write(more), more.size());
    file.close();
    const qint64 size = numberedLines(500).size();
    QTRY_COMPARE(m_view->document()->size(), size);
    QTRY_COMPARE(m_view->caretOffset(), size);
    // Scrolled along: the top row is far below the start.
    QVERIFY(m_view->topOffset() > m_view->document()->lineStart(400));
    QVERIFY(m_view->statusText().contains(QStringLiteral("folgt")));

    // Without auto-scroll the view stays where the user looks.
    m_view->setAutoScroll(false);
    m_view->goToLine(20);
    const qint64 top = m_view->topOffset();
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write("one more\n"), qint64(9));
    file.close();
    // Waits until the appended line has arrived; comparing the top row earlier would prove
    // nothing.
    QTRY_COMPARE(m_view->document()->size(), size + 9);
    QCOMPARE(m_view->topOffset(), top);
    QCOMPARE(m_view->caretLine(), 20);
}

// The widgets and the clipboard need a full QApplication, which this main creates.
QTEST_MAIN(TestLogView)
#include "tst_logview.moc"
