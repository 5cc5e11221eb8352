/*
 * Turns the raw bytes of one row into display text with a file offset for every UTF-16 unit shown,
 * and finds the display index for an offset. RowText::make() picks a decoding path by unit size
 * and encoding, and hands each character with its offset to RowBuilder, which grows both lists
 * together. The row's end offset goes in last.
 */
#include "logfile/rowtext.h"

#include "textfile/textcodec.h"
#include "textfile/utf8.h"

#include <algorithm>

namespace velnora {

namespace {

class RowBuilder
{
public:
    RowBuilder(RowText &row, int tabWidth)
        : m_row(row)
        , m_tabWidth(qMax(1, tabWidth))
    {
    }

    void add(char32_t character, qint64 offset)
    {
        if (character == u'\t') {
            // With a tab width of 8 and 10 units already shown, 8 - 10 % 8 gives 6 spaces, up to
            // column 16.
            const qsizetype spaces = m_tabWidth - m_row.display.size() % m_tabWidth;
            for (qsizetype i = 0; i < spaces; ++i)
                push(u' ', offset);
            return;
        }
        // NUL becomes U+2400 and ESC (0x1B) U+241B; DEL lies outside that run and has its own
        // symbol.
        if (character < 0x20)
            character = 0x2400 + character;
        else if (character == 0x7F)
            character = 0x2421;
        if (QChar::requiresSurrogates(character)) {
            push(QChar::highSurrogate(character), offset);
            push(QChar::lowSurrogate(character), offset);
        } else {
            push(char16_t(character), offset);
        }
    }

private:
    void push(char16_t unit, qint64 offset)
    {
        m_row.display.append(QChar(unit));
        m_row.offsets.push_back(offset);
    }

    RowText &m_row;
    int m_tabWidth;
};

// The length of a well-formed UTF-8 sequence at data, or 0.
int utf8Length(QByteArrayView rest)
{
    const uchar lead = uchar(rest[0]);
    const int length = lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    // 0xC0 and 0xC1 could only start overlong forms, and a lead above 0xF4 lies beyond U+10FFFF.
    if (lead < 0xC2 || lead > 0xF4 || rest.size() < length)
        return 0;
    return Utf8::isValid(rest.first(length)) ? length : 0;
}

} // namespace

RowText RowText::make(const LogEncoding &encoding, QByteArrayView bytes, qint64 base, int tabWidth)
{
    RowText row;
    row.display.reserve(bytes.size());
    row.offsets.reserve(bytes.size() + 1);
    RowBuilder builder(row, tabWidth);
    const qsizetype unit = encoding.unitSize;
    if (unit > 1) {
        for (qsizetype i = 0; i + unit <= bytes.size(); i += unit) {
            quint32 value = encoding.unitAt(bytes.data() + i);
            // A pair at offsets 100 and 102 becomes one character at 100; the next one starts at
            // 104.
            if (unit == 2 && QChar::isHighSurrogate(value) && i + 2 * unit <= bytes.size()) {
                const quint32 low = encoding.unitAt(bytes.data() + i + unit);
                if (QChar::isLowSurrogate(low)) {
                    builder.add(QChar::surrogateToUcs4(char16_t(value), char16_t(low)), base + i);
                    i += unit;
                    continue;
                }
            }
            if (unit == 4 && (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)))
                value = QChar::ReplacementCharacter;
            builder.add(value, base + i);
        }
    } else if (encoding.name == TextCodec::Utf8) {
        for (qsizetype i = 0; i < bytes.size();) {
            const uchar lead = uchar(bytes[i]);
            if (lead < 0x80) {
                builder.add(lead, base + i);
                ++i;
                continue;
            }
            // A malformed sequence costs one byte only, so in C3 41 the A is still shown.
            const int length = utf8Length(bytes.sliced(i));
            if (length == 0) {
                builder.add(QChar::ReplacementCharacter, base + i);
                ++i;
                continue;
            }
            const QString character = TextCodec::fromUtf8(bytes.sliced(i, length));
            builder.add(character.toUcs4().value(0), base + i);
            i += length;
        }
    } else {
        const QString text = encoding.decode(bytes);
        // With one UTF-16 unit per byte, index i serves both; otherwise each byte is decoded alone
        // to keep its own offset.
        const bool oneToOne = text.size() == bytes.size();
        for (qsizetype i = 0; i < bytes.size(); ++i) {
            const QString single = oneToOne ? QString() : encoding.decode(bytes.sliced(i, 1));
            builder.add(oneToOne ? text[i].unicode() : (single.isEmpty() ? u'?' : single[0].unicode()),
                        base + i);
        }
    }
    row.offsets.push_back(base + bytes.size());
    return row;
}

// Needs offsets in ascending order, as make() builds them. With offsets 10, 11 and 13, offset 12
// gives index 1, offset 20 gives 2 (the end) and offset 5 gives 0.
qsizetype RowText::indexOf(qint64 offset) const
{
    // The first of several entries of one character (an expanded tab, a surrogate pair).
    const auto at = std::lower_bound(offsets.cbegin(), offsets.cend(), offset);
    const qsizetype index = at - offsets.cbegin();
    if (at == offsets.cend() || *at > offset)
        return qMax<qsizetype>(0, index - 1);
    return index;
}

} // namespace velnora
