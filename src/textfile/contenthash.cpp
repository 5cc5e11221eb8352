#include "textfile/contenthash.h"

#include "textfile/regularfile.h"

#include <QFile>
#include <QHashFunctions>

namespace velnora {

namespace {

// Bytes are hashed in blocks of this size, each block seeded with the hash of those before,
// so that where the caller cuts its pieces does not matter.
constexpr qsizetype blockBytes = 64 * 1024;

quint64 mix(quint64 value)
{
    value ^= value >> 33;
    value *= 0xff51afd7ed558ccdULL;
    value ^= value >> 33;
    value *= 0xc4ceb9fe1a85ec53ULL;
    value ^= value >> 33;
    return value;
}

quint64 blockHash(QByteArrayView block, quint64 seed)
{
    // qHashBits gives size_t; two differently seeded runs fill 64 bits where size_t is smaller.
    quint64 low = quint64(qHashBits(block.data(), size_t(block.size()), size_t(seed)));
    if constexpr (sizeof(size_t) < sizeof(quint64))
        low |= quint64(qHashBits(block.data(), size_t(block.size()), size_t(seed >> 32) ^ 0x5bd1e995)) << 32;
    return mix(low ^ seed);
}

} // namespace

void ContentHash::addBlock(QByteArrayView block)
{
    m_state = blockHash(block, m_state);
}

void ContentHash::add(QByteArrayView bytes)
{
    m_length += bytes.size();
    if (!m_pending.isEmpty()) {
        const qsizetype take = qMin(bytes.size(), blockBytes - m_pending.size());
        m_pending.append(bytes.first(take));
        bytes = bytes.sliced(take);
        if (m_pending.size() < blockBytes)
            return;
        addBlock(m_pending);
        m_pending.clear();
    }
    while (bytes.size() >= blockBytes) {
        addBlock(bytes.first(blockBytes));
        bytes = bytes.sliced(blockBytes);
    }
    if (!bytes.isEmpty()) {
        m_pending.reserve(blockBytes);
        m_pending.append(bytes);
    }
}

quint64 ContentHash::value() const
{
    quint64 state = m_state;
    if (!m_pending.isEmpty())
        state = blockHash(m_pending, state);
    return mix(state ^ quint64(m_length));
}

std::optional<quint64> ContentHash::ofFile(const QString &path)
{
    QFile file;
    if (!RegularFile::open(file, path))
        return std::nullopt;
    ContentHash hash;
    QByteArray buffer(16 * blockBytes, Qt::Uninitialized);
    for (;;) {
        const qint64 got = file.read(buffer.data(), buffer.size());
        if (got < 0)
            return std::nullopt;
        if (got == 0)
            break;
        hash.add(QByteArrayView(buffer.constData(), got));
    }
    return hash.value();
}

} // namespace velnora
