#include "logfile/searchblock.h"

#include "textfile/textcodec.h"

namespace velnora {

namespace {

char *putUtf8(char *out, char32_t c)
{
    if (c < 0x800) {
        *out++ = char(0xC0 | (c >> 6));
        *out++ = char(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        *out++ = char(0xE0 | (c >> 12));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    } else {
        *out++ = char(0xF0 | (c >> 18));
        *out++ = char(0x80 | ((c >> 12) & 0x3F));
        *out++ = char(0x80 | ((c >> 6) & 0x3F));
        *out++ = char(0x80 | (c & 0x3F));
    }
    return out;
}

template<int UnitSize, bool BigEndian>
char32_t unitAt(const uchar *data)
{
    if constexpr (UnitSize == 2)
        return BigEndian ? char32_t(data[0] << 8 | data[1]) : char32_t(data[1] << 8 | data[0]);
    else
        return BigEndian
                   ? char32_t(data[0]) << 24 | char32_t(data[1]) << 16 | char32_t(data[2]) << 8 | data[3]
                   : char32_t(data[3]) << 24 | char32_t(data[2]) << 16 | char32_t(data[1]) << 8 | data[0];
}

// Every code unit becomes one character, but a surrogate pair becomes one of four UTF-8
// bytes; a lone surrogate or a value beyond Unicode becomes U+FFFD, as the view shows it.
// So each UTF-8 character of the text stands for one code unit, or two for a four-byte one
// from UTF-16, and positions map back without a table.
template<int UnitSize, bool BigEndian>
QByteArray toUtf8(QByteArrayView raw)
{
    const qsizetype units = raw.size() / UnitSize;
    // At most three bytes a UTF-16 unit (a pair makes four), four a UTF-32 one.
    QByteArray text(units * (UnitSize == 2 ? 3 : 4), Qt::Uninitialized);
    char *out = text.data();
    const auto *data = reinterpret_cast<const uchar *>(raw.data());
    for (qsizetype i = 0; i < units; ++i) {
        const char32_t unit = unitAt<UnitSize, BigEndian>(data + i * UnitSize);
        if (unit < 0x80) {
            *out++ = char(unit);
            continue;
        }
        const bool surrogate = unit >= 0xD800 && unit <= 0xDFFF;
        if (UnitSize == 2 && unit <= 0xDBFF && surrogate && i + 1 < units) {
            const char32_t low = unitAt<UnitSize, BigEndian>(data + (i + 1) * UnitSize);
            if (low >= 0xDC00 && low <= 0xDFFF) {
                out = putUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                ++i;
                continue;
            }
        }
        out = putUtf8(out, surrogate || unit > 0x10FFFF ? char32_t(0xFFFD) : unit);
    }
    text.truncate(out - text.constData());
    return text;
}

QByteArray toUtf8(const LogEncoding &encoding, QByteArrayView raw)
{
    if (encoding.unitSize == 2)
        return encoding.bigEndian ? toUtf8<2, true>(raw) : toUtf8<2, false>(raw);
    return encoding.bigEndian ? toUtf8<4, true>(raw) : toUtf8<4, false>(raw);
}

int utf8Length(uchar lead)
{
    if (lead < 0xE0)
        return lead < 0xC0 ? 1 : 2;
    return lead < 0xF0 ? 3 : 4;
}

} // namespace

SearchBlock SearchBlock::read(const FileReader &reader, const LogEncoding &encoding, qint64 from, qint64 to,
                              bool cutAtBreak)
{
    const int unit = encoding.unitSize;
    from -= (from - encoding.dataStart) % unit;
    QByteArray raw = reader.read(from, to - from);
    const bool whole = raw.size() == to - from;
    raw.truncate(raw.size() - raw.size() % unit);
    if (cutAtBreak && whole) {
        const qsizetype lastBreak = lastIndexOfLineFeed(encoding, raw);
        if (lastBreak >= 0)
            raw.truncate(lastBreak + unit);
    }
    return fromBytes(encoding, from, std::move(raw));
}

SearchBlock SearchBlock::fromBytes(const LogEncoding &encoding, qint64 fileStart, QByteArray raw)
{
    SearchBlock block;
    block.m_fileStart = fileStart;
    block.m_fileBytes = raw.size();
    block.m_unitSize = encoding.unitSize;
    if (encoding.unitSize > 1) {
        block.m_text = toUtf8(encoding, raw);
        block.m_decoded = true;
    } else if (encoding.name != TextCodec::Utf8) {
        // An ANSI code page of one byte a character (windows-1252 and its kin) is searched
        // as its text, so "ä" finds "Ä"; a code page of several bytes a character (on some
        // Windows systems) is searched in its bytes, as positions would not map back.
        const QString text = encoding.decode(raw);
        block.m_decoded = text.size() == raw.size();
        block.m_text = block.m_decoded ? text.toUtf8() : std::move(raw);
    } else {
        block.m_text = std::move(raw);
    }
    return block;
}

int SearchBlock::unitsOf(uchar lead) const
{
    return m_unitSize == 2 && utf8Length(lead) == 4 ? 2 : 1;
}

qint64 SearchBlock::fileOffset(qsizetype textPosition) const
{
    if (!m_decoded)
        return m_fileStart + textPosition;
    if (textPosition < m_walkedText) {
        m_walkedText = 0;
        m_walkedUnits = 0;
    }
    const char *text = m_text.constData();
    while (m_walkedText < textPosition) {
        const uchar lead = uchar(text[m_walkedText]);
        m_walkedUnits += unitsOf(lead);
        m_walkedText += utf8Length(lead);
    }
    return m_fileStart + m_walkedUnits * m_unitSize;
}

qsizetype SearchBlock::textPosition(qint64 fileOffset) const
{
    if (!m_decoded)
        return qsizetype(fileOffset - m_fileStart);
    const qint64 wantedUnits = (fileOffset - m_fileStart) / m_unitSize;
    qsizetype position = 0;
    qint64 units = 0;
    while (units < wantedUnits && position < m_text.size()) {
        const uchar lead = uchar(m_text.at(position));
        units += unitsOf(lead);
        position += utf8Length(lead);
    }
    return position;
}

qsizetype SearchBlock::indexOfLineFeed(const LogEncoding &encoding, QByteArrayView raw, qsizetype from)
{
    if (encoding.unitSize == 1)
        return raw.indexOf('\n', from);
    const int unit = encoding.unitSize;
    for (qsizetype at = raw.indexOf('\n', from); at >= 0; at = raw.indexOf('\n', at + 1)) {
        // The byte of the value sits first in a little-endian unit, last in a big-endian one.
        const qsizetype unitStart = encoding.bigEndian ? at - (unit - 1) : at;
        if (unitStart >= from && unitStart % unit == 0 && unitStart + unit <= raw.size() &&
            encoding.unitAt(raw.data() + unitStart) == '\n')
            return unitStart;
    }
    return -1;
}

qsizetype SearchBlock::lastIndexOfLineFeed(const LogEncoding &encoding, QByteArrayView raw)
{
    if (encoding.unitSize == 1)
        return raw.lastIndexOf('\n');
    const int unit = encoding.unitSize;
    for (qsizetype at = raw.lastIndexOf('\n'); at >= 0; at = at > 0 ? raw.lastIndexOf('\n', at - 1) : -1) {
        const qsizetype unitStart = encoding.bigEndian ? at - (unit - 1) : at;
        if (unitStart >= 0 && unitStart % unit == 0 && unitStart + unit <= raw.size() &&
            encoding.unitAt(raw.data() + unitStart) == '\n')
            return unitStart;
    }
    return -1;
}

} // namespace velnora
