#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "session/sessionownership.h"
#include "session/sessionstore.h"

#include <QDateTime>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLabel>
#include <QScopeGuard>
#include <QSet>
#include <QStatusBar>
#include <QTabWidget>

namespace velnora {

namespace {

// A session file that cannot be read (garbled, cut short, from a newer version) still names
// buffers that may hold the only copy of unsaved text, and the next snapshot would delete
// them as stale. The file and its buffers move to a folder of their own instead; the empty
// string when there was nothing to move or it could not be moved.
QString setAsideUnreadableSession(const QString &sessionDir)
{
    const QString sessionFile = SessionStore::sessionFilePath(sessionDir);
    if (!QFileInfo::exists(sessionFile))
        return {};
    const QString aside = sessionDir + QStringLiteral("/unreadable-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (!QDir().mkpath(aside) || !QFile::rename(sessionFile, aside + QStringLiteral("/session.json")))
        return {};
    const QString buffers = SessionStore::buffersDirPath(sessionDir);
    if (QFileInfo::exists(buffers))
        QDir().rename(buffers, aside + QStringLiteral("/buffers"));
    return aside;
}

// A buffer that exists but cannot be read may still hold the only copy of a text; the next
// snapshot would delete it as stale or write the tab's other text over it. It moves aside
// instead, like an unreadable session; the folder it went to, or empty when it stayed.
QString setAsideUnreadableBuffer(const QString &sessionDir, const QString &id)
{
    const QString buffer = SessionStore::bufferFilePath(sessionDir, id);
    if (buffer.isEmpty() || !QFileInfo::exists(buffer))
        return {};
    const QString aside = sessionDir + QStringLiteral("/unreadable-") +
                          QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
    if (!QDir().mkpath(aside + QStringLiteral("/buffers")) ||
        !QFile::rename(buffer, aside + QStringLiteral("/buffers/") + QFileInfo(buffer).fileName()))
        return {};
    return aside;
}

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
    editor->replaceAllText(text);
    // The stamp the text was based on: an edit of the file made since then shows as an
    // external change.
    if (!tab.path.isEmpty() && tab.mtime > 0 && QFileInfo::exists(tab.path))
        editor->setDiskStamp(tab.mtime, -1);
}

// The editor of one stored tab, not yet added to the window, or none when nothing of the
// tab is left (its file is gone and no buffer holds its text). An empty id keeps the
// editor's fresh one.
Editor *buildTab(MainWindow *window, const QString &sessionDir, const TabState &tab, const QString &id,
                 bool *fromBuffer, QStringList *setAside)
{
    QString bufferText;
    const bool haveBuffer = tab.hasBuffer && SessionStore::readBuffer(sessionDir, tab.id, &bufferText);
    *fromBuffer = haveBuffer;
    if (tab.hasBuffer && !haveBuffer) {
        if (const QString aside = setAsideUnreadableBuffer(sessionDir, tab.id); !aside.isEmpty())
            setAside->append(aside);
    }
    const bool fileExists = !tab.path.isEmpty() && QFileInfo::exists(tab.path);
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
                delete editor;
                return nullptr;
            }
            editor->setFilePath(tab.path);
        }
        if (haveBuffer)
            applyBuffer(editor, tab, bufferText);
    }
    if (!tab.language.isEmpty())
        editor->setLanguageOverride(tab.language);
    return editor;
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
    QSet<int> untitledNumbers;
    int nextUntitled = 1;
    // Folders that unreadable buffers were moved to.
    QStringList setAside;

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
                if (!SessionStore::readBuffer(sessionDir, tab.id, &text)) {
                    if (const QString aside = setAsideUnreadableBuffer(sessionDir, tab.id); !aside.isEmpty())
                        adoption.setAside.append(aside);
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
    Editor *editor = buildTab(window, sessionDir, tab, id, &fromBuffer, &adoption.setAside);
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
// snapshotDelayMs after the first change, however long the typing goes on.
void MainWindow::scheduleSnapshot()
{
    if (m_restoringSession)
        return;
    // Rewriting a large unsaved document takes long (about a second for 200 MB, synced to the
    // disk); taken every 1.5 s it would freeze typing most of the time. The delay grows so
    // that snapshots take at most a fifth of the time; closing the window always takes one.
    if (!m_snapshotTimer.isActive())
        m_snapshotTimer.start(
            int(qMin<qint64>(qMax<qint64>(m_appSettings.snapshotDelayMs, 4 * m_lastSnapshotMs), 60000)));
}

// Buffers are written before the session file and stale buffers removed after it, so a
// crash at any point leaves a session whose buffers hold complete texts: every file is
// replaced by a rename, and a buffer the old session still names is never deleted before
// the new session file is in place.
bool MainWindow::takeSnapshot()
{
    if (m_restoringSession)
        return true;
    QElapsedTimer clock;
    clock.start();
    // Only a snapshot that rewrote a lot of text stretches the delay: a small one that took
    // long because the disk was busy says nothing about the next one.
    constexpr qsizetype largeSnapshotBytes = 16 * 1024 * 1024;
    qsizetype bufferBytesWritten = 0;
    const auto measure = qScopeGuard([this, &clock, &bufferBytesWritten] {
        m_lastSnapshotMs = bufferBytesWritten >= largeSnapshotBytes ? clock.elapsed() : 0;
    });

    SessionData data;
    data.active = m_tabs->currentIndex();
    data.nextUntitled = m_nextUntitledNumber;
    QSet<QString> keep;
    bool allBuffersWritten = true;
    int bufferedTabs = 0;
    bool unsaved = false;

    const QList<Editor *> tabEditors = editors();
    data.tabs.reserve(tabEditors.size());
    for (Editor *editor : tabEditors) {
        TabState tab;
        tab.id = editor->bufferId();
        tab.path = editor->filePath();
        tab.untitledNo = editor->untitledNumber();
        tab.modified = editor->isModified();
        tab.encoding = editor->encodingName();
        tab.bom = editor->hasBom();
        tab.eol = editor->eolMode();
        tab.language = editor->languageOverride();
        editor->cursorLineIndex(&tab.line, &tab.index);
        tab.firstLine = editor->firstVisibleLine();
        tab.mtime = editor->diskMTimeMs();
        tab.live = editor->isLive();
        tab.autoScroll = editor->autoScroll();
        // A tab whose file was deleted outside keeps its text in a buffer too.
        const bool holdsUnsaved = editor->holdsUnsavedText();
        tab.hasBuffer = tab.modified || tab.path.isEmpty() || holdsUnsaved;
        if (holdsUnsaved) {
            unsaved = true;
            // An empty untitled tab has a buffer but nothing unsaved in it: it is not counted.
            ++bufferedTabs;
        }

        if (tab.hasBuffer) {
            keep.insert(tab.id);
            if (editor->snapshotDirty() || !SessionStore::bufferExists(m_sessionDir, tab.id)) {
                // The component's own bytes: no round trip through QString, which would also
                // lose a leading U+FEFF.
                const QByteArray bytes = editor->utf8Text();
                bufferBytesWritten += bytes.size();
                if (SessionStore::writeBufferUtf8(m_sessionDir, tab.id, bytes))
                    editor->setSnapshotDirty(false);
                else
                    allBuffersWritten = false;
            }
        } else {
            // Written in full the next time the tab needs a buffer again.
            editor->setSnapshotDirty(true);
        }
        data.tabs.append(tab);
    }

    const bool sessionWritten = SessionStore::writeSession(m_sessionDir, data);
    // Without a new session file the old one still names its buffers; they must stay.
    if (sessionWritten)
        SessionStore::removeStaleBuffers(m_sessionDir, keep);

    const bool ok = sessionWritten && allBuffersWritten;
    // Everything taken from windows that are gone now has a committed copy here.
    if (ok)
        m_sessionOwnership.removeAdopted();
    m_sessionOwnership.setDisposable(ok && !unsaved);
    if (!ok)
        m_sessionLabel->setText(tr("Sitzung konnte nicht gesichert werden"));
    else if (bufferedTabs == 0)
        m_sessionLabel->setText(tr("Sitzung gesichert"));
    else
        m_sessionLabel->setText(
            tr("Sitzung gesichert – %n Tab(s) mit ungespeicherten Änderungen", nullptr, bufferedTabs));
    return ok;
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

    for (const TabState &tab : data.tabs) {
        // Two entries with one id would share a buffer file and overwrite each other's text.
        const bool duplicateId = adoption.usedIds.contains(tab.id);
        bool fromBuffer = false;
        Editor *editor = buildTab(this, m_sessionDir, tab, duplicateId ? QString() : tab.id, &fromBuffer,
                                  &adoption.setAside);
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
    }
    int current = m_tabs->count() > 0 ? qBound(0, data.active, m_tabs->count() - 1) : -1;

    for (Editor *editor : editors()) {
        if (editor->filePath().isEmpty())
            adoption.untitledNumbers.insert(editor->untitledNumber());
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
            Editor *editor = adoptTab(this, orphan, theirs.tabs.at(i), adoption);
            if (editor && current < 0 && i == theirActive)
                current = m_tabs->indexOf(editor);
        }
    }
    m_nextUntitledNumber = adoption.nextUntitled;
    if (!adoption.setAside.isEmpty())
        statusBar()->showMessage(tr("Ein gesicherter Tab war nicht lesbar und liegt jetzt in „%1“")
                                     .arg(QDir::toNativeSeparators(adoption.setAside.constFirst())),
                                 8000);

    if (m_tabs->count() == 0) {
        m_restoringSession = false;
        return false;
    }
    m_tabs->setCurrentIndex(qMax(0, current));
    m_restoringSession = false;
    updateLiveTimer();
    takeSnapshot();
    return true;
}

} // namespace velnora
