#pragma once

#include <QChar>

namespace velnora {

// The code point at p (before end), and in length how many bytes it takes; a malformed byte
// reads as U+FFFD, one byte long, as QString::fromUtf8 reads it. Inline: it sits in the
// loops that walk a whole document's bytes.
inline char32_t decodeUtf8At(const uchar *p, const uchar *end, int *length)
{
    const uchar lead = *p;
    *length = 1;
    int extra = 0;
    char32_t value = 0;
    char32_t least = 0;
    if (lead < 0x80)
        return lead;
    if (lead >= 0xC2 && lead <= 0xDF) {
        extra = 1;
        value = lead & 0x1F;
        least = 0x80;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        extra = 2;
        value = lead & 0x0F;
        least = 0x800;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        extra = 3;
        value = lead & 0x07;
        least = 0x10000;
    } else {
        return QChar::ReplacementCharacter;
    }
    if (end - p <= extra)
        return QChar::ReplacementCharacter;
    for (int k = 1; k <= extra; ++k) {
        if ((p[k] & 0xC0) != 0x80)
            return QChar::ReplacementCharacter;
        value = (value << 6) | (p[k] & 0x3F);
    }
    if (value < least || value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF))
        return QChar::ReplacementCharacter;
    *length = extra + 1;
    return value;
}

} // namespace velnora
