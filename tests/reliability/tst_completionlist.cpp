// The word-completion list is placed on the screen under the start of the word. In a view
// scrolled sideways past the start of a long word that point lies on no screen: the list
// must then be placed where a screen holds it, or not shown, never end the program. Real
// keys to the built program, since only a real window on a real screen shows the fault.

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

private:
    testsupport::Xvfb m_server;
    QList<QProcess *> m_processes;
};

void TestCompletionList::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
    if (!testsupport::Xvfb::available() || !testsupport::hasXdotool())
        QSKIP("Xvfb or xdotool is not installed");
    QString error;
    QVERIFY2(m_server.start(&error), qPrintable(error));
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

QTEST_MAIN(TestCompletionList)
#include "tst_completionlist.moc"
