#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "session/sessionstore.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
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

} // namespace

// A throttle: a timer that is already running is left alone, so a snapshot follows at most
// snapshotDelayMs after the first change, however long the typing goes on.
void MainWindow::scheduleSnapshot()
{
    if (m_restoringSession)
        return;
    if (!m_snapshotTimer.isActive())
        m_snapshotTimer.start(m_appSettings.snapshotDelayMs);
}

// Buffers are written before the session file and stale buffers removed after it, so a
// crash at any point leaves a session whose buffers hold complete texts: every file is
// replaced by a rename, and a buffer the old session still names is never deleted before
// the new session file is in place.
bool MainWindow::takeSnapshot()
{
    if (m_restoringSession)
        return true;

    SessionData data;
    data.active = m_tabs->currentIndex();
    data.nextUntitled = m_nextUntitledNumber;
    QSet<QString> keep;
    bool allBuffersWritten = true;
    int bufferedTabs = 0;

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
        tab.hasBuffer = tab.modified || tab.path.isEmpty();

        if (tab.hasBuffer) {
            keep.insert(tab.id);
            ++bufferedTabs;
            if (editor->snapshotDirty() || !SessionStore::bufferExists(m_sessionDir, tab.id)) {
                // The component's own bytes: no round trip through QString, which would also
                // lose a leading U+FEFF.
                if (SessionStore::writeBufferUtf8(m_sessionDir, tab.id, editor->utf8Text()))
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
    if (!ok)
        m_sessionLabel->setText(tr("Sitzung konnte nicht gesichert werden"));
    else if (bufferedTabs == 0)
        m_sessionLabel->setText(tr("Sitzung gesichert"));
    else
        m_sessionLabel->setText(
            tr("Sitzung gesichert – %n Tab(s) mit ungespeicherten Änderungen", nullptr, bufferedTabs));
    return ok;
}

bool MainWindow::restoreSession()
{
    bool ok = false;
    const SessionData data = SessionStore::readSession(m_sessionDir, &ok);
    if (!ok) {
        const QString aside = setAsideUnreadableSession(m_sessionDir);
        if (!aside.isEmpty())
            statusBar()->showMessage(tr("Die Sitzung war nicht lesbar und liegt jetzt in „%1“")
                                         .arg(QDir::toNativeSeparators(aside)),
                                     8000);
        return false;
    }
    if (data.tabs.isEmpty())
        return false;

    m_restoringSession = true;
    m_nextUntitledNumber = qMax(1, data.nextUntitled);
    // Two entries with one id would share a buffer file and overwrite each other's text.
    QSet<QString> usedIds;

    for (const TabState &tab : data.tabs) {
        QString bufferText;
        const bool haveBuffer = tab.hasBuffer && SessionStore::readBuffer(m_sessionDir, tab.id, &bufferText);
        const bool fileExists = !tab.path.isEmpty() && QFileInfo::exists(tab.path);
        if (!tab.path.isEmpty() && !fileExists && !haveBuffer)
            continue;

        Editor *editor = createEditor();
        const bool duplicateId = usedIds.contains(tab.id);
        if (!duplicateId) {
            editor->setBufferId(tab.id);
            usedIds.insert(tab.id);
        }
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
                    continue;
                }
                editor->setFilePath(tab.path);
            }
            if (haveBuffer) {
                editor->setEncoding(tab.encoding, tab.bom);
                editor->setLineEnding(qBound(EolCrLf, tab.eol, EolCr), false);
                // An ordinary edit on top of the file's text: one undo shows the disk content.
                editor->replaceAllText(bufferText);
                if (fileExists && tab.mtime > 0)
                    editor->setDiskStamp(tab.mtime, -1);
            }
        }

        if (!tab.language.isEmpty())
            editor->setLanguageOverride(tab.language);
        addEditorTab(editor);
        if (editor->isLive() && editor->autoScroll()) {
            editor->scrollToEnd();
        } else {
            editor->setCursorLineIndex(qMax(0, tab.line), qMax(0, tab.index));
            editor->setFirstVisibleLine(qMax(0, tab.firstLine));
        }
        editor->setSnapshotDirty(!haveBuffer || duplicateId);
    }

    if (m_tabs->count() == 0) {
        m_restoringSession = false;
        return false;
    }
    m_tabs->setCurrentIndex(qBound(0, data.active, m_tabs->count() - 1));
    m_restoringSession = false;
    updateLiveTimer();
    takeSnapshot();
    return true;
}

} // namespace velnora
