#pragma once

// Memory readings of the running benchmark process, from Linux's /proc/self.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace velnora::bench {

// A "Vm…:" line of /proc/self/status in KiB, such as "VmRSS:" (resident now) or "VmHWM:"
// (the peak since the start or the last resetPeak()); -1 where there is no such file.
inline qint64 statusKiB(const char *key)
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith(key))
            return line.mid(qstrlen(key)).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

// Linux resets the peak resident size when "5" is written here, so each case has its own.
inline void resetPeak()
{
    QFile clear(QStringLiteral("/proc/self/clear_refs"));
    if (clear.open(QIODevice::WriteOnly))
        clear.write("5");
}

} // namespace velnora::bench
