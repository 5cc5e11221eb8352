/*
 * Turns a file's bytes into the UTF-8 text and format details the editor loads, and measures line
 * lengths in UTF-8 bytes. Bytes accepted as UTF-8 are moved into the result with an offset to
 * where the text starts; other input is decoded, then converted back to UTF-8 through fromDecoded.
 * Both paths take the first line from firstLineOf. The two longestLine overloads apply the same
 * line-break rules to UTF-8 and UTF-16 text and share no state.
 */
#include "editor/documentbytes.h"

#include <cstring>

namespace velnora {

namespace {

constexpr qsizetype firstLineLimit = 200;
// UTF-8 needs at most three bytes per UTF-16 code unit, so this many bytes always hold
// more than the first line can use, even when the last sequence is cut.
constexpr qsizetype firstLineBytes = firstLineLimit * 3 + 4;

} // namespace

QString firstLineOf(QStringView text)
{
    const qsizetype lf = text.indexOf(u'\n');
    QStringView line = lf >= 0 ? text.first(lf) : text;
    // The limit applies before trimming, so leading white space uses it up: 250 spaces followed by
    // a word give an empty string.
    if (line.size() > firstLineLimit)
        line = line.first(firstLineLimit);
    // Trimming also drops the CR that a CR LF ending leaves before the LF.
    return line.trimmed().toString();
}

qsizetype longestLine(QByteArrayView utf8)
{
    const char *data = utf8.data();
    const qsizetype size = utf8.size();
    qsizetype longest = 0;
    qsizetype start = 0;
    // Line feeds first, with memchr's speed; only a stretch that is longer than the longest so
    // far can hold a longer line between lone carriage returns.
    while (start <= size) {
        // At the very end there is nothing to search, which also keeps memchr away from the null
        // pointer an empty view may have.
        const void *hit = start < size ? std::memchr(data + start, '\n', size_t(size - start)) : nullptr;
        const qsizetype end = hit ? static_cast<const char *>(hit) - data : size;
        const qsizetype lineEnd = end > start && data[end - 1] == '\r' ? end - 1 : end;
        if (lineEnd - start > longest) {
            // For "ab\rcde\n" the stretch is 6 bytes; the stops at 2 and 6 give lines of 2 and 3,
            // so longest becomes 3.
            for (qsizetype from = start; from <= lineEnd;) {
                const void *cr = std::memchr(data + from, '\r', size_t(lineEnd - from));
                const qsizetype stop = cr ? static_cast<const char *>(cr) - data : lineEnd;
                longest = qMax(longest, stop - from);
                from = stop + 1;
            }
        }
        if (!hit)
            break;
        start = end + 1;
    }
    return longest;
}

qsizetype longestLine(QStringView text, qsizetype firstExtra, qsizetype lastExtra)
{
    qsizetype longest = 0;
    qsizetype current = firstExtra;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c == u'\n' || c == u'\r') {
            longest = qMax(longest, current);
            current = 0;
            if (c == u'\r' && i + 1 < size && text[i + 1] == u'\n')
                ++i;
            continue;
        }
        if (c < 0x80) {
            current += 1;
        } else if (c < 0x800) {
            current += 2;
        } else if (!QChar::isSurrogate(c)) {
            current += 3;
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            current += 4;
            ++i;
        } else {
            // QString::toUtf8 writes a lone surrogate as "?".
            current += 1;
        }
    }
    // Text without a break is both first and last line and gets both extras: "é" with extras 10
    // and 5 gives 17.
    return qMax(longest, current + lastExtra);
}

DocumentBytes DocumentBytes::fromFile(QByteArray fileBytes)
{
    const std::optional<TextCodec::Utf8Layout> layout = TextCodec::asUtf8(fileBytes);
    if (!layout) {
        TextCodec::Decoded decoded = TextCodec::decode(fileBytes);
        // Lets go of the raw bytes before fromDecoded builds the UTF-8 copy, to lower peak memory.
        fileBytes = QByteArray();
        return fromDecoded(std::move(decoded));
    }
    DocumentBytes result;
    result.data = std::move(fileBytes);
    result.offset = layout->textOffset;
    result.encoding = TextCodec::Utf8;
    result.bom = layout->bom;
    result.eol = layout->eol;
    const QByteArrayView head = result.text().first(qMin(result.text().size(), firstLineBytes));
    result.firstLine = firstLineOf(QString::fromUtf8(head));
    return result;
}

DocumentBytes DocumentBytes::fromDecoded(TextCodec::Decoded decoded)
{
    DocumentBytes result;
    result.encoding = decoded.encoding;
    result.bom = decoded.bom;
    result.eol = decoded.eol;
    result.firstLine = firstLineOf(decoded.text);
    // The offset stays 0, since data holds just the converted text.
    result.data = decoded.text.toUtf8();
    return result;
}

} // namespace velnora
