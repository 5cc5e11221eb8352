/*
 * Turns file bytes into text and text back into bytes, and works out which encoding and line
 * ending a file uses. Detection in decode() tries a BOM, then the zero bytes of UTF-16, escape
 * sequences, strict UTF-8, a legacy guess that survives a round trip, and last the ANSI code page.
 * Encodings travel as names, which kindOf() maps to the Kind that the decoders and encoders switch
 * on. Whole texts go through decodeStateless(), which expects the BOM to be gone; for the Unicode
 * encodings the stream decoder holds back an unfinished character and runs the same function on
 * the rest.
 */
#include "textfile/textcodec.h"

#include "platform/ansicodepage.h"
#include "textfile/legacyencodings.h"
#include "textfile/utf8.h"

#include <QCoreApplication>
#include <QtEndian>

#include <cstring>
#include <iterator>

namespace velnora::TextCodec {

namespace {

// The key is an encoding name, a bar and the BOM flag, as makeEncodingKey() builds it. The label
// is the untranslated source text, looked up when it is asked for.
struct LabelledKey
{
    const char *key;
    const char *label;
};

// encodingKeys() hands these out in this order. The context string must stay the one translated()
// passes, or the labels find no translation.
constexpr LabelledKey labelledKeys[] = {
    {"UTF-8|0", QT_TRANSLATE_NOOP("velnora::TextCodec", "UTF-8")},
    {"UTF-8|1", QT_TRANSLATE_NOOP("velnora::TextCodec", "UTF-8 mit BOM")},
    {"UTF-16LE|1", QT_TRANSLATE_NOOP("velnora::TextCodec", "UTF-16 LE (mit BOM)")},
    {"UTF-16BE|1", QT_TRANSLATE_NOOP("velnora::TextCodec", "UTF-16 BE (mit BOM)")},
    {"UTF-32LE|1", QT_TRANSLATE_NOOP("velnora::TextCodec", "UTF-32 LE (mit BOM)")},
    {"UTF-32BE|1", QT_TRANSLATE_NOOP("velnora::TextCodec", "UTF-32 BE (mit BOM)")},
    {"ANSI|0", QT_TRANSLATE_NOOP("velnora::TextCodec", "ANSI (Systemcodepage)")},
};

// Indexed by the LineEnding value in lineEndingLabel(), so the order has to follow the numbers of
// that enum.
constexpr const char *lineEndingLabels[] = {
    QT_TRANSLATE_NOOP("velnora::TextCodec", "Windows (CRLF)"),
    QT_TRANSLATE_NOOP("velnora::TextCodec", "Unix (LF)"),
    QT_TRANSLATE_NOOP("velnora::TextCodec", "Klassisches Mac OS (CR)"),
};

QString translated(const char *text)
{
    return QCoreApplication::translate("velnora::TextCodec", text);
}

enum class Kind { Utf8, Utf16LE, Utf16BE, Utf32LE, Utf32BE, Ansi, Legacy };

// A name that matches nothing here counts as UTF-8, so an unknown encoding is still decoded and
// encoded rather than refused.
Kind kindOf(const QString &name)
{
    if (name == Utf16LE)
        return Kind::Utf16LE;
    if (name == Utf16BE)
        return Kind::Utf16BE;
    if (name == Utf32LE)
        return Kind::Utf32LE;
    if (name == Utf32BE)
        return Kind::Utf32BE;
    if (name == Ansi)
        return Kind::Ansi;
    if (LegacyEncodings::isLegacy(name))
        return Kind::Legacy;
    return Kind::Utf8;
}

struct Bom
{
    QString name;
    // Stays 0, with an empty name, when the bytes begin with no known mark.
    int length = 0;
};

// The 4-byte UTF-32LE mark must be tested before its 2-byte UTF-16LE prefix.
Bom detectBom(QByteArrayView bytes)
{
    if (bytes.startsWith(QByteArrayView("\xFF\xFE\x00\x00", 4)))
        return {Utf32LE, 4};
    if (bytes.startsWith(QByteArrayView("\x00\x00\xFE\xFF", 4)))
        return {Utf32BE, 4};
    if (bytes.startsWith(QByteArrayView("\xEF\xBB\xBF", 3)))
        return {Utf8, 3};
    if (bytes.startsWith(QByteArrayView("\xFF\xFE", 2)))
        return {Utf16LE, 2};
    if (bytes.startsWith(QByteArrayView("\xFE\xFF", 2)))
        return {Utf16BE, 2};
    return {};
}

// These must stay the marks detectBom() recognises and have the lengths bomLength() reports. The
// explicit sizes keep the zero bytes of the UTF-32 marks in the view.
QByteArrayView bomBytes(Kind kind)
{
    switch (kind) {
    case Kind::Utf8:
        return QByteArrayView("\xEF\xBB\xBF", 3);
    case Kind::Utf16LE:
        return QByteArrayView("\xFF\xFE", 2);
    case Kind::Utf16BE:
        return QByteArrayView("\xFE\xFF", 2);
    case Kind::Utf32LE:
        return QByteArrayView("\xFF\xFE\x00\x00", 4);
    case Kind::Utf32BE:
        return QByteArrayView("\x00\x00\xFE\xFF", 4);
    case Kind::Ansi:
    case Kind::Legacy:
        break;
    }
    return {};
}

// Text without a BOM whose first bytes have a zero byte in one half of most pairs and
// none in the other is taken for UTF-16 of mostly Latin script.
QString guessUtf16(QByteArrayView bytes)
{
    // Only the first 4096 bytes are sampled. Clearing the lowest bit makes the count even (7
    // becomes 6), so that bytes[i + 1] stays inside the view.
    const qsizetype n = std::min<qsizetype>(bytes.size(), 4096) & ~qsizetype(1);
    if (n < 4)
        return {};
    qsizetype zeroEven = 0;
    qsizetype zeroOdd = 0;
    for (qsizetype i = 0; i < n; i += 2) {
        zeroEven += bytes[i] == 0;
        zeroOdd += bytes[i + 1] == 0;
    }
    const qsizetype pairs = n / 2;
    // At least 30 percent of the pairs must have the zero. The bytes 41 00 62 00 give 2 pairs,
    // zeroEven 0 and zeroOdd 2; 20 >= 6 holds, so this is UTF-16LE. Data with zeros in both halves
    // matches neither test.
    if (zeroEven == 0 && zeroOdd * 10 >= pairs * 3)
        return Utf16LE;
    if (zeroOdd == 0 && zeroEven * 10 >= pairs * 3)
        return Utf16BE;
    return {};
}

// Decoding grows the buffer to its worst case first; give the slack back when it is large.
void releaseSlack(QString &text)
{
    // Up to a sixteenth is left alone, because squeezing means a new allocation and a copy: a text
    // of 1600 units may keep 100 spare ones.
    if (text.capacity() - text.size() > text.size() / 16)
        text.squeeze();
}

// QStringDecoder without ConvertInitialBom would drop a U+FEFF that begins the bytes; the
// caller has already removed the real BOM, so one that is left belongs to the text.
QString decodeWithQt(QStringConverter::Encoding encoding, QByteArrayView bytes)
{
    // Stateless makes the decoder treat the bytes as complete, so a sequence cut off at the end is
    // not held back for a later call.
    QStringDecoder decoder(encoding,
                           QStringConverter::Flag::Stateless | QStringConverter::Flag::ConvertInitialBom);
    return decoder.decode(bytes);
}

// Returns false on malformed input. The text is then leftover buffer content, and the caller has
// to assign it anew.
bool decodeValidUtf8(QByteArrayView bytes, QString &text)
{
    // resize() would round the allocation up; this is its exact worst case.
    text = QString(bytes.size(), Qt::Uninitialized);
    // One unit for each byte is enough room: one to three bytes become one UTF-16 unit, and four
    // bytes become a surrogate pair.
    const qsizetype length = Utf8::decode(bytes, reinterpret_cast<char16_t *>(text.data()));
    if (length < 0)
        return false;
    text.truncate(length);
    releaseSlack(text);
    return true;
}

// Qt 6.4 drops the odd byte of a one-byte UTF-16 text, so UTF-16 is decoded here: code
// units as they are (lone surrogates included, so they are written back unchanged), a
// cut-off last unit as U+FFFD.
QString decodeUtf16(QByteArrayView bytes, bool littleEndian)
{
    // Five bytes give a count of 2 and a cut-off unit, so the text gets 3 units, the last one
    // U+FFFD.
    const qsizetype count = bytes.size() / 2;
    const bool cutOff = bytes.size() % 2 != 0;
    QString text(count + (cutOff ? 1 : 0), Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    if (littleEndian)
        qFromLittleEndian<quint16>(bytes.data(), count, out);
    else
        qFromBigEndian<quint16>(bytes.data(), count, out);
    if (cutOff)
        out[count] = QChar::ReplacementCharacter;
    return text;
}

// Qt 6.4 turns code values above U+10FFFF into unrelated characters, so UTF-32 is decoded
// here: every value that is no Unicode scalar value, and a cut-off last unit, becomes
// U+FFFD.
QString decodeUtf32(QByteArrayView bytes, bool littleEndian)
{
    // A value may need a surrogate pair, hence two units of room for each. Ten bytes give a count
    // of 2 and a cut-off unit, so 5 units are reserved.
    const qsizetype count = bytes.size() / 4;
    const bool cutOff = bytes.size() % 4 != 0;
    QString text(count * 2 + (cutOff ? 1 : 0), Qt::Uninitialized);
    auto *out = reinterpret_cast<char16_t *>(text.data());
    const char *in = bytes.data();
    for (qsizetype i = 0; i < count; ++i, in += 4) {
        const char32_t value = littleEndian ? qFromLittleEndian<quint32>(in) : qFromBigEndian<quint32>(in);
        // The surrogate range is excluded because UTF-32 has no use for halves. A value such as
        // 0x1F600 passes and is split into D83D and DE00.
        if (value > 0x10FFFF || (value >= 0xD800 && value <= 0xDFFF)) {
            *out++ = QChar::ReplacementCharacter;
        } else if (QChar::requiresSurrogates(value)) {
            *out++ = QChar::highSurrogate(value);
            *out++ = QChar::lowSurrogate(value);
        } else {
            *out++ = char16_t(value);
        }
    }
    if (cutOff)
        *out++ = QChar::ReplacementCharacter;
    // How many pairs there were is known only now, so the unused worst-case room is cut off here.
    text.truncate(out - reinterpret_cast<char16_t *>(text.data()));
    releaseSlack(text);
    return text;
}

// Decodes bytes that carry no BOM (any BOM already removed) as one complete piece; name is
// needed only for a legacy encoding.
QString decodeStateless(Kind kind, QByteArrayView bytes, const QString &name = {})
{
    switch (kind) {
    case Kind::Utf8: {
        // The strict decoder comes first. If it refuses the bytes, Qt's decoder assigns the text
        // anew, with U+FFFD for what is malformed.
        QString text;
        if (!decodeValidUtf8(bytes, text))
            text = decodeWithQt(QStringConverter::Utf8, bytes);
        return text;
    }
    case Kind::Utf16LE:
        return decodeUtf16(bytes, true);
    case Kind::Utf16BE:
        return decodeUtf16(bytes, false);
    case Kind::Utf32LE:
        return decodeUtf32(bytes, true);
    case Kind::Utf32BE:
        return decodeUtf32(bytes, false);
    case Kind::Legacy:
        return LegacyEncodings::decode(name, bytes);
    case Kind::Ansi:
        break;
    }
    return AnsiCodePage::decode(bytes);
}

// Keeps the bytes of an unfinished character pending and decodes the rest as a complete
// piece. Qt 6.4's stateful UTF-8 decoder swallows the byte after an invalid unfinished
// sequence, so the state is kept here as plain bytes instead.
class PendingBytesDecoder : public StreamDecoder
{
public:
    explicit PendingBytesDecoder(Kind kind)
        : m_kind(kind)
    {
    }

    // For UTF-8, a piece ending in E2 82 gives no text for those two bytes; when the next piece
    // begins with AC, the joined E2 82 AC gives one character. A piece may thus yield an empty
    // text without being an error. Bytes still pending when the decoder is destroyed are not
    // handed out.
    QString decode(QByteArrayView bytes) override
    {
        QByteArray joined;
        // Points at the caller's bytes unless something is pending, which saves a copy in the
        // usual case. The joined array is declared outside the block because this view may refer
        // to it until the end.
        QByteArrayView data = bytes;
        if (!m_pending.isEmpty()) {
            joined = m_pending;
            joined.append(bytes);
            data = joined;
        }
        const qsizetype complete = data.size() - unfinishedTail(data);
        QString text = decodeStateless(m_kind, data.first(complete));
        // Has to be a copy, since the caller's buffer need not outlive this call.
        m_pending = data.sliced(complete).toByteArray();
        return text;
    }

private:
    qsizetype unfinishedTail(QByteArrayView data) const
    {
        switch (m_kind) {
        case Kind::Utf8:
            return incompleteUtf8Tail(data);
        case Kind::Utf16LE:
        case Kind::Utf16BE: {
            // A high surrogate waits for its partner so that a pair is never handed out
            // in halves.
            const qsizetype odd = data.size() % 2;
            // Start of the last whole unit: with 5 bytes, odd is 1 and this is 2. It is negative
            // when there is no whole unit yet.
            const qsizetype last = data.size() - odd - 2;
            if (last < 0)
                return odd;
            // The byte that tells a surrogate is the second of the unit in little endian and the
            // first in big endian. The mask matches D8 to DB, the high surrogates only.
            const uchar high = uchar(data[m_kind == Kind::Utf16LE ? last + 1 : last]);
            return (high & 0xFC) == 0xD8 ? odd + 2 : odd;
        }
        case Kind::Utf32LE:
        case Kind::Utf32BE:
            return data.size() % 4;
        case Kind::Ansi:
        case Kind::Legacy:
            break;
        }
        // makeStreamDecoder() gives these two kinds classes of their own, so nothing is held back
        // for them here.
        return 0;
    }

    Kind m_kind;
    // At most three bytes: a four-byte UTF-8 character or a UTF-32 unit short of its last byte, or
    // a UTF-16 high surrogate with one odd byte after it.
    QByteArray m_pending;
};

// Puts the code page's own stream decoder behind the common interface; whatever must be kept
// between pieces is up to that member.
class AnsiStreamDecoder : public StreamDecoder
{
public:
    QString decode(QByteArrayView bytes) override { return m_decoder.decode(bytes); }

private:
    AnsiCodePage::StreamDecoder m_decoder;
};

// The same for a legacy encoding. It needs the name, because Kind::Legacy does not say which
// encoding is meant.
class LegacyStreamDecoder : public StreamDecoder
{
public:
    explicit LegacyStreamDecoder(const QString &name)
        : m_decoder(name)
    {
    }
    QString decode(QByteArrayView bytes) override { return m_decoder.decode(bytes); }

private:
    LegacyEncodings::StreamDecoder m_decoder;
};

// The mark and the text share one buffer, allocated for the worst case and then cut to the bytes
// written. The encoder is not asked for a BOM, so the one passed in is the only one.
QByteArray encodeWithQt(QStringConverter::Encoding encoding, QByteArrayView bom, QStringView text)
{
    QStringEncoder encoder(encoding, QStringConverter::Flag::Stateless);
    QByteArray bytes(bom.size() + encoder.requiredSpace(text.size()), Qt::Uninitialized);
    if (!bom.isEmpty())
        std::memcpy(bytes.data(), bom.data(), bom.size());
    const char *end = encoder.appendToBuffer(bytes.data() + bom.size(), text);
    bytes.truncate(end - bytes.constData());
    if (bytes.capacity() - bytes.size() > bytes.size() / 16)
        bytes.squeeze();
    return bytes;
}

} // namespace

// Holds the fixed keys only; legacy encodings are not listed. The list is built on the first call
// and shared by later ones.
const QStringList &encodingKeys()
{
    static const QStringList keys = [] {
        QStringList list;
        for (const LabelledKey &entry : labelledKeys)
            list.append(QString::fromLatin1(entry.key));
        return list;
    }();
    return keys;
}

// Falls back in two steps: a legacy name without a BOM is shown as it is, and a key that fits
// nothing, such as "UTF-16LE|0", is returned unchanged.
QString encodingKeyLabel(const QString &key)
{
    for (const LabelledKey &entry : labelledKeys) {
        if (key == QLatin1String(entry.key))
            return translated(entry.label);
    }
    // A legacy encoding is called by its name.
    const EncodingKey parsed = parseEncodingKey(key);
    if (!parsed.bom && LegacyEncodings::isLegacy(parsed.name))
        return parsed.name;
    return key;
}

// Only a second part of exactly "1" means a BOM. "UTF-16LE|1" gives UTF-16LE with one, and a bare
// "UTF-8" gives UTF-8 without.
EncodingKey parseEncodingKey(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char('|'), Qt::KeepEmptyParts);
    return {parts.value(0, Utf8), parts.size() > 1 && parts.at(1) == QLatin1String("1")};
}

QString makeEncodingKey(const QString &name, bool bom)
{
    return name + (bom ? QLatin1String("|1") : QLatin1String("|0"));
}

QString lineEndingLabel(LineEnding eol)
{
    // Every value but CRLF and CR stands for LF, as in eolName().
    const int index = (eol == EolCrLf || eol == EolCr) ? eol : EolLf;
    return translated(lineEndingLabels[index]);
}

Decoded decode(const QByteArray &bytes)
{
    Decoded result;
    const QByteArrayView view(bytes);
    // The BOM is decisive and comes first. The UTF-16 guess has to precede the UTF-8 check,
    // because zero bytes are valid UTF-8 and 41 00 62 00 would pass it.
    const Bom bom = detectBom(view);
    if (bom.length > 0) {
        result.encoding = bom.name;
        result.bom = true;
        result.text = decodeStateless(kindOf(bom.name), view.sliced(bom.length));
    } else if (const QString guess = guessUtf16(view); !guess.isEmpty()) {
        result.encoding = guess;
        result.text = decodeStateless(kindOf(guess), view);
    } else if (const QString escaped = LegacyEncodings::escapedEncoding(view); !escaped.isEmpty()) {
        // Valid 7-bit UTF-8 too, but its escape sequences say what it is.
        result.encoding = escaped;
        // Set for legacy encodings only; UTF-16 found by its zero bytes and the ANSI fallback
        // leave it unset. When the strict UTF-8 check succeeds, no branch sets the encoding, and
        // Decoded's initial value stands.
        result.guessed = true;
        result.text = LegacyEncodings::decode(escaped, view);
    } else if (!decodeValidUtf8(view, result.text)) {
        // A legacy encoding is taken only when its text gives the same bytes back; else one
        // invalid byte anywhere makes the whole file ANSI, which reads every byte.
        const QString legacy = LegacyEncodings::guess(view);
        if (!legacy.isEmpty()) {
            result.text = LegacyEncodings::decode(legacy, view);
            bool lossy = false;
            if (LegacyEncodings::encode(legacy, result.text, &lossy) == view && !lossy) {
                result.encoding = legacy;
                result.guessed = true;
            }
        }
        // Still unset here means no legacy candidate, or one that failed the round trip. In both
        // cases the text so far is discarded and decoded anew.
        if (!result.guessed) {
            result.encoding = Ansi;
            AnsiCodePage::decode(view, result.text);
        }
    }
    const std::optional<LineEnding> eol = findLineEnding(QStringView(result.text));
    // A text without a break is reported as CRLF; eolFound tells that apart from a CRLF really
    // seen.
    result.eol = eol.value_or(EolCrLf);
    result.eolFound = eol.has_value();
    return result;
}

bool isWideUnicode(QByteArrayView bytes)
{
    const Bom bom = detectBom(bytes);
    if (bom.length > 0)
        return bom.name != Utf8;
    // Reached only without a BOM. A UTF-8 mark has already answered no, whatever zero bytes follow
    // it.
    return !guessUtf16(bytes).isEmpty();
}

// Tells whether the bytes, from textOffset on, can serve as the UTF-8 text themselves without
// decoding. The tests repeat the order of decode(), so a change to the detection there has to be
// made here too.
std::optional<Utf8Layout> asUtf8(const QByteArray &bytes)
{
    const QByteArrayView view(bytes);
    Utf8Layout layout;
    const Bom bom = detectBom(view);
    if (bom.length > 0) {
        if (bom.name != Utf8)
            return std::nullopt;
        layout.bom = true;
        layout.textOffset = bom.length;
    } else if (!guessUtf16(view).isEmpty()) {
        return std::nullopt;
    }
    // After a UTF-8 BOM, malformed bytes are decoded to U+FFFD: the text is then not the
    // bytes, and the caller must take decode()'s.
    const QByteArrayView text = view.sliced(layout.textOffset);
    // Escape sequences count only without a BOM, because decode() does not look for them once it
    // has found a mark.
    if (!Utf8::isValid(text) || (!layout.bom && !LegacyEncodings::escapedEncoding(text).isEmpty()))
        return std::nullopt;
    // Searching the bytes is enough: in UTF-8, the values of CR and LF do not occur inside a
    // multi-byte character.
    const std::optional<LineEnding> eol = findLineEnding(text);
    layout.eol = eol.value_or(EolCrLf);
    layout.eolFound = eol.has_value();
    return layout;
}

bool isValidUtf8(QByteArrayView bytes)
{
    return Utf8::isValid(bytes);
}

QString fromUtf8(QByteArrayView bytes)
{
    return decodeStateless(Kind::Utf8, bytes);
}

// The first break decides, so a text with mixed line endings is reported by its first one. In
// "a\r\nb\n" the CR at index 1 is followed by LF, which gives CRLF.
std::optional<LineEnding> findLineEnding(QStringView text)
{
    const qsizetype size = text.size();
    const QChar *data = text.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char16_t c = data[i].unicode();
        // Both LF and CR are at or below this value, so one comparison passes over nearly all of a
        // usual text.
        if (c > u'\r')
            continue;
        if (c == u'\n')
            return EolLf;
        // A CR that ends the text counts as a lone CR, even if the LF would come with a later
        // piece.
        if (c == u'\r')
            return (i + 1 < size && data[i + 1] == u'\n') ? EolCrLf : EolCr;
    }
    return std::nullopt;
}

// Works for encodings in which CR and LF are single bytes; in UTF-16 a zero byte would stand
// between them and CRLF would be taken for CR.
std::optional<LineEnding> findLineEnding(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    const char *data = bytes.data();
    for (qsizetype i = 0; i < size; ++i) {
        const char c = data[i];
        if (c == '\n')
            return EolLf;
        if (c == '\r')
            return (i + 1 < size && data[i + 1] == '\n') ? EolCrLf : EolCr;
    }
    return std::nullopt;
}

LineEnding detectLineEnding(QStringView text)
{
    return findLineEnding(text).value_or(EolCrLf);
}

LineEnding detectLineEnding(QByteArrayView bytes)
{
    return findLineEnding(bytes).value_or(EolCrLf);
}

QStringConverter::Encoding converterFor(const QString &name)
{
    switch (kindOf(name)) {
    case Kind::Utf8:
        break;
    case Kind::Utf16LE:
        return QStringConverter::Utf16LE;
    case Kind::Utf16BE:
        return QStringConverter::Utf16BE;
    case Kind::Utf32LE:
        return QStringConverter::Utf32LE;
    case Kind::Utf32BE:
        return QStringConverter::Utf32BE;
    case Kind::Ansi:
    case Kind::Legacy:
        // encode() and canEncode() deal with ANSI and legacy names before they get to this
        // function, so they do not use this value.
        return QStringConverter::System;
    }
    return QStringConverter::Utf8;
}

// Gives the number of bytes TailReader::reload() skips before the text. Names without a mark give
// 0, and so does an unknown name, although kindOf() takes that for UTF-8.
int bomLength(const QString &name)
{
    if (name == Utf8)
        return 3;
    if (name == Utf16LE || name == Utf16BE)
        return 2;
    if (name == Utf32LE || name == Utf32BE)
        return 4;
    return 0;
}

// Steps back over continuation bytes to the lead byte and compares the length it announces with
// the bytes present. For E2 82 the lead is found at i = 2 and announces 3, so the result is 2; for
// E2 82 AC it is 0. Only the length is looked at, not whether the sequence is valid.
int incompleteUtf8Tail(QByteArrayView bytes)
{
    const qsizetype size = bytes.size();
    for (int i = 1; i <= 3 && i <= size; ++i) {
        const uchar b = uchar(bytes[size - i]);
        if ((b & 0xC0) == 0x80)
            continue;
        if ((b & 0xE0) == 0xC0)
            return i < 2 ? i : 0;
        if ((b & 0xF0) == 0xE0)
            return i < 3 ? i : 0;
        if ((b & 0xF8) == 0xF0)
            return i < 4 ? i : 0;
        return 0;
    }
    // Three continuation bytes without a lead, or too few bytes to find one: even a four-byte
    // character would be complete by now, so there is nothing to wait for.
    return 0;
}

LineEnding platformDefaultEol()
{
#ifdef Q_OS_WIN
    return EolCrLf;
#else
    return EolLf;
#endif
}

// The decoder does not remove a BOM, so the first piece must begin after it.
std::unique_ptr<StreamDecoder> makeStreamDecoder(const QString &name)
{
    const Kind kind = kindOf(name);
    if (kind == Kind::Ansi)
        return std::make_unique<AnsiStreamDecoder>();
    if (kind == Kind::Legacy)
        return std::make_unique<LegacyStreamDecoder>(name);
    return std::make_unique<PendingBytesDecoder>(kind);
}

// writeBom has no effect for ANSI and legacy encodings. Characters the target cannot hold are not
// reported here; canEncode() answers that beforehand.
QByteArray encode(const QString &text, const QString &encoding, bool writeBom)
{
    const Kind kind = kindOf(encoding);
    if (kind == Kind::Ansi)
        return AnsiCodePage::encode(text);
    if (kind == Kind::Legacy)
        return LegacyEncodings::encode(encoding, text);
    if (kind == Kind::Utf8) {
        // toUtf8() and QStringEncoder differ on a lone surrogate ("?" against U+FFFD);
        // documents have always been written the toUtf8() way.
        QByteArray bytes = text.toUtf8();
        if (writeBom)
            bytes.prepend(bomBytes(kind));
        return bytes;
    }
    return encodeWithQt(converterFor(encoding), writeBom ? bomBytes(kind) : QByteArrayView(), text);
}

bool canEncode(const QString &text, const QString &encoding)
{
    if (encoding.startsWith(QLatin1String("UTF-")))
        return true;
    if (kindOf(encoding) == Kind::Ansi) {
        qsizetype unencodable = 0;
        const QByteArray bytes = AnsiCodePage::encode(text, &unencodable);
        // The comparison also catches a character that was replaced by a similar one without being
        // counted as unencodable.
        return unencodable == 0 && AnsiCodePage::decode(bytes) == text;
    }
    if (kindOf(encoding) == Kind::Legacy) {
        bool lossy = false;
        const QByteArray bytes = LegacyEncodings::encode(encoding, text, &lossy);
        return !lossy && LegacyEncodings::decode(encoding, bytes) == text;
    }
    // Only a name unknown to kindOf() gets this far, and it is tested as UTF-8.
    QStringEncoder encoder(converterFor(encoding), QStringConverter::Flag::Stateless);
    const QByteArray bytes = encoder.encode(text);
    return !encoder.hasError() && decodeWithQt(converterFor(encoding), bytes) == text;
}

// Checks the whole text first, so that the slow search runs only when there is something to find.
QString firstUnencodable(const QString &text, const QString &encoding)
{
    if (canEncode(text, encoding))
        return {};
    // A surrogate pair is returned as one character of two units, since half of it could not be
    // tested or shown on its own.
    const auto characterAt = [&text](qsizetype i) {
        const bool pair = text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate();
        return text.mid(i, pair ? 2 : 1);
    };
    if (kindOf(encoding) == Kind::Ansi) {
        const qsizetype index = AnsiCodePage::firstUnencodable(text);
        return index < 0 ? QString() : characterAt(index);
    }
    // Each character is encoded and decoded separately here. The step is the character's size, so
    // the search never lands inside a pair.
    for (qsizetype i = 0; i < text.size();) {
        const QString character = characterAt(i);
        if (!canEncode(character, encoding))
            return character;
        i += character.size();
    }
    return {};
}

QString eolName(int eol)
{
    if (eol == EolCrLf)
        return QStringLiteral("CRLF");
    if (eol == EolCr)
        return QStringLiteral("CR");
    return QStringLiteral("LF");
}

// Unlike encodingKeyLabel() this is not translated: UTF-16LE with a BOM gives "UTF-16 LE BOM", and
// a name not listed here is kept as it is.
QString encodingLabel(const QString &encoding, bool bom)
{
    QString label = encoding;
    if (encoding == Utf16LE)
        label = QStringLiteral("UTF-16 LE");
    else if (encoding == Utf16BE)
        label = QStringLiteral("UTF-16 BE");
    else if (encoding == Utf32LE)
        label = QStringLiteral("UTF-32 LE");
    else if (encoding == Utf32BE)
        label = QStringLiteral("UTF-32 BE");
    if (bom)
        label += QLatin1String(" BOM");
    return label;
}

} // namespace velnora::TextCodec
