// Decoding never fails and never loses what it could read: valid UTF-8 and ANSI come back
// byte for byte when encoded in the format decode() found, a stream decoded in two pieces
// gives the whole text, and the editor's byte path agrees with the decoded text (with the
// file's own bytes for UTF-8).

#include "document/documentbytes.h"
#include "fuzzsupport.h"
#include "textfile/textcodec.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velnora;

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const size_t split = input.ConsumeIntegralInRange<size_t>(0, size);
    const std::string rest = input.ConsumeRemainingBytesAsString();
    const QByteArray bytes(rest.data(), qsizetype(rest.size()));

    const TextCodec::Decoded decoded = TextCodec::decode(bytes);
    FUZZ_EXPECT(TextCodec::bomLength(decoded.encoding) >= 0, decoded.encoding);
    FUZZ_EXPECT(decoded.eol == EolCrLf || decoded.eol == EolLf || decoded.eol == EolCr, QString());
    FUZZ_EXPECT(decoded.eol == TextCodec::detectLineEnding(QStringView(decoded.text)), QString());

    const QByteArray encoded = TextCodec::encode(decoded.text, decoded.encoding, decoded.bom);
    const qsizetype bomSize = decoded.bom ? TextCodec::bomLength(decoded.encoding) : 0;
    FUZZ_EXPECT(!decoded.bom || bytes.size() >= bomSize, decoded.encoding);
    const QByteArrayView body = QByteArrayView(bytes).sliced(bomSize);
    if (decoded.encoding == TextCodec::Utf8 && TextCodec::isValidUtf8(body))
        FUZZ_EXPECT(encoded == bytes, "UTF-8 did not round-trip: " + fuzzsupport::hex(bytes));
    if (decoded.encoding == TextCodec::Ansi)
        FUZZ_EXPECT(encoded == bytes, "ANSI did not round-trip: " + fuzzsupport::hex(bytes));
    if ((decoded.encoding == TextCodec::Utf16LE || decoded.encoding == TextCodec::Utf16BE) &&
        body.size() % 2 == 0) {
        // Lone surrogates are kept as they are, so every even-length UTF-16 file comes back.
        FUZZ_EXPECT(encoded == bytes, "UTF-16 did not round-trip: " + fuzzsupport::hex(bytes));
    }

    // A follower reads the same bytes in pieces; the pieces must add up to the whole.
    const std::unique_ptr<TextCodec::StreamDecoder> stream = TextCodec::makeStreamDecoder(decoded.encoding);
    const qsizetype cut = qMin(qsizetype(split), body.size());
    QString pieces = stream->decode(body.first(cut));
    pieces += stream->decode(body.sliced(cut));
    const std::unique_ptr<TextCodec::StreamDecoder> whole = TextCodec::makeStreamDecoder(decoded.encoding);
    FUZZ_EXPECT(pieces == whole->decode(body), "pieces differ at cut " + QString::number(cut));

    const DocumentBytes document = DocumentBytes::fromFile(bytes);
    // The editor gives a text without a line break the platform's ending.
    const LineEnding editingEol = decoded.eolFound ? decoded.eol : TextCodec::platformDefaultEol();
    FUZZ_EXPECT(document.encoding == decoded.encoding && document.bom == decoded.bom &&
                    document.eol == editingEol,
                document.encoding);
    // A UTF-8 file goes to the editor as the bytes it holds, malformed ones included, so that
    // saving it unchanged writes them back; other encodings go as their decoded text.
    const QByteArray expected =
        decoded.encoding == TextCodec::Utf8 ? body.toByteArray() : decoded.text.toUtf8();
    FUZZ_EXPECT(document.text() == expected, "editor bytes differ: " + fuzzsupport::hex(bytes));
    return 0;
}
