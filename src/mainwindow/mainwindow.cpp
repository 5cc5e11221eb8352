#include "mainwindow/mainwindow.h"

#include "document/document.h"
#include "editor/editor.h"
#include "languages/languages.h"
#include "mainwindow/pendingtab.h"
#include "mainwindow/wholetabbar.h"
#include "platform/filenames.h"
#include "textfile/safewrite.h"
#include "textfile/settingsfile.h"
#include "textfile/textcodec.h"
#include "ui/clicklabel.h"
#include "ui/filedialogfit.h"
#include "ui/promptbox.h"

#include <QAbstractButton>
#include <QCloseEvent>
#include <QCoreApplication>
#include <QDir>
#include <QDockWidget>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFontDatabase>
#include <QLabel>
#include <QProcess>
#include <QPushButton>
#include <QStatusBar>
#include <QTabBar>
#include <QTabWidget>
#include <QTimer>

#include <algorithm>
#include <memory>

namespace velnora {

MainWindow::MainWindow(const QString &dataDir, QWidget *parent)
    : QMainWindow(parent)
    , m_dataDir(dataDir)
    , m_sessionDir(dataDir + QLatin1String("/session"))
    , m_settings(dataDir + QLatin1String("/settings.ini"), SettingsFile::privateFormat())
{
    m_settings.setAtomicSyncRequired(true);
    SafeWrite::setBackupFolder(dataDir + QLatin1String("/backups"));
    setWindowTitle(QStringLiteral("Velnora"));
    resize(1200, 780);
    setAcceptDrops(true);

    m_appSettings.load(m_settings);
    m_uiLanguage = resolveUiLanguage(m_appSettings.language, QLocale::system());
    chooseEditorFont();
    // No tab and no toolbar exist yet, so this only sets the palettes and the application look.
    applyTheme();
    FileDialogFit::install();

    createTabWidget();
    createFilterPanel();
    createDocks();
    createActions();
    createMenus();
    createPaneKeys();
    createToolbar();
    createStatusBar();
    recolorToolbarIcons();
    createTimers();

    restoreGeometry(m_settings.value(QStringLiteral("window/geometry")).toByteArray());

    offerInterruptedSaves();
    if (!restoreSession())
        newTab();
    updateStatus();
}

// Runs a requested restart, for which both the flag and a program path are needed.
MainWindow::~MainWindow()
{
    if (!m_restartRequested || m_restartProgram.isEmpty())
        return;
    // The new process takes this window's session folder back: it is let go of before the
    // process starts, and kept even without unsaved text, since it lists the open files.
    m_sessionOwnership.setDisposable(false);
    m_sessionOwnership.release();
    QProcess::startDetached(m_restartProgram, m_restartArguments);
}

void MainWindow::createTabWidget()
{
    m_tabs = new DocumentTabs(this);
    m_tabs->setDocumentMode(true);
    m_tabs->setMovable(true);
    m_tabs->setTabsClosable(true);
    m_tabs->setUsesScrollButtons(true);
    m_tabs->tabBar()->setExpanding(false);
    m_tabs->tabBar()->installEventFilter(this);
    setCentralWidget(m_tabs);
    connect(m_tabs, &QTabWidget::tabCloseRequested, this, [this](int index) { closeTab(index); });
    connect(m_tabs, &QTabWidget::currentChanged, this, [this](int index) {
        if (!m_restoringSession && !m_loadingTab && index >= 0)
            loadTab(index);
        updateStatus();
        scheduleSnapshot();
    });
}

void MainWindow::createStatusBar()
{
    QStatusBar *bar = statusBar();
    bar->setSizeGripEnabled(false);
    auto makeLabel = [this](const char *objectName) {
        auto *label = new QLabel(this);
        label->setObjectName(QLatin1String(objectName));
        return label;
    };
    m_sessionLabel = makeLabel("sessionLabel");
    bar->addWidget(m_sessionLabel, 1);
    m_liveLabel = makeLabel("liveLabel");
    m_codePointLabel = makeLabel("codePointLabel");
    m_codePointLabel->setToolTip(tr("Unicode-Codepunkt des Zeichens rechts vom Cursor"));
    m_positionLabel = makeLabel("positionLabel");
    auto *encodingField = new ClickLabel(this);
    encodingField->setObjectName(QStringLiteral("encodingLabel"));
    connect(encodingField, &ClickLabel::clicked, this, &MainWindow::showEncodingChoices);
    m_encodingLabel = encodingField;
    m_eolLabel = makeLabel("eolLabel");
    m_languageLabel = makeLabel("languageLabel");
    m_formatRulesLabel = makeLabel("formatRulesLabel");
    auto *indentationField = new ClickLabel(this);
    indentationField->setObjectName(QStringLiteral("indentationLabel"));
    connect(indentationField, &ClickLabel::clicked, this, &MainWindow::showIndentationChoices);
    m_indentationLabel = indentationField;
    for (QLabel *label : {m_liveLabel, m_codePointLabel, m_positionLabel, m_formatRulesLabel,
                          m_indentationLabel, m_encodingLabel, m_eolLabel, m_languageLabel})
        bar->addPermanentWidget(label);
}

void MainWindow::createTimers()
{
    m_snapshotTimer.setSingleShot(true);
    connect(&m_snapshotTimer, &QTimer::timeout, this, &MainWindow::startSnapshot);
    m_wordIndexTimer.setInterval(0);
    connect(&m_wordIndexTimer, &QTimer::timeout, this, &MainWindow::indexWordsForAWhile);
    connect(&m_snapshotWriter, &SnapshotWriter::written, this, &MainWindow::onSnapshotWritten);
    m_externalCheckTimer.setSingleShot(true);
    m_externalCheckTimer.setInterval(300);
    // A burst of watcher signals leads to one check 300 ms after the last of them, but a file
    // written more often than that (a log followed in another tab) would push the check back
    // for ever; a second after the first signal the check is no longer delayed.
    auto pendingSince = std::make_shared<QElapsedTimer>();
    connect(&m_externalCheckTimer, &QTimer::timeout, this, [this, pendingSince] {
        pendingSince->invalidate();
        checkExternalChanges();
        Q_EMIT externalCheckEnded();
    });
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, [this, pendingSince](const QString &path) {
        for (Editor *editor : editors()) {
            if (editor->filePath() == path)
                editor->document()->noteDiskSignal();
        }
        if (!pendingSince->isValid())
            pendingSince->start();
        else if (m_externalCheckTimer.isActive() && pendingSince->elapsed() >= 1000)
            return;
        m_externalCheckTimer.start(300);
    });
    m_unwatchablePoll.setInterval(1000);
    connect(&m_unwatchablePoll, &QTimer::timeout, this, [this] {
        if (!isActiveWindow() || m_externalCheckTimer.isActive())
            return;
        for (Editor *editor : editors()) {
            // A tab whose reload failed, or whose file is gone and said so, is looked at again
            // when the window comes back, not every second.
            if (!hasEscapedBytes(editor->filePath()) || editor->isLive() || editor->document()->outOfStep())
                continue;
            const DiskState state = editor->document()->diskState();
            if (state == DiskState::Changed ||
                (state == DiskState::Missing && !editor->document()->missingReported())) {
                m_externalCheckTimer.start(300);
                return;
            }
        }
    });
    connect(&m_liveTimer, &QTimer::timeout, this, &MainWindow::pollLiveTabs);
    connect(&m_liveTimer, &QTimer::timeout, this, &MainWindow::livePollEnded);
    m_liveWakeTimer.setSingleShot(true);
    connect(&m_liveWakeTimer, &QTimer::timeout, this, &MainWindow::pollLiveTabs);
    connect(&m_liveWakeTimer, &QTimer::timeout, this, &MainWindow::livePollEnded);
    connect(&m_liveWatcher, &QFileSystemWatcher::fileChanged, this, &MainWindow::wakeLiveTabs);
}

// The family from the settings wins, then Consolas if it is installed, then the system's
// fixed-width font.
void MainWindow::chooseEditorFont()
{
    QString family = m_appSettings.fontFamily;
    if (family.isEmpty() && QFontDatabase::families().contains(QStringLiteral("Consolas")))
        family = QStringLiteral("Consolas");
    if (family.isEmpty())
        family = QFontDatabase::systemFont(QFontDatabase::FixedFont).family();
    QFont font(family);
    // The hint matters when the family is not installed, as with settings brought from another
    // machine: the substitute is then sought among monospaced fonts.
    font.setStyleHint(QFont::Monospace, QFont::PreferDefault);
    font.setPointSize(m_appSettings.fontSize);
    m_editorFont = font;
}

Editor *MainWindow::createEditor()
{
    auto *editor = new Editor();
    editor->setAppearance(m_textAreaPalette, m_editorFont, m_appSettings.colorProfile);
    editor->applySettings(m_appSettings);
    editor->setAutoScroll(m_appSettings.liveAutoScroll);
    applyHighlightRules(editor);
    attachSpelling(editor);

    connect(editor, &Editor::contentChanged, this, &MainWindow::scheduleSnapshot);
    connect(editor, &Editor::bookmarksChanged, this, &MainWindow::scheduleSnapshot);
    connect(editor, &Editor::wordsToIndex, &m_wordIndexTimer, qOverload<>(&QTimer::start));
    m_wordIndexTimer.start();
    connect(editor, &Editor::completionRequested, this,
            [this, editor](bool explicitly) { completeWord(editor, explicitly); });
    connect(editor, &Editor::modifiedStateChanged, this, [this, editor] {
        updateTabTitle(editor);
        if (editor == currentEditor())
            updateStatus();
    });
    connect(editor, &Editor::filesDropped, this, &MainWindow::postOpenPaths);
    connect(editor, &Editor::contextMenuRequested, this,
            [this, editor](const QPoint &globalPos) { showEditorContextMenu(editor, globalPos); });
    connect(editor, &QsciScintilla::cursorPositionChanged, this, [this, editor] {
        if (editor == currentEditor())
            updateStatus();
    });
    // A line tool or an undo may change the character at the caret, or a selection may move
    // it, without the caret's line and column changing.
    const auto caretMayHaveMoved = [this, editor] {
        if (editor == currentEditor())
            updateCaretStatus();
    };
    connect(editor, &QsciScintilla::textChanged, this, caretMayHaveMoved);
    connect(editor, &QsciScintilla::selectionChanged, this, caretMayHaveMoved);
    return editor;
}

// The title is set after addTab because updateTabTitle looks up the tab's index and returns for an
// editor that has none. The watcher is synced last, when the new tab is among the editors.
void MainWindow::addEditorTab(Editor *editor)
{
    const int index = m_tabs->addTab(editor, QString());
    updateTabTitle(editor);
    m_tabs->setCurrentIndex(index);
    syncWatcher();
}

void MainWindow::newTab()
{
    Editor *editor = createEditor();
    editor->document()->setUntitledNumber(m_nextUntitledNumber++);
    const TextCodec::EncodingKey format = TextCodec::parseEncodingKey(m_appSettings.newEncoding);
    editor->setEncoding(format.name, format.bom);
    if (m_appSettings.newEol >= 0)
        editor->setLineEnding(m_appSettings.newEol, false);
    addEditorTab(editor);
    editor->setFocus();
    scheduleSnapshot();
}

bool MainWindow::closeTab(int index)
{
    if (closeLogTab(index))
        return true;
    // A restored tab that was never shown is loaded only when it may hold unsaved text,
    // which the question below needs.
    if (auto *pending = qobject_cast<PendingTab *>(m_tabs->widget(index)); pending && !pending->hasBuffer()) {
        m_tabs->removeTab(index);
        delete pending;
        afterTabClosed();
        return true;
    } else if (pending) {
        Editor *loaded = loadTab(index);
        if (!loaded)
            return true;
        index = m_tabs->indexOf(loaded);
    }
    auto *editor = qobject_cast<Editor *>(m_tabs->widget(index));
    if (!editor)
        return false;
    if (editor->holdsUnsavedText()) {
        m_tabs->setCurrentIndex(index);
        PromptBox box(
            QMessageBox::Question, tr("Ungespeicherte Änderungen"),
            editor->isModified() || editor->filePath().isEmpty()
                ? tr("„%1“ enthält ungespeicherte Änderungen. Speichern?").arg(editor->displayName())
                : tr("„%1“ wurde außerhalb von Velnora gelöscht oder verschoben; nur dieser Tab "
                     "enthält den Text noch. Speichern?")
                      .arg(editor->displayName()),
            this);
        QPushButton *save = box.addButton(tr("&Speichern"), QMessageBox::AcceptRole);
        QPushButton *discard = box.addButton(tr("&Verwerfen"), QMessageBox::DestructiveRole);
        QPushButton *cancel = box.addButton(tr("&Abbrechen"), QMessageBox::RejectRole);
        box.setDefaultButton(save);
        box.setEscapeButton(cancel);
        box.exec();
        QAbstractButton *clicked = box.clickedButton();
        if (clicked == save) {
            if (!saveEditor(editor, false))
                return false;
        } else if (clicked != discard) {
            return false;
        }
        // The prompt ran its own event loop; the tab may have moved meanwhile.
        index = m_tabs->indexOf(editor);
        if (index < 0)
            return false;
    }
    m_tabs->removeTab(index);
    editor->deleteLater();
    afterTabClosed();
    return true;
}

void MainWindow::afterTabClosed()
{
    syncWatcher();
    if (m_tabs->count() == 0) {
        m_nextUntitledNumber = 1;
        newTab();
    }
    scheduleSnapshot();
}

Editor *MainWindow::currentEditor() const
{
    return qobject_cast<Editor *>(m_tabs->currentWidget());
}

QList<Editor *> MainWindow::editors() const
{
    QList<Editor *> list;
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (auto *editor = qobject_cast<Editor *>(m_tabs->widget(i)))
            list.append(editor);
    }
    return list;
}

Editor *MainWindow::findEditor(const QString &path)
{
    for (int index = 0; index < m_tabs->count(); ++index) {
        QWidget *widget = m_tabs->widget(index);
        if (auto *editor = qobject_cast<Editor *>(widget)) {
            if (!editor->filePath().isEmpty() && isSameFile(editor->filePath(), path))
                return editor;
        } else if (auto *pending = qobject_cast<PendingTab *>(widget)) {
            if (!pending->state().path.isEmpty() && isSameFile(pending->state().path, path))
                return loadTab(index);
        }
    }
    return nullptr;
}

void MainWindow::updateTabTitle(Editor *editor)
{
    QString marks;
    if (editor->isModified())
        marks += QStringLiteral("  \u25CF");
    else if (editor->isLive())
        marks += QStringLiteral("  \u25B6");
    // Until it is saved or closed, the tab shows that its file is gone.
    if (editor->document()->missingReported())
        marks += QLatin1String("  ") + missingFileMark();
    setTabLabel(m_tabs->indexOf(editor), editor->displayName(), editor->filePath(), marks);
}

void MainWindow::setTabLabel(int index, const QString &name, const QString &path, const QString &marks)
{
    if (index < 0)
        return;
    m_tabs->setTabText(index, QString(name).replace(QLatin1Char('&'), QLatin1String("&&")) + marks);
    m_tabs->setTabToolTip(index, path.isEmpty() ? name : QDir::toNativeSeparators(displayFileName(path)));
}

QString MainWindow::missingFileMark()
{
    return tr("(Datei gelöscht)");
}

QString MainWindow::longLineRowsText() const
{
    return tr("Lange Zeilen werden in Stücken zu %1 Zeichen angezeigt").arg(LongLines::rowChars);
}

void MainWindow::updateStatus()
{
    if (updateLogStatus())
        return;
    Editor *editor = currentEditor();
    if (!editor) {
        for (QLabel *label : {m_liveLabel, m_codePointLabel, m_positionLabel, m_formatRulesLabel,
                              m_indentationLabel, m_encodingLabel, m_eolLabel, m_languageLabel})
            label->clear();
        setWindowTitle(QStringLiteral("Velnora"));
        return;
    }
    updateCaretStatus();
    updateEncodingStatus(editor);
    updateFormatRulesStatus(editor);
    updateIndentationStatus(editor);
    m_eolLabel->setText(TextCodec::eolName(editor->eolMode()));
    m_languageLabel->setText(editor->coloursOffForSize()
                                 ? tr("Nur Text (ohne Farben ab %1 MB)").arg(LongLines::plainTextFrom >> 20)
                                 : Languages::shortName(editor->languageId()));
    if (editor->isLive()) {
        m_liveLabel->setText(editor->autoScroll() ? tr("● LIVE") : tr("● LIVE (Auto-Scroll aus)"));
    } else if (editor->document()->outOfStep()) {
        m_liveLabel->setText(tr("⚠ Nicht auf dem Stand der Datei"));
        m_liveLabel->setToolTip(tr("Die Datei wurde geändert, konnte aber nicht neu geladen werden."));
    } else if (editor->showsLongLinesInRows()) {
        m_liveLabel->setText(longLineRowsText());
    } else {
        m_liveLabel->clear();
    }
    if (!editor->document()->outOfStep())
        m_liveLabel->setToolTip(QString());
    setWindowTitle(
        QStringLiteral("%1%2%3 – Velnora")
            .arg(editor->displayName(), editor->isModified() ? QStringLiteral(" \u25CF") : QString(),
                 editor->document()->missingReported() ? QLatin1Char(' ') + missingFileMark() : QString()));
    syncDocumentMenus();
}

void MainWindow::updateCaretStatus()
{
    Editor *editor = currentEditor();
    if (!editor)
        return;
    int line = 0;
    int index = 0;
    editor->cursorLineIndex(&line, &index);
    m_positionLabel->setText(tr("Zeile %1, Spalte %2").arg(line + 1).arg(index + 1));
    const uint codePoint = editor->codePointAtCursor();
    // Hex with at least four digits: 0x41 becomes U+0041 and 0x1F600 becomes U+1F600. A code point
    // of 0 leaves the label empty.
    m_codePointLabel->setText(
        codePoint ? QStringLiteral("U+%1").arg(codePoint, 4, 16, QLatin1Char('0')).toUpper() : QString());
}

// Unlike openFiles, this tells folders from files. A folder becomes the sidebar's root, and with
// several the last one wins; the files open after it in their given order.
void MainWindow::openPaths(const QStringList &paths)
{
    QString folder;
    QStringList files;
    for (const QString &path : paths) {
        if (fileStatus(path).isDir)
            folder = path;
        else
            files.append(path);
    }
    if (!folder.isEmpty()) {
        setSidebarRoot(folder);
        if (m_sideDock)
            m_sideDock->show();
    }
    for (const QString &file : std::as_const(files))
        openFile(file);
    if (Editor *editor = currentEditor())
        editor->setFocus();
    activateWindow();
}

void MainWindow::openHandedOver(const QStringList &paths)
{
    bringToFront();
    postOpenPaths(paths);
}

void MainWindow::bringToFront()
{
    // Clears the minimized bit alone, so a maximized window comes back maximized.
    if (windowState() & Qt::WindowMinimized)
        setWindowState(windowState() & ~Qt::WindowMinimized);
    show();
    raise();
    activateWindow();
}

void MainWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    applyDarkTitleBar();
    // A window can be shown many times, but the first disk check and the repeated message belong
    // to the first show.
    if (m_firstShow) {
        m_firstShow = false;
        m_externalCheckTimer.start(300);
        // A message of the session restore came while the status bar's own widgets were not
        // visible yet, so they were not put aside for it and both would be drawn; shown again
        // now, it takes their place.
        if (const QString message = statusBar()->currentMessage(); !message.isEmpty()) {
            // Waits for the event loop, when the widgets are visible. A different message shown in
            // the meantime is left alone.
            QTimer::singleShot(0, this, [this, message] {
                if (statusBar()->currentMessage() != message)
                    return;
                // The same text again would be taken as no change.
                statusBar()->clearMessage();
                statusBar()->showMessage(message, 8000);
            });
        }
    }
    if (Editor *editor = currentEditor())
        editor->setFocus();
}

void MainWindow::changeEvent(QEvent *event)
{
    QMainWindow::changeEvent(event);
    // Files may have changed while the user worked in another program, so gaining focus starts a
    // check; losing it does not.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        m_externalCheckTimer.start(300);
}

void MainWindow::closeEvent(QCloseEvent *event)
{
    m_snapshotTimer.stop();
    if (!takeFinalSnapshot()) {
        // Unsaved text lives only in the session; without it closing would lose it silently.
        if (holdsUnsavedText()) {
            PromptBox box(QMessageBox::Warning, tr("Sitzung nicht gesichert"),
                          tr("Die Sitzung konnte nicht in „%1“ gesichert werden. Ungespeicherte Änderungen "
                             "gehen verloren, wenn Velnora jetzt geschlossen wird.")
                              .arg(QDir::toNativeSeparators(m_sessionDir)),
                          this);
            QPushButton *closeAnyway = box.addButton(tr("Trotzdem &schließen"), QMessageBox::DestructiveRole);
            QPushButton *stay = box.addButton(tr("&Offen lassen"), QMessageBox::RejectRole);
            box.setDefaultButton(stay);
            box.setEscapeButton(stay);
            box.exec();
            if (box.clickedButton() != closeAnyway) {
                event->ignore();
                return;
            }
        }
    }
    m_settings.setValue(QStringLiteral("window/geometry"), saveGeometry());
    m_settings.setValue(QStringLiteral("sidebar/visible"), m_sideDock && !m_sideDock->isHidden());
    // Every change of the settings was written when it was made; writing them all again here
    // would undo what another window changed since.
    m_settings.sync();
    event->accept();
}

} // namespace velnora
