#include "text/changespan.h"

#include <algorithm>
#include <cstring>

namespace velnora {

void ChangeSpan::reset(qint64 length)
{
    m_baseLength = length;
    m_length = length;
    m_head = 0;
    m_tail = 0;
    m_changed = false;
    m_known = true;
}

void ChangeSpan::edit(qint64 position, qint64 removed, qint64 inserted)
{
    if (!m_known)
        return;
    if (position < 0 || removed < 0 || inserted < 0 || position + removed > m_length) {
        m_known = false;
        return;
    }
    if (!m_changed) {
        m_head = m_length;
        m_tail = m_length;
        m_changed = true;
    }
    m_head = std::min(m_head, position);
    m_tail = std::min(m_tail, m_length - position - removed);
    m_length += inserted - removed;
}

LineDifference differingLines(QByteArrayView before, QByteArrayView after)
{
    const qsizetype shorter = std::min(before.size(), after.size());
    const char *x = before.data();
    const char *y = after.data();
    qsizetype head = 0;
    // Equal stretches are skipped in blocks: a sort often leaves large ones in place.
    constexpr qsizetype block = 4096;
    while (head + block <= shorter && std::memcmp(x + head, y + head, block) == 0)
        head += block;
    while (head < shorter && x[head] == y[head])
        ++head;
    while (head > 0 && x[head - 1] != '\n')
        --head;
    // The equal end, not reaching into the equal beginning.
    qsizetype tail = 0;
    const qsizetype room = shorter - head;
    while (tail + block <= room &&
           std::memcmp(x + before.size() - tail - block, y + after.size() - tail - block, block) == 0)
        tail += block;
    while (tail < room && x[before.size() - tail - 1] == y[after.size() - tail - 1])
        ++tail;
    // The end starts with a whole line in both texts, or after the first LF inside it.
    const auto lineStart = [](const char *text, qsizetype at) { return at == 0 || text[at - 1] == '\n'; };
    if (tail > 0 && (!lineStart(x, before.size() - tail) || !lineStart(y, after.size() - tail))) {
        const char *end = x + before.size();
        const void *newline = std::memchr(end - tail, '\n', size_t(tail));
        tail = newline ? end - static_cast<const char *>(newline) - 1 : 0;
    }
    return {head, before.size() - tail, after.size() - tail};
}

} // namespace velnora
