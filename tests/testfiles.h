#pragma once

// Whole-file reads and writes for test fixtures; a failure shows as an empty read or a false
// write, which the test then checks.

#include <QByteArray>
#include <QFile>
#include <QString>

namespace testsupport {

inline QByteArray readBytes(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline bool writeBytes(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

} // namespace testsupport
