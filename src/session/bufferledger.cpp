/*
 * Keeps a map from buffer id to what the session folder should hold; take reads it to size the
 * next snapshot, and the other methods update it as buffers are found, written or lost.
 */
#include "session/bufferledger.h"

#include "session/bufferjournal.h"

namespace velnora {

BufferLedger::Take BufferLedger::take(const QString &id, const Edits &edits, bool final) const
{
    const auto buffer = m_buffers.constFind(id);
    const bool onDisk = buffer != m_buffers.cend();
    // Even an unedited buffer is rewritten at the final snapshot if its journal holds records.
    const bool compact =
        final && onDisk && (buffer->journal ? buffer->journalBytes > 0 : buffer->earlierRecords);
    if (!edits.dirty && !edits.changed && onDisk && !compact)
        return Take::Nothing;
    const qint64 recordBytes = edits.changeBytes + BufferJournal::recordOverhead;
    // A base of 262144 bytes allows 32768 bytes of records, each one's overhead included.
    const bool asRecord = !final && onDisk && buffer->journal && edits.spanKnown &&
                          buffer->journalBytes + recordBytes <= buffer->baseBytes / 8;
    return asRecord ? Take::Change : Take::Whole;
}

void BufferLedger::found(const QString &id, bool journalHasRecords)
{
    // journal stays false, so the first edit after a restore takes the whole text.
    Buffer buffer;
    buffer.earlierRecords = journalHasRecords;
    m_buffers.insert(id, buffer);
}

bool BufferLedger::tookWhole(const QString &id, qint64 length, bool final)
{
    Buffer buffer;
    buffer.journal = !final && length >= journalFromBytes;
    buffer.baseBytes = length;
    m_buffers.insert(id, buffer);
    return buffer.journal;
}

void BufferLedger::tookChange(const QString &id, qint64 changeBytes)
{
    const auto buffer = m_buffers.find(id);
    if (buffer != m_buffers.end())
        buffer->journalBytes += changeBytes + BufferJournal::recordOverhead;
}

void BufferLedger::failed(const QString &id)
{
    // Without an entry, take returns Whole even for an unedited text.
    m_buffers.remove(id);
}

void BufferLedger::keepOnly(const QSet<QString> &ids)
{
    m_buffers.removeIf([&ids](QHash<QString, Buffer>::iterator entry) { return !ids.contains(entry.key()); });
}

} // namespace velnora
