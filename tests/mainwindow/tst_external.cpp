/*
 * Drives a MainWindow against files that change on disk outside of it and checks whether the tab
 * reloads, asks, reports a loss or holds back a save. A test writes a file, opens it, makes the
 * window active, changes the file through the small helpers on top and then waits with the QTRY
 * macros for text, messages or boxes. Modal boxes are answered from inside the event loop, by a
 * polling timer or a one-time callback, because the test's own code may be blocked while a box is
 * open. Where nothing visible should happen, the externalCheckEnded signal shows that a check has
 * run, so that "no new box" means something. Activation matters throughout: a check made while the
 * window is inactive is put off, which is why tests move the focus away and back.
 */
#include "document/document.h"
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "testfiles.h"
#include "testsupport.h"
#include "windowfixture.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QKeyEvent>
#include <QLabel>
#include <QMessageBox>
#include <QSaveFile>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;
using testsupport::writeBytes;

namespace {

// What another program does when it saves safely: a new file moved over the old one.
bool appendBytes(const QString &path, const QByteArray &bytes)
{
    // Append mode keeps the file's content and adds at its end. A short write counts as failure,
    // and the QFile closes itself when the function returns.
    QFile file(path);
    return file.open(QIODevice::Append) && file.write(bytes) == bytes.size();
}

// QSaveFile writes to a temporary file beside the target, and commit() renames it over the path.
// The path then names a different file from the one that was opened before, which an in-place
// rewrite does not bring about. The chain of && keeps commit() from running after a failed or
// short write, so the old file stays in that case.
bool replaceByRename(const QString &path, const QByteArray &bytes)
{
    QSaveFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write(bytes) == bytes.size() && file.commit();
}

// Shifts the modification time relative to the file's own time, not to the clock, so a few seconds
// are a visible difference even where timestamps are coarse. setFileTime() needs an open file, and
// ReadWrite opens it without truncating, as WriteOnly alone would do.
bool touch(const QString &path, qint64 secondsLater)
{
    QFile file(path);
    const QDateTime time = QFileInfo(path).lastModified().addSecs(secondsLater);
    return file.open(QIODevice::ReadWrite) && file.setFileTime(time, QFileDevice::FileModificationTime);
}

QString textOf(Editor *editor)
{
    return QString::fromUtf8(editor->utf8Text());
}

// Counts exact matches instead of taking the size of the spy, because messageChanged also fires
// for other messages and with an empty text when a message is cleared.
int messagesEqualTo(const QSignalSpy &spy, const QString &text)
{
    int count = 0;
    for (const QList<QVariant> &arguments : spy) {
        if (arguments.value(0).toString() == text)
            ++count;
    }
    return count;
}

// What a box looked like while it was open, copied out because the box may be gone when the test
// compares. Button labels keep their mnemonic "&"; a label is empty if the box has no such button.
struct Prompt
{
    QString title;
    QString text;
    QString defaultButton;
    QString escapeButton;
    // Display name of the tab in front at the moment the box was noticed, empty if there was no
    // editor.
    QString currentTab;
};

// Answers every modal box that opens while it lives: the n-th box gets the n-th key (a
// mnemonic letter typed into it, as a user would), boxes beyond the list are rejected so
// a test never hangs. Everything seen is recorded.
class BoxAnswerer : public QObject
{
public:
    // The timer also fires inside a box's own event loop, so boxes get answered while their caller
    // is blocked. With empty keys, boxes are still recorded but rejected at once. The window must
    // outlive this object, so tests declare it after the window.
    BoxAnswerer(MainWindow *window, const QString &keys)
        : m_window(window)
        , m_keys(keys)
    {
        m_timer.setInterval(20);
        connect(&m_timer, &QTimer::timeout, this, &BoxAnswerer::poll);
        m_timer.start();
    }

    const QList<Prompt> &seen() const { return m_seen; }

private:
    void poll()
    {
        // Only message boxes count: for another kind of modal widget the cast gives null and it is
        // neither recorded nor closed. A box that stays open after its key is not given a second
        // one.
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        if (!box || box == m_answered)
            return;
        // Marked before the key goes out, since delivering it may run the event loop and bring
        // poll() back in while this box is still the active one; the mark makes that call return.
        m_answered = box;
        Prompt prompt;
        prompt.title = box->windowTitle();
        prompt.text = box->text();
        prompt.defaultButton = box->defaultButton() ? box->defaultButton()->text() : QString();
        prompt.escapeButton = box->escapeButton() ? box->escapeButton()->text() : QString();
        prompt.currentTab = m_window->currentEditor() ? m_window->currentEditor()->displayName() : QString();
        // The position is taken before the append, so it counts the boxes seen earlier. With keys
        // "ln" the first box has index 0 and gets 'l', the second has index 1 and gets 'n', and a
        // third has index 2, equal to the size, and is rejected.
        const qsizetype index = m_seen.size();
        m_seen.append(prompt);
        if (index < m_keys.size() && m_keys.at(index).unicode() > 0x7f) {
            // A letter like "ü" has no key code of its own here; the text is what counts.
            QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(m_keys.at(index)));
            QCoreApplication::sendEvent(box, &press);
        } else if (index < m_keys.size())
            QTest::keyClick(box, m_keys.at(index).toLatin1());
        else
            box->reject();
    }

    MainWindow *m_window;
    QString m_keys;
    QList<Prompt> m_seen;
    // A QPointer turns null when its box is deleted. A plain pointer could equal the address of a
    // later box, which would then be left unanswered.
    QPointer<QMessageBox> m_answered;
    QTimer m_timer;
};

} // namespace

class TestExternal : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Test mode sends the standard paths to separate test folders, away from the user's own
        // settings. By default the application also quits once its last window is closed, which
        // must not happen between two tests.
        QStandardPaths::setTestModeEnabled(true);
        QApplication::setQuitOnLastWindowClosed(false);
    }
    void init();

    void unchangedTabReloadsSilently_data();
    void unchangedTabReloadsSilently();
    void aBusyFileDoesNotHoldBackTheCheck();
    void deletionIsReportedOnceAndTheReturnCountsAsChange();
    void aDeletedFilesTabIsMarkedUntilSaved();
    void withoutAutoReloadAsksAndRemembersTheAnswer();
    void modifiedTabAlwaysAsks_data();
    void modifiedTabAlwaysAsks();
    void twoChangedTabsAskOneAfterTheOther();
    void changesWaitUntilTheWindowIsActive();
    void writeDuringThePromptIsReportedAfterwards();
    void failedReloadWarnsOnce();
    void saveAsksAboutAChangeItHasNotSeen_data();
    void saveAsksAboutAChangeItHasNotSeen();
    void failedReloadKeepsTheUnseenVersionUnknown();
    void tabOfADeletedFileHoldsUnsavedText();

private:
    void setAutoReload(bool on);
    // What the window manager does when the user comes back from another window, or when a
    // box closes (the offscreen platform leaves the window inactive then).
    void returnTo(MainWindow &window);
    QString file(const QString &name) const { return m_fixture.file(name); }

    testsupport::WindowFixture m_fixture;
};

void TestExternal::init()
{
    // QTest runs init() before each test function and again for each data row, so no row sees the
    // files or settings of the one before. If this check fails, QTest does not run that test.
    QVERIFY(m_fixture.reset());
}

void TestExternal::setAutoReload(bool on)
{
    // The tests call this after init() has reset the fixture and before they build their
    // MainWindow.
    m_fixture.setSetting(QStringLiteral("files/autoReload"), on);
}

void TestExternal::returnTo(MainWindow &window)
{
    // The focus has to leave the window first: showing a window that is already active would bring
    // no change of activation. A QVERIFY that fails in here leaves only this helper; the test is
    // marked as failed, but its caller runs on.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    QVERIFY(testsupport::showActive(window));
}

void TestExternal::unchangedTabReloadsSilently_data()
{
    QTest::addColumn<QString>("how");
    QTest::addColumn<QByteArray>("after");
    const QByteArray longer = "one\ntwo\nthree\nfour changed elsewhere\nfive\n";
    QTest::newRow("rewritten in place") << QStringLiteral("rewrite") << longer;
    QTest::newRow("replaced by a file moved over it") << QStringLiteral("rename") << longer;
    // The same bytes the file starts with, so the modification time is all that changes and the
    // status message is the only visible trace of the reload.
    QTest::newRow("touched without a change of size")
        << QStringLiteral("touch") << QByteArray("one\ntwo\nthree\nfour\nfive\n");
}

void TestExternal::unchangedTabReloadsSilently()
{
    QFETCH(QString, how);
    QFETCH(QByteArray, after);
    const QString path = file(QStringLiteral("notes.txt"));
    QVERIFY(writeBytes(path, "one\ntwo\nthree\nfour\nfive\n"));

    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    editor->setCursorPosition(3, 2);
    // Listening starts before the window becomes active. The first check could otherwise end
    // unheard, and the wait for it further down would time out.
    QSignalSpy checked(&window, &MainWindow::externalCheckEnded);
    QVERIFY(testsupport::showActive(window));
    QSignalSpy messages(window.statusBar(), &QStatusBar::messageChanged);
    BoxAnswerer boxes(&window, {});
    QTRY_VERIFY(!checked.isEmpty()); // the check after the first show finds nothing

    if (how == QLatin1String("rewrite"))
        QVERIFY(writeBytes(path, after));
    else if (how == QLatin1String("rename"))
        QVERIFY(replaceByRename(path, after));
    else
        QVERIFY(touch(path, 5));

    const QString reloaded = QStringLiteral("„notes.txt“ wurde neu geladen");
    // Waits for the message and not for the text, because in the touched row the text already
    // equals the expected one before the reload.
    QTRY_COMPARE(messagesEqualTo(messages, reloaded), 1);
    QCOMPARE(textOf(editor), QString::fromUtf8(after));
    QVERIFY(!editor->isModified());
    // A silent reload leaves no undo step behind, so undo cannot bring the outdated text back into
    // an unmodified tab.
    QVERIFY(!editor->isUndoAvailable());
    int line = -1;
    int index = -1;
    editor->getCursorPosition(&line, &index);
    QCOMPARE(line, 3);
    QCOMPARE(index, 2);
    QCOMPARE(editor->diskState(), DiskState::Unchanged);

    // The file is watched afresh, a replaced one included: the next change is noticed too.
    QVERIFY(writeBytes(path, after + "six\n"));
    QTRY_COMPARE(textOf(editor), QString::fromUtf8(after + "six\n"));
    QVERIFY(boxes.seen().isEmpty());
}

void TestExternal::aBusyFileDoesNotHoldBackTheCheck()
{
    const QString path = file(QStringLiteral("notes.txt"));
    const QString busy = file(QStringLiteral("busy.log"));
    QVERIFY(writeBytes(path, "before\n"));
    QVERIFY(writeBytes(busy, "start\n"));

    MainWindow window(m_fixture.dataDir());
    // The log is open in a tab as well, so its changes concern the same window. The quiet file is
    // opened last and is therefore the current editor.
    QVERIFY(window.openFile(busy));
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QSignalSpy checked(&window, &MainWindow::externalCheckEnded);
    QVERIFY(testsupport::showActive(window));
    BoxAnswerer boxes(&window, {});
    QTRY_VERIFY(!checked.isEmpty());

    // Another program writes the log every 100 ms, more often than the check waits.
    QTimer writer;
    connect(&writer, &QTimer::timeout, this, [&busy] { appendBytes(busy, "line\n"); });
    writer.start(100);
    QVERIFY(writeBytes(path, "after\n"));
    // The writer keeps running during this wait. If each write restarted the delay before the
    // check, the delay would never run out: 3000 ms hold about 30 writes, and the quiet file would
    // stay at its old text.
    QTRY_COMPARE_WITH_TIMEOUT(textOf(editor), QStringLiteral("after\n"), 3000);
    writer.stop();
}

void TestExternal::deletionIsReportedOnceAndTheReturnCountsAsChange()
{
    const QString path = file(QStringLiteral("gone.txt"));
    QVERIFY(writeBytes(path, "still here\n"));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QVERIFY(testsupport::showActive(window));
    // One spy serves the whole test, so its counts add up: the loss message must stand at 1 after
    // the deletion, still at 1 after coming back, and at 2 after the second deletion.
    QSignalSpy messages(window.statusBar(), &QStatusBar::messageChanged);
    BoxAnswerer boxes(&window, {});

    QVERIFY(QFile::remove(path));
    const QString gone = QStringLiteral("„gone.txt“ wurde außerhalb von Velnora gelöscht oder verschoben");
    QTRY_COMPARE(messagesEqualTo(messages, gone), 1);
    QCOMPARE(window.tabWidget()->count(), 1);
    QCOMPARE(textOf(editor), QStringLiteral("still here\n"));

    // Coming back to the window checks again, but says nothing new about the same loss.
    QSignalSpy checked(&window, &MainWindow::externalCheckEnded);
    // The spy was created just before, so an earlier check cannot satisfy the wait. Without the
    // wait, the count below could be compared before the new check had run.
    returnTo(window);
    QTRY_VERIFY(!checked.isEmpty());
    QCOMPARE(messagesEqualTo(messages, gone), 1);

    // Nothing watches a file that did not exist at the last check; coming back finds it.
    QVERIFY(writeBytes(path, "written again\n"));
    returnTo(window);
    QTRY_COMPARE(textOf(editor), QStringLiteral("written again\n"));
    QCOMPARE(messagesEqualTo(messages, QStringLiteral("„gone.txt“ wurde neu geladen")), 1);

    // A second disappearance is a new one and is reported again.
    QVERIFY(QFile::remove(path));
    QTRY_COMPARE(messagesEqualTo(messages, gone), 2);
    QVERIFY(boxes.seen().isEmpty());
}

void TestExternal::aDeletedFilesTabIsMarkedUntilSaved()
{
    const QString path = file(QStringLiteral("marked.txt"));
    QVERIFY(writeBytes(path, "kept\n"));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QVERIFY(testsupport::showActive(window));
    BoxAnswerer boxes(&window, {});
    const QString mark = QStringLiteral("(Datei gelöscht)");
    QVERIFY(!window.tabWidget()->tabText(0).contains(mark));

    QVERIFY(QFile::remove(path));
    // The mark comes with the next check, not with the deletion itself, hence the wait. The window
    // title is compared directly afterwards and so must change in the same step as the tab.
    QTRY_VERIFY(window.tabWidget()->tabText(0).contains(mark));
    QVERIFY2(window.windowTitle().contains(mark), qPrintable(window.windowTitle()));

    // Saving writes the file again and takes the mark away.
    QVERIFY(window.saveEditor(editor, false));
    QVERIFY(QFileInfo::exists(path));
    // No wait here, unlike after the deletion: saveEditor() has to have updated tab and title by
    // the time it returns.
    QVERIFY(!window.tabWidget()->tabText(0).contains(mark));
    QVERIFY(!window.windowTitle().contains(mark));
    QVERIFY(boxes.seen().isEmpty());
}

void TestExternal::withoutAutoReloadAsksAndRemembersTheAnswer()
{
    setAutoReload(false);
    const QString path = file(QStringLiteral("config.ini"));
    QVERIFY(writeBytes(path, "[a]\nkey=1\n"));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QVERIFY(testsupport::showActive(window));
    // The letters are mnemonics: 'l' presses "Nicht &laden" in the first box and 'n' presses "&Neu
    // laden" in the second.
    BoxAnswerer boxes(&window, QStringLiteral("ln"));

    // The size goes from 10 to 19 bytes here and back to 10 with the later write, so the versions
    // differ in more than their timestamps.
    QVERIFY(writeBytes(path, "[a]\nkey=2\n; edited\n"));
    QTRY_COMPARE(boxes.seen().size(), 1);
    const Prompt asked = boxes.seen().at(0);
    QCOMPARE(asked.title, QStringLiteral("Datei extern geändert"));
    QCOMPARE(asked.text,
             QStringLiteral("„config.ini“ wurde außerhalb von Velnora geändert.\n\nDie Datei neu laden?"));
    // For a tab without unsaved text, Enter reloads and Escape declines, since a reload loses
    // nothing the user typed.
    QCOMPARE(asked.defaultButton, QStringLiteral("&Neu laden"));
    QCOMPARE(asked.escapeButton, QStringLiteral("Nicht &laden"));
    // "Nicht &laden" keeps the text, and the same state of the file is not asked about again.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(textOf(editor), QStringLiteral("[a]\nkey=1\n"));
    QSignalSpy checked(&window, &MainWindow::externalCheckEnded);
    returnTo(window);
    QTRY_VERIFY(!checked.isEmpty());
    QCOMPARE(boxes.seen().size(), 1);

    // The next change asks again; "&Neu laden" brings it in.
    QVERIFY(writeBytes(path, "[a]\nkey=3\n"));
    QTRY_COMPARE(boxes.seen().size(), 2);
    QTRY_COMPARE(textOf(editor), QStringLiteral("[a]\nkey=3\n"));
    QVERIFY(!editor->isModified());
}

void TestExternal::modifiedTabAlwaysAsks_data()
{
    QTest::addColumn<bool>("autoReload");
    QTest::newRow("with automatic reload") << true;
    QTest::newRow("without automatic reload") << false;
}

void TestExternal::modifiedTabAlwaysAsks()
{
    QFETCH(bool, autoReload);
    setAutoReload(autoReload);
    const QString path = file(QStringLiteral("draft.md"));
    QVERIFY(writeBytes(path, "# Draft\n"));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QVERIFY(testsupport::showActive(window));
    // The cursor is at the start of the document, so the typed text lands before the heading and
    // gives "mine # Draft".
    QTest::keyClicks(editor, QStringLiteral("mine "));
    QVERIFY(editor->isModified());
    // 'b' presses "Meine Version &behalten" in the first box; 'n' makes the second one reload,
    // which throws the typed text away.
    BoxAnswerer boxes(&window, QStringLiteral("bn"));

    QVERIFY(writeBytes(path, "# Draft, theirs\n"));
    QTRY_COMPARE(boxes.seen().size(), 1);
    const Prompt asked = boxes.seen().at(0);
    QCOMPARE(
        asked.text,
        QStringLiteral("„draft.md“ wurde außerhalb von Velnora geändert, und der Tab enthält ungespeicherte "
                       "Änderungen.\n\nDie Datei neu laden? Ihre ungespeicherten Änderungen gehen dabei "
                       "verloren."));
    // Enter and Escape both keep the tab's text here, unlike in the box for an unmodified tab.
    // Losing typed text takes a deliberate choice.
    QCOMPARE(asked.defaultButton, QStringLiteral("Meine Version &behalten"));
    QCOMPARE(asked.escapeButton, QStringLiteral("Meine Version &behalten"));
    // The answerer lists a box before it sends the key, so the size of seen() alone does not prove
    // that the box has closed.
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(textOf(editor), QStringLiteral("mine # Draft\n"));
    QVERIFY(editor->isModified());
    QSignalSpy checked(&window, &MainWindow::externalCheckEnded);
    returnTo(window);
    QTRY_VERIFY(!checked.isEmpty());
    // Keeping one's own version settles this state of the file: the tab is still modified and
    // still differs from the disk, yet the next check does not ask again.
    QCOMPARE(boxes.seen().size(), 1);

    QVERIFY(writeBytes(path, "# Draft, theirs again\n"));
    QTRY_COMPARE(boxes.seen().size(), 2);
    QTRY_COMPARE(textOf(editor), QStringLiteral("# Draft, theirs again\n"));
    QVERIFY(!editor->isModified());
    // Compares the whole title, so no sign of a modified or deleted file may remain after the
    // reload.
    QCOMPARE(window.tabWidget()->tabText(0), QStringLiteral("draft.md"));
}

void TestExternal::twoChangedTabsAskOneAfterTheOther()
{
    setAutoReload(false);
    const QString first = file(QStringLiteral("first.txt"));
    const QString second = file(QStringLiteral("second.txt"));
    QVERIFY(writeBytes(first, "first\n"));
    QVERIFY(writeBytes(second, "second\n"));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(first));
    QVERIFY(window.openFile(second));
    // Adds a third tab, so that the tab names recorded with the boxes show the window bringing a
    // changed file's tab to the front before it asks about it.
    window.newTab();
    QVERIFY(testsupport::showActive(window));
    BoxAnswerer boxes(&window, QStringLiteral("ln"));

    QVERIFY(writeBytes(first, "first, changed\n"));
    QVERIFY(writeBytes(second, "second, changed\n"));
    QTRY_COMPARE(boxes.seen().size(), 2);
    QCOMPARE(boxes.seen().at(0).currentTab, QStringLiteral("first.txt"));
    QVERIFY(boxes.seen().at(0).text.startsWith(QStringLiteral("„first.txt“")));
    QCOMPARE(boxes.seen().at(1).currentTab, QStringLiteral("second.txt"));
    QVERIFY(boxes.seen().at(1).text.startsWith(QStringLiteral("„second.txt“")));
    // The editors stand in the order in which the files were opened. Index 1 is second.txt,
    // reloaded by 'n'; index 0 is first.txt, which kept its old text after 'l'.
    QTRY_COMPARE(textOf(window.editors().at(1)), QStringLiteral("second, changed\n"));
    QCOMPARE(textOf(window.editors().at(0)), QStringLiteral("first\n"));
    QSignalSpy checked(&window, &MainWindow::externalCheckEnded);
    returnTo(window);
    QTRY_VERIFY(!checked.isEmpty());
    QCOMPARE(boxes.seen().size(), 2);
}

void TestExternal::changesWaitUntilTheWindowIsActive()
{
    const QString path = file(QStringLiteral("background.log"));
    QVERIFY(writeBytes(path, "before\n"));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QSignalSpy checked(&window, &MainWindow::externalCheckEnded);
    QVERIFY(testsupport::showActive(window));
    QTRY_VERIFY(!checked.isEmpty());

    QWidget other;
    other.show();
    other.activateWindow();
    // The other window must really be active before the write. Otherwise the check could still
    // find this window active and reload at once.
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Drops the check that followed the first show, so the next signal belongs to the write below.
    checked.clear();
    QVERIFY(writeBytes(path, "changed while the user was elsewhere\n"));
    // The watcher's signal leads to a check that the inactive window puts off.
    QTRY_VERIFY(!checked.isEmpty());
    QCOMPARE(textOf(editor), QStringLiteral("before\n"));

    // showActive() is enough here, without returnTo(), because the focus already lies with the
    // other window.
    QVERIFY(testsupport::showActive(window));
    QTRY_COMPARE(textOf(editor), QStringLiteral("changed while the user was elsewhere\n"));
}

void TestExternal::writeDuringThePromptIsReportedAfterwards()
{
    setAutoReload(false);
    const QString path = file(QStringLiteral("busy.txt"));
    QVERIFY(writeBytes(path, "v1\n"));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QVERIFY(testsupport::showActive(window));

    // The first box waits for a second write before it is answered.
    bool secondWrite = false;
    // A BoxAnswerer would close the box within about 20 ms and leave no time for the second write.
    // This callback writes first and then declines with 'l'; the answerer is created only after
    // the box has gone.
    testsupport::onNextModal([&](QWidget *modal) {
        secondWrite = writeBytes(path, "v3, written while the question was open\n");
        QTest::keyClick(modal, 'l');
    });
    QVERIFY(writeBytes(path, "v2\n"));
    // The flag turns true only if the box opened and the write inside it succeeded, so one wait
    // covers both.
    QTRY_VERIFY(secondWrite);
    QTRY_VERIFY(!QApplication::activeModalWidget());
    // Declining has to remember the version the question was about. If it took the file's state at
    // the moment of the answer, v3 would pass for known and the later check would stay silent.
    QCOMPARE(textOf(editor), QStringLiteral("v1\n"));

    // The answer covered v2 only; v3 is asked about once the window is back.
    BoxAnswerer boxes(&window, QStringLiteral("n"));
    returnTo(window);
    QTRY_COMPARE(boxes.seen().size(), 1);
    QTRY_COMPARE(textOf(editor), QStringLiteral("v3, written while the question was open\n"));
}

void TestExternal::failedReloadWarnsOnce()
{
    const QString path = file(QStringLiteral("becomes-a-folder"));
    QVERIFY(writeBytes(path, "text\n"));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QVERIFY(testsupport::showActive(window));
    // Without keys the warning is rejected as soon as it is noticed, but it is recorded all the
    // same.
    BoxAnswerer boxes(&window, {});

    // A folder in the file's place exists but cannot be read as a file.
    QVERIFY(QFile::remove(path));
    QVERIFY(QDir().mkdir(path));
    QTRY_COMPARE(boxes.seen().size(), 1);
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("Neu laden fehlgeschlagen"));
    QVERIFY2(boxes.seen().at(0).text.startsWith(QDir::toNativeSeparators(path) + QLatin1String("\n\n")),
             qPrintable(boxes.seen().at(0).text));
    // The failed reload leaves the tab's text alone.
    QCOMPARE(textOf(editor), QStringLiteral("text\n"));
    QSignalSpy checked(&window, &MainWindow::externalCheckEnded);
    returnTo(window);
    QTRY_VERIFY(!checked.isEmpty());
    // The folder is still there at the second check, and the same failure must not open a second
    // box.
    QCOMPARE(boxes.seen().size(), 1);
}

void TestExternal::saveAsksAboutAChangeItHasNotSeen_data()
{
    QTest::addColumn<bool>("sameSizeAndTime");
    // One letter for each box expected: 'ü' overwrites, 'n' reloads and 'a' cancels. "nn" stands
    // for two boxes, the question on saving and the one about the unsaved text.
    QTest::addColumn<QString>("keys");
    QTest::addColumn<QString>("expectedFile");
    QTest::addColumn<QString>("expectedTab");

    const QString mine = QStringLiteral("mine: typed in the tab");
    const QString theirs = QStringLiteral("theirs: the other program\n");
    QTest::newRow("overwrite writes the tab's text") << false << QStringLiteral("ü") << mine << mine;
    QTest::newRow("reload asks about the unsaved text, then takes the file")
        << false << QStringLiteral("nn") << theirs << theirs;
    QTest::newRow("cancel leaves both as they are") << false << QStringLiteral("a") << theirs << mine;
    // The modification time set back as well: only the bytes tell.
    QTest::newRow("a rewrite that keeps size and time is seen too")
        << true << QStringLiteral("a") << theirs << mine;
}

void TestExternal::saveAsksAboutAChangeItHasNotSeen()
{
    QFETCH(bool, sameSizeAndTime);
    QFETCH(QString, keys);
    QFETCH(QString, expectedFile);
    QFETCH(QString, expectedTab);

    const QString path = file(QStringLiteral("shared.txt"));
    // Every rewrite below keeps the size.
    QVERIFY(writeBytes(path, "THEIRS: the other program\n"));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QVERIFY(testsupport::showActive(window));
    // With everything selected, the typing replaces the whole text, so the tab holds exactly the
    // typed line without a line break at its end.
    editor->selectAll();
    testsupport::typeText(editor, QStringLiteral("mine: typed in the tab"));
    QVERIFY(editor->isModified());

    // The other program writes while another window has the focus, so no check has run when
    // the user comes back and saves at once.
    QWidget other;
    other.show();
    other.activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(&other));
    // Read before the rewrite, so that the old time can be put back afterwards. Both versions have
    // 26 bytes and differ only in the case of the first word.
    const QDateTime before = QFileInfo(path).lastModified();
    QSignalSpy checked(&window, &MainWindow::externalCheckEnded);
    QVERIFY(writeBytes(path, "theirs: the other program\n"));
    if (sameSizeAndTime) {
        QFile touched(path);
        QVERIFY(touched.open(QIODevice::ReadWrite) &&
                touched.setFileTime(before, QFileDevice::FileModificationTime));
    }
    // The change watcher has seen it: its check was put off while the window was inactive.
    QTRY_VERIFY(!checked.isEmpty());
    QVERIFY(testsupport::showActive(window));

    BoxAnswerer boxes(&window, keys);
    // Only overwriting counts as saved. After "nn" tab and file agree too, but the tab's text was
    // dropped and not written, so the result is false, as it is after a cancel.
    QCOMPARE(window.saveEditor(editor, false), keys == QStringLiteral("ü"));
    QVERIFY(!boxes.seen().isEmpty());
    const Prompt asked = boxes.seen().at(0);
    QCOMPARE(asked.text,
             QStringLiteral("„shared.txt“ wurde seit dem Laden von einem anderen Programm geändert."));
    // Neither Enter nor Escape can overwrite the other program's version.
    QCOMPARE(asked.defaultButton, QStringLiteral("&Abbrechen"));
    QCOMPARE(asked.escapeButton, QStringLiteral("&Abbrechen"));
    QCOMPARE(boxes.seen().size(), keys.size());
    QCOMPARE(QString::fromUtf8(testsupport::readBytes(path)), expectedFile);
    QCOMPARE(textOf(editor), expectedTab);
    // The tab counts as modified exactly when it differs from the file. That holds after a cancel;
    // overwriting and reloading both leave the two equal.
    QCOMPARE(editor->isModified(), expectedTab != expectedFile);

    // What the answer settled is not asked again: neither coming back to the window nor the
    // next save asks.
    if (keys != QStringLiteral("a")) {
        // The count so far is 1 for "ü" and 2 for "nn" and must not grow from here. Rows that
        // cancel are left out, because a cancel settles nothing.
        const int asked = int(boxes.seen().size());
        checked.clear();
        returnTo(window);
        QTRY_VERIFY(!checked.isEmpty());
        QCOMPARE(boxes.seen().size(), asked);
        // Gives the tab something to save again, so that the next save really writes.
        editor->append(QStringLiteral("more\n"));
        QVERIFY(window.saveEditor(editor, false));
        QCOMPARE(boxes.seen().size(), asked);
    }
}

void TestExternal::failedReloadKeepsTheUnseenVersionUnknown()
{
    const QString path = file(QStringLiteral("grows-too-large.log"));
    QVERIFY(writeBytes(path, "text\n"));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QVERIFY(testsupport::showActive(window));
    auto *mark = window.findChild<QLabel *>(QStringLiteral("liveLabel"));
    QVERIFY(mark);
    // The literal is split because a hex escape takes in as many hex digits as follow, and 'a' is
    // one. The keys are Escape for the failure message, 'a' to cancel the save and 'n' to reload
    // in the third box.
    BoxAnswerer boxes(&window, QStringLiteral("\x1b"
                                              "an"));

    // A file too large to open (sparse, so it costs no disk) makes the reload fail.
    {
        // The inner block closes the file before the wait starts. A size of exactly
        // maxDocumentBytes is already refused, as the failed reload below shows.
        QFile grown(path);
        QVERIFY(grown.open(QIODevice::ReadWrite) && grown.resize(Editor::maxDocumentBytes));
    }
    QTRY_COMPARE(boxes.seen().size(), 1);
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("Neu laden fehlgeschlagen"));
    QTRY_VERIFY(!QApplication::activeModalWidget());
    QCOMPARE(textOf(editor), QStringLiteral("text\n"));
    QCOMPARE(mark->text(), QStringLiteral("⚠ Nicht auf dem Stand der Datei"));

    // The version the tab never showed is not taken for known: a save asks first.
    editor->append(QStringLiteral("typed\n"));
    // The save is refused because 'a' cancels it, and the size compared below confirms that the
    // large file was not overwritten.
    QVERIFY(!window.saveEditor(editor, false));
    QCOMPARE(boxes.seen().size(), 2);
    QCOMPARE(
        boxes.seen().at(1).text,
        QStringLiteral("„grows-too-large.log“ wurde seit dem Laden von einem anderen Programm geändert."));
    QCOMPARE(QFileInfo(path).size(), Editor::maxDocumentBytes);

    // Once the file can be read again, the next check brings it in.
    QVERIFY(writeBytes(path, "rotated\n"));
    // The typed line has made the tab modified, so this check asks instead of reloading silently,
    // and the last key takes the file's version.
    returnTo(window);
    QTRY_COMPARE(boxes.seen().size(), 3);
    QTRY_COMPARE(textOf(editor), QStringLiteral("rotated\n"));
    QCOMPARE(mark->text(), QString());
}

void TestExternal::tabOfADeletedFileHoldsUnsavedText()
{
    const QString path = file(QStringLiteral("deleted.txt"));
    QVERIFY(writeBytes(path, "the only copy soon\n"));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QVERIFY(testsupport::showActive(window));
    QVERIFY(!editor->holdsUnsavedText());
    QVERIFY(QFile::remove(path));
    // No event loop runs between the deletion and this call, so the answer cannot come from a
    // check the window made in the meantime; it must hold at once.
    QVERIFY(editor->holdsUnsavedText());

    // Closing asks; saving writes the file again without asking about a change.
    BoxAnswerer boxes(&window, QStringLiteral("s"));
    auto *tabs = window.findChild<QTabWidget *>();
    QVERIFY(window.closeTab(tabs->indexOf(editor)));
    // One box in all: the question on closing. The save that 's' sets off must not add a second
    // one about a file changed by another program.
    QCOMPARE(boxes.seen().size(), 1);
    QCOMPARE(boxes.seen().at(0).title, QStringLiteral("Ungespeicherte Änderungen"));
    QCOMPARE(testsupport::readBytes(path), QByteArray("the only copy soon\n"));
}

// The class with Q_OBJECT is defined in this source file and not in a header, so the output of moc
// has to be included below it; otherwise its meta-object would be missing when linking.
QTEST_MAIN(TestExternal)

#include "tst_external.moc"
