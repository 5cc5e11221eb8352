#include "textfile/legacyencodings.h"

#include <QCoreApplication>
#include <QStringDecoder>
#include <QStringEncoder>

#include <algorithm>
#include <cstring>
#include <uchardet/uchardet.h>

namespace velnora::LegacyEncodings {

namespace {

struct Entry
{
    const char *name;
    const char *region;
    const char *relative;
    // The detector's own name, when it is not the ICU name in another case.
    const char *detectorName;
};

constexpr const char *westernEurope = QT_TRANSLATE_NOOP("velnora::LegacyEncodings", "Westeuropäisch");
constexpr const char *centralEurope = QT_TRANSLATE_NOOP("velnora::LegacyEncodings", "Mitteleuropäisch");
constexpr const char *southernEurope = QT_TRANSLATE_NOOP("velnora::LegacyEncodings", "Südeuropäisch");
constexpr const char *nordic = QT_TRANSLATE_NOOP("velnora::LegacyEncodings", "Nordisch und baltisch");
constexpr const char *cyrillic = QT_TRANSLATE_NOOP("velnora::LegacyEncodings", "Kyrillisch");
constexpr const char *greek = QT_TRANSLATE_NOOP("velnora::LegacyEncodings", "Griechisch");
constexpr const char *turkish = QT_TRANSLATE_NOOP("velnora::LegacyEncodings", "Türkisch");
constexpr const char *hebrew = QT_TRANSLATE_NOOP("velnora::LegacyEncodings", "Hebräisch");
constexpr const char *arabic = QT_TRANSLATE_NOOP("velnora::LegacyEncodings", "Arabisch");
constexpr const char *thai = QT_TRANSLATE_NOOP("velnora::LegacyEncodings", "Thailändisch");
constexpr const char *vietnamese = QT_TRANSLATE_NOOP("velnora::LegacyEncodings", "Vietnamesisch");
constexpr const char *japanese = QT_TRANSLATE_NOOP("velnora::LegacyEncodings", "Japanisch");
constexpr const char *chineseSimplified =
    QT_TRANSLATE_NOOP("velnora::LegacyEncodings", "Chinesisch (vereinfacht)");
constexpr const char *chineseTraditional =
    QT_TRANSLATE_NOOP("velnora::LegacyEncodings", "Chinesisch (traditionell)");
constexpr const char *korean = QT_TRANSLATE_NOOP("velnora::LegacyEncodings", "Koreanisch");

// The detector mixes up the members of each pair (measured: ISO-8859-2 text taken for
// windows-1250 and the reverse), so each names the other as its relative.
constexpr Entry entries[] = {
    {"windows-1252", westernEurope, "ISO-8859-15", nullptr},
    {"ISO-8859-1", westernEurope, nullptr, nullptr},
    {"ISO-8859-15", westernEurope, "windows-1252", nullptr},
    {"macintosh", westernEurope, nullptr, nullptr},
    {"IBM850", westernEurope, nullptr, nullptr},
    {"IBM437", westernEurope, nullptr, nullptr},
    {"ISO-8859-14", westernEurope, nullptr, nullptr},
    {"ISO-8859-2", centralEurope, "windows-1250", nullptr},
    {"windows-1250", centralEurope, "ISO-8859-2", nullptr},
    {"IBM852", centralEurope, nullptr, nullptr},
    {"ISO-8859-3", southernEurope, nullptr, nullptr},
    {"ISO-8859-4", nordic, nullptr, nullptr},
    {"ISO-8859-10", nordic, nullptr, nullptr},
    {"ISO-8859-13", nordic, "windows-1257", nullptr},
    {"windows-1257", nordic, "ISO-8859-13", nullptr},
    {"windows-1251", cyrillic, "ISO-8859-5", nullptr},
    {"ISO-8859-5", cyrillic, "windows-1251", nullptr},
    {"KOI8-R", cyrillic, "KOI8-U", nullptr},
    {"KOI8-U", cyrillic, "KOI8-R", nullptr},
    {"IBM866", cyrillic, nullptr, nullptr},
    {"x-mac-cyrillic", cyrillic, nullptr, "MAC-CYRILLIC"},
    {"ISO-8859-7", greek, "windows-1253", nullptr},
    {"windows-1253", greek, "ISO-8859-7", nullptr},
    {"ISO-8859-9", turkish, "windows-1254", nullptr},
    {"windows-1254", turkish, "ISO-8859-9", nullptr},
    {"ISO-8859-8", hebrew, "windows-1255", nullptr},
    {"windows-1255", hebrew, "ISO-8859-8", nullptr},
    {"ISO-8859-6", arabic, "windows-1256", nullptr},
    {"windows-1256", arabic, "ISO-8859-6", nullptr},
    {"TIS-620", thai, "windows-874", nullptr},
    {"windows-874", thai, "TIS-620", nullptr},
    {"windows-1258", vietnamese, nullptr, nullptr},
    {"Shift_JIS", japanese, nullptr, nullptr},
    {"EUC-JP", japanese, nullptr, nullptr},
    {"ISO-2022-JP", japanese, nullptr, nullptr},
    {"GB18030", chineseSimplified, "GBK", nullptr},
    {"GBK", chineseSimplified, "GB18030", nullptr},
    {"GB2312", chineseSimplified, nullptr, nullptr},
    {"HZ-GB-2312", chineseSimplified, nullptr, nullptr},
    {"ISO-2022-CN", chineseSimplified, nullptr, nullptr},
    {"Big5", chineseTraditional, "Big5-HKSCS", nullptr},
    {"Big5-HKSCS", chineseTraditional, "Big5", nullptr},
    {"EUC-TW", chineseTraditional, nullptr, nullptr},
    {"EUC-KR", korean, "windows-949", nullptr},
    {"windows-949", korean, "EUC-KR", "UHC"},
    {"ISO-2022-KR", korean, nullptr, nullptr},
};

// The escape sequences that open a two-byte set in each 7-bit encoding; ESC ( B alone only
// returns to ASCII and tells nothing.
struct EscapeSignature
{
    const char *encoding;
    const char *sequence;
};
constexpr EscapeSignature escapeSignatures[] = {
    {"ISO-2022-JP", "\x1b$B"},  {"ISO-2022-JP", "\x1b$@"},  {"ISO-2022-JP", "\x1b(J"},
    {"ISO-2022-KR", "\x1b$)C"}, {"ISO-2022-CN", "\x1b$)A"}, {"ISO-2022-CN", "\x1b$)G"},
    {"HZ-GB-2312", "~{"},
};
// Where the signature must show, as the UTF-16 guess looks at the start only: a load that
// reads the file in pieces decides from its first piece.
constexpr qsizetype escapeSignatureBytes = 4096;

const Entry *find(const QString &name)
{
    for (const Entry &entry : entries) {
        if (name == QLatin1String(entry.name))
            return &entry;
    }
    return nullptr;
}

// The detector names encodings in capitals, and a few by names of its own.
const Entry *findDetected(const char *detected)
{
    for (const Entry &entry : entries) {
        const char *name = entry.detectorName ? entry.detectorName : entry.name;
        if (qstricmp(name, detected) == 0)
            return &entry;
    }
    return nullptr;
}

// Six or more bytes above ASCII before the detector is asked: it guesses wildly on a word or
// two, where the ANSI code page has always been the answer.
constexpr qsizetype minimumHighBytes = 6;
constexpr qsizetype sampleBytes = 64 * 1024;

} // namespace

const QList<Encoding> &all()
{
    static const QList<Encoding> list = [] {
        QList<Encoding> result;
        for (const Entry &entry : entries)
            result.append({QString::fromLatin1(entry.name), QString::fromUtf8(entry.region),
                           entry.relative ? QString::fromLatin1(entry.relative) : QString()});
        return result;
    }();
    return list;
}

QStringList regions()
{
    QStringList result;
    for (const Encoding &encoding : all()) {
        if (!result.contains(encoding.region))
            result.append(encoding.region);
    }
    return result;
}

QString regionLabel(const QString &region)
{
    return QCoreApplication::translate("velnora::LegacyEncodings", region.toUtf8().constData());
}

bool isLegacy(const QString &name)
{
    return find(name) != nullptr;
}

bool isStateful(const QString &name)
{
    return name.startsWith(QLatin1String("ISO-2022-")) || name == QLatin1String("HZ-GB-2312");
}

QString relativeOf(const QString &name)
{
    const Entry *entry = find(name);
    return entry && entry->relative ? QString::fromLatin1(entry->relative) : QString();
}

// Qt 6.4 hands ICU the null pointer of an empty view, which ICU does not survive: nothing
// in, nothing out, without asking it.
QString decode(const QString &name, QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    QStringDecoder decoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    return decoder.decode(bytes);
}

QByteArray encode(const QString &name, QStringView text, bool *lossy)
{
    if (lossy)
        *lossy = false;
    if (text.isEmpty())
        return {};
    QStringEncoder encoder(name.toLatin1().constData(), QStringConverter::Flag::Stateless);
    // The encoder never flushes, so a text that ends in a two-byte set would lose the sequence
    // back to ASCII; every shift state returns to ASCII before a line break, so one is
    // encoded after the text and dropped again.
    const bool closeShift = isStateful(name) && !text.endsWith(QLatin1Char('\n'));
    QByteArray bytes;
    if (closeShift)
        bytes = encoder.encode(text.toString() + QLatin1Char('\n'));
    else
        bytes = encoder.encode(text);
    if (closeShift && bytes.endsWith('\n'))
        bytes.chop(1);
    if (lossy)
        *lossy = encoder.hasError();
    return bytes;
}

struct StreamDecoder::State
{
    QStringDecoder decoder;
};

StreamDecoder::StreamDecoder(const QString &name)
    : m_state(new State{QStringDecoder(name.toLatin1().constData())})
{
}

StreamDecoder::~StreamDecoder() = default;

QString StreamDecoder::decode(QByteArrayView bytes)
{
    if (bytes.isEmpty())
        return {};
    return m_state->decoder.decode(bytes);
}

QString guess(QByteArrayView bytes)
{
    const auto *data = reinterpret_cast<const uchar *>(bytes.data());
    const auto *firstHigh = std::find_if(data, data + bytes.size(), [](uchar c) { return c >= 0x80; });
    if (firstHigh == data + bytes.size())
        return {};
    // From the start of the line that holds the first such byte, so that the sample does not
    // begin inside a character.
    qsizetype from = firstHigh - data;
    const qsizetype earliest = qMax<qsizetype>(0, from - 4096);
    while (from > earliest && data[from - 1] != '\n')
        --from;
    const QByteArrayView sample = bytes.sliced(from, qMin(sampleBytes, bytes.size() - from));
    const qsizetype highBytes =
        std::count_if(sample.begin(), sample.end(), [](char c) { return uchar(c) >= 0x80; });
    if (highBytes < minimumHighBytes)
        return {};

    uchardet_t detector = uchardet_new();
    if (!detector)
        return {};
    QString result;
    if (uchardet_handle_data(detector, sample.data(), size_t(sample.size())) == 0) {
        uchardet_data_end(detector);
        const char *detected = uchardet_get_charset(detector);
        const Entry *entry = detected && *detected ? findDetected(detected) : nullptr;
        // windows-1252 and Latin-1 are what ANSI has always read them as.
        if (entry && std::strcmp(entry->name, "windows-1252") != 0 &&
            std::strcmp(entry->name, "ISO-8859-1") != 0)
            result = QString::fromLatin1(entry->name);
    }
    uchardet_delete(detector);
    return result;
}

QString escapedEncoding(QByteArrayView bytes)
{
    const QByteArrayView head = bytes.first(qMin(bytes.size(), escapeSignatureBytes));
    const EscapeSignature *found = std::find_if(std::begin(escapeSignatures), std::end(escapeSignatures),
                                                [head](const EscapeSignature &signature) {
                                                    return head.contains(QByteArrayView(signature.sequence));
                                                });
    if (found == std::end(escapeSignatures))
        return {};
    if (std::any_of(bytes.begin(), bytes.end(), [](char c) { return uchar(c) >= 0x80; }))
        return {};
    const QString name = QString::fromLatin1(found->encoding);
    // ASCII that merely holds "~{" or a stray escape decodes to something that does not
    // encode back to it.
    const QString text = decode(name, bytes);
    bool lossy = false;
    if (text.contains(QChar::ReplacementCharacter) || encode(name, text, &lossy) != bytes || lossy)
        return {};
    return name;
}

} // namespace velnora::LegacyEncodings
