// The place a tab shows (top line, caret line and column) carried between a log tab and an
// editor tab of the same file.
#include "editor/editor.h"
#include "logview/logview.h"
#include "mainwindow/mainwindow.h"
#include "testfiles.h"
#include "textfile/settingsfile.h"
#include "textfile/textcodec.h"

#include <Qsci/qsciscintillabase.h>

#include <QFile>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

using namespace velnora;
using testsupport::writeBytes;

namespace {

// Lines with characters of two and three UTF-8 bytes, so a column is not a byte count.
QString logText(int lines)
{
    QString text;
    for (int i = 0; i < lines; ++i)
        text += QStringLiteral("Zeile %1 äöü € Anfrage erledigt\n").arg(i);
    return text;
}

// The fixed parameter types select the integer overload of SendScintilla; a literal 0 passed
// straight to it could also match an overload that takes a pointer.
long send(const Editor *editor, unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return editor->SendScintilla(message, wParam, lParam);
}

} // namespace

// Both tests set a top line and a caret in one kind of tab, let the window swap it for the other
// kind, and read the place back. Editor positions are lines and characters, log positions are byte
// offsets, so each check crosses that conversion.
class TestLogPlace : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();

    void logTabOpensInTheEditorAtItsPlace_data();
    void logTabOpensInTheEditorAtItsPlace();
    void liveTabHandedOverKeepsItsPlace();

private:
    std::unique_ptr<QTemporaryDir> m_dataDir;
    std::unique_ptr<QTemporaryDir> m_files;
};

void TestLogPlace::init()
{
    m_dataDir = std::make_unique<QTemporaryDir>();
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dataDir->isValid() && m_files->isValid());
    // The values reach the disk when this local object is destroyed at the end of init, before a
    // test builds its MainWindow over the same directory.
    QSettings settings(m_dataDir->filePath(QStringLiteral("settings.ini")), SettingsFile::privateFormat());
    settings.setValue(QStringLiteral("files/logViewFromMiB"), 1);
    settings.setValue(QStringLiteral("live/toLogViewMiB"), 1);
}

void TestLogPlace::logTabOpensInTheEditorAtItsPlace_data()
{
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<bool>("bom");
    QTest::newRow("UTF-8") << TextCodec::Utf8 << false;
    QTest::newRow("UTF-16LE with a BOM") << TextCodec::Utf16LE << true;
}

void TestLogPlace::logTabOpensInTheEditorAtItsPlace()
{
    QFETCH(QString, encoding);
    QFETCH(bool, bom);
    const QString path = m_files->filePath(QStringLiteral("app.log"));
    const QString text = logText(40000);
    QVERIFY(writeBytes(path, TextCodec::encode(text, encoding, bom)));
    MainWindow window(m_dataDir->path());
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    LogView *view = window.openLogFile(path);
    QVERIFY(view);
    // The checks below ask for line numbers and line starts deep in the file, so the line count
    // has to finish first.
    QTRY_VERIFY_WITH_TIMEOUT(!view->document()->isCounting(), 20000);
    // Line 20,000 at the top, the caret on the line after it, after its tenth character.
    const qint64 topLine = 19999;
    // goToLine counts from 1, while lineText, lineStart and lineOf count from 0.
    view->goToLine(topLine + 1);
    const QString caretLineText = view->document()->lineText(topLine + 1);
    // The caret is a byte offset: the start of the line plus the encoded size of its first ten
    // characters, "Zeile 2000", which is 10 bytes in UTF-8 and 20 in UTF-16LE. No BOM is encoded,
    // because this is text from the middle of the file.
    const qint64 caret = view->document()->lineStart(topLine + 1) +
                         TextCodec::encode(caretLineText.left(10), encoding, false).size();
    view->select(caret, caret);
    // Makes sure that placing the caret did not scroll the top line away before the handover.
    QCOMPARE(view->document()->lineOf(view->topOffset()), topLine);

    window.openLogInEditor(view);
    Editor *editor = window.currentEditor();
    QVERIFY(editor);
    int line = -1;
    int index = -1;
    editor->cursorLineIndex(&line, &index);
    QCOMPARE(line, int(topLine + 1));
    QCOMPARE(index, 10);
    // Scintilla counts displayed lines here, which match document lines only while nothing above
    // is wrapped or folded.
    QCOMPARE(send(editor, QsciScintillaBase::SCI_GETFIRSTVISIBLELINE), long(topLine));
}

void TestLogPlace::liveTabHandedOverKeepsItsPlace()
{
    const QString path = m_files->filePath(QStringLiteral("app.log"));
    const QByteArray start = logText(20000).toUtf8();
    // The start must stay below the 1 MiB limits to open in an editor: 20,000 lines come to
    // 788,890 bytes.
    QVERIFY(start.size() < 1024 * 1024);
    QVERIFY(writeBytes(path, start));
    MainWindow window(m_dataDir->path());
    window.resize(1000, 700);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QVERIFY(editor);
    window.setLive(editor, true);
    // The user scrolled back to read: the live tab no longer follows the end.
    editor->setAutoScroll(false);
    editor->setCursorLineIndex(5000, 12);
    // Set after the caret, since moving a caret may scroll; the top line ends up ten lines above
    // it.
    send(editor, QsciScintillaBase::SCI_SETFIRSTVISIBLELINE, 4990);

    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    const QByteArray more = logText(40000).toUtf8().mid(start.size());
    QCOMPARE(file.write(more), more.size());
    file.close();
    QTRY_COMPARE_WITH_TIMEOUT(window.logViews().size(), 1, 20000);
    LogView *view = window.logViews().constFirst();
    QVERIFY(view->isFollowing());
    // Following the file and scrolling to its end are separate states: the new tab keeps the first
    // and must take over the second as switched off.
    QVERIFY(!view->autoScroll());
    QTRY_VERIFY_WITH_TIMEOUT(!view->document()->isCounting(), 20000);
    QTRY_COMPARE(view->caretLine(), qint64(5001));
    const LogDocument *document = view->document();
    // Counted in characters, not bytes: "Zeile 5000 ä" is 12 characters but 13 bytes in UTF-8.
    QCOMPARE(document->text(document->lineStart(5000), view->caretOffset()).size(), 12);
    QCOMPARE(document->lineOf(view->topOffset()), qint64(4990));
}

QTEST_MAIN(TestLogPlace)
#include "tst_logplace.moc"
