/*
 * Drives a real main window through its actions, menus, shortcuts, dock, dialogs and drag events,
 * and compares the visible result with German interface texts. Each test function builds its own
 * MainWindow on the fixture's data directory, which init() resets beforehand, so settings and
 * session files do not leak from one run to the next. Commands are found by their exact text,
 * access key included, so renaming a command means changing its text here as well. A command that
 * opens a dialog does not return until the dialog is gone, so whatever answers the dialog has to
 * be set up before the command is triggered. Key presses need an active window and a focused
 * widget, which is why those tests wait for both first.
 */
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "testsupport.h"
#include "windowfixture.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QDir>
#include <QDockWidget>
#include <QDropEvent>
#include <QFile>
#include <QInputDialog>
#include <QLabel>
#include <QLibraryInfo>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMimeData>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QTranslator>
#include <QUrl>

#include <algorithm>

using namespace velnora;

namespace {

// Replaces the content of the file, or creates it. The checks return from this helper alone, so
// after a failure the calling test is marked as failed but still runs on. A string literal passed
// as bytes ends at its first null character; data with nulls needs a QByteArray with an explicit
// length. The file is closed when the helper returns, so a window opened afterwards reads all of
// it.
void writeAll(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    QVERIFY(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
    QCOMPARE(file.write(bytes), bytes.size());
}

// Searches the actions that are direct children of the window, not those owned by its menus or
// other widgets. The text has to match in full, with the "&" and the " …", and the first match
// wins. The result is null if no action reads exactly so.
QAction *windowAction(MainWindow &window, const QString &text)
{
    const QList<QAction *> actions = window.findChildren<QAction *>(Qt::FindDirectChildrenOnly);
    for (QAction *action : actions) {
        if (action->text() == text)
            return action;
    }
    return nullptr;
}

// One step of menuAt(): an entry counts only if it has a menu as well as the title, so a plain
// command with the same text is passed over.
QMenu *subMenu(const QList<QAction *> &actions, const QString &title)
{
    for (QAction *action : actions) {
        if (action->menu() && action->text() == title)
            return action->menu();
    }
    return nullptr;
}

// Follows a path of titles down from the menu bar. For {"D&okument", "&Zeilenenden"} the first
// round searches the bar and the second searches the entries of the menu found there. One unknown
// title gives null, and so does an empty path. The menu still belongs to the window and must not
// be deleted.
QMenu *menuAt(MainWindow &window, const QStringList &titles)
{
    QList<QAction *> actions = window.menuBar()->actions();
    QMenu *menu = nullptr;
    for (const QString &title : titles) {
        menu = subMenu(actions, title);
        if (!menu)
            return nullptr;
        // The next title is looked up among the entries of the menu just found, which lets the
        // same title stand in different menus.
        actions = menu->actions();
    }
    return menu;
}

// A menu as one line: item texts, "-" for a separator, "[x]" after a checked item.
QString describe(const QMenu *menu)
{
    QStringList parts;
    const QList<QAction *> actions = menu->actions();
    // The separator case comes first, because a separator has no text worth listing and would
    // otherwise leave an empty part in the line.
    for (const QAction *action : actions) {
        if (action->isSeparator())
            parts.append(QStringLiteral("-"));
        else if (action->isChecked())
            parts.append(action->text() + QStringLiteral(" [x]"));
        else
            parts.append(action->text());
    }
    return parts.join(QStringLiteral(" | "));
}

// A menu text as read, without its access key: "&&" is an ampersand.
QString plainText(const QString &text)
{
    QString plain;
    // Each "&" is skipped and the character after it is taken as it stands: "&Neu" gives "Neu" and
    // "a&&b" gives "a&b". A single "&" at the very end has nothing after it and is kept.
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        plain.append(text.at(i));
    }
    return plain;
}

// Returns a list rather than one text, so that a comparison also fails when two entries are
// checked at once or when none is.
QStringList checkedTexts(const QMenu *menu)
{
    QStringList texts;
    const QList<QAction *> actions = menu->actions();
    for (const QAction *action : actions) {
        if (action->isChecked())
            texts.append(plainText(action->text()));
    }
    return texts;
}

// The item of a menu whose text reads so, whatever its access key.
QAction *menuItem(const QMenu *menu, const QString &text)
{
    const QList<QAction *> actions = menu->actions();
    for (QAction *action : actions) {
        if (plainText(action->text()) == text)
            return action;
    }
    return nullptr;
}

// The caller owns the returned object. The URLs keep the order of the paths, and they are local
// file URLs whether or not a path names a folder.
QMimeData *urlData(const QStringList &paths)
{
    auto *mime = new QMimeData;
    QList<QUrl> urls;
    for (const QString &path : paths)
        urls.append(QUrl::fromLocalFile(path));
    mime->setUrls(urls);
    return mime;
}

// Closes every modal dialog that opens while it exists, so a command that asks something
// cannot block the test, and no closer is left over for a later test.
class ModalCloser
{
public:
    // The timer keeps firing inside the event loop that a modal dialog runs, so the dialog is
    // closed from within while the command that opened it is still waiting. It repeats, so a
    // second dialog opened by the same command is closed by a later tick.
    ModalCloser()
    {
        m_timer.setInterval(20);
        // The timer is also the context object of the connection, so the connection ends with it
        // when the closer goes out of scope.
        QObject::connect(&m_timer, &QTimer::timeout, &m_timer, [] {
            // Rejecting answers the dialog as a cancel would, so the command goes on as if the
            // user had declined. Without a modal dialog the cast gives null and the tick does
            // nothing.
            if (auto *dialog = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
                dialog->reject();
        });
        m_timer.start();
    }

private:
    QTimer m_timer;
};

} // namespace

// Receives the URLs the program hands to the desktop instead of a file manager.
class UrlCatcher : public QObject
{
    Q_OBJECT

public:
    // Collected in order of arrival, so a comparison with a list checks both the addresses and how
    // many there were.
    QList<QUrl> urls;

public Q_SLOTS:
    // QDesktopServices calls this by its name through the meta-object system. It must therefore
    // stay a slot taking one QUrl, and the name has to agree with the one passed to
    // setUrlHandler().
    void open(const QUrl &url) { urls.append(url); }
};

// Qt Test runs the private slots as tests in the order of their declaration. A slot ending in
// _data supplies the rows for the slot of the same name without the ending, which then runs once
// per row. initTestCase() and init() are called by name, the first once before all tests and the
// second before each test and each row.
class ActionsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    // Moves the standard user directories to test locations for the whole process, before any
    // window exists that could ask for them.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // If the reset fails, Qt Test skips the test function that was about to run, so no test works
    // on leftovers of the one before.
    void init() { QVERIFY(m_fixture.reset()); }

    void everyShortcutTriggersItsAction_data();
    void everyShortcutTriggersItsAction();
    void editingCommandsAreOneUndoStep_data();
    void editingCommandsAreOneUndoStep();
    void menuBarHoldsTheEightMenusInOrder();
    void eachCommandIsInItsMenu_data();
    void eachCommandIsInItsMenu();
    void errorKeysMoveTheCaretOfTheCurrentTab();
    void menuMnemonicsAreUnique_data();
    void menuMnemonicsAreUnique();
    void toolTipsNameTheKeysInTheInterfaceLanguage();
    void documentMenusFollowTheCurrentTab();
    void documentMenusChangeTheCurrentDocument();
    void tabCyclingWraps();
    void switchingToALiveTabChecksLiveWithoutRestartingIt();
    void sidebarActionFollowsTheDock();
    void keyboardMovesBetweenThePanes();
    void editMenuFollowsTheEditor_data();
    void editMenuFollowsTheEditor();
    void goToLineOffersTheDocumentsLines();
    void contextMenuLeavesTheEditActionsEnabled();
    void droppedFolderAndFilesOpenAfterTheDrop();
    void middleClickClosesATabAndDoubleClickOnEmptyBarOpensOne();
    void settingTogglesAreSavedAtOnce();
    void saveAllStopsAtTheFirstFailedSave();
    void aboutBoxAndDataFolder();

private:
    // Owns the directory in which the tests keep their documents, settings and session. One object
    // serves all tests, so a test may rely on nothing in it that it did not write itself.
    testsupport::WindowFixture m_fixture;
    QString file(const QString &name) const { return m_fixture.file(name); }
};

// Each row pairs the text of a command with one key that must trigger it. A command with two keys
// has two rows, as the next and previous tab commands do. Standard keys such as QKeySequence::Redo
// resolve to the running platform's binding, and may turn out empty where it has none.
void ActionsTest::everyShortcutTriggersItsAction_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QKeySequence>("keys");

    const auto row = [](const char *name, const QString &text, const QKeySequence &keys) {
        QTest::newRow(name) << text << keys;
    };
    row("New opens a tab", QStringLiteral("&Neu"), QKeySequence::New);
    row("Open asks for files", QStringLiteral("&Öffnen …"), QKeySequence::Open);
    row("Save asks for an untitled tab's name", QStringLiteral("&Speichern"), QKeySequence::Save);
    // The key is spelled out because QKeySequence::SaveAs has no binding on some platforms,
    // whereas the command is expected to have this key on all of them.
    row("Ctrl+Shift+S saves as, on every desktop", QStringLiteral("Speichern &unter …"),
        QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    row("Ctrl+Alt+S saves all", QStringLiteral("A&lle speichern"),
        QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    row("Ctrl+W closes the tab", QStringLiteral("Tab s&chließen"), QKeySequence(QStringLiteral("Ctrl+W")));
    row("Ctrl+Q quits", QStringLiteral("&Beenden"), QKeySequence(QStringLiteral("Ctrl+Q")));
    row("Undo", QStringLiteral("&Rückgängig"), QKeySequence::Undo);
    row("Redo", QStringLiteral("&Wiederholen"), QKeySequence::Redo);
    row("Cut", QStringLiteral("&Ausschneiden"), QKeySequence::Cut);
    row("Copy", QStringLiteral("&Kopieren"), QKeySequence::Copy);
    row("Paste", QStringLiteral("&Einfügen"), QKeySequence::Paste);
    row("Select all", QStringLiteral("Alles auswä&hlen"), QKeySequence::SelectAll);
    row("Ctrl+D duplicates the line", QStringLiteral("Zeile &duplizieren"),
        QKeySequence(QStringLiteral("Ctrl+D")));
    row("Ctrl+Shift+K deletes the line", QStringLiteral("Zeile &löschen"),
        QKeySequence(QStringLiteral("Ctrl+Shift+K")));
    row("Ctrl+Shift+U upper-cases", QStringLiteral("&GROSSBUCHSTABEN"),
        QKeySequence(QStringLiteral("Ctrl+Shift+U")));
    row("Ctrl+U lower-cases", QStringLiteral("kle&inbuchstaben"), QKeySequence(QStringLiteral("Ctrl+U")));
    row("Ctrl+Shift+I inserts a symbol", QStringLiteral("S&ymbol einfügen …"),
        QKeySequence(QStringLiteral("Ctrl+Shift+I")));
    row("Alt+X converts the code point", QStringLiteral("&Codepunkt vor dem Cursor umwandeln"),
        QKeySequence(QStringLiteral("Alt+X")));
    row("Find", QStringLiteral("&Suchen …"), QKeySequence::Find);
    row("Ctrl+H replaces", QStringLiteral("&Ersetzen …"), QKeySequence(QStringLiteral("Ctrl+H")));
    row("Ctrl+Shift+H replaces in all tabs", QStringLiteral("In &allen Tabs ersetzen …"),
        QKeySequence(QStringLiteral("Ctrl+Shift+H")));
    row("F3 finds the next match", QStringLiteral("&Weitersuchen"), QKeySequence(Qt::Key_F3));
    row("Shift+F3 finds the previous match", QStringLiteral("&Vorheriges suchen"),
        QKeySequence(Qt::SHIFT | Qt::Key_F3));
    row("Ctrl+G goes to a line", QStringLiteral("&Gehe zu Zeile …"), QKeySequence(QStringLiteral("Ctrl+G")));
    row("Ctrl+B toggles the sidebar", QStringLiteral("&Seitenleiste"),
        QKeySequence(QStringLiteral("Ctrl+B")));
    row("F9 toggles live mode", QStringLiteral("&Live-Modus (wie tail -f)"), QKeySequence(Qt::Key_F9));
    row("Shift+F9 toggles auto-scroll", QStringLiteral("&Auto-Scroll im Live-Modus"),
        QKeySequence(Qt::SHIFT | Qt::Key_F9));
    row("Zoom in", QStringLiteral("Schrift ver&größern"), QKeySequence::ZoomIn);
    row("Zoom out", QStringLiteral("Schrift ver&kleinern"), QKeySequence::ZoomOut);
    row("Ctrl+0 resets the zoom", QStringLiteral("Schriftgröße zu&rücksetzen"),
        QKeySequence(QStringLiteral("Ctrl+0")));
    row("Ctrl+PgDown selects the next tab", QStringLiteral("&Nächster Tab"),
        QKeySequence(QStringLiteral("Ctrl+PgDown")));
    row("Ctrl+Tab selects the next tab too", QStringLiteral("&Nächster Tab"),
        QKeySequence(QStringLiteral("Ctrl+Tab")));
    row("Ctrl+PgUp selects the previous tab", QStringLiteral("&Vorheriger Tab"),
        QKeySequence(QStringLiteral("Ctrl+PgUp")));
    row("Ctrl+Shift+Tab selects the previous tab too", QStringLiteral("&Vorheriger Tab"),
        QKeySequence(QStringLiteral("Ctrl+Shift+Tab")));
    row("Ctrl+Comma opens the settings", QStringLiteral("&Einstellungen …"),
        QKeySequence(QStringLiteral("Ctrl+,")));
    row("F8 goes to the next error", QStringLiteral("Nächster Fe&hler"), QKeySequence(QStringLiteral("F8")));
    row("Shift+F8 goes to the previous error", QStringLiteral("Vorheriger Fehle&r"),
        QKeySequence(QStringLiteral("Shift+F8")));
    row("Ctrl+F8 goes to the next warning", QStringLiteral("Nä&chste Warnung"),
        QKeySequence(QStringLiteral("Ctrl+F8")));
    row("Ctrl+Shift+F8 goes to the previous warning", QStringLiteral("Vorherige Warn&ung"),
        QKeySequence(QStringLiteral("Ctrl+Shift+F8")));
}

// Presses the key in the focused editor and counts how often the action fires. What the command
// then does is left to the other tests; dialogs it opens are cancelled.
void ActionsTest::everyShortcutTriggersItsAction()
{
    QFETCH(QString, text);
    QFETCH(QKeySequence, keys);
    MainWindow window(m_fixture.dataDir());
    window.show();
    // Window shortcuts react only in the active window, so pressing a key earlier could miss them.
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.newTab();
    Editor *editor = window.currentEditor();
    QVERIFY(editor);
    editor->setFocus();
    // Focus changes may arrive through the event loop, so the comparison is repeated until it
    // holds or times out.
    QTRY_COMPARE(QApplication::focusWidget(), editor);

    QAction *action = windowAction(window, text);
    QVERIFY2(action, qPrintable(text));
    if (keys.isEmpty()) {
        // Where the platform has no key for a standard shortcut, the command has none either.
        QVERIFY(action->shortcuts().isEmpty());
        return;
    }
    // Asks for membership rather than equality, because an action may have more than one key:
    // "&Nächster Tab" answers to both Ctrl+PgDown and Ctrl+Tab.
    QVERIFY(action->shortcuts().contains(keys));
    // The spy has to exist before the key press, or the signal would go by uncounted.
    QSignalSpy triggered(action, &QAction::triggered);
    // A command may open its dialog during the key press itself, and keySequence() would then not
    // return until the dialog closes. The closer must already be running at that point.
    ModalCloser closer;
    // A real key press goes to the focused editor, whose own key bindings must not win over
    // the window's commands.
    QTest::keySequence(QApplication::focusWidget(), keys);
    // Exactly one: two would mean that the key reached the command twice, none that the editor or
    // something else consumed it.
    QTRY_COMPARE(triggered.count(), 1);
}

// Checks the way forward past the end of the text, the separate search for warnings, and the case
// without a match.
void ActionsTest::errorKeysMoveTheCaretOfTheCurrentTab()
{
    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    window.newTab();
    Editor *editor = window.currentEditor();
    QVERIFY(editor);
    editor->setText(QStringLiteral("INFO a\nERROR b\nWARN c\nINFO d\n"));
    editor->setCursorLineIndex(3, 0);
    editor->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    const auto caretLine = [editor] {
        int line = -1;
        int index = -1;
        editor->getCursorPosition(&line, &index);
        return line;
    };
    QTest::keySequence(editor, QKeySequence(QStringLiteral("F8")));
    QTRY_COMPARE(caretLine(), 1);
    QVERIFY(window.statusBar()->currentMessage().contains(QStringLiteral("Anfang")));
    QTest::keySequence(editor, QKeySequence(QStringLiteral("Ctrl+F8")));
    QTRY_COMPARE(caretLine(), 2);

    // Without an error the caret stays and the status bar says why.
    editor->setText(QStringLiteral("INFO a\nerrors=0\n"));
    // "errors=0" contains the word but reports no error, so it must not count as a match. The
    // caret is placed on that very line.
    editor->setCursorLineIndex(1, 2);
    QTest::keySequence(editor, QKeySequence(QStringLiteral("Shift+F8")));
    // Waits for the message, since a caret that is meant to stay gives nothing to wait for. The
    // caret is compared once the command is known to have run.
    QTRY_COMPARE(window.statusBar()->currentMessage(),
                 QStringLiteral("Keine Zeile mit einem Fehler im Dokument"));
    QCOMPARE(caretLine(), 1);
}

// Each row gives a key, the text before, the selection and the text after. The positions count
// UTF-8 bytes from the start of the text, not characters, so a row with letters beyond ASCII has
// to count two bytes for an "ä".
void ActionsTest::editingCommandsAreOneUndoStep_data()
{
    QTest::addColumn<QKeySequence>("keys");
    QTest::addColumn<QString>("original");
    QTest::addColumn<int>("from"); // selection start, or the caret, in bytes
    QTest::addColumn<int>("to");   // -1: the end of the text
    QTest::addColumn<QString>("expected");

    const auto keys = [](const char *text) { return QKeySequence(QString::fromLatin1(text)); };
    // In bytes, "one" and its break take 0 to 3, so "two" runs from 4 up to 7 and position 6 lies
    // inside that word. A row with equal start and end has a caret and no selection.
    const QString text = QStringLiteral("one\ntwo words\nthree");
    // "two" selected inside the second line: the component's own Ctrl+D would copy only it.
    QTest::newRow("Ctrl+D duplicates the whole caret line, not the selection")
        << keys("Ctrl+D") << text << 4 << 7 << QStringLiteral("one\ntwo words\ntwo words\nthree");
    QTest::newRow("Ctrl+Shift+K deletes the caret line with its break")
        << keys("Ctrl+Shift+K") << text << 6 << 6 << QStringLiteral("one\nthree");
    QTest::newRow("Ctrl+Shift+U upper-cases the selection")
        << keys("Ctrl+Shift+U") << text << 4 << 7 << QStringLiteral("one\nTWO words\nthree");
    // The first line and its break take 4 bytes and "TWO WORDS" takes 9, so 13 ends the selection
    // just before the second break and "THREE" must keep its capitals.
    QTest::newRow("Ctrl+U lower-cases the selection over two lines")
        << keys("Ctrl+U") << QStringLiteral("ONE\nTWO WORDS\nTHREE") << 0 << 13
        << QStringLiteral("one\ntwo words\nTHREE");
    // Upper-casing turns "ß" into "SS", so the text grows from 9 to 10 characters. A conversion
    // letter by letter in place could not give this result.
    QTest::newRow("Ctrl+Shift+U upper-cases letters beyond ASCII")
        << keys("Ctrl+Shift+U") << QStringLiteral("größe äöü") << 0 << -1 << QStringLiteral("GRÖSSE ÄÖÜ");
    QTest::newRow("Ctrl+U lower-cases letters beyond ASCII")
        << keys("Ctrl+U") << QStringLiteral("ÄPFEL\nÜBER Ωmega") << 0 << -1
        << QStringLiteral("äpfel\nüber ωmega");
}

// Runs the command once, then a single undo, and requires the original text with no undo left. A
// command that recorded its deletion and its insertion separately would still offer a step after
// the first undo.
void ActionsTest::editingCommandsAreOneUndoStep()
{
    QFETCH(QKeySequence, keys);
    QFETCH(QString, original);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(QString, expected);

    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Editor *editor = window.currentEditor();
    // The duplicated line needs a break of its own. With Unix line ends it is "\n", as the
    // expected texts have it, whatever the default of the platform is.
    editor->setEolMode(QsciScintilla::EolUnix);
    editor->setText(original);
    // Filling the editor can itself be undone. Clearing the history makes the original text the
    // oldest state, without which the last check could not tell the command's step from that one.
    editor->SendScintilla(QsciScintillaBase::SCI_EMPTYUNDOBUFFER);
    // Set after the text, because replacing the text would discard the selection.
    editor->SendScintilla(QsciScintillaBase::SCI_SETSEL, from, to);
    editor->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), editor);

    QTest::keySequence(editor, keys);
    QCOMPARE(editor->text(), expected);
    QTest::keySequence(editor, QKeySequence::Undo);
    QCOMPARE(editor->text(), original);
    QVERIFY(!editor->isUndoAvailable());
}

// First compares the titles of the bar, then visits each menu under it and checks how the entries
// are laid out, and finally looks more closely at the language menu and at the icons.
void ActionsTest::menuBarHoldsTheEightMenusInOrder()
{
    MainWindow window(m_fixture.dataDir());
    QStringList titles;
    const QList<QAction *> menus = window.menuBar()->actions();
    for (const QAction *menu : menus)
        titles.append(menu->text());
    QCOMPARE(titles, QStringList({"&Datei", "&Bearbeiten", "&Suchen", "&Ansicht", "D&okument", "S&yntax",
                                  "&Einstellungen", "&Hilfe"}));

    // Every menu, submenus too, holds entries with a text, separated once between groups, as it
    // shows them when it opens (some are filled only then).
    QList<QMenu *> pending;
    for (const QAction *menu : menus)
        pending.append(menu->menu());
    // A queue in place of recursion: each menu adds its submenus at the end, so the loop finishes
    // once no submenu is left. A bar entry without a menu would be queued as null and fails at the
    // check.
    while (!pending.isEmpty()) {
        QMenu *menu = pending.takeFirst();
        QVERIFY(menu);
        // Emitted by hand so that a menu filled on opening gets its entries without being shown on
        // screen. It has to come before the entries are read.
        emit menu->aboutToShow();
        const QList<QAction *> actions = menu->actions();
        const QString name = menu->title();
        QVERIFY2(!actions.isEmpty(), qPrintable(name));
        QVERIFY2(!actions.constFirst()->isSeparator() && !actions.constLast()->isSeparator(),
                 qPrintable(name));
        QStringList texts;
        for (qsizetype i = 0; i < actions.size(); ++i) {
            const QAction *action = actions.at(i);
            if (action->isSeparator()) {
                // Reading the entry before is within range, because the first entry was already
                // found not to be a separator, so i is at least 1 here.
                QVERIFY2(!actions.at(i - 1)->isSeparator(), qPrintable(name));
                continue;
            }
            QVERIFY2(!action->text().isEmpty(), qPrintable(name));
            // Entries are looked up by their text, so two entries with one text in the same menu
            // could not be told apart.
            QVERIFY2(!texts.contains(action->text()),
                     qPrintable(name + QLatin1String(": ") + action->text()));
            texts.append(action->text());
            if (action->menu())
                pending.append(action->menu());
        }
    }
    // Only the start of the list is compared: automatic detection is checked at first, and plain
    // text stands before the separator.
    const QString languages = describe(menuAt(window, {"S&yntax"}));
    QVERIFY2(
        languages.startsWith(QStringLiteral(
            "&Automatisch (nach Dateiendung) [x] | &Nur Text | - | C / C++ (auch Rust, &Go, Swift, Kotlin) | "
            "C&# | &Java | ")),
        qPrintable(languages));
    // 28 actions: the two fixed entries, the separator, and 25 more after it. Adding a language to
    // the menu changes this number.
    QCOMPARE(menuAt(window, {"S&yntax"})->actions().size(), 2 + 1 + 25);

    // The shared actions carry no icon in the menus; the toolbar shows them.
    QAction *save = windowAction(window, QStringLiteral("&Speichern"));
    QVERIFY(!save->icon().isNull());
    QVERIFY(!save->isIconVisibleInMenu());
}

// The paths and texts here are what a user finds in each menu at the first start. The third value
// is the check mark under default settings, so changing a default means changing its row.
void ActionsTest::eachCommandIsInItsMenu_data()
{
    QTest::addColumn<QStringList>("menu");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<bool>("checked"); // at the first start
    const auto row = [](const QStringList &menu, const char *entry, bool checked = false) {
        // The row name holds the whole menu path, which keeps the names distinct where two menus
        // have entries that read the same.
        QTest::addRow("%s › %s", qPrintable(menu.join(QLatin1String(" › "))), entry)
            << menu << QString::fromUtf8(entry) << checked;
    };
    const QStringList file{"&Datei"};
    row(file, "&Neu");
    row(file, "&Öffnen …");
    row(file, "&Zuletzt geöffnet");
    row(file, "&Speichern");
    row(file, "Speichern &unter …");
    row(file, "A&lle speichern");
    row(file, "Tab s&chließen");
    row(file, "&Beenden");
    const QStringList edit{"&Bearbeiten"};
    row(edit, "&Rückgängig");
    row(edit, "&Wiederholen");
    row(edit, "Alle &Vorkommen auswählen");
    row(edit, "Zeile &duplizieren");
    row(edit, "&GROSSBUCHSTABEN");
    row(edit, "Zeilenko&mmentar umschalten");
    row(edit, "S&ymbol einfügen …");
    row({"&Bearbeiten", "&Zeilen"}, "&Natürlich sortieren (Zahlen nach Wert)");
    row({"&Bearbeiten", "&Zeilen"}, "&Doppelte Zeilen entfernen");
    row({"&Bearbeiten", "Leerzeilen &und Zeilenenden"}, "&Mehrfache Leerzeilen reduzieren …");
    row({"&Bearbeiten", "Leerzeilen &und Zeilenenden"}, "&Zeilenenden entfernen");
    const QStringList search{"&Suchen"};
    row(search, "&Suchen …");
    row(search, "In &allen Tabs ersetzen …");
    row(search, "&Gehe zu Zeile …");
    row(search, "&Lesezeichen setzen/entfernen");
    row(search, "Zur passenden &Klammer");
    // Defaults: dark theme, line numbers and auto-scroll on; wrap, white space and the sidebar off.
    const QStringList view{"&Ansicht"};
    row(view, "&Seitenleiste");
    row(view, "Be&fehlspalette …");
    row(view, "&Dunkles Design", true);
    row(view, "&Zeilenumbruch");
    row(view, "Leerzeichen und &Tabulatoren anzeigen");
    row(view, "Zeilennu&mmern anzeigen", true);
    row(view, "&Live-Modus (wie tail -f)");
    row(view, "&Auto-Scroll im Live-Modus", true);
    row(view, "&Nächster Tab");
    const QStringList document{"D&okument"};
    row(document, "&Neu laden mit Kodierung");
    row(document, "Als &JSON formatieren");
    row(document, "Als &XML formatieren");
    row({"D&okument", "&Kodierung beim Speichern"}, "&UTF-8", true);
    row({"D&okument", "&Kodierung beim Speichern"}, "UTF-16 &LE (mit BOM)");
    row({"D&okument", "&Kodierung beim Speichern"}, "&ANSI (Systemcodepage)");
    row({"D&okument", "&Zeilenenden"}, "&Klassisches Mac OS (CR)");
    row({"&Einstellungen"}, "&Einstellungen …");
    row({"&Einstellungen"}, "&Datenordner öffnen");
    row({"&Hilfe"}, "&Über Velnora");
}

// Opens nothing and triggers nothing: the window is built on fresh settings and the entry is
// looked up as it stands. On failure the message lists the whole menu, which shows at once whether
// the text changed or the entry moved.
void ActionsTest::eachCommandIsInItsMenu()
{
    QFETCH(QStringList, menu);
    QFETCH(QString, entry);
    QFETCH(bool, checked);
    MainWindow window(m_fixture.dataDir());
    const QMenu *found = menuAt(window, menu);
    QVERIFY(found);
    const QAction *action = nullptr;
    for (const QAction *candidate : found->actions()) {
        if (candidate->text() == entry)
            action = candidate;
    }
    QVERIFY2(action, qPrintable(describe(found)));
    // An action that cannot be checked also reports false, so a row without a mark does not claim
    // that its entry is a toggle.
    QCOMPARE(action->isChecked(), checked);
}

// The built-in texts are German, so only the English row has to load a catalogue.
void ActionsTest::menuMnemonicsAreUnique_data()
{
    QTest::addColumn<bool>("english");
    QTest::newRow("German menus") << false;
    QTest::newRow("English menus") << true;
}

namespace {

// The access key of a menu text, or a null character: "&&" is an ampersand, not a key.
QChar accessKey(const QString &text)
{
    // Stops one short of the end, as an "&" in last place marks nothing. In "a&&b&c" the pair is
    // stepped over as a whole and the key is "c". Lower-casing the result makes "&S" and "&s"
    // clash, since access keys ignore case.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) != u'&')
            return text.at(i + 1).toLower();
        ++i;
    }
    return {};
}

// Walks a menu and its submenus; a clash or an item without a key that could have one is
// written to faults with the menu's path.
void checkAccessKeys(const QList<QAction *> &actions, const QString &path, QStringList *walked,
                     QStringList *faults)
{
    // Recorded for every menu entered, faults or not, so that the caller can also notice a submenu
    // that the walk did not reach.
    walked->append(path);
    // Maps each key to the text of the first entry that uses it. The map is local to one call,
    // because a submenu may reuse the keys of its parent.
    QHash<QChar, QString> owners;
    QList<const QAction *> keyless;
    for (const QAction *action : actions) {
        // A hidden entry cannot be reached by key, so it neither takes a letter nor needs one.
        if (action->isSeparator() || !action->isVisible())
            continue;
        const QChar key = accessKey(action->text());
        // Entries without a key are put aside, since it is unknown which letters are free until
        // the whole menu has been read. For a clash the first owner stays in the map, so a third
        // entry with the same key is reported against it as well.
        if (key.isNull())
            keyless.append(action);
        else if (owners.contains(key))
            faults->append(path + ": " + owners.value(key) + " / " + action->text());
        else
            owners.insert(key, action->text());
        // The submenu is read as it currently is; aboutToShow is not emitted on this walk.
        if (action->menu())
            checkAccessKeys(action->menu()->actions(), path + " > " + action->text(), walked, faults);
    }
    // A long list of names may run out of letters; an item is only excused once every
    // character of its text is another item's key.
    for (const QAction *action : std::as_const(keyless)) {
        const QString text = action->text().toLower();
        // With "g" taken and "o" free, an entry "Go" is reported, because it could have used the
        // "o". With both taken it is excused. Spaces and "&" do not count as usable characters.
        const bool free = std::any_of(text.cbegin(), text.cend(), [&owners](QChar c) {
            return !c.isSpace() && c != u'&' && !owners.contains(c);
        });
        if (free)
            faults->append(path + ": no key for " + action->text());
    }
}

} // namespace

// Collects the faults of the complete menu tree before failing, so one run shows all clashes of a
// language.
void ActionsTest::menuMnemonicsAreUnique()
{
    QFETCH(bool, english);
    // Declared before the window so that it outlives it. Its destructor also removes it from the
    // application, which keeps the English texts out of later tests.
    QTranslator translator;
    if (english) {
        QVERIFY(translator.load(QStringLiteral(":/i18n/velnora_en.qm")));
        // Installed before the window is built, so that the menu texts are already looked up in
        // the catalogue when they are created.
        QCoreApplication::installTranslator(&translator);
    }
    // Two recent files, so that their menu shows its entries and its clear command.
    writeAll(file(QStringLiteral("one.txt")), "1");
    // The ampersand in the name matters: in a menu text it has to be doubled, or the "b" after it
    // would read as the access key.
    writeAll(file(QStringLiteral("a&b.txt")), "2");
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(file(QStringLiteral("one.txt"))));
    QVERIFY(window.openFile(file(QStringLiteral("a&b.txt"))));

    QStringList walked;
    QStringList faults;
    checkAccessKeys(window.menuBar()->actions(), QStringLiteral("menu bar"), &walked, &faults);
    // The message of a failed check is cut short; every fault is worth reading.
    for (const QString &fault : std::as_const(faults))
        qWarning().noquote() << fault;
    QVERIFY2(faults.isEmpty(), qPrintable(faults.value(0)));
    // The bar, its eight menus and the nine submenus (recent files, comparing, blank lines,
    // lines, the encodings, reloading with an encoding, line endings, indentation, spelling),
    // and the fifteen regions' legacy encodings under each of the two encoding menus.
    QVERIFY2(walked.size() == 18 + 2 * 15, qPrintable(walked.join(QLatin1Char('\n'))));
}

// Compares complete tool tips, so it covers the description, the spelling of the key and the
// parentheses around it together.
void ActionsTest::toolTipsNameTheKeysInTheInterfaceLanguage()
{
    // Key names come from Qt's own German catalogue, as in the program.
    QTranslator qtGerman;
    if (!qtGerman.load(QLocale(QLocale::German), QStringLiteral("qt"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QSKIP("Qt's German catalogue is not installed");
    // Must precede the window, whose tool tips contain the key names as text: with the catalogue
    // "Ctrl" reads "Strg" and "Shift" reads "Umschalt".
    QCoreApplication::installTranslator(&qtGerman);
    MainWindow window(m_fixture.dataDir());
    QCOMPARE(windowAction(window, QStringLiteral("&Seitenleiste"))->toolTip(),
             QStringLiteral("Seitenleiste ein-/ausblenden (Strg+B)"));
    QCOMPARE(
        windowAction(window, QStringLiteral("Bl&ockkommentar umschalten"))->toolTip(),
        QStringLiteral("Setzt die Markierung in einen Blockkommentar oder nimmt ihn weg (Strg+Umschalt+/)"));
    // A command without a description of its own is named as its toolbar button shows it.
    QCOMPARE(windowAction(window, QStringLiteral("&Suchen …"))->toolTip(), QStringLiteral("Suchen (Strg+F)"));
    // This command has no key, so the tool tip ends without an empty pair of parentheses.
    QCOMPARE(windowAction(window, QStringLiteral("&Über Velnora"))->toolTip(),
             QStringLiteral("Über Velnora"));
}

// Opens two files that differ in encoding and line ends, then switches tabs and changes the
// current document, reading the check marks after each step.
void ActionsTest::documentMenusFollowTheCurrentTab()
{
    const QString utf16 = file(QStringLiteral("wide.txt"));
    // Ten bytes: the byte order mark FF FE, then "a", CR, LF and "b" with two bytes each. The
    // length is given because the text contains nulls. The literal is split after \xFE since a
    // hexadecimal escape takes as many digits as follow, and "a" is one.
    writeAll(utf16, QByteArray("\xFF\xFE"
                               "a\0\r\0\n\0b\0",
                               10));
    const QString utf8 = file(QStringLiteral("script.py"));
    // C3 A4 is an "ä" in UTF-8, which makes the file more than plain ASCII; its lines end in LF
    // alone.
    writeAll(utf8, "print('\xC3\xA4')\nx = 1\n");

    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(utf16));
    QVERIFY(window.openFile(utf8));
    QMenu *encodings = menuAt(window, {"D&okument", "&Kodierung beim Speichern"});
    QMenu *eols = menuAt(window, {"D&okument", "&Zeilenenden"});
    QMenu *languages = menuAt(window, {"S&yntax"});
    QVERIFY(encodings && eols && languages);

    // The Python file was detected as Python, but its override is empty: automatic.
    QCOMPARE(window.currentEditor()->languageId(), QStringLiteral("python"));
    QCOMPARE(checkedTexts(encodings), QStringList{"UTF-8"});
    QCOMPARE(checkedTexts(eols), QStringList{"Unix (LF)"});
    QCOMPARE(checkedTexts(languages), QStringList{"Automatisch (nach Dateiendung)"});

    // The first file is at index 0 because it took the place of the empty tab the window starts
    // with.
    window.tabWidget()->setCurrentIndex(0);
    QCOMPARE(checkedTexts(encodings), QStringList{"UTF-16 LE (mit BOM)"});
    QCOMPARE(checkedTexts(eols), QStringList{"Windows (CRLF)"});
    QCOMPARE(checkedTexts(languages), QStringList{"Automatisch (nach Dateiendung)"});

    // "text" is an override in its own right and checks "Nur Text", whereas an empty override
    // means automatic detection. The editor is changed directly here and not through a menu, so
    // updateStatus() is called before the marks are compared.
    window.currentEditor()->setLanguageOverride(QStringLiteral("text"));
    window.currentEditor()->setEncoding(QStringLiteral("UTF-8"), false);
    window.updateStatus();
    QCOMPARE(checkedTexts(languages), QStringList{"Nur Text"});
    QCOMPARE(checkedTexts(encodings), QStringList{"UTF-8"});

    // A format no menu item stands for checks none rather than a wrong one.
    window.currentEditor()->setEncoding(QStringLiteral("UTF-16LE"), false);
    window.updateStatus();
    QCOMPARE(checkedTexts(encodings), QStringList());
}

// Triggers entries of the document menus and checks the editor, the labels in the status bar and,
// for an encoding, the session file on disk.
void ActionsTest::documentMenusChangeTheCurrentDocument()
{
    // The temporary settings object writes the file when it is destroyed at the end of the
    // statement, so the window reads the value on start. Half a second stays well inside the five
    // seconds that the waiting checks allow by default.
    QSettings(m_fixture.settingsPath(), QSettings::IniFormat)
        .setValue(QStringLiteral("files/snapshotDelayMs"), 500);
    const QString session = m_fixture.dataFile(QStringLiteral("session/session.json"));
    // Opens the file anew on each call and gives an empty text while it does not exist, so a
    // waiting check can simply poll it.
    const auto sessionText = [&session] {
        QFile file(session);
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    };

    MainWindow window(m_fixture.dataDir());
    Editor *editor = window.currentEditor();
    QVERIFY(editor);
    // Waits for a first session written with the starting encoding. Only then does a later
    // "UTF-32BE" show that the change of format alone caused another write.
    QTRY_VERIFY(sessionText().contains(QStringLiteral("UTF-8")));
    menuItem(menuAt(window, {"D&okument", "&Kodierung beim Speichern"}),
             QStringLiteral("UTF-32 BE (mit BOM)"))
        ->trigger();
    // Only the format changed, and the session still learns of it.
    QTRY_VERIFY(sessionText().contains(QStringLiteral("UTF-32BE")));

    // Fixes LF as the starting point on any platform, so that the switch to CRLF below has
    // something to convert.
    editor->setLineEnding(EolLf, false);
    editor->setText(QStringLiteral("a\nb\n"));

    menuItem(menuAt(window, {"D&okument", "&Kodierung beim Speichern"}), QStringLiteral("UTF-8 mit BOM"))
        ->trigger();
    // The name and the byte order mark are kept apart: the name stays "UTF-8" and only the mark
    // distinguishes this entry from plain UTF-8.
    QCOMPARE(editor->encodingName(), QStringLiteral("UTF-8"));
    QVERIFY(editor->hasBom());
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("encodingLabel"))->text(),
             TextCodec::encodingLabel(QStringLiteral("UTF-8"), true));

    menuItem(menuAt(window, {"D&okument", "&Zeilenenden"}), QStringLiteral("Windows (CRLF)"))->trigger();
    QCOMPARE(editor->eolMode(), EolCrLf);
    // Choosing a line ending converts the breaks already in the text and not just those typed from
    // now on.
    QCOMPARE(editor->text(), QStringLiteral("a\r\nb\r\n"));
    QCOMPARE(window.findChild<QLabel *>(QStringLiteral("eolLabel"))->text(), QStringLiteral("CRLF"));

    menuItem(menuAt(window, {"S&yntax"}), QStringLiteral("JSON"))->trigger();
    QCOMPARE(editor->languageOverride(), QStringLiteral("json"));
    QCOMPARE(editor->languageId(), QStringLiteral("json"));
    menuItem(menuAt(window, {"S&yntax"}), QStringLiteral("Automatisch (nach Dateiendung)"))->trigger();
    // Going back to automatic clears the override instead of storing the detected language in it.
    QCOMPARE(editor->languageOverride(), QString());
}

// Covers a single tab, where both commands must leave the index alone, and three tabs, where they
// wrap at either end.
void ActionsTest::tabCyclingWraps()
{
    MainWindow window(m_fixture.dataDir());
    QTabWidget *tabs = window.tabWidget();
    QAction *next = windowAction(window, QStringLiteral("&Nächster Tab"));
    QAction *previous = windowAction(window, QStringLiteral("&Vorheriger Tab"));
    // shortcut() returns the first of an action's keys, the one shown in the menu. This pins
    // Ctrl+PgDown and Ctrl+PgUp ahead of the additional tab keys.
    QCOMPARE(next->shortcut(), QKeySequence(QStringLiteral("Ctrl+PgDown")));
    QCOMPARE(previous->shortcut(), QKeySequence(QStringLiteral("Ctrl+PgUp")));

    QCOMPARE(tabs->count(), 1);
    next->trigger();
    previous->trigger();
    QCOMPARE(tabs->currentIndex(), 0);

    window.newTab();
    window.newTab();
    // A new tab becomes current, so the sequence starts at index 2: next wraps to 0, previous
    // wraps back to 2, and previous again goes to 1.
    QCOMPARE(tabs->currentIndex(), 2);
    next->trigger();
    QCOMPARE(tabs->currentIndex(), 0);
    previous->trigger();
    QCOMPARE(tabs->currentIndex(), 2);
    previous->trigger();
    QCOMPARE(tabs->currentIndex(), 1);
}

// The check marks mirror the current tab, yet following a tab must not act like a click on the
// command, which would start or stop live mode.
void ActionsTest::switchingToALiveTabChecksLiveWithoutRestartingIt()
{
    const QString log = file(QStringLiteral("app.log"));
    writeAll(log, "first line\n");
    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(log));
    Editor *live = window.currentEditor();
    QAction *liveAction = windowAction(window, QStringLiteral("&Live-Modus (wie tail -f)"));
    QAction *autoScroll = windowAction(window, QStringLiteral("&Auto-Scroll im Live-Modus"));
    liveAction->trigger();
    QVERIFY(live->isLive());
    QVERIFY(liveAction->isChecked());

    window.newTab();
    QVERIFY(!liveAction->isChecked());
    // Created once the new tab has already unchecked the command, so the spies see nothing but the
    // switch back.
    QSignalSpy toggled(liveAction, &QAction::toggled);
    QSignalSpy autoToggled(autoScroll, &QAction::toggled);
    // Set on the one editor and not through the command. The tab now differs from the saved
    // setting, which makes it visible which of the two the check mark follows.
    live->setAutoScroll(false);
    window.tabWidget()->setCurrentWidget(live);
    QVERIFY(liveAction->isChecked());
    QVERIFY(!autoScroll->isChecked());
    QVERIFY(live->isLive());
    // The marks changed without a toggled signal, so anything connected to that signal was not run
    // by the switch.
    QCOMPARE(toggled.count(), 0);
    QCOMPARE(autoToggled.count(), 0);
    // The auto-scroll setting itself was not touched by following the tab.
    QVERIFY(window.appSettings().liveAutoScroll);

    // Live mode refuses an untitled tab, and the check mark says so.
    window.newTab();
    liveAction->trigger();
    QVERIFY(!window.currentEditor()->isLive());
    QVERIFY(!liveAction->isChecked());
}

// Checks both directions: the command shows and hides the dock, and closing the dock by other
// means updates the command.
void ActionsTest::sidebarActionFollowsTheDock()
{
    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    auto *dock = window.findChild<QDockWidget *>(QStringLiteral("sideDock"));
    QVERIFY(dock);
    QAction *sidebar = windowAction(window, QStringLiteral("&Seitenleiste"));
    // isHidden() tells whether the dock itself was hidden, independent of whether its window is on
    // screen.
    QVERIFY(dock->isHidden());
    QVERIFY(!sidebar->isChecked());

    sidebar->trigger();
    QVERIFY(!dock->isHidden());
    QVERIFY(sidebar->isChecked());

    // Closing the dock by its own button unchecks the command and does not show it again.
    dock->close();
    QVERIFY(dock->isHidden());
    QVERIFY(!sidebar->isChecked());
    sidebar->trigger();
    QVERIFY(!dock->isHidden());
}

// Follows the keyboard focus through the sidebar, the editor and the search field, with real key
// presses sent to whatever widget holds the focus at that moment.
void ActionsTest::keyboardMovesBetweenThePanes()
{
    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    auto *tree = window.findChild<QWidget *>(QStringLiteral("fileTree"));
    QWidget *searchField = window.findChild<QWidget *>(QStringLiteral("searchField"));
    Editor *editor = window.currentEditor();
    QVERIFY(tree && searchField && editor);
    editor->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    // The focused widget is looked up on each press. A fixed target would send the keys to a pane
    // the focus has already left.
    const auto press = [](const QKeySequence &keys) {
        QTest::keySequence(QApplication::focusWidget(), keys);
    };

    // Showing the sidebar by its key puts the focus in it; hiding it gives the focus back.
    press(QKeySequence(QStringLiteral("Ctrl+B")));
    QTRY_COMPARE(QApplication::focusWidget(), tree);
    press(QKeySequence(QStringLiteral("Ctrl+B")));
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    press(QKeySequence(QStringLiteral("Ctrl+B")));
    QTRY_COMPARE(QApplication::focusWidget(), tree);

    // With only the sidebar and the editor shown, F6 goes back and forth between them.
    press(QKeySequence(Qt::Key_F6));
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    press(QKeySequence(Qt::Key_F6));
    QTRY_COMPARE(QApplication::focusWidget(), tree);

    press(QKeySequence::Find);
    QTRY_COMPARE(QApplication::focusWidget(), searchField);
    // F6 goes from the search field to the tree, the editor and back to the search field, and
    // Shift+F6 goes the other way. Each step starts where the one before ended, so the entries
    // cannot be reordered or removed singly.
    const std::pair<QKeySequence, QWidget *> walk[] = {
        {QKeySequence(Qt::Key_F6), tree},
        {QKeySequence(Qt::Key_F6), editor},
        {QKeySequence(Qt::Key_F6), searchField},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), editor},
        {QKeySequence(Qt::SHIFT | Qt::Key_F6), tree},
        {QKeySequence(Qt::Key_Escape), editor},
    };
    for (const auto &[keys, expected] : walk) {
        // Noted before the press, because afterwards the focus has moved and the message could no
        // longer name the start.
        const QString from = QApplication::focusWidget()->objectName();
        press(keys);
        QTRY_VERIFY2(QApplication::focusWidget() == expected,
                     qPrintable(keys.toString() + " from " + from + " went to " +
                                QApplication::focusWidget()->objectName()));
    }
}

// The four flags of a row stand for undo, redo, cut and copy, the order in which the test collects
// the actions.
void ActionsTest::editMenuFollowsTheEditor_data()
{
    QTest::addColumn<QString>("typed");
    QTest::addColumn<bool>("select");
    QTest::addColumn<bool>("undoFirst");
    QTest::addColumn<QList<bool>>("enabled"); // undo, redo, cut, copy

    QTest::newRow("empty tab") << "" << false << false << QList<bool>{false, false, false, false};
    QTest::newRow("typed, nothing selected")
        << "abc" << false << false << QList<bool>{true, false, false, false};
    QTest::newRow("typed and selected") << "abc" << true << false << QList<bool>{true, false, true, true};
    QTest::newRow("typed and undone") << "abc" << false << true << QList<bool>{false, true, false, false};
}

void ActionsTest::editMenuFollowsTheEditor()
{
    QFETCH(QString, typed);
    QFETCH(bool, select);
    QFETCH(bool, undoFirst);
    QFETCH(QList<bool>, enabled);
    MainWindow window(m_fixture.dataDir());
    Editor *editor = window.currentEditor();
    if (!typed.isEmpty())
        QTest::keyClicks(editor, typed);
    if (undoFirst)
        editor->undo();
    if (select)
        editor->selectAll(true);
    QMenu *edit = menuAt(window, {"&Bearbeiten"});
    QVERIFY(edit);
    QList<QAction *> actions;
    for (const char *name : {"&Rückgängig", "&Wiederholen", "&Ausschneiden", "&Kopieren"})
        actions.append(windowAction(window, QString::fromUtf8(name)));

    const auto states = [&actions] {
        QList<bool> list;
        for (const QAction *action : std::as_const(actions))
            list.append(action->isEnabled());
        return list;
    };
    // Emitting the signals stands in for opening and closing the menu, which would otherwise need
    // a popup on screen.
    Q_EMIT edit->aboutToShow();
    QCOMPARE(states(), enabled);
    // Closed, the menu leaves the keys and the toolbar working.
    Q_EMIT edit->aboutToHide();
    // After closing, all four are enabled even where there is nothing to act on. A disabled action
    // does not react to its shortcut, so a state left over from the menu would block the key once
    // the text has changed.
    QCOMPARE(states(), QList<bool>({true, true, true, true}));
}

// Runs the command on an empty document, on one with five lines, and once with a cancelled dialog.
void ActionsTest::goToLineOffersTheDocumentsLines()
{
    MainWindow window(m_fixture.dataDir());
    window.show();
    QAction *goTo = windowAction(window, QStringLiteral("&Gehe zu Zeile …"));
    Editor *editor = window.currentEditor();

    // The values are filled in by the handler while the dialog is open. If it never ran, the -1
    // would remain and the comparisons fail.
    int minimum = -1, maximum = -1, value = -1;
    QString label;
    // Registered before the trigger, because the trigger returns only after the dialog is closed.
    // For the same reason the captured references are still alive when the handler uses them.
    testsupport::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QInputDialog *>(modal);
        QVERIFY(dialog);
        label = dialog->labelText();
        minimum = dialog->intMinimum();
        maximum = dialog->intMaximum();
        value = dialog->intValue();
        dialog->reject();
    });
    goTo->trigger();
    // An empty document still has one line, so the range is 1 to 1 and never empty.
    QCOMPARE(minimum, 1);
    QCOMPARE(maximum, 1);
    QCOMPARE(value, 1);

    // Five lines, as the last one needs no break to count. The caret on line index 1 is offered as
    // 2, since the dialog counts from one and the editor from zero; entering 4 therefore leads to
    // line index 3, column 0.
    editor->setText(QStringLiteral("1\n2\n3\n4\n5"));
    editor->setCursorPosition(1, 1);
    testsupport::onNextModal([&](QWidget *modal) {
        auto *dialog = qobject_cast<QInputDialog *>(modal);
        QVERIFY(dialog);
        maximum = dialog->intMaximum();
        value = dialog->intValue();
        label = dialog->labelText();
        dialog->setIntValue(4);
        dialog->accept();
    });
    goTo->trigger();
    QCOMPARE(maximum, 5);
    QCOMPARE(value, 2);
    // The dialog says which lines there are.
    QCOMPARE(label, QStringLiteral("Zeile (1 bis 5):"));
    int line = -1, index = -1;
    editor->getCursorPosition(&line, &index);
    QCOMPARE(line, 3);
    QCOMPARE(index, 0);

    testsupport::onNextModal([](QWidget *modal) { qobject_cast<QDialog *>(modal)->reject(); });
    goTo->trigger();
    editor->getCursorPosition(&line, &index);
    // Cancelling leaves the caret on the line the accepted dialog had chosen.
    QCOMPARE(line, 3);
}

// Reads the context menu while it is open and the state of the edit commands both then and after
// it has closed, first without and then with text and a selection.
void ActionsTest::contextMenuLeavesTheEditActionsEnabled()
{
    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowActive(&window));
    Editor *editor = window.currentEditor();
    const QStringList names{"&Rückgängig", "&Wiederholen", "&Ausschneiden", "&Kopieren", "&Einfügen"};
    QList<QAction *> edits;
    for (const QString &name : names)
        edits.append(windowAction(window, name));

    // While the menu is open, undo, redo, cut and copy have nothing to act on.
    QStringList keyFaults;
    const auto openMenu = [&](QString *items, QList<bool> *enabled) {
        // Started before the request, because the open menu may keep the emit below from
        // returning; the timer then fires inside the menu's own event loop. The two pointers are
        // copied, as they are parameters of the enclosing lambda and would be gone if the timer
        // fired after it returned.
        QTimer::singleShot(100, &window, [&, items, enabled] {
            auto *menu = qobject_cast<QMenu *>(QApplication::activePopupWidget());
            // Without a popup the outputs stay empty, and the comparison with the expected entries
            // fails.
            if (!menu)
                return;
            *items = describe(menu);
            QStringList walked;
            checkAccessKeys(menu->actions(), QStringLiteral("context menu"), &walked, &keyFaults);
            for (QAction *action : std::as_const(edits))
                enabled->append(action->isEnabled());
            // Lets the request return, so that the states after closing can be compared.
            menu->close();
        });
        Q_EMIT editor->contextMenuRequested(editor->mapToGlobal(QPoint(20, 20)));
    };

    QString items;
    QList<bool> enabled;
    openMenu(&items, &enabled);
    QCOMPARE(items,
             QStringLiteral("&Rückgängig | &Wiederholen | - | &Ausschneiden | &Kopieren | &Einfügen | - | "
                            "Alles auswä&hlen | - | S&ymbol einfügen … | - | &Leerzeilen entfernen | "
                            "&Mehrfache Leerzeilen reduzieren …"));
    // The four flags are undo, redo, cut and copy. Paste is the fifth and is left out, as it
    // depends on the clipboard.
    QCOMPARE(enabled.mid(0, 4), QList<bool>({false, false, false, false}));
    for (QAction *action : std::as_const(edits))
        QVERIFY2(action->isEnabled(), qPrintable(action->text()));

    // After the menu, the Undo shortcut works although there was nothing to undo before.
    editor->setFocus();
    QTRY_COMPARE(QApplication::focusWidget(), editor);
    QTest::keyClicks(editor, QStringLiteral("abc"));
    QCOMPARE(editor->text(), QStringLiteral("abc"));
    QTest::keySequence(editor, QKeySequence::Undo);
    QCOMPARE(editor->text(), QString());

    // With a selection over a line break the menu gains the entries that remove or replace line
    // ends.
    editor->setText(QStringLiteral("one\ntwo"));
    editor->selectAll(true);
    items.clear();
    enabled.clear();
    openMenu(&items, &enabled);
    QVERIFY2(items.contains(
                 QStringLiteral("S&ymbol einfügen … | - | &Zeilenenden entfernen | "
                                "Zeilenenden &durch Leerzeichen ersetzen | - | &Leerzeilen entfernen")),
             qPrintable(items));
    // Starting at index 2, these are cut and copy, which now have a selection to work on.
    QCOMPARE(enabled.mid(2, 2), QList<bool>({true, true}));
    for (QAction *action : std::as_const(edits))
        QVERIFY(action->isEnabled());
    // The menu shares its commands with the menu bar; their keys must not clash here either.
    QVERIFY2(keyFaults.isEmpty(), qPrintable(keyFaults.join(QLatin1Char('\n'))));
}

// Sends the drag and drop events straight to the tab bar and checks what is accepted, when the
// files open, and that a folder is treated differently from a file.
void ActionsTest::droppedFolderAndFilesOpenAfterTheDrop()
{
    const QString folder = file(QStringLiteral("project"));
    QVERIFY(QDir().mkpath(folder));
    const QString first = file(QStringLiteral("first.txt"));
    const QString second = file(QStringLiteral("second.log"));
    writeAll(first, "first\n");
    writeAll(second, "second\n");

    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    QTabBar *bar = window.tabWidget()->tabBar();
    // The events only point to the data and do not own it, so it is held here until the end of the
    // test. The folder stands between the files to show that it does not stop the second one from
    // opening.
    QScopedPointer<QMimeData> mime(urlData({first, folder, second}));
    const QPoint at = bar->tabRect(0).center();

    QDragEnterEvent enter(at, Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &enter);
    QVERIFY(enter.isAccepted());
    QDropEvent drop(QPointF(at), Qt::CopyAction, mime.get(), Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(bar, &drop);
    QVERIFY(drop.isAccepted());
    // Opening may ask questions, so nothing is opened while the drop is still being delivered.
    QVERIFY(!window.findEditor(first));

    // The files open once the event loop runs again. The last one in the list ends up as the
    // current tab.
    QTRY_VERIFY(window.findEditor(first) && window.findEditor(second));
    QCOMPARE(window.currentEditor(), window.findEditor(second));
    // The folder is not opened as a file; it roots the sidebar.
    QCOMPARE(window.tabWidget()->count(), 2);
    QSettings settings(m_fixture.settingsPath(), QSettings::IniFormat);
    QCOMPARE(QDir::cleanPath(settings.value(QStringLiteral("sidebar/root")).toString()), folder);

    // A drag without local files is passed on and not taken.
    QMimeData web;
    web.setUrls({QUrl(QStringLiteral("https://example.org/a.txt"))});
    QDragEnterEvent foreign(at, Qt::CopyAction, &web, Qt::LeftButton, Qt::NoModifier);
    // The event starts out ignored, so it can be accepted only if something that handled it took
    // the drag.
    foreign.ignore();
    QApplication::sendEvent(bar, &foreign);
    QVERIFY(!foreign.isAccepted());
}

// Mouse actions on the tab bar depend on whether they hit a tab or the space beside the tabs, so
// both are tried with both kinds of click.
void ActionsTest::middleClickClosesATabAndDoubleClickOnEmptyBarOpensOne()
{
    MainWindow window(m_fixture.dataDir());
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));
    window.newTab();
    window.newTab();
    QTabWidget *tabs = window.tabWidget();
    QTabBar *bar = tabs->tabBar();
    QCOMPARE(tabs->count(), 3);
    // Remembered before the click, because indexes shift when a tab closes. The title proves that
    // the middle tab went and not just any one.
    const QString secondTitle = tabs->tabText(1);

    QTest::mouseClick(bar, Qt::MiddleButton, Qt::NoModifier, bar->tabRect(1).center());
    QCOMPARE(tabs->count(), 2);
    QVERIFY(tabs->tabText(0) != secondTitle && tabs->tabText(1) != secondTitle);

    // A point 40 pixels right of the last tab at half height. It is computed after the tab was
    // closed, as the remaining tabs have moved, and the check that follows makes sure that the bar
    // reaches that far.
    const QPoint empty(bar->tabRect(bar->count() - 1).right() + 40, bar->height() / 2);
    QVERIFY2(bar->rect().contains(empty), "the tab bar has no empty space right of its tabs");
    // Nothing lies under this point, so a middle click must not close the current tab instead.
    QTest::mouseClick(bar, Qt::MiddleButton, Qt::NoModifier, empty);
    QCOMPARE(tabs->count(), 2);

    // A double click on a tab opens no new one; the same gesture on the empty space does, and the
    // new tab becomes current at index 2.
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, bar->tabRect(0).center());
    QCOMPARE(tabs->count(), 2);
    QTest::mouseDClick(bar, Qt::LeftButton, Qt::NoModifier, empty);
    QCOMPARE(tabs->count(), 3);
    QCOMPARE(tabs->currentIndex(), 2);
}

// Triggers the toggles and then checks the open editors, the settings in memory and the file on
// disk, without closing the window in between.
void ActionsTest::settingTogglesAreSavedAtOnce()
{
    const QString ini = m_fixture.settingsPath();
    MainWindow window(m_fixture.dataDir());
    window.newTab();
    const QList<Editor *> editors = window.editors();
    QCOMPARE(editors.size(), 2);

    // Each trigger flips a default: wrapping and white space go from off to on, line numbers and
    // auto-scroll from on to off. The expected values therefore depend on the fixture starting
    // without saved settings.
    windowAction(window, QStringLiteral("&Zeilenumbruch"))->trigger();
    windowAction(window, QStringLiteral("Leerzeichen und &Tabulatoren anzeigen"))->trigger();
    windowAction(window, QStringLiteral("Zeilennu&mmern anzeigen"))->trigger();
    windowAction(window, QStringLiteral("&Auto-Scroll im Live-Modus"))->trigger();
    // The display options have to reach both open tabs, the background one included, and not
    // merely the current one.
    for (Editor *editor : editors) {
        QCOMPARE(editor->wrapMode(), QsciScintilla::WrapWord);
        QCOMPARE(editor->whitespaceVisibility(), QsciScintilla::WsVisible);
        QVERIFY(!editor->showLineNumbers());
    }
    QVERIFY(!window.currentEditor()->autoScroll());

    // Read back from the file itself, not from this process's settings cache.
    QFile file(ini);
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QByteArray stored = file.readAll();
    for (const char *line : {"wrap=true", "whitespace=true", "lineNumbers=false", "autoScroll=false"})
        QVERIFY2(stored.contains(line), line);

    QAction *dark = windowAction(window, QStringLiteral("&Dunkles Design"));
    QVERIFY(dark->isChecked());
    dark->trigger();
    QVERIFY(!window.themePalette().dark);
    QVERIFY(!window.appSettings().dark);
    // Opened again for the second reading, since a handle from before the write may still show the
    // earlier content.
    file.close();
    QVERIFY(file.open(QIODevice::ReadOnly));
    QVERIFY(file.readAll().contains("dark=false"));
}

// Three modified tabs stand in the order named, untitled, named. Saving them all goes from left to
// right and stops at the untitled one.
void ActionsTest::saveAllStopsAtTheFirstFailedSave()
{
    const QString first = file(QStringLiteral("first.txt"));
    const QString third = file(QStringLiteral("third.txt"));
    writeAll(first, "1\n");
    writeAll(third, "3\n");

    MainWindow window(m_fixture.dataDir());
    QVERIFY(window.openFile(first));
    window.newTab();
    QVERIFY(window.openFile(third));
    const QList<Editor *> editors = window.editors();
    QCOMPARE(editors.size(), 3);
    for (Editor *editor : editors) {
        // Appending through the editor marks the document as modified, so all three have something
        // to save.
        editor->append(QStringLiteral("more\n"));
        QVERIFY(editor->isModified());
    }

    // The untitled tab in the middle asks for a name; cancelling ends the round.
    testsupport::acceptNextBox();
    windowAction(window, QStringLiteral("A&lle speichern"))->trigger();
    // The first tab was saved before the question came up and stays saved. The third is still
    // modified although it has a file name, which shows that the round ended rather than skipping
    // one tab.
    QVERIFY(!editors.at(0)->isModified());
    QVERIFY(editors.at(1)->isModified());
    QVERIFY(editors.at(2)->isModified());
    QFile saved(first);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // The original line and the appended one, so the save wrote the whole document to disk.
    QCOMPARE(saved.readAll(), QByteArray("1\nmore\n"));
}

// Reads the about box while it is open, then catches the address that the data folder command
// hands to the desktop.
void ActionsTest::aboutBoxAndDataFolder()
{
    MainWindow window(m_fixture.dataDir());
    window.show();
    QString title, text;
    testsupport::onNextModal([&title, &text](QWidget *modal) {
        title = modal->windowTitle();
        // If the label is not found, the text stays empty and the version check below fails with
        // an empty message.
        if (auto *label = modal->findChild<QLabel *>(QStringLiteral("aboutText")))
            text = label->text();
        modal->close();
    });
    windowAction(window, QStringLiteral("&Über Velnora"))->trigger();
    QCOMPARE(title, QStringLiteral("Über Velnora"));
    // The version number is written out here and has to change together with the one the program
    // shows.
    QVERIFY2(text.contains(QStringLiteral("Velnora 0.2.2")), qPrintable(text));
    // The library the program runs on, not the one it was built against.
    QVERIFY2(
        text.contains(QStringLiteral("Qt %1 (LGPL 3) und QScintilla").arg(QString::fromLatin1(qVersion()))),
        qPrintable(text));

    UrlCatcher catcher;
    // From here on file URLs go to the catcher and no file manager opens. The slot is named as
    // text, so a renamed slot would not be noticed when compiling.
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    windowAction(window, QStringLiteral("&Datenordner öffnen"))->trigger();
    // Unregistered before the comparison, because a failing check leaves the function at once and
    // the handler would stay registered for a local object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QCOMPARE(catcher.urls, QList<QUrl>{QUrl::fromLocalFile(m_fixture.dataDir())});
}

// Provides main() with a QApplication, which widgets need. Two classes with Q_OBJECT are defined
// in this source file itself, so the generated moc code has to be included at its end.
QTEST_MAIN(ActionsTest)
#include "tst_actions.moc"
