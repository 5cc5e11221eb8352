/*
 * Exercises keyboard shortcuts from three sides: the settings page alone with hand-made rows, the
 * settings dialog opened from a real main window, and entries written to settings.ini before a
 * window starts. Results are read back from the page's rows, the live actions, the status bar and
 * the stored file. The window tests share the fixture's data folder, which init resets beforehand,
 * so a second window in the same test sees what the first one stored. The dialog is modal, so the
 * steps to run inside it have to be registered before openSettings is called.
 */
#include "app/startup.h"
#include "compare/comparewindow.h"
#include "dialogs/settingsdialog.h"
#include "dialogs/shortcutspage.h"
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "testsupport.h"
#include "windowfixture.h"

#include <Qsci/qsciscintillabase.h>

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QElapsedTimer>
#include <QKeySequenceEdit>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QSettings>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabWidget>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;

namespace {

// Returns the first holder in findChildren order and does not tell whether there are others;
// holdersOf does that. Alternate shortcuts of an action count too, since its whole list is
// searched. Null means that no action below the window has the keys, which the tests use to show
// that keys were given up.
QAction *actionWithShortcut(MainWindow &window, const QKeySequence &shortcut)
{
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->shortcuts().contains(shortcut))
            return action;
    }
    return nullptr;
}

// Collects the texts with their access-key ampersands, as in "Sort &ascending". Comparing the
// result with a list of one text shows both who holds the keys and that no second action does.
QStringList holdersOf(MainWindow &window, const QKeySequence &shortcut)
{
    QStringList texts;
    for (QAction *action : window.findChildren<QAction *>()) {
        if (action->shortcuts().contains(shortcut))
            texts.append(action->text());
    }
    return texts;
}

// Gives the index that assign, resetRow and rows().at() work with, or -1 for an unknown id. A
// caller must not pass -1 on to rows().at(), which needs an index within the list.
int rowOf(const ShortcutsPage &page, const QString &id)
{
    const QList<ShortcutsPage::Row> rows = page.rows();
    for (int row = 0; row < rows.size(); ++row) {
        if (rows.at(row).id == id)
            return row;
    }
    return -1;
}

} // namespace

class ShortcutsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Has to come before a window asks for a standard path, so that such paths lead to test
        // locations and not to the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        // The tests compare English texts literally, such as "Sort &ascending", so the language is
        // fixed before the first window or page builds its texts.
        installTranslators(*qApp, QStringLiteral("en"));
    }
    // Qt Test calls this before every test function and every data row, so entries stored by one
    // row do not reach the next. A failure here keeps the test function from running.
    void init() { QVERIFY(m_fixture.reset()); }

    void aShortcutInUseIsRefusedWithItsCommand();
    void aRefusedShortcutCanBeReassigned();
    void aPressedKeyCountsAtOnce();
    void theFilterNarrowsTheList_data();
    void theFilterNarrowsTheList();
    void changedShortcutsAreStoredAppliedAndReadAgain();
    void storedEntriesThePageWouldRefuseKeepTheDefault_data();
    void storedEntriesThePageWouldRefuseKeepTheDefault();
    void compareWindowKeysAreOnThePageInAScopeOfTheirOwn();
    void componentKeysNeverActBehindThePage_data();
    void componentKeysNeverActBehindThePage();

private:
    // Supplies the data folder and the path of settings.ini to the window tests; the page tests
    // work without it.
    testsupport::WindowFixture m_fixture;
};

void ShortcutsTest::aShortcutInUseIsRefusedWithItsCommand()
{
    // A row is id, name, default keys, current keys. Row 1 has no default but holds F6 now, so a
    // refused change shows as F6 staying and a full reset as an empty sequence.
    const QList<ShortcutsPage::Row> rows = {
        {QStringLiteral("a"), QStringLiteral("Edit › Duplicate line"), QKeySequence(QStringLiteral("Ctrl+D")),
         QKeySequence(QStringLiteral("Ctrl+D"))},
        {QStringLiteral("b"), QStringLiteral("Edit › Lines › Sort ascending"), QKeySequence(),
         QKeySequence(QStringLiteral("F6"))},
    };
    ShortcutsPage page(rows);
    QString conflict;
    // Row 0 holds Ctrl+D, so assign returns false, writes that row's name to conflict and leaves
    // row 1 as it was.
    QVERIFY(!page.assign(1, QKeySequence(QStringLiteral("Ctrl+D")), &conflict));
    QCOMPARE(conflict, QStringLiteral("Edit › Duplicate line"));
    QCOMPARE(page.rows().at(1).keys, QKeySequence(QStringLiteral("F6")));
    QVERIFY(page.findChild<QLabel *>(QStringLiteral("shortcutMessage"))
                ->text()
                .contains(QStringLiteral("Edit › Duplicate line")));

    // Cleared, the keys are free for the other command.
    QVERIFY(page.assign(0, QKeySequence()));
    QVERIFY(page.assign(1, QKeySequence(QStringLiteral("Ctrl+D"))));
    // Now the first command's own default is taken and cannot come back.
    page.resetRow(0);
    // Row 0 stays empty, because its default Ctrl+D now belongs to row 1 and two rows must not
    // hold the same keys.
    QVERIFY(page.rows().at(0).keys.isEmpty());
    // All defaults come back together, so row 1 holding Ctrl+D is no obstacle here: row 0 gets
    // Ctrl+D again, and row 1 goes to its empty default, not to the F6 it started with.
    page.resetAll();
    QCOMPARE(page.rows().at(0).keys, QKeySequence(QStringLiteral("Ctrl+D")));
    QVERIFY(page.rows().at(1).keys.isEmpty());
}

namespace {

// Row 0 holds its default Ctrl+D; row 1 has no default and holds F6. The filter data lists its
// expected values in this order.
const QList<ShortcutsPage::Row> twoRows = {
    {QStringLiteral("a"), QStringLiteral("Edit › Duplicate line"), QKeySequence(QStringLiteral("Ctrl+D")),
     QKeySequence(QStringLiteral("Ctrl+D"))},
    {QStringLiteral("b"), QStringLiteral("Edit › Lines › Sort ascending"), QKeySequence(),
     QKeySequence(QStringLiteral("F6"))},
};

} // namespace

// A refused assign leaves a request pending on the page, and the button appears for as long as it
// can be granted. Granting it moves the keys from their holder to the row that asked.
void ShortcutsTest::aRefusedShortcutCanBeReassigned()
{
    ShortcutsPage page(twoRows);
    // A child of a hidden window reports isVisible() as false whatever its own state, so the
    // button checks below mean something only once the page is shown.
    page.show();
    auto *reassign = page.findChild<QPushButton *>(QStringLiteral("reassignButton"));
    QVERIFY(reassign);
    QVERIFY(!reassign->isVisible());
    // Nothing has been refused yet, so there is nothing to reassign and the call returns false.
    QVERIFY(!page.reassign());
    QVERIFY(!page.assign(1, QKeySequence(QStringLiteral("Ctrl+D"))));
    QVERIFY(reassign->isVisible());
    reassign->click();
    QCOMPARE(page.rows().at(1).keys, QKeySequence(QStringLiteral("Ctrl+D")));
    // The keys are moved, not swapped: row 0 ends up empty and does not receive the F6 that row 1
    // gave up.
    QCOMPARE(page.rows().at(0).keys, QKeySequence());
    QVERIFY(!reassign->isVisible());
    // After the reassignment the message names the command that lost its keys.
    QVERIFY(page.findChild<QLabel *>(QStringLiteral("shortcutMessage"))->text().contains(twoRows.at(0).name));
}

void ShortcutsTest::aPressedKeyCountsAtOnce()
{
    ShortcutsPage page(twoRows);
    page.show();
    QVERIFY(QTest::qWaitForWindowExposed(&page));
    // Recorded keys go to the table's current row, so row 1 has to be selected before the key is
    // pressed.
    page.findChild<QTableWidget *>()->setCurrentCell(1, 0);
    auto *recorder = page.findChild<QKeySequenceEdit *>();
    recorder->setFocus();
    QTest::keyClick(recorder, Qt::Key_F7, Qt::ControlModifier);
    // No waiting for a second chord: the row has the keys as soon as the edit took them,
    // well before the edit's own second would pass.
    QElapsedTimer clock;
    // QTRY_COMPARE keeps trying for seconds and would also accept keys that arrive after the
    // edit's own timeout. The clock is what tells the two apart, with 900 ms lying just below that
    // second.
    clock.start();
    QTRY_COMPARE(page.rows().at(1).keys, QKeySequence(QStringLiteral("Ctrl+F7")));
    QVERIFY2(clock.elapsed() < 900, qPrintable(QString::number(clock.elapsed())));
    // The recorder is emptied once the row has the keys, so the next key press starts a new
    // sequence instead of adding a chord.
    QVERIFY(recorder->keySequence().isEmpty());
}

void ShortcutsTest::theFilterNarrowsTheList_data()
{
    QTest::addColumn<QString>("filter");
    // One value for each row of twoRows, in the same order.
    QTest::addColumn<QList<bool>>("shown");
    QTest::newRow("nothing typed") << QString() << QList<bool>{true, true};
    QTest::newRow("a word of a command") << QStringLiteral("sort") << QList<bool>{false, true};
    // The typed text has a space and small letters where the row shows "Ctrl+D", so keys are not
    // matched as a literal substring. Row 0 matches, while row 1 with F6 is hidden.
    QTest::newRow("the keys of a command") << QStringLiteral("ctrl d") << QList<bool>{true, false};
    QTest::newRow("nothing matches") << QStringLiteral("zzz") << QList<bool>{false, false};
}

void ShortcutsTest::theFilterNarrowsTheList()
{
    QFETCH(QString, filter);
    QFETCH(QList<bool>, shown);
    ShortcutsPage page(twoRows);
    auto *field = page.findChild<QLineEdit *>(QStringLiteral("shortcutFilter"));
    QVERIFY(field);
    field->setText(filter);
    auto *table = page.findChild<QTableWidget *>();
    // isRowHidden reports the filter's decision even though the page is not shown here.
    for (int row = 0; row < shown.size(); ++row)
        QCOMPARE(!table->isRowHidden(row), shown.at(row));
}

// Follows two changes along their whole way: made in the dialog, applied to the running window's
// actions and tips, written to settings.ini, and read by a second window.
void ShortcutsTest::changedShortcutsAreStoredAppliedAndReadAgain()
{
    const QString settingsPath = m_fixture.settingsPath();
    {
        // The block ends this window before the file is examined and the second window starts.
        MainWindow window(m_fixture.dataDir());
        // openSettings does not return while the dialog is open, so the steps are handed over
        // beforehand and run inside it.
        testsupport::onNextModal([](QWidget *modal) {
            auto *dialog = qobject_cast<SettingsDialog *>(modal);
            // Another modal window is closed, as leaving it open would block the test.
            if (!dialog) {
                modal->close();
                return;
            }
            auto *tabs = dialog->findChild<QTabWidget *>();
            QCOMPARE(tabs->tabText(tabs->count() - 1), QStringLiteral("Key&board shortcuts"));
            auto *page = dialog->findChild<ShortcutsPage *>();
            // A lower bound, so that adding commands does not break the test while a page listing
            // just a few of them does.
            QVERIFY(page->rows().size() > 60);
            // One button of the dialog restores the defaults; the page's own says what it does.
            int restoreButtons = 0;
            // Adds one for each matching button, including those on the page itself. The ampersand
            // is removed first because an access key can split the word, as in "Re&store".
            for (const QPushButton *button : dialog->findChildren<QPushButton *>())
                restoreButtons += button->text()
                                      .remove(QLatin1Char('&'))
                                      .contains(QStringLiteral("Restore"), Qt::CaseInsensitive);
            QCOMPARE(restoreButtons, 1);
            const int sort = rowOf(*page, QStringLiteral("sortAscending"));
            const int lower = rowOf(*page, QStringLiteral("lowerCase"));
            QCOMPARE(page->rows().at(sort).name, QStringLiteral("Edit › Lines › Sort ascending"));
            // Two kinds of change are made: new keys for one command, and no keys at all for
            // another that has a default.
            QVERIFY(page->assign(sort, QKeySequence(QStringLiteral("Ctrl+Alt+O"))));
            QVERIFY(page->assign(lower, QKeySequence()));
            dialog->accept();
        });
        // Fetched before the dialog opens, because Ctrl+U no longer finds the action afterwards;
        // the pointer is used again below for its tip.
        QAction *lower = actionWithShortcut(window, QKeySequence(QStringLiteral("Ctrl+U")));
        QVERIFY(lower);
        QCOMPARE(lower->toolTip(), QStringLiteral("lowercase (Ctrl+U)"));
        window.openSettings();
        QAction *sort = actionWithShortcut(window, QKeySequence(QStringLiteral("Ctrl+Alt+O")));
        QVERIFY(sort);
        QCOMPARE(sort->text(), QStringLiteral("Sort &ascending"));
        QVERIFY(!actionWithShortcut(window, QKeySequence(QStringLiteral("Ctrl+U"))));
        // The tips name the keys as they are now.
        QVERIFY2(sort->toolTip().startsWith(QStringLiteral("Sorts the lines from A to Z")),
                 qPrintable(sort->toolTip()));
        QVERIFY2(sort->toolTip().endsWith(QStringLiteral("is selected (Ctrl+Alt+O)")),
                 qPrintable(sort->toolTip()));
        // Without keys the tip loses its bracketed part altogether: "lowercase (Ctrl+U)" becomes
        // "lowercase".
        QCOMPARE(lower->toolTip(), QStringLiteral("lowercase"));
    }
    QSettings stored(settingsPath, QSettings::IniFormat);
    stored.beginGroup(QStringLiteral("shortcuts"));
    // Just the two changed commands are stored. The count matters for lowerCase, since value()
    // gives an empty string for a missing entry as well as for one stored empty.
    QCOMPARE(stored.childKeys().size(), 2);
    QCOMPARE(stored.value(QStringLiteral("sortAscending")).toString(), QStringLiteral("Ctrl+Alt+O"));
    QCOMPARE(stored.value(QStringLiteral("lowerCase")).toString(), QString());
    stored.endGroup();

    MainWindow again(m_fixture.dataDir());
    QAction *sort = actionWithShortcut(again, QKeySequence(QStringLiteral("Ctrl+Alt+O")));
    QVERIFY(sort);
    QVERIFY2(sort->toolTip().endsWith(QStringLiteral("is selected (Ctrl+Alt+O)")),
             qPrintable(sort->toolTip()));
    // The empty entry is read as "no keys" and does not bring the default Ctrl+U back.
    QVERIFY(!actionWithShortcut(again, QKeySequence(QStringLiteral("Ctrl+U"))));
    // A command without an entry keeps its default.
    QVERIFY(actionWithShortcut(again, QKeySequence(QStringLiteral("Ctrl+D"))));
}

void ShortcutsTest::storedEntriesThePageWouldRefuseKeepTheDefault_data()
{
    // settings.ini as edited by hand, then which command holds which keys.
    QTest::addColumn<QStringList>("entries");
    // Entries are written "id=keys", holders the other way round as "keys=action text".
    QTest::addColumn<QStringList>("holders");
    // What the status bar names, or nothing when every entry is applied.
    QTest::addColumn<QStringList>("named");
    // Save has Ctrl+S by default and no entry of its own, so the entry for sortAscending is
    // refused, and the message names both commands.
    QTest::newRow("keys a default has stay with that command")
        << QStringList{"sortAscending=Ctrl+S"} << QStringList{"Ctrl+S=&Save"}
        << QStringList{"Sort ascending", "Save"};
    // The entry for sortDescending is written first, yet sortAscending gets the keys: the order of
    // the commands decides, not that of the entries.
    QTest::newRow("of two entries with the same keys the first command wins")
        << QStringList{"sortDescending=Ctrl+Alt+1", "sortAscending=Ctrl+Alt+1"}
        << QStringList{"Ctrl+Alt+1=Sort &ascending"} << QStringList{"Sort descending", "Sort ascending"};
    QTest::newRow("keys that are not keys")
        << QStringList{"save=Strg+Foo"} << QStringList{"Ctrl+S=&Save"} << QStringList{"Strg+Foo"};
    // Save's own entry frees Ctrl+S, so taking it is no clash. Entries therefore cannot be judged
    // one at a time against the defaults.
    QTest::newRow("a default moved away is free for another command")
        << QStringList{"save=Ctrl+Shift+F9", "sortAscending=Ctrl+S"}
        << QStringList{"Ctrl+S=Sort &ascending", "Ctrl+Shift+F9=&Save"} << QStringList{};
    // Save asks for Ctrl+O, which Open holds, and falls back to Ctrl+S. That in turn takes Ctrl+S
    // away from sortAscending, so one refusal causes a second and three commands are named.
    QTest::newRow("a refused command gets its default back, which beats another entry")
        << QStringList{"save=Ctrl+O", "sortAscending=Ctrl+S"} << QStringList{"Ctrl+S=&Save", "Ctrl+O=&Open…"}
        << QStringList{"Save", "Open", "Sort ascending"};
}

void ShortcutsTest::storedEntriesThePageWouldRefuseKeepTheDefault()
{
    QFETCH(QStringList, entries);
    QFETCH(QStringList, holders);
    QFETCH(QStringList, named);
    {
        // The block destroys the QSettings object, which writes its entries out, before the window
        // reads the file.
        QSettings stored(m_fixture.settingsPath(), QSettings::IniFormat);
        stored.beginGroup(QStringLiteral("shortcuts"));
        for (const QString &entry : entries)
            stored.setValue(entry.section(u'=', 0, 0), entry.section(u'=', 1));
    }
    MainWindow window(m_fixture.dataDir());
    for (const QString &holder : holders) {
        const QKeySequence keys(holder.section(u'=', 0, 0));
        // Comparing with a list of one text also fails when a second action holds the same keys.
        QCOMPARE(holdersOf(window, keys), QStringList{holder.section(u'=', 1)});
    }
    const QString message = window.statusBar()->currentMessage();
    for (const QString &name : named)
        QVERIFY2(message.contains(name), qPrintable(message));
    // The status bar may show something else, so just a message about settings.ini is ruled out.
    if (named.isEmpty())
        QVERIFY2(!message.contains(QStringLiteral("settings.ini")), qPrintable(message));
}

void ShortcutsTest::compareWindowKeysAreOnThePageInAScopeOfTheirOwn()
{
    {
        MainWindow window(m_fixture.dataDir());
        testsupport::onNextModal([](QWidget *modal) {
            auto *dialog = qobject_cast<SettingsDialog *>(modal);
            if (!dialog) {
                modal->close();
                return;
            }
            auto *page = dialog->findChild<ShortcutsPage *>();
            const int previous = rowOf(*page, QStringLiteral("compare.previousChange"));
            QVERIFY(previous >= 0);
            QCOMPARE(page->rows().at(previous).name, QStringLiteral("Compare › Previous change"));
            QCOMPARE(page->rows().at(previous).keys, QKeySequence(QStringLiteral("Alt+Up")));
            // The main window's "move lines up" has Alt+Up too: another window, no clash.
            QVERIFY(rowOf(*page, QStringLiteral("moveLinesUp")) >= 0);
            // Within the compare window keys stay one command's.
            QString holder;
            // The refusal leaves the row at Alt+Up and reports the holder within the compare
            // window.
            QVERIFY(!page->assign(previous, QKeySequence(QStringLiteral("Alt+Down")), &holder));
            QCOMPARE(holder, QStringLiteral("Compare › Next change"));
            // A key of the main window's is free for the compare window.
            QVERIFY(page->assign(previous, QKeySequence(QStringLiteral("Ctrl+Alt+Up"))));
            dialog->accept();
        });
        window.openSettings();
    }
    // The slash selects the shortcuts group; the dot is part of the entry's name.
    QSettings stored(m_fixture.dataFile(QStringLiteral("settings.ini")), QSettings::IniFormat);
    QCOMPARE(stored.value(QStringLiteral("shortcuts/compare.previousChange")).toString(),
             QStringLiteral("Ctrl+Alt+Up"));

    MainWindow window(m_fixture.dataDir());
    window.show();
    // The added tabs give the compare menu another tab to offer.
    window.newTab();
    window.newTab();
    // The main window keeps its own keys beside it.
    QVERIFY(actionWithShortcut(window, QKeySequence(QStringLiteral("Ctrl+Alt+Up"))));
    QMenu *compareMenu = nullptr;
    for (QMenu *menu : window.findChildren<QMenu *>()) {
        if (menu->title() == QStringLiteral("Co&mpare with"))
            compareMenu = menu;
    }
    QVERIFY(compareMenu);
    // The menu is not really opened, so the signal is sent by hand and whatever the window does on
    // opening has run before the entries are read.
    emit compareMenu->aboutToShow();
    QAction *otherTab = compareMenu->actions().constLast();
    // Triggering a disabled action does nothing, so this is checked first to make a missing
    // compare window easier to explain.
    QVERIFY(otherTab->isEnabled());
    otherTab->trigger();
    auto *compare = window.findChild<CompareWindow *>();
    QVERIFY(compare);
    // Collects every match, so a second "Previous change" action would fail the comparison too.
    // Portable text keeps the result independent of platform and language.
    QStringList previousKeys;
    for (QAction *action : compare->findChildren<QAction *>()) {
        if (action->text() == QStringLiteral("&Previous change"))
            previousKeys.append(action->shortcut().toString(QKeySequence::PortableText));
    }
    QCOMPARE(previousKeys, QStringList{QStringLiteral("Ctrl+Alt+Up")});
}

void ShortcutsTest::componentKeysNeverActBehindThePage_data()
{
    // The keys the editing component binds to commands of its own unless told otherwise.
    QTest::addColumn<QKeySequence>("keys");
    const char *const keys[] = {"Ctrl+Shift+L",
                                "Ctrl+L",
                                "Ctrl+Shift+T",
                                "Ctrl+T",
                                "Ctrl+D",
                                "Ctrl+U",
                                "Ctrl+Shift+U",
                                "Ctrl+Z",
                                "Ctrl+Y",
                                "Alt+Backspace",
                                "Ctrl+X",
                                "Shift+Del",
                                "Ctrl+C",
                                "Ctrl+Ins",
                                "Ctrl+V",
                                "Shift+Ins",
                                "Ctrl+A",
                                "Ctrl+Shift+Del",
                                "Ctrl+Shift+Backspace",
                                "Ctrl++",
                                "Ctrl+-",
                                "Ctrl+/",
                                "Ctrl+]"};
    // The key text doubles as the row's name, so a failure says which keys acted.
    for (const char *key : keys)
        QTest::newRow(key) << QKeySequence(QString::fromLatin1(key));
}

// With the shortcuts of all actions removed, a key press reaches the editor itself. If text,
// clipboard, zoom or selection then changes, the component has acted on a binding of its own that
// the shortcuts page knows nothing about.
void ShortcutsTest::componentKeysNeverActBehindThePage()
{
    QFETCH(QKeySequence, keys);
    MainWindow window(m_fixture.dataDir());
    window.show();
    // Keyboard focus needs an active window, not just a visible one.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    // As if every command had been given other keys, or none, on the page.
    for (QAction *action : window.findChildren<QAction *>())
        action->setShortcuts({});
    Editor *editor = window.currentEditor();
    QVERIFY(editor);
    editor->setFocus();
    QTRY_VERIFY(editor->hasFocus());
    QTest::keyClicks(editor, "alpha");
    QTest::keyClick(editor, Qt::Key_Return);
    QTest::keyClicks(editor, "beta");
    // In "alpha", line end, "beta", the second word covers positions 6 to 10 when the line end is
    // one byte. A selection gives cutting, copying, deleting and changing case something to act
    // on.
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, 6ul, 10l);
    // Differs from the selected "beta", so a copy or cut would replace it and a paste would change
    // the text.
    QApplication::clipboard()->setText(QStringLiteral("clip"));
    const QByteArray text = editor->utf8Text();
    // Compared with its own earlier value, so the test does not depend on the zoom the window
    // starts with.
    const int zoom = int(editor->SendScintilla(QsciScintillaBase::SCI_GETZOOM));

    QTest::keySequence(editor, keys);

    QCOMPARE(editor->utf8Text(), text);
    QCOMPARE(QApplication::clipboard()->text(), QStringLiteral("clip"));
    QCOMPARE(int(editor->SendScintilla(QsciScintillaBase::SCI_GETZOOM)), zoom);
    // Select all leaves the text alone and shows up just here, as a selection from 0 to 10.
    QCOMPARE(int(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONSTART)), 6);
    QCOMPARE(int(editor->SendScintilla(QsciScintillaBase::SCI_GETSELECTIONEND)), 10);
}

// Supplies main with a QApplication. The moc output is included after it because the Q_OBJECT
// class is defined in this source file.
QTEST_MAIN(ShortcutsTest)
#include "tst_shortcuts.moc"
