/*
 * Takes stamps of a file and compares them from cheap evidence to costly: time and size first,
 * then identity, then the hash of the bytes. Each step runs only if the one before left the
 * question open.
 */
#include "textfile/diskstamp.h"

#include "platform/filenames.h"
#include "platform/filesync.h"

namespace velnora {

DiskStamp DiskStamp::ofFile(const QString &path)
{
    const FileStatus status = fileStatus(path);
    if (!status.exists)
        return {};
    return {.mtimeMs = status.mtimeMs, .size = status.size};
}

std::optional<DiskStamp> DiskStamp::ofOpenFile(QFileDevice &file)
{
    DiskStamp stamp;
    if (!FileSync::stampOf(file, &stamp.mtimeMs, &stamp.size))
        return std::nullopt;
    return stamp;
}

DiskStamp DiskStamp::withContent(const QString &path, quint64 contentHash) const
{
    DiskStamp stamp = *this;
    stamp.hash = contentHash;
    stamp.identity = FileSync::changeIdentity(path);
    return stamp;
}

bool DiskStamp::sameTimeAndSize(const DiskStamp &present) const
{
    // Only this side's size may be unknown: -1 here matches a present size of 120, but 120 here
    // differs from a present -1.
    return present.mtimeMs == mtimeMs && (size < 0 || present.size == size);
}

DiskStamp::Verdict DiskStamp::compare(const DiskStamp &present, bool doubted,
                                      const std::function<quint64()> &identityNow,
                                      const std::function<std::optional<quint64>()> &hashNow) const
{
    if (!sameTimeAndSize(present))
        return Verdict::Changed;
    // Without a stored hash a doubt ends here, before the identity is asked for.
    if (!doubted || !hash)
        return Verdict::Same;
    if (identity != 0 && identityNow() == identity)
        return Verdict::Same;
    const std::optional<quint64> presentHash = hashNow();
    if (!presentHash)
        return Verdict::Unsettled;
    return *presentHash == *hash ? Verdict::Same : Verdict::Changed;
}

} // namespace velnora
