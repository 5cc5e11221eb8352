/*
 * Runs the tabs that show a file read-only as a log, next to the editor tabs in the same tab
 * widget. New log tabs are built and wired in insertLogTab, whether they come from the menu, a
 * restored session or a live editor tab that grew too large. Methods that act on the current tab
 * return false when it is not a log, so the caller can go on with the editor's handling. Moving a
 * file between editor and log takes the reading place along, and logTabState and restoreLogTab do
 * the same across a restart.
 */
#include "editor/editor.h"
#include "logview/logview.h"
#include "mainwindow/mainwindow.h"
#include "platform/filenames.h"
#include "search/searchpanel.h"
#include "session/sessionstore.h"
#include "textfile/textcodec.h"

#include <Qsci/qsciscintillabase.h>

#include <QAction>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMessageBox>
#include <QPointer>
#include <QStatusBar>
#include <QTabWidget>
#include <QUuid>

namespace velnora {

bool MainWindow::opensAsLog(qint64 size) const
{
    // The editor's hard limit counts from its exact size, the setting only above it: at 100 MiB a
    // file of 104857600 bytes still opens in the editor, one byte more makes it a log. The
    // conversion to qint64 comes before the multiplication, which would overflow an int from 2048
    // MiB on.
    return size >= Editor::maxDocumentBytes || size > qint64(m_appSettings.logViewFromMiB) * 1024 * 1024;
}

LogView *MainWindow::currentLogView() const
{
    // Null when an editor is in front or there is no tab.
    return qobject_cast<LogView *>(m_tabs->currentWidget());
}

QList<LogView *> MainWindow::logViews() const
{
    QList<LogView *> views;
    for (int i = 0; i < m_tabs->count(); ++i) {
        if (auto *view = qobject_cast<LogView *>(m_tabs->widget(i)))
            views.append(view);
    }
    return views;
}

LogView *MainWindow::findLogView(const QString &path) const
{
    for (LogView *view : logViews()) {
        // Compares through isSameFile instead of comparing the path strings here.
        if (isSameFile(view->filePath(), path))
            return view;
    }
    return nullptr;
}

void MainWindow::applyLogAppearance(LogView *view) const
{
    const ThemePalette &palette = m_textAreaPalette;
    LogViewColors colors;
    colors.background = palette.bg;
    colors.text = palette.text;
    colors.margin = palette.chrome;
    colors.lineNumbers = palette.lineNumbers;
    // With the caret line switched off it is painted in the background colour and so cannot be
    // seen.
    colors.currentLine = m_appSettings.caretLine ? palette.currentLine : palette.bg;
    colors.selection = palette.selection;
    colors.caret = palette.caret;
    view->setAppearance(m_editorFont, colors);
    view->setTabWidth(m_appSettings.tabWidth);
}

// A log that is already open comes to the front with the encoding it has; the key counts only for
// a new tab. Returns null if the file could not be opened.
LogView *MainWindow::openLogFile(const QString &path, const QString &encodingKey)
{
    const QString absPath = absoluteFileName(path);
    if (LogView *existing = findLogView(absPath)) {
        m_tabs->setCurrentWidget(existing);
        return existing;
    }
    return insertLogTab(absPath, encodingKey, m_tabs->count());
}

LogView *MainWindow::insertLogTab(const QString &absPath, const QString &encodingKey, int at)
{
    auto *view = new LogView;
    QString error;
    // The file is opened before the tabs are touched, so a failure leaves them as they were.
    if (!view->openFile(absPath, &error, encodingKey)) {
        // Until insertTab the view has no parent that would delete it.
        delete view;
        QMessageBox::warning(this, tr("Öffnen fehlgeschlagen"),
                             tr("„%1“ lässt sich nicht als Protokoll öffnen:\n\n%2")
                                 .arg(QDir::toNativeSeparators(displayFileName(absPath)), error));
        return nullptr;
    }
    view->setObjectName(QStringLiteral("logView"));
    // The id is a dynamic property that logTabState reads; restoreLogTab replaces this fresh one
    // with the saved id.
    view->setProperty("tabId", QUuid::createUuid().toString(QUuid::WithoutBraces));
    applyLogAppearance(view);
    view->setAutoScroll(m_appSettings.liveAutoScroll);
    view->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(view, &LogView::statusChanged, this, [this, view] {
        // Logs in the background send this too, and must not overwrite the status of the tab in
        // front.
        if (currentLogView() == view)
            updateLogStatus();
        // The caret's place is what a restart brings back.
        scheduleSnapshot();
    });
    connect(view, &LogView::followingChanged, this, [this, view] {
        if (currentLogView() == view)
            updateStatus();
        scheduleSnapshot();
    });
    // Find all streams the hits of this tab into the search panel.
    connect(view, &LogView::hitsFound, this, [this, view](const QList<LogHit> &hits) {
        m_searchPanel->addOtherHits(view, logResultRows(view, hits));
    });
    connect(view, &LogView::allHitsFound, this, [this, view](LogSearch::Outcome outcome, qint64 total) {
        m_searchPanel->finishOtherHits(view, total, outcome == LogSearch::Outcome::TooCostly);
    });
    connect(view, &QWidget::customContextMenuRequested, this, [this, view](const QPoint &at) {
        QMenu menu(view);
        QAction *copy = menu.addAction(tr("&Kopieren"), view, &LogView::copy);
        // Caret and anchor at the same offset mean that nothing is selected.
        copy->setEnabled(view->caretOffset() != view->anchorOffset());
        menu.addAction(tr("Alles auswä&hlen"), view, &LogView::selectAll);
        menu.addSeparator();
        QAction *editor =
            menu.addAction(tr("Im &Editor öffnen"), this, [this, view] { openLogInEditor(view); });
        editor->setEnabled(view->document()->size() < Editor::maxDocumentBytes);
        menu.exec(view->viewport()->mapToGlobal(at));
    });
    // A fresh start's one empty untitled tab gives way, as it does for a file opened in the editor.
    QPointer<Editor> replaceable;
    // Looked for before the new tab goes in, while a count of 1 still means that the empty tab is
    // alone.
    if (m_tabs->count() == 1) {
        auto *only = qobject_cast<Editor *>(m_tabs->widget(0));
        if (only && only->filePath().isEmpty() && !only->isModified() && only->componentLength() == 0)
            replaceable = only;
    }
    const int index = m_tabs->insertTab(at, view, QFileInfo(absPath).fileName());
    m_tabs->setTabToolTip(index, QDir::toNativeSeparators(displayFileName(absPath)));
    m_tabs->setCurrentIndex(index);
    if (replaceable) {
        // Removed after the insertion, so the tab widget does not run empty in between, and looked
        // up again because the new tab may have shifted it.
        m_tabs->removeTab(m_tabs->indexOf(replaceable));
        replaceable->deleteLater();
    }
    view->setFocus();
    addRecentFile(absPath);
    scheduleSnapshot();
    return view;
}

// Returns false for a tab that is not a log, and leaves it open.
bool MainWindow::closeLogTab(int index)
{
    auto *view = qobject_cast<LogView *>(m_tabs->widget(index));
    if (!view)
        return false;
    // removeTab takes the page out but does not delete it, so the view has to be deleted
    // separately.
    m_tabs->removeTab(index);
    view->deleteLater();
    // The window keeps at least one tab; when the last one goes, the numbering of untitled tabs
    // starts over at 1.
    if (m_tabs->count() == 0) {
        m_nextUntitledNumber = 1;
        newTab();
    }
    scheduleSnapshot();
    return true;
}

bool MainWindow::followCurrentLog(bool on)
{
    LogView *view = currentLogView();
    if (!view)
        return false;
    view->setFollowing(on);
    return true;
}

bool MainWindow::updateLogStatus()
{
    LogView *view = currentLogView();
    if (!view)
        return false;
    const LogEncoding &encoding = view->document()->encoding();
    m_encodingLabel->setText(TextCodec::encodingLabel(encoding.name, encoding.bom));
    m_positionLabel->setText(view->statusText());
    if (!view->isFollowing())
        m_liveLabel->setText(tr("Protokoll (schreibgeschützt)"));
    else
        m_liveLabel->setText(view->autoScroll() ? tr("● LIVE") : tr("● LIVE (Auto-Scroll aus)"));
    // These labels describe an editor's text, and would still show the previous tab's values.
    for (QLabel *label : {m_codePointLabel, m_eolLabel, m_languageLabel})
        label->clear();
    setWindowTitle(QStringLiteral("%1 – Velnora").arg(view->displayName()));
    for (QAction *action : {m_actions.live, m_actions.autoScroll}) {
        // With signals blocked, showing the state does not set off slots that listen for the user
        // toggling it.
        action->blockSignals(true);
        action->setChecked(action == m_actions.live ? view->isFollowing() : view->autoScroll());
        action->blockSignals(false);
    }
    return true;
}

bool MainWindow::reloadLogWithEncoding(const QString &encodingKey)
{
    LogView *view = currentLogView();
    if (!view)
        return false;
    // Both are read before openFile loads the file anew into the same view. The caret is a byte
    // offset, so it can be used again under another encoding.
    const qint64 caret = view->caretOffset();
    const bool following = view->isFollowing();
    QString error;
    if (!view->openFile(view->filePath(), &error, encodingKey)) {
        QMessageBox::warning(this, tr("Neu laden fehlgeschlagen"), error);
        // True even though loading failed: the current tab is a log, so the request has been dealt
        // with here.
        return true;
    }
    view->setFollowing(following);
    if (!following)
        view->goToOffset(caret);
    updateLogStatus();
    scheduleSnapshot();
    return true;
}

void MainWindow::openLogInEditor(LogView *view)
{
    const QString path = view->filePath();
    // Asks the disk again, as the file may have grown since the menu entry was enabled.
    if (QFileInfo(path).size() >= Editor::maxDocumentBytes) {
        statusBar()->showMessage(tr("Die Datei ist für den Editor zu groß"), 6000);
        return;
    }
    // The editor opens at the line the log showed.
    const std::optional<TextPlace> place = logPlace(view);
    // Place, caret and encoding are read before the view is removed and handed over for deletion.
    const qint64 caret = view->caretOffset();
    const LogEncoding encoding = view->document()->encoding();
    const int index = m_tabs->indexOf(view);
    // The log tab gives way first, so the file is not shown twice.
    m_tabs->removeTab(index);
    view->deleteLater();
    if (!openFile(path, true)) {
        // The log tab is already gone, so a failed opening brings the file back as a new one.
        openLogFile(path);
        return;
    }
    Editor *editor = currentEditor();
    // The caret may be moved only in an editor that really shows this file.
    if (!editor || !isSameFile(editor->filePath(), path))
        return;
    // The place is missing while the lines at the caret or top are unknown. The byte offset then
    // serves instead, less the start of the data: caret 103 with data from 3 on gives 100. In
    // other encodings the editor stays where it opened.
    if (place) {
        applyEditorPlace(editor, *place);
    } else if (encoding.name == TextCodec::Utf8) {
        // Lines still being counted: a UTF-8 file's offsets are the editor's own.
        editor->SendScintilla(QsciScintillaBase::SCI_GOTOPOS,
                              editor->componentPosition(caret - encoding.dataStart));
        editor->ensureCursorVisible();
    }
}

void MainWindow::addLogActions(QMenu *file)
{
    QAction *openLog = file->addAction(tr("Als &Protokoll öffnen …"));
    openLog->setObjectName(QStringLiteral("openAsLogAction"));
    openLog->setToolTip(tr("Zeigt eine Datei jeder Größe schreibgeschützt, ohne sie zu laden"));
    connect(openLog, &QAction::triggered, this, [this] {
        const QString file = QFileDialog::getOpenFileName(this, tr("Als Protokoll öffnen"));
        if (!file.isEmpty())
            openLogFile(file);
    });
    QAction *inEditor = file->addAction(tr("Im &Editor öffnen"));
    inEditor->setObjectName(QStringLiteral("openLogInEditorAction"));
    // The current tab and its size can change between two openings of the menu, so the entry is
    // judged anew each time.
    connect(file, &QMenu::aboutToShow, this, [this, inEditor] {
        const LogView *view = currentLogView();
        inEditor->setEnabled(view && view->document()->size() < Editor::maxDocumentBytes);
    });
    connect(inEditor, &QAction::triggered, this, [this] {
        if (LogView *view = currentLogView())
            openLogInEditor(view);
    });
}

// Called by pollLiveTabs once a live tab's text exceeds the set size. The log is opened beside the
// editor before that is removed, so if opening fails the live tab stays.
void MainWindow::moveLiveTabToLog(Editor *editor)
{
    const int index = m_tabs->indexOf(editor);
    if (index < 0 || editor->filePath().isEmpty())
        return;
    const bool current = m_tabs->currentIndex() == index;
    // insertLogTab brings the new log to the front; the tab remembered here gets its place back at
    // the end unless the live tab itself was in front.
    QWidget *shown = m_tabs->currentWidget();
    // Only a chosen encoding is passed on; otherwise the key stays empty.
    const QString key = editor->encodingChosen()
                            ? TextCodec::makeEncodingKey(editor->encodingName(), editor->hasBom())
                            : QString();
    // The log goes on where the live tab was: at its end when it scrolled along, else at
    // the same lines.
    const TextPlace place = editorPlace(editor);
    const bool autoScroll = editor->autoScroll();
    // Goes in right behind the editor and takes over its position once that is removed: editor at
    // 2, log at 3, then log at 2.
    LogView *view = insertLogTab(editor->filePath(), key, index + 1);
    if (!view)
        return;
    // A live tab is read-only: it holds nothing the file does not.
    m_tabs->removeTab(m_tabs->indexOf(editor));
    editor->deleteLater();
    view->setAutoScroll(autoScroll);
    view->setFollowing(true);
    // A log that scrolls along belongs at its end, so the old place is not applied to it.
    if (!autoScroll)
        applyLogPlace(view, place);
    m_tabs->setCurrentWidget(current ? view : shown);
    syncWatcher();
    // Stops the poll timer if this was the last live editor tab.
    updateLiveTimer();
    statusBar()->showMessage(tr("„%1“ ist über %2 MiB gewachsen und wird jetzt als Protokoll verfolgt")
                                 .arg(view->displayName())
                                 .arg(m_appSettings.liveToLogMiB),
                             8000);
}

TabState MainWindow::logTabState(LogView *view) const
{
    TabState tab;
    tab.id = view->property("tabId").toString();
    tab.path = view->filePath();
    const LogDocument *document = view->document();
    tab.encoding = document->encoding().name;
    tab.bom = document->encoding().bom;
    tab.encodingChosen = document->encodingForced();
    tab.live = view->isFollowing();
    tab.logView = true;
    // The caret is stored as a byte offset, which needs no line count when the session is
    // restored.
    tab.logOffset = view->caretOffset();
    return tab;
}

void MainWindow::restoreLogTab(const TabState &tab)
{
    // A file that no longer exists is passed over without a message, so a restart is not held up
    // by a dialog.
    if (!QFileInfo::exists(tab.path))
        return;
    LogView *view = openLogFile(
        tab.path, tab.encodingChosen ? TextCodec::makeEncodingKey(tab.encoding, tab.bom) : QString());
    if (!view)
        return;
    // Keeps the tab's identity across restarts; an id that is not valid leaves the new one in
    // place.
    if (SessionStore::isValidTabId(tab.id))
        view->setProperty("tabId", tab.id);
    // A followed log takes up following again and the saved offset is not used; otherwise the
    // caret returns to it.
    if (tab.live)
        view->setFollowing(true);
    else
        view->goToOffset(tab.logOffset);
}

} // namespace velnora
