#include "document/document.h"
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "session/sessionstore.h"
#include "testfiles.h"
#include "testsupport.h"
#include "windowfixture.h"

#include <QAction>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QLabel>
#include <QMessageBox>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <algorithm>

using namespace velnora;
using testsupport::writeBytes;

namespace {

constexpr int intervalMs = 200;
// Time for a poll to come round once more on a loaded two-core machine, where a turn of the
// event loop may be held up for a second; the figures themselves are bench_live's.
constexpr int slackMs = 1500;
// How long a test waits for what a poll brings before it gives up. Where the time itself is
// the point, the test measures it and holds it to intervalMs + slackMs.
constexpr int arrivalTimeoutMs = 5000;

// Longer than the head the follower compares, so later writes count as appended.
const QByteArray logStart = "2024-03-01 12:00:00 INFO service started, first line of the followed log\n";

// The file is closed as the function returns, which flushes it, so a caller that got true can
// expect the window to see the bytes. A short write and a failed open both give false.
bool appendBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

QByteArray numberedLines(int count)
{
    QByteArray lines = logStart;
    for (int i = 1; i < count; ++i)
        lines += "2024-03-01 12:00:01 DEBUG line " + QByteArray::number(i) + "\n";
    return lines;
}

// Bytes that are not valid UTF-8 turn into replacement characters here, which is what the test
// with the split character looks for. Where exact bytes matter, tests compare utf8Text() directly.
QString textOf(Editor *editor)
{
    return QString::fromUtf8(editor->utf8Text());
}

// Scintilla counts positions in bytes, not characters, so the result can be compared with
// documentLength(): the two are equal when the caret stands at the very end.
int caretPosition(Editor *editor)
{
    return int(editor->SendScintilla(QsciScintillaBase::SCI_GETCURRENTPOS));
}

// Counts whole-text matches among the recorded messageChanged signals. The spy only knows what
// came after it was built, so tests create it before the step whose message they count.
int messagesEqualTo(const QSignalSpy &spy, const QString &text)
{
    int count = 0;
    for (const QList<QVariant> &arguments : spy) {
        if (arguments.value(0).toString() == text)
            ++count;
    }
    return count;
}

QString labelText(MainWindow &window, const char *name)
{
    auto *label = window.findChild<QLabel *>(QLatin1String(name));
    // A missing label yields a text no test expects. An empty string would not do, because several
    // tests take an empty live label as proof that the tab is not live.
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

// The live command, once the command set provides it.
QAction *liveAction(MainWindow &window)
{
    // Found by its visible text, ampersand included, so a changed menu text makes this return
    // null. Callers test for null and then leave out their check of the tick.
    const QList<QAction *> actions = window.findChildren<QAction *>();
    for (QAction *action : actions) {
        if (action->text() == QStringLiteral("&Live-Modus (wie tail -f)"))
            return action;
    }
    return nullptr;
}

// Rejects every box that opens while it lives and remembers that one did.
class NoBoxes : public QObject
{
public:
    // A modal box runs an event loop of its own and blocks the code that opened it, but timers
    // still fire in that loop. The tick every 20 ms can therefore close a box that would otherwise
    // hang the test.
    NoBoxes()
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            if (QWidget *modal = QApplication::activeModalWidget()) {
                // Message boxes are recorded by their text, other modal widgets by their window
                // title. Even an empty title adds an entry, so texts() is no longer empty once
                // something modal was seen.
                m_texts.append(qobject_cast<QMessageBox *>(modal) ? qobject_cast<QMessageBox *>(modal)->text()
                                                                  : modal->windowTitle());
                // Only dialogs can be rejected; another kind of modal widget is recorded but stays
                // open.
                if (auto *dialog = qobject_cast<QDialog *>(modal))
                    dialog->reject();
            }
        });
        m_timer.start();
    }
    // One box may be listed more than once if it is still up at the next tick, so tests ask only
    // whether the list is empty.
    QStringList texts() const { return m_texts; }

private:
    QTimer m_timer;
    QStringList m_texts;
};

} // namespace

class TestLiveWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Turns the standard locations to test folders, so a run does not touch the settings and
        // data of the user who starts it.
        QStandardPaths::setTestModeEnabled(true);
        // Tests close windows and go on: the restart test closes its only window and then opens a
        // second. With the default, closing the last window would ask the application to quit.
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void init();

    void appendedLinesAppearWithinOneInterval();
    void withoutAutoScrollTheViewStays();
    void aLongLineKeepsLiveModeInRows();
    void characterSplitOverTwoWritesAppearsOnceWhole();
    void rotationReloads_data();
    void rotationReloads();
    void aFreshLogIsNotReportedAsReplacedWhileItGrows();
    void deletionIsReportedOnceAndTheTabWaits();
    void stoppingBringsInTheTailThroughTheExternalCheck_data();
    void stoppingBringsInTheTailThroughTheExternalCheck();
    void twoLiveTabsFollowAChangedInterval();
    void appendedLineShowsBeforeThePoll();
    void aRecreatedLogShowsBeforeThePoll();
    void largeBurstGoesInPieceByPiece();
    void untitledTabCannotGoLive();
    void modifiedTabAsksFirst();
    void missingFileIsRefusedWithAWarning();
    void liveTabComesBackLiveAfterARestart();
    void liveTabWithAnOlderBufferComesBackFromTheBuffer();

private:
    Editor *openLive(MainWindow &window, const QString &path);
    QString file(const QString &name) const { return m_fixture.file(name); }

    testsupport::WindowFixture m_fixture;
    QString m_log;
};

void TestLiveWindow::init()
{
    QVERIFY(m_fixture.reset());
    m_log = file(QStringLiteral("app.log"));
    m_fixture.setSetting(QStringLiteral("live/intervalMs"), intervalMs);
    // Any prompt of the external-change check would show up as a box.
    m_fixture.setSetting(QStringLiteral("files/autoReload"), false);
}

// Returns null both when the file cannot be opened and when the window refuses live mode, so one
// QVERIFY on the result covers the two. The window has to outlive the use of the returned editor.
Editor *TestLiveWindow::openLive(MainWindow &window, const QString &path)
{
    if (!window.openFile(path))
        return nullptr;
    Editor *editor = window.currentEditor();
    window.setLive(editor, true);
    return editor->isLive() ? editor : nullptr;
}

void TestLiveWindow::appendedLinesAppearWithinOneInterval()
{
    QVERIFY(writeBytes(m_log, numberedLines(300)));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(testsupport::showActive(window));
    QSignalSpy messages(window.statusBar(), &QStatusBar::messageChanged);
    NoBoxes boxes;
    Editor *editor = openLive(window, m_log);
    QVERIFY(editor);

    QCOMPARE(messagesEqualTo(messages, QStringLiteral("Live-Modus für „app.log“ gestartet")), 1);
    QCOMPARE(window.tabWidget()->tabText(0), QStringLiteral("app.log  ▶"));
    QCOMPARE(labelText(window, "liveLabel"), QStringLiteral("● LIVE"));
    QVERIFY(editor->isReadOnly());
    QCOMPARE(caretPosition(editor), editor->componentLength());
    if (QAction *live = liveAction(window))
        QVERIFY(live->isChecked());

    for (int round = 0; round < 3; ++round) {
        const QByteArray line =
            "2024-03-01 12:00:02 WARN appended by another program, round " + QByteArray::number(round) + "\n";
        QElapsedTimer clock;
        clock.start();
        QVERIFY(appendBytes(m_log, line));
        QTRY_VERIFY_WITH_TIMEOUT(editor->utf8Text().endsWith(line), arrivalTimeoutMs);
        QVERIFY2(clock.elapsed() <= intervalMs + slackMs, qPrintable(QString::number(clock.elapsed())));
    }
    QCOMPARE(caretPosition(editor), editor->componentLength());
    QCOMPARE(editor->utf8Text().size(), QFileInfo(m_log).size());
    QVERIFY(!editor->isModified());
    QCOMPARE(window.tabWidget()->tabText(0), QStringLiteral("app.log  ▶"));

    // Typing into a live tab changes nothing, and saving it is refused.
    QTest::keyClicks(editor, QStringLiteral("typed"));
    QCOMPARE(editor->utf8Text().size(), QFileInfo(m_log).size());
    QVERIFY(!window.saveEditor(editor, false));
    QVERIFY(boxes.texts().isEmpty());
}

void TestLiveWindow::aLongLineKeepsLiveModeInRows()
{
    QVERIFY(writeBytes(m_log, numberedLines(300)));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(testsupport::showActive(window));
    NoBoxes boxes;
    Editor *editor = openLive(window, m_log);
    QVERIFY(editor);

    // A rotation to a file with a line longer than the component can lay out quickly.
    const QByteArray rotated = "rotated\n" + QByteArray(17 << 20, 'x') + "\n";
    QVERIFY(writeBytes(m_log, rotated));
    QTRY_COMPARE_WITH_TIMEOUT(editor->utf8Text().size(), rotated.size(), arrivalTimeoutMs);
    QCOMPARE(editor->utf8Text(), rotated);
    QVERIFY(editor->isLive());
    QVERIFY(editor->showsLongLinesInRows());
    QVERIFY(labelText(window, "liveLabel").contains(QStringLiteral("LIVE")));
    QCOMPARE(editor->diskState(), DiskState::Unchanged);
    QVERIFY(boxes.texts().isEmpty());
}

void TestLiveWindow::withoutAutoScrollTheViewStays()
{
    m_fixture.setSetting(QStringLiteral("live/autoScroll"), false);
    QVERIFY(writeBytes(m_log, numberedLines(300)));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(testsupport::showActive(window));
    Editor *editor = openLive(window, m_log);
    QVERIFY(editor);
    QCOMPARE(labelText(window, "liveLabel"), QStringLiteral("● LIVE (Auto-Scroll aus)"));
    editor->setCursorPosition(20, 4);
    editor->setFirstVisibleLine(15);
    const int caret = caretPosition(editor);

    const QByteArray line = "2024-03-01 12:00:02 INFO below the view\n";
    QVERIFY(appendBytes(m_log, line));
    QTRY_VERIFY_WITH_TIMEOUT(editor->utf8Text().endsWith(line), arrivalTimeoutMs);
    QCOMPARE(caretPosition(editor), caret);
    QCOMPARE(editor->firstVisibleLine(), 15);

    editor->setAutoScroll(true);
    QCOMPARE(caretPosition(editor), editor->componentLength());
    QVERIFY(editor->firstVisibleLine() > 200);
    QVERIFY(appendBytes(m_log, "2024-03-01 12:00:03 INFO followed again\n"));
    QTRY_VERIFY_WITH_TIMEOUT(editor->utf8Text().endsWith("followed again\n"), arrivalTimeoutMs);
    QCOMPARE(caretPosition(editor), editor->componentLength());
}

void TestLiveWindow::characterSplitOverTwoWritesAppearsOnceWhole()
{
    QVERIFY(writeBytes(m_log, logStart));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(testsupport::showActive(window));
    Editor *editor = openLive(window, m_log);
    QVERIFY(editor);

    QVERIFY(appendBytes(m_log, "total 12 \xE2\x82"));
    QTRY_VERIFY_WITH_TIMEOUT(editor->utf8Text().endsWith("total 12 "), arrivalTimeoutMs);
    // Two more polls find the character still incomplete.
    QSignalSpy polls(&window, &MainWindow::livePollEnded);
    QTRY_VERIFY_WITH_TIMEOUT(polls.count() >= 2, arrivalTimeoutMs);
    QCOMPARE(editor->utf8Text(), logStart + "total 12 ");

    QVERIFY(appendBytes(m_log, "\xAC\n"));
    QTRY_VERIFY_WITH_TIMEOUT(textOf(editor).endsWith(QStringLiteral("€\n")), arrivalTimeoutMs);
    const QString text = textOf(editor);
    QCOMPARE(text, QString::fromUtf8(logStart) + QStringLiteral("total 12 €\n"));
    QVERIFY(!text.contains(QChar::ReplacementCharacter));
    QCOMPARE(editor->encodingName(), QStringLiteral("UTF-8"));
}

void TestLiveWindow::rotationReloads_data()
{
    QTest::addColumn<bool>("renamed");
    // Both rows expect the same result. In the first the path keeps naming a file throughout; in
    // the second it names none for a moment and then a different file.
    QTest::newRow("truncated in place and written anew") << false;
    QTest::newRow("renamed away and replaced by a new file") << true;
}

void TestLiveWindow::rotationReloads()
{
    QFETCH(bool, renamed);
    QVERIFY(writeBytes(m_log, numberedLines(50)));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(testsupport::showActive(window));
    QSignalSpy messages(window.statusBar(), &QStatusBar::messageChanged);
    NoBoxes boxes;
    Editor *editor = openLive(window, m_log);
    QVERIFY(editor);

    const QByteArray rotated = "2024-03-02 00:00:00 INFO log rotated, a new file begins\r\n";
    if (renamed)
        QVERIFY(QFile::rename(m_log, m_log + QLatin1String(".1")));
    QVERIFY(writeBytes(m_log, rotated));

    const QString replaced = QStringLiteral("„app.log“ wurde ersetzt oder gekürzt – Inhalt neu geladen");
    QTRY_VERIFY_WITH_TIMEOUT(messagesEqualTo(messages, replaced) >= 1, arrivalTimeoutMs);
    QCOMPARE(editor->utf8Text(), rotated);
    QCOMPARE(labelText(window, "eolLabel"), QStringLiteral("CRLF"));
    QVERIFY(editor->isLive());
    QVERIFY(!editor->isUndoAvailable());

    // Growth after the rotation is followed as before.
    QSignalSpy checked(&window, &MainWindow::externalCheckEnded);
    QVERIFY(appendBytes(m_log, "2024-03-02 00:00:01 INFO next\r\n"));
    QTRY_VERIFY_WITH_TIMEOUT(editor->utf8Text().endsWith("next\r\n"), arrivalTimeoutMs);
    QCOMPARE(editor->utf8Text(), rotated + "2024-03-02 00:00:01 INFO next\r\n");
    // The write set off a look for outside changes too, which leaves the live tab alone.
    QTRY_VERIFY_WITH_TIMEOUT(!checked.isEmpty(), arrivalTimeoutMs);
    QVERIFY2(boxes.texts().isEmpty(), qPrintable(boxes.texts().join(QLatin1Char('|'))));
}

void TestLiveWindow::aFreshLogIsNotReportedAsReplacedWhileItGrows()
{
    QVERIFY(writeBytes(m_log, QByteArray()));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(testsupport::showActive(window));
    QSignalSpy messages(window.statusBar(), &QStatusBar::messageChanged);
    Editor *editor = openLive(window, m_log);
    QVERIFY(editor);

    // Short lines: the file stays below the head the follower compares for a while.
    QByteArray expected;
    for (int i = 0; i < 8; ++i) {
        const QByteArray line = "line " + QByteArray::number(i) + "\n";
        expected += line;
        QVERIFY(appendBytes(m_log, line));
        QTRY_COMPARE_WITH_TIMEOUT(editor->utf8Text(), expected, arrivalTimeoutMs);
    }
    const QString replaced = QStringLiteral("„app.log“ wurde ersetzt oder gekürzt – Inhalt neu geladen");
    QCOMPARE(messagesEqualTo(messages, replaced), 0);

    // A real truncation is still reported, and the growth after it is not.
    QVERIFY(writeBytes(m_log, "new\n"));
    QTRY_COMPARE_WITH_TIMEOUT(editor->utf8Text(), QByteArray("new\n"), arrivalTimeoutMs);
    QCOMPARE(messagesEqualTo(messages, replaced), 1);
    window.statusBar()->clearMessage();
    QVERIFY(appendBytes(m_log, "more\n"));
    QTRY_COMPARE_WITH_TIMEOUT(editor->utf8Text(), QByteArray("new\nmore\n"), arrivalTimeoutMs);
    QCOMPARE(messagesEqualTo(messages, replaced), 1);
}

void TestLiveWindow::deletionIsReportedOnceAndTheTabWaits()
{
    QVERIFY(writeBytes(m_log, numberedLines(10)));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(testsupport::showActive(window));
    QSignalSpy messages(window.statusBar(), &QStatusBar::messageChanged);
    NoBoxes boxes;
    Editor *editor = openLive(window, m_log);
    QVERIFY(editor);

    QVERIFY(QFile::remove(m_log));
    const QString gone =
        QStringLiteral("„app.log“ ist nicht mehr vorhanden – der Live-Modus wartet auf die Datei");
    QTRY_COMPARE_WITH_TIMEOUT(messagesEqualTo(messages, gone), 1, arrivalTimeoutMs);
    // Another message in between would let a repeated one show up in the spy.
    window.statusBar()->showMessage(QStringLiteral("something else"));
    // The polls that follow find the file still missing.
    QSignalSpy polls(&window, &MainWindow::livePollEnded);
    QTRY_VERIFY_WITH_TIMEOUT(polls.count() >= 3, arrivalTimeoutMs);
    QCOMPARE(messagesEqualTo(messages, gone), 1);
    QCOMPARE(editor->utf8Text(), numberedLines(10));
    QVERIFY(editor->isLive());
    QCOMPARE(window.tabWidget()->tabText(0), QStringLiteral("app.log  ▶"));

    QVERIFY(writeBytes(m_log, "2024-03-02 08:00:00 INFO the file is back with new contents\n"));
    QTRY_COMPARE_WITH_TIMEOUT(textOf(editor),
                              QStringLiteral("2024-03-02 08:00:00 INFO the file is back with new contents\n"),
                              arrivalTimeoutMs);
    QCOMPARE(messagesEqualTo(messages,
                             QStringLiteral("„app.log“ wurde ersetzt oder gekürzt – Inhalt neu geladen")),
             1);
    QVERIFY(boxes.texts().isEmpty());
}

void TestLiveWindow::stoppingBringsInTheTailThroughTheExternalCheck_data()
{
    QTest::addColumn<bool>("autoReload");
    QTest::newRow("reloaded silently with automatic reload") << true;
    QTest::newRow("offered for reload without it") << false;
}

void TestLiveWindow::stoppingBringsInTheTailThroughTheExternalCheck()
{
    QFETCH(bool, autoReload);
    m_fixture.setSetting(QStringLiteral("files/autoReload"), autoReload);
    // Polls so rare that the tail can only come in through the check.
    m_fixture.setSetting(QStringLiteral("live/intervalMs"), 10000);
    QVERIFY(writeBytes(m_log, numberedLines(20)));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(testsupport::showActive(window));
    QSignalSpy messages(window.statusBar(), &QStatusBar::messageChanged);
    Editor *editor = openLive(window, m_log);
    QVERIFY(editor);

    // Whatever check opening set off has passed and skipped the live tab. A check may or may
    // not follow the opening (a watcher signal for the file just written), and nothing says
    // that none will come, so the wait outlasts the check's delay of 300 ms.
    QTest::qWait(700);
    QCOMPARE(editor->utf8Text(), numberedLines(20));
    // Stopped before the event loop hears of the write, the tab has not polled since.
    const QByteArray tail = "2024-03-01 12:00:09 INFO written after the last poll\n";
    QVERIFY(appendBytes(m_log, tail));
    QString question;
    if (!autoReload)
        testsupport::answerNextBox(&question, QLatin1Char('n')); // "&Neu laden"
    window.setLive(editor, false);
    QVERIFY(!editor->isLive());
    QVERIFY(!editor->isReadOnly());
    QCOMPARE(messagesEqualTo(messages, QStringLiteral("Live-Modus für „app.log“ beendet")), 1);
    QCOMPARE(window.tabWidget()->tabText(0), QStringLiteral("app.log"));
    QCOMPARE(labelText(window, "liveLabel"), QString());
    QCOMPARE(editor->utf8Text(), numberedLines(20));

    QTRY_COMPARE(editor->utf8Text(), numberedLines(20) + tail);
    if (!autoReload)
        QCOMPARE(question,
                 QStringLiteral("„app.log“ wurde außerhalb von Velnora geändert.\n\nDie Datei neu laden?"));
    QCOMPARE(messagesEqualTo(messages, QStringLiteral("„app.log“ wurde neu geladen")), 1);
    QVERIFY(!editor->isModified());

    // An ordinary document again: it can be edited.
    QTest::keyClicks(editor, QStringLiteral("x"));
    QVERIFY(editor->isModified());
}

void TestLiveWindow::twoLiveTabsFollowAChangedInterval()
{
    // The logs sit in a folder of their own, which goes with them in the rounds below.
    const QString folder = file(QStringLiteral("logs"));
    QVERIFY(QDir().mkpath(folder));
    const QString log = folder + QStringLiteral("/app.log");
    const QString other = folder + QStringLiteral("/other.log");
    QVERIFY(writeBytes(log, logStart));
    QVERIFY(writeBytes(other, logStart));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(testsupport::showActive(window));
    Editor *first = openLive(window, log);
    Editor *second = openLive(window, other);
    QVERIFY(first && second);

    // Each round appends to both files and measures until both show the line.
    const auto round = [&](const QByteArray &line) {
        QElapsedTimer clock;
        clock.start();
        if (!appendBytes(log, line) || !appendBytes(other, line))
            return qint64(-1);
        while (clock.elapsed() < 5000) {
            if (first->utf8Text().endsWith(line) && second->utf8Text().endsWith(line))
                return clock.elapsed();
            QTest::qWait(10);
        }
        return qint64(-1);
    };
    const qint64 fast = round("fast\n");
    QVERIFY2(fast >= 0 && fast <= intervalMs + slackMs, qPrintable(QString::number(fast)));

    // A missing file's folder is watched, but nothing reports a file that comes back together
    // with its folder: only the poll finds it. Each round starts just after the poll that
    // ended the round before.
    QSignalSpy messages(window.statusBar(), &QStatusBar::messageChanged);
    const auto missing = [&](const char *name) {
        return messagesEqualTo(
            messages, QStringLiteral("„%1“ ist nicht mehr vorhanden – der Live-Modus wartet auf die Datei")
                          .arg(QLatin1String(name)));
    };
    // Hears of the removals as the window does.
    QFileSystemWatcher probe({log, other});
    QByteArray content = logStart + "fast\n";
    const auto recreated = [&](const QByteArray &line) {
        messages.clear();
        if (!QFile::remove(log) || !QFile::remove(other) || !QDir().rmdir(folder))
            return qint64(-1);
        // The removal itself is heard of at once and the file drops out of the watch. The file
        // comes back only once both tabs have seen it gone and the report of the removal has
        // been read, however slow the machine: read late, it would wake a poll that finds the
        // file already back.
        QElapsedTimer clock;
        clock.start();
        while ((missing("app.log") == 0 || missing("other.log") == 0 || !probe.files().isEmpty()) &&
               clock.elapsed() < 5000)
            QTest::qWait(5);
        QTest::qWait(20);
        content += line;
        if (!QDir().mkpath(folder) || !writeBytes(log, content) || !writeBytes(other, content))
            return qint64(-1);
        probe.addPaths({log, other});
        clock.restart();
        while (clock.elapsed() < 5000) {
            if (first->utf8Text() == content && second->utf8Text() == content)
                return clock.elapsed();
            QTest::qWait(10);
        }
        return qint64(-1);
    };
    AppSettings settings = window.appSettings();
    settings.liveIntervalMs = 1500;
    window.adoptSettings(settings);
    QVERIFY(recreated("slow\n") >= 0);
    // Every file comes back, and the middle round shows the new interval: no sooner than its
    // next poll, no later than one interval. One round may be off on a loaded machine: a poll
    // held up, or the report of the removal read only after the file was back.
    QList<qint64> slow;
    for (const char *line : {"slow again\n", "and again\n", "once more\n"}) {
        const qint64 lag = recreated(line);
        QVERIFY2(lag >= 0, line);
        slow.append(lag);
    }
    std::sort(slow.begin(), slow.end());
    QVERIFY2(slow.at(1) >= 1000 && slow.at(1) <= 1500 + slackMs, qPrintable(QString::number(slow.at(1))));
}

// Megabytes written at once go into the tab in pieces, the event loop turning in between,
// so that typing and painting elsewhere never wait for all of them.
void TestLiveWindow::largeBurstGoesInPieceByPiece()
{
    QVERIFY(writeBytes(m_log, logStart));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(testsupport::showActive(window));
    Editor *editor = openLive(window, m_log);
    QVERIFY(editor);
    const QByteArray burst = numberedLines(100000);
    QVERIFY(burst.size() > 3 * 1024 * 1024);
    QList<int> lengths;
    QTimer probe;
    probe.setInterval(0);
    connect(&probe, &QTimer::timeout, &window, [&] {
        if (lengths.isEmpty() || lengths.constLast() != editor->componentLength())
            lengths.append(editor->componentLength());
    });
    probe.start();
    QVERIFY(appendBytes(m_log, burst));
    const int total = int(logStart.size() + burst.size());
    QTRY_COMPARE_WITH_TIMEOUT(editor->componentLength(), total, arrivalTimeoutMs);
    probe.stop();
    QCOMPARE(editor->utf8Text(), logStart + burst);
    // Seen between the first length and the last: the pieces the event loop ran between.
    QVERIFY2(lengths.size() >= 5, qPrintable(QString::number(lengths.size())));
}

// A line shows as soon as the system reports the write, long before the next poll.
void TestLiveWindow::appendedLineShowsBeforeThePoll()
{
    m_fixture.setSetting(QStringLiteral("live/intervalMs"), 10000);
    QVERIFY(writeBytes(m_log, logStart));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(testsupport::showActive(window));
    Editor *editor = openLive(window, m_log);
    QVERIFY(editor);
    QList<qint64> lags;
    for (int i = 0; i < 5; ++i) {
        const QByteArray line = "2024-03-01 12:00:0" + QByteArray::number(i) + " INFO one more line\n";
        QElapsedTimer clock;
        clock.start();
        QVERIFY(appendBytes(m_log, line));
        while (!editor->utf8Text().endsWith(line) && clock.elapsed() < 5000)
            QTest::qWait(2);
        QVERIFY2(editor->utf8Text().endsWith(line), "a line waited for the poll ten seconds away");
        lags.append(clock.elapsed());
    }
    std::sort(lags.begin(), lags.end());
    // A loaded machine may delay one wake; the middle one shows the rule.
    QVERIFY2(lags.at(2) <= slackMs, qPrintable(QString::number(lags.at(2))));
}

void TestLiveWindow::aRecreatedLogShowsBeforeThePoll()
{
    m_fixture.setSetting(QStringLiteral("live/intervalMs"), 10000);
    QVERIFY(writeBytes(m_log, logStart));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(testsupport::showActive(window));
    QSignalSpy messages(window.statusBar(), &QStatusBar::messageChanged);
    NoBoxes boxes;
    Editor *editor = openLive(window, m_log);
    QVERIFY(editor);

    QVERIFY(QFile::remove(m_log));
    QTRY_COMPARE_WITH_TIMEOUT(
        messagesEqualTo(
            messages,
            QStringLiteral("„app.log“ ist nicht mehr vorhanden – der Live-Modus wartet auf die Datei")),
        1, arrivalTimeoutMs);
    // Two rounds: the folder is watched for the file each time it goes.
    for (int round = 0; round < 2; ++round) {
        const QByteArray contents =
            "2024-03-02 08:00:0" + QByteArray::number(round) + " INFO the file is back\n";
        QElapsedTimer clock;
        clock.start();
        QVERIFY(writeBytes(m_log, contents));
        while (editor->utf8Text() != contents && clock.elapsed() < 5000)
            QTest::qWait(2);
        QVERIFY2(editor->utf8Text() == contents, "the new file waited for the poll ten seconds away");
        if (round == 0) {
            QVERIFY(QFile::remove(m_log));
            QTRY_COMPARE_WITH_TIMEOUT(
                messagesEqualTo(
                    messages,
                    QStringLiteral(
                        "„app.log“ ist nicht mehr vorhanden – der Live-Modus wartet auf die Datei")),
                2, arrivalTimeoutMs);
        }
    }
    QVERIFY(editor->isLive());
    QVERIFY(boxes.texts().isEmpty());
}

void TestLiveWindow::untitledTabCannotGoLive()
{
    MainWindow window(m_fixture.dataDir());
    QVERIFY(testsupport::showActive(window));
    QSignalSpy messages(window.statusBar(), &QStatusBar::messageChanged);
    NoBoxes boxes;
    Editor *editor = window.currentEditor();
    QTest::keyClicks(editor, QStringLiteral("scratch"));

    window.setLive(editor, true);
    QVERIFY(!editor->isLive());
    QCOMPARE(
        messagesEqualTo(
            messages,
            QStringLiteral("Der Live-Modus braucht eine gespeicherte Datei – dieser Tab ist noch unbenannt")),
        1);
    QCOMPARE(textOf(editor), QStringLiteral("scratch"));
    QCOMPARE(labelText(window, "liveLabel"), QString());
    if (QAction *live = liveAction(window))
        QVERIFY(!live->isChecked());
    // A question would be a box that must not open: give it a moment to.
    QTest::qWait(100);
    QVERIFY(boxes.texts().isEmpty());
}

void TestLiveWindow::modifiedTabAsksFirst()
{
    QVERIFY(writeBytes(m_log, numberedLines(5)));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(testsupport::showActive(window));
    QVERIFY(window.openFile(m_log));
    Editor *editor = window.currentEditor();
    QTest::keyClicks(editor, QStringLiteral("my note "));

    QString question;
    QString title;
    testsupport::onNextModal([&](QWidget *modal) {
        auto *box = qobject_cast<QMessageBox *>(modal);
        QVERIFY(box);
        question = box->text();
        title = box->windowTitle();
        QCOMPARE(box->defaultButton()->text(), QStringLiteral("&Abbrechen"));
        QCOMPARE(box->escapeButton()->text(), QStringLiteral("&Abbrechen"));
        QTest::keyClick(box, Qt::Key_Return);
    });
    window.setLive(editor, true);
    QCOMPARE(title, QStringLiteral("Live-Modus"));
    QCOMPARE(question,
             QStringLiteral("„app.log“ enthält ungespeicherte Änderungen.\n\nIm Live-Modus zeigt der Tab "
                            "immer den aktuellen Inhalt der Datei; die Änderungen gehen dabei verloren."));
    QVERIFY(!editor->isLive());
    QVERIFY(editor->isModified());
    QCOMPARE(editor->utf8Text(), "my note " + numberedLines(5));
    if (QAction *live = liveAction(window))
        QVERIFY(!live->isChecked());

    testsupport::answerNextBox(nullptr, QLatin1Char('l')); // "&Live-Modus starten"
    window.setLive(editor, true);
    QVERIFY(editor->isLive());
    QVERIFY(!editor->isModified());
    QCOMPARE(editor->utf8Text(), numberedLines(5));
    QCOMPARE(window.tabWidget()->tabText(0), QStringLiteral("app.log  ▶"));
}

void TestLiveWindow::missingFileIsRefusedWithAWarning()
{
    QVERIFY(writeBytes(m_log, numberedLines(5)));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(m_log));
    Editor *editor = window.currentEditor();
    QVERIFY(QFile::remove(m_log));

    QString text;
    QString title;
    testsupport::acceptNextBox(&text, &title);
    window.setLive(editor, true);
    QCOMPARE(title, QStringLiteral("Live-Modus"));
    QCOMPARE(text, QDir::toNativeSeparators(m_log) + QStringLiteral("\n\nDie Datei ist nicht vorhanden."));
    QVERIFY(!editor->isLive());
    QVERIFY(!editor->isReadOnly());
    QCOMPARE(editor->utf8Text(), numberedLines(5));
    if (QAction *live = liveAction(window))
        QVERIFY(!live->isChecked());
}

void TestLiveWindow::liveTabComesBackLiveAfterARestart()
{
    QVERIFY(writeBytes(m_log, numberedLines(400)));
    const QString notes = file(QStringLiteral("notes.txt"));
    QVERIFY(writeBytes(notes, "plain\n"));
    {
        MainWindow window(m_fixture.dataDir());
        QVERIFY(testsupport::showActive(window));
        QVERIFY(openLive(window, m_log));
        QVERIFY(window.openFile(notes));
        QVERIFY(window.close());
    }
    // The program was closed while the log went on growing.
    QVERIFY(appendBytes(m_log, "2024-03-01 13:00:00 INFO written while closed\n"));

    MainWindow window(m_fixture.dataDir());
    QVERIFY(testsupport::showActive(window));
    QCOMPARE(window.editors().size(), 2);
    Editor *editor = window.editors().at(0);
    QVERIFY(editor->isLive());
    QVERIFY(!window.editors().at(1)->isLive());
    QCOMPARE(editor->utf8Text(), numberedLines(400) + "2024-03-01 13:00:00 INFO written while closed\n");
    QCOMPARE(caretPosition(editor), editor->componentLength());
    QCOMPARE(window.tabWidget()->tabText(0), QStringLiteral("app.log  ▶"));

    // The restored tab is polled without anyone touching the command.
    window.tabWidget()->setCurrentIndex(0);
    QCOMPARE(labelText(window, "liveLabel"), QStringLiteral("● LIVE"));
    const int lastLine = editor->lines() - 1;
    QVERIFY2(editor->firstVisibleLine() + editor->SendScintilla(QsciScintillaBase::SCI_LINESONSCREEN) >=
                 lastLine,
             qPrintable(QString::number(editor->firstVisibleLine())));
    QVERIFY(appendBytes(m_log, "2024-03-01 13:00:01 INFO after the restart\n"));
    QTRY_VERIFY_WITH_TIMEOUT(editor->utf8Text().endsWith("after the restart\n"), arrivalTimeoutMs);
    QCOMPARE(caretPosition(editor), editor->componentLength());
}

void TestLiveWindow::liveTabWithAnOlderBufferComesBackFromTheBuffer()
{
    QVERIFY(writeBytes(m_log, numberedLines(5)));
    const QString sessionDir = m_fixture.dataFile(QStringLiteral("session"));
    TabState tab;
    tab.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    tab.path = m_log;
    tab.modified = true;
    tab.hasBuffer = true;
    tab.live = true;
    tab.autoScroll = true;
    tab.encoding = QStringLiteral("UTF-8");
    tab.eol = EolLf;
    tab.mtime = QFileInfo(m_log).lastModified().toMSecsSinceEpoch();
    QVERIFY(SessionStore::writeBuffer(sessionDir, tab.id, QStringLiteral("edited before live mode\n")));
    SessionData data;
    data.nextUntitled = 1;
    data.tabs.append(tab);
    QVERIFY(SessionStore::writeSession(sessionDir, data));

    MainWindow window(m_fixture.dataDir());
    QVERIFY(testsupport::showActive(window));
    QCOMPARE(window.editors().size(), 1);
    Editor *editor = window.currentEditor();
    QVERIFY(!editor->isLive());
    QVERIFY(editor->isModified());
    QCOMPARE(textOf(editor), QStringLiteral("edited before live mode\n"));
    QCOMPARE(window.tabWidget()->tabText(0), QStringLiteral("app.log  ●"));
    QCOMPARE(labelText(window, "liveLabel"), QString());

    // Nothing follows the file: growth is an external change to a modified tab, which asks.
    QString question;
    testsupport::answerNextBox(&question, QLatin1Char('b')); // "Meine Version &behalten"
    QVERIFY(appendBytes(m_log, "2024-03-01 12:00:05 INFO grown\n"));
    QTRY_VERIFY(!question.isEmpty());
    QVERIFY2(question.contains(QStringLiteral("ungespeicherte Änderungen")), qPrintable(question));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(textOf(editor), QStringLiteral("edited before live mode\n"));
    QVERIFY(editor->isModified());
}

// Supplies main() with a QApplication, which the widgets need. The moc output is included below
// because the class with Q_OBJECT is declared in a source file, not in a header.
QTEST_MAIN(TestLiveWindow)

#include "tst_livewindow.moc"
