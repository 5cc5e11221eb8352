/*
 * Builds the window's commands, hangs them in the menu bar and context menu, and carries out the
 * small ones itself. createActions makes one shared QAction per command and the groups for
 * encoding, line ending and language; createMenus then only arranges these objects, so it has to
 * run second. A triggered command looks up the current tab at that moment and acts on it. State
 * flows back through syncDocumentMenus, syncEditActions and setCheckedSilently, which set marks
 * and enabled states without running the commands. An application-wide event filter gives the
 * window's shortcuts precedence over the editor's key bindings and handles mouse and drops on the
 * tab bar.
 */
#include "editor/editor.h"
#include "editor/spellmarker.h"
#include "languages/languages.h"
#include "logview/logview.h"
#include "mainwindow/mainwindow.h"
#include "textfile/legacyencodings.h"
#include "textfile/textcodec.h"
#include "ui/accesskeys.h"

#include <Qsci/qsciscintillabase.h>

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QDesktopServices>
#include <QDockWidget>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QMimeData>
#include <QMouseEvent>
#include <QSignalBlocker>
#include <QTabBar>
#include <QTabWidget>
#include <QTreeView>
#include <QUrl>

#include <algorithm>

namespace velnora {

namespace {

// For actions whose handler hangs on toggled, which Qt emits for a setChecked from code as well as
// for a click. Without the blocker, showing a tab's state would run the command: marking the live
// entry, for example, would call setLive again.
void setCheckedSilently(QAction *action, bool checked)
{
    const QSignalBlocker blocker(action);
    action->setChecked(checked);
}

// The texts come in the order of TextCodec::encodingKeys(), and callers pair the two lists by
// index. The saving and the reloading menu both take their texts from here, so an encoding has the
// same access key in both.
QStringList encodingMenuTexts()
{
    QStringList labels;
    for (const QString &key : TextCodec::encodingKeys())
        labels.append(TextCodec::encodingKeyLabel(key));
    return AccessKeys::withAccessKeys(labels);
}

} // namespace

// The window becomes the parent, and eventFilter depends on that: it searches the window's direct
// children for a matching shortcut. The action is not added to a widget here, yet Qt fires a
// shortcut only for an action that some widget carries, so a command with keys also has to be put
// in a menu or on the window.
QAction *MainWindow::makeAction(const QString &text, const QKeySequence &shortcut)
{
    // Callers that pass a QKeySequence::StandardKey get the platform's first binding alone, since
    // the conversion to QKeySequence drops the alternatives. Where the platform has no binding,
    // the sequence is empty and the action gets no shortcut.
    auto *action = new QAction(text, this);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

// Reads m_sideDock, m_themePalette and m_appSettings for the first marks, so docks and settings
// have to exist before it runs. The order in which the groups are filled is part of the contract
// with createMenus, which splits their lists by position.
void MainWindow::createActions()
{
    // Runs a command on the current editor; without one the command does nothing.
    const auto onEditor = [this](void (*command)(Editor *)) {
        // The editor is looked up when the command runs, not when it is connected, so one
        // connection serves whichever tab is in front. The command is a plain function pointer,
        // which a lambda converts to as long as it captures nothing.
        return [this, command] {
            if (Editor *editor = currentEditor())
                command(editor);
        };
    };
    // Called before the toggled signal is connected, so that setting the first mark neither runs
    // the command nor writes the settings.
    const auto checkable = [](QAction *action, bool checked) {
        action->setCheckable(true);
        action->setChecked(checked);
    };

    Actions &a = m_actions;

    a.newTab = makeAction(tr("&Neu"), QKeySequence::New);
    connect(a.newTab, &QAction::triggered, this, &MainWindow::newTab);
    a.open = makeAction(tr("&Öffnen …"), QKeySequence::Open);
    connect(a.open, &QAction::triggered, this, &MainWindow::openWithDialog);
    a.save = makeAction(tr("&Speichern"), QKeySequence::Save);
    connect(a.save, &QAction::triggered, this, [this] {
        if (Editor *editor = currentEditor())
            saveEditor(editor, false);
    });
    // Qt gives "Save as" a key on GNOME only; the same key everywhere is what users expect.
    a.saveAs = makeAction(tr("Speichern &unter …"), QKeySequence(QStringLiteral("Ctrl+Shift+S")));
    connect(a.saveAs, &QAction::triggered, this, [this] {
        if (Editor *editor = currentEditor())
            saveEditor(editor, true);
    });
    a.saveAll = makeAction(tr("A&lle speichern"), QKeySequence(QStringLiteral("Ctrl+Alt+S")));
    connect(a.saveAll, &QAction::triggered, this, &MainWindow::saveAll);
    a.openFolder = makeAction(tr("&Ordner in Seitenleiste öffnen …"));
    connect(a.openFolder, &QAction::triggered, this, &MainWindow::chooseSidebarFolder);
    a.closeTab = makeAction(tr("Tab s&chließen"), QKeySequence(QStringLiteral("Ctrl+W")));
    connect(a.closeTab, &QAction::triggered, this, [this] {
        if (m_tabs->currentIndex() >= 0)
            closeTab(m_tabs->currentIndex());
    });
    a.quit = makeAction(tr("&Beenden"), QKeySequence(QStringLiteral("Ctrl+Q")));
    // close() sends the window a close event, so this command passes through closeEvent just as
    // the window's close button does.
    connect(a.quit, &QAction::triggered, this, &MainWindow::close);

    a.undo = makeAction(tr("&Rückgängig"), QKeySequence::Undo);
    connect(a.undo, &QAction::triggered, this, onEditor([](Editor *e) { e->undo(); }));
    a.redo = makeAction(tr("&Wiederholen"), QKeySequence::Redo);
    connect(a.redo, &QAction::triggered, this, onEditor([](Editor *e) { e->redo(); }));
    a.cut = makeAction(tr("&Ausschneiden"), QKeySequence::Cut);
    connect(a.cut, &QAction::triggered, this, onEditor([](Editor *e) { e->cut(); }));
    a.copy = makeAction(tr("&Kopieren"), QKeySequence::Copy);
    // Copying and selecting all also work in a log tab, the two edits a read-only tab has.
    connect(a.copy, &QAction::triggered, this, [this] {
        if (LogView *view = currentLogView())
            view->copy();
        else if (Editor *editor = currentEditor())
            editor->copy();
    });
    a.paste = makeAction(tr("&Einfügen"), QKeySequence::Paste);
    connect(a.paste, &QAction::triggered, this, onEditor([](Editor *e) { e->paste(); }));
    a.selectAll = makeAction(tr("Alles auswä&hlen"), QKeySequence::SelectAll);
    connect(a.selectAll, &QAction::triggered, this, [this] {
        if (LogView *view = currentLogView())
            view->selectAll();
        else if (Editor *editor = currentEditor())
            editor->selectAll(true);
    });
    a.duplicateLine = makeAction(tr("Zeile &duplizieren"), QKeySequence(QStringLiteral("Ctrl+D")));
    connect(a.duplicateLine, &QAction::triggered, this,
            onEditor([](Editor *e) { e->duplicateCaretLines(); }));
    a.deleteLine = makeAction(tr("Zeile &löschen"), QKeySequence(QStringLiteral("Ctrl+Shift+K")));
    connect(a.deleteLine, &QAction::triggered, this, onEditor([](Editor *e) { e->deleteCaretLines(); }));
    a.upperCase = makeAction(tr("&GROSSBUCHSTABEN"), QKeySequence(QStringLiteral("Ctrl+Shift+U")));
    connect(a.upperCase, &QAction::triggered, this, [this] { changeCase(true); });
    a.lowerCase = makeAction(tr("kle&inbuchstaben"), QKeySequence(QStringLiteral("Ctrl+U")));
    connect(a.lowerCase, &QAction::triggered, this, [this] { changeCase(false); });
    a.insertSymbol = makeAction(tr("S&ymbol einfügen …"), QKeySequence(QStringLiteral("Ctrl+Shift+I")));
    a.insertSymbol->setToolTip(tr("Unicode-Symbol einfügen: Pfeile, Mathematik, Emoji, Griechisch …"));
    connect(a.insertSymbol, &QAction::triggered, this, &MainWindow::showSymbolDialog);
    a.convertCodePoint =
        makeAction(tr("&Codepunkt vor dem Cursor umwandeln"), QKeySequence(QStringLiteral("Alt+X")));
    a.convertCodePoint->setToolTip(
        tr("Wandelt z. B. „U+2192“ oder „1F600“ vor dem Cursor in das Zeichen um"));
    connect(a.convertCodePoint, &QAction::triggered, this, &MainWindow::convertCodePointBeforeCursor);

    a.removeBlankLines = makeAction(tr("&Leerzeilen entfernen"));
    a.removeBlankLines->setToolTip(
        tr("Entfernt Leerzeilen in der Markierung oder, wenn nichts markiert ist, im ganzen Dokument"));
    connect(a.removeBlankLines, &QAction::triggered, this, &MainWindow::removeBlankLines);
    a.collapseBlankLines = makeAction(tr("&Mehrfache Leerzeilen reduzieren …"));
    a.collapseBlankLines->setToolTip(tr("Reduziert mehrere aufeinanderfolgende Leerzeilen (z. B. auf eine); "
                                        "in der Markierung oder, wenn nichts markiert ist, im ganzen Dokument"));
    connect(a.collapseBlankLines, &QAction::triggered, this, &MainWindow::collapseBlankLines);
    a.removeLineBreaks = makeAction(tr("&Zeilenenden entfernen"));
    a.removeLineBreaks->setToolTip(tr("Entfernt alle Zeilenenden im markierten Text"));
    connect(a.removeLineBreaks, &QAction::triggered, this, [this] { removeLineBreaks(false); });
    // One method serves both formats: its flag chooses XML, so false stands for JSON.
    a.formatJson = makeAction(tr("Als &JSON formatieren"));
    connect(a.formatJson, &QAction::triggered, this, [this] { formatDocument(false); });
    a.formatXml = makeAction(tr("Als &XML formatieren"));
    connect(a.formatXml, &QAction::triggered, this, [this] { formatDocument(true); });
    a.lineBreaksToSpaces = makeAction(tr("Zeilenenden &durch Leerzeichen ersetzen"));
    a.lineBreaksToSpaces->setToolTip(tr("Verbindet die markierten Zeilen mit je einem Leerzeichen"));
    connect(a.lineBreaksToSpaces, &QAction::triggered, this, [this] { removeLineBreaks(true); });

    // The three search commands open the same panel and differ in two flags, replace and all tabs:
    // find passes false, false; replace passes true, false; replacing in all tabs passes true,
    // true.
    a.find = makeAction(tr("&Suchen …"), QKeySequence::Find);
    connect(a.find, &QAction::triggered, this, [this] { showSearch(false, false); });
    a.replace = makeAction(tr("&Ersetzen …"), QKeySequence(QStringLiteral("Ctrl+H")));
    connect(a.replace, &QAction::triggered, this, [this] { showSearch(true, false); });
    a.replaceInTabs =
        makeAction(tr("In &allen Tabs ersetzen …"), QKeySequence(QStringLiteral("Ctrl+Shift+H")));
    connect(a.replaceInTabs, &QAction::triggered, this, [this] { showSearch(true, true); });
    a.findNext = makeAction(tr("&Weitersuchen"), QKeySequence(Qt::Key_F3));
    connect(a.findNext, &QAction::triggered, this, [this] { findNext(true); });
    a.findPrevious = makeAction(tr("&Vorheriges suchen"), QKeySequence(Qt::SHIFT | Qt::Key_F3));
    connect(a.findPrevious, &QAction::triggered, this, [this] { findNext(false); });
    a.goToLine = makeAction(tr("&Gehe zu Zeile …"), QKeySequence(QStringLiteral("Ctrl+G")));
    connect(a.goToLine, &QAction::triggered, this, &MainWindow::goToLine);

    a.sidebar = makeAction(tr("&Seitenleiste"), QKeySequence(QStringLiteral("Ctrl+B")));
    a.sidebar->setToolTip(tr("Seitenleiste ein-/ausblenden"));
    // isHidden() tells whether the dock itself was hidden. isVisible() would be false for every
    // dock while the window is not yet on the screen, and the mark would start out wrong.
    checkable(a.sidebar, m_sideDock && !m_sideDock->isHidden());
    connect(a.sidebar, &QAction::toggled, this, [this](bool checked) {
        if (!m_sideDock) {
            // The click has already flipped the mark; without a dock it is put back, silently so
            // that this handler is not entered again.
            setCheckedSilently(m_actions.sidebar, false);
            return;
        }
        // The command is where a keyboard user reaches the sidebar, so the focus goes with it,
        // where the arrow keys walk the files; hidden, it hands the focus back.
        const bool focusInside = m_sideDock->isAncestorOf(QApplication::focusWidget());
        // focusInside has to be known before this call, because hiding a widget that holds the
        // focus makes Qt move the focus elsewhere. The call also triggers the dock's
        // visibilityChanged handler below, which finds the mark already right and blocks its
        // signals, so nothing loops.
        m_sideDock->setVisible(checked);
        if (checked) {
            m_fileTree->setFocus(Qt::ShortcutFocusReason);
        } else if (focusInside) {
            if (Editor *editor = currentEditor())
                editor->setFocus(Qt::ShortcutFocusReason);
        }
    });
    if (QDockWidget *dock = m_sideDock) {
        // The dock also reports its hiding while the window is being destroyed, so the
        // handler must not reach into the window.
        QAction *sidebar = a.sidebar;
        // The signal's own argument is ignored on purpose: it is also false when the dock merely
        // lies behind another one in a tabbed area. isHidden() stays false then, and the mark
        // stays set.
        connect(dock, &QDockWidget::visibilityChanged, sidebar,
                [sidebar, dock] { setCheckedSilently(sidebar, !dock->isHidden()); });
    }

    a.darkTheme = makeAction(tr("&Dunkles Design"));
    a.darkTheme->setToolTip(tr("Dunkles / helles Design"));
    // The mark starts from the palette in use rather than from m_appSettings.dark.
    checkable(a.darkTheme, m_themePalette.dark);
    connect(a.darkTheme, &QAction::toggled, this, [this](bool checked) {
        // The copy has to be taken before the field changes: saveChanges gets it to compare the
        // settings with. The same three steps (copy, change, save) recur in the auto-scroll
        // command and in applySettingToggle.
        const AppSettings before = m_appSettings;
        m_appSettings.dark = checked;
        applyTheme();
        m_appSettings.saveChanges(m_settings, before);
        // sync() makes QSettings write to its storage at once instead of at some later turn of the
        // event loop, so a crash right afterwards does not lose the choice.
        m_settings.sync();
    });
    a.wordWrap = makeAction(tr("&Zeilenumbruch"));
    checkable(a.wordWrap, m_appSettings.wrap);
    connect(a.wordWrap, &QAction::toggled, this,
            [this](bool checked) { applySettingToggle(&AppSettings::wrap, checked); });
    a.whitespace = makeAction(tr("Leerzeichen und &Tabulatoren anzeigen"));
    checkable(a.whitespace, m_appSettings.whitespace);
    connect(a.whitespace, &QAction::toggled, this,
            [this](bool checked) { applySettingToggle(&AppSettings::whitespace, checked); });
    a.lineNumbers = makeAction(tr("Zeilennu&mmern anzeigen"));
    a.lineNumbers->setToolTip(tr("Zeilennummern ein-/ausblenden"));
    checkable(a.lineNumbers, m_appSettings.lineNumbers);
    connect(a.lineNumbers, &QAction::toggled, this,
            [this](bool checked) { applySettingToggle(&AppSettings::lineNumbers, checked); });

    a.live = makeAction(tr("&Live-Modus (wie tail -f)"), QKeySequence(Qt::Key_F9));
    a.live->setToolTip(tr("Verfolgt die Datei: Neu geschriebener Text erscheint sofort"));
    checkable(a.live, false);
    connect(a.live, &QAction::toggled, this, [this](bool checked) {
        // followCurrentLog returns false when the current tab is no log; only then is the command
        // meant for an editor.
        if (followCurrentLog(checked))
            return;
        setLive(currentEditor(), checked);
        // Live mode may refuse (untitled tab, unreadable file); the mark shows what really happened.
        syncLiveAction(currentEditor());
    });
    a.autoScroll = makeAction(tr("&Auto-Scroll im Live-Modus"), QKeySequence(Qt::SHIFT | Qt::Key_F9));
    a.autoScroll->setToolTip(tr("Im Live-Modus automatisch ans Ende der Datei springen"));
    checkable(a.autoScroll, m_appSettings.liveAutoScroll);
    connect(a.autoScroll, &QAction::toggled, this, [this](bool checked) {
        const AppSettings before = m_appSettings;
        m_appSettings.liveAutoScroll = checked;
        m_appSettings.saveChanges(m_settings, before);
        m_settings.sync();
        // The setting is saved for the program, but among the open tabs only the current one is
        // changed here. The others keep their own state, which syncDocumentMenus reads back from
        // the editor.
        if (Editor *editor = currentEditor())
            editor->setAutoScroll(checked);
        if (LogView *view = currentLogView())
            view->setAutoScroll(checked);
        updateStatus();
    });

    a.zoomIn = makeAction(tr("Schrift ver&größern"), QKeySequence::ZoomIn);
    connect(a.zoomIn, &QAction::triggered, this, onEditor([](Editor *e) { e->zoomIn(); }));
    a.zoomOut = makeAction(tr("Schrift ver&kleinern"), QKeySequence::ZoomOut);
    connect(a.zoomOut, &QAction::triggered, this, onEditor([](Editor *e) { e->zoomOut(); }));
    a.zoomReset = makeAction(tr("Schriftgröße zu&rücksetzen"), QKeySequence(QStringLiteral("Ctrl+0")));
    // Zoom is counted in points relative to the editor font's own size, so 0 means that size.
    connect(a.zoomReset, &QAction::triggered, this, onEditor([](Editor *e) { e->zoomTo(0); }));
    a.nextTab = makeAction(tr("&Nächster Tab"));
    // makeAction takes one key only, so the two are set here. The first in the list is the primary
    // one, which menus show next to the text.
    a.nextTab->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+PgDown")), QKeySequence(QStringLiteral("Ctrl+Tab"))});
    connect(a.nextTab, &QAction::triggered, this, [this] { cycleTab(1); });
    a.previousTab = makeAction(tr("&Vorheriger Tab"));
    a.previousTab->setShortcuts(
        {QKeySequence(QStringLiteral("Ctrl+PgUp")), QKeySequence(QStringLiteral("Ctrl+Shift+Tab"))});
    connect(a.previousTab, &QAction::triggered, this, [this] { cycleTab(-1); });

    a.settings = makeAction(tr("&Einstellungen …"), QKeySequence(QStringLiteral("Ctrl+,")));
    a.settings->setToolTip(tr("Einstellungen"));
    connect(a.settings, &QAction::triggered, this, &MainWindow::openSettings);
    a.openDataFolder = makeAction(tr("&Datenordner öffnen"));
    connect(a.openDataFolder, &QAction::triggered, this, &MainWindow::openDataFolder);
    createHelpActions();

    // The entries of encodingKeys() have to come first and the legacy encodings after them:
    // createMenus cuts the list at encodingKeys().size() to put the common ones directly in the
    // menu. The key in each action's data is what the handler below parses and what
    // syncDocumentMenus compares.
    m_encodingGroup = new QActionGroup(this);
    const QStringList encodingKeys = TextCodec::encodingKeys();
    const QStringList encodingTexts = encodingMenuTexts();
    for (qsizetype i = 0; i < encodingKeys.size(); ++i) {
        QAction *action = m_encodingGroup->addAction(encodingTexts.at(i));
        action->setCheckable(true);
        action->setData(encodingKeys.at(i));
    }
    for (const LegacyEncodings::Encoding &encoding : LegacyEncodings::all()) {
        QAction *action = m_encodingGroup->addAction(encoding.name);
        action->setCheckable(true);
        // The false stands for "without a BOM". syncDocumentMenus builds its key with the same
        // function, so that equal formats give equal strings.
        action->setData(TextCodec::makeEncodingKey(encoding.name, false));
    }
    // The group's triggered signal comes from a user's choice, not from setChecked. That is why
    // syncDocumentMenus may mark entries in the three groups without blocking signals, unlike the
    // live and auto-scroll actions, which listen to toggled.
    connect(m_encodingGroup, &QActionGroup::triggered, this, [this](QAction *action) {
        Editor *editor = currentEditor();
        if (!editor)
            return;
        const TextCodec::EncodingKey key = TextCodec::parseEncodingKey(action->data().toString());
        // This changes the tab's encoding but reads nothing from the disk; reading the file's
        // bytes again in another encoding is the work of reloadWithEncoding.
        editor->setEncoding(key.name, key.bom);
        updateStatus();
        // A tab with unsaved changes keeps its format through the session; a crash must not
        // lose the choice. (A tab restored from its file takes the format found in the file.)
        scheduleSnapshot();
    });

    m_eolGroup = new QActionGroup(this);
    const QList<LineEnding> lineEndings{EolCrLf, EolLf, EolCr};
    QStringList lineEndingLabels;
    for (const LineEnding eol : lineEndings)
        lineEndingLabels.append(TextCodec::lineEndingLabel(eol));
    const QStringList lineEndingTexts = AccessKeys::withAccessKeys(lineEndingLabels);
    for (qsizetype i = 0; i < lineEndings.size(); ++i) {
        QAction *action = m_eolGroup->addAction(lineEndingTexts.at(i));
        action->setCheckable(true);
        action->setData(lineEndings.at(i));
    }
    connect(m_eolGroup, &QActionGroup::triggered, this, [this](QAction *action) {
        Editor *editor = currentEditor();
        if (!editor)
            return;
        editor->setLineEnding(action->data().toInt(), true);
        updateStatus();
        scheduleSnapshot();
    });

    m_languageGroup = new QActionGroup(this);
    // The two fixed choices keep their keys; the languages share out what is left.
    QList<QPair<QString, QString>> languages{{QString(), tr("&Automatisch (nach Dateiendung)")},
                                             {QStringLiteral("text"), tr("&Nur Text")}};
    const QList<QPair<QString, QString>> named = Languages::menuEntries();
    QStringList languageLabels;
    for (const auto &entry : named)
        languageLabels.append(entry.second);
    // The reserved keys are read from the texts themselves, A and N in the German ones. A
    // translation that marks other letters therefore reserves those, with no change here.
    const QStringList languageTexts = AccessKeys::withAccessKeys(
        languageLabels, {AccessKeys::of(languages.at(0).second), AccessKeys::of(languages.at(1).second)});
    for (qsizetype i = 0; i < named.size(); ++i)
        languages.append({named.at(i).first, languageTexts.at(i)});
    // Automatic and plain text come out at positions 0 and 1, the named languages from 2 on;
    // createMenus sets its separator by that position. The id in the data goes to
    // setLanguageOverride and is compared in syncDocumentMenus.
    for (const auto &[id, text] : std::as_const(languages)) {
        QAction *action = m_languageGroup->addAction(text);
        action->setCheckable(true);
        action->setData(id);
    }
    connect(m_languageGroup, &QActionGroup::triggered, this, [this](QAction *action) {
        Editor *editor = currentEditor();
        if (!editor)
            return;
        editor->setLanguageOverride(action->data().toString());
        updateStatus();
        scheduleSnapshot();
    });

    createEditingActions();
    createPrintActions();
    createLogLevelActions();
    createFilterActions();
    // Both steps come after the create calls above, so that those commands exist by now.
    // Remembering has to precede applying, or the user's own keys would be taken for the defaults.
    rememberDefaultShortcuts();
    applyCustomShortcuts();

    // The component binds some of the keys above to its own commands (Ctrl+D duplicates the
    // selection, Ctrl+Z undoes behind the back of the menu); the window's commands must win.
    qApp->installEventFilter(this);
}

// Needs createActions to have run, since it adds the finished action objects and groups. The order
// of the calls is the order the user sees, and also the one in which menuCommands lists the
// commands.
void MainWindow::createMenus()
{
    const Actions &a = m_actions;
    QMenuBar *bar = menuBar();

    QMenu *file = bar->addMenu(tr("&Datei"));
    file->addAction(a.newTab);
    file->addAction(a.open);
    addLogActions(file);
    m_recentMenu = file->addMenu(tr("&Zuletzt geöffnet"));
    // Qt menus do not show the tool tips of their actions unless told to.
    m_recentMenu->setToolTipsVisible(true);
    file->addSeparator();
    file->addActions({a.save, a.saveAs, a.saveAll});
    file->addSeparator();
    addPrintActions(file);
    file->addSeparator();
    addCompareMenu(file);
    file->addSeparator();
    file->addAction(a.openFolder);
    file->addSeparator();
    file->addActions({a.closeTab, a.quit});

    QMenu *edit = bar->addMenu(tr("&Bearbeiten"));
    // Opening the menu greys out what the editor cannot do now; closing it enables everything
    // again. A disabled action's shortcut does not fire: opened without a selection, the menu
    // disables copying, and Ctrl+C would stay dead after text is selected if the state were not
    // reset on hiding.
    connect(edit, &QMenu::aboutToShow, this, [this] { syncEditActions(currentEditor()); });
    connect(edit, &QMenu::aboutToHide, this, [this] { syncEditActions(nullptr); });
    edit->addActions({a.undo, a.redo});
    edit->addSeparator();
    edit->addActions({a.cut, a.copy, a.paste, a.selectAll});
    addSelectionActions(edit);
    edit->addSeparator();
    edit->addActions({a.duplicateLine, a.deleteLine, a.upperCase, a.lowerCase});
    addCommentActions(edit);
    edit->addSeparator();
    edit->addActions({a.insertSymbol, a.convertCodePoint});
    edit->addSeparator();
    QMenu *blankLines = edit->addMenu(tr("Leerzeilen &und Zeilenenden"));
    blankLines->setToolTipsVisible(true);
    blankLines->addActions({a.removeBlankLines, a.collapseBlankLines});
    blankLines->addSeparator();
    blankLines->addActions({a.removeLineBreaks, a.lineBreaksToSpaces});
    addLinesMenu(edit);

    QMenu *search = bar->addMenu(tr("&Suchen"));
    search->addActions({a.find, a.replace, a.replaceInTabs});
    search->addSeparator();
    search->addActions({a.findNext, a.findPrevious, a.goToLine});
    addBookmarkActions(search);
    addFilterActions(search);
    addLogLevelActions(search);

    QMenu *view = bar->addMenu(tr("&Ansicht"));
    view->addAction(a.sidebar);
    addPaletteAction(view);
    view->addSeparator();
    view->addActions({a.darkTheme, a.wordWrap, a.whitespace, a.lineNumbers});
    view->addSeparator();
    view->addActions({a.live, a.autoScroll});
    view->addSeparator();
    view->addActions({a.zoomIn, a.zoomOut, a.zoomReset});
    view->addSeparator();
    view->addActions({a.nextTab, a.previousTab});

    QMenu *document = bar->addMenu(tr("D&okument"));
    m_saveEncodingMenu = document->addMenu(tr("&Kodierung beim Speichern"));
    const QList<QAction *> saveEncodings = m_encodingGroup->actions();
    // Takes the common encodings only, which createActions put first. The legacy ones behind them
    // reach the menu through addRegionMenus, which gets the whole list.
    m_saveEncodingMenu->addActions(saveEncodings.first(TextCodec::encodingKeys().size()));
    addRegionMenus(m_saveEncodingMenu, saveEncodings);
    QMenu *reloadAs = document->addMenu(tr("&Neu laden mit Kodierung"));
    m_reloadEncodingMenu = reloadAs;
    // Marked like the encoding for saving, so that the two menus read alike.
    auto *reloadGroup = new QActionGroup(reloadAs);
    const QStringList encodingTexts = encodingMenuTexts();
    const QStringList encodingKeys = TextCodec::encodingKeys();
    for (qsizetype i = 0; i < encodingKeys.size(); ++i) {
        const QString key = encodingKeys.at(i);
        QAction *action = reloadAs->addAction(encodingTexts.at(i));
        action->setCheckable(true);
        action->setData(key);
        reloadGroup->addAction(action);
        // These entries look like those for saving but are separate actions: choosing one reads
        // the file again. The key is captured by value because the loop variable is gone when the
        // entry is chosen.
        connect(action, &QAction::triggered, this, [this, key] { reloadWithEncoding(key); });
    }
    for (const LegacyEncodings::Encoding &encoding : LegacyEncodings::all()) {
        const QString key = TextCodec::makeEncodingKey(encoding.name, false);
        // Created in the group alone and thus not yet in any menu; addRegionMenus below places it
        // in a region's submenu.
        QAction *action = reloadGroup->addAction(encoding.name);
        action->setCheckable(true);
        action->setData(key);
        connect(action, &QAction::triggered, this, [this, key] { reloadWithEncoding(key); });
    }
    addRegionMenus(reloadAs, reloadGroup->actions());
    // Only a tab with a file has bytes to read again; a live tab follows its file already.
    // The mark shows the encoding the tab is read in; a reload that was called off must not
    // leave it on the entry chosen.
    const auto markReloadEntry = [this, reloadAs, reloadGroup] {
        const Editor *editor = currentEditor();
        reloadAs->setEnabled((editor && !editor->filePath().isEmpty() && !editor->isLive()) ||
                             currentLogView());
        // All marks are cleared first because there may be none to set: with a log tab in front
        // there is no editor, and the function returns with every entry unmarked.
        const QList<QAction *> entries = reloadGroup->actions();
        for (QAction *action : entries)
            action->setChecked(false);
        if (!editor)
            return;
        // UTF-16 read without a BOM has no entry of its own; reading it again is the same.
        const QString current = TextCodec::makeEncodingKey(editor->encodingName(), editor->hasBom());
        const auto same = [&current](const QAction *action) { return action->data().toString() == current; };
        const auto sameName = [editor](const QAction *action) {
            return TextCodec::parseEncodingKey(action->data().toString()).name == editor->encodingName();
        };
        // The full key, name and BOM together, is tried first, so that an encoding with an entry
        // for each BOM state gets the right one. Only when that fails does the name alone decide,
        // as for UTF-16 read without a BOM.
        auto found = std::find_if(entries.cbegin(), entries.cend(), same);
        if (found == entries.cend())
            found = std::find_if(entries.cbegin(), entries.cend(), sameName);
        if (found != entries.cend())
            (*found)->setChecked(true);
    };
    // The menu opens from the Dokument menu and from the encoding field.
    connect(document, &QMenu::aboutToShow, this, markReloadEntry);
    // Both connections are needed. A disabled submenu cannot be opened, so without the one on the
    // Dokument menu it would never be enabled again from there; the one on the submenu itself
    // covers opening it from the encoding field.
    connect(reloadAs, &QMenu::aboutToShow, this, markReloadEntry);
    document->addMenu(tr("&Zeilenenden"))->addActions(m_eolGroup->actions());
    createIndentationMenu(document);
    createSpellingMenu(document);
    document->addSeparator();
    document->addActions({a.formatJson, a.formatXml});

    QMenu *language = bar->addMenu(tr("S&yntax"));
    const QList<QAction *> languageActions = m_languageGroup->actions();
    for (qsizetype i = 0; i < languageActions.size(); ++i) {
        // The two fixed choices (automatic, plain text) stand apart from the languages.
        if (i == 2)
            language->addSeparator();
        language->addAction(languageActions.at(i));
    }

    QMenu *settings = bar->addMenu(tr("&Einstellungen"));
    settings->addActions({a.settings, a.openDataFolder});

    fillHelpMenu(bar->addMenu(tr("&Hilfe")));

    // Fills m_recentMenu, which therefore has to be created above.
    rebuildRecentMenu();
}

// Carries the current editor's state into the shared menus, which show one tab at a time. Without
// an editor the marks stay as they are, and before createActions has made the groups the call does
// nothing.
void MainWindow::syncDocumentMenus()
{
    Editor *editor = currentEditor();
    if (!editor || !m_encodingGroup)
        return;
    const QString language = editor->languageOverride();
    for (QAction *action : m_languageGroup->actions())
        action->setChecked(action->data().toString() == language);
    const QString key = TextCodec::makeEncodingKey(editor->encodingName(), editor->hasBom());
    // When no entry has exactly this name and BOM state, none stays marked; there is no fallback
    // to the name as in the reload menu.
    for (QAction *action : m_encodingGroup->actions())
        action->setChecked(action->data().toString() == key);
    for (QAction *action : m_eolGroup->actions())
        action->setChecked(action->data().toInt() == editor->eolMode());
    setCheckedSilently(m_actions.live, editor->isLive());
    setCheckedSilently(m_actions.autoScroll, editor->autoScroll());
}

// The menu lives on the stack for one showing, but the actions added by hand belong to the window
// and outlive it. They are the same objects as in the menu bar, so their enabled states are set
// before and reset after.
void MainWindow::showEditorContextMenu(Editor *editor, const QPoint &globalPos)
{
    const Actions &a = m_actions;
    const bool selection = editor->hasSelectedText();
    syncEditActions(editor);

    QMenu menu(this);
    menu.addActions({a.undo, a.redo});
    menu.addSeparator();
    menu.addActions({a.cut, a.copy, a.paste});
    menu.addSeparator();
    menu.addAction(a.selectAll);
    menu.addSeparator();
    menu.addAction(a.insertSymbol);
    // Both commands work on marked text only, so they are left out without a selection. The
    // blank-line commands below stay, since without a selection they take the whole document.
    if (selection) {
        menu.addSeparator();
        menu.addActions({a.removeLineBreaks, a.lineBreaksToSpaces});
    }
    menu.addSeparator();
    menu.addActions({a.removeBlankLines, a.collapseBlankLines});
    // An editor may have no marker. The marker gets the click in the viewport's coordinates rather
    // than the screen's, to find the place in the text.
    if (SpellMarker *marker = SpellMarker::of(editor))
        marker->addMenuEntries(&menu, editor->viewport()->mapFromGlobal(globalPos));
    // exec runs its own event loop until the menu closes, and the chosen command may close the
    // tab. The editor is therefore not touched after this line.
    menu.exec(globalPos);
    syncEditActions(nullptr);
}

void MainWindow::syncEditActions(Editor *editor)
{
    // The toolbar and the shortcuts share these actions, and the editor does not report every
    // change of what can be undone or pasted: they follow it only while a menu shows them and
    // are enabled again after it, a command with nothing to act on doing nothing.
    const Actions &a = m_actions;
    // With no editor this is false, but each line below tests for a missing editor first and then
    // enables its action.
    const bool selection = editor && editor->hasSelectedText();
    a.undo->setEnabled(!editor || editor->isUndoAvailable());
    a.redo->setEnabled(!editor || editor->isRedoAvailable());
    a.cut->setEnabled(!editor || selection);
    a.copy->setEnabled(!editor || selection);
    // Scintilla answers 0 for a read-only document, so pasting is greyed out in a live tab.
    a.paste->setEnabled(!editor || editor->SendScintilla(QsciScintillaBase::SCI_CANPASTE) != 0);
}

void MainWindow::goToLine()
{
    if (LogView *view = currentLogView()) {
        view->askGoToLine();
        return;
    }
    Editor *editor = currentEditor();
    if (!editor)
        return;
    int line = 0;
    int index = 0;
    editor->cursorLineIndex(&line, &index);
    bool ok = false;
    // At least 1, so that the dialog's range from 1 to lastLine is never empty.
    const int lastLine = qMax(editor->lineCount(), 1);
    // The range in the label: the spin box alone would silently stop at the last line.
    const int target = QInputDialog::getInt(this, tr("Gehe zu Zeile"),
                                            tr("Zeile (1 bis %1):").arg(QLocale().toString(lastLine)),
                                            line + 1, 1, lastLine, 1, &ok);
    // The dialog ran its own event loop; the tab may have been closed meanwhile.
    if (!ok || editor != currentEditor())
        return;
    editor->setCursorLineIndex(target - 1, 0);
    // The jump was made in document lines, but ensureLineVisible wants the component's own line
    // number, which differs when long lines are shown in rows. So the position is read back after
    // the jump instead of using target - 1.
    int row = 0;
    editor->getCursorPosition(&row, &index);
    editor->ensureLineVisible(row);
    editor->ensureCursorVisible();
    editor->setFocus(Qt::OtherFocusReason);
}

// Wraps around at both ends. The remainder of step lies between -count and count, so adding count
// keeps the sum from going negative: with 3 tabs, step -1 from tab 0 gives (0 - 1 + 3) % 3 = 2,
// and step 1 from tab 2 gives (2 + 1 + 3) % 3 = 0.
void MainWindow::cycleTab(int step)
{
    const int count = m_tabs->count();
    if (count <= 1)
        return;
    const int current = qMax(m_tabs->currentIndex(), 0);
    m_tabs->setCurrentIndex((current + step % count + count) % count);
}

void MainWindow::openDataFolder()
{
    // fromLocalFile builds a file URL; parsed as a plain URL, a Windows path would have its drive
    // letter taken for the scheme.
    QDesktopServices::openUrl(QUrl::fromLocalFile(m_dataDir));
}

// Serves the switches that every editor follows, such as wrapping and line numbers. The field is
// given as a pointer to member, so that one method can change any boolean setting, pass it to the
// editors and save it.
void MainWindow::applySettingToggle(bool AppSettings::*field, bool checked)
{
    const AppSettings before = m_appSettings;
    m_appSettings.*field = checked;
    for (Editor *editor : editors())
        editor->applySettings(m_appSettings);
    m_appSettings.saveChanges(m_settings, before);
    m_settings.sync();
}

// The list is captured by value, as the drop's data is gone by the time the timer fires. With the
// window as context object, the call is dropped if the window is destroyed first.
void MainWindow::postOpenPaths(const QStringList &paths)
{
    // Opening may show dialogs, so the drop event must have returned first.
    QTimer::singleShot(0, this, [this, paths] { openPaths(paths); });
}

// Installed on the application, so it sees the events of every object and has to turn the
// irrelevant ones away quickly. Returning true ends an event here; the rest goes on to its
// receiver.
bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::ShortcutOverride) {
        // Leaving the event unaccepted and stopping it here lets the window's shortcut fire
        // instead of the key binding of an editor inside this window.
        auto *editor = qobject_cast<Editor *>(watched);
        // Other widgets, and editors outside this window, keep their own handling of the key.
        if (!editor || !isAncestorOf(editor))
            return false;
        // Qt numbers its special keys from Key_Escape (0x01000000) upwards, beyond all characters.
        // Shift+A, with key 0x41 and no other modifier, is let go by the next test, while F3 and
        // Ctrl+D go on to the search through the actions.
        const auto *key = static_cast<QKeyEvent *>(event);
        // Typed characters are never a command; this runs on every key press.
        if (!(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier)) &&
            key->key() < Qt::Key_Escape)
            return false;
        const QKeySequence pressed(key->keyCombination());
        // Direct children are the actions made by makeAction. Entries of the encoding, line ending
        // and language groups belong to their group and are not found here.
        const QList<QAction *> actions = findChildren<QAction *>(Qt::FindDirectChildrenOnly);
        for (const QAction *action : actions) {
            // A disabled action would not fire, so its key is left to the editor. The comparison
            // is with the single key combination just pressed; a shortcut of several strokes does
            // not match.
            if (action->isEnabled() && action->shortcuts().contains(pressed))
                return true;
        }
        return false;
    }

    if (!m_tabs || watched != m_tabs->tabBar())
        return QMainWindow::eventFilter(watched, event);
    QTabBar *bar = m_tabs->tabBar();
    switch (event->type()) {
    case QEvent::DragEnter:
    case QEvent::DragMove: {
        // The cast holds for both events, because QDragEnterEvent derives from QDragMoveEvent.
        // Entering has to be accepted too: Qt sends no moves and no drop to a widget that refused
        // the enter event.
        auto *drag = static_cast<QDragMoveEvent *>(event);
        if (Editor::localFilePaths(drag->mimeData()).isEmpty())
            break;
        drag->acceptProposedAction();
        return true;
    }
    case QEvent::Drop: {
        auto *drop = static_cast<QDropEvent *>(event);
        const QStringList paths = Editor::localFilePaths(drop->mimeData());
        if (paths.isEmpty())
            break;
        drop->acceptProposedAction();
        postOpenPaths(paths);
        return true;
    }
    case QEvent::MouseButtonRelease: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        if (mouse->button() != Qt::MiddleButton)
            break;
        // The position is relative to the watched object, which is the tab bar at this point.
        // tabAt returns -1 beside the tabs, and a middle click there takes the default path.
        const int index = bar->tabAt(mouse->position().toPoint());
        if (index < 0)
            break;
        closeTab(index);
        return true;
    }
    case QEvent::MouseButtonDblClick: {
        auto *mouse = static_cast<QMouseEvent *>(event);
        // Only a double click on the empty part of the bar opens a tab; one on an existing tab is
        // left to the bar.
        if (mouse->button() != Qt::LeftButton || bar->tabAt(mouse->position().toPoint()) >= 0)
            break;
        newTab();
        return true;
    }
    default:
        break;
    }
    return QMainWindow::eventFilter(watched, event);
}

// This and the next two handlers take drags over the window itself, outside the tab bar. Anything
// without local files is left unaccepted, so the system shows that it cannot be dropped.
void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!Editor::localFilePaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (!Editor::localFilePaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QStringList paths = Editor::localFilePaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    // Opening is put off here just as for a drop on the tab bar.
    postOpenPaths(paths);
}

} // namespace velnora
