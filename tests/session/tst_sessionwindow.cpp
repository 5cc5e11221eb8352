/*
 * Drives real MainWindow objects against a data folder in a temporary directory and checks what a
 * closing window leaves in its session and what the next window makes of it. Tests either fill
 * tabs through a first window or write the session by hand with SessionStore, then build a window
 * on the same folder and call loadAllTabs() before they look at its editors. Results are checked
 * on both sides, in the editors and in the files on disk. takeSnapshot() lets a test look at the
 * files straight after the call, while tests of the timed or sliced snapshot have to keep the
 * event loop running and poll.
 */
#include "document/document.h"
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "session/bufferjournal.h"
#include "session/sessionstore.h"
#include "sessiontabs.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QApplication>
#include <QCryptographicHash>
#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QStringDecoder>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTranslator>
#include <QUuid>

#ifdef Q_OS_UNIX
#include <sys/stat.h>
#endif

using namespace velnora;
using testsupport::writeBytes;
using namespace sessiontest;

namespace {

// init() stores this in the settings file of every test. The typing test also uses it as its unit:
// its waits allow 20 delays, that is 10 seconds, and its lower bound is one delay.
constexpr int snapshotDelayMs = 500;

// The id of a tab also names its buffer file, as in "<id>.txt" under the buffers folder, so the
// braces are left out and every hand-made tab needs an id of its own.
QString newId()
{
    return QUuid::createUuid().toString(QUuid::WithoutBraces);
}

// A new QFileInfo is made for each call because an existing one may answer from its cache, which
// would hide a rewrite. A missing file gives an invalid QDateTime.
QDateTime modifiedAt(const QString &path)
{
    return QFileInfo(path).lastModified();
}

} // namespace

// Qt Test runs the private slots as tests: initTestCase() once, init() before each test and again
// before each data row, and a slot ending in _data to supply the rows of the test it is named
// after. A failed QVERIFY or QCOMPARE returns from the function it stands in, so later steps may
// rely on earlier checks.
class TestSessionWindow : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase()
    {
        // Must come before the first window, so that anything asking QStandardPaths for a location
        // gets the test locations and not the settings or data of the user running the tests.
        QStandardPaths::setTestModeEnabled(true);
        // The tests close windows while later tests still need the application. Without this,
        // closing the last visible window would ask the application to quit.
        QApplication::setQuitOnLastWindowClosed(false);
    }

    // Gives every test empty folders. Replacing the old QTemporaryDir deletes it together with its
    // tree, so no session, buffer or settings file reaches the next test or data row.
    void init()
    {
        m_dir.reset(new QTemporaryDir);
        QVERIFY(m_dir->isValid());
        m_dataDir = m_dir->filePath(QStringLiteral("data"));
        m_filesDir = m_dir->filePath(QStringLiteral("files"));
        QVERIFY(QDir().mkpath(m_dataDir));
        QVERIFY(QDir().mkpath(m_filesDir));
        // A window is given nothing but the data folder, so the short snapshot delay has to be in
        // the settings file there before the window is built. sync() writes it out at once.
        QSettings settings(m_dataDir + QLatin1String("/settings.ini"), QSettings::IniFormat);
        settings.setValue(QStringLiteral("files/snapshotDelayMs"), snapshotDelayMs);
        settings.sync();
    }

    // After the empty second tab is closed, the order is 0 "hello untitled", 1 the text with
    // U+FEFF, 2 saved.txt, 3 modified.txt, 4 gone.txt and 5 dropped.txt. The indices used further
    // down, before and after the restart, rely on this order.
    void tabsSurviveCloseAndRestart()
    {
        const QString savedPath = m_filesDir + QLatin1String("/saved.txt");
        const QString modifiedPath = m_filesDir + QLatin1String("/modified.txt");
        const QString gonePath = m_filesDir + QLatin1String("/gone.txt");
        const QString droppedPath = m_filesDir + QLatin1String("/dropped.txt");
        QString modifiedDisk;
        for (int i = 0; i < 300; ++i)
            modifiedDisk += QStringLiteral("line %1 of a file saved as UTF-16\n").arg(i);
        // WriteBom puts a byte order mark in front, from which the encoding can be told when the
        // file is opened. The check for UTF-16LE below depends on it.
        QStringEncoder utf16(QStringConverter::Utf16LE, QStringConverter::Flag::WriteBom);
        QVERIFY(writeBytes(savedPath, "saved\r\nfile\r\n"));
        QVERIFY(writeBytes(modifiedPath, utf16.encode(modifiedDisk)));
        QVERIFY(writeBytes(gonePath, "gone\n"));
        QVERIFY(writeBytes(droppedPath, "dropped\n"));

        // Declared outside the block so that the expected state outlives the first window. That
        // window is destroyed at the end of the block, before the second one opens the same data
        // folder.
        QList<TabView> before;
        int activeBefore = -1;
        {
            MainWindow window(m_dataDir);
            window.loadAllTabs();
            window.show();
            QVERIFY(QTest::qWaitForWindowExposed(&window));

            Editor *first = window.currentEditor();
            QVERIFY(first);
            QTest::keyClicks(first, QStringLiteral("hello untitled"));
            // An untitled tab has no file from which encoding, line ending or language could be
            // worked out again, so these choices can only come back through the session.
            first->setEncoding(QStringLiteral("UTF-16BE"), true);
            first->setLineEnding(EolCr, false);
            first->setLanguageOverride(QStringLiteral("python"));
            window.newTab();
            Editor *emptySecond = window.currentEditor();
            window.newTab();
            // Here U+FEFF is the first character of the text and not a byte order mark. Reading
            // the buffer back must not swallow it.
            QVERIFY(window.currentEditor()->insertText(QStringLiteral("\uFEFF")));
            QTest::keyClicks(window.currentEditor(), QStringLiteral("third starts with U+FEFF"));

            QVERIFY(window.openFile(savedPath));
            QVERIFY(window.openFile(modifiedPath));
            Editor *modified = window.currentEditor();
            QCOMPARE(modified->encodingName(), QStringLiteral("UTF-16LE"));
            // Bookmarks move with the lines an edit pushes down.
            modified->setBookmarkLines({0, 149, 299});
            modified->setCursorPosition(148, 0);
            QTest::keyClick(modified, Qt::Key_Return);
            QCOMPARE(modified->bookmarkLines(), QList<int>({0, 150, 300}));
            modified->setCursorPosition(150, 3);
            QTest::keyClicks(modified, QStringLiteral("EDIT"));
            modified->setFirstVisibleLine(120);
            modified->setLanguageOverride(QStringLiteral("cpp"));
            QVERIFY(window.openFile(gonePath));
            // Two tabs lose their file below: this one has an unsaved edit, while dropped.txt is
            // left as it was read. Both must survive, although only the first counts as modified
            // at this point.
            QTest::keyClicks(window.currentEditor(), QStringLiteral("X"));
            QVERIFY(window.openFile(droppedPath));

            QVERIFY(window.closeTab(window.tabWidget()->indexOf(emptySecond)));
            // Makes index 3 the active tab, neither the first nor the last, so a restore that
            // simply selected one of the ends would fail the comparison.
            window.tabWidget()->setCurrentWidget(modified);
            // The files may go only now, after openFile() has read them, as the tabs are to hold
            // text that no longer exists on disk.
            QVERIFY(QFile::remove(gonePath));
            QVERIFY(QFile::remove(droppedPath));

            before = viewsOf(window);
            // The unchanged tab whose file is gone holds the only copy of its text: it comes
            // back from its buffer, as text not saved anywhere.
            QVERIFY(!before.last().modified);
            before.last().modified = true;
            activeBefore = window.tabWidget()->currentIndex();
            QCOMPARE(before.size(), 6);
            // Guards the scroll comparison: had the view stayed at the top, a restore that forgot
            // the position would pass as well.
            QVERIFY(before.at(3).firstLine > 0);

            // Set up before close(), since a box shown there would hold the call until somebody
            // answered it.
            bool boxShown = false;
            forbidBoxes(&boxShown);
            QVERIFY(window.close());
            QVERIFY2(!boxShown, "closing asked a question although the session was saved");
        }

        // Only the data folder connects this window with the first one, so whatever matches below
        // has come through the files written at closing.
        MainWindow window(m_dataDir);
        window.loadAllTabs();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(viewsOf(window), before);
        QCOMPARE(window.tabWidget()->currentIndex(), activeBefore);

        const QList<Editor *> restored = window.editors();
        QVERIFY(restored.at(0)->isModified());
        QVERIFY(!restored.at(2)->isModified());
        // One undo on the restored file tab returns to what is on disk.
        restored.at(3)->undo();
        // The inserted line and the typed EDIT both disappear with the one undo, so the restored
        // tab keeps all its edits as a single step on top of the file's text.
        QCOMPARE(textOf(restored.at(3)), modifiedDisk);

        const QString sessionDir = m_dataDir + QLatin1String("/session");
        // saved.txt is unmodified and still on disk, so its text needs no buffer. The other five
        // tabs have one, and exactly five files in the folder show that the closed empty tab left
        // nothing behind.
        QVERIFY(!SessionStore::bufferExists(sessionDir, restored.at(2)->bufferId()));
        for (int i : {0, 1, 3, 4, 5})
            QVERIFY(SessionStore::bufferExists(sessionDir, restored.at(i)->bufferId()));
        QCOMPARE(QDir(SessionStore::buffersDirPath(sessionDir)).entryList(QDir::Files).size(), 5);

        window.newTab();
        // Numbers 1 to 3 were given out in the first window, and 2 went with its closed tab. The
        // counter goes on from the stored session and does not fill the gap.
        QCOMPARE(window.currentEditor()->untitledNumber(), 4);
    }

    // The file changes between two windows while the session holds unsaved edits of its older
    // text. The edits must come back untouched, and the tab must also know that the file
    // underneath is a different one now.
    void fileEditedWhileClosedIsReportedChanged()
    {
        const QString path = m_filesDir + QLatin1String("/notes.txt");
        QVERIFY(writeBytes(path, "original\n"));
        {
            MainWindow window(m_dataDir);
            window.loadAllTabs();
            QVERIFY(window.openFile(path));
            QTest::keyClicks(window.currentEditor(), QStringLiteral("unsaved "));
            QVERIFY(window.close());
        }
        QVERIFY(writeBytes(path, "changed by another program\n"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::ReadWrite));
        // Moves the modification time a minute ahead, so the change shows even if both writes fall
        // within the resolution of the file system's clock. setFileTime() needs the file to be
        // open.
        QVERIFY(
            file.setFileTime(QDateTime::currentDateTime().addSecs(60), QFileDevice::FileModificationTime));
        file.close();

        MainWindow window(m_dataDir);
        window.loadAllTabs();
        Editor *editor = window.currentEditor();
        QVERIFY(editor);
        QCOMPARE(textOf(editor), QStringLiteral("unsaved original\n"));
        // No file has a size of -1, so this stamp cannot match whatever is on disk by chance.
        QCOMPARE(editor->diskStamp().size, -1);
        QCOMPARE(editor->diskState(), DiskState::Changed);
    }

    // The counterpart of the test above: the tab has unsaved edits, but nobody touched the file
    // between the windows. Edits in the tab alone must not count as a change on disk.
    void unchangedFileTabIsNotReportedChanged()
    {
        const QString path = m_filesDir + QLatin1String("/notes.txt");
        QVERIFY(writeBytes(path, "original\n"));
        {
            MainWindow window(m_dataDir);
            window.loadAllTabs();
            QVERIFY(window.openFile(path));
            QTest::keyClicks(window.currentEditor(), QStringLiteral("unsaved "));
            QVERIFY(window.close());
        }
        MainWindow window(m_dataDir);
        window.loadAllTabs();
        QCOMPARE(window.currentEditor()->diskState(), DiskState::Unchanged);
    }

    // Watches the session file's modification time while keys keep arriving. Snapshots must land
    // during the typing, but spaced by the delay, and a last one must follow when the typing ends.
    void typingSnapshotsAtTheDelayNotOnlyWhenItStops()
    {
        MainWindow window(m_dataDir);
        window.loadAllTabs();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        const QString sessionFile = SessionStore::sessionFilePath(m_dataDir + QLatin1String("/session"));
        // The new untitled tab of a fresh start schedules the first snapshot.
        QTRY_VERIFY_WITH_TIMEOUT(QFileInfo::exists(sessionFile), 20 * snapshotDelayMs);

        Editor *editor = window.currentEditor();
        // Taken once the first snapshot exists, so the loop below counts only later rewrites of
        // the session file.
        QDateTime last = modifiedAt(sessionFile);
        QList<qint64> snapshotTimes;
        QElapsedTimer typing;
        typing.start();
        // Keys keep coming every 30 ms, so a debounce would never fire while this loop runs.
        // Each snapshot syncs to the disk, which a busy machine slows down: type on until three
        // have landed rather than counting what one fixed stretch of time gives.
        while (snapshotTimes.size() < 3 && typing.elapsed() < 15000) {
            QTest::keyClicks(editor, QStringLiteral("a"));
            QTest::qWait(30);
            // The time is polled once per key, so two writes between two polls count as one. That
            // can only make the count too low, never too high.
            const QDateTime now = modifiedAt(sessionFile);
            if (now != last) {
                snapshotTimes.append(typing.elapsed());
                last = now;
            }
        }
        QVERIFY2(snapshotTimes.size() >= 3, qPrintable(QStringLiteral("%1 snapshots in %2 ms of typing")
                                                           .arg(snapshotTimes.size())
                                                           .arg(typing.elapsed())));
        // A throttle starts a snapshot at most once a delay, so the third cannot land before
        // two delays of typing, one if a snapshot was already due when the typing began. The
        // moments the writes land say less: a slow write followed by a quick one lands two
        // snapshots close together, so only the total is held to a bound.
        QVERIFY2(snapshotTimes.constLast() >= snapshotDelayMs,
                 qPrintable(QStringLiteral("three snapshots within %1 ms of typing: one per key, not "
                                           "one per delay")
                                .arg(snapshotTimes.constLast())));

        // The last keystroke still reaches the session once typing stops.
        QString text;
        const QString sessionDir = m_dataDir + QLatin1String("/session");
        // Polls, because the last snapshot comes from the timer. The text is compared only after
        // readBuffer() has succeeded, so a buffer not there yet just means another try.
        QTRY_VERIFY_WITH_TIMEOUT(SessionStore::readBuffer(sessionDir, editor->bufferId(), &text) &&
                                     text == textOf(editor),
                                 20 * snapshotDelayMs);
    }

    // Uses modification times as evidence of what a snapshot writes: a changed tab's buffer gets a
    // later time, an unchanged one keeps its time, and the session file is written each time.
    void onlyChangedTabsAreRewritten()
    {
        const QString sessionDir = m_dataDir + QLatin1String("/session");
        const QString path = m_filesDir + QLatin1String("/file.txt");
        QVERIFY(writeBytes(path, "file\n"));
        MainWindow window(m_dataDir);
        window.loadAllTabs();
        Editor *a = window.currentEditor();
        QTest::keyClicks(a, QStringLiteral("a"));
        window.newTab();
        Editor *b = window.currentEditor();
        QTest::keyClicks(b, QStringLiteral("b"));
        QVERIFY(window.openFile(path));
        Editor *file = window.currentEditor();
        QVERIFY(window.takeSnapshot());
        const QString bufferA = SessionStore::bufferFilePath(sessionDir, a->bufferId());
        const QString bufferB = SessionStore::bufferFilePath(sessionDir, b->bufferId());
        const QString bufferFile = SessionStore::bufferFilePath(sessionDir, file->bufferId());
        QVERIFY(QFileInfo::exists(bufferA));
        QVERIFY(QFileInfo::exists(bufferB));
        // The file tab is unmodified, so the file itself holds its text and the snapshot writes no
        // buffer for it.
        QVERIFY(!QFileInfo::exists(bufferFile));

        const QDateTime aTime = modifiedAt(bufferA);
        const QDateTime bTime = modifiedAt(bufferB);
        const QDateTime sessionTime = modifiedAt(SessionStore::sessionFilePath(sessionDir));
        // A file written again must show a later modification time than the file system's
        // resolution allows within the same moment.
        QTest::qWait(50);
        QTest::keyClicks(a, QStringLiteral("x"));
        QVERIFY(window.takeSnapshot());
        // Only the first tab was typed in, so its buffer alone may get a later time. That of b
        // must stay exactly equal.
        QVERIFY(modifiedAt(bufferA) > aTime);
        QCOMPARE(modifiedAt(bufferB), bTime);
        QVERIFY(modifiedAt(SessionStore::sessionFilePath(sessionDir)) > sessionTime);

        // Nothing changed: only the session file is written.
        const QDateTime aTime2 = modifiedAt(bufferA);
        // As above: a write now would show a later time.
        QTest::qWait(50);
        QVERIFY(window.takeSnapshot());
        QCOMPARE(modifiedAt(bufferA), aTime2);
        QCOMPARE(modifiedAt(bufferB), bTime);

        // A buffer deleted behind the program's back comes back although its tab is unchanged.
        QVERIFY(QFile::remove(bufferB));
        QVERIFY(window.takeSnapshot());
        QString text;
        QVERIFY(SessionStore::readBuffer(sessionDir, b->bufferId(), &text));
        QCOMPARE(text, QStringLiteral("b"));

        // A file tab gets a buffer when modified and loses it once saved.
        QTest::keyClicks(file, QStringLiteral("more "));
        QVERIFY(window.takeSnapshot());
        QVERIFY(SessionStore::readBuffer(sessionDir, file->bufferId(), &text));
        QCOMPARE(text, QStringLiteral("more file\n"));
        // Saving leaves the tab unmodified, but its old buffer goes only with the next snapshot,
        // which is why one is taken before the check.
        QVERIFY(file->saveToFile(path));
        QVERIFY(window.takeSnapshot());
        QVERIFY(!QFileInfo::exists(bufferFile));
        bool ok = false;
        const SessionData data = SessionStore::readSession(sessionDir, &ok);
        QVERIFY(ok);
        // The tabs are a, b and the file, in that order, so index 2 is the saved file tab.
        QCOMPARE(data.tabs.size(), 3);
        QVERIFY(!data.tabs.at(2).hasBuffer);
        QVERIFY(!data.tabs.at(2).modified);
    }

    // For a large text, a snapshot appends the changes to a journal beside the buffer instead of
    // writing the buffer again. The text of the session is then the buffer with the journal
    // replayed on it, and closing merges the two.
    void largeBufferChangesGoToAJournalUntilClose()
    {
        const QString sessionDir = m_dataDir + QLatin1String("/session");
        // 16000 lines of 46 bytes make 736000 bytes. They are plain ASCII, so the bytes on disk
        // can be compared directly with this array.
        const QByteArray lines =
            QByteArray("a line of an unsaved log that is large enough\n").repeated(16000);
        MainWindow window(m_dataDir);
        window.loadAllTabs();
        Editor *editor = window.currentEditor();
        editor->setTextSilently(QString::fromUtf8(lines));
        QVERIFY(window.takeSnapshot());
        const QString buffer = SessionStore::bufferFilePath(sessionDir, editor->bufferId());
        const QString journal = SessionStore::journalFilePath(sessionDir, editor->bufferId());
        QCOMPARE(testsupport::readBytes(buffer), lines);
        // A journal of exactly the header's size holds no changes: the buffer has just been
        // written whole.
        QCOMPARE(QFileInfo(journal).size(), BufferJournal::headerSize);

        // Typing, deleting and undoing leave the buffer alone and replay to the editor's text.
        const auto sessionHoldsTheText = [&] {
            QByteArray stored;
            return SessionStore::readBufferUtf8(sessionDir, editor->bufferId(), &stored) &&
                   stored == editor->utf8Text();
        };
        editor->setCursorPosition(100, 5);
        QTest::keyClicks(editor, QStringLiteral("typed"));
        QVERIFY(window.takeSnapshot());
        QVERIFY(sessionHoldsTheText());
        QTest::keyClick(editor, Qt::Key_Backspace);
        editor->setCursorPosition(0, 0);
        QTest::keyClick(editor, Qt::Key_Delete);
        QVERIFY(window.takeSnapshot());
        QVERIFY(sessionHoldsTheText());
        // The undos take back changes that earlier snapshots have already put in the journal, so
        // undoing must be recorded like any other edit.
        editor->undo();
        editor->undo();
        QVERIFY(window.takeSnapshot());
        QVERIFY(sessionHoldsTheText());
        // The two checks belong together: the buffer still holds the very first text, and the
        // journal has grown, so the changes can only be there.
        QCOMPARE(testsupport::readBytes(buffer), lines);
        QVERIFY(QFileInfo(journal).size() > BufferJournal::headerSize);

        // A change larger than the journal may take is written whole.
        editor->replaceAllText(QString::fromUtf8(lines.sliced(0, lines.size() / 2)));
        // The new text is half of the old, 8000 lines or 368000 bytes. Writing it whole replaces
        // the buffer and takes the journal back to its bare header, as its old entries no longer
        // fit the buffer.
        QVERIFY(window.takeSnapshot());
        QCOMPARE(testsupport::readBytes(buffer), editor->utf8Text());
        QCOMPARE(QFileInfo(journal).size(), BufferJournal::headerSize);

        // Closing leaves a plain buffer that any reader takes as it is.
        QTest::keyClicks(editor, QStringLiteral("last words"));
        QVERIFY(window.takeSnapshot());
        // Closing has to fold the journal into the buffer before removing it. The comparison after
        // it would fail if "last words" had gone with the journal.
        QVERIFY(window.close());
        QVERIFY(!QFileInfo::exists(journal));
        QCOMPARE(testsupport::readBytes(buffer), editor->utf8Text());
    }

    // The first snapshot of a large text copies it out over several turns of the event loop;
    // edits made in between, before, across and after the part copied, must leave a buffer
    // that is the text as it was at one of those moments, never a mixture. Among rows the
    // copy holds the cuts, which the writer takes out.
    void aLargeTextIsCopiedOutBetweenEdits_data()
    {
        QTest::addColumn<QByteArray>("lines");
        QTest::addColumn<bool>("rows");
        // Both rows come to about 42 million bytes, 800000 lines of 53 bytes here and 2100 lines
        // of 20001 bytes below, so that the copy takes more than one turn of the event loop.
        QTest::newRow("short lines")
            << QByteArray("a line of a large unsaved text, copied out in slices\n").repeated(800000) << false;
        QTest::newRow("long lines shown in rows") << (QByteArray(20000, 'x') + "\n").repeated(2100) << true;
    }

    // Edits the text on every turn while startSnapshot() is still at work, notes the hash of every
    // state the text went through, and then looks for the written buffer among them. A mixture of
    // two states would match none.
    void aLargeTextIsCopiedOutBetweenEdits()
    {
        QFETCH(QByteArray, lines);
        QFETCH(bool, rows);
        const QString sessionDir = m_dataDir + QLatin1String("/session");
        MainWindow window(m_dataDir);
        window.loadAllTabs();
        Editor *editor = window.currentEditor();
        if (rows) {
            // Rows come with a file's load: a tab of that file, modified by the first edit below.
            const QString path = m_dir->filePath(QStringLiteral("long.txt"));
            QVERIFY(testsupport::writeBytes(path, lines));
            QVERIFY(editor->loadFile(path));
        } else {
            editor->setTextSilently(QString::fromUtf8(lines));
        }
        // Makes sure each data row really tests its own case; without rows on screen, the second
        // would only repeat the first.
        QCOMPARE(editor->showsLongLinesInRows(), rows);
        const QString id = editor->bufferId();
        // Hashes stand in for the texts, as a copy of about 42 MB for each turn would soon fill
        // the memory. The state before the first edit belongs in the list too.
        QList<QByteArray> states = {QCryptographicHash::hash(editor->utf8Text(), QCryptographicHash::Md5)};
        // The session file names the buffer once the buffer is complete.
        const auto named = [&] {
            bool ok = false;
            const SessionData session = SessionStore::readSession(sessionDir, &ok);
            return ok && std::any_of(session.tabs.cbegin(), session.tabs.cend(),
                                     [&](const TabState &tab) { return tab.id == id && tab.hasBuffer; });
        };
        // Only starts the snapshot; the copying goes on from the event loop, which runs in the
        // qWait() below.
        window.startSnapshot();
        int turns = 0;
        while (!named()) {
            QVERIFY2(++turns < 5000, "the snapshot was never written");
            // Asked again on each turn because the edits change the length, and the positions
            // below are worked out from it.
            const int length = editor->componentLength();
            switch (turns % 4) {
            case 1:
                editor->replaceRange(0, 0, QStringLiteral("start %1 ").arg(turns));
                break;
            case 2:
                // In the short lines, 70 characters are more than one line of 53, so the removed
                // part always takes at least one line break with it.
                editor->replaceRange(length / 3, length / 3 + 70, QString());
                break;
            case 3:
                editor->replaceRange(length - 5, length, QStringLiteral("end %1\n").arg(turns));
                break;
            default:
                // Every fourth turn, so the step taken back is the change at the end of the text
                // made on the turn before.
                editor->undo();
                break;
            }
            // Must come before the wait. The copy goes on during the wait, and the state it then
            // meets has to be in the list already.
            states.append(QCryptographicHash::hash(editor->utf8Text(), QCryptographicHash::Md5));
            QTest::qWait(1);
        }
        QVERIFY2(turns > 1, "the copy took one turn; no edit came in between");
        const QByteArray written = testsupport::readBytes(SessionStore::bufferFilePath(sessionDir, id));
        // The list also holds the untouched text, so the search below alone would accept a buffer
        // without any edit. This check demands at least one.
        QVERIFY(written != lines);
        QVERIFY(states.contains(QCryptographicHash::hash(written, QCryptographicHash::Md5)));
        // What was edited after the copy goes on from it.
        QVERIFY(window.takeSnapshot());
        QByteArray stored;
        QVERIFY(SessionStore::readBufferUtf8(sessionDir, id, &stored));
        QCOMPARE(stored, editor->utf8Text());
    }

    // Checks the label against what the buffers hold: it counts tabs with text that is saved
    // nowhere else, not tabs that happen to have a buffer.
    void sessionLabelCountsBufferedTabs()
    {
        const QString sessionDir = m_dataDir + QLatin1String("/session");
        MainWindow window(m_dataDir);
        window.loadAllTabs();
        QVERIFY(window.takeSnapshot());
        // A fresh start's empty untitled tab has a buffer of its own, empty, but nothing
        // unsaved to count.
        QCOMPARE(sessionText(window), QStringLiteral("Sitzung gesichert"));
        // Starts with text so that the isEmpty() below proves that readBuffer() really replaced
        // it.
        QString text = QStringLiteral("not read");
        QVERIFY(SessionStore::readBuffer(sessionDir, window.currentEditor()->bufferId(), &text));
        QVERIFY(text.isEmpty());

        const QString path = m_filesDir + QLatin1String("/saved.txt");
        QVERIFY(writeBytes(path, "saved\n"));
        QVERIFY(window.openFile(path));
        // The file took the place of the untouched untitled tab, so this one tab is the first
        // editor that the end of the test comes back to.
        QCOMPARE(window.editors().size(), 1);
        QVERIFY(window.takeSnapshot());
        QCOMPARE(sessionText(window), QStringLiteral("Sitzung gesichert"));

        // Without a translator the label shows the German source texts. The English translation
        // also supplies the plural forms, so "1 tab" and "2 tabs" are both tried.
        QTranslator english;
        QVERIFY(english.load(QStringLiteral(":/i18n/velnora_en.qm")));
        QCoreApplication::installTranslator(&english);
        // An empty new tab adds nothing to the count; it becomes the first counted one when text
        // is typed into it.
        window.newTab();
        QVERIFY(window.takeSnapshot());
        QCOMPARE(sessionText(window), QStringLiteral("Session saved"));
        testsupport::typeText(window.currentEditor(), QStringLiteral("typed"));
        QVERIFY(window.takeSnapshot());
        QCOMPARE(sessionText(window), QStringLiteral("Session saved – 1 tab with unsaved changes"));
        window.newTab();
        testsupport::typeText(window.currentEditor(), QStringLiteral("typed"));
        QVERIFY(window.takeSnapshot());
        QCOMPARE(sessionText(window), QStringLiteral("Session saved – 2 tabs with unsaved changes"));

        // The file of a tab deleted outside: its text is kept and counted.
        QVERIFY(QFile::remove(path));
        QVERIFY(window.takeSnapshot());
        QCOMPARE(sessionText(window), QStringLiteral("Session saved – 3 tabs with unsaved changes"));
        QString kept;
        QVERIFY(SessionStore::readBuffer(sessionDir, window.editors().constFirst()->bufferId(), &kept));
        QCOMPARE(kept, QStringLiteral("saved\n"));
        // Later tests compare German texts, so the translator has to go again. After a failed
        // check, its destructor removes it.
        QCoreApplication::removeTranslator(&english);
    }

    // When the session cannot be written, closing would lose the typed text, so the window has to
    // ask. One answer keeps it open with the text intact, the other closes it all the same.
    void failedFinalSnapshotAsksBeforeClosing()
    {
        // A file where the session folder belongs defeats every write, even for root.
        QVERIFY(writeBytes(m_dataDir + QLatin1String("/session"), "in the way"));
        MainWindow window(m_dataDir);
        window.loadAllTabs();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QCOMPARE(window.editors().size(), 1);
        QTest::keyClicks(window.currentEditor(), QStringLiteral("only here"));
        QVERIFY(!window.takeSnapshot());
        QCOMPARE(sessionText(window), QStringLiteral("Sitzung konnte nicht gesichert werden"));

        QString question;
        // The answer is arranged before close(), which does not return while the question is open.
        // The key 'o' leaves the window open, 's' further down lets it close.
        testsupport::answerNextBox(&question, QLatin1Char('o'));
        QVERIFY(!window.close());
        QVERIFY(window.isVisible());
        QVERIFY2(question.contains(QStringLiteral("Sitzung")), qPrintable(question));
        QCOMPARE(textOf(window.currentEditor()), QStringLiteral("only here"));

        // Cleared so that a text found afterwards can only come from the second close, which has
        // to ask again.
        question.clear();
        testsupport::answerNextBox(&question, QLatin1Char('s'));
        QVERIFY(window.close());
        QVERIFY(!question.isEmpty());
    }

    // The session cannot be written here either, but the file tab is unmodified and the other one
    // is empty. Nothing would be lost, so closing must not ask.
    void failedFinalSnapshotWithNothingUnsavedClosesQuietly()
    {
        const QString path = m_filesDir + QLatin1String("/saved.txt");
        QVERIFY(writeBytes(path, "saved\n"));
        QVERIFY(writeBytes(m_dataDir + QLatin1String("/session"), "in the way"));
        MainWindow window(m_dataDir);
        window.loadAllTabs();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        QVERIFY(window.openFile(path));
        window.newTab(); // empty and untitled: nothing to lose
        bool boxShown = false;
        forbidBoxes(&boxShown);
        QVERIFY(window.close());
        QVERIFY(!boxShown);
    }

    void restoreClampsWhatItUses_data()
    {
        QTest::addColumn<int>("active");
        QTest::addColumn<int>("eol");
        QTest::addColumn<int>("expectedActive");
        QTest::addColumn<int>("expectedEol");
        // The session has three tabs, so 99 ends up at index 2 and -4 at 0. Line endings range
        // from 0 to 2 in the same way. Each row puts one value out of range and leaves the other
        // at 1, so a failure points to one clamp.
        QTest::newRow("active beyond the last tab selects the last") << 99 << 1 << 2 << 1;
        QTest::newRow("negative active selects the first") << -4 << 1 << 0 << 1;
        QTest::newRow("eol 7 restores as CR") << 1 << 7 << 1 << 2;
        QTest::newRow("eol -3 restores as CRLF") << 1 << -3 << 1 << 0;
    }

    // Writes a session whose numbers are out of range and expects the window to pull each one to
    // the nearest usable value without giving up any of the three tabs.
    void restoreClampsWhatItUses()
    {
        QFETCH(int, active);
        QFETCH(int, eol);
        QFETCH(int, expectedActive);
        QFETCH(int, expectedEol);
        const QString sessionDir = m_dataDir + QLatin1String("/session");
        SessionData data;
        data.active = active;
        data.nextUntitled = 0;
        for (int i = 1; i <= 3; ++i) {
            TabState tab;
            tab.id = newId();
            tab.untitledNo = i;
            tab.hasBuffer = true;
            tab.eol = eol;
            tab.line = -5;
            tab.index = -1;
            tab.firstLine = -3;
            QVERIFY(SessionStore::writeBuffer(sessionDir, tab.id, QStringLiteral("tab %1").arg(i)));
            data.tabs.append(tab);
        }
        QVERIFY(SessionStore::writeSession(sessionDir, data));

        MainWindow window(m_dataDir);
        window.loadAllTabs();
        QCOMPARE(window.editors().size(), 3);
        QCOMPARE(window.tabWidget()->currentIndex(), expectedActive);
        for (Editor *editor : window.editors())
            QCOMPARE(editor->eolMode(), expectedEol);
        // Starts at -1, which is not a valid position, so the zeros below must have come from
        // getCursorPosition().
        int line = -1;
        int index = -1;
        window.editors().constFirst()->getCursorPosition(&line, &index);
        QCOMPARE(line, 0);
        QCOMPARE(index, 0);
        window.newTab();
        // The stored counter of 0 is raised to 1, the number the next untitled tab then gets.
        QCOMPARE(window.currentEditor()->untitledNumber(), 1);
    }

    // Five stored entries become four tabs. vanished has neither a file nor a buffer, so nothing
    // of it can be restored and it is dropped. The editors are therefore 0 liveTab, 1
    // liveWithBuffer, 2 missingBuffer and 3 duplicate.
    void restoreFollowsBuffersFilesAndLiveState()
    {
        const QString sessionDir = m_dataDir + QLatin1String("/session");
        const QString logPath = m_filesDir + QLatin1String("/app.log");
        QByteArray log;
        for (int i = 0; i < 500; ++i)
            log += "2024-05-01 12:00:00 entry " + QByteArray::number(i) + "\n";
        QVERIFY(writeBytes(logPath, log));

        auto tab = [](const QString &path, bool live, bool hasBuffer) {
            TabState state;
            state.id = newId();
            state.path = path;
            state.live = live;
            state.hasBuffer = hasBuffer;
            // A tab with a buffer is taken to have unsaved edits, so one argument sets both
            // fields.
            state.modified = hasBuffer;
            state.eol = EolLf;
            return state;
        };
        const TabState liveTab = tab(logPath, true, false);
        const TabState liveWithBuffer = tab(logPath, true, true);
        const TabState vanished = tab(m_filesDir + QLatin1String("/vanished.log"), true, false);
        const TabState missingBuffer = tab(QString(), false, true);
        TabState duplicate = tab(QString(), false, true);
        // Both entries now point to the one buffer written below, and both must show its text.
        duplicate.id = liveWithBuffer.id;
        QVERIFY(SessionStore::writeBuffer(sessionDir, liveWithBuffer.id,
                                          QStringLiteral("\uFEFFedited before live")));
        QVERIFY(SessionStore::writeSession(
            sessionDir, SessionData{0, 3, {liveTab, vanished, liveWithBuffer, missingBuffer, duplicate}}));

        MainWindow window(m_dataDir);
        window.loadAllTabs();
        const QList<Editor *> editors = window.editors();
        QCOMPARE(editors.size(), 4);

        QVERIFY(editors.at(0)->isLive());
        QCOMPARE(editors.at(0)->utf8Text(), log);
        // With auto-scroll on it comes back at the end, not at the stored caret.
        int line = -1;
        int index = -1;
        editors.at(0)->getCursorPosition(&line, &index);
        // The last line is the empty one after the final line break of the log.
        QCOMPARE(line, editors.at(0)->lines() - 1);

        // Unsaved edits from before live mode was switched on win over following the file;
        // a leading U+FEFF of the text stays.
        QVERIFY(!editors.at(1)->isLive());
        QCOMPARE(textOf(editors.at(1)), QStringLiteral("\uFEFFedited before live"));
        QVERIFY(editors.at(1)->isModified());
        QCOMPARE(editors.at(1)->filePath(), logPath);

        // An untitled tab whose buffer is lost comes back empty rather than not at all.
        QVERIFY(editors.at(2)->filePath().isEmpty());
        QCOMPARE(editors.at(2)->componentLength(), 0);

        // A second entry with the same id gets an id of its own, so the two texts never
        // overwrite each other's buffer.
        QCOMPARE(textOf(editors.at(3)), QStringLiteral("\uFEFFedited before live"));
        QVERIFY(editors.at(3)->bufferId() != editors.at(1)->bufferId());
        // Edits only the duplicate. If the two still shared a buffer, the snapshot would put this
        // text into that of editor 1 as well, and the comparison below would fail.
        QTest::keyClicks(editors.at(3), QStringLiteral("own "));
        QVERIFY(window.takeSnapshot());
        QString text;
        QVERIFY(SessionStore::readBuffer(sessionDir, editors.at(1)->bufferId(), &text));
        QCOMPARE(text, QStringLiteral("\uFEFFedited before live"));
        QVERIFY(SessionStore::readBuffer(sessionDir, editors.at(3)->bufferId(), &text));
        // Checked in two parts, so the test does not depend on whether the caret stood before or
        // after the leading U+FEFF.
        QVERIFY(text.endsWith(QStringLiteral("edited before live")));
        QVERIFY(text.contains(QStringLiteral("own ")));
    }

    // A buffer that cannot be read may still be the only copy of a text. It must be moved away
    // before the restored empty tab, which keeps its id, writes to the same path.
    void unreadableBufferIsSetAsideNotOverwritten()
    {
        const QString sessionDir = m_dataDir + QLatin1String("/session");
        TabState untitled;
        untitled.id = newId();
        untitled.untitledNo = 1;
        untitled.hasBuffer = true;
        QVERIFY(SessionStore::writeSession(sessionDir, SessionData{0, 2, {untitled}}));
        // A buffer that exists but cannot be opened (here: a folder in its place; a file
        // without read permission or a failing disk behaves the same).
        const QString buffer = SessionStore::bufferFilePath(sessionDir, untitled.id);
        QVERIFY(QDir().mkpath(buffer));
        // The file inside the folder serves as a marker: finding it again under the new place
        // shows that the content was moved and not thrown away.
        QVERIFY(writeBytes(buffer + QLatin1String("/the only copy"), "unsaved text"));

        MainWindow window(m_dataDir);
        window.loadAllTabs();
        QCOMPARE(window.editors().size(), 1);
        QCOMPARE(window.currentEditor()->componentLength(), 0);
        QVERIFY(window.statusBar()->currentMessage().startsWith(
            QStringLiteral("Ein gesicherter Tab war nicht lesbar und liegt jetzt in")));
        // The snapshot after the restore wrote the empty tab's own buffer, and what could not
        // be read waits in a folder of its own.
        QVERIFY(QFileInfo(buffer).isFile());
        const QStringList aside =
            QDir(sessionDir).entryList({QStringLiteral("unreadable-*")}, QDir::Dirs | QDir::NoDotAndDotDot);
        QCOMPARE(aside.size(), 1);
        // The set-aside folder repeats the layout of the session, so the buffer keeps its path
        // "buffers/<id>.txt" inside it.
        QVERIFY(QFileInfo::exists(sessionDir + QLatin1Char('/') + aside.constFirst() +
                                  QLatin1String("/buffers/") + untitled.id +
                                  QLatin1String(".txt/the only copy")));
    }

    void aTabWhoseFileIsNowAPipeIsDroppedWithAMessage()
    {
#ifndef Q_OS_UNIX
        QSKIP("named pipes are a Unix test here");
#else
        const QString sessionDir = m_dataDir + QLatin1String("/session");
        const QString pipe = m_filesDir + QLatin1String("/was-a-file.log");
        // Opening a pipe for reading normally waits for a writer, and there is none here. A
        // restore that opened it like a file would hang.
        QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
        TabState tab;
        tab.id = newId();
        tab.path = pipe;
        QVERIFY(SessionStore::writeSession(sessionDir, SessionData{0, 1, {tab}}));

        MainWindow window(m_dataDir);
        window.loadAllTabs();
        window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        // The dropped tab was the only one, and a window always needs an editor, so an untitled
        // tab stands in its place.
        QCOMPARE(window.editors().size(), 1);
        QVERIFY(window.currentEditor()->filePath().isEmpty());
        const QString message = window.statusBar()->currentMessage();
        QVERIFY2(message.contains(QDir::toNativeSeparators(pipe)) &&
                     message.endsWith(QStringLiteral("keine reguläre Datei")),
                 qPrintable(message));
        // The message has the status bar to itself, not drawn over the session label.
        const auto *label = window.findChild<QLabel *>(QStringLiteral("sessionLabel"));
        QVERIFY(label);
        // Polled because the label may be hidden only after some turns of the event loop. The
        // window was shown above, as isVisible() is false for every child of a hidden window.
        QTRY_VERIFY(!label->isVisible());
        QCOMPARE(window.statusBar()->currentMessage(), message);
#endif
    }

    void unreadableSessionStartsWithOneUntitledTab()
    {
        const QString sessionDir = m_dataDir + QLatin1String("/session");
        QVERIFY(QDir().mkpath(sessionDir));
        // Well-formed JSON, but marked as version 2 and without a tab. The window must still start
        // with one usable untitled tab, and numbering begins at 1.
        QVERIFY(writeBytes(SessionStore::sessionFilePath(sessionDir), "{\"version\": 2, \"tabs\": []}"));
        MainWindow window(m_dataDir);
        window.loadAllTabs();
        QCOMPARE(window.editors().size(), 1);
        QVERIFY(window.currentEditor()->filePath().isEmpty());
        QCOMPARE(window.currentEditor()->untitledNumber(), 1);
    }

private:
    // Owns the folder in which both paths below lie. Replacing or destroying it deletes everything
    // in it, so the paths are good for the current test only.
    std::unique_ptr<QTemporaryDir> m_dir;
    // Handed to each MainWindow. It holds settings.ini and the "session" folder.
    QString m_dataDir;
    // Holds the documents the tests open, kept apart from the data folder so they never mix with
    // session files.
    QString m_filesDir;
};

// Supplies main() with a QApplication, which the windows need. The .moc file is included below
// because the class with Q_OBJECT is defined in a source file and not in a header.
QTEST_MAIN(TestSessionWindow)
#include "tst_sessionwindow.moc"
