/*
 * Drives a real main window and checks its two docks: the file tree at the side and the search
 * panel. Each test builds its window on a fresh data folder, finds docks and fields by object
 * name, and acts through key presses, direct calls or emitted signals. Results are read back from
 * the tabs, the editor's selection, the status bar and the stored settings. Where the window may
 * react later through the event loop, the checks poll with the QTRY macros instead of comparing
 * once.
 */
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "search/searchpanel.h"

#include <Qsci/qsciscintillabase.h>

#include <QComboBox>
#include <QDockWidget>
#include <QFile>
#include <QFileSystemModel>
#include <QLabel>
#include <QLineEdit>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTreeView>
#include <QTreeWidget>

using namespace velnora;

namespace {

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

QDockWidget *dock(MainWindow &window, const char *name)
{
    return window.findChild<QDockWidget *>(QLatin1String(name));
}

QTreeView *fileTree(MainWindow &window)
{
    return window.findChild<QTreeView *>(QStringLiteral("fileTree"));
}

// The cast is unchecked: it relies on the tree showing a QFileSystemModel directly, so a proxy
// model put between them would break this helper.
QString treeRoot(MainWindow &window)
{
    QTreeView *tree = fileTree(window);
    return static_cast<QFileSystemModel *>(tree->model())->filePath(tree->rootIndex());
}

} // namespace

class DocksTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Runs before each test. New folders replace those of the previous test, whose contents are
    // deleted with them, so settings stored by one window can't change how the next test's window
    // starts.
    void init()
    {
        m_dataDir = std::make_unique<QTemporaryDir>();
        m_files = std::make_unique<QTemporaryDir>();
        QVERIFY(m_dataDir->isValid() && m_files->isValid());
    }

    void sidebarStartsHiddenAndRootsAtHomeWhenFirstShown();
    void sidebarRootIsStoredAndTitledByItsFolder();
    void activatingAFileInTheTreeOpensIt();
    void searchDockIsSeededFromTheSelection();
    void escapeHidesTheSearchDockAndFocusesTheEditor();
    void folderHitsReopenClosedFilesAndMessagesReachTheStatusBar();

private:
    std::unique_ptr<QTemporaryDir> m_dataDir;
    std::unique_ptr<QTemporaryDir> m_files;
};

void DocksTest::sidebarStartsHiddenAndRootsAtHomeWhenFirstShown()
{
    MainWindow window(m_dataDir->path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QDockWidget *side = dock(window, "sideDock");
    QVERIFY(side);
    QVERIFY(side->isHidden());
    // The tree has no root while the dock has not been shown; showing it below is what sets the
    // home folder.
    QVERIFY(!fileTree(window)->rootIndex().isValid());
    QCOMPARE(side->allowedAreas(), Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    QCOMPARE(side->features(), QDockWidget::DockWidgetClosable);
    QDockWidget *search = dock(window, "searchDock");
    QVERIFY(search && search->isHidden());
    QCOMPARE(search->widget()->minimumHeight(), 190);

    side->show();
    QTRY_VERIFY(fileTree(window)->rootIndex().isValid());
    QCOMPARE(treeRoot(window), QDir::homePath());
    QCOMPARE(side->windowTitle(), QDir::home().dirName());
}

void DocksTest::sidebarRootIsStoredAndTitledByItsFolder()
{
    // The canonical path is used because the temporary folder may be reached through a symbolic
    // link, and the paths are compared as strings.
    const QString folder = QDir(m_files->path()).canonicalPath();
    {
        MainWindow window(m_dataDir->path());
        window.setSidebarRoot(folder);
        QCOMPARE(treeRoot(window), folder);
        QCOMPARE(dock(window, "sideDock")->windowTitle(), QDir(folder).dirName());
        // The root folder has an empty dirName, so the title falls back to a fixed word instead of
        // staying blank.
        window.setSidebarRoot(QDir::rootPath());
        QCOMPARE(dock(window, "sideDock")->windowTitle(), QString("Dateien"));
        // Put back before closing, since the root in force at that point is the one expected in
        // the settings.
        window.setSidebarRoot(folder);
        window.show();
        // The dock starts hidden with empty settings, so it has to be shown for sidebar/visible to
        // be stored as true.
        dock(window, "sideDock")->show();
        QVERIFY(QTest::qWaitForWindowExposed(&window));
        window.close();
    }
    // Read after the block has closed and destroyed the first window, so that what it stored is in
    // the file, and before the second window opens on the same data folder.
    QSettings settings(m_dataDir->filePath("settings.ini"), QSettings::IniFormat);
    QCOMPARE(settings.value("sidebar/root").toString(), folder);
    QCOMPARE(settings.value("sidebar/visible").toBool(), true);

    // The next start shows the sidebar again, rooted where it was.
    MainWindow again(m_dataDir->path());
    again.show();
    QVERIFY(QTest::qWaitForWindowExposed(&again));
    QVERIFY(!dock(again, "sideDock")->isHidden());
    QTRY_COMPARE(treeRoot(again), folder);
}

void DocksTest::activatingAFileInTheTreeOpensIt()
{
    const QString folder = QDir(m_files->path()).canonicalPath();
    QVERIFY(QDir(folder).mkdir("inner"));
    QVERIFY(writeFile(folder + "/notes.txt", "from the tree\n"));
    MainWindow window(m_dataDir->path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.setSidebarRoot(folder);
    dock(window, "sideDock")->show();
    QTreeView *tree = fileTree(window);
    auto *model = static_cast<QFileSystemModel *>(tree->model());

    tree->setFocus();
    tree->setCurrentIndex(model->index(folder + "/inner"));
    // Return on a folder must open nothing: the one untitled tab, recognised by its empty path, is
    // still there.
    QTest::keyClick(tree, Qt::Key_Return);
    QCOMPARE(window.tabWidget()->count(), 1);
    QVERIFY(window.currentEditor()->filePath().isEmpty());

    tree->setCurrentIndex(model->index(folder + "/notes.txt"));
    QTest::keyClick(tree, Qt::Key_Return);
    QVERIFY(window.currentEditor());
    QCOMPARE(window.currentEditor()->filePath(), folder + "/notes.txt");
    // The count stays at 1 because the file takes the place of the untouched untitled tab instead
    // of adding a second one.
    QCOMPARE(window.tabWidget()->count(), 1);
}

void DocksTest::searchDockIsSeededFromTheSelection()
{
    const QString path = QDir(m_files->path()).canonicalPath() + "/seed.txt";
    QVERIFY(writeFile(path, "alpha beta\ngamma\n"));
    MainWindow window(m_dataDir->path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QVERIFY(window.openFile(path));
    Editor *editor = window.currentEditor();
    auto *panel = window.findChild<SearchPanel *>();
    auto *search = panel->findChild<QLineEdit *>("searchField");
    auto *scope = panel->findChild<QComboBox *>("scopeBox");
    // Set to a known value first, so the checks below can tell a showSearch call that keeps the
    // scope from one that changes it.
    scope->setCurrentIndex(SearchPanel::CurrentTab);

    // In "alpha beta" the bytes 6 to 10 are "beta". The ul and l suffixes pick the SendScintilla
    // overload that takes two numbers.
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, 6ul, 10l);
    window.showSearch(false, false);
    QVERIFY(dock(window, "searchDock")->isVisible());
    QCOMPARE(search->text(), QString("beta"));
    QCOMPARE(scope->currentIndex(), int(SearchPanel::CurrentTab));
    QCOMPARE(panel->findChild<QLineEdit *>("folderField")->text(),
             QDir::toNativeSeparators(QFileInfo(path).absolutePath()));

    // A selection across lines keeps the previous search text.
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, 6ul, 14l);
    // The selection 6 to 14 is "beta", the line break and "gam". With both arguments true the
    // scope moves to AllTabs, while the search text stays.
    window.showSearch(true, true);
    QCOMPARE(search->text(), QString("beta"));
    QCOMPARE(scope->currentIndex(), int(SearchPanel::AllTabs));

    // Find next runs in the current tab from the caret.
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, 0ul, 0l);
    // The caret is at 0 with nothing selected, so the search text kept in the panel is first met
    // at byte 6.
    window.findNext(true);
    QCOMPARE(editor->selectedText(), QString("beta"));
}

void DocksTest::escapeHidesTheSearchDockAndFocusesTheEditor()
{
    MainWindow window(m_dataDir->path());
    window.show();
    // Waits for an active window, not just an exposed one, because hasFocus is true only for a
    // widget in the active window.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.showSearch(false, false);
    auto *search = window.findChild<SearchPanel *>()->findChild<QLineEdit *>("searchField");
    QTRY_VERIFY(search->hasFocus());
    QTest::keyClick(search, Qt::Key_Escape);
    QVERIFY(dock(window, "searchDock")->isHidden());
    QTRY_VERIFY(window.currentEditor()->hasFocus());
}

void DocksTest::folderHitsReopenClosedFilesAndMessagesReachTheStatusBar()
{
    const QString folder = QDir(m_files->path()).canonicalPath();
    QVERIFY(writeFile(folder + "/one.txt", "first line\nthe word here\n"));
    // The length 7 is needed: built from the literal alone, the array would end at the first zero
    // byte, and the file would be plain text holding a hit instead of one skipped as binary.
    QVERIFY(writeFile(folder + "/blob.txt", QByteArray("word\0\0\x01", 7)));
    MainWindow window(m_dataDir->path());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    // Comes before the fields are filled, because opening the search can itself write the search
    // text and the folder.
    window.showSearch(false, false);
    auto *panel = window.findChild<SearchPanel *>();
    panel->findChild<QComboBox *>("scopeBox")->setCurrentIndex(SearchPanel::Folder);
    panel->findChild<QLineEdit *>("folderField")->setText(QDir::toNativeSeparators(folder));
    panel->findChild<QLineEdit *>("searchField")->setText("word");
    // The results are compared straight after this call without waiting, so the folder search has
    // to be finished when it returns.
    panel->findAll();
    // The status bar has one line for the summary's two.
    QCOMPARE(panel->findChild<QLabel *>("summaryLabel")->text(),
             QString("1 Treffer in 1 Datei(en)\n1 Datei(en) übersprungen (binär oder zu groß)"));
    // The line break of the summary becomes " · " here, as the message has to fit on one line.
    QCOMPARE(window.statusBar()->currentMessage(),
             QString("1 Treffer in 1 Datei(en) · 1 Datei(en) übersprungen (binär oder zu groß)"));

    auto *tree = panel->findChild<QTreeWidget *>("resultsTree");
    // The top-level item is the file and its first child the hit line. Emitting the signal stands
    // in for the user's activation.
    emit tree->itemActivated(tree->topLevelItem(0)->child(0), 0);
    Editor *editor = window.currentEditor();
    QCOMPARE(editor->filePath(), folder + "/one.txt");
    QCOMPARE(editor->selectedText(), QString("word"));

    // The editor pointer must not be used after this, so the checks below fetch the current editor
    // anew.
    QVERIFY(window.closeTab(window.tabWidget()->indexOf(editor)));
    // The rows outlive the closed tab: a click on the same hit has to load the file from disk
    // again and select the word there.
    emit tree->itemClicked(tree->topLevelItem(0)->child(0), 0);
    QCOMPARE(window.currentEditor()->filePath(), folder + "/one.txt");
    QCOMPARE(window.currentEditor()->selectedText(), QString("word"));
}

QTEST_MAIN(DocksTest)
#include "tst_docks.moc"
