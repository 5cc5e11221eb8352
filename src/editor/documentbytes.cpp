#include "editor/documentbytes.h"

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
    if (line.size() > firstLineLimit)
        line = line.first(firstLineLimit);
    return line.trimmed().toString();
}

DocumentBytes DocumentBytes::fromFile(QByteArray fileBytes)
{
    const std::optional<TextCodec::Utf8Layout> layout = TextCodec::asUtf8(fileBytes);
    if (!layout) {
        TextCodec::Decoded decoded = TextCodec::decode(fileBytes);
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
    result.data = decoded.text.toUtf8();
    return result;
}

} // namespace velnora
