#include "text/changespan.h"

#include <algorithm>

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

} // namespace velnora
