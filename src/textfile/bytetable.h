#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <array>
#include <memory>

namespace velnora {

// The UTF-8 of each byte of an encoding in which that byte is a character of its own, read
// from the encoding's decoder once. Converting a file of such bytes is then a table lookup
// per byte, several times faster than decoding to UTF-16 and encoding that as UTF-8.
class ByteTable
{
public:
    // The table of an encoding (any name TextCodec decodes), or nullptr for an encoding whose
    // bytes depend on the ones around them (the ISO-2022 family, HZ). Tables are kept for the
    // process's life.
    static const ByteTable *of(const QString &encoding);

    // Appends the UTF-8 of bytes to out, which grows by at most the bytes' size and twice the
    // number of those of 0x80 and above (room a caller may reserve beforehand). False, with out as it was,
    // when a byte is no character of its own (the first byte of a multi-byte character, or one the encoding
    // does not give back as it was): such bytes take the decoder's own way.
    bool appendUtf8(QByteArrayView bytes, QByteArray *out) const;

private:
    // Per byte: its UTF-8 in the first three bytes and their number in the fourth, 0 for a
    // byte that is no character of its own.
    std::array<std::array<char, 4>, 256> m_utf8{};
    // Every byte below 0x80 is its ASCII character.
    bool m_asciiItself = false;
};

} // namespace velnora
