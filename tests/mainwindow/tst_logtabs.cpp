// Log tabs in the window: which files open there, the way back to the editor, F9 and the
// session.
#include "textfile/settingsfile.h"
#include "editor/editor.h"
#include "logview/logview.h"
#include "mainwindow/mainwindow.h"
#include "search/searchpanel.h"
#include "session/sessionstore.h"
#include "testfiles.h"
#include "xvfb.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeWidget>

#include <memory>

using namespace velnora;
using testsupport::writeBytes;

namespace {

// Appends whole lines until size is reached, so the result can run over by part of a line:
// logOfSize(4096) gives 101 lines and 4132 bytes. A line depends only on its index, so a larger
// log begins with a smaller one, which the live test uses to append the difference. The text is
// plain ASCII, so bytes and characters count the same.
QByteArray logOfSize(qsizetype size)
{
    QByteArray bytes;
    // A line is 39 bytes plus the digits of its number, so 64 spare bytes hold the overrun without
    // a new allocation.
    bytes.reserve(size + 64);
    for (int i = 0; bytes.size() < size; ++i)
        bytes += "2027-01-03 12:00:00 INFO request " + QByteArray::number(i) + " done\n";
    return bytes;
}

// Finds the action by its shortcut, so its menu text may change freely. Returns null when no
// action has F9.
QAction *liveAction(MainWindow &window)
{
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->shortcut() == QKeySequence(Qt::Key_F9))
            return action;
    }
    return nullptr;
}

} // namespace

// The tests share no state but the two directories, which init renews. The restart tests depend on
// this split: m_dataDir holds settings and session and outlives a window, so a second MainWindow
// built on it restores what the first one stored.
class TestLogTabs : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init();

    void largeFilesOpenInALogTab_data();
    void largeFilesOpenInALogTab();
    void logTabOpensInTheEditor();
    void f9FollowsTheLog();
    void liveTabGrownLargeMovesToALogTab();
    void searchPanelFindsInALogTab();
    void editMenuCopiesFromALogTab();
    void logTabComesBackAfterARestart_data();
    void logTabComesBackAfterARestart();
    void logTabComesBackAfterAKill();

private:
    std::unique_ptr<QTemporaryDir> m_dataDir;
    std::unique_ptr<QTemporaryDir> m_files;
};

void TestLogTabs::init()
{
    m_dataDir = std::make_unique<QTemporaryDir>();
    m_files = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dataDir->isValid() && m_files->isValid());
    // Files over 1 MiB open as logs here, so the fixtures stay small.
    QSettings settings(m_dataDir->filePath(QStringLiteral("settings.ini")), SettingsFile::privateFormat());
    // Written out when settings goes out of scope, before the test creates its window. A test that
    // needs another value opens the same file again.
    settings.setValue(QStringLiteral("files/logViewFromMiB"), 1);
}

void TestLogTabs::largeFilesOpenInALogTab_data()
{
    QTest::addColumn<int>("size");
    QTest::addColumn<bool>("asLog");
    QTest::newRow("under the setting: the editor") << 512 * 1024 << false;
    QTest::newRow("over the setting: a log tab") << 3 * 1024 * 1024 << true;
}

void TestLogTabs::largeFilesOpenInALogTab()
{
    QFETCH(int, size);
    QFETCH(bool, asLog);
    const QString path = m_files->filePath(QStringLiteral("app.log"));
    QVERIFY(writeBytes(path, logOfSize(size)));
    MainWindow window(m_dataDir->path());
    QVERIFY(window.openFile(path));
    // Together with the next check this requires exactly one kind of tab: a file shown in both or
    // in neither fails.
    QCOMPARE(window.currentLogView() != nullptr, asLog);
    QCOMPARE(window.currentEditor() != nullptr, !asLog);
    // The empty untitled tab of the start gave way either way.
    QCOMPARE(window.tabWidget()->count(), 1);
    // Opening it again shows the same tab.
    QVERIFY(window.openFile(path));
    QCOMPARE(window.tabWidget()->count(), 1);
}

void TestLogTabs::logTabOpensInTheEditor()
{
    const QString path = m_files->filePath(QStringLiteral("app.log"));
    const QByteArray bytes = logOfSize(2 * 1024 * 1024);
    QVERIFY(writeBytes(path, bytes));
    MainWindow window(m_dataDir->path());
    LogView *view = window.openLogFile(path);
    QVERIFY(view);
    window.openLogInEditor(view);
    // The log tab is gone after the switch, so view must not be used from here on.
    QCOMPARE(window.logViews().size(), 0);
    QVERIFY(window.currentEditor());
    QCOMPARE(window.currentEditor()->filePath(), path);
    // textLength can be compared with the byte count only because the fixture is ASCII.
    QCOMPARE(window.currentEditor()->textLength(), qint64(bytes.size()));
}

void TestLogTabs::f9FollowsTheLog()
{
    const QString path = m_files->filePath(QStringLiteral("app.log"));
    // At about 4 KiB the file is far below the setting, so openFile would choose the editor;
    // openLogFile asks for the log tab directly.
    QVERIFY(writeBytes(path, logOfSize(4096)));
    MainWindow window(m_dataDir->path());
    LogView *view = window.openLogFile(path);
    QVERIFY(view);
    QAction *live = liveAction(window);
    QVERIFY(live);
    live->trigger();
    QVERIFY(view->isFollowing());
    // The check mark must follow the state of the log tab, not just the view itself.
    QVERIFY(live->isChecked());
    live->trigger();
    QVERIFY(!view->isFollowing());
}

void TestLogTabs::liveTabGrownLargeMovesToALogTab()
{
    QSettings settings(m_dataDir->filePath(QStringLiteral("settings.ini")), SettingsFile::privateFormat());
    settings.setValue(QStringLiteral("live/toLogViewMiB"), 1);
    // This object lives until the end of the test, so the value is written out now instead of at
    // its destruction, when the window would long have read its settings.
    settings.sync();
    const QString path = m_files->filePath(QStringLiteral("app.log"));
    // 900 KiB is below both limits, so the file first opens in an editor that can be set live.
    const QByteArray start = logOfSize(900 * 1024);
    QVERIFY(writeBytes(path, start));
    MainWindow window(m_dataDir->path());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QVERIFY(editor);
    window.setLive(editor, true);
    QVERIFY(editor->isLive());
    // Grows past 1 MiB in one write; every line must arrive in the log tab.
    const QByteArray whole = logOfSize(1536 * 1024);
    QFile file(path);
    QVERIFY(file.open(QIODevice::Append));
    QCOMPARE(file.write(whole.mid(start.size())), whole.size() - start.size());
    // Closing flushes QFile's buffer, so the whole growth is on disk before the wait for the log
    // tab begins.
    file.close();
    QTRY_COMPARE_WITH_TIMEOUT(window.logViews().size(), 1, 20000);
    // The editor tab was replaced, not joined by the log tab; the editor pointer is not used after
    // this point.
    QCOMPARE(window.editors().size(), 0);
    LogView *view = window.logViews().constFirst();
    QVERIFY(view->isFollowing());
    QTRY_VERIFY(!view->document()->isCounting());
    QCOMPARE(view->document()->size(), qint64(whole.size()));
    // The text ends with a line break, and the empty line behind it counts too: two lines with two
    // breaks give a count of 3.
    QCOMPARE(view->document()->lineCount(), whole.count('\n') + 1);
    // With that empty line last, the final line of text has the 0-based index lineCount - 2. On
    // the other side the search starts at size - 2 to pass over the closing break, finds the one
    // before the last line, and chopped(1) drops the closing break.
    QCOMPARE(view->document()->lineText(view->document()->lineCount() - 2).toUtf8(),
             whole.mid(whole.lastIndexOf('\n', whole.size() - 2) + 1).chopped(1));
    // Scrolling was left on here, so the caret goes to the end of the file instead of keeping a
    // place.
    QCOMPARE(view->caretOffset(), qint64(whole.size()));
}

void TestLogTabs::searchPanelFindsInALogTab()
{
    const QString path = m_files->filePath(QStringLiteral("app.log"));
    QByteArray bytes = logOfSize(2 * 1024 * 1024);
    // The byte after the first line break past the middle is the start of a line, so the insertion
    // splits no line.
    const qint64 firstNeedle = bytes.indexOf('\n', bytes.size() / 2) + 1;
    bytes.insert(firstNeedle, "needle one\n");
    bytes += "needle two\n";
    QVERIFY(writeBytes(path, bytes));
    MainWindow window(m_dataDir->path());
    QVERIFY(window.openFile(path));
    LogView *view = window.currentLogView();
    QVERIFY(view);
    auto *panel = window.findChild<SearchPanel *>();
    QVERIFY(panel);
    panel->prepare(QStringLiteral("needle"), false, false);

    panel->findNext(true);
    // A hit is selected with the anchor at its start and the caret at its end, 6 bytes further for
    // "needle". The search in a log answers later, so the position is awaited.
    QTRY_COMPARE(view->caretOffset(), firstNeedle + 6);
    QCOMPARE(view->anchorOffset(), firstNeedle);
    panel->findNext(true);
    QTRY_COMPARE(view->anchorOffset(), qint64(bytes.lastIndexOf("needle")));

    panel->findAll();
    auto *tree = panel->findChild<QTreeWidget *>();
    QVERIFY(tree);
    // The count is tested first, so item 0 is not touched while the tree is still empty.
    QTRY_VERIFY(tree->topLevelItemCount() == 1 &&
                tree->topLevelItem(0)->text(0).endsWith(QLatin1String("(2)")));
    QTreeWidgetItem *first = tree->topLevelItem(0)->child(0);
    // Line breaks before the needle plus one give its 1-based line number, as the row shows it.
    const qint64 firstLine = bytes.left(firstNeedle).count('\n') + 1;
    QCOMPARE(first->text(0).trimmed(), QStringLiteral("%1:  needle one").arg(firstLine));
    // Going to a hit selects it in its tab.
    emit tree->itemActivated(first, 0);
    // The selection stood on the second hit after findNext, so the first one here proves that the
    // row moved it.
    QCOMPARE(view->anchorOffset(), firstNeedle);
    QCOMPARE(view->caretLine(), firstLine);
}

void TestLogTabs::editMenuCopiesFromALogTab()
{
    const QString path = m_files->filePath(QStringLiteral("app.log"));
    const QByteArray bytes = logOfSize(8192);
    QVERIFY(writeBytes(path, bytes));
    MainWindow window(m_dataDir->path());
    QVERIFY(window.openLogFile(path));
    // Compares the full menu text including the & that marks the access key, so a changed label or
    // access key makes it return null.
    const auto action = [&window](const QString &text) {
        for (QAction *candidate : window.findChildren<QAction *>()) {
            if (candidate->text() == text)
                return candidate;
        }
        return static_cast<QAction *>(nullptr);
    };
    // Both actions are checked here because the next two lines use the pointers directly.
    QVERIFY(action(QStringLiteral("Alles auswä&hlen")) && action(QStringLiteral("&Kopieren")));
    action(QStringLiteral("Alles auswä&hlen"))->trigger();
    action(QStringLiteral("&Kopieren"))->trigger();
    QCOMPARE(QApplication::clipboard()->text(), QString::fromUtf8(bytes));
}

void TestLogTabs::logTabComesBackAfterARestart_data()
{
    QTest::addColumn<bool>("following");
    QTest::addColumn<QString>("encodingKey");
    QTest::newRow("at its place") << false << QString();
    QTest::newRow("following") << true << QString();
    // The fixture is ASCII, so reading it as ANSI moves no offset and the same place can be
    // expected in this row.
    QTest::newRow("in the encoding chosen") << false << QStringLiteral("ANSI|0");
}

void TestLogTabs::logTabComesBackAfterARestart()
{
    QFETCH(bool, following);
    QFETCH(QString, encodingKey);
    const QString path = m_files->filePath(QStringLiteral("app.log"));
    const QByteArray bytes = logOfSize(3 * 1024 * 1024);
    QVERIFY(writeBytes(path, bytes));
    // This offset lies 25 bytes into its line, behind the date, time and level, so restoring only
    // the line would not be enough.
    const qint64 place = bytes.indexOf("request 20000 ");
    {
        // The block destroys this window before the second one is built over the same data
        // directory.
        MainWindow window(m_dataDir->path());
        QVERIFY(window.openFile(path));
        LogView *view = window.currentLogView();
        QVERIFY(view);
        if (!encodingKey.isEmpty())
            QVERIFY(window.reloadLogWithEncoding(encodingKey));
        // Fetched again because reloading in another encoding may put a different view in the tab.
        view = window.currentLogView();
        QTRY_VERIFY(!view->document()->isCounting());
        view->goToOffset(place);
        // Comes after goToOffset: a tab that follows is expected at the end of the file after the
        // restart, whatever place was set before.
        view->setFollowing(following);
        // close returns false if the window refuses to close, so this also makes sure that the
        // normal way out was taken.
        QVERIFY(window.close());
    }
    MainWindow again(m_dataDir->path());
    QCOMPARE(again.logViews().size(), 1);
    LogView *view = again.logViews().constFirst();
    QCOMPARE(view->filePath(), path);
    QCOMPARE(view->isFollowing(), following);
    QCOMPARE(view->caretOffset(), following ? qint64(bytes.size()) : place);
    QCOMPARE(view->document()->encodingKey(),
             encodingKey.isEmpty() ? QStringLiteral("UTF-8|0") : encodingKey);
    QCOMPARE(again.editors().size(), 0);
}

void TestLogTabs::logTabComesBackAfterAKill()
{
    // A kill needs a process of its own, with a display to show its window and a tool to send it
    // keys; without these the test is skipped, not failed.
    if (!testsupport::Xvfb::available() || !testsupport::hasXdotool())
        QSKIP("Xvfb or xdotool is not installed");
    testsupport::Xvfb server;
    QString error;
    QVERIFY2(server.start(&error), qPrintable(error));
    {
        // The block ends the object and so writes the file before the program starts, since a
        // separate process can read the value only from disk.
        QSettings settings(m_dataDir->filePath(QStringLiteral("settings.ini")),
                           SettingsFile::privateFormat());
        settings.setValue(QStringLiteral("files/snapshotDelayMs"), 500);
    }
    const QString path = m_files->filePath(QStringLiteral("app.log"));
    const QByteArray bytes = logOfSize(2 * 1024 * 1024);
    QVERIFY(writeBytes(path, bytes));

    QProcess program;
    QProcessEnvironment environment = server.environment();
    // Points the program at the directory the test reads the session from and later reopens.
    environment.insert(QStringLiteral("VELNORA_DATA_DIR"), m_dataDir->path());
    program.setProcessEnvironment(environment);
    program.setStandardOutputFile(QProcess::nullDevice());
    program.setStandardErrorFile(QProcess::nullDevice());
    program.start(QStringLiteral(VELNORA_BINARY), {path});
    QVERIFY(program.waitForStarted(10000));
    const QString window = testsupport::waitForWindow(server, program.processId());
    QVERIFY(!window.isEmpty());
    // The keys go to whichever window has the focus, so it must be set before they are sent.
    QVERIFY(testsupport::focusWindow(server, window));
    // To the end, then two lines up: the start of the last line but one.
    QVERIFY(testsupport::xdotool(server, {QStringLiteral("key"), QStringLiteral("ctrl+End"),
                                          QStringLiteral("Up"), QStringLiteral("Up")}));
    // Ctrl+End lands on the empty line after the last break, and each Up goes back one line. The
    // inner search skips the closing break and finds the one before the last line; the outer one
    // finds the break before that, and the byte after it is the expected place.
    const qint64 place = bytes.lastIndexOf('\n', bytes.lastIndexOf('\n', bytes.size() - 2) - 1) + 1;
    // The snapshot that holds the place is on the disk before the kill.
    const QString sessionDir = m_dataDir->filePath(QStringLiteral("session"));
    // Gives -1 while the session cannot be read, does not hold exactly one tab, or holds one that
    // is not a log. No real offset is negative, so the wait below simply goes on.
    const auto storedOffset = [&sessionDir] {
        bool ok = false;
        const SessionData data = SessionStore::readSession(sessionDir, &ok);
        return ok && data.tabs.size() == 1 && data.tabs.first().logView ? data.tabs.first().logOffset
                                                                        : qint64(-1);
    };
    QTRY_COMPARE_WITH_TIMEOUT(storedOffset(), place, 20000);
    // Ends the process without a chance to save, so what comes back can only stem from the
    // snapshot awaited above.
    program.kill();
    QVERIFY(program.waitForFinished(10000));

    MainWindow again(m_dataDir->path());
    QCOMPARE(again.logViews().size(), 1);
    QCOMPARE(again.logViews().constFirst()->caretOffset(), place);
    QCOMPARE(again.logViews().constFirst()->filePath(), path);
}

QTEST_MAIN(TestLogTabs)
#include "tst_logtabs.moc"
