#pragma once

#include <QString>

#include <functional>
#include <optional>

class QFileDevice;

namespace velnora {

// What the program knows of a file on the disk from the moment it last read, wrote or looked
// at it, to tell a change by another program from its own: the modification time, the size,
// the file's identity and the fingerprint of its bytes. A part that is not known keeps its
// empty value and never counts as a difference.
struct DiskStamp
{
    // Milliseconds since the epoch; 0 for no file or when not known.
    qint64 mtimeMs = 0;
    // -1 for no file or when not known (a stamp restored from the session keeps the time alone).
    qint64 size = -1;
    // FileSync::changeIdentity: the inode and the status change time; 0 when not known.
    quint64 identity = 0;
    // The ContentHash of the bytes, where they were read or written whole.
    std::optional<quint64> hash;

    // The time and size the file at path has now.
    static DiskStamp ofFile(const QString &path);
    // The time and size of an open file, from its handle; nothing when they cannot be told.
    static std::optional<DiskStamp> ofOpenFile(QFileDevice &file);
    // This stamp with the fingerprint of the bytes just read or written and the identity the
    // file at path has now.
    DiskStamp withContent(const QString &path, quint64 contentHash) const;

    // A different time is a change, and so is a different size where this stamp knows one.
    bool sameTimeAndSize(const DiskStamp &present) const;

    enum class Verdict {
        Same,
        Changed,
        // The time and size match but a doubt could not be settled: the bytes were unreadable.
        Unsettled,
    };
    // Whether the file, found now with the time and size of present, is what this stamp saw.
    // The same time and size are trusted unless doubted (a change notice came for the file,
    // and a rewrite of the same size can keep the time within the file system's resolution).
    // A doubt is settled by the identity where this stamp knows one and it is still the
    // file's (the notice was of this program's own write), otherwise by the fingerprint; with
    // no fingerprint to compare, the time and size stand. identityNow and hashNow cost a
    // system call and a read of the file, so they are asked only when a doubt needs them.
    Verdict compare(const DiskStamp &present, bool doubted, const std::function<quint64()> &identityNow,
                    const std::function<std::optional<quint64>()> &hashNow) const;

    bool operator==(const DiskStamp &other) const = default;
};

} // namespace velnora
