#include "logfile/lineindex.h"

#include <algorithm>

namespace velnora {

namespace {

void putVarint(std::vector<quint8> &out, quint64 value)
{
    while (value >= 0x80) {
        out.push_back(quint8(value | 0x80));
        value >>= 7;
    }
    out.push_back(quint8(value));
}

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

void LineIndex::append(qint64 lineStart)
{
    Q_ASSERT(lineStart > m_lastStart);
    if (m_blocks.isEmpty() || m_blocks.constLast().count >= linesPerBlock) {
        if (!m_blocks.isEmpty())
            m_blocks.last().deltas.shrink_to_fit();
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
        m_blocks.last().deltas.shrink_to_fit();
    for (Block &block : later.m_blocks) {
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
        m_lastStart = m_blocks.isEmpty() ? -1 : lineStart(m_lineCount - 1);
        return;
    }
    // Every byte of a delta but its last has the high bit set.
    std::vector<quint8> &deltas = block.deltas;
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
    const quint8 *in = block.deltas.data();
    for (qint64 i = block.firstLine; i < line; ++i)
        start += qint64(takeVarint(in));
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
    const quint8 *in = block.deltas.data();
    for (int i = 1; i < block.count; ++i) {
        const qint64 next = start + qint64(takeVarint(in));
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
