#pragma once

// The generated server log the log benches read, filter and follow.

#include <QByteArray>
#include <QElapsedTimer>
#include <QFile>
#include <QString>

#include <algorithm>
#include <vector>

namespace benchlogs {

// About 100 bytes a line, as server logs have; each begins with its write time in ms. With
// rareWord, one line in a thousand also says "timeout", a word to look for.
inline QByteArray logLine(qint64 atMs, qint64 sequence, bool rareWord = false)
{
    static const char *const levels[] = {"INFO ", "WARN ", "DEBUG", "ERROR"};
    QByteArray line = "T=" + QByteArray::number(atMs).rightJustified(13, '0') +
                      " seq=" + QByteArray::number(sequence).rightJustified(10, '0') + ' ' +
                      levels[sequence % 4] + " worker " + QByteArray::number(sequence % 97) +
                      " handled request";
    if (rareWord && sequence % 1000 == 7)
        line += " timeout";
    line = line.leftJustified(99 - int(sequence % 13), '.', true);
    line += '\n';
    return line;
}

// Writes a log of at least bytes in blocks of 8 MiB; false when the file cannot be written.
inline bool generate(const QString &path, qint64 bytes, bool rareWord = false)
{
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    QByteArray block;
    qint64 sequence = 0;
    qint64 written = 0;
    while (written < bytes) {
        block.clear();
        while (block.size() < 8 * 1024 * 1024)
            block += logLine(0, sequence++, rareWord);
        if (file.write(block) != block.size())
            return false;
        written += block.size();
    }
    return true;
}

inline double msSince(const QElapsedTimer &timer)
{
    return timer.nsecsElapsed() / 1e6;
}

inline double median(std::vector<double> values)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return values[values.size() / 2];
}

} // namespace benchlogs
