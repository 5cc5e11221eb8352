#pragma once

#include <QHash>
#include <QSet>
#include <QString>

namespace velnora {

// What the session folder holds of each tab's buffer, and what the next snapshot therefore
// takes of it: nothing new, one journal record of the stretch the edits touched, or the
// whole text. It learns the folder's state from what it is told (what a restore found, what
// was handed to the writer, what failed) and never looks at the disk: a snapshot costs no
// file checks on the window's thread.
class BufferLedger
{
public:
    enum class Take { Nothing, Change, Whole };

    // Below this size a buffer is simply written whole each time: it costs next to nothing,
    // and the session stays plain files that any version reads.
    static constexpr qint64 journalFromBytes = 256 * 1024;

    // What a tab's text did since its last snapshot.
    struct Edits
    {
        // The text changed (or must be written anew, after a failed write).
        bool dirty = false;
        // The change span holds edits; it can know of an edit before the text's change
        // notice arrives (an undo from a menu reports it only from the event loop).
        bool changed = false;
        // The edits lie within one known stretch of changeBytes.
        bool spanKnown = false;
        qint64 changeBytes = 0;
    };

    // A buffer with a journal gets one record per snapshot until the journal would pass an
    // eighth of the text it started from; then, and for every other changed buffer, the
    // whole text is taken. The final snapshot leaves no journal behind, so that the next
    // start reads plain buffers.
    Take take(const QString &id, const Edits &edits, bool final) const;

    // The session folder held this buffer at the start, its journal with or without records.
    void found(const QString &id, bool journalHasRecords);
    // The whole text, length bytes, went to the writer; true when it starts a journal.
    bool tookWhole(const QString &id, qint64 length, bool final);
    // One record went to the writer.
    void tookChange(const QString &id, qint64 changeBytes);
    // The buffer did not reach the disk: its text is taken whole next time.
    void failed(const QString &id);
    // The session names only these buffers now; the writer removes the others.
    void keepOnly(const QSet<QString> &ids);

    bool holds(const QString &id) const { return m_buffers.contains(id); }

private:
    struct Buffer
    {
        // A journal this run started: the length it was started for and what was appended.
        bool journal = false;
        qint64 baseBytes = 0;
        qint64 journalBytes = 0;
        // A journal left by an earlier run that still holds records.
        bool earlierRecords = false;
    };
    QHash<QString, Buffer> m_buffers;
};

} // namespace velnora
