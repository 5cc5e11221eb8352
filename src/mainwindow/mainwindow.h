#pragma once

#include "app/appsettings.h"
#include "diff/textcompare.h"
#include "look/themepalette.h"
#include "search/searchpanel.h"
#include "session/bufferledger.h"
#include "session/sessionownership.h"
#include "session/snapshotwriter.h"
#include "text/indentation.h"
#include "text/wordindex.h"
#include "textfile/safewrite.h"
#include "ui/commandpalette.h"

#include <QElapsedTimer>
#include <QFileSystemWatcher>
#include <QFont>
#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QMainWindow>
#include <QPointer>
#include <QSettings>
#include <QStringList>
#include <QTimer>

#include <memory>
#include <optional>

class QAction;
class QActionGroup;
class QDialog;
class QDockWidget;
class QFileSystemModel;
class QLabel;
class QMenu;
class QTabWidget;
class QToolBar;
class QTreeView;

namespace velnora {

class SpellDictionaries;

class DocumentPrinter;
class Editor;
class FilterController;
class LogView;
class KeyboardReference;
struct LogHit;
class PendingTab;
class SearchPanel;
struct TabState;
class SymbolDialog;

// The program's only top-level window. It coordinates tabs, files, session, search and
// commands; each concern lives in its own source file (mainwindow_<concern>.cpp).
class MainWindow : public QMainWindow
{
    Q_OBJECT

public:
    explicit MainWindow(const QString &dataDir, QWidget *parent = nullptr);
    ~MainWindow() override;

    // Core (mainwindow.cpp)
    Editor *createEditor();
    void newTab();
    void addEditorTab(Editor *editor);
    bool closeTab(int index);
    Editor *currentEditor() const;
    QList<Editor *> editors() const;
    // The tab of the file, loaded first when it was restored and not yet shown.
    Editor *findEditor(const QString &path);
    // Restored tabs wait until they are shown or their text is wanted: the editor of the tab
    // at index, loaded now if need be; none when it is no editor or nothing of it was left.
    // fromBuffer: the text came from the session's buffer.
    Editor *loadTab(int index, bool *fromBuffer = nullptr);
    void loadAllTabs();
    void updateTabTitle(Editor *editor);
    void updateStatus();
    // The caret's line, column and code point; cheap enough for every key press.
    void updateCaretStatus();
    // What the status bar says while a document shows its long lines in rows.
    QString longLineRowsText() const;
    // Shown in the tab and the title while a tab's file is gone.
    static QString missingFileMark();
    void chooseEditorFont();
    // Opens the files among paths as tabs, in their order; a folder among them becomes the
    // sidebar's root. The command line, a drop and a hand-over all come this way.
    void openPaths(const QStringList &paths);
    // Paths another start handed over: the window comes to the front at once and opens them
    // once it is there, since loading large files can take a while.
    void openHandedOver(const QStringList &paths);
    void bringToFront();

    QString dataDir() const { return m_dataDir; }
    const AppSettings &appSettings() const { return m_appSettings; }
    const ThemePalette &themePalette() const { return m_themePalette; }
    const QFont &editorFont() const { return m_editorFont; }
    QTabWidget *tabWidget() const { return m_tabs; }

    // Opening and saving (mainwindow_files.cpp)
    void openWithDialog();
    // A file too large for the editor (or over the log setting) opens in a log tab unless
    // inEditorOnly asks for the editor.
    bool openFile(const QString &path, bool inEditorOnly = false);
    void openRecent(const QString &path);
    bool saveEditor(Editor *editor, bool saveAs);
    // *formatChanged tells whether the encoding or line ending boxes were changed.
    bool askSaveTarget(Editor *editor, const QString &proposedPath, QString *path, bool *formatChanged);
    enum class ChangedFileAnswer { Overwrite, Reload, Cancel };
    // Asked before a save writes over a file another program changed since the tab read it.
    ChangedFileAnswer askOverwriteChange(Editor *editor);
    // Asked before a save of the tab's own path where a symbolic link to another file has taken
    // the file's place: false to cancel, else links says whether the link is replaced.
    bool askAboutLinkInPlace(Editor *editor, const QString &linkTarget, SafeWrite::Links *links);
    // Runs a box about a file with the check of changed files held back meanwhile.
    void execHoldingChecks(QDialog &box);
    // Reloads after asking first when the tab holds unsaved changes.
    void reloadAfterAsking(Editor *editor);
    void saveAll();
    // Asks about every save an earlier run left unfinished, whose file may be cut, whether to
    // put the copy of the old bytes back. Before the session: its tabs then read the files.
    void offerInterruptedSaves();

    // External changes (mainwindow_external.cpp)
    void syncWatcher();
    void checkExternalChanges();
    void handleExternalChange(Editor *editor);
    void showMissingMark(Editor *editor);
    void reloadEditor(Editor *editor, const QString &displayName);
    // Reads the current tab's file again in the encoding of the key; asks first when the tab
    // holds unsaved changes.
    void reloadWithEncoding(const QString &encodingKey);

    // The filters of the tabs (mainwindow_filter.cpp).
    FilterController *filters() const { return m_filters; }

    // Log tabs (mainwindow_logs.cpp): files too large for the editor, shown from the disk.
    bool opensAsLog(qint64 size) const;
    LogView *openLogFile(const QString &path, const QString &encodingKey = {});
    LogView *insertLogTab(const QString &absPath, const QString &encodingKey, int at);
    LogView *currentLogView() const;
    QList<LogView *> logViews() const;
    LogView *findLogView(const QString &path) const;
    // The parts of the window's commands that act on a log tab; false when the tab is none.
    bool closeLogTab(int index);
    bool followCurrentLog(bool on);
    bool updateLogStatus();
    bool reloadLogWithEncoding(const QString &encodingKey);
    void openLogInEditor(LogView *view);
    void addLogActions(QMenu *file);
    void applyLogAppearance(LogView *view) const;
    TabState logTabState(LogView *view) const;
    void restoreLogTab(const TabState &tab);
    // A live tab grown too large for the editor goes on following in a log tab in its place.
    void moveLiveTabToLog(Editor *editor);
    // Where a tab shows its text, carried between an editor tab and a log tab of the same
    // file (mainwindow_logplace.cpp): document lines, 0-based, and the caret's character.
    struct TextPlace
    {
        qint64 topLine = 0;
        qint64 caretLine = 0;
        int caretIndex = 0;
    };
    TextPlace editorPlace(const Editor *editor) const;
    void applyEditorPlace(Editor *editor, const TextPlace &place) const;
    // None while the lines are being counted.
    std::optional<TextPlace> logPlace(const LogView *view) const;
    // Waits for the count when the lines are not known yet.
    void applyLogPlace(LogView *view, const TextPlace &place) const;
    // The search panel's ways into log tabs (mainwindow_logsearch.cpp).
    void setLogSearchCallbacks(SearchPanel::Callbacks *callbacks);
    QList<SearchPanel::OtherHit> logResultRows(LogView *view, const QList<LogHit> &hits);

    // Live mode (mainwindow_live.cpp)
    void setLive(Editor *editor, bool on);
    void pollLiveTabs();
    void wakeLiveTabs();
    void updateLiveWatcher();
    void updateLiveTimer();
    void syncLiveAction(Editor *editor);

    // Session (mainwindow_session.cpp)
    void scheduleSnapshot();
    // Hands a snapshot to the background writer and returns at once. Large texts it takes
    // whole are first copied out over several turns of the event loop (the timer runs again).
    void startSnapshot();
    // Takes a snapshot and waits until it is written: false when a buffer or the session
    // file could not be written. The final one of a run leaves every buffer whole.
    bool takeSnapshot();
    bool takeFinalSnapshot();
    bool restoreSession();
    // Set by the language-change prompt: start the program again after closing.
    void setRestartRequested(bool requested) { m_restartRequested = requested; }
    // What a restart starts: the program with the arguments that give a window of this one's
    // kind (a window of its own for one started with --new-instance). Nothing is started
    // while the program is empty.
    void setRestartCommand(const QString &program, const QStringList &arguments)
    {
        m_restartProgram = program;
        m_restartArguments = arguments;
    }

    // Recent files (mainwindow_recent.cpp)
    void addRecentFile(const QString &path);
    void forgetRecentFile(const QString &path);
    void rebuildRecentMenu();

    // Docks and search (mainwindow_docks.cpp)
    void setSidebarRoot(const QString &folder);
    void chooseSidebarFolder();
    // Moves the keyboard focus to the next shown pane (sidebar, editor, search panel) or,
    // with a negative step, to the previous one.
    void focusPane(int step);
    void showSearch(bool replace, bool allTabs);
    // "&Weitersuchen" and "&Vorheriges suchen": the search panel's find in the current tab.
    void findNext(bool forward);

    // Text tools (mainwindow_texttools.cpp)
    void removeBlankLines();
    void collapseBlankLines();
    void removeLineBreaks(bool withSpaces);
    // Pretty-prints the selected lines, or the whole document, as JSON or XML.
    void formatDocument(bool xml);
    void convertCodePointBeforeCursor();
    void changeCase(bool upper);

    // Several carets, line operations and comments (mainwindow_editing.cpp)
    void addCaretOnNextLine(int direction);
    void selectNextOccurrence();
    void selectAllOccurrences();
    enum class LineOperation {
        SortAscending,
        SortDescending,
        SortIgnoringCase,
        SortNatural,
        RemoveDuplicates,
        RemoveTrailingBlanks,
        Reverse
    };
    void runLineOperation(LineOperation operation);
    // A live tab is read-only: a text command says so in the status bar and changes nothing.
    bool refuseReadOnly(const Editor *editor);
    void moveLines(int direction);
    void toggleComment(bool block);
    void goToBookmark(bool forward);
    void showCommandPalette();
    // Offers the words of all tabs that begin with the word before the caret; unless asked
    // explicitly, only from three characters on.
    void completeWord(Editor *editor, bool explicitly);
    void indexWordsForAWhile();

    // Theme (mainwindow_theme.cpp)
    void applyTheme();

    // Settings dialog (mainwindow_settings.cpp)
    void openSettings();
    void adoptSettings(const AppSettings &settings);

    // Symbol picker (mainwindow_symbols.cpp)
    void showSymbolDialog();
    void insertSymbol(const QString &text);

    // Commands (mainwindow_actions.cpp)
    void syncDocumentMenus();
    // The legacy encodings' entries among actions, in one submenu per region at the end of
    // menu.
    static void addRegionMenus(QMenu *menu, const QList<QAction *> &actions);
    // The encoding field's choice: the guess's relative, reading again in another encoding,
    // saving in another.
    void showEncodingChoices();
    void updateEncodingStatus(const Editor *editor);
    // Dokument › Einrückung and its status field (mainwindow_indentation.cpp).
    void createIndentationMenu(QMenu *document);
    void syncIndentationMenu(const Editor *editor);
    void chooseIndentation(Editor *editor, const Indentation::Style &style);
    void updateIndentationStatus(const Editor *editor);
    void showIndentationChoices();
    void convertIndentation(bool toSpaces);
    // Whether .editorconfig set something for the document, and what.
    void updateFormatRulesStatus(const Editor *editor);
    // Dokument › Rechtschreibung and the marker of each editor (mainwindow_spelling.cpp).
    void createSpellingMenu(QMenu *document);
    void attachSpelling(Editor *editor);

    // Printing (mainwindow_print.cpp)
    void printCurrent();
    void previewPrint();
    void exportPdf();

    // Comparing (mainwindow_compare.cpp)
    void compareWithFile(Editor *editor, const QString &path, const QString &title);
    void showComparison(Editor *editor, const diff::CompareSide &other, Editor *otherEditor);

Q_SIGNALS:
    // A look for files changed by other programs has ended, also one put off because the
    // window was not active.
    void externalCheckEnded();
    // A timed look at the live tabs' files has ended.
    void livePollEnded();

protected:
    void showEvent(QShowEvent *event) override;
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;
    QMenu *createPopupMenu() override;

private:
    // Construction steps, in the order the constructor runs them.
    void createTabWidget();
    void createDocks();
    void createPaneKeys();
    // Undo, redo, cut, copy and paste as the editor allows them, or all enabled without one.
    void syncEditActions(Editor *editor);
    void createActions();
    void createMenus();
    void createToolbar();
    void createStatusBar();
    void createTimers();

    // Commands (mainwindow_actions.cpp)
    QAction *makeAction(const QString &text, const QKeySequence &shortcut = {});
    void showEditorContextMenu(Editor *editor, const QPoint &globalPos);
    void goToLine();
    void cycleTab(int step);
    void openDataFolder();
    void applySettingToggle(bool AppSettings::*field, bool checked);
    void postOpenPaths(const QStringList &paths);

    // Help (mainwindow_help.cpp)
    void createHelpActions();
    void fillHelpMenu(QMenu *help);
    void showKeyboardReference();
    void showAbout();

    // Session (mainwindow_session.cpp)
    SnapshotJob gatherSnapshot(bool final);
    bool writeSnapshotNow(bool final);
    bool rewritesMissing(const SnapshotResult &result) const;
    void afterTabClosed();
    // Some tab holds text that is nowhere but in the session.
    bool holdsUnsavedText() const;
    void updatePendingTabTitle(PendingTab *pending);
    // The name a tab shows with its marks after it, and its file as its tool tip.
    void setTabLabel(int index, const QString &name, const QString &path, const QString &marks);
    static BufferLedger::Edits bufferEdits(const Editor *editor);
    static bool needsBuffer(const Editor *editor);
    // True once every text the next snapshot takes whole has been copied out.
    bool copyWholeTexts();
    void onSnapshotWritten(const SnapshotResult &result);

    // Several carets, line operations and comments (mainwindow_editing.cpp)
    void createEditingActions();
    void addSelectionActions(QMenu *edit);
    void addLinesMenu(QMenu *edit);
    void addCommentActions(QMenu *edit);
    void addBookmarkActions(QMenu *search);
    void addPaletteAction(QMenu *view);
    // Next and previous error or warning line (mainwindow_loglevels.cpp)
    void createLogLevelActions();
    void addLogLevelActions(QMenu *search);
    void goToLevelLine(bool errors, bool forward);
    // Filtered views of a tab's lines (mainwindow_filter.cpp)
    void createFilterPanel();
    void createFilterActions();
    void addFilterActions(QMenu *search);
    // Gives the restored tabs the filters the session kept for them, found by their ids.
    void restoreTabFilters(const QList<TabState> &tabs);
    // Every command of the menu bar with its menu path, in menu order.
    QList<CommandPalette::Entry> menuCommands() const;
    // A menu text as shown, without the mnemonic marks.
    static QString plainMenuText(const QString &text);

    // Shortcuts of one's own (mainwindow_shortcuts.cpp)
    // Every command that can have a shortcut, with its id in the settings group "shortcuts".
    QList<QPair<QString, QAction *>> shortcutActions() const;
    void rememberDefaultShortcuts();
    void applyCustomShortcuts();
    // Tool tips name a command's keys as they are now: changing a shortcut changes them.
    void refreshShortcutToolTips();
    // " (Strg+S)" for a command's first shortcut in the interface's key names; empty without one.
    static QString shortcutHint(const QAction *action);
    QWidget *createShortcutsPage(QWidget *parent);
    void adoptShortcuts(QWidget *page);
    // The user's highlight rules of settings.ini (mainwindow_highlight.cpp); without an editor,
    // every tab takes them.
    void applyHighlightRules(Editor *editor = nullptr);
    QWidget *createHighlightRulesPage(QWidget *parent);
    void adoptHighlightRules(QWidget *page);

    // Toolbar (mainwindow_toolbar.cpp)
    QStringList toolbarItems() const;
    void rebuildToolbar();
    void recolorToolbarIcons();
    void toggleToolbarItem(const QString &id, bool checked);

    // Theme (mainwindow_theme.cpp)
    void applyDarkTitleBar();

    // Printing (mainwindow_print.cpp)
    void createPrintActions();
    void addPrintActions(QMenu *file);
    DocumentPrinter &printer();

    // Comparing (mainwindow_compare.cpp)
    void addCompareMenu(QMenu *file);

    QString m_dataDir;
    QString m_sessionDir;
    SessionOwnership m_sessionOwnership;
    QSettings m_settings;
    AppSettings m_appSettings;
    QString m_uiLanguage;
    // Shared by every tab's marker; the words added to them live in the data folder.
    std::shared_ptr<SpellDictionaries> m_spellDictionaries;
    QActionGroup *m_spellingGroup = nullptr;
    ThemePalette m_themePalette;
    ThemePalette m_textAreaPalette;
    QFont m_editorFont;
    int m_nextUntitledNumber = 1;
    bool m_restoringSession = false;
    bool m_loadingTab = false;
    bool m_restartRequested = false;
    BufferLedger m_bufferLedger;
    int m_snapshotBufferedTabs = 0;
    QString m_restartProgram;
    QStringList m_restartArguments;
    bool m_firstShow = true;
    bool m_checkingExternal = false;
    // Loads and saves whose progress dialog keeps events flowing: the external-change check
    // waits for them, and a second request to open a file that is on its way in is dropped.
    class FileWork;
    int m_fileWorkRunning = 0;
    QStringList m_openingPaths;
    QFileSystemWatcher m_watcher;
    QTimer m_externalCheckTimer;
    // The watcher cannot name a file whose name is not UTF-8; while such a file is open, this
    // timer looks at it instead.
    QTimer m_unwatchablePoll;
    QTimer m_snapshotTimer;
    QTimer m_liveTimer;
    // Live tabs poll at once when the system reports their file changed, at most every
    // liveWakeMs, and again straight after a poll that left bytes behind; the timer stays the
    // fallback for what the watcher misses.
    QFileSystemWatcher m_liveWatcher;
    QTimer m_liveWakeTimer;
    QElapsedTimer m_lastLivePoll;
    QTabWidget *m_tabs = nullptr;
    SnapshotWriter m_snapshotWriter;

    QLabel *m_sessionLabel = nullptr;
    QLabel *m_liveLabel = nullptr;
    QLabel *m_codePointLabel = nullptr;
    QLabel *m_positionLabel = nullptr;
    QLabel *m_encodingLabel = nullptr;
    QLabel *m_eolLabel = nullptr;
    QLabel *m_languageLabel = nullptr;
    QLabel *m_formatRulesLabel = nullptr;
    QLabel *m_indentationLabel = nullptr;
    QMenu *m_indentationMenu = nullptr;
    QActionGroup *m_indentKindGroup = nullptr;
    QActionGroup *m_indentWidthGroup = nullptr;

    QDockWidget *m_sideDock = nullptr;
    QFileSystemModel *m_fileModel = nullptr;
    QTreeView *m_fileTree = nullptr;
    QDockWidget *m_searchDock = nullptr;
    SearchPanel *m_searchPanel = nullptr;
    FilterController *m_filters = nullptr;

    // One member per command; the toolbar and the context menu share these objects.
    struct Actions
    {
        QAction *newTab = nullptr;
        QAction *open = nullptr;
        QAction *save = nullptr;
        QAction *saveAs = nullptr;
        QAction *saveAll = nullptr;
        QAction *print = nullptr;
        QAction *printPreview = nullptr;
        QAction *exportPdf = nullptr;
        QAction *openFolder = nullptr;
        QAction *closeTab = nullptr;
        QAction *quit = nullptr;
        QAction *undo = nullptr;
        QAction *redo = nullptr;
        QAction *cut = nullptr;
        QAction *copy = nullptr;
        QAction *paste = nullptr;
        QAction *selectAll = nullptr;
        QAction *selectNextOccurrence = nullptr;
        QAction *selectAllOccurrences = nullptr;
        QAction *addCaretAbove = nullptr;
        QAction *addCaretBelow = nullptr;
        QAction *duplicateLine = nullptr;
        QAction *deleteLine = nullptr;
        QAction *upperCase = nullptr;
        QAction *lowerCase = nullptr;
        QAction *insertSymbol = nullptr;
        QAction *convertCodePoint = nullptr;
        QAction *removeBlankLines = nullptr;
        QAction *collapseBlankLines = nullptr;
        QAction *removeLineBreaks = nullptr;
        QAction *lineBreaksToSpaces = nullptr;
        QAction *toggleLineComment = nullptr;
        QAction *toggleBlockComment = nullptr;
        QAction *moveLinesUp = nullptr;
        QAction *moveLinesDown = nullptr;
        QAction *sortAscending = nullptr;
        QAction *sortDescending = nullptr;
        QAction *sortIgnoringCase = nullptr;
        QAction *sortNatural = nullptr;
        QAction *removeDuplicateLines = nullptr;
        QAction *removeTrailingBlanks = nullptr;
        QAction *reverseLines = nullptr;
        QAction *formatJson = nullptr;
        QAction *formatXml = nullptr;
        QAction *find = nullptr;
        QAction *replace = nullptr;
        QAction *replaceInTabs = nullptr;
        QAction *findNext = nullptr;
        QAction *findPrevious = nullptr;
        QAction *goToLine = nullptr;
        QAction *toggleBookmark = nullptr;
        QAction *nextBookmark = nullptr;
        QAction *previousBookmark = nullptr;
        QAction *clearBookmarks = nullptr;
        QAction *matchingBrace = nullptr;
        QAction *filterLines = nullptr;
        QAction *nextError = nullptr;
        QAction *previousError = nullptr;
        QAction *nextWarning = nullptr;
        QAction *previousWarning = nullptr;
        QAction *completeWord = nullptr;
        QAction *sidebar = nullptr;
        QAction *commandPalette = nullptr;
        QAction *darkTheme = nullptr;
        QAction *wordWrap = nullptr;
        QAction *whitespace = nullptr;
        QAction *lineNumbers = nullptr;
        QAction *live = nullptr;
        QAction *autoScroll = nullptr;
        QAction *zoomIn = nullptr;
        QAction *zoomOut = nullptr;
        QAction *zoomReset = nullptr;
        QAction *nextTab = nullptr;
        QAction *previousTab = nullptr;
        QAction *settings = nullptr;
        QAction *openDataFolder = nullptr;
        QAction *keyboardReference = nullptr;
        QAction *about = nullptr;
    } m_actions;
    QActionGroup *m_encodingGroup = nullptr;
    QMenu *m_saveEncodingMenu = nullptr;
    QMenu *m_reloadEncodingMenu = nullptr;
    QActionGroup *m_eolGroup = nullptr;
    QActionGroup *m_languageGroup = nullptr;
    QMenu *m_recentMenu = nullptr;

    struct ToolbarItem
    {
        QString id;
        QAction *action = nullptr;
        int group = 0;
        bool shownByDefault = true;
    };
    QToolBar *m_toolbar = nullptr;
    QList<ToolbarItem> m_toolbarRegistry;
    QList<QPair<QAction *, QString>> m_toolbarIcons;

    QPointer<SymbolDialog> m_symbolDialog;
    QPointer<KeyboardReference> m_keyboardReference;
    // Kept for the session, so the printer and page set up in the dialog stay chosen.
    std::shared_ptr<DocumentPrinter> m_printer;
    CommandPalette *m_commandPalette = nullptr;
    QHash<QString, QList<QKeySequence>> m_defaultShortcuts;
    // The compare windows' commands by id, with the keys the settings give them.
    QHash<QString, QList<QKeySequence>> m_compareShortcuts;
    // What each command's tool tip says before its keys.
    QHash<QAction *, QString> m_toolTipTexts;
    // Reads the tabs into their word indexes a few milliseconds at a time while the window is idle.
    QTimer m_wordIndexTimer;
    // Large tabs get their word index only once completion has been asked for.
    static constexpr int largeTabForWordsBytes = 32 << 20;
    bool m_completionAsked = false;
};

} // namespace velnora
