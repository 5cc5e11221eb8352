#include "document/documentbytes.h"

#include "platform/ansicodepage.h"
#include "textfile/bytetable.h"
#include "textfile/legacyencodings.h"

#include <cstring>
#include <memory>

namespace velnora {

namespace {

constexpr qsizetype firstLineLimit = 200;
// UTF-8 needs at most three bytes per UTF-16 code unit, so this many bytes always hold
// more than the first line can use, even when the last sequence is cut.
static_assert(firstLineUtf8Bytes == firstLineLimit * 3 + 4);

// A text without a line break gets the platform's: the first line typed into a one-line
// file on Linux must not start it off with CRLF.
LineEnding editingEol(bool found, LineEnding eol)
{
    return found ? eol : TextCodec::platformDefaultEol();
}

} // namespace

DocumentBytes DocumentBytes::fromUtf8File(QByteArray fileBytes, const TextCodec::Utf8Layout &layout)
{
    DocumentBytes result;
    result.data = std::move(fileBytes);
    result.offset = layout.textOffset;
    result.encoding = TextCodec::Utf8;
    result.bom = layout.bom;
    result.eol = editingEol(layout.eolFound, layout.eol);
    result.firstLine = firstLineOfUtf8(result.text());
    return result;
}

QString firstLineOfUtf8(QByteArrayView utf8Start)
{
    return firstLineOf(QString::fromUtf8(utf8Start.first(qMin(utf8Start.size(), firstLineUtf8Bytes))));
}

QString firstLineOf(QStringView text)
{
    const qsizetype lf = text.indexOf(u'\n');
    QStringView line = lf >= 0 ? text.first(lf) : text;
    if (line.size() > firstLineLimit)
        line = line.first(firstLineLimit);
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
        const void *hit = start < size ? std::memchr(data + start, '\n', size_t(size - start)) : nullptr;
        const qsizetype end = hit ? static_cast<const char *>(hit) - data : size;
        const qsizetype lineEnd = end > start && data[end - 1] == '\r' ? end - 1 : end;
        if (lineEnd - start > longest) {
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
    return qMax(longest, current + lastExtra);
}

namespace {

// A file that starts with a UTF-8 BOM is UTF-8 even where a byte is malformed. The component
// shows such a byte as the byte it is and gives it back unchanged, so the file's bytes go in
// as they stand, and an unchanged document saves as the same bytes.
std::optional<TextCodec::Utf8Layout> utf8Layout(const QByteArray &bytes)
{
    if (std::optional<TextCodec::Utf8Layout> layout = TextCodec::asUtf8(bytes))
        return layout;
    static const QByteArray utf8Bom("\xEF\xBB\xBF");
    if (!bytes.startsWith(utf8Bom))
        return std::nullopt;
    TextCodec::Utf8Layout layout;
    layout.bom = true;
    layout.textOffset = utf8Bom.size();
    const std::optional<LineEnding> eol =
        TextCodec::findLineEnding(QByteArrayView(bytes).sliced(utf8Bom.size()));
    layout.eol = eol.value_or(EolCrLf);
    layout.eolFound = eol.has_value();
    return layout;
}

quint32 unitAt(const uchar *data, int width, bool bigEndian)
{
    quint32 value = 0;
    for (int i = 0; i < width; ++i)
        value |= quint32(data[bigEndian ? width - 1 - i : i]) << (8 * i);
    return value;
}

// Whether the bytes of a UTF-16 or UTF-32 file hold something no text gives back: a length
// that is no whole number of units, a surrogate without its partner, a value beyond Unicode.
bool holdsUnrepresentable(QByteArrayView bytes, const QString &encoding, bool bom)
{
    const bool utf16 = encoding == TextCodec::Utf16LE || encoding == TextCodec::Utf16BE;
    const bool utf32 = encoding == TextCodec::Utf32LE || encoding == TextCodec::Utf32BE;
    if (!utf16 && !utf32)
        return false;
    const int width = utf16 ? 2 : 4;
    const bool bigEndian = encoding == TextCodec::Utf16BE || encoding == TextCodec::Utf32BE;
    const QByteArrayView body = bytes.sliced(bom ? qMin(bytes.size(), qsizetype(width)) : 0);
    if (body.size() % width != 0)
        return true;
    const auto *data = reinterpret_cast<const uchar *>(body.data());
    const qsizetype count = body.size() / width;
    for (qsizetype i = 0; i < count; ++i) {
        const quint32 unit = unitAt(data + i * width, width, bigEndian);
        if (utf32) {
            if (unit > 0x10FFFF || (unit >= 0xD800 && unit <= 0xDFFF))
                return true;
        } else if (unit >= 0xD800 && unit <= 0xDBFF) {
            if (i + 1 >= count)
                return true;
            const quint32 next = unitAt(data + (i + 1) * width, width, bigEndian);
            if (next < 0xDC00 || next > 0xDFFF)
                return true;
            ++i;
        } else if (unit >= 0xDC00 && unit <= 0xDFFF) {
            return true;
        }
    }
    return false;
}

} // namespace

DocumentBytes DocumentBytes::fromFile(QByteArray fileBytes)
{
    const std::optional<TextCodec::Utf8Layout> layout = utf8Layout(fileBytes);
    if (!layout) {
        TextCodec::Decoded decoded = TextCodec::decode(fileBytes);
        const bool unrepresentable = holdsUnrepresentable(fileBytes, decoded.encoding, decoded.bom);
        fileBytes = QByteArray();
        DocumentBytes result = fromDecoded(std::move(decoded));
        result.unrepresentable = unrepresentable;
        return result;
    }
    return fromUtf8File(std::move(fileBytes), *layout);
}

DocumentBytes DocumentBytes::fromDecoded(TextCodec::Decoded decoded)
{
    DocumentBytes result;
    result.encoding = decoded.encoding;
    result.bom = decoded.bom;
    result.guessed = decoded.guessed;
    result.eol = editingEol(decoded.eolFound, decoded.eol);
    result.firstLine = firstLineOf(decoded.text);
    result.data = decoded.text.toUtf8();
    return result;
}

bool DocumentBytes::fromFileInPieces(QByteArray fileBytes, qsizetype pieceBytes,
                                     const PieceProgress &progress, DocumentBytes *result)
{
    pieceBytes = qMax(pieceBytes, qsizetype(1));
    const qint64 total = fileBytes.size();
    const auto report = [&progress, total](qint64 done) { return !progress || progress(done, total); };

    if (const std::optional<TextCodec::Utf8Layout> layout = utf8Layout(fileBytes)) {
        *result = fromUtf8File(std::move(fileBytes), *layout);
        return report(total);
    }

    // The whole is known not to be plain UTF-8. As in decode(), a BOM or the first 4096 bytes
    // tell UTF-16 and UTF-32; the first 4096 bytes give decode()'s answer for those.
    DocumentBytes document;
    if (TextCodec::isWideUnicode(fileBytes)) {
        const TextCodec::Decoded head =
            TextCodec::decode(fileBytes.first(qMin(fileBytes.size(), qsizetype(4096))));
        document.bom = head.bom;
        const qsizetype unit = head.encoding.startsWith(QLatin1String("UTF-32")) ? 4 : 2;
        const qsizetype bodyStart = head.bom ? TextCodec::bomLength(head.encoding) : 0;
        const QByteArrayView body = QByteArrayView(fileBytes).sliced(bodyStart);
        const bool bigEndian = head.encoding.endsWith(QLatin1String("BE"));
        const auto highSurrogateAt = [&body, bigEndian](qsizetype at) {
            return (uchar(body[bigEndian ? at : at + 1]) & 0xFC) == 0xD8;
        };
        // A body that ends inside a character is left to the whole decode, which knows what
        // such an end becomes; every other one is decoded a piece at a time, so that no
        // decoded copy of the whole text (twice the UTF-8 size) is ever held.
        const bool wholeUnits =
            body.size() % unit == 0 && (unit == 4 || body.isEmpty() || !highSurrogateAt(body.size() - 2));
        if (wholeUnits) {
            document.encoding = head.encoding;
            // Each unit gives at most three bytes of UTF-8; what a text of mostly ASCII leaves
            // of that room is never touched and costs no memory.
            document.data.reserve(body.size() / unit * 3);
            QString firstLineText;
            const qsizetype step = qMax(pieceBytes - pieceBytes % unit, unit);
            for (qsizetype from = 0; from < body.size();) {
                qsizetype end = qMin(body.size(), from + step);
                // A surrogate pair stays in one piece.
                if (unit == 2 && end < body.size() && highSurrogateAt(end - 2))
                    end += 2;
                const QString text =
                    TextCodec::makeStreamDecoder(head.encoding)->decode(body.sliced(from, end - from));
                if (firstLineText.size() <= firstLineLimit && !firstLineText.contains(u'\n'))
                    firstLineText.append(text);
                document.data.append(text.toUtf8());
                from = end;
                if (!report(bodyStart + from))
                    return false;
            }
            fileBytes = QByteArray();
            document.firstLine = firstLineOf(firstLineText);
            document.eol = TextCodec::findLineEnding(QByteArrayView(document.data))
                               .value_or(TextCodec::platformDefaultEol());
            *result = std::move(document);
            return report(total);
        }
        // UTF-16 and UTF-32 decode at the speed of a copy; the conversion to UTF-8 is what takes
        // time, and it goes piece by piece.
        const TextCodec::Decoded decoded = TextCodec::decode(fileBytes);
        document.unrepresentable = holdsUnrepresentable(fileBytes, decoded.encoding, decoded.bom);
        fileBytes = QByteArray();
        if (!report(total / 4))
            return false;
        const QStringView text(decoded.text);
        document.encoding = decoded.encoding;
        document.eol = editingEol(decoded.eolFound, decoded.eol);
        document.firstLine = firstLineOf(text);
        document.data.reserve(utf8Size(text));
        const qsizetype pieceUnits = qMax(pieceBytes / 2, qsizetype(1));
        for (qsizetype from = 0; from < text.size();) {
            const qsizetype end = pieceEndAtCharacter(text, from, pieceUnits);
            document.data.append(text.sliced(from, end - from).toUtf8());
            from = end;
            if (!report(total / 4 + qint64(double(total - total / 4) * double(from) / double(text.size()))))
                return false;
        }
        *result = std::move(document);
        return true;
    }

    // Escape-encoded text was found to give its bytes back as a whole, and its shift state
    // spans the pieces, which therefore cannot be checked one by one.
    if (!LegacyEncodings::escapedEncoding(fileBytes).isEmpty()) {
        *result = fromFile(std::move(fileBytes));
        return report(total);
    }

    // A file in an encoding of bytes: the detector's legacy encoding when every piece gives
    // its bytes back, else ANSI, which reads any byte, as decode() chooses.
    const QString legacy = LegacyEncodings::guess(fileBytes);
    if (!legacy.isEmpty()) {
        bool exact = true;
        if (!decodeBytePieces(fileBytes, legacy, pieceBytes, report, &document, &exact))
            return false;
        if (exact) {
            document.guessed = true;
            *result = std::move(document);
            return report(total);
        }
        document = DocumentBytes();
    }
    bool exact = true;
    if (!decodeBytePieces(fileBytes, TextCodec::Ansi, pieceBytes, report, &document, &exact))
        return false;
    *result = std::move(document);
    return report(total);
}

bool DocumentBytes::decodeBytePieces(QByteArrayView body, const QString &encoding, qsizetype pieceBytes,
                                     const std::function<bool(qint64)> &report, DocumentBytes *document,
                                     bool *exact)
{
    document->encoding = encoding;
    const bool ansi = encoding == TextCodec::Ansi;
    // Each byte of eight bits becomes at most three bytes of UTF-8 (a character of the code
    // page), each ASCII byte one.
    qsizetype highBytes = 0;
    for (const char byte : body)
        highBytes += uchar(byte) >= 0x80;
    document->data.reserve(body.size() + 2 * highBytes);
    // A multi-byte legacy encoding never has a line feed inside a character, but the ISO-2022
    // family carries a shift state across lines: one decoder reads every piece.
    const std::unique_ptr<TextCodec::StreamDecoder> decoder = TextCodec::makeStreamDecoder(encoding);
    // Bytes that are characters of their own go straight to UTF-8 through a table; a piece
    // with any other byte is decoded whole. A stateful encoding has no table: one decoder
    // reads all its pieces.
    const ByteTable *table = ByteTable::of(encoding);
    for (qsizetype from = 0; from < body.size();) {
        const qsizetype end = pieceEndAtLineBreak(body, from, pieceBytes);
        const QByteArrayView piece = body.sliced(from, end - from);
        if (!table || !table->appendUtf8(piece, &document->data)) {
            const QString text = ansi ? AnsiCodePage::decode(piece) : decoder->decode(piece);
            if (!ansi && TextCodec::encode(text, encoding, false) != piece) {
                *exact = false;
                return true;
            }
            document->data.append(text.toUtf8());
        }
        from = end;
        if (!report(from))
            return false;
    }
    document->firstLine = firstLineOfUtf8(document->data);
    document->eol =
        TextCodec::findLineEnding(QByteArrayView(document->data)).value_or(TextCodec::platformDefaultEol());
    return true;
}

qsizetype pieceEndAtLineBreak(QByteArrayView bytes, qsizetype from, qsizetype maxBytes)
{
    const qsizetype size = bytes.size();
    const qsizetype limit = from + qMax(maxBytes, qsizetype(1));
    if (limit >= size)
        return size;
    const char *data = bytes.data();
    // A break ends at i + 1 when byte i is LF, or CR with anything but LF after it.
    const auto endsBreak = [data, size](qsizetype i) {
        return data[i] == '\n' || (data[i] == '\r' && (i + 1 >= size || data[i + 1] != '\n'));
    };
    for (qsizetype i = limit - 1; i >= from; --i) {
        if (endsBreak(i))
            return i + 1;
    }
    for (qsizetype i = limit; i < size; ++i) {
        if (endsBreak(i))
            return i + 1;
    }
    return size;
}

qsizetype pieceEndAtCharacter(QByteArrayView utf8, qsizetype from, qsizetype maxBytes)
{
    const qsizetype size = utf8.size();
    qsizetype end = from + qMax(maxBytes, qsizetype(1));
    if (end >= size)
        return size;
    const auto isContinuation = [&utf8](qsizetype i) { return (uchar(utf8[i]) & 0xC0) == 0x80; };
    const auto splitsPair = [&utf8](qsizetype i) { return utf8[i - 1] == '\r' && utf8[i] == '\n'; };
    while (end > from && (isContinuation(end) || splitsPair(end)))
        --end;
    if (end > from)
        return end;
    // A first character longer than maxBytes: the piece holds it whole.
    end = from + 1;
    while (end < size && (isContinuation(end) || splitsPair(end)))
        ++end;
    return end;
}

qsizetype pieceEndAtCharacter(QStringView text, qsizetype from, qsizetype maxUnits)
{
    const qsizetype size = text.size();
    qsizetype end = from + qMax(maxUnits, qsizetype(1));
    if (end >= size)
        return size;
    const auto splits = [&text](qsizetype i) {
        return (text[i - 1].isHighSurrogate() && text[i].isLowSurrogate()) ||
               (text[i - 1] == u'\r' && text[i] == u'\n');
    };
    if (splits(end))
        end = end - 1 > from ? end - 1 : end + 1;
    return end;
}

qsizetype lastPieceEnd(QByteArrayView utf8)
{
    for (qsizetype end = utf8.size() - 1; end > 0; --end) {
        if ((uchar(utf8[end]) & 0xC0) != 0x80 && !(utf8[end - 1] == '\r' && utf8[end] == '\n'))
            return end;
    }
    return 0;
}

void LongestLineMeter::add(QByteArrayView utf8)
{
    const char *data = utf8.data();
    const qsizetype size = utf8.size();
    qsizetype start = 0;
    // As in longestLine: line feeds with memchr's speed, and lone carriage returns looked for
    // only in a stretch that could hold a line longer than the longest so far, or that the
    // next piece continues.
    while (start < size) {
        const void *hit = std::memchr(data + start, '\n', size_t(size - start));
        const qsizetype end = hit ? static_cast<const char *>(hit) - data : size;
        const qsizetype lineEnd = hit && end > start && data[end - 1] == '\r' ? end - 1 : end;
        if (!hit || m_current + (lineEnd - start) > m_longest) {
            for (qsizetype from = start;;) {
                const void *cr = std::memchr(data + from, '\r', size_t(lineEnd - from));
                if (!cr) {
                    m_current += lineEnd - from;
                    break;
                }
                const qsizetype stop = static_cast<const char *>(cr) - data;
                m_longest = qMax(m_longest, m_current + stop - from);
                m_current = 0;
                from = stop + 1;
            }
        } else {
            m_current += lineEnd - start;
        }
        if (!hit)
            break;
        m_longest = qMax(m_longest, m_current);
        m_current = 0;
        start = end + 1;
    }
}

qsizetype utf8Size(QStringView text)
{
    qsizetype bytes = 0;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = text[i].unicode();
        if (c < 0x80) {
            bytes += 1;
        } else if (c < 0x800) {
            bytes += 2;
        } else if (!QChar::isSurrogate(c)) {
            bytes += 3;
        } else if (QChar::isHighSurrogate(c) && i + 1 < size && text[i + 1].isLowSurrogate()) {
            bytes += 4;
            ++i;
        } else {
            bytes += 1;
        }
    }
    return bytes;
}

} // namespace velnora
