/*
 * Stores increasing line offsets in blocks and finds them again by line or by offset. New starts
 * go into the last block as varints; when another block follows, seal repacks the deltas into
 * fixed-width bits if that saves memory. Lookups search the blocks by their first line or first
 * offset, then add up deltas through DeltaReader, which hides the encoding. The line count and
 * last start are kept beside the blocks and must change together with them.
 */
#include "logfile/lineindex.h"

#include <QtEndian>

#include <algorithm>
#include <bit>
#include <cstring>

namespace velnora {

namespace {

// Writes seven bits per byte, lowest first, with the high bit meaning that more follow: 300
// becomes 0xAC 0x02.
void putVarint(std::vector<quint8> &out, quint64 value)
{
    while (value >= 0x80) {
        out.push_back(quint8(value | 0x80));
        value >>= 7;
    }
    out.push_back(quint8(value));
}

// Moves in past the number. No end is checked, so callers must ask for no more than the count - 1
// deltas a block holds.
quint64 takeVarint(const quint8 *&in)
{
    quint64 value = 0;
    int shift = 0;
    while (*in & 0x80) {
        value |= quint64(*in++ & 0x7F) << shift;
        shift += 7;
    }
    value |= quint64(*in++) << shift;
    return value;
}

} // namespace

// Hands out the deltas of a block one after another, in either encoding.
class LineIndex::DeltaReader
{
public:
    // Keeps a reference and a pointer into the block, so the block must not change while it is
    // being read.
    explicit DeltaReader(const Block &block)
        : m_block(block)
        , m_in(block.deltas.data())
    {
    }

    quint64 next()
    {
        if (m_block.width == varintWidth)
            return takeVarint(m_in);
        // Width 0 means that all deltas are equal, so minDelta alone is the answer.
        if (m_block.width == 0)
            return m_block.minDelta;
        quint64 word;
        // Loads eight bytes from the byte holding the first bit and shifts off the earlier bits.
        // With width 5 the third delta starts at bit 10: byte 1, shifted by 2, masked with 31.
        std::memcpy(&word, m_block.deltas.data() + m_bit / 8, sizeof word);
        word = qFromLittleEndian(word) >> (m_bit % 8);
        m_bit += m_block.width;
        return m_block.minDelta + (word & ((quint64(1) << m_block.width) - 1));
    }

private:
    const Block &m_block;
    const quint8 *m_in;
    quint64 m_bit = 0;
};

void LineIndex::seal(Block &block)
{
    // A block with one line has no deltas, and one already packed needs no second packing.
    if (block.width != varintWidth || block.count < 2) {
        block.deltas.shrink_to_fit();
        return;
    }
    std::vector<quint64> values(size_t(block.count - 1));
    DeltaReader reader(block);
    for (quint64 &value : values)
        value = reader.next();
    const auto [low, high] = std::minmax_element(values.cbegin(), values.cend());
    // Deltas from 100 to 120 span 20 and need 5 bits: a full block's 4095 deltas then take 2560
    // bytes plus 8 spare, against 4095 as varints.
    const int width = std::bit_width(*high - *low);
    // One 64-bit read must hold a whole delta at any bit offset.
    const size_t packedBytes = (values.size() * size_t(width) + 7) / 8 + sizeof(quint64);
    // A bit offset adds up to 7 bits, so at 56 bits a delta still fits into one 64-bit word.
    if (width > 56 || packedBytes >= block.deltas.size()) {
        block.deltas.shrink_to_fit();
        return;
    }
    std::vector<quint8> packed(packedBytes, 0);
    quint64 bit = 0;
    for (const quint64 value : values) {
        quint64 word;
        std::memcpy(&word, packed.data() + bit / 8, sizeof word);
        word = qFromLittleEndian(word) | ((value - *low) << (bit % 8));
        word = qToLittleEndian(word);
        std::memcpy(packed.data() + bit / 8, &word, sizeof word);
        bit += quint64(width);
    }
    block.minDelta = *low;
    block.width = quint8(width);
    block.deltas = std::move(packed);
}

// Turns packed deltas back into varints, the only form in which removeLast can cut off the last
// one and append can add another.
void LineIndex::unseal(Block &block)
{
    if (block.width == varintWidth)
        return;
    std::vector<quint8> varints;
    DeltaReader reader(block);
    for (int i = 1; i < block.count; ++i)
        putVarint(varints, reader.next());
    block.deltas = std::move(varints);
    block.width = varintWidth;
    block.minDelta = 0;
}

void LineIndex::append(qint64 lineStart)
{
    Q_ASSERT(lineStart > m_lastStart);
    // A sealed block (one taken over from a later index) is never added to.
    if (m_blocks.isEmpty() || m_blocks.constLast().count >= linesPerBlock ||
        m_blocks.constLast().width != varintWidth) {
        if (!m_blocks.isEmpty())
            seal(m_blocks.last());
        Block block;
        block.firstLine = m_lineCount;
        block.firstStart = lineStart;
        block.count = 1;
        m_blocks.append(std::move(block));
    } else {
        Block &block = m_blocks.last();
        putVarint(block.deltas, quint64(lineStart - m_lastStart));
        ++block.count;
    }
    m_lastStart = lineStart;
    ++m_lineCount;
}

void LineIndex::appendIndex(LineIndex &&later)
{
    if (later.isEmpty())
        return;
    Q_ASSERT(later.lineStart(0) > m_lastStart);
    if (!m_blocks.isEmpty())
        seal(m_blocks.last());
    for (Block &block : later.m_blocks) {
        // Offsets are already absolute in the file; only the line numbers count from the later
        // index's own start.
        block.firstLine += m_lineCount;
        m_blocks.append(std::move(block));
    }
    m_lineCount += later.m_lineCount;
    m_lastStart = later.m_lastStart;
    later.clear();
}

void LineIndex::removeLast()
{
    if (m_blocks.isEmpty())
        return;
    Block &block = m_blocks.last();
    --m_lineCount;
    if (block.count == 1) {
        m_blocks.removeLast();
        // lineStart refuses lines at or past m_lineCount, so the count is lowered first. -1 marks
        // an empty index and lets offset 0 be appended.
        m_lastStart = m_blocks.isEmpty() ? -1 : lineStart(m_lineCount - 1);
        return;
    }
    unseal(block);
    // Every byte of a delta but its last has the high bit set.
    std::vector<quint8> &deltas = block.deltas;
    // With the bytes 05 AC 02 the walk starts at 02, steps back over AC and stops after 05, so the
    // delta removed is 300.
    std::size_t begin = deltas.size() - 1;
    while (begin > 0 && (deltas[begin - 1] & 0x80))
        --begin;
    const quint8 *in = deltas.data() + begin;
    m_lastStart -= qint64(takeVarint(in));
    deltas.resize(begin);
    --block.count;
}

void LineIndex::clear()
{
    m_blocks.clear();
    m_lineCount = 0;
    m_lastStart = -1;
}

qint64 LineIndex::lineStart(qint64 line) const
{
    if (line < 0 || line >= m_lineCount)
        return -1;
    const auto after =
        std::upper_bound(m_blocks.cbegin(), m_blocks.cend(), line,
                         [](qint64 value, const Block &block) { return value < block.firstLine; });
    const Block &block = *(after - 1);
    qint64 start = block.firstStart;
    DeltaReader deltas(block);
    for (qint64 i = block.firstLine; i < line; ++i)
        start += qint64(deltas.next());
    return start;
}

qint64 LineIndex::lineOf(qint64 offset) const
{
    if (m_blocks.isEmpty() || offset < m_blocks.constFirst().firstStart)
        return 0;
    const auto after =
        std::upper_bound(m_blocks.cbegin(), m_blocks.cend(), offset,
                         [](qint64 value, const Block &block) { return value < block.firstStart; });
    const Block &block = *(after - 1);
    qint64 start = block.firstStart;
    qint64 line = block.firstLine;
    DeltaReader deltas(block);
    for (int i = 1; i < block.count; ++i) {
        const qint64 next = start + qint64(deltas.next());
        if (next > offset)
            break;
        start = next;
        ++line;
    }
    return line;
}

qint64 LineIndex::bytesUsed() const
{
    qint64 bytes = qint64(m_blocks.capacity()) * qint64(sizeof(Block));
    for (const Block &block : m_blocks)
        bytes += qint64(block.deltas.capacity());
    return bytes;
}

} // namespace velnora
