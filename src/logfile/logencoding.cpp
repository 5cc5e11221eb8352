/*
 * Settles from the first bytes of a log how the rest is cut into units and decoded. detect picks
 * an encoding name and hands it to named, which fills in unit size, byte order and the offset
 * after a BOM. The finished value is then used without further state: unitAt and characterStart
 * look at raw bytes, and decode turns a stretch into text.
 */
#include "logfile/logencoding.h"

#include "textfile/textcodec.h"

#include <QtEndian>

namespace velnora {

namespace {

int unitSizeOf(const QString &name)
{
    if (name == TextCodec::Utf16LE || name == TextCodec::Utf16BE)
        return 2;
    if (name == TextCodec::Utf32LE || name == TextCodec::Utf32BE)
        return 4;
    return 1;
}

// UTF-32 LE's mark begins with UTF-16 LE's two bytes, so the test goes by the name already chosen.
// The explicit lengths keep the zero bytes, at which a plain C string would end.
bool startsWithBom(const QString &name, QByteArrayView head)
{
    static const QByteArray utf8Bom("\xEF\xBB\xBF", 3);
    static const QByteArray utf16LE("\xFF\xFE", 2);
    static const QByteArray utf16BE("\xFE\xFF", 2);
    static const QByteArray utf32LE("\xFF\xFE\x00\x00", 4);
    static const QByteArray utf32BE("\x00\x00\xFE\xFF", 4);
    if (name == TextCodec::Utf8)
        return head.startsWith(utf8Bom);
    if (name == TextCodec::Utf16LE)
        return head.startsWith(utf16LE);
    if (name == TextCodec::Utf16BE)
        return head.startsWith(utf16BE);
    if (name == TextCodec::Utf32LE)
        return head.startsWith(utf32LE);
    if (name == TextCodec::Utf32BE)
        return head.startsWith(utf32BE);
    return false;
}

} // namespace

LogEncoding LogEncoding::named(const QString &name, bool bom, const QByteArray &head)
{
    LogEncoding encoding;
    encoding.name = name;
    encoding.unitSize = unitSizeOf(name);
    encoding.bigEndian = name == TextCodec::Utf16BE || name == TextCodec::Utf32BE;
    // A BOM that is there is skipped whatever was asked for, so it never shows as a character.
    encoding.bom = bom && startsWithBom(name, head);
    if (startsWithBom(name, head))
        encoding.dataStart = TextCodec::bomLength(name);
    return encoding;
}

LogEncoding LogEncoding::detect(const QByteArray &head)
{
    // The head may end inside a character; the editor's rules would call that malformed.
    QByteArray complete = head;
    // A shorter head is the whole file, so a character cut off at its end is really malformed and
    // stays in.
    if (head.size() >= headBytes)
        complete.chop(TextCodec::incompleteUtf8Tail(complete));
    QByteArray probe = complete.left(4096);
    const TextCodec::Decoded guess = TextCodec::decode(probe.size() < 4 ? complete : probe);
    QString name = guess.encoding;
    // The guess saw at most 4096 bytes, so UTF-8 or Ansi is settled again on the whole head: ASCII
    // up to there and an invalid byte at 5000 gives Ansi.
    if (name == TextCodec::Utf8 || name == TextCodec::Ansi) {
        if (startsWithBom(TextCodec::Utf8, complete))
            name = TextCodec::Utf8;
        else
            name = TextCodec::isValidUtf8(complete) ? TextCodec::Utf8 : TextCodec::Ansi;
    }
    return named(name, startsWithBom(name, head), head);
}

QString LogEncoding::decode(QByteArrayView bytes) const
{
    if (name == TextCodec::Utf8)
        return TextCodec::fromUtf8(bytes);
    const auto decoder = TextCodec::makeStreamDecoder(name);
    return decoder->decode(bytes);
}

quint32 LogEncoding::unitAt(const char *data) const
{
    switch (unitSize) {
    case 2:
        return bigEndian ? qFromBigEndian<quint16>(data) : qFromLittleEndian<quint16>(data);
    case 4:
        return bigEndian ? qFromBigEndian<quint32>(data) : qFromLittleEndian<quint32>(data);
    default:
        return uchar(*data);
    }
}

qint64 LogEncoding::characterStart(QByteArrayView bytesFromOffset, qint64 offset) const
{
    if (unitSize == 1) {
        if (name != TextCodec::Utf8)
            return offset;
        // A UTF-8 character has at most three continuation bytes, so the skip ends there even in
        // malformed data. Bytes 82 AC 41 at offset 100 give 102.
        qsizetype skip = 0;
        while (skip < 3 && skip < bytesFromOffset.size() && (uchar(bytesFromOffset[skip]) & 0xC0) == 0x80)
            ++skip;
        return offset + skip;
    }
    // A low surrogate belongs to the character before it.
    if (unitSize == 2 && bytesFromOffset.size() >= 2) {
        const quint32 unit = unitAt(bytesFromOffset.data());
        if (unit >= 0xDC00 && unit <= 0xDFFF)
            return offset + 2;
    }
    return offset;
}

} // namespace velnora
