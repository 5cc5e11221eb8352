#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <optional>

namespace velnora {

// A 64-bit fingerprint of a file's bytes, the same however they are cut into pieces. It tells
// a rewrite that kept the size and (within the file system's time resolution) the modification
// time from the bytes the program last read or wrote. Fast, not cryptographic.
class ContentHash
{
public:
    void add(QByteArrayView bytes);
    quint64 value() const;

    // The fingerprint of the file's present bytes, or nothing when it cannot be read.
    static std::optional<quint64> ofFile(const QString &path);

private:
    void addBlock(QByteArrayView block);

    quint64 m_state = 0x9E3779B97F4A7C15ULL;
    qint64 m_length = 0;
    QByteArray m_pending;
};

} // namespace velnora
