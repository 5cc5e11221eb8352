#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringConverter>
#include <QStringList>
#include <QStringView>

#include <memory>
#include <optional>

namespace velnora {

// A line ending in the program's own numbering (documents, settings and the session
// file all use it). The setting for new documents also allows -1: the platform default.
using LineEnding = int;
inline constexpr LineEnding EolCrLf = 0;
inline constexpr LineEnding EolLf = 1;
inline constexpr LineEnding EolCr = 2;

namespace TextCodec {

// The six encoding names, compared exactly. Beside them a document may be in one of the
// legacy encodings (LegacyEncodings::all()), under its ICU name.
inline const QString Utf8 = QStringLiteral("UTF-8");
inline const QString Utf16LE = QStringLiteral("UTF-16LE");
inline const QString Utf16BE = QStringLiteral("UTF-16BE");
inline const QString Utf32LE = QStringLiteral("UTF-32LE");
inline const QString Utf32BE = QStringLiteral("UTF-32BE");
inline const QString Ansi = QStringLiteral("ANSI");

struct Decoded
{
    QString text;             // without the BOM
    QString encoding = Utf8;  // one of the six names or a legacy encoding's
    bool bom = false;         // set only by a real BOM
    bool guessed = false;     // the encoding is the detector's guess among the legacy ones
    LineEnding eol = EolCrLf; // first line break found, CRLF when there is none
    bool eolFound = false;    // whether the text holds a line break at all
};

// Where the text of a file that decode() would take as UTF-8 lies in its bytes, so a
// caller can hand the bytes on without building a QString first. asUtf8() gives none when
// the bytes after a UTF-8 BOM are malformed: decode() turns those into U+FFFD, so the text
// is not the bytes there.
struct Utf8Layout
{
    bool bom = false;
    qsizetype textOffset = 0; // 3 with a BOM, else 0
    LineEnding eol = EolCrLf;
    bool eolFound = false;
};

// An encoding key: name, "|", and "1" or "0" for the BOM.
struct EncodingKey
{
    QString name;
    bool bom = false;
};

// The seven valid keys, in menu order.
const QStringList &encodingKeys();
// The translated menu label of one of the seven keys (context velnora::TextCodec), the
// name of a legacy encoding's key, any other key as it is.
QString encodingKeyLabel(const QString &key);
EncodingKey parseEncodingKey(const QString &key);
QString makeEncodingKey(const QString &name, bool bom);
// The translated menu label of a line ending (context velnora::TextCodec).
QString lineEndingLabel(LineEnding eol);

Decoded decode(const QByteArray &bytes);
// Whether decode() takes the bytes for UTF-16 or UTF-32, by a BOM or as UTF-16 without one:
// zero bytes are then part of the text, not a sign of a binary file.
bool isWideUnicode(QByteArrayView bytes);
std::optional<Utf8Layout> asUtf8(const QByteArray &bytes);
bool isValidUtf8(QByteArrayView bytes);
// QString::fromUtf8 drops a leading U+FEFF in Qt 6.4; this keeps it, so that text held as
// UTF-8 (the editing component's buffer, session buffers) comes back whole. Malformed
// sequences become U+FFFD.
QString fromUtf8(QByteArrayView bytes);
// The ending of the first line break, or none when the text has no line break.
std::optional<LineEnding> findLineEnding(QStringView text);
std::optional<LineEnding> findLineEnding(QByteArrayView asciiCompatibleBytes);
// The same with CRLF when there is no line break.
LineEnding detectLineEnding(QStringView text);
LineEnding detectLineEnding(QByteArrayView asciiCompatibleBytes);

QStringConverter::Encoding converterFor(const QString &name);
int bomLength(const QString &name);
int incompleteUtf8Tail(QByteArrayView bytes);
LineEnding platformDefaultEol();

// Decodes a byte stream piece by piece, keeping an unfinished multi-byte sequence
// pending until the next piece completes it.
class StreamDecoder
{
public:
    virtual ~StreamDecoder() = default;
    virtual QString decode(QByteArrayView bytes) = 0;
};
std::unique_ptr<StreamDecoder> makeStreamDecoder(const QString &name);

QByteArray encode(const QString &text, const QString &encoding, bool writeBom);
bool canEncode(const QString &text, const QString &encoding);
QString firstUnencodable(const QString &text, const QString &encoding);
QString eolName(int eol);
QString encodingLabel(const QString &encoding, bool bom);

} // namespace TextCodec
} // namespace velnora
