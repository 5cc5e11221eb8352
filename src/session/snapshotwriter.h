#pragma once

#include "session/sessionstore.h"
#include "text/changespan.h"

#include <QHash>
#include <QObject>
#include <QSet>

#include <condition_variable>
#include <functional>
#include <mutex>
#include <thread>

namespace velnora {

// What one tab's buffer needs written: its whole text, or one change since its last write.
struct BufferUpdate
{
    QString id;
    bool whole = true;
    // Whole: the buffer starts a journal that later changes are appended to; otherwise the
    // buffer stands alone (small texts, and the final snapshot, which an older reader of the
    // session can then read as it is).
    bool journal = false;
    QByteArray text;
    // Run on the writer's thread before a whole text is written, for what the window's thread
    // should not spend its time on (taking the display's cuts out of a long text).
    std::function<void(QByteArray &)> finishText;
    TextChange change;
    qint64 resultLength = 0;
};

// Everything a snapshot writes, gathered by the window and taken to the disk elsewhere.
struct SnapshotJob
{
    QString sessionDir;
    SessionData session;
    QList<BufferUpdate> buffers;
    // The ids whose buffers the session names.
    QSet<QString> keep;
};

struct SnapshotResult
{
    bool sessionWritten = false;
    // Buffers that could not be written: their tabs must be written whole next time.
    QSet<QString> failedBuffers;
    // Buffers the session names that were not there after it was written (removed behind
    // the program's back): their tabs must be written whole again.
    QSet<QString> missingBuffers;
    bool ok() const { return sessionWritten && failedBuffers.isEmpty(); }
};

// Writes snapshots on a thread of its own, in the order that keeps a crash harmless: the
// buffers, then the session file, then the removal of stale buffers. A job handed over
// while another is being written waits and takes in any that follow, so the disk sees the
// latest session once, with every buffer change in the order it was made.
class SnapshotWriter : public QObject
{
    Q_OBJECT

public:
    explicit SnapshotWriter(QObject *parent = nullptr);
    // Writes what is still waiting before it returns.
    ~SnapshotWriter() override;

    void submit(SnapshotJob job);
    // Blocks until everything handed over is written; the result of the last job.
    SnapshotResult waitUntilWritten();
    bool isWriting() const;

Q_SIGNALS:
    // In the thread the writer belongs to, after each job.
    void written(const velnora::SnapshotResult &result);

private:
    struct Journal
    {
        quint32 baseChecksum = 0;
    };

    void run();
    SnapshotResult write(SnapshotJob &job);
    bool writeBuffer(const QString &sessionDir, const BufferUpdate &update);

    mutable std::mutex m_mutex;
    std::condition_variable m_wake;
    std::condition_variable m_idle;
    bool m_hasPending = false;
    bool m_busy = false;
    bool m_stopping = false;
    SnapshotJob m_pending;
    SnapshotResult m_last;
    // The journals this writer started, by tab id: only those take records. Touched only by
    // the writing thread.
    QHash<QString, Journal> m_journals;
    std::thread m_thread;
};

} // namespace velnora
