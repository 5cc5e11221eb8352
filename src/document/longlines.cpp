#include "document/longlines.h"

#include <algorithm>
#include <cstring>

namespace velnora::LongLines {

namespace {

bool isContinuation(char byte)
{
    return (uchar(byte) & 0xC0) == 0x80;
}

} // namespace

CutRule ruleFor(QByteArrayView utf8, LineEnding eol)
{
    const char *data = utf8.data();
    const qsizetype size = utf8.size();
    // An empty text may have no bytes at all, and memchr must not be given a null pointer.
    if (eol == EolLf)
        return size > 0 && memchr(data, '\r', size_t(size)) ? CutRule::None : CutRule::EveryCr;
    if (eol != EolCrLf)
        return CutRule::None;
    // Every CR has its LF and every LF its CR.
    for (qsizetype i = 0; i < size;) {
        const void *hit = memchr(data + i, '\n', size_t(size - i));
        const qsizetype lf = hit ? static_cast<const char *>(hit) - data : size;
        const qsizetype crs = std::count(data + i, data + lf, '\r');
        if (lf < size) {
            if (lf == 0 || data[lf - 1] != '\r' || crs != 1)
                return CutRule::None;
        } else if (crs != 0) {
            return CutRule::None;
        }
        i = lf + 1;
    }
    return CutRule::LoneCr;
}

void RuleMeter::add(QByteArrayView utf8)
{
    const char *data = utf8.data();
    const qsizetype size = utf8.size();
    for (qsizetype i = 0; i < size && !(m_loneBreak && m_anyCr);) {
        const void *hit = memchr(data + i, '\r', size_t(size - i));
        const qsizetype cr = hit ? static_cast<const char *>(hit) - data : size;
        // Every LF before the CR stands alone.
        const qsizetype lf = qsizetype(std::count(data + i, data + cr, '\n'));
        if (lf > (i > 0 && data[i - 1] == '\r' && data[i] == '\n' ? 1 : 0))
            m_loneBreak = true;
        if (cr == size)
            break;
        m_anyCr = true;
        if (cr + 1 >= size || data[cr + 1] != '\n')
            m_loneBreak = true;
        i = cr + 1;
    }
}

CutRule RuleMeter::rule(LineEnding eol) const
{
    if (eol == EolLf)
        return m_anyCr ? CutRule::None : CutRule::EveryCr;
    if (eol == EolCrLf)
        return m_loneBreak ? CutRule::None : CutRule::LoneCr;
    return CutRule::None;
}

QByteArray cut(QByteArrayView utf8, qsizetype firstColumn)
{
    const char *data = utf8.data();
    const qsizetype size = utf8.size();
    QByteArray out;
    out.reserve(size + size / rowChars + 16);
    qsizetype lineStart = 0;
    qsizetype column = firstColumn;
    while (lineStart < size) {
        const void *hit = memchr(data + lineStart, '\n', size_t(size - lineStart));
        qsizetype lineEnd = hit ? static_cast<const char *>(hit) - data : size;
        const qsizetype next = hit ? lineEnd + 1 : size;
        if (lineEnd > lineStart && data[lineEnd - 1] == '\r')
            --lineEnd;
        if (column + (lineEnd - lineStart) <= rowChars) {
            // Short enough whatever its characters: copied as it is.
            out.append(data + lineStart, next - lineStart);
            column = 0;
            lineStart = next;
            continue;
        }
        qsizetype copied = lineStart;
        for (qsizetype i = lineStart; i < lineEnd; ++i) {
            if (isContinuation(data[i]))
                continue;
            if (column == rowChars) {
                out.append(data + copied, i - copied);
                out.append('\r');
                copied = i;
                column = 0;
            }
            ++column;
        }
        out.append(data + copied, next - copied);
        column = 0;
        lineStart = next;
    }
    return out;
}

qsizetype lastRowColumn(QByteArrayView rows, qsizetype firstColumn)
{
    qsizetype start = rows.size();
    while (start > 0 && rows.at(start - 1) != '\r' && rows.at(start - 1) != '\n')
        --start;
    qsizetype column = start == 0 ? firstColumn : 0;
    for (qsizetype i = start; i < rows.size(); ++i)
        column += !isContinuation(rows.at(i));
    return column;
}

void appendStripped(QByteArray *out, QByteArrayView text, CutRule rule, qsizetype from, qsizetype to)
{
    const char *data = text.data();
    qsizetype copied = from;
    for (qsizetype i = from; i < to;) {
        const void *hit = memchr(data + i, '\r', size_t(to - i));
        if (!hit)
            break;
        const qsizetype cr = static_cast<const char *>(hit) - data;
        if (isCut(text, cr, rule)) {
            out->append(data + copied, cr - copied);
            copied = cr + 1;
        }
        i = cr + 1;
    }
    out->append(data + copied, to - copied);
}

void stripInPlace(QByteArray &text, CutRule rule)
{
    if (rule == CutRule::None || text.isEmpty())
        return;
    char *data = text.data();
    const qsizetype size = text.size();
    qsizetype kept = 0;
    qsizetype copied = 0;
    // Whether a CR is a cut depends only on the byte after it, which the compaction has not
    // overwritten yet: what is kept never passes what is read.
    for (qsizetype i = 0; i < size;) {
        const void *hit = memchr(data + i, '\r', size_t(size - i));
        if (!hit)
            break;
        const qsizetype cr = static_cast<const char *>(hit) - data;
        if (isCut(QByteArrayView(data, size), cr, rule)) {
            memmove(data + kept, data + copied, size_t(cr - copied));
            kept += cr - copied;
            copied = cr + 1;
        }
        i = cr + 1;
    }
    memmove(data + kept, data + copied, size_t(size - copied));
    text.truncate(kept + size - copied);
}

QByteArray strip(QByteArrayView text, CutRule rule, qsizetype from, qsizetype to)
{
    if (to < 0)
        to = text.size();
    QByteArray out;
    out.reserve(to - from);
    appendStripped(&out, text, rule, from, to);
    return out;
}

} // namespace velnora::LongLines
