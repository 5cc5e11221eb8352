#include "session/snapshotwriter.h"

#include "session/bufferjournal.h"

#include <QMetaObject>

namespace velnora {

namespace {

// A later job replaces the session and its keep set; buffer updates pile up in order, except
// that a whole text makes everything before it for that tab unnecessary.
void merge(SnapshotJob *pending, SnapshotJob &&next)
{
    for (BufferUpdate &update : next.buffers) {
        if (update.whole) {
            pending->buffers.removeIf(
                [&update](const BufferUpdate &earlier) { return earlier.id == update.id; });
        }
        pending->buffers.append(std::move(update));
    }
    pending->sessionDir = std::move(next.sessionDir);
    pending->session = std::move(next.session);
    pending->keep = std::move(next.keep);
}

} // namespace

SnapshotWriter::SnapshotWriter(QObject *parent)
    : QObject(parent)
    , m_thread([this] { run(); })
{
}

SnapshotWriter::~SnapshotWriter()
{
    {
        std::lock_guard lock(m_mutex);
        m_stopping = true;
    }
    m_wake.notify_all();
    m_thread.join();
}

void SnapshotWriter::submit(SnapshotJob job)
{
    {
        std::lock_guard lock(m_mutex);
        if (m_hasPending)
            merge(&m_pending, std::move(job));
        else
            m_pending = std::move(job);
        m_hasPending = true;
    }
    m_wake.notify_all();
}

SnapshotResult SnapshotWriter::waitUntilWritten()
{
    std::unique_lock lock(m_mutex);
    m_idle.wait(lock, [this] { return !m_hasPending && !m_busy; });
    return m_last;
}

bool SnapshotWriter::isWriting() const
{
    std::lock_guard lock(m_mutex);
    return m_hasPending || m_busy;
}

void SnapshotWriter::run()
{
    for (;;) {
        SnapshotJob job;
        {
            std::unique_lock lock(m_mutex);
            m_wake.wait(lock, [this] { return m_hasPending || m_stopping; });
            if (!m_hasPending)
                return;
            job = std::move(m_pending);
            m_pending = SnapshotJob();
            m_hasPending = false;
            m_busy = true;
        }
        const SnapshotResult result = write(job);
        {
            std::lock_guard lock(m_mutex);
            m_last = result;
            m_busy = false;
        }
        m_idle.notify_all();
        QMetaObject::invokeMethod(
            this, [this, result] { Q_EMIT written(result); }, Qt::QueuedConnection);
    }
}

SnapshotResult SnapshotWriter::write(SnapshotJob &job)
{
    SnapshotResult result;
    for (BufferUpdate &update : job.buffers) {
        if (update.finishText) {
            update.finishText(update.text);
            update.finishText = nullptr;
        }
        // Only tabs the session still names; a closed tab's text is not wanted any more.
        if (job.keep.contains(update.id) && !writeBuffer(job.sessionDir, update)) {
            m_journals.remove(update.id);
            result.failedBuffers.insert(update.id);
        }
    }
    result.sessionWritten = SessionStore::writeSession(job.sessionDir, job.session);
    // Without a new session file the old one still names its buffers; they must stay.
    if (result.sessionWritten) {
        const QSet<QString> present = SessionStore::removeStaleBuffers(job.sessionDir, job.keep);
        for (const QString &id : std::as_const(job.keep)) {
            if (!present.contains(id) && !result.failedBuffers.contains(id)) {
                m_journals.remove(id);
                result.missingBuffers.insert(id);
            }
        }
        m_journals.removeIf(
            [&job](QHash<QString, Journal>::iterator entry) { return !job.keep.contains(entry.key()); });
    }
    return result;
}

bool SnapshotWriter::writeBuffer(const QString &sessionDir, const BufferUpdate &update)
{
    if (update.whole) {
        if (!update.journal) {
            m_journals.remove(update.id);
            return SessionStore::writeBufferUtf8(sessionDir, update.id, update.text);
        }
        Journal journal;
        if (!SessionStore::writeBufferWithJournal(sessionDir, update.id, update.text, &journal.baseChecksum))
            return false;
        m_journals.insert(update.id, journal);
        return true;
    }
    // A change means something only after the text it was made to: a journal that failed or
    // was never started here takes none, and the tab is written whole next time.
    const auto journal = m_journals.constFind(update.id);
    if (journal == m_journals.cend())
        return false;
    return SessionStore::appendToJournal(
        sessionDir, update.id,
        BufferJournal::record(update.change, update.resultLength, journal->baseChecksum));
}

} // namespace velnora
