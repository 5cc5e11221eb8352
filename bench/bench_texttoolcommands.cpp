// Timings of the text-tool commands of the main window on a 50 MB document: each tool, its
// undo, and the code-point command at the end of the document. Prints its figures; run it by
// hand (QT_QPA_PLATFORM=offscreen bench_texttoolcommands).
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QInputDialog>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <functional>

using namespace velnora;

namespace {

constexpr qsizetype documentBytes = 50 * 1000 * 1000;

// A log with runs of blank (and white-space-only) lines between its entries and CR LF breaks
// now and then, so every tool has work all over the document.
QString makeLog()
{
    QString text;
    text.reserve(documentBytes + 200);
    int line = 0;
    while (text.size() < documentBytes) {
        text.append(QStringLiteral("2024-03-01 12:34:56.789 INFO  [worker-%1] request %2 handled in 12 ms")
                        .arg(line % 32)
                        .arg(line));
        text.append(line % 5 == 0 ? QStringLiteral("\r\n") : QStringLiteral("\n"));
        if (line % 3 == 0)
            text.append(QStringLiteral("\n  \n\n"));
        ++line;
    }
    return text;
}

// Accepts the next input dialog with the given value as soon as it is shown.
void acceptNextInputDialog(int value)
{
    auto *timer = new QTimer(qApp);
    timer->setInterval(0);
    QObject::connect(timer, &QTimer::timeout, qApp, [timer, value] {
        if (auto *dialog = qobject_cast<QInputDialog *>(QApplication::activeModalWidget())) {
            timer->stop();
            timer->deleteLater();
            dialog->setIntValue(value);
            dialog->accept();
        }
    });
    timer->start();
}

qint64 timed(const std::function<void()> &work)
{
    QElapsedTimer clock;
    clock.start();
    work();
    return clock.elapsed();
}

} // namespace

class TextToolCommandsBench : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        QVERIFY(m_dataDir.isValid());
        m_log = makeLog();
    }

    void eachToolOnFiftyMegabytes_data();
    void eachToolOnFiftyMegabytes();
    void codePointAtTheEndOfFiftyMegabytes();

private:
    QTemporaryDir m_dataDir;
    QString m_log;
};

void TextToolCommandsBench::eachToolOnFiftyMegabytes_data()
{
    QTest::addColumn<QString>("tool");
    // How much of the document the line-break tools get selected; 0 selects all of it.
    QTest::addColumn<int>("selectedBytes");
    // Joined, the whole text would be one line over the longest the editor takes: the tool
    // refuses and leaves the text alone. The time is what that check costs.
    constexpr int joinable = 15 * 1000 * 1000;
    QTest::newRow("remove blank lines") << QStringLiteral("remove") << 0;
    QTest::newRow("reduce blank lines to one (dialog included)") << QStringLiteral("reduce") << 0;
    QTest::newRow("remove line breaks of the whole text (refused)") << QStringLiteral("strip") << 0;
    QTest::newRow("replace line breaks by spaces, whole text (refused)") << QStringLiteral("spaces") << 0;
    QTest::newRow("remove line breaks of the first 15 MB") << QStringLiteral("strip") << joinable;
    QTest::newRow("replace line breaks by spaces in the first 15 MB") << QStringLiteral("spaces") << joinable;
}

void TextToolCommandsBench::eachToolOnFiftyMegabytes()
{
    QFETCH(QString, tool);
    QFETCH(int, selectedBytes);
    MainWindow window(m_dataDir.path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Editor *editor = window.currentEditor();
    const qint64 loadMs = timed([&] { editor->setTextSilently(m_log); });
    QCoreApplication::processEvents();
    const qint64 before = editor->componentLength();

    qint64 toolMs = 0;
    if (tool == QLatin1String("remove")) {
        toolMs = timed([&] { window.removeBlankLines(); });
    } else if (tool == QLatin1String("reduce")) {
        acceptNextInputDialog(1);
        toolMs = timed([&] { window.collapseBlankLines(); });
    } else {
        if (selectedBytes == 0)
            editor->selectAll();
        else
            editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0, selectedBytes);
        toolMs = timed([&] { window.removeLineBreaks(tool == QLatin1String("spaces")); });
    }
    const QString message = window.statusBar()->currentMessage();
    const qint64 after = editor->componentLength();
    if (tool != QLatin1String("remove") && tool != QLatin1String("reduce") && selectedBytes == 0) {
        QCOMPARE(after, before);
        QVERIFY(!editor->isUndoAvailable());
        qInfo("%s of all %lld MB refused in %lld ms: %s", qPrintable(tool), before / 1000000, toolMs,
              qPrintable(message));
        return;
    }
    QVERIFY(after < before);
    // What the user waits for besides the command: queued work and the first repaint.
    const qint64 eventsMs = timed([] { QCoreApplication::processEvents(); });
    const qint64 paintMs = timed([&] { editor->viewport()->repaint(); });

    const qint64 undoMs = timed([&] { editor->undo(); });
    QCOMPARE(qint64(editor->componentLength()), before);
    QVERIFY(!editor->isUndoAvailable());

    qInfo("%s: %lld MB -> %lld MB in %lld ms, then events %lld ms, repaint %lld ms; undo %lld ms (load %lld "
          "ms); %s",
          qPrintable(tool), before / 1000000, after / 1000000, toolMs, eventsMs, paintMs, undoMs, loadMs,
          qPrintable(message));
}

void TextToolCommandsBench::codePointAtTheEndOfFiftyMegabytes()
{
    MainWindow window(m_dataDir.path());
    Editor *editor = window.currentEditor();
    editor->setTextSilently(m_log + QStringLiteral(" U+2192"));
    editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    const qint64 ms = timed([&] { window.convertCodePointBeforeCursor(); });
    QVERIFY(editor->isUndoAvailable());
    qInfo("code point at the end: %lld ms", ms);
}

QTEST_MAIN(TextToolCommandsBench)
#include "bench_texttoolcommands.moc"
