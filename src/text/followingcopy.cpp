#include "text/followingcopy.h"

namespace velnora {

void FollowingCopy::start(qint64 length)
{
    m_bytes = QByteArray();
    m_bytes.reserve(qsizetype(length + length / 64 + 64));
    m_copied = 0;
    m_active = true;
}

void FollowingCopy::clear()
{
    m_bytes = QByteArray();
    m_copied = 0;
    m_active = false;
}

void FollowingCopy::append(const char *data, qint64 length)
{
    if (!m_active || length <= 0)
        return;
    m_bytes.append(data, qsizetype(length));
    m_copied += length;
}

void FollowingCopy::insert(qint64 position, const char *data, qint64 length)
{
    // At or past the end of the copy the slices still to come bring the new text along.
    if (!m_active || length <= 0 || position >= m_copied)
        return;
    if (!data) {
        m_bytes.truncate(qsizetype(position));
        m_copied = position;
        return;
    }
    m_bytes.insert(qsizetype(position), data, qsizetype(length));
    m_copied += length;
}

void FollowingCopy::remove(qint64 position, qint64 length)
{
    if (!m_active || length <= 0 || position >= m_copied)
        return;
    if (position + length > m_copied) {
        // Across the end of the copy: what is left of the removed stretch is never copied.
        m_bytes.truncate(qsizetype(position));
        m_copied = position;
        return;
    }
    m_bytes.remove(qsizetype(position), qsizetype(length));
    m_copied -= length;
}

QByteArray FollowingCopy::take()
{
    QByteArray bytes = std::move(m_bytes);
    clear();
    return bytes;
}

} // namespace velnora
