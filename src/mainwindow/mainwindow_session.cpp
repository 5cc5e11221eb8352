#include "editor/editor.h"
#include "editor/spellmarker.h"
#include "filterview/filtercontroller.h"
#include "logview/logview.h"
#include "mainwindow/mainwindow.h"
#include "mainwindow/pendingtab.h"
#include "platform/filenames.h"
#include "platform/privatefiles.h"
#include "session/bufferjournal.h"
#include "session/bufferledger.h"
#include "session/sessionownership.h"
#include "session/sessionstore.h"
#include "textfile/diskstamp.h"
#include "textfile/regularfile.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>

#include <algorithm>
#include <filesystem>

namespace velnora {

namespace {

// A symbolic link counts even when it leads nowhere: it is never followed.
bool presentOrLink(const QString &path)
{
    const QFileInfo info(path);
    return info.exists() || info.isSymLink();
}

// Moves the entry itself, a symbolic link as a link (QFile::rename refuses a link that leads
// nowhere).
bool moveEntry(const QString &from, const QString &to)
{
    std::error_code error;
    std::filesystem::rename(std::filesystem::path(from.toStdU16String()),
                            std::filesystem::path(to.toStdU16String()), error);
    return !error;
}

// A session file that cannot be read (garbled, cut short, from a newer version) still names
// buffers that may hold the only copy of unsaved text, and the next snapshot would delete
// them as stale. The file and its buffers move to a folder of their own instead; the empty
// string when there was nothing to move or it could not be moved.
QString setAsideUnreadableSession(const QString &sessionDir)
{
    const QString sessionFile = SessionStore::sessionFilePath(sessionDir);
    if (!presentOrLink(sessionFile))
        return {};
    const QString aside = sessionDir + QStringLiteral("/unreadable-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (!PrivateFiles::makeFolder(aside) || !moveEntry(sessionFile, aside + QStringLiteral("/session.json")))
        return {};
    const QString buffers = SessionStore::buffersDirPath(sessionDir);
    if (QFileInfo::exists(buffers))
        QDir().rename(buffers, aside + QStringLiteral("/buffers"));
    return aside;
}

// A buffer that exists but cannot be read (or is larger than any text the session held) may
// still hold the only copy of a text; the next snapshot would delete it as stale or write the
// tab's other text over it. It moves aside instead, with its journal, like an unreadable
// session; the folder it went to, or empty when it stayed.
QString setAsideUnreadableBuffer(const QString &sessionDir, const QString &id)
{
    const QString buffer = SessionStore::bufferFilePath(sessionDir, id);
    if (buffer.isEmpty() || !presentOrLink(buffer))
        return {};
    const QString aside = sessionDir + QStringLiteral("/unreadable-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    const QString asideBuffers = aside + QStringLiteral("/buffers/");
    if (!PrivateFiles::makeFolder(asideBuffers) ||
        !moveEntry(buffer, asideBuffers + QFileInfo(buffer).fileName()))
        return {};
    const QString journal = SessionStore::journalFilePath(sessionDir, id);
    if (presentOrLink(journal))
        moveEntry(journal, asideBuffers + QFileInfo(journal).fileName());
    return aside;
}

// Where the buffers that could not be restored went, for the status bar.
struct SetAside
{
    QStringList unreadable;
    QStringList tooLarge;

    void add(const QString &folder, bool large)
    {
        if (!folder.isEmpty())
            (large ? tooLarge : unreadable).append(folder);
    }
};

// The caret and first visible line a tab had; a live tab that follows its end goes there.
void placeCaret(Editor *editor, const TabState &tab)
{
    if (editor->isLive() && editor->autoScroll()) {
        editor->scrollToEnd();
    } else {
        editor->setCursorLineIndex(qMax(0, tab.line), qMax(0, tab.index));
        editor->setFirstVisibleLine(qMax(0, tab.firstLine));
    }
}

// An ordinary edit on top of what the editor holds, so that for a file tab one undo shows
// the file's content on disk.
void applyBuffer(Editor *editor, const TabState &tab, const QString &text)
{
    editor->setEncoding(tab.encoding, tab.bom);
    editor->setLineEnding(qBound(EolCrLf, tab.eol, EolCr), false);
    // With wrapping on, the component lays out every line whole as the text goes in (a
    // restored 20 MB line held the window back for seconds); wrapped afterwards, it lays out
    // the rows on screen first and the rest while the window is idle.
    const QsciScintilla::WrapMode wrap = editor->wrapMode();
    if (wrap != QsciScintilla::WrapNone)
        editor->setWrapMode(QsciScintilla::WrapNone);
    editor->replaceAllText(text);
    if (wrap != QsciScintilla::WrapNone)
        editor->setWrapMode(wrap);
    // The stamp the text was based on: an edit of the file made since then shows as an
    // external change.
    if (!tab.path.isEmpty() && tab.mtime > 0 && fileStatus(tab.path).exists) {
        DiskStamp stamp = editor->diskStamp();
        stamp.mtimeMs = tab.mtime;
        stamp.size = -1;
        editor->setDiskStamp(stamp);
    }
}

// The editor of one stored tab, not yet added to the window, or none when nothing of the
// tab is left (its file is gone and no buffer holds its text). An empty id keeps the
// editor's fresh one.
Editor *buildTab(MainWindow *window, const QString &sessionDir, const TabState &tab, const QString &id,
                 bool *fromBuffer, SetAside *setAside, QStringList *notRegular)
{
    QString bufferText;
    bool tooLarge = false;
    const bool haveBuffer =
        tab.hasBuffer && SessionStore::readBuffer(sessionDir, tab.id, &bufferText, &tooLarge);
    *fromBuffer = haveBuffer;
    if (tab.hasBuffer && !haveBuffer)
        setAside->add(setAsideUnreadableBuffer(sessionDir, tab.id), tooLarge);
    const bool fileExists = !tab.path.isEmpty() && fileStatus(tab.path).exists;
    if (!tab.path.isEmpty() && !fileExists && !haveBuffer)
        return nullptr;

    Editor *editor = window->createEditor();
    if (!id.isEmpty())
        editor->setBufferId(id);
    editor->setUntitledNumber(tab.untitledNo);

    bool live = false;
    if (fileExists && tab.live && !haveBuffer) {
        editor->setFilePath(tab.path);
        editor->setAutoScroll(tab.autoScroll);
        live = editor->startLive();
    }
    if (!live) {
        const bool loaded = tab.path.isEmpty() || (fileExists && editor->loadFile(tab.path));
        if (!loaded) {
            if (!haveBuffer) {
                // Someone put a pipe or a device where the file was: say why the tab is gone.
                if (fileExists && !RegularFile::isRegular(tab.path))
                    notRegular->append(tab.path);
                delete editor;
                return nullptr;
            }
            editor->setFilePath(tab.path);
        } else if (tab.encodingChosen && !haveBuffer && !tab.path.isEmpty()) {
            // A file the user had read in an encoding of their choice is read so again.
            editor->reloadWithEncoding(tab.encoding, tab.bom);
        }
        if (haveBuffer)
            applyBuffer(editor, tab, bufferText);
        editor->setEncodingChosen(tab.encodingChosen);
    }
    if (!tab.language.isEmpty())
        editor->setLanguageOverride(tab.language);
    editor->setBookmarkLines(tab.bookmarks);
    if (const std::optional<Indentation::Style> chosen = Indentation::fromKey(tab.indentation))
        editor->setChosenIndentation(chosen);
    if (SpellMarker *marker = SpellMarker::of(editor); marker && !tab.spelling.isEmpty())
        marker->setLanguage(tab.spelling == QLatin1String("off") ? QString() : tab.spelling, true);
    return editor;
}

// Says why tabs of the session could not be restored as they were.
void reportLostTabs(MainWindow *window, const SetAside &setAside, const QStringList &notRegular)
{
    if (!setAside.tooLarge.isEmpty())
        window->statusBar()->showMessage(
            MainWindow::tr(
                "Ein gesicherter Tab war größer, als ein Dokument sein kann, und liegt jetzt in „%1“")
                .arg(QDir::toNativeSeparators(setAside.tooLarge.constFirst())),
            8000);
    else if (!setAside.unreadable.isEmpty())
        window->statusBar()->showMessage(
            MainWindow::tr("Ein gesicherter Tab war nicht lesbar und liegt jetzt in „%1“")
                .arg(QDir::toNativeSeparators(setAside.unreadable.constFirst())),
            8000);
    else if (!notRegular.isEmpty())
        window->statusBar()->showMessage(
            MainWindow::tr("Öffnen fehlgeschlagen: „%1“ – %2")
                .arg(QDir::toNativeSeparators(displayFileName(notRegular.constFirst())),
                     RegularFile::notRegularText()),
            8000);
}

Editor *editorWithId(const MainWindow *window, const QString &id)
{
    for (Editor *editor : window->editors()) {
        if (editor->bufferId() == id)
            return editor;
    }
    return nullptr;
}

// What taking over the tabs of windows that are gone has to keep apart.
struct Adoption
{
    QSet<QString> usedIds;
    // Ids whose text the window holds already: restored from their buffer, or needing none.
    QSet<QString> idsWithText;
    // Ids of this window's own tabs that are not loaded yet: whether their buffer holds the
    // text is known only once they are.
    QSet<QString> pendingIds;
    QSet<int> untitledNumbers;
    int nextUntitled = 1;
    // Folders that buffers which could not be restored were moved to.
    SetAside setAside;
    // Files of tabs that were dropped because they are no regular files any more.
    QStringList notRegular;

    int freeUntitledNumber(int wanted)
    {
        int number = wanted;
        if (number < 1 || untitledNumbers.contains(number)) {
            number = qMax(1, nextUntitled);
            while (untitledNumbers.contains(number))
                ++number;
        }
        untitledNumbers.insert(number);
        nextUntitled = qMax(nextUntitled, number + 1);
        return number;
    }
};

// Takes one tab of a window that is gone into this one and returns the editor that shows
// it now, or none when this window holds it already or nothing of it is left. A text that
// has a buffer is never dropped: it goes into the open tab of its file when that tab has
// nothing unsaved of its own, and into a tab of its own otherwise.
Editor *adoptTab(MainWindow *window, const QString &sessionDir, const TabState &tab, Adoption &adoption)
{
    QString id = tab.id;
    if (adoption.pendingIds.remove(tab.id)) {
        QTabWidget *tabs = window->tabWidget();
        for (int index = 0; index < tabs->count(); ++index) {
            auto *pending = qobject_cast<PendingTab *>(tabs->widget(index));
            if (!pending || pending->state().id != tab.id)
                continue;
            const bool hasBuffer = pending->hasBuffer();
            bool fromBuffer = false;
            if (window->loadTab(index, &fromBuffer) && (!hasBuffer || fromBuffer))
                adoption.idsWithText.insert(tab.id);
            break;
        }
    }
    if (adoption.usedIds.contains(tab.id)) {
        // A copy this window's session already holds: an earlier adoption was cut short
        // between its snapshot and the removal of the directory it came from.
        if (adoption.idsWithText.contains(tab.id) || !tab.hasBuffer)
            return nullptr;
        // The copy came back without its buffer (that snapshot could not write it).
        Editor *copy = editorWithId(window, tab.id);
        QString text;
        if (copy && !copy->isLive() && SessionStore::readBuffer(sessionDir, tab.id, &text)) {
            applyBuffer(copy, tab, text);
            placeCaret(copy, tab);
            copy->setSnapshotDirty(true);
            adoption.idsWithText.insert(tab.id);
            return copy;
        }
        id.clear();
    } else if (!tab.path.isEmpty()) {
        if (Editor *open = window->findEditor(tab.path)) {
            if (!tab.hasBuffer)
                return nullptr;
            if (!open->isModified() && !open->isLive()) {
                QString text;
                bool tooLarge = false;
                if (!SessionStore::readBuffer(sessionDir, tab.id, &text, &tooLarge)) {
                    adoption.setAside.add(setAsideUnreadableBuffer(sessionDir, tab.id), tooLarge);
                    return nullptr;
                }
                applyBuffer(open, tab, text);
                if (!tab.language.isEmpty())
                    open->setLanguageOverride(tab.language);
                placeCaret(open, tab);
                // Its buffer keeps the adopted name, so that a repeated adoption knows it.
                open->setBufferId(tab.id);
                open->setSnapshotDirty(true);
                adoption.usedIds.insert(tab.id);
                adoption.idsWithText.insert(tab.id);
                return open;
            }
        }
    }

    bool fromBuffer = false;
    Editor *editor =
        buildTab(window, sessionDir, tab, id, &fromBuffer, &adoption.setAside, &adoption.notRegular);
    if (!editor)
        return nullptr;
    if (tab.path.isEmpty())
        editor->setUntitledNumber(adoption.freeUntitledNumber(tab.untitledNo));
    adoption.usedIds.insert(editor->bufferId());
    if (!tab.hasBuffer || fromBuffer)
        adoption.idsWithText.insert(editor->bufferId());
    window->addEditorTab(editor);
    placeCaret(editor, tab);
    // The text has to reach this window's own buffers before its origin may go.
    editor->setSnapshotDirty(true);
    return editor;
}

} // namespace

// A throttle: a timer that is already running is left alone, so a snapshot follows at most
// snapshotDelayMs after the first change, however long the typing goes on. The window only
// gathers what changed, so the delay need not grow with the documents.
void MainWindow::scheduleSnapshot()
{
    if (m_restoringSession)
        return;
    if (!m_snapshotTimer.isActive())
        m_snapshotTimer.start(m_appSettings.snapshotDelayMs);
}

// What the ledger needs to know of a tab's edits since its last snapshot.
BufferLedger::Edits MainWindow::bufferEdits(const Editor *editor)
{
    const ChangeSpan &span = editor->changeSpan();
    BufferLedger::Edits edits;
    edits.dirty = editor->snapshotDirty();
    edits.changed = span.isChanged();
    edits.spanKnown = span.isKnown();
    edits.changeBytes = span.end() - span.start();
    return edits;
}

// A tab whose file was deleted outside keeps its text in a buffer too.
bool MainWindow::needsBuffer(const Editor *editor)
{
    return editor->isModified() || editor->filePath().isEmpty() || editor->holdsUnsavedText();
}

// What the snapshot writes, taken from the tabs as they are now.
SnapshotJob MainWindow::gatherSnapshot(bool final)
{
    SnapshotJob job;
    job.sessionDir = m_sessionDir;
    job.session.active = m_tabs->currentIndex();
    job.session.nextUntitled = m_nextUntitledNumber;
    int bufferedTabs = 0;

    job.session.tabs.reserve(m_tabs->count());
    for (int tabIndex = 0; tabIndex < m_tabs->count(); ++tabIndex) {
        // A log tab is stored by its path and place; it has no buffer.
        if (auto *view = qobject_cast<LogView *>(m_tabs->widget(tabIndex))) {
            job.session.tabs.append(logTabState(view));
            job.session.tabs.last().filters = m_filters->stateOf(view);
            continue;
        }
        if (auto *pending = qobject_cast<PendingTab *>(m_tabs->widget(tabIndex))) {
            job.session.tabs.append(pending->state());
            if (pending->hasBuffer())
                job.keep.insert(pending->state().id);
            if (pending->holdsUnsavedText())
                ++bufferedTabs;
            continue;
        }
        auto *editor = qobject_cast<Editor *>(m_tabs->widget(tabIndex));
        if (!editor)
            continue;
        TabState tab;
        tab.id = editor->bufferId();
        tab.path = editor->filePath();
        tab.untitledNo = editor->untitledNumber();
        tab.modified = editor->isModified();
        tab.encoding = editor->encodingName();
        tab.bom = editor->hasBom();
        tab.encodingChosen = editor->encodingChosen();
        tab.eol = editor->eolMode();
        tab.language = editor->languageOverride();
        editor->cursorLineIndex(&tab.line, &tab.index);
        tab.firstLine = editor->firstVisibleLine();
        tab.mtime = editor->diskStamp().mtimeMs;
        tab.live = editor->isLive();
        tab.autoScroll = editor->autoScroll();
        tab.bookmarks = editor->bookmarkLines();
        tab.filters = m_filters->stateOf(editor);
        if (const std::optional<Indentation::Style> chosen = editor->chosenIndentation())
            tab.indentation = Indentation::toKey(*chosen);
        if (const SpellMarker *marker = SpellMarker::of(editor); marker && marker->languageChosen())
            tab.spelling = marker->language().isEmpty() ? QStringLiteral("off") : marker->language();
        tab.hasBuffer = needsBuffer(editor);
        // An empty untitled tab has a buffer but nothing unsaved in it: it is not counted.
        if (editor->holdsUnsavedText())
            ++bufferedTabs;

        const BufferLedger::Take take = tab.hasBuffer
                                            ? m_bufferLedger.take(tab.id, bufferEdits(editor), final)
                                            : BufferLedger::Take::Nothing;
        if (take != BufferLedger::Take::Whole)
            editor->dropWholeCopy();
        if (tab.hasBuffer) {
            job.keep.insert(tab.id);
            BufferUpdate update;
            update.id = tab.id;
            if (take == BufferLedger::Take::Change) {
                const ChangeSpan &span = editor->changeSpan();
                if (span.isChanged()) {
                    update.whole = false;
                    m_bufferLedger.tookChange(tab.id, span.end() - span.start());
                    update.change = editor->takeChange();
                    update.resultLength = editor->textLength();
                    job.buffers.append(std::move(update));
                }
            } else if (take == BufferLedger::Take::Whole) {
                // The component's own bytes: no round trip through QString, which would
                // also lose a leading U+FEFF.
                update.text = editor->takeWholeText(&update.finishText);
                update.journal = m_bufferLedger.tookWhole(tab.id, editor->textLength(), final);
                job.buffers.append(std::move(update));
            }
            if (take != BufferLedger::Take::Nothing)
                editor->setSnapshotDirty(false);
        } else {
            // Written in full the next time the tab needs a buffer again.
            editor->setSnapshotDirty(true);
        }
        job.session.tabs.append(tab);
    }
    m_bufferLedger.keepOnly(job.keep);
    m_snapshotBufferedTabs = bufferedTabs;
    return job;
}

// The large texts the next snapshot takes whole are copied out first, a few milliseconds a
// turn with the edits made meanwhile followed, so that no snapshot holds up typing. Until
// then the session on the disk stays as it was: a crash meanwhile restores the last one.
bool MainWindow::copyWholeTexts()
{
    const QDeadlineTimer deadline(2);
    bool copied = true;
    for (Editor *editor : editors()) {
        if (needsBuffer(editor) &&
            m_bufferLedger.take(editor->bufferId(), bufferEdits(editor), false) ==
                BufferLedger::Take::Whole &&
            !editor->copyWholeText(deadline))
            copied = false;
    }
    return copied;
}

void MainWindow::startSnapshot()
{
    if (m_restoringSession)
        return;
    if (!copyWholeTexts()) {
        m_snapshotTimer.start(0);
        return;
    }
    m_snapshotWriter.submit(gatherSnapshot(false));
}

bool MainWindow::takeSnapshot()
{
    return writeSnapshotNow(false);
}

bool MainWindow::takeFinalSnapshot()
{
    return writeSnapshotNow(true);
}

bool MainWindow::writeSnapshotNow(bool final)
{
    if (m_restoringSession)
        return true;
    m_snapshotWriter.submit(gatherSnapshot(final));
    SnapshotResult result = m_snapshotWriter.waitUntilWritten();
    onSnapshotWritten(result);
    // A buffer removed behind the program's back is written again before this returns.
    if (rewritesMissing(result)) {
        m_snapshotWriter.submit(gatherSnapshot(final));
        result = m_snapshotWriter.waitUntilWritten();
        onSnapshotWritten(result);
    }
    return result.ok();
}

void MainWindow::onSnapshotWritten(const SnapshotResult &result)
{
    // A buffer that did not reach the disk is written whole at the next snapshot; the next
    // scheduled event tries again.
    for (const QSet<QString> *lost : {&result.failedBuffers, &result.missingBuffers}) {
        for (const QString &id : *lost) {
            m_bufferLedger.failed(id);
            if (Editor *editor = editorWithId(this, id)) {
                editor->setSnapshotDirty(true);
                editor->forgetChanges();
            }
        }
    }
    if (rewritesMissing(result))
        scheduleSnapshot();
    const bool ok = result.ok();
    // Everything taken from windows that are gone now has a committed copy here.
    if (ok)
        m_sessionOwnership.removeAdopted();
    m_sessionOwnership.setDisposable(ok && !holdsUnsavedText());
    if (!ok)
        m_sessionLabel->setText(tr("Sitzung konnte nicht gesichert werden"));
    else if (m_snapshotBufferedTabs == 0)
        m_sessionLabel->setText(tr("Sitzung gesichert"));
    else
        m_sessionLabel->setText(tr("Sitzung gesichert – %n Tab(s) mit ungespeicherten Änderungen", nullptr,
                                   m_snapshotBufferedTabs));
}

// The window's own session comes first, then the tabs of every window that is gone and
// left a session of its own; the snapshot at the end copies those into this window's
// session and only then removes where they came from.
bool MainWindow::restoreSession()
{
    if (m_sessionOwnership.directory().isEmpty()) {
        m_sessionOwnership.claim(m_dataDir);
        m_sessionDir = m_sessionOwnership.directory();
    }

    const auto setAside = [this](const QString &sessionDir) {
        const QString aside = setAsideUnreadableSession(sessionDir);
        if (!aside.isEmpty())
            statusBar()->showMessage(tr("Die Sitzung war nicht lesbar und liegt jetzt in „%1“")
                                         .arg(QDir::toNativeSeparators(aside)),
                                     8000);
    };

    bool ok = false;
    const SessionData data = SessionStore::readSession(m_sessionDir, &ok);
    if (!ok)
        setAside(m_sessionDir);

    m_restoringSession = true;
    if (!data.tabs.isEmpty())
        m_nextUntitledNumber = qMax(1, data.nextUntitled);
    Adoption adoption;

    const int shownEntry = qBound(0, data.active, qMax(0, int(data.tabs.size()) - 1));
    for (int entry = 0; entry < data.tabs.size(); ++entry) {
        const TabState &tab = data.tabs.at(entry);
        if (tab.logView) {
            restoreLogTab(tab);
            continue;
        }
        // Two entries with one id would share a buffer file and overwrite each other's text.
        const bool duplicateId = adoption.usedIds.contains(tab.id);
        // Only the shown tab is loaded now, and live ones, which follow their file from the
        // start; the others wait until they are shown or their text is wanted.
        if (!duplicateId && !tab.live && entry != shownEntry && SessionStore::isValidTabId(tab.id)) {
            adoption.usedIds.insert(tab.id);
            adoption.pendingIds.insert(tab.id);
            auto *pending = new PendingTab(tab);
            m_tabs->addTab(pending, QString());
            updatePendingTabTitle(pending);
            continue;
        }
        bool fromBuffer = false;
        Editor *editor = buildTab(this, m_sessionDir, tab, duplicateId ? QString() : tab.id, &fromBuffer,
                                  &adoption.setAside, &adoption.notRegular);
        if (!editor)
            continue;
        if (!duplicateId) {
            adoption.usedIds.insert(tab.id);
            if (!tab.hasBuffer || fromBuffer)
                adoption.idsWithText.insert(tab.id);
        }
        addEditorTab(editor);
        placeCaret(editor, tab);
        editor->setSnapshotDirty(!fromBuffer || duplicateId);
        if (fromBuffer && !duplicateId)
            m_bufferLedger.found(tab.id, SessionStore::journalHasRecords(m_sessionDir, tab.id));
    }
    int current = m_tabs->count() > 0 ? qBound(0, data.active, m_tabs->count() - 1) : -1;

    for (int index = 0; index < m_tabs->count(); ++index) {
        if (auto *editor = qobject_cast<Editor *>(m_tabs->widget(index))) {
            if (editor->filePath().isEmpty())
                adoption.untitledNumbers.insert(editor->untitledNumber());
        } else if (auto *pending = qobject_cast<PendingTab *>(m_tabs->widget(index))) {
            if (pending->state().path.isEmpty())
                adoption.untitledNumbers.insert(pending->state().untitledNo);
        }
    }
    adoption.nextUntitled = m_nextUntitledNumber;
    const QStringList orphans = m_sessionOwnership.adoptOrphans();
    for (const QString &orphan : orphans) {
        bool readable = false;
        const SessionData theirs = SessionStore::readSession(orphan, &readable);
        if (!readable) {
            // Its buffers may hold the only copy of a text: set aside like an unreadable
            // session of this window's own, and never removed.
            setAside(orphan);
            m_sessionOwnership.leaveAdopted(orphan);
            continue;
        }
        const int theirActive = qBound(0, theirs.active, qMax(0, int(theirs.tabs.size()) - 1));
        for (int i = 0; i < theirs.tabs.size(); ++i) {
            // A log tab has no buffer to take over: it is opened from its file again.
            if (theirs.tabs.at(i).logView) {
                restoreLogTab(theirs.tabs.at(i));
                continue;
            }
            Editor *editor = adoptTab(this, orphan, theirs.tabs.at(i), adoption);
            if (editor && current < 0 && i == theirActive)
                current = m_tabs->indexOf(editor);
        }
    }
    m_nextUntitledNumber = adoption.nextUntitled;
    reportLostTabs(this, adoption.setAside, adoption.notRegular);

    if (m_tabs->count() == 0) {
        m_restoringSession = false;
        return false;
    }
    restoreTabFilters(data.tabs);
    m_tabs->setCurrentIndex(qMax(0, current));
    m_restoringSession = false;
    loadTab(m_tabs->currentIndex());
    updateLiveTimer();
    takeSnapshot();
    return true;
}

// Only a loaded tab can write its buffer again; a tab not loaded yet whose buffer is gone
// finds out when it loads, and must not make every snapshot start another.
bool MainWindow::rewritesMissing(const SnapshotResult &result) const
{
    return std::any_of(result.missingBuffers.cbegin(), result.missingBuffers.cend(),
                       [this](const QString &id) { return editorWithId(this, id) != nullptr; });
}

bool MainWindow::holdsUnsavedText() const
{
    for (int index = 0; index < m_tabs->count(); ++index) {
        QWidget *widget = m_tabs->widget(index);
        if (auto *editor = qobject_cast<Editor *>(widget); editor && editor->holdsUnsavedText())
            return true;
        if (auto *pending = qobject_cast<PendingTab *>(widget); pending && pending->hasBuffer())
            return true;
    }
    return false;
}

void MainWindow::updatePendingTabTitle(PendingTab *pending)
{
    setTabLabel(m_tabs->indexOf(pending), pending->displayName(), pending->state().path,
                pending->state().modified ? QStringLiteral("  \u25CF") : QString());
}

Editor *MainWindow::loadTab(int index, bool *fromBuffer)
{
    QWidget *widget = m_tabs->widget(index);
    auto *pending = qobject_cast<PendingTab *>(widget);
    if (!pending)
        return qobject_cast<Editor *>(widget);
    const TabState tab = pending->state();
    const bool shown = m_tabs->currentIndex() == index;
    bool textFromBuffer = false;
    SetAside setAside;
    QStringList notRegular;
    Editor *editor = buildTab(this, m_sessionDir, tab, tab.id, &textFromBuffer, &setAside, &notRegular);
    if (fromBuffer)
        *fromBuffer = textFromBuffer;
    // Taking the place of the pending tab moves the current index about; none of those moves
    // is the user's choice of a tab to load.
    const bool wasLoading = std::exchange(m_loadingTab, true);
    if (editor) {
        m_tabs->insertTab(index, editor, QString());
        m_tabs->removeTab(index + 1);
        if (shown)
            m_tabs->setCurrentIndex(index);
        updateTabTitle(editor);
        placeCaret(editor, tab);
        if (!tab.filters.isEmpty())
            m_filters->restore(editor, tab.filters);
        editor->setSnapshotDirty(!textFromBuffer);
        if (textFromBuffer)
            m_bufferLedger.found(tab.id, SessionStore::journalHasRecords(m_sessionDir, tab.id));
        syncWatcher();
    } else {
        m_tabs->removeTab(index);
    }
    m_loadingTab = wasLoading;
    delete pending;
    reportLostTabs(this, setAside, notRegular);
    if (!editor)
        afterTabClosed();
    if (shown && !m_loadingTab)
        loadTab(m_tabs->currentIndex());
    return editor;
}

void MainWindow::loadAllTabs()
{
    for (int index = 0; index < m_tabs->count(); ++index) {
        if (qobject_cast<PendingTab *>(m_tabs->widget(index)) && !loadTab(index))
            --index;
    }
}

} // namespace velnora
