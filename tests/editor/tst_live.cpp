/*
 * Runs the editor's live mode against a real file in a temporary directory. The cases give the
 * editor a path, call startLive(), then append to, replace or remove the file and call pollLive()
 * by hand, so each step has one TailStatus to check. Besides the text they check what must hold
 * along with it: read-only state, caret, undo, and the disk stamp that later decides whether the
 * file counts as changed. The path in m_log is set anew for every test, but the file itself is
 * left to the test to write.
 */
#include "document/document.h"
#include "editor/editor.h"
#include "testfiles.h"
#include "text/wordindex.h"
#include "textfile/textcodec.h"

#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;
using testsupport::writeBytes;

namespace {

// Longer than the head the follower compares, so later writes count as appended.
const QByteArray logStart = "2024-03-01 12:00:00 first line of the followed log file, long enough\n";

bool appendBytes(const QString &path, const QByteArray &bytes)
{
    // The file is closed when it goes out of scope, which flushes it, so the bytes can be read by
    // the time the caller polls.
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

// A byte offset into the component's text, not a line or column, so it compares directly with
// componentLength() to tell whether the caret is at the end.
int caretPosition(const Editor &editor)
{
    return int(editor.SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
}

} // namespace

class TestLive : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();
    void cleanup();

    void refusesToStartWithoutAFile_data();
    void refusesToStartWithoutAFile();
    void showsTheWholeFileReadOnly();
    void showsAppendedText();
    void showsACharacterSplitOverTwoWritesOnce();
    void reloadsATruncatedFile();
    void reportsAMissingFileOnce();
    void keepsTheViewWithoutAutoScroll();
    void stopStampsWhatWasRead();
    void refusesAFileTooLarge();
    void showsALongLineInRowsAndGoesOn();
    void leavesTheWordsOfAnAppendToTheSlices();

private:
    QTemporaryDir *m_dir = nullptr;
    QString m_log;
};

// Runs before every test and every data row. Only the path is prepared: the row for a file that
// does not exist relies on nothing having been written there.
void TestLive::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    m_log = m_dir->filePath(QStringLiteral("app.log"));
}

void TestLive::cleanup()
{
    // Deleting the QTemporaryDir also removes the directory with the log in it, so no test sees
    // the file of another.
    delete m_dir;
    m_dir = nullptr;
}

void TestLive::refusesToStartWithoutAFile_data()
{
    QTest::addColumn<bool>("untitled");
    QTest::addColumn<QString>("error");
    // The messages are compared in full, so a change of their wording in the editor has to be made
    // here too.
    QTest::newRow("an untitled document")
        << true << QStringLiteral("Der Live-Modus braucht eine Datei auf dem Datenträger.");
    QTest::newRow("a file that does not exist") << false << QStringLiteral("Die Datei ist nicht vorhanden.");
}

void TestLive::refusesToStartWithoutAFile()
{
    QFETCH(bool, untitled);
    QFETCH(QString, error);

    Editor editor;
    editor.setTextSilently(QStringLiteral("unsaved"));
    if (!untitled)
        editor.setFilePath(m_log);
    QString errorText;
    // A refused start has to leave the editor as it was: the unsaved text stays and can still be
    // edited, and a poll outside live mode reports Unchanged.
    QVERIFY(!editor.startLive(&errorText));
    QCOMPARE(errorText, error);
    QVERIFY(!editor.isLive());
    QVERIFY(!editor.isReadOnly());
    QCOMPARE(editor.utf8Text(), QByteArray("unsaved"));
    QCOMPARE(editor.pollLive(), TailStatus::Unchanged);
}

void TestLive::showsTheWholeFileReadOnly()
{
    // The first line ends in LF and the second in CRLF: the mode expected below is LF, while the
    // text has to keep both endings as they are.
    const QString text = QString::fromUtf8(logStart) + QStringLiteral("zweite Zeile mit Umlauten äöü\r\n");
    QVERIFY(writeBytes(m_log, TextCodec::encode(text, TextCodec::Utf16LE, true)));
    Editor editor;
    QVERIFY(editor.loadFile(m_log));
    // The typed text is not in the file, so it has to be gone once live mode has read the file
    // afresh, along with its undo step and the modified mark.
    QTest::keyClicks(&editor, QStringLiteral("local edit"));
    // Created after the typing, so that only signals sent by startLive() are counted.
    QSignalSpy changes(&editor, &Editor::contentChanged);

    QString error;
    QVERIFY2(editor.startLive(&error), qPrintable(error));
    QVERIFY(editor.isLive());
    QVERIFY(editor.isReadOnly());
    QCOMPARE(QString::fromUtf8(editor.utf8Text()), text);
    QCOMPARE(editor.encodingName(), TextCodec::Utf16LE);
    QVERIFY(editor.hasBom());
    QCOMPARE(editor.eolMode(), EolLf);
    QVERIFY(!editor.isModified());
    QVERIFY(!editor.isUndoAvailable());
    QCOMPARE(caretPosition(editor), editor.componentLength());
    QCOMPARE(changes.count(), 0);
    // The stamp counts bytes on disk, here UTF-16 with a BOM, and so differs from the length of
    // the UTF-8 text in the component.
    QCOMPARE(editor.diskStamp().size, QFileInfo(m_log).size());

    QTest::keyClicks(&editor, QStringLiteral("typed"));
    QVERIFY(!editor.insertText(QStringLiteral("inserted")));
    QCOMPARE(QString::fromUtf8(editor.utf8Text()), text);
}

void TestLive::showsAppendedText()
{
    QVERIFY(writeBytes(m_log, logStart));
    Editor editor;
    // The path alone is enough, without loadFile(): startLive() reads the contents itself.
    editor.setFilePath(m_log);
    QVERIFY(editor.startLive());
    QSignalSpy changes(&editor, &Editor::contentChanged);
    QCOMPARE(editor.pollLive(), TailStatus::Unchanged);

    QVERIFY(appendBytes(m_log, "appended line\n"));
    QCOMPARE(editor.pollLive(), TailStatus::Appended);
    QCOMPARE(editor.utf8Text(), logStart + "appended line\n");
    QCOMPARE(caretPosition(editor), editor.componentLength());
    QVERIFY(editor.isReadOnly());
    QVERIFY(!editor.isModified());
    QVERIFY(!editor.isUndoAvailable());
    // Text that arrives from the file is not announced as a content change, just as it sets
    // neither the modified mark nor an undo step.
    QCOMPARE(changes.count(), 0);
    QCOMPARE(editor.diskStamp().size, QFileInfo(m_log).size());
    QCOMPARE(editor.pollLive(), TailStatus::Unchanged);
}

void TestLive::showsALongLineInRowsAndGoesOn()
{
    QVERIFY(writeBytes(m_log, logStart));
    Editor editor;
    editor.setFilePath(m_log);
    QVERIFY(editor.startLive());
    // The log is replaced by one holding a line longer than the component lays out quickly,
    // and then grows on that line and after it.
    const QByteArray longLine(17 << 20, 'x');
    QVERIFY(writeBytes(m_log, "new head\n" + longLine));
    // The file has grown, yet it is not taken for an append, because its beginning is no longer
    // the one followed before.
    QCOMPARE(editor.pollLive(), TailStatus::Reloaded);
    QVERIFY(editor.isLive());
    QVERIFY(editor.showsLongLinesInRows());
    QVERIFY(appendBytes(m_log, "yz\nafter\n"));
    QCOMPARE(editor.pollLive(), TailStatus::Appended);
    // The text comes back without the breaks between rows, and the append continues the long line
    // instead of starting a new one.
    QCOMPARE(editor.utf8Text(), "new head\n" + longLine + "yz\nafter\n");
    // Lines of the file, not rows: the head, the long line with yz, "after", and the empty line
    // behind the last break.
    QCOMPARE(editor.lineCount(), 4);
    QCOMPARE(editor.diskState(), DiskState::Unchanged);
}

void TestLive::showsACharacterSplitOverTwoWritesOnce()
{
    QVERIFY(writeBytes(m_log, logStart));
    Editor editor;
    editor.setFilePath(m_log);
    QVERIFY(editor.startLive());

    // The euro sign is E2 82 AC in UTF-8. Its first two bytes are read but held back, so the poll
    // reports Appended and shows only "price "; the third byte completes the character at the next
    // poll.
    QVERIFY(appendBytes(m_log, "price \xE2\x82"));
    QCOMPARE(editor.pollLive(), TailStatus::Appended);
    QCOMPARE(editor.utf8Text(), logStart + "price ");
    QVERIFY(appendBytes(m_log, "\xAC"));
    QCOMPARE(editor.pollLive(), TailStatus::Appended);
    QCOMPARE(QString::fromUtf8(editor.utf8Text()), QString::fromUtf8(logStart) + QStringLiteral("price €"));
}

void TestLive::reloadsATruncatedFile()
{
    QVERIFY(writeBytes(m_log, logStart + "more\nand more\n"));
    Editor editor;
    editor.setFilePath(m_log);
    QVERIFY(editor.startLive());

    // 46 bytes in place of 83, so the file is now shorter than what has been read and cannot be
    // continued from there.
    const QByteArray rotated = "2024-03-02 00:00:00 a new log after rotation\r\n";
    QVERIFY(writeBytes(m_log, rotated));
    QCOMPARE(editor.pollLive(), TailStatus::Reloaded);
    QCOMPARE(editor.utf8Text(), rotated);
    QCOMPARE(editor.eolMode(), EolCrLf);
    QVERIFY(editor.isReadOnly());
    QVERIFY(!editor.isUndoAvailable());
    QCOMPARE(caretPosition(editor), editor.componentLength());

    // A new log without a line break yet takes the platform's ending, not decoding's CRLF.
    QVERIFY(writeBytes(m_log, "starting"));
    QCOMPARE(editor.pollLive(), TailStatus::Reloaded);
    QCOMPARE(editor.utf8Text(), QByteArray("starting"));
    QCOMPARE(editor.eolMode(), TextCodec::platformDefaultEol());
}

void TestLive::reportsAMissingFileOnce()
{
    QVERIFY(writeBytes(m_log, logStart));
    Editor editor;
    editor.setFilePath(m_log);
    QVERIFY(editor.startLive());

    QVERIFY(QFile::remove(m_log));
    QCOMPARE(editor.pollLive(), TailStatus::Missing);
    // The file is still gone, but the loss is reported only at the first poll. Live mode stays on
    // with the old text, which lets it pick the file up again when it returns.
    QCOMPARE(editor.pollLive(), TailStatus::Unchanged);
    QCOMPARE(editor.utf8Text(), logStart);
    QVERIFY(editor.isLive());

    QVERIFY(writeBytes(m_log, "back again with other contents\n"));
    QCOMPARE(editor.pollLive(), TailStatus::Reloaded);
    QCOMPARE(editor.utf8Text(), QByteArray("back again with other contents\n"));
}

void TestLive::keepsTheViewWithoutAutoScroll()
{
    QByteArray lines = logStart;
    // Far more lines than a view 200 pixels high can show, so that there is room to scroll.
    for (int i = 0; i < 200; ++i)
        lines += "line " + QByteArray::number(i) + "\n";
    QVERIFY(writeBytes(m_log, lines));
    Editor editor;
    editor.resize(400, 200);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    editor.setFilePath(m_log);
    // Set before startLive(), which would otherwise put the caret at the end of the text.
    editor.setAutoScroll(false);
    QVERIFY(editor.startLive());
    QCOMPARE(caretPosition(editor), 0);
    editor.setCursorPosition(3, 2);
    editor.setFirstVisibleLine(2);
    const int caret = caretPosition(editor);

    QVERIFY(appendBytes(m_log, "appended below\n"));
    QCOMPARE(editor.pollLive(), TailStatus::Appended);
    QVERIFY(editor.utf8Text().endsWith("appended below\n"));
    QCOMPARE(caretPosition(editor), caret);
    QCOMPARE(editor.firstVisibleLine(), 2);

    // Switching it back on jumps to the end at once, without waiting for the next poll.
    editor.setAutoScroll(true);
    QCOMPARE(caretPosition(editor), editor.componentLength());
    QVERIFY(editor.firstVisibleLine() > 2);
}

void TestLive::stopStampsWhatWasRead()
{
    QVERIFY(writeBytes(m_log, logStart));
    Editor editor;
    editor.setFilePath(m_log);
    QVERIFY(editor.startLive());
    QVERIFY(appendBytes(m_log, "polled\n"));
    QCOMPARE(editor.pollLive(), TailStatus::Appended);
    // Taken between the two appends: this is the size that has been read, and the stamp has to
    // keep it after the second write.
    const qint64 readSize = QFileInfo(m_log).size();

    QVERIFY(appendBytes(m_log, "written after the last poll\n"));
    // Stopping does not read the rest. A stamp with the file's current size would hide the unread
    // line, as the file would then count as unchanged.
    editor.stopLive();
    QVERIFY(!editor.isLive());
    QVERIFY(!editor.isReadOnly());
    QVERIFY(!editor.isModified());
    QCOMPARE(editor.diskStamp().size, readSize);
    QCOMPARE(editor.utf8Text(), logStart + "polled\n");
    // The missing tail makes the file count as changed, so the external-change check
    // brings it in.
    QCOMPARE(editor.diskState(), DiskState::Changed);
    QCOMPARE(editor.pollLive(), TailStatus::Unchanged);

    QTest::keyClicks(&editor, QStringLiteral("x"));
    QVERIFY(editor.isModified());
}

void TestLive::refusesAFileTooLarge()
{
    QFile sparse(m_log);
    QVERIFY(sparse.open(QIODevice::WriteOnly));
    // Sets the length without writing contents, which costs little room where the file system
    // supports sparse files. A file of exactly maxDocumentBytes is already refused, so the limit
    // itself is outside the permitted range.
    QVERIFY(sparse.resize(Editor::maxDocumentBytes));
    sparse.close();

    Editor editor;
    editor.setFilePath(m_log);
    QString error;
    QVERIFY(!editor.startLive(&error));
    QVERIFY2(error.contains(QStringLiteral("GB")), qPrintable(error));
    QVERIFY(!editor.isLive());
}

// An append does not read its words at once (a fast log would hold the window up for them at
// every piece); the slices read them later, the word the append continues counted whole.
void TestLive::leavesTheWordsOfAnAppendToTheSlices()
{
    // No line break at the end, so the last word is still open when it is first counted, as
    // "unfini".
    QVERIFY(writeBytes(m_log, logStart + "the last word is unfini"));
    Editor editor;
    QVERIFY(editor.loadFile(m_log));
    QVERIFY(editor.startLive());
    // Each call reads a further slice and returns false once nothing is left, so the loop ends
    // with the whole text indexed.
    while (editor.indexMoreWords(QDeadlineTimer(QDeadlineTimer::Forever))) {
    }
    QVERIFY(editor.wordsIndexed());
    QCOMPARE(editor.words().occurrences(QStringLiteral("unfini")), 1);

    // "shed" completes the open word. The lines after it repeat one word 20000 times, which makes
    // its count easy to check.
    QByteArray appended = "shed\n";
    for (int line = 0; line < 20000; ++line)
        appended += "appended words " + QByteArray::number(line % 50) + " more\n";
    QVERIFY(appendBytes(m_log, appended));
    QCOMPARE(editor.pollLive(), TailStatus::Appended);
    // Straight after the poll the new text is shown but its words are not counted yet.
    QVERIFY(!editor.wordsIndexed());
    QCOMPARE(editor.words().occurrences(QStringLiteral("appended")), 0);
    while (editor.indexMoreWords(QDeadlineTimer(QDeadlineTimer::Forever))) {
    }
    // An index built in one go over the same text is the yardstick: slices that lost a word or cut
    // one in two would give another size.
    WordIndex fresh;
    fresh.add(QString::fromUtf8(editor.utf8Text()));
    QCOMPARE(editor.words().size(), fresh.size());
    // The count of the half word has to be taken back when the append extends it, or both "unfini"
    // and "unfinished" would remain.
    QCOMPARE(editor.words().occurrences(QStringLiteral("unfini")), 0);
    QCOMPARE(editor.words().occurrences(QStringLiteral("unfinished")), 1);
    QCOMPARE(editor.words().occurrences(QStringLiteral("appended")), 20000);
}

QTEST_MAIN(TestLive)

#include "tst_live.moc"
