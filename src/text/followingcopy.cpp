#include "text/followingcopy.h"

#include <cstring>

namespace velnora {

namespace {

// Room the gap grows by at least, so that typing moves the bytes after it only now and then.
constexpr qint64 gapGrowth = 64 * 1024;

} // namespace

void FollowingCopy::start(qint64 length)
{
    m_bytes = QByteArray();
    m_bytes.reserve(qsizetype(length + length / 64 + gapGrowth));
    m_copied = 0;
    m_gapStart = 0;
    m_gapLength = 0;
    m_active = true;
}

void FollowingCopy::clear()
{
    m_bytes = QByteArray();
    m_copied = 0;
    m_gapStart = 0;
    m_gapLength = 0;
    m_active = false;
}

QByteArray FollowingCopy::bytes() const
{
    QByteArray bytes = m_bytes.left(qsizetype(m_gapStart));
    bytes += QByteArrayView(m_bytes).sliced(qsizetype(m_gapStart + m_gapLength));
    return bytes;
}

void FollowingCopy::append(const char *data, qint64 length)
{
    if (!m_active || length <= 0)
        return;
    // The bytes after the gap end the copy, wherever the gap is.
    m_bytes.append(data, qsizetype(length));
    m_copied += length;
}

void FollowingCopy::moveGap(qint64 position)
{
    if (m_gapLength == 0) {
        m_gapStart = position;
        return;
    }
    char *data = m_bytes.data();
    if (position < m_gapStart)
        std::memmove(data + position + m_gapLength, data + position, size_t(m_gapStart - position));
    else if (position > m_gapStart)
        std::memmove(data + m_gapStart, data + m_gapStart + m_gapLength, size_t(position - m_gapStart));
    m_gapStart = position;
}

void FollowingCopy::truncate(qint64 position)
{
    moveGap(position);
    m_bytes.truncate(qsizetype(position));
    m_gapLength = 0;
    m_copied = position;
}

void FollowingCopy::insert(qint64 position, const char *data, qint64 length)
{
    // At or past the end of the copy the slices still to come bring the new text along.
    if (!m_active || length <= 0 || position >= m_copied)
        return;
    if (!data) {
        truncate(position);
        return;
    }
    moveGap(position);
    if (m_gapLength < length) {
        const qint64 growth = qMax(length - m_gapLength, gapGrowth);
        m_bytes.insert(qsizetype(m_gapStart + m_gapLength), qsizetype(growth), '\0');
        m_gapLength += growth;
    }
    std::memcpy(m_bytes.data() + m_gapStart, data, size_t(length));
    m_gapStart += length;
    m_gapLength -= length;
    m_copied += length;
}

void FollowingCopy::remove(qint64 position, qint64 length)
{
    if (!m_active || length <= 0 || position >= m_copied)
        return;
    if (position + length > m_copied) {
        // Across the end of the copy: what is left of the removed stretch is never copied.
        truncate(position);
        return;
    }
    moveGap(position);
    m_gapLength += length;
    m_copied -= length;
}

QByteArray FollowingCopy::take()
{
    truncate(m_copied);
    QByteArray bytes = std::move(m_bytes);
    clear();
    return bytes;
}

} // namespace velnora
