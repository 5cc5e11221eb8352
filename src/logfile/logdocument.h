#pragma once

#include "logfile/filereader.h"
#include "logfile/lineindex.h"
#include "logfile/logencoding.h"

#include <QByteArray>
#include <QObject>
#include <QString>
#include <QTimer>

#include <memory>

namespace velnora {

class IndexJob;

// A log file shown without being loaded: the bytes stay on disk and are read where they are
// shown, a line index is counted on worker threads, and a followed file's growth is indexed
// by its appended bytes alone. Everything here also works while the lines are still being
// counted, by byte offsets.
class LogDocument : public QObject
{
    Q_OBJECT

public:
    explicit LogDocument(QObject *parent = nullptr);
    ~LogDocument() override;

    // Opens path and starts counting its lines. encodingKey (TextCodec's "name|bom") forces an
    // encoding; empty detects it by the editor's rules.
    bool open(const QString &path, QString *errorText = nullptr, const QString &encodingKey = {});
    QString path() const { return m_path; }
    const LogEncoding &encoding() const { return m_encoding; }
    QString encodingKey() const;
    bool encodingForced() const { return m_encodingForced; }

    // The size taken in: lines are known up to here once counting is done.
    qint64 size() const { return m_size; }
    qint64 dataStart() const { return m_encoding.dataStart; }
    bool isCounting() const { return m_job != nullptr; }
    int countingPercent() const;
    // Lines counted; all of them once isCounting() is false.
    qint64 lineCount() const;
    // The start of line (0-based), or -1 while it is not counted.
    qint64 lineStart(qint64 line) const;
    // The line holding offset, or -1 while it is not counted.
    qint64 lineOf(qint64 offset) const;
    qint64 indexBytes() const;

    QByteArray read(qint64 offset, qint64 length) const { return m_reader->read(offset, length); }
    // For work on other threads (a search); it stays valid while they hold it.
    std::shared_ptr<const FileReader> reader() const { return m_reader; }

    // A row is a line, or a piece of a line over rowBytes.
    struct Row
    {
        qint64 start = 0;
        qint64 end = 0;   // where the text ends, before any line break
        qint64 next = -1; // the next row's start, -1 after the last
        bool lineEnds = true;
    };
    static constexpr qint64 rowBytes = 16 * 1024;
    Row row(qint64 rowStart) const;
    // The row before rowStart, or -1 at the top.
    qint64 previousRow(qint64 rowStart) const;
    // The start of the row that holds offset.
    qint64 rowStartAt(qint64 offset) const;
    // The start of the line that holds offset, with or without the index.
    qint64 lineStartAt(qint64 offset) const;
    QString text(qint64 from, qint64 to) const;
    // The text of a line without its break, or a null string past the end (for tests and copy).
    QString lineText(qint64 line) const;

    enum class Change { Unchanged, Appended, Truncated, Replaced, Missing };
    // Compares the file with what was taken in: growth is indexed, a cut or a rewrite (size,
    // head hash, another file under the path) counts the lines afresh.
    Change refresh();
    void setFollowing(bool following);
    bool isFollowing() const { return m_following; }

    static int indexThreads();

signals:
    void countingProgress(int percent);
    void counted();
    // New lines at the end are counted (a followed file grew).
    void appended();
    // The file was cut or replaced: every position is void, the lines are counted afresh.
    void reset(LogDocument::Change why);
    void missing();

private:
    bool openReader(QString *errorText);
    void startCounting(qint64 from, qint64 to);
    void finishCounting(quint64 generation);
    void takeAppended(qint64 newSize);
    quint64 headHash(qint64 length) const;
    qint64 scanLineStart(qint64 offset) const;
    qint64 rowGridStart(qint64 lineStart, qint64 piece) const;
    qint64 longLineStart(qint64 offset) const;

    QString m_path;
    QString m_forcedKey;
    bool m_encodingForced = false;
    std::shared_ptr<FileReader> m_reader;
    FileReader::Identity m_identity;
    LogEncoding m_encoding;
    qint64 m_size = 0;
    qint64 m_hashedHead = 0;
    quint64 m_headHash = 0;
    LineIndex m_index;
    qint64 m_countedEnd = 0;
    std::unique_ptr<IndexJob> m_job;
    quint64 m_generation = 0;
    QTimer m_progressTimer;
    QTimer m_pollTimer;
    bool m_following = false;
    bool m_reportedMissing = false;
    // The line the last rows were cut from, and how far it is known to hold no break.
    struct LongLine
    {
        qint64 start = -1;
        qint64 reached = -1;
    };
    mutable LongLine m_longLine;
};

} // namespace velnora
