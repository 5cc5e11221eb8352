// The word-completion list is placed on the screen under the start of the word. In a view
// scrolled sideways past the start of a long word that point lies on no screen: the list
// must then be placed where a screen holds it, or not shown, never end the program. Real
// keys to the built program show it as users met it; in this process the two outcomes are
// told apart.

#include "editor/editor.h"
#include "xvfb.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <memory>

namespace {

QByteArray readFile(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

class TestCompletionList : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void cleanup() { testsupport::killAndDelete(&m_processes); }

    void longWordsInAViewScrolledSideways_data();
    void longWordsInAViewScrolledSideways();
    void aWordStartOffTheScreenIsScrolledBackOrGetsNoList_data();
    void aWordStartOffTheScreenIsScrolledBackOrGetsNoList();

private:
    testsupport::Xvfb m_server;
    QList<QProcess *> m_processes;
};

void TestCompletionList::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void TestCompletionList::longWordsInAViewScrolledSideways_data()
{
    // What the file holds besides the long words, the keys sent, the text typed then, and
    // what the file holds before the mark typed last.
    QTest::addColumn<QByteArray>("extra");
    QTest::addColumn<QStringList>("keys");
    QTest::addColumn<QByteArray>("typed");
    QTest::addColumn<QByteArray>("beforeMark");

    const QByteArray word(170, 'w');
    QTest::newRow("typing a long word at the end")
        << QByteArray() << QStringList{QStringLiteral("ctrl+End")} << word << word;
    QTest::newRow("typing a long word among rows") << QByteArray(20000, 'a') + '\n'
                                                   << QStringList{QStringLiteral("ctrl+End")} << word << word;
    QTest::newRow("Ctrl+Space after a long word")
        << QByteArray()
        << QStringList{QStringLiteral("ctrl+Home"), QStringLiteral("End"), QStringLiteral("ctrl+space")}
        << QByteArray() << QByteArray(180, 'w') + "two";
}

void TestCompletionList::longWordsInAViewScrolledSideways()
{
    QFETCH(QByteArray, extra);
    QFETCH(QStringList, keys);
    QFETCH(QByteArray, typed);
    QFETCH(QByteArray, beforeMark);
    if (!testsupport::Xvfb::available() || !testsupport::hasXdotool())
        QSKIP("Xvfb or xdotool is not installed");
    QString error;
    if (!m_server.isRunning())
        QVERIFY2(m_server.start(&error), qPrintable(error));

    QTemporaryDir root;
    QVERIFY(root.isValid());
    const QString dataDir = root.filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(dataDir));
    const QString path = root.filePath(QStringLiteral("words.txt"));
    // Words of the same long start, so that each one typed or completed has company.
    const QByteArray stem(180, 'w');
    const QByteArray text = stem + "one " + stem + "twofold " + stem + "two\n" + extra;
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        QCOMPARE(file.write(text), text.size());
    }

    auto *process = new QProcess;
    m_processes.append(process);
    QProcessEnvironment environment = m_server.environment();
    environment.insert(QStringLiteral("VELNORA_DATA_DIR"), dataDir);
    environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), root.path());
    process->setProcessEnvironment(environment);
    process->setStandardOutputFile(QProcess::nullDevice());
    process->setStandardErrorFile(QProcess::nullDevice());
    process->start(QStringLiteral(VELNORA_BINARY), {path});
    QVERIFY(process->waitForStarted());
    const QString window = testsupport::waitForWindow(m_server, process->processId());
    QVERIFY2(!window.isEmpty(), "the window did not appear");
    QVERIFY(testsupport::focusWindow(m_server, window));

    QStringList arguments{QStringLiteral("key"), QStringLiteral("--delay"), QStringLiteral("50")};
    QVERIFY(testsupport::xdotool(m_server, arguments + keys));
    if (!typed.isEmpty()) {
        QVERIFY(testsupport::xdotool(m_server, {QStringLiteral("type"), QStringLiteral("--delay"),
                                                QStringLiteral("5"), QString::fromLatin1(typed)}));
    }
    // A mark after the list, then a save: once the file holds the mark, every key before it
    // has been handled.
    QVERIFY(testsupport::xdotool(
        m_server, arguments + QStringList{QStringLiteral("Escape"), QStringLiteral("Q"),
                                          QStringLiteral("Escape"), QStringLiteral("ctrl+s")}));
    QTRY_VERIFY_WITH_TIMEOUT(readFile(path).contains('Q') || process->state() != QProcess::Running, 30000);
    QVERIFY2(process->state() == QProcess::Running,
             "the program ended while the completion list was asked for");
    const QByteArray saved = readFile(path);
    QVERIFY2(saved.contains(beforeMark + 'Q'), saved.right(300).constData());
}

void TestCompletionList::aWordStartOffTheScreenIsScrolledBackOrGetsNoList_data()
{
    QTest::addColumn<int>("wordLength");
    QTest::addColumn<bool>("listShown");
    QTest::newRow("a word narrower than the view") << 40 << true;
    QTest::newRow("a word wider than the view") << 100 << false;
}

// In this process, on the screen of the platform the tests run on: the editor at the left
// edge of the screen, its view scrolled past the start of the word at the caret.
void TestCompletionList::aWordStartOffTheScreenIsScrolledBackOrGetsNoList()
{
    QFETCH(int, wordLength);
    QFETCH(bool, listShown);
    velnora::Editor editor;
    editor.setGeometry(0, 0, 700, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    const QString word(wordLength, u'w');
    editor.setText(QString(300, u' ') + word + QStringLiteral(" ") + word + QStringLiteral("x"));
    const long wordEnd = 300 + wordLength;
    editor.SendScintilla(QsciScintillaBase::SCI_GOTOPOS, wordEnd);
    const auto xOf = [&editor](long position) {
        return int(editor.SendScintilla(QsciScintillaBase::SCI_POINTXFROMPOSITION, 0ul, position));
    };
    // A few characters of the word out of view on the left, off the screen.
    const long offset = editor.SendScintilla(QsciScintillaBase::SCI_GETXOFFSET);
    const int textLeft = int(xOf(0) + offset);
    const int wordLeft = int(xOf(300) + offset);
    const int hidden = editor.viewport()->mapToGlobal(QPoint(textLeft, 0)).x() + 5 * (xOf(301) - xOf(300));
    long scrolled = wordLeft - textLeft + hidden;
    // The caret in view, as while typing: at the right edge for a word wider than the view.
    const int caretRoom = editor.viewport()->width() - 8;
    if (xOf(wordEnd) + offset - scrolled > caretRoom)
        scrolled = xOf(wordEnd) + offset - caretRoom;
    editor.SendScintilla(QsciScintillaBase::SCI_SETXOFFSET, static_cast<unsigned long>(scrolled));
    QVERIFY(xOf(wordEnd) < editor.viewport()->width());
    QVERIFY(editor.viewport()->mapToGlobal(QPoint(xOf(300), 0)).x() < 0);

    editor.showCompletions(word, {word + QStringLiteral("x")});
    QCOMPARE(editor.isListActive(), listShown);
    if (listShown)
        QVERIFY(editor.viewport()->mapToGlobal(QPoint(xOf(300), 0)).x() >= 0);
}

QTEST_MAIN(TestCompletionList)
#include "tst_completionlist.moc"
