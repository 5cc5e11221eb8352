#pragma once

#include <QByteArray>
#include <QFile>
#include <QMutex>
#include <QString>

namespace velnora {

// Reads a file at given offsets without a mapping, so a file cut short under the reader gives
// short reads instead of SIGBUS. Safe to use from several threads at once.
class FileReader
{
public:
    FileReader() = default;
    FileReader(const FileReader &) = delete;
    FileReader &operator=(const FileReader &) = delete;

    // Opens a regular file for reading; false with the reason in errorText.
    bool open(const QString &path, QString *errorText = nullptr);
    bool isOpen() const { return m_file.isOpen(); }
    QString path() const { return m_path; }

    // Up to length bytes from offset: fewer at the end of the file, none past it or on an error.
    QByteArray read(qint64 offset, qint64 length) const;
    // The same into a caller's buffer; returns the bytes read.
    qint64 read(qint64 offset, char *buffer, qint64 length) const;
    // The size of the opened file now.
    qint64 size() const;

    // Which file the path names now, to tell a rotated or replaced log from the one held open.
    struct Identity
    {
        quint64 device = 0;
        quint64 inode = 0;
        bool operator==(const Identity &other) const = default;
    };
    Identity identity() const;
    static Identity identityOf(const QString &path, bool *exists = nullptr);

private:
    QString m_path;
    QFile m_file;
#ifdef Q_OS_WIN
    // Without pread a read is a seek and a read of one shared handle.
    mutable QMutex m_lock;
#endif
};

} // namespace velnora
