#pragma once

// Whole-file reads and writes for test fixtures; a failure shows as an empty read or a false
// write, which the test then checks.

#include <QByteArray>
#include <QFile>
#include <QList>
#include <QString>

#include <algorithm>
#include <vector>

#ifndef Q_OS_WIN
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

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

#ifndef Q_OS_WIN
// Files and folders named by raw bytes (a name that is not UTF-8, which Qt cannot reach):
// created here and removed, deepest first, when the list goes, so that the QTemporaryDir
// around them can go too. Declare it after that QTemporaryDir.
class RawNames
{
public:
    RawNames() = default;
    RawNames(const RawNames &) = delete;
    RawNames &operator=(const RawNames &) = delete;
    ~RawNames()
    {
        for (auto it = m_names.rbegin(); it != m_names.rend(); ++it) {
            if (::unlink(it->constData()) != 0)
                ::rmdir(it->constData());
        }
    }
    // Also a name the program under test is expected to create (or not): it goes at the end.
    void track(const QByteArray &name) { m_names.push_back(name); }
    bool writeFile(const QByteArray &name, const QByteArray &bytes)
    {
        track(name);
        const int fd = ::open(name.constData(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0644);
        if (fd < 0)
            return false;
        const bool written = ::write(fd, bytes.constData(), size_t(bytes.size())) == ssize_t(bytes.size());
        return ::close(fd) == 0 && written;
    }
    bool makeFolder(const QByteArray &name)
    {
        track(name);
        return ::mkdir(name.constData(), 0700) == 0;
    }
    static QByteArray read(const QByteArray &name)
    {
        QByteArray bytes;
        const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
        if (fd < 0)
            return bytes;
        char buffer[65536];
        for (ssize_t got; (got = ::read(fd, buffer, sizeof buffer)) > 0;)
            bytes.append(buffer, got);
        ::close(fd);
        return bytes;
    }
    static bool exists(const QByteArray &name) { return ::access(name.constData(), F_OK) == 0; }
    // The folder's entries by their bytes, sorted; Qt's own listing leaves such names out.
    static QList<QByteArray> list(const QByteArray &folder)
    {
        QList<QByteArray> names;
        if (DIR *dir = ::opendir(folder.constData())) {
            while (const dirent *entry = ::readdir(dir)) {
                const QByteArray name(entry->d_name);
                if (name != "." && name != "..")
                    names.append(name);
            }
            ::closedir(dir);
        }
        std::sort(names.begin(), names.end());
        return names;
    }

private:
    std::vector<QByteArray> m_names;
};
#endif

} // namespace testsupport
