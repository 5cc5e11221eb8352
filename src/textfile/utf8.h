#pragma once

#include <QByteArrayView>

// Strict UTF-8 in one pass: no overlong forms, no surrogates, nothing above U+10FFFF, no
// sequence cut short at the end. Exactly the bytes that a stateless QStringDecoder
// decodes without reporting an invalid character are accepted.
namespace velnora::Utf8 {

bool isValid(QByteArrayView bytes);

// Decodes into out, which must have room for bytes.size() UTF-16 code units (UTF-8
// never needs more). Returns the number of units written, or -1 at the first invalid
// sequence; out then holds garbage.
qsizetype decode(QByteArrayView bytes, char16_t *out);

} // namespace velnora::Utf8
