#pragma once

#include "text/changespan.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QtGlobal>

namespace velnora::BufferJournal {

// The edits made to a buffer file's text since the file was last written whole, appended
// one record at a time so that a snapshot of a large document costs what changed, not what
// the document holds.
//
// The journal starts with a header naming the buffer it belongs to (its length and
// checksum): a buffer written anew leaves an older journal behind only until the journal is
// replaced, and that journal then names another text and is ignored. Each record carries a
// checksum, seeded with the buffer's, over its fields and bytes; replay stops at the first
// record that is cut short, fails its checksum or does not fit the text, so a record torn by
// a crash is dropped whole, never half applied, and everything before it stays.

// CRC-32 (the polynomial of zlib and PNG), continued from crc.
quint32 checksum(QByteArrayView bytes, quint32 crc = 0);

constexpr qsizetype headerSize = 24;
// The bytes a record takes besides its inserted text.
constexpr qsizetype recordOverhead = 36;

QByteArray header(qint64 baseLength, quint32 baseChecksum);
// The record of one change; resultLength is the text's length after it, checked at replay.
QByteArray record(const TextChange &change, qint64 resultLength, quint32 baseChecksum);

struct Replay
{
    // The journal belongs to the text it was replayed on.
    bool matches = false;
    int applied = 0;
    // Where the good records end: what follows is torn or garbage.
    qsizetype goodBytes = 0;
};

// Applies the journal's records to text, which must be the buffer the journal was started
// for; otherwise text stays as it was and matches is false.
Replay replay(QByteArray *text, QByteArrayView journal);

} // namespace velnora::BufferJournal
