#pragma once

#include <QList>
#include <QtGlobal>

#include <vector>

namespace velnora {

// The byte offsets where lines start, in increasing order, compressed: each block of lines
// keeps its first offset in full and the rest as deltas. The block being filled holds them
// as variable-length numbers (a line of under 128 bytes costs one byte, one under 16 KiB
// two); a full block packs them into as few bits as its range of line lengths needs, when
// that is smaller. Not thread-safe; the owner locks.
class LineIndex
{
public:
    void append(qint64 lineStart);
    // Takes the line starts of an index of the bytes after this one's, moving its blocks.
    void appendIndex(LineIndex &&later);
    // Forgets the last line start (a lone CR that an appended LF turned into CR LF).
    void removeLast();
    void clear();

    qint64 lineCount() const { return m_lineCount; }
    bool isEmpty() const { return m_lineCount == 0; }
    // The start of line (0-based, < lineCount()).
    qint64 lineStart(qint64 line) const;
    qint64 lastStart() const { return m_lastStart; }
    // The last line whose start is at or before offset; 0 when none is.
    qint64 lineOf(qint64 offset) const;
    // What the index holds in memory.
    qint64 bytesUsed() const;

    static constexpr int linesPerBlock = 4096;

private:
    struct Block
    {
        qint64 firstLine = 0;
        qint64 firstStart = 0;
        int count = 0;
        // Bits per packed delta above minDelta; varintWidth while the deltas are varints.
        quint8 width = varintWidth;
        quint64 minDelta = 0;
        std::vector<quint8> deltas;
    };
    static constexpr quint8 varintWidth = 0xFF;
    class DeltaReader;

    static void seal(Block &block);
    static void unseal(Block &block);

    QList<Block> m_blocks;
    qint64 m_lineCount = 0;
    qint64 m_lastStart = -1;
};

} // namespace velnora
