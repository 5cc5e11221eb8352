#pragma once

// A small disk of its own for tests that need a full or nearly full one: a tmpfs mounted on
// a folder of a temporary directory (root only; tests QSKIP when it cannot be had), filled
// by a filler file up to a chosen number of free bytes, and unmounted again on destruction.

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStorageInfo>
#include <QString>

#ifndef Q_OS_WIN
#include <unistd.h>
#endif

namespace testsupport {

class SmallDisk
{
public:
    SmallDisk() = default;
    SmallDisk(const SmallDisk &) = delete;
    SmallDisk &operator=(const SmallDisk &) = delete;
    ~SmallDisk() { unmount(); }

    // Mounts a tmpfs of sizeKiB on folder (created when missing); false with a reason when
    // this process may not mount.
    bool mount(const QString &folder, int sizeKiB, QString *reason)
    {
#ifdef Q_OS_WIN
        *reason = QStringLiteral("no tmpfs on Windows");
        return false;
#else
        if (::geteuid() != 0) {
            *reason = QStringLiteral("mounting a small disk needs root");
            return false;
        }
        QDir().mkpath(folder);
        QProcess mount;
        mount.start(QStringLiteral("mount"),
                    {QStringLiteral("-t"), QStringLiteral("tmpfs"), QStringLiteral("-o"),
                     QStringLiteral("size=%1k").arg(sizeKiB), QStringLiteral("tmpfs"), folder});
        if (!mount.waitForFinished(10000) || mount.exitStatus() != QProcess::NormalExit ||
            mount.exitCode() != 0) {
            *reason = QStringLiteral("a tmpfs cannot be mounted here: %1")
                          .arg(QString::fromLocal8Bit(mount.readAllStandardError()).trimmed());
            return false;
        }
        m_folder = folder;
        return true;
#endif
    }

    void unmount()
    {
        if (m_folder.isEmpty())
            return;
        // A lazy unmount still frees the mount point when a test failed with a file open.
        QProcess::execute(QStringLiteral("umount"), {QStringLiteral("-l"), m_folder});
        m_folder.clear();
    }

    QString folder() const
    {
        return m_folder;
    }
    QString filePath(const QString &name) const
    {
        return m_folder + QLatin1Char('/') + name;
    }

    qint64 freeBytes() const
    {
        QStorageInfo info(m_folder);
        info.refresh();
        return info.bytesAvailable();
    }

    // Fills the disk until at most leaveBytes are free (0: every last block).
    bool fill(qint64 leaveBytes = 0)
    {
        QFile filler(filePath(QStringLiteral(".filler")));
        if (!filler.open(QIODevice::WriteOnly | QIODevice::Append | QIODevice::Unbuffered))
            return false;
        const QByteArray block(4096, 'f');
        while (freeBytes() > leaveBytes + block.size()) {
            if (filler.write(block) != block.size())
                break;
        }
        while (freeBytes() > leaveBytes) {
            if (filler.write("f", 1) != 1)
                break;
        }
        return true;
    }

    // Gives the filled space back.
    void release()
    {
        QFile::remove(filePath(QStringLiteral(".filler")));
    }

private:
    QString m_folder;
};

} // namespace testsupport
