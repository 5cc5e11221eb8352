// Faults of the disk and of the data directory, and files no editor should have to open:
// whatever happens, every failure is reported, nothing already on disk is damaged and no
// text the program still holds is lost. Faults the process cannot make itself (I/O errors
// of system calls) are injected with fiu-run into a helper run of this test executable,
// which builds a real main window and saves and snapshots through it.

#include "editor/editor.h"
#include "logview/logview.h"
#include "mainwindow/mainwindow.h"
#include "session/sessionownership.h"
#include "session/sessionstore.h"
#include "smalldisk.h"
#include "testfiles.h"
#include "testsupport.h"

#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QScopeGuard>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#if defined(__SANITIZE_ADDRESS__)
#define VELNORA_ADDRESS_SANITIZER
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
#define VELNORA_ADDRESS_SANITIZER
#endif
#endif

using namespace velnora;
using testsupport::readBytes;
using testsupport::writeBytes;

namespace {

// main() looks for this as the first argument and hands the process to runHelper(); with other
// arguments the test functions run.
const char helperSwitch[] = "--fault-helper";

// Finds the label by object name in the status bar. A missing label gives an empty string, so a
// comparison fails with a readable message instead of a null pointer being used.
QString sessionLabel(const MainWindow &window)
{
    auto *label = window.statusBar()->findChild<QLabel *>(QStringLiteral("sessionLabel"));
    return label ? label->text() : QString();
}

// Decodes the editor's UTF-8 so that it compares directly with the QString that
// SessionStore::readBuffer() fills in.
QString textOf(Editor *editor)
{
    return QString::fromUtf8(editor->utf8Text());
}

// The title of the next message box, which is closed with its default button.
struct BoxWatch
{
    QString text;
    QString title;
    // Call this before the step that raises the box, since a modal box holds up that step until it
    // is closed. The strings are filled in through pointers, so the object has to outlive the box.
    void arm() { testsupport::acceptNextBox(&text, &title); }
};

// The helper: open the file, type, then save and snapshot under the injected fault, and
// answer with the exit code which expectation failed (0: all held).
int runHelper(const QString &dataDir, const QString &file)
{
    // The fault is already active when the process starts, so building the window and opening the
    // file happen under it too. Each expectation has its own exit code from 10 to 15, checked in
    // order, and the first one that fails ends the run.
    MainWindow window(dataDir);
    if (!window.openFile(file))
        return 10;
    Editor *editor = window.currentEditor();
    editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    // Without a change there would be nothing unsaved, and the later checks on the modified state
    // and the failed snapshot would prove nothing.
    testsupport::typeText(editor, QStringLiteral(" typed under the fault"));
    QString title;
    // Armed before the save, which raises the box from inside saveEditor(). Only the title is
    // wanted here, so no place is given for the text.
    testsupport::acceptNextBox(nullptr, &title);
    if (window.saveEditor(editor, false))
        return 11;
    if (title != QLatin1String("Speichern fehlgeschlagen"))
        return 12;
    // A failed save must leave the document marked as modified, or the text would pass for saved.
    if (!editor->isModified())
        return 13;
    if (window.takeSnapshot())
        return 14;
    if (sessionLabel(window) != QLatin1String("Sitzung konnte nicht gesichert werden"))
        return 15;
    return 0;
}

} // namespace

// The init() function runs before every test function and every data row, so each starts with an
// empty data directory. Tests that need a mounted disk skip themselves when mountDisk() returns
// false.
class FaultsTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();
    void init();

    void savingToAFullDiskKeepsTheOldFile();
    void fullDataDirectoryKeepsTheLastSession();
    void injectedFaultsAreReported_data();
    void injectedFaultsAreReported();
    void readOnlyDataDirectory();
    void garbageSessionFileKeepsItsBuffers();
    void bufferDeletedWhileRunningIsWrittenAgain();
    void settingsIniThatIsAFolder();
    void hostileFiles_data();
    void hostileFiles();
    void refusedFilesStayOutOfLiveMode_data();
    void refusedFilesStayOutOfLiveMode();
    void twoInstancesOnOneDataDirectory_data();
    void twoInstancesOnOneDataDirectory();

private:
    bool mountDisk(int sizeKiB);

    std::unique_ptr<QTemporaryDir> m_dir;
    // Declared after m_dir on purpose: members are destroyed in reverse order, so the disk is
    // unmounted before the temporary directory around its mount point is removed.
    std::unique_ptr<testsupport::SmallDisk> m_disk;
    QString m_dataDir;
};

void FaultsTest::initTestCase()
{
    // Sends the standard paths to test locations, away from the real settings and data of whoever
    // runs the tests.
    QStandardPaths::setTestModeEnabled(true);
}

void FaultsTest::init()
{
    // The disk of the previous test is mounted inside the previous temporary directory, so it has
    // to go before m_dir is replaced and the old directory is deleted.
    m_disk.reset();
    m_dir = std::make_unique<QTemporaryDir>();
    QVERIFY(m_dir->isValid());
    m_dataDir = m_dir->filePath(QStringLiteral("data"));
    QVERIFY(QDir().mkpath(m_dataDir));
}

bool FaultsTest::mountDisk(int sizeKiB)
{
    // The object stays in m_disk even when mounting fails. Its folder is then empty, which makes
    // its unmount() do nothing.
    m_disk = std::make_unique<testsupport::SmallDisk>();
    QString reason;
    if (!m_disk->mount(m_dir->filePath(QStringLiteral("disk")), sizeKiB, &reason)) {
        qInfo("%s", qPrintable(reason));
        return false;
    }
    return true;
}

void FaultsTest::savingToAFullDiskKeepsTheOldFile()
{
    if (!mountDisk(256))
        QSKIP("no small disk");
    const QString path = m_disk->filePath(QStringLiteral("document.txt"));
    // 35 bytes a line, 100 lines: 3500 bytes, which leaves most of the 256 KiB for the filler.
    const QByteArray original = QByteArray("a line that is on the disk already\n").repeated(100);
    QVERIFY(writeBytes(path, original));

    // The data directory lies outside the small disk, so the full disk hits the document but not
    // the session.
    MainWindow window(m_dataDir);
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    editor->SendScintilla(QsciScintillaBase::SCI_DOCUMENTEND);
    testsupport::typeText(editor, QStringLiteral("more text that does not fit any more"));
    // Filled only after the file was opened and edited, so that the save is the step that meets
    // the full disk. With 8192 bytes free, fill() writes one block of 4096, and then a single byte
    // takes the last page.
    QVERIFY(m_disk->fill(0));

    BoxWatch box;
    box.arm();
    QVERIFY(!window.saveEditor(editor, false));
    QCOMPARE(box.title, QStringLiteral("Speichern fehlgeschlagen"));
    QVERIFY2(box.text.contains(QDir::toNativeSeparators(path)), qPrintable(box.text));
    QVERIFY2(box.text.contains(QStringLiteral("Die Datei auf dem Datenträger ist unverändert")),
             qPrintable(box.text));
    QCOMPARE(readBytes(path), original);
    // A temporary file left behind by the failed save would show up here. The filler is still on
    // the disk but its name starts with a dot, and QDir::Files alone does not list hidden files.
    QCOMPARE(QDir(m_disk->folder()).entryList(QDir::Files), QStringList{QStringLiteral("document.txt")});
    QVERIFY(editor->isModified());

    // The session, on a disk with room, keeps the text that could not be saved.
    QVERIFY(window.takeSnapshot());
    QString buffer;
    QVERIFY(SessionStore::readBuffer(m_dataDir + QStringLiteral("/session"), editor->bufferId(), &buffer));
    QCOMPARE(buffer, textOf(editor));

    // With the filler gone the same save has to succeed, which shows that the failure left the
    // editor in a state it can save from.
    m_disk->release();
    QVERIFY(window.saveEditor(editor, false));
    QCOMPARE(readBytes(path), editor->utf8Text());
}

void FaultsTest::fullDataDirectoryKeepsTheLastSession()
{
    if (!mountDisk(512))
        QSKIP("no small disk");
    // This time the data directory itself is on the small disk, so it is the snapshot that runs
    // out of room.
    const QString dataDir = m_disk->filePath(QStringLiteral("data"));
    const QString sessionDir = dataDir + QStringLiteral("/session");
    MainWindow window(dataDir);
    // Shown because the test later checks that a refused close leaves the window visible.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    Editor *editor = window.currentEditor();
    testsupport::typeText(editor, QStringLiteral("first words"));
    // Puts a good session and a buffer holding "first words" on the disk before it fills up; both
    // are the state that must survive.
    QVERIFY(window.takeSnapshot());
    const QByteArray sessionBefore = readBytes(SessionStore::sessionFilePath(sessionDir));

    QVERIFY(m_disk->fill(0));
    // Enough text that the buffer cannot fit into the last partly used block.
    testsupport::typeText(editor, QString(200, u'x'));
    // With the 11 and 200 characters before it, the text comes to 65747 bytes, which needs 17
    // blocks of 4096.
    editor->insertText(QString(64 * 1024, u'y'));
    // A second tab makes the current session differ from the stored one, so an unchanged session
    // file below means that it was really left alone.
    window.newTab();
    testsupport::typeText(window.currentEditor(), QStringLiteral("second tab"));
    QVERIFY(!window.takeSnapshot());
    QCOMPARE(sessionLabel(window), QStringLiteral("Sitzung konnte nicht gesichert werden"));
    QCOMPARE(readBytes(SessionStore::sessionFilePath(sessionDir)), sessionBefore);
    QString buffer;
    // The old buffer must still be whole, neither cut short nor emptied by the attempt to write
    // the longer text.
    QVERIFY(SessionStore::readBuffer(sessionDir, editor->bufferId(), &buffer));
    QCOMPARE(buffer, QStringLiteral("first words"));

    // Closing would lose the text that is only in the window, so the window asks.
    QString question;
    // Armed before close(), which raises the question itself. This answer keeps the window open,
    // so close() returns false; the read-only test gives the other answer and the window closes.
    testsupport::answerNextBox(&question, QLatin1Char('o'));
    QVERIFY(!window.close());
    QVERIFY(window.isVisible());
    QVERIFY2(question.contains(QStringLiteral("Sitzung")), qPrintable(question));

    // Once there is room, the next snapshot stores both tabs and the label changes from the
    // failure to the count of two. The window then closes with no answer prepared.
    m_disk->release();
    QVERIFY(window.takeSnapshot());
    QCOMPARE(sessionLabel(window),
             QStringLiteral("Sitzung gesichert – 2 Tab(s) mit ungespeicherten Änderungen"));
    QVERIFY(window.close());
}

void FaultsTest::injectedFaultsAreReported_data()
{
    QTest::addColumn<QString>("failurePoint");
    // The errno value the failing call reports: on Linux 28 is ENOSPC (no space left) and 5 is EIO
    // (input/output error).
    QTest::addColumn<int>("errorNumber");
    QTest::newRow("a full disk on every write") << "posix/io/rw/write" << 28;
    // Here the writes themselves succeed and only the sync reports the error, so a save that
    // ignored its result would pass for a good one.
    QTest::newRow("a failing data sync") << "posix/io/sync/fdatasync" << 5;
    // The data is written and synced by then; only putting the new file in place of the old one
    // fails.
    QTest::newRow("a failing rename") << "posix/io/dir/rename" << 5;
}

void FaultsTest::injectedFaultsAreReported()
{
    QFETCH(QString, failurePoint);
    QFETCH(int, errorNumber);
#ifdef VELNORA_ADDRESS_SANITIZER
    QSKIP("the fault library's malloc wrappers and the address sanitizer's cannot share a process");
#endif
    const QString fiuRun = QStandardPaths::findExecutable(QStringLiteral("fiu-run"));
    if (fiuRun.isEmpty())
        QSKIP("fiu-run (Debian package fiu-utils) is not installed");

    // A session from an earlier run, which the failing snapshot must leave as it is.
    const QString sessionDir = m_dataDir + QStringLiteral("/session");
    // Written by the test process, where no fault is active, and before the helper starts on the
    // same data directory.
    SessionData earlier;
    TabState tab;
    tab.id = QStringLiteral("0b6d7c4e-2f1a-4c3b-9d8e-7f6a5b4c3d2e");
    tab.hasBuffer = true;
    tab.modified = true;
    tab.untitledNo = 1;
    earlier.tabs.append(tab);
    QVERIFY(SessionStore::writeSession(sessionDir, earlier));
    QVERIFY(SessionStore::writeBuffer(sessionDir, tab.id, QStringLiteral("unsaved text of an earlier run")));
    const QByteArray sessionBefore = readBytes(SessionStore::sessionFilePath(sessionDir));

    const QString path = m_dir->filePath(QStringLiteral("document.txt"));
    const QByteArray original = "original content\n";
    QVERIFY(writeBytes(path, original));

    QProcess helper;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    // The helper builds a real window, and the offscreen platform lets it do so without a display.
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    helper.setProcessEnvironment(environment);
    // The -x option loads the wrappers around the POSIX calls, and -c gives the command that
    // switches the fault on, for example "enable name=posix/io/rw/write,failinfo=28". What follows
    // is this executable with the helper switch, the data directory and the file: four arguments
    // in main() counting the program name.
    helper.start(fiuRun,
                 {QStringLiteral("-x"), QStringLiteral("-f"), QString(), QStringLiteral("-c"),
                  QStringLiteral("enable name=%1,failinfo=%2").arg(failurePoint).arg(errorNumber),
                  QCoreApplication::applicationFilePath(), QLatin1String(helperSwitch), m_dataDir, path});
    QVERIFY(helper.waitForFinished(60000));
    // Checked before the exit code, which means nothing for a process that crashed.
    QCOMPARE(helper.exitStatus(), QProcess::NormalExit);
    // The number in the message is the one runHelper() returned: 12, for example, means that the
    // save failed but the box had another title.
    QVERIFY2(helper.exitCode() == 0,
             qPrintable(QStringLiteral("expectation %1 of the helper failed: %2")
                            .arg(helper.exitCode())
                            .arg(QString::fromLocal8Bit(helper.readAllStandardError()))));

    QCOMPARE(readBytes(path), original);
    // The data directory is a folder and so not in this list; a temporary file left beside the
    // document would be.
    QCOMPARE(QDir(m_dir->path()).entryList(QDir::Files), QStringList{QStringLiteral("document.txt")});
    QCOMPARE(readBytes(SessionStore::sessionFilePath(sessionDir)), sessionBefore);
    QString buffer;
    QVERIFY(SessionStore::readBuffer(sessionDir, tab.id, &buffer));
    QCOMPARE(buffer, QStringLiteral("unsaved text of an earlier run"));
}

void FaultsTest::readOnlyDataDirectory()
{
    if (!mountDisk(1024))
        QSKIP("no small disk");
    // The data directory is on the small disk so that it can be made read-only by remounting. File
    // permissions would not do, because the test runs as root here and root may write regardless
    // of them.
    const QString dataDir = m_disk->filePath(QStringLiteral("data"));
    {
        // The block ends this window before the remount, which the system refuses while a file on
        // the disk is open for writing.
        MainWindow window(dataDir);
        testsupport::typeText(window.currentEditor(), QStringLiteral("kept in the session"));
        QVERIFY(window.close());
    }
    QCOMPARE(QProcess::execute(QStringLiteral("mount"),
                               {QStringLiteral("-o"), QStringLiteral("remount,ro"), m_disk->folder()}),
             0);
    const QByteArray sessionBefore =
        readBytes(SessionStore::sessionFilePath(dataDir + QStringLiteral("/session")));

    MainWindow window(dataDir);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QCOMPARE(window.editors().size(), 1);
    QCOMPARE(textOf(window.currentEditor()), QStringLiteral("kept in the session"));
    // Gives the snapshot something new to write; the restored text alone is already on the disk.
    testsupport::typeText(window.currentEditor(), QStringLiteral(", and more"));
    QVERIFY(!window.takeSnapshot());
    QCOMPARE(sessionLabel(window), QStringLiteral("Sitzung konnte nicht gesichert werden"));
    QString question;
    // The answer that closes the window although the session could not be stored. The question
    // must have appeared, or the user would lose the added text without being told.
    testsupport::answerNextBox(&question, QLatin1Char('s'));
    QVERIFY(window.close());
    QVERIFY(!question.isEmpty());
    QCOMPARE(readBytes(SessionStore::sessionFilePath(dataDir + QStringLiteral("/session"))), sessionBefore);
}

void FaultsTest::garbageSessionFileKeepsItsBuffers()
{
    const QString sessionDir = m_dataDir + QStringLiteral("/session");
    const QString id = QStringLiteral("1c7e8d5f-3a2b-4d4c-8e9f-0a1b2c3d4e5f");
    // The buffer is written without a session that names it, so only its file name links it to the
    // id.
    QVERIFY(SessionStore::writeBuffer(sessionDir, id, QStringLiteral("the only copy of this text")));
    // JSON that breaks off inside the tab list, followed by a control byte and a byte that is not
    // valid UTF-8. No tab can be read from it, so nothing in it leads to the buffer.
    QVERIFY(writeBytes(SessionStore::sessionFilePath(sessionDir),
                       QByteArray("{\"version\": 1, \"tabs\": [\x01\xff")));

    MainWindow window(m_dataDir);
    // The window starts with one empty tab instead of failing, and new work has to be stored as
    // usual.
    QCOMPARE(window.editors().size(), 1);
    QCOMPARE(window.currentEditor()->componentLength(), 0);
    testsupport::typeText(window.currentEditor(), QStringLiteral("new work"));
    QVERIFY(window.takeSnapshot());
    QVERIFY(window.close());

    // The unreadable session and its buffers are set aside where the user can find them.
    const QStringList aside = QDir(sessionDir).entryList({QStringLiteral("unreadable-*")}, QDir::Dirs);
    // Exactly one folder: neither the snapshot nor the close may set anything aside a second time.
    QCOMPARE(aside.size(), 1);
    const QString folder = sessionDir + QLatin1Char('/') + aside.first();
    QCOMPARE(readBytes(folder + QStringLiteral("/session.json")),
             QByteArray("{\"version\": 1, \"tabs\": [\x01\xff"));
    QCOMPARE(readBytes(folder + QStringLiteral("/buffers/") + id + QStringLiteral(".txt")),
             QByteArray("the only copy of this text"));
    // The session now in the usual place is readable again and holds just the tab with the new
    // work.
    bool ok = false;
    const SessionData session = SessionStore::readSession(sessionDir, &ok);
    QVERIFY(ok);
    QCOMPARE(session.tabs.size(), 1);
}

void FaultsTest::bufferDeletedWhileRunningIsWrittenAgain()
{
    const QString sessionDir = m_dataDir + QStringLiteral("/session");
    MainWindow window(m_dataDir);
    Editor *editor = window.currentEditor();
    testsupport::typeText(editor, QStringLiteral("only in the window and its buffer"));
    QVERIFY(window.takeSnapshot());
    const QString buffer = SessionStore::bufferFilePath(sessionDir, editor->bufferId());
    // The text does not change between the two snapshots, so the second one must notice the
    // missing file; going by changes alone it would write nothing.
    QVERIFY(QFile::remove(buffer));
    QVERIFY(window.takeSnapshot());
    QCOMPARE(readBytes(buffer), QByteArray("only in the window and its buffer"));
}

void FaultsTest::settingsIniThatIsAFolder()
{
    const QString settingsPath = m_dataDir + QStringLiteral("/settings.ini");
    // The inner folder makes settings.ini a folder with content, and its survival is checked at
    // the end.
    QVERIFY(QDir().mkpath(settingsPath + QStringLiteral("/inside")));
    {
        MainWindow window(m_dataDir);
        // Settings that cannot be read give the defaults.
        QCOMPARE(window.appSettings(), AppSettings());
        AppSettings changed = window.appSettings();
        changed.fontSize = 15;
        window.adoptSettings(changed);
        testsupport::typeText(window.currentEditor(), QStringLiteral("still works"));
        QVERIFY(window.takeSnapshot());
        QVERIFY(window.close());
    }
    QVERIFY(QFileInfo(settingsPath).isDir());
    QVERIFY(QFileInfo::exists(settingsPath + QStringLiteral("/inside")));
    // A second window on the same directory shows that the session was stored and is restored
    // although the settings path is still a folder.
    MainWindow again(m_dataDir);
    QCOMPARE(textOf(again.currentEditor()), QStringLiteral("still works"));
}

void FaultsTest::hostileFiles_data()
{
    QTest::addColumn<QString>("kind");
    QTest::addColumn<bool>("opens");
    QTest::newRow("a binary file with NUL bytes") << "binary" << true;
    QTest::newRow("invalid UTF-8") << "invalid" << true;
    QTest::newRow("ten megabytes of nothing but line breaks") << "breaks" << true;
    QTest::newRow("a 3 GB sparse file, too large for the editor") << "sparse" << true;
    QTest::newRow("a 200 MB single line") << "oneline" << true;
}

void FaultsTest::hostileFiles()
{
    QFETCH(QString, kind);
    QFETCH(bool, opens);
    const QString path = m_dir->filePath(kind + QStringLiteral(".txt"));
    QByteArray bytes;
    if (kind == QLatin1String("binary")) {
        // Every run of 256 bytes holds each byte value once, NUL included, because 7919 is odd; i
        // / 256 shifts each run by one. Byte 0 is 0, byte 1 is 239 and byte 256 is 1. The largest
        // product, about 1.58 billion, still fits an int.
        for (int i = 0; i < 200000; ++i)
            bytes.append(char((i * 7919 + i / 256) & 0xFF));
    } else if (kind == QLatin1String("invalid")) {
        // C3 A4 is a valid two-byte character. C3 28 is a lead byte without its continuation, FF
        // and FE never occur in UTF-8, and E2 82 is a three-byte character cut short.
        bytes = QByteArray("valid start \xC3\xA4 then \xC3\x28 and \xFF\xFE stray \xE2\x82 bytes\r\n")
                    .repeated(1000);
    } else if (kind == QLatin1String("breaks")) {
        bytes = QByteArray(10 * 1000 * 1000, '\n');
    }
    if (kind == QLatin1String("sparse")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Sets the length without writing data. The LL keeps the product out of int arithmetic,
        // where 3,000,000,000 would overflow the limit of 2,147,483,647.
        QVERIFY(file.resize(3LL * 1000 * 1000 * 1000));
    } else if (kind == QLatin1String("oneline")) {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // 16 bytes repeated 13,107,200 times make 209,715,200 bytes without a single line break.
        bytes = QByteArray("0123456789abcdef").repeated(64 * 1024 * 200);
        QCOMPARE(file.write(bytes), bytes.size());
    } else {
        QVERIFY(writeBytes(path, bytes));
    }

    MainWindow window(m_dataDir);
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    BoxWatch box;
    // Opening may raise a message box, which would block openFile() unless something is ready to
    // close it.
    box.arm();
    QElapsedTimer clock;
    clock.start();
    QCOMPARE(window.openFile(path), opens);
    const qint64 openMs = clock.elapsed();
    qInfo("open: %lld ms", openMs);
    if (kind == QLatin1String("sparse")) {
        // Shown from the disk in a log tab, never loaded; the empty start tab gave way.
        LogView *view = window.currentLogView();
        QVERIFY(view);
        QCOMPARE(view->filePath(), path);
        QCOMPARE(window.editors().size(), 0);
        // Lines are counted while the event loop runs, so the test waits for the count to finish
        // before reading it. The file holds only zero bytes and no line break, hence one line.
        QTRY_VERIFY_WITH_TIMEOUT(!view->document()->isCounting(), 120000);
        QCOMPARE(view->document()->lineCount(), 1);
        return;
    }
    if (!opens) {
        QCOMPARE(box.title, QStringLiteral("Öffnen fehlgeschlagen"));
        QVERIFY2(box.text.contains(QDir::toNativeSeparators(path)), qPrintable(box.text));
        QCOMPARE(window.editors().size(), 1);
        QCOMPARE(window.currentEditor()->componentLength(), 0);
        return;
    }
    // A box raised while opening has to be gone before the window is used further.
    QTRY_VERIFY(QApplication::activeModalWidget() == nullptr);
    Editor *editor = window.currentEditor();
    QCOMPARE(editor->filePath(), path);

    window.showSearch(false, false);
    auto *field = window.findChild<QLineEdit *>(QStringLiteral("searchField"));
    QVERIFY(field);
    // Only the binary file contains an x. In the others the search finds nothing, so it has to go
    // through the whole text in both directions.
    field->setText(QStringLiteral("x"));
    // Restarted so that each step is timed by itself. The times are only logged, and no limit is
    // checked.
    clock.restart();
    window.findNext(true);
    window.findNext(false);
    qInfo("search: %lld ms", clock.elapsed());

    // Live mode goes on and off again before the save, so the byte comparison below also shows
    // that it changed nothing in the text.
    window.setLive(editor, true);
    QVERIFY(editor->isLive());
    window.setLive(editor, false);
    QVERIFY(!editor->isLive());

    // Nothing was changed, so the file is written back byte for byte.
    clock.restart();
    QVERIFY(window.saveEditor(editor, false));
    qInfo("save: %lld ms", clock.elapsed());
    // Holds for the invalid UTF-8 and the NUL bytes too: loading and saving may not repair or
    // replace them.
    QCOMPARE(readBytes(path), bytes);
}

void FaultsTest::refusedFilesStayOutOfLiveMode_data()
{
    QTest::addColumn<qint64>("size");
    QTest::addColumn<bool>("oneLine");
    QTest::newRow("a 3 GB sparse file") << 3LL * 1000 * 1000 * 1000 << false;
}

void FaultsTest::refusedFilesStayOutOfLiveMode()
{
    QFETCH(qint64, size);
    QFETCH(bool, oneLine);
    const QString path = m_dir->filePath(QStringLiteral("followed.log"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        if (oneLine)
            QCOMPARE(file.write(QByteArray(size, 'z')), size);
        else
            QVERIFY(file.resize(size));
    }
    Editor editor;
    // Only the path is set and nothing is loaded, so the refusal has to come from startLive()
    // itself, with a reason and with the editor still empty.
    editor.setFilePath(path);
    QString error;
    QElapsedTimer clock;
    clock.start();
    QVERIFY(!editor.startLive(&error));
    QVERIFY(!error.isEmpty());
    QVERIFY(!editor.isLive());
    QCOMPARE(editor.componentLength(), 0);
    qInfo("refused in %lld ms: %s", clock.elapsed(), qPrintable(error));
}

void FaultsTest::twoInstancesOnOneDataDirectory_data()
{
    QTest::addColumn<bool>("firstEndsFirst");
    QTest::newRow("the window that found the session ends first") << true;
    QTest::newRow("the window started beside it ends first") << false;
}

void FaultsTest::twoInstancesOnOneDataDirectory()
{
    // Two windows of their own on one data directory, closed in either order: both end
    // cleanly, the first keeps the session it found (unsaved text included) and the second
    // one writes a directory of its own, which goes when it ends with nothing unsaved.
    QFETCH(bool, firstEndsFirst);
    const QString sessionDir = SessionOwnership::mainDirectoryPath(m_dataDir);
    TabState unsaved;
    unsaved.id = QUuid::createUuid().toString(QUuid::WithoutBraces);
    unsaved.untitledNo = 1;
    unsaved.modified = true;
    unsaved.hasBuffer = true;
    // The buffer is written before the session that refers to it, and both are in place before
    // either program starts.
    QVERIFY(SessionStore::writeBuffer(sessionDir, unsaved.id, QStringLiteral("unsaved before both started")));
    QVERIFY(SessionStore::writeSession(sessionDir, SessionData{0, 2, {unsaved}}));

    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.insert(QStringLiteral("VELNORA_DATA_DIR"), m_dataDir);
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    const QString first = m_dir->filePath(QStringLiteral("first.txt"));
    const QString second = m_dir->filePath(QStringLiteral("second.txt"));
    QVERIFY(writeBytes(first, "first\n"));
    QVERIFY(writeBytes(second, "second\n"));

    QProcess a;
    QProcess b;
    for (QProcess *process : {&a, &b}) {
        process->setProcessEnvironment(environment);
        // What the two programs write to standard error appears in the output of the test.
        process->setProcessChannelMode(QProcess::ForwardedErrorChannel);
    }
    // A failed check returns from the function at once and could leave a program running. The
    // guard is declared after both processes, so it runs before they are destroyed.
    const auto cleanup = qScopeGuard([&] {
        for (QProcess *process : {&a, &b}) {
            if (process->state() != QProcess::NotRunning) {
                process->kill();
                process->waitForFinished(5000);
            }
        }
    });
    a.start(QStringLiteral(VELNORA_BINARY), {QStringLiteral("--new-instance"), first});
    QVERIFY(a.waitForStarted(10000));
    const QString sessionFile = SessionStore::sessionFilePath(sessionDir);
    // The first program must have taken the main session directory before the second starts, or
    // the second could take it instead. Its file name in the session file shows that this has
    // happened.
    QTRY_VERIFY_WITH_TIMEOUT(readBytes(sessionFile).contains("first.txt"), 20000);
    b.start(QStringLiteral(VELNORA_BINARY), {QStringLiteral("--new-instance"), second});
    QVERIFY(b.waitForStarted(10000));
    const QString extraRoot = SessionOwnership::extraDirectoriesPath(m_dataDir);
    // Gives empty bytes unless exactly one extra directory exists, so the wait below simply tries
    // again while the second program has yet to create its own.
    const auto extraSessionFile = [&extraRoot] {
        const QStringList names = QDir(extraRoot).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
        return names.size() == 1 ? readBytes(SessionStore::sessionFilePath(extraRoot + QLatin1Char('/') +
                                                                           names.constFirst()))
                                 : QByteArray();
    };
    QTRY_VERIFY_WITH_TIMEOUT(extraSessionFile().contains("second.txt"), 20000);
    QVERIFY(!readBytes(sessionFile).contains("second.txt"));

    for (QProcess *process : firstEndsFirst ? QList<QProcess *>{&a, &b} : QList<QProcess *>{&b, &a}) {
        // Asks the program to end, by SIGTERM on Unix, so exit code 0 shows that it shut down by
        // itself and was not killed by the signal.
        process->terminate();
        QVERIFY(process->waitForFinished(20000));
        QCOMPARE(process->exitStatus(), QProcess::NormalExit);
        QCOMPARE(process->exitCode(), 0);
    }

    bool ok = false;
    const SessionData session = SessionStore::readSession(sessionDir, &ok);
    QVERIFY(ok);
    // The unsaved tab found at the start comes first and the file from the command line second;
    // second.txt must not have got in, whichever program ended last.
    QCOMPARE(session.tabs.size(), 2);
    QCOMPARE(session.tabs.at(0).id, unsaved.id);
    QString text;
    QVERIFY(SessionStore::readBuffer(sessionDir, unsaved.id, &text));
    QCOMPARE(text, QStringLiteral("unsaved before both started"));
    QCOMPARE(session.tabs.at(1).path, first);
    // The folder that holds the extra directories has to be gone as well, not just the second
    // program's own directory.
    QVERIFY(!QFileInfo::exists(extraRoot));
}

// The test runs itself as the process that faults are injected into.
int main(int argc, char **argv)
{
    // Tested before QTest sees the arguments, since it would reject the switch as an unknown
    // option. Exactly four arguments are needed because runHelper() takes its data directory and
    // file from the last two.
    if (argc == 4 && qstrcmp(argv[1], helperSwitch) == 0) {
        QApplication app(argc, argv);
        return runHelper(QString::fromLocal8Bit(argv[2]), QString::fromLocal8Bit(argv[3]));
    }
    QApplication app(argc, argv);
    FaultsTest test;
    // QTEST_MAIN would do this by itself; a main() of its own has to tell QTest where the test's
    // source lies.
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&test, argc, argv);
}

#include "tst_faults.moc"
