/*
 * Times work by its fastest round, prints each figure as an aligned line, with throughput when a
 * byte count is given, and builds input of an exact size by repeating a unit.
 */
#pragma once

#include <QByteArray>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>

namespace benchtiming {

// The best of a few rounds, in milliseconds; prepare runs before each round, untimed.
inline double bestOf(const std::function<void()> &prepare, const std::function<void()> &work, int rounds = 3)
{
    // Far above any real timing, so the first round replaces it.
    double best = 1e300;
    for (int i = 0; i < rounds; ++i) {
        prepare();
        QElapsedTimer timer;
        timer.start();
        work();
        best = std::min(best, timer.nsecsElapsed() / 1e6);
    }
    return best;
}

inline void report(const char *what, double ms, qint64 bytes = 0)
{
    // A megabyte is 1024 * 1024 bytes here: 52428800 bytes in 500 ms print as 100.0 MB/s.
    if (bytes > 0)
        std::printf("%-62s %9.1f ms  %7.1f MB/s\n", what, ms, bytes / (1024.0 * 1024.0) / (ms / 1000.0));
    else
        std::printf("%-62s %9.1f ms\n", what, ms);
}

// The unit must not be empty, or the loop would never reach a positive size.
inline QByteArray repeatedTo(const QByteArray &unit, int size)
{
    QByteArray bytes;
    // The loop can overshoot size by up to one unit less a byte before the cut: "abc" to 8 bytes
    // grows to 9, then loses its last.
    bytes.reserve(size + unit.size());
    while (bytes.size() < size)
        bytes.append(unit);
    bytes.truncate(size);
    return bytes;
}

} // namespace benchtiming
