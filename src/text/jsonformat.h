#pragma once

#include <QByteArray>
#include <QByteArrayView>

namespace velnora {

// Pretty-prints JSON in one pass over its UTF-8 bytes: every member and element on a line of
// its own, indented by two spaces a level, an empty object or array kept as "{}" or "[]".
// Strings, numbers and the order of keys stay exactly as written; only the white space
// between tokens changes. Input that is not JSON (RFC 8259) is refused with the place of the
// first fault.
namespace JsonFormat {

struct Result
{
    bool ok = false;
    QByteArray text;
    // Where the first fault is, counted from 1 (the column in characters), when not ok.
    qsizetype line = 0;
    qsizetype column = 0;
    // Not ok because the result would pass a gigabyte (nesting thousands deep), not a fault.
    bool tooLarge = false;
};

// lineBreak is written between the lines of the result.
Result format(QByteArrayView utf8, QByteArrayView lineBreak = "\n");

} // namespace JsonFormat

} // namespace velnora
