/*
 * Finds line breaks in a buffer and records the offset just after each one. Single-byte encodings
 * are walked with memchr, wider ones unit by unit, and both follow the same rule for a CR: look at
 * the next unit, leave a CR LF to its LF, and stop undecided if that unit is not there yet. A
 * caller goes on from the returned position, so no break is lost or counted twice between buffers.
 * breakLength measures the same breaks from the end of a line.
 */
#include "logfile/linescanner.h"

#include <cstring>

namespace velnora::LineScanner {

namespace {

constexpr quint32 lineFeed = 0x0A;
constexpr quint32 carriageReturn = 0x0D;

qsizetype scanBytes(const char *data, qsizetype size, qsizetype scanEnd, qint64 base, bool fileEndsThere,
                    LineIndex &lines)
{
    // Logs mostly hold no CR at all, or CR LF; memchr does the walking either way.
    const bool anyCr = std::memchr(data, '\r', size_t(scanEnd)) != nullptr;
    qsizetype i = 0;
    // The next LF found, kept so that a file of lone CRs is not searched for LF again and again.
    const char *nextLf = nullptr;
    bool lfLeft = true;
    while (i < scanEnd) {
        if (lfLeft && (!nextLf || nextLf < data + i)) {
            nextLf = static_cast<const char *>(std::memchr(data + i, '\n', size_t(scanEnd - i)));
            lfLeft = nextLf != nullptr;
        }
        const char *hit = lfLeft ? nextLf : nullptr;
        if (anyCr) {
            // The CR search stops at the next LF, so the nearer of the two breaks is taken.
            const qsizetype crLimit = (hit ? hit - data : scanEnd) - i;
            if (const auto *cr = static_cast<const char *>(std::memchr(data + i, '\r', size_t(crLimit))))
                hit = cr;
        }
        if (!hit)
            return scanEnd;
        const qsizetype at = hit - data;
        if (*hit == '\r') {
            if (at + 1 < size) {
                if (data[at + 1] == '\n') {
                    // The LF records the line: in "a", CR, LF, "b" at base 100 the start is 103.
                    // If the LF lies at scanEnd, the scan that begins there records it.
                    i = at + 1;
                    continue;
                }
            } else if (!fileEndsThere) {
                return at;
            }
        }
        // A break that ends the file also records a start, that of an empty last line.
        lines.append(base + at + 1);
        i = at + 1;
    }
    return scanEnd;
}

qsizetype scanUnits(QByteArrayView buffer, qsizetype scanEnd, qint64 base, const LogEncoding &encoding,
                    bool fileEndsThere, LineIndex &lines)
{
    const int unit = encoding.unitSize;
    const char *data = buffer.data();
    const qsizetype size = buffer.size();
    // Whole units are compared because a 0x0A byte can be half of another character, as in U+010A
    // in UTF-16.
    for (qsizetype i = 0; i + unit <= scanEnd; i += unit) {
        const quint32 value = encoding.unitAt(data + i);
        if (value == lineFeed) {
            lines.append(base + i + unit);
        } else if (value == carriageReturn) {
            if (i + 2 * unit <= size) {
                if (encoding.unitAt(data + i + unit) == lineFeed)
                    continue;
            } else if (!fileEndsThere) {
                return i;
            }
            lines.append(base + i + unit);
        }
    }
    // A cut-off unit at the end waits for its other bytes.
    return scanEnd - scanEnd % unit;
}

} // namespace

qsizetype scan(QByteArrayView buffer, qsizetype scanEnd, qint64 base, const LogEncoding &encoding,
               bool fileEndsThere, LineIndex &lines)
{
    // A read may have returned fewer bytes than the caller meant to scan.
    scanEnd = qMin(scanEnd, buffer.size());
    if (encoding.unitSize == 1)
        return scanBytes(buffer.data(), buffer.size(), scanEnd, base, fileEndsThere, lines);
    return scanUnits(buffer, scanEnd, base, encoding, fileEndsThere, lines);
}

qsizetype breakLength(QByteArrayView lineBytes, const LogEncoding &encoding)
{
    const int unit = encoding.unitSize;
    // Bytes of an incomplete last unit are left out before looking for the break.
    const qsizetype size = lineBytes.size() - lineBytes.size() % unit;
    if (size < unit)
        return 0;
    const quint32 last = encoding.unitAt(lineBytes.data() + size - unit);
    if (last == carriageReturn)
        return unit;
    if (last != lineFeed)
        return 0;
    // In UTF-16 a line ending in CR LF gives 4 bytes, one ending in LF alone 2.
    if (size >= 2 * unit && encoding.unitAt(lineBytes.data() + size - 2 * unit) == carriageReturn)
        return 2 * unit;
    return unit;
}

} // namespace velnora::LineScanner
