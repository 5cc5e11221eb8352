/*
 * Drives real MainWindow objects the way a user would, with typed keys, dropped paths and answered
 * message boxes, and checks tabs, titles, status labels and the bytes left on disk. init() resets
 * the shared fixture before each test, and the test then builds its windows on the fixture's data
 * directory. Modal boxes block the call that opens them, so a test arms the answer first and makes
 * the call afterwards. The last test starts the built program as a separate process instead of
 * creating a window itself.
 */
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "testfiles.h"
#include "testsupport.h"
#include "textfile/textcodec.h"
#include "ui/promptbox.h"
#include "windowfixture.h"

#include <QDir>
#include <QDockWidget>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QPointer>
#include <QProcess>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QUrl>

#include <sys/stat.h>
#include <unistd.h>

using namespace velnora;

namespace {

// Gives an empty array when the file cannot be opened, so a comparison with non-empty expected
// bytes also fails for a missing file.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// QVERIFY and QCOMPARE return only from this helper: on an error the test is marked as failed, but
// its caller carries on. A plain string literal converts to QByteArray only up to its first NUL,
// so UTF-16 content has to be passed with an explicit length.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// A missing label yields a text naming it instead of a null dereference, so the failed comparison
// tells which object name was not found.
QString labelText(MainWindow &window, const char *name)
{
    auto *label = window.findChild<QLabel *>(QLatin1String(name));
    return label ? label->text() : QStringLiteral("<no label %1>").arg(QLatin1String(name));
}

} // namespace

// Qt Test calls the private slots in the order they are declared. The slot ending in _data only
// fills the table for the slot of the same name, which then runs once per row.
class MainWindowTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Test mode moves the standard locations to separate test directories, so the user's own
    // settings and data are not touched.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before every test function and every data row. If the reset fails, the test function
    // that would follow is not run.
    void init() { QVERIFY(m_fixture.reset()); }

    void startsWithOneUntitledTabAndNumbersNewOnes();
    void closingTheOnlyTabStartsAgainAtOne();
    void closePromptCancelKeepsTheTabAndDiscardCloses();
    void tabAndWindowTitlesShowMarkersAndLiteralAmpersands();
    void statusShowsFormatPositionAndCodePoint_data();
    void statusShowsFormatPositionAndCodePoint();
    void statusNamesTheLanguageShortlyAndTheMenuInFull();
    void openingAFileReplacesTheEmptyStartTab();
    void openingTheSameFileAgainOnlySwitchesTabs();
    void openFailureShowsTheErrorAndKeepsTheStartTab();
    void aDroppedPipeIsRefusedAtOnce();
    void aDroppedNameThatIsNotUtf8OpensThatFile();
    void aHandOverBringsTheWindowForwardBeforeItsPathsOpen();
    void saveWritesTypedTextInTheDocumentsFormat();
    void failedSaveKeepsTheOldFileAndTheModifiedTab();
    void aFileHandedOverDuringSaveDoesNotReplaceTheTabBeingSaved();
    void ansiPromptCanSwitchToUtf8();
    void bytesTheEncodingCannotCarryAreWarnedAbout();
    void settingsChangedInOneWindowSurviveTheOthers();
    void keepFormatOffConvertsToTheDefaults();
    void binaryStartsAndQuitsCleanly();

private:
    // Shared by all tests. The windows are locals of the test functions, so they are gone before
    // the next init() resets the files they worked on.
    testsupport::WindowFixture m_fixture;
    QString file(const QString &name) const { return m_fixture.file(name); }
};

// The number comes from neither the tab count nor a free slot: with 1, 2 and 3 open, closing the
// first two leaves only 3, and the next tab is 4. Index 0 is closed twice because the remaining
// tabs move up. Untouched tabs close without a question.
void MainWindowTest::startsWithOneUntitledTabAndNumbersNewOnes()
{
    MainWindow window(m_fixture.dataDir());
    QCOMPARE(window.tabWidget()->count(), 1);
    QCOMPARE(window.currentEditor()->displayName(), QStringLiteral("Unbenannt 1"));
    window.newTab();
    window.newTab();
    QCOMPARE(window.currentEditor()->untitledNumber(), 3);
    QVERIFY(window.closeTab(0));
    QVERIFY(window.closeTab(0));
    window.newTab();
    QCOMPARE(window.currentEditor()->displayName(), QStringLiteral("Unbenannt 4"));
    QCOMPARE(window.editors().size(), 2);
}

// Closing the last tab leaves no empty window but a new untitled tab, and the count starts again:
// after 1 and 2 the new tab is 1, not 3.
void MainWindowTest::closingTheOnlyTabStartsAgainAtOne()
{
    MainWindow window(m_fixture.dataDir());
    window.newTab();
    QVERIFY(window.closeTab(1));
    QVERIFY(window.closeTab(0));
    QCOMPARE(window.tabWidget()->count(), 1);
    QCOMPARE(window.currentEditor()->untitledNumber(), 1);
}

void MainWindowTest::closePromptCancelKeepsTheTabAndDiscardCloses()
{
    MainWindow window(m_fixture.dataDir());
    Editor *editor = window.currentEditor();
    QTest::keyClicks(editor, QStringLiteral("typed"));
    QVERIFY(editor->isModified());

    QString question;
    // Has to be armed before closeTab(), which does not return while its box is open. The letter
    // picks the button by its mnemonic.
    testsupport::answerNextBox(&question, QLatin1Char('a')); // "&Abbrechen"
    QVERIFY(!window.closeTab(0));
    QCOMPARE(question, QStringLiteral("„Unbenannt 1“ enthält ungespeicherte Änderungen. Speichern?"));
    // The same pointer shows that cancelling kept this very editor and did not put a fresh one in
    // its place.
    QCOMPARE(window.currentEditor(), editor);

    testsupport::answerNextBox(nullptr, QLatin1Char('v')); // "&Verwerfen"
    QVERIFY(window.closeTab(0));
    QCOMPARE(window.tabWidget()->count(), 1);
    QVERIFY(window.currentEditor() != editor);
    QVERIFY(!window.currentEditor()->isModified());
}

void MainWindowTest::tabAndWindowTitlesShowMarkersAndLiteralAmpersands()
{
    const QString path = file(QStringLiteral("Tom & Jerry.txt"));
    writeAll(path, "x\n");
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    QTabWidget *tabs = window.tabWidget();
    // In a tab's text a single ampersand marks a mnemonic and would vanish, so the name needs it
    // doubled. The window title and the tooltip take the name as it is.
    QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Tom && Jerry.txt"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Tom & Jerry.txt – Velnora"));
    QCOMPARE(tabs->tabToolTip(tabs->currentIndex()), QDir::toNativeSeparators(path));

    QTest::keyClicks(window.currentEditor(), QStringLiteral("y"));
    // The first edit adds the marker. The tab puts two spaces before it, the window title one.
    QCOMPARE(tabs->tabText(tabs->currentIndex()), QStringLiteral("Tom && Jerry.txt  \u25CF"));
    QCOMPARE(window.windowTitle(), QStringLiteral("Tom & Jerry.txt \u25CF – Velnora"));
}

void MainWindowTest::statusShowsFormatPositionAndCodePoint_data()
{
    // The column is the zero-based cursor position in the first line. An empty code point means
    // that no character follows the cursor on that line.
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<int>("column");
    QTest::addColumn<QString>("codePoint");
    QTest::addColumn<QString>("encoding");
    QTest::addColumn<QString>("eol");

    QTest::newRow("letter A in a CRLF file") << QByteArray("A\r\nb") << 0 << "U+0041"
                                             << "UTF-8"
                                             << "CRLF";
    // The three BOM bytes are not part of the text: column 0 is the x, and column 1 is the euro
    // sign, stored as E2 82 AC.
    QTest::newRow("euro sign in a UTF-8 file with BOM")
        << QByteArray("\xEF\xBB\xBFx\xE2\x82\xAC\n") << 1 << "U+20AC"
        << "UTF-8 BOM"
        << "LF";
    // The four bytes are one character outside the BMP. The label must show the full U+1F600 and
    // not half of a surrogate pair. The lone CR also counts as a line ending.
    QTest::newRow("emoji above the BMP") << QByteArray("\xF0\x9F\x98\x80\r") << 0 << "U+1F600"
                                         << "UTF-8"
                                         << "CR";
    // Column 2 is behind "ab", directly on the line feed, which is not reported as a character.
    QTest::newRow("empty on a line break") << QByteArray("ab\n") << 2 << ""
                                           << "UTF-8"
                                           << "LF";
    // Files without a line break take the platform's ending.
    const QString platformEol = TextCodec::eolName(TextCodec::platformDefaultEol());
    QTest::newRow("empty at the end of the document") << QByteArray("ab") << 2 << ""
                                                      << "UTF-8" << platformEol;
    // The length 4 is needed because the last byte is NUL; without it the array would end after
    // the Z and hold half a UTF-16 unit.
    QTest::newRow("UTF-16LE with BOM") << QByteArray("\xFF\xFEZ\x00", 4) << 0 << "U+005A"
                                       << "UTF-16 LE BOM" << platformEol;
}

void MainWindowTest::statusShowsFormatPositionAndCodePoint()
{
    QFETCH(QByteArray, bytes);
    QFETCH(int, column);
    QFETCH(QString, codePoint);
    QFETCH(QString, encoding);
    QFETCH(QString, eol);

    const QString path = file(QStringLiteral("status.txt"));
    writeAll(path, bytes);
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    // The code point label follows the view's updates, so the window has to be on screen before
    // the cursor is moved.
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.currentEditor()->setCursorPosition(0, column);
    // The component reports cursor moves when it next updates its view.
    QTRY_COMPARE(labelText(window, "codePointLabel"), codePoint);
    // The label counts from one: cursor column 1 in the euro row reads "Spalte 2".
    QCOMPARE(labelText(window, "positionLabel"), QStringLiteral("Zeile 1, Spalte %1").arg(column + 1));
    QCOMPARE(labelText(window, "encodingLabel"), encoding);
    QCOMPARE(labelText(window, "eolLabel"), eol);
    QCOMPARE(labelText(window, "languageLabel"), QStringLiteral("Nur Text"));
}

void MainWindowTest::statusNamesTheLanguageShortlyAndTheMenuInFull()
{
    const QString path = file(QStringLiteral("main.cpp"));
    writeAll(path, "int main() {}\n");
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    QCOMPARE(labelText(window, "languageLabel"), QStringLiteral("C / C++"));
    QStringList entries;
    // Collects the entries of the syntax menu without their mnemonic marks, which may sit anywhere
    // in the text. If the menu is not found the list stays empty and the check below fails.
    for (QAction *menu : window.menuBar()->actions())
        if (menu->text() == QStringLiteral("S&yntax"))
            for (QAction *entry : menu->menu()->actions())
                entries << entry->text().remove(QLatin1Char('&'));
    QVERIFY2(entries.contains(QStringLiteral("C / C++ (auch Rust, Go, Swift, Kotlin)")),
             qPrintable(entries.join(QLatin1String(" | "))));
}

void MainWindowTest::openingAFileReplacesTheEmptyStartTab()
{
    const QString a = file(QStringLiteral("a.txt"));
    const QString b = file(QStringLiteral("b.txt"));
    writeAll(a, "alpha");
    writeAll(b, "beta");
    // The start tab is untitled, empty and unmodified, so the file takes its place and the count
    // stays at 1.
    MainWindow window(m_fixture.dataDir());
    window.openPaths({a});
    QCOMPARE(window.tabWidget()->count(), 1);
    QCOMPARE(window.currentEditor()->filePath(), a);

    // A start tab that was typed into stays.
    QTemporaryDir otherData;
    // The first window is still alive, so this one gets a data directory of its own and shares no
    // stored state with it.
    MainWindow typed(otherData.path());
    QTest::keyClicks(typed.currentEditor(), QStringLiteral("keep me"));
    typed.openPaths({b});
    QCOMPARE(typed.tabWidget()->count(), 2);
    QCOMPARE(typed.editors().constFirst()->text(), QStringLiteral("keep me"));
}

void MainWindowTest::openingTheSameFileAgainOnlySwitchesTabs()
{
    const QString path = file(QStringLiteral("same.txt"));
    writeAll(path, "one");
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    // Puts another tab in front, so that opening the file again has something to switch away from.
    window.newTab();
    const QString relative = QDir::current().relativeFilePath(path);
    // The folder has to exist, since "sub/.." can only be resolved on disk through a real
    // directory.
    QVERIFY(QDir().mkpath(file(QStringLiteral("sub"))));
    const QString roundabout = m_fixture.filesDir() + QStringLiteral("/./sub/../same.txt");
    QVERIFY(window.findEditor(relative));
    // A relative path, a detour through "." and ".." and the plain path must all lead to the same
    // editor. Otherwise one file could be open in two tabs that overwrite each other.
    QCOMPARE(window.findEditor(roundabout), window.findEditor(path));
    QVERIFY(window.openFile(roundabout));
    QCOMPARE(window.tabWidget()->count(), 2);
    QCOMPARE(window.currentEditor()->filePath(), path);
    QVERIFY(!window.findEditor(file(QStringLiteral("other.txt"))));
}

void MainWindowTest::openFailureShowsTheErrorAndKeepsTheStartTab()
{
    MainWindow window(m_fixture.dataDir());
    const QString missing = file(QStringLiteral("missing.txt"));
    QString text;
    QString title;
    testsupport::acceptNextBox(&text, &title);
    QVERIFY(!window.openFile(missing));
    QCOMPARE(title, QStringLiteral("Öffnen fehlgeschlagen"));
    QVERIFY2(text.startsWith(QDir::toNativeSeparators(missing) + QStringLiteral("\n\n")), qPrintable(text));
    // The 2 stands for the two line breaks after the path, so anything longer proves that a reason
    // follows them.
    QVERIFY(text.size() > missing.size() + 2);
    QCOMPARE(window.tabWidget()->count(), 1);
    QVERIFY(window.currentEditor()->filePath().isEmpty());
}

void MainWindowTest::aDroppedPipeIsRefusedAtOnce()
{
    const QString pipe = file(QStringLiteral("pipe.log"));
    // The system call takes the name as bytes, hence encodeName(). The result 0 means the pipe
    // exists; otherwise the test would only see a missing file.
    QCOMPARE(mkfifo(QFile::encodeName(pipe).constData(), 0600), 0);
    MainWindow window(m_fixture.dataDir());
    QString text;
    QString title;
    testsupport::acceptNextBox(&text, &title);
    // A pipe nobody writes to would hold the window here for good.
    emit window.currentEditor()->filesDropped({pipe});
    // Waits for the box because the dropped paths need not be handled within the emit itself.
    QTRY_COMPARE(title, QStringLiteral("Öffnen fehlgeschlagen"));
    QCOMPARE(text, QDir::toNativeSeparators(pipe) + QStringLiteral("\n\nkeine reguläre Datei"));
    QCOMPARE(window.tabWidget()->count(), 1);
    QVERIFY(window.currentEditor()->filePath().isEmpty());
}

// A file name on disk is a row of bytes and need not be valid UTF-8. The test follows such a name
// from the dropped URL through opening to saving, with a second file beside it whose name really
// contains U+FFFD, the character shown for the bad byte.
void MainWindowTest::aDroppedNameThatIsNotUtf8OpensThatFile()
{
    const QByteArray folder = QFile::encodeName(m_fixture.filesDir());
    testsupport::RawNames raw;
    // The literal is split because a hex escape takes in every hex digit that follows: "\xffb"
    // would be read as one number.
    QVERIFY(raw.writeFile(folder + "/a\xff"
                                   "b.txt",
                          "the dropped file\n"));
    // What Qt's reading of the URL would open instead.
    QVERIFY(raw.writeFile(folder + "/a\xef\xbf\xbd"
                                   "b.txt",
                          "the look-alike\n"));
    QMimeData mime;
    // Slashes are left out of the percent encoding so that they remain separators. %FF is the
    // single raw byte, which a URL decoded as UTF-8 turns into U+FFFD, in bytes EF BF BD.
    mime.setUrls({QUrl(QStringLiteral("file://") + QString::fromLatin1(folder.toPercentEncoding("/")) +
                       QStringLiteral("/a%FFb.txt"))});
    const QStringList paths = Editor::localFilePaths(&mime);
    QCOMPARE(paths.size(), 1);

    MainWindow window(m_fixture.dataDir());
    emit window.currentEditor()->filesDropped(paths);
    QTRY_COMPARE(window.currentEditor()->text(), QStringLiteral("the dropped file\n"));
    QCOMPARE(window.tabWidget()->count(), 1);
    // Shown to the user, the byte does become U+FFFD, so both files look alike here. Only the
    // content tells which one was opened.
    QCOMPARE(window.windowTitle(), QStringLiteral("a\uFFFDb.txt – Velnora"));
    QCOMPARE(window.tabWidget()->tabToolTip(0),
             QDir::toNativeSeparators(m_fixture.filesDir()) + QStringLiteral("/a\uFFFDb.txt"));

    // Saved back to the very same file; the look-alike stays as it was.
    testsupport::typeText(window.currentEditor(), QStringLiteral("x"));
    QVERIFY(window.saveEditor(window.currentEditor(), false));
    QCOMPARE(testsupport::RawNames::read(folder + "/a\xff"
                                                  "b.txt"),
             QByteArray("xthe dropped file\n"));
    QCOMPARE(testsupport::RawNames::read(folder + "/a\xef\xbf\xbd"
                                                  "b.txt"),
             QByteArray("the look-alike\n"));
}

void MainWindowTest::aHandOverBringsTheWindowForwardBeforeItsPathsOpen()
{
    const QString path = file(QStringLiteral("handed.txt"));
    writeAll(path, "handed over\n");
    const QString folder = file(QStringLiteral("project"));
    QVERIFY(QDir().mkpath(folder));
    MainWindow window(m_fixture.dataDir());
    window.showMinimized();
    // Whether the window was still minimized each time a tab came to the front.
    QList<bool> minimizedAtTab;
    // Connected before the hand-over, so that the first tab change is recorded too.
    connect(window.tabWidget(), &QTabWidget::currentChanged, this,
            [&] { minimizedAtTab.append(window.windowState() & Qt::WindowMinimized); });

    window.openHandedOver({folder, path});
    // Checked without waiting: the window must already be restored when openHandedOver() returns,
    // while the file may still open later.
    QVERIFY(!(window.windowState() & Qt::WindowMinimized));
    QTRY_COMPARE(window.currentEditor()->filePath(), path);
    // An empty list contains no true either, so without this line the next check would pass even
    // if no tab change had been seen.
    QVERIFY(!minimizedAtTab.isEmpty());
    QVERIFY(!minimizedAtTab.contains(true));
    QCOMPARE(window.tabWidget()->count(), 1);

    // The folder is the sidebar's root, as a dropped one is, and opens no tab.
    auto *dock = window.findChild<QDockWidget *>(QStringLiteral("sideDock"));
    QVERIFY(dock);
    QVERIFY(dock->isVisible());
    auto *tree = dock->findChild<QTreeView *>();
    QVERIFY(tree);
    auto *model = qobject_cast<QFileSystemModel *>(tree->model());
    QVERIFY(model);
    QCOMPARE(model->filePath(tree->rootIndex()), folder);
}

void MainWindowTest::saveWritesTypedTextInTheDocumentsFormat()
{
    const QString path = file(QStringLiteral("utf16.txt"));
    // Eight bytes: the BOM, then "a", CR and LF with two bytes each. The literal is split because
    // the "a" would otherwise belong to the hex escape.
    writeAll(path, QByteArray("\xFF\xFE"
                              "a\0\r\0\n\0",
                              8));
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    editor->setCursorPosition(1, 0);
    testsupport::typeText(editor, QStringLiteral("\u00e9"));
    QTest::keyClick(editor, Qt::Key_Return);
    QVERIFY(window.saveEditor(editor, false));
    // The typed character adds E9 00 and the Return key 0D 00 0A 00, so 8 bytes become 14. A bare
    // LF would make only 12, which is how the test sees that Return follows the document's CRLF.
    QCOMPARE(readAll(path), QByteArray("\xFF\xFE"
                                       "a\0\r\0\n\0\xE9\0\r\0\n\0",
                                       14));
    QVERIFY(!editor->isModified());
    QCOMPARE(window.windowTitle(), QStringLiteral("utf16.txt – Velnora"));
}

void MainWindowTest::failedSaveKeepsTheOldFileAndTheModifiedTab()
{
    // A folder nobody may write into. Root ignores permission bits, so it gets a
    // read-only mount instead.
    const QString folder = file(QStringLiteral("locked"));
    QVERIFY(QDir().mkpath(folder));
    const QString path = folder + QStringLiteral("/kept.txt");
    const bool root = geteuid() == 0;
    if (root) {
        // The mount comes before the file is written, because it would hide anything already in
        // the folder. Where mounting is not permitted the test is skipped.
        if (QProcess::execute(QStringLiteral("mount"),
                              {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                               QStringLiteral("size=1m"), QStringLiteral("velnora-test"), folder}) != 0)
            QSKIP("cannot mount a tmpfs for a read-only folder");
    }
    writeAll(path, "original\n");
    if (root) {
        QCOMPARE(QProcess::execute(QStringLiteral("mount"),
                                   {QStringLiteral("-o"), QStringLiteral("remount,ro"), folder}),
                 0);
    } else {
        // The folder can still be entered and read, but nothing can be created in it. The file
        // itself stays writable, so the save fails only because it needs a new entry in the
        // folder.
        QFile::setPermissions(folder, QFileDevice::ReadOwner | QFileDevice::ExeOwner);
    }
    // Also runs when a check returns early, so neither the mount nor the locked folder is left
    // behind for the fixture. The window is declared later and therefore destroyed first, before
    // the folder is unmounted or unlocked.
    auto restore = qScopeGuard([&] {
        if (root)
            QProcess::execute(QStringLiteral("umount"), {folder});
        else
            QFile::setPermissions(folder,
                                  QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
    });

    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QTest::keyClicks(editor, QStringLiteral("changed "));
    QString text;
    QString title;
    testsupport::acceptNextBox(&text, &title);
    QVERIFY(!window.saveEditor(editor, false));
    QCOMPARE(title, QStringLiteral("Speichern fehlgeschlagen"));
    QVERIFY2(text.startsWith(QDir::toNativeSeparators(path) + QStringLiteral("\n\n")), qPrintable(text));
    QVERIFY2(text.endsWith(QStringLiteral(
                 "\n\nDie Datei auf dem Datenträger ist unverändert; der Tab behält seinen Text.")),
             qPrintable(text));
    // A failed save must lose nothing: the old bytes are still on disk, and the tab keeps its
    // text, its path and its modified marker.
    QCOMPARE(readAll(path), QByteArray("original\n"));
    QVERIFY(editor->isModified());
    QCOMPARE(editor->filePath(), path);
    QVERIFY(
        window.tabWidget()->tabText(window.tabWidget()->currentIndex()).endsWith(QStringLiteral("\u25CF")));
}

void MainWindowTest::aFileHandedOverDuringSaveDoesNotReplaceTheTabBeingSaved()
{
    const QString path = file(QStringLiteral("handed.txt"));
    writeAll(path, "from another start\n");
    MainWindow window(m_fixture.dataDir());
    Editor *empty = window.currentEditor();
    QPointer<Editor> guard(empty);
    // While the save dialog of the empty start tab is open, another start hands over a file.
    bool opened = false;
    // The callback runs inside saveEditor(), while the dialog is waiting. An empty start tab would
    // normally be replaced by openFile(), which here would remove the very editor that
    // saveEditor() is still working on. Rejecting the dialog lets the save return false.
    testsupport::onNextModal([&](QWidget *modal) {
        opened = window.openFile(path);
        if (auto *dialog = qobject_cast<QDialog *>(modal))
            dialog->reject();
    });
    QVERIFY(!window.saveEditor(empty, false));
    QVERIFY(opened);
    // A deleteLater() takes effect only when its event is delivered. Delivering those events now
    // means the guard would already be null if the editor had been scheduled for deletion.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    QVERIFY(guard);
    QCOMPARE(window.tabWidget()->count(), 2);
    QCOMPARE(window.currentEditor()->filePath(), path);
}

void MainWindowTest::ansiPromptCanSwitchToUtf8()
{
    const QString path = file(QStringLiteral("ansi.txt"));
    // E9 followed by a line feed is not valid UTF-8, so the file is opened as ANSI.
    writeAll(path, "caf\xE9\n");
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QCOMPARE(editor->encodingName(), QStringLiteral("ANSI"));
    editor->setCursorPosition(1, 0);
    testsupport::typeText(editor, QStringLiteral("\u2192"));

    QString question;
    testsupport::answerNextBox(&question, QLatin1Char('t')); // "&Trotzdem als ANSI speichern"
    QVERIFY(window.saveEditor(editor, false));
    QVERIFY(question.contains(QStringLiteral("„\u2192“")));
    // The arrow becomes "?" only in the file. The editor keeps the character, which the UTF-8 save
    // further down relies on.
    QCOMPARE(readAll(path), QByteArray("caf\xE9\n?"));

    testsupport::typeText(editor, QStringLiteral("\u2192"));
    testsupport::answerNextBox(nullptr, QLatin1Char('a')); // "&Abbrechen"
    QVERIFY(!window.saveEditor(editor, false));
    QCOMPARE(readAll(path), QByteArray("caf\xE9\n?"));

    testsupport::answerNextBox(nullptr, QLatin1Char('u')); // "In &UTF-8 speichern"
    QVERIFY(window.saveEditor(editor, false));
    // Both arrows arrive as E2 86 92, including the one that was written as "?" before, and the é
    // now takes two bytes. The choice also changes the document's encoding, as the status label
    // shows.
    QCOMPARE(readAll(path), QByteArray("caf\xC3\xA9\n\xE2\x86\x92\xE2\x86\x92"));
    QCOMPARE(labelText(window, "encodingLabel"), QStringLiteral("UTF-8"));
}

void MainWindowTest::bytesTheEncodingCannotCarryAreWarnedAbout()
{
    // UTF-16LE with a BOM, "a", a high surrogate without its partner, "b".
    const QByteArray bytes("\xFF\xFE\x61\x00\x3D\xD8\x62\x00", 8);
    const QString path = file(QStringLiteral("lone-surrogate.txt"));
    writeAll(path, bytes);
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();

    QString question;
    testsupport::answerNextBox(&question, QLatin1Char('a')); // "&Abbrechen"
    // Nothing has been typed, yet saving must ask, because writing the text back could not
    // reproduce the lone surrogate.
    QVERIFY(!window.saveEditor(editor, false));
    QCOMPARE(question,
             QStringLiteral("Die Datei enthält Bytes, die in UTF-16 LE nicht darstellbar sind; sie werden "
                            "beim Speichern ersetzt."));
    QCOMPARE(readAll(path), bytes);

    testsupport::answerNextBox(&question, QLatin1Char('s')); // "Trotzdem &speichern"
    QVERIFY(window.saveEditor(editor, false));
    QVERIFY(readAll(path) != bytes);
    // What is saved now comes back as it is: no further warning.
    question.clear();
    QVERIFY(window.saveEditor(editor, false));
    QVERIFY(question.isEmpty());
}

void MainWindowTest::settingsChangedInOneWindowSurviveTheOthers()
{
    const QString ini = m_fixture.settingsPath();
    // Reads the value as a string whatever its type, so the tab width 7 is compared as "7".
    const auto stored = [&ini](const char *key) {
        return QSettings(ini, QSettings::IniFormat).value(QLatin1String(key)).toString();
    };
    // Created before the other window changes anything, so it still holds the old settings when
    // its turn comes.
    auto older = m_fixture.newWindow();
    MainWindow chooser(m_fixture.dataDir());

    AppSettings chosen;
    chosen.language = QStringLiteral("en");
    chosen.tabWidth = 7;
    // The new language makes adoptSettings() open a box, so the answer is armed first.
    testsupport::answerNextBox(nullptr, QLatin1Char('s')); // "&Später"
    chooser.adoptSettings(chosen);
    // Written at once, not only when the window closes.
    QCOMPARE(stored("ui/language"), QStringLiteral("en"));

    // The other window's dialog still shows the old settings; accepting it with word wrap
    // changed writes that key alone, and its close writes none of them.
    AppSettings stale;
    // Apart from word wrap this object carries the defaults. If the older window wrote all its
    // values, it would put back the old language and tab width.
    stale.wrap = !stale.wrap;
    older->adoptSettings(stale);
    QCOMPARE(QSettings(ini, QSettings::IniFormat).value(QStringLiteral("view/wrap")).toBool(), stale.wrap);
    // The window must be closed and destroyed before the last two checks, since closing is another
    // moment at which it could write its old values.
    QVERIFY(older->close());
    older.reset();
    QCOMPARE(stored("editor/tabWidth"), QStringLiteral("7"));
    QCOMPARE(stored("ui/language"), QStringLiteral("en"));
}

void MainWindowTest::keepFormatOffConvertsToTheDefaults()
{
    {
        // The inner block destroys this QSettings object, which writes pending changes to the file
        // before the window reads its settings.
        QSettings settings(m_fixture.settingsPath(), QSettings::IniFormat);
        settings.setValue(QStringLiteral("files/keepFormat"), false);
        settings.setValue(QStringLiteral("files/newEol"), 1);
        settings.setValue(QStringLiteral("files/newEncoding"), QStringLiteral("UTF-8|1"));
    }
    const QString path = file(QStringLiteral("crlf.txt"));
    writeAll(path, "one\r\ntwo\r\n");
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    QVERIFY(window.saveEditor(editor, false));
    // The two CRs are gone and the three BOM bytes are added, so 10 bytes become 11, although
    // nothing was typed.
    QCOMPARE(readAll(path), QByteArray("\xEF\xBB\xBFone\ntwo\n"));
    // The conversion was an ordinary edit: undo brings the CRLF breaks back.
    editor->undo();
    QVERIFY(editor->isModified());
    QCOMPARE(editor->text(), QStringLiteral("one\r\ntwo\r\n"));
}

void MainWindowTest::binaryStartsAndQuitsCleanly()
{
    const QString path = file(QStringLiteral("notes.txt"));
    writeAll(path, "hello\n");
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    // Points the program at the fixture's directory, so it works with the test's settings. The
    // offscreen platform lets it run without a display.
    env.insert(QStringLiteral("VELNORA_DATA_DIR"), m_fixture.dataDir());
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    process.setProcessEnvironment(env);
    process.start(QStringLiteral(VELNORA_BINARY), {QStringLiteral("--new-instance"), path});
    QVERIFY(process.waitForStarted());
    // Nothing tells from outside that a --new-instance window is up; it must still be running
    // after a while.
    QVERIFY2(!process.waitForFinished(1500), "the editor ended on its own");
    // A termination request (logout, shutdown) closes the window like the user would.
    process.terminate();
    QVERIFY(process.waitForFinished(10000));
    // On Unix terminate() sends SIGTERM. A process killed by the signal would be reported as
    // CrashExit, so a normal exit with code 0 shows that the program handled the request and ended
    // itself.
    QCOMPARE(process.exitStatus(), QProcess::NormalExit);
    QCOMPARE(process.exitCode(), 0);
    QSettings settings(m_fixture.settingsPath(), QSettings::IniFormat);
    // The stored geometry shows that the program saved its window state to the fixture's settings.
    QVERIFY(settings.contains(QStringLiteral("window/geometry")));
}

// Supplies main() with an application object. The class is declared in a source file, so its moc
// output has to be included here as well.
QTEST_MAIN(MainWindowTest)
#include "tst_mainwindow.moc"
