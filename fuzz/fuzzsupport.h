#pragma once

// What every fuzz target shares: a failed expectation prints what broke and aborts, which
// libFuzzer reports as a crash and keeps the input for.

#include <QByteArray>
#include <QString>

#include <cstdio>
#include <cstdlib>

#define FUZZ_EXPECT(condition, what)                                                                         \
    do {                                                                                                     \
        if (!(condition)) {                                                                                  \
            std::fprintf(stderr, "expectation failed at %s:%d: %s\n  %s\n", __FILE__, __LINE__, #condition,  \
                         qPrintable(QString(what)));                                                         \
            std::abort();                                                                                    \
        }                                                                                                    \
    } while (false)

namespace fuzzsupport {

inline QString hex(const QByteArray &bytes)
{
    return QString::fromLatin1(bytes.left(256).toHex(' '));
}

} // namespace fuzzsupport
