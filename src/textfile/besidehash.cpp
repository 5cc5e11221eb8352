#include "textfile/besidehash.h"

namespace velnora {

void BesideHash::add(const QByteArray &piece)
{
    wait();
    // A small piece is hashed at once: a thread costs more than its hash.
    if (piece.size() < (256 << 10)) {
        m_hash.add(piece);
        return;
    }
    m_running = std::async(std::launch::async, [this, piece] { m_hash.add(piece); });
}

void BesideHash::wait()
{
    if (m_running.valid())
        m_running.get();
}

quint64 BesideHash::value()
{
    wait();
    return m_hash.value();
}

} // namespace velnora
