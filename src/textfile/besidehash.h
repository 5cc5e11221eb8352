#pragma once

#include "textfile/contenthash.h"

#include <QByteArray>

#include <future>

namespace velnora {

// A ContentHash of bytes handed over piece by piece, each hashed on a thread of its own while
// the caller goes on (writing the piece to a file, say): the hash then costs no time of its
// own. A piece is held until it is hashed; one that refers to bytes it does not own
// (QByteArray::fromRawData) needs them to stay as they are until the next call.
class BesideHash
{
public:
    BesideHash() = default;
    BesideHash(const BesideHash &) = delete;
    BesideHash &operator=(const BesideHash &) = delete;
    ~BesideHash() { wait(); }

    // Waits for the piece before, then starts on this one.
    void add(const QByteArray &piece);
    // Returns once the last piece handed over is hashed: its bytes may change from then on.
    void wait();
    quint64 value();

private:
    ContentHash m_hash;
    std::future<void> m_running;
};

} // namespace velnora
