// Placeholder until the codec lands: UTF-8 only.
#include "textfile/textcodec.h"

namespace velnora::TextCodec {

const QStringList &encodingKeys()
{
    static const QStringList keys = {"UTF-8|0", "UTF-8|1", "UTF-16LE|1", "UTF-16BE|1",
                                     "UTF-32LE|1", "UTF-32BE|1", "ANSI|0"};
    return keys;
}
QString encodingKeyLabel(const QString &key)
{
    return key;
}
EncodingKey parseEncodingKey(const QString &key)
{
    const QStringList parts = key.split(QLatin1Char('|'));
    return {parts.value(0, Utf8), parts.size() > 1 && parts.at(1) == QLatin1String("1")};
}
QString makeEncodingKey(const QString &name, bool bom)
{
    return name + (bom ? QLatin1String("|1") : QLatin1String("|0"));
}
QString lineEndingLabel(LineEnding eol)
{
    return eolName(eol);
}
Decoded decode(const QByteArray &bytes)
{
    Decoded d;
    d.text = QString::fromUtf8(bytes);
    d.eol = detectLineEnding(QStringView(d.text));
    return d;
}
std::optional<Utf8Layout> asUtf8(const QByteArray &bytes)
{
    Utf8Layout layout;
    layout.eol = detectLineEnding(QByteArrayView(bytes));
    return layout;
}
bool isValidUtf8(QByteArrayView)
{
    return true;
}
LineEnding detectLineEnding(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'\n')
            return EolLf;
        if (text[i] == u'\r')
            return (i + 1 < text.size() && text[i + 1] == u'\n') ? EolCrLf : EolCr;
    }
    return EolCrLf;
}
LineEnding detectLineEnding(QByteArrayView bytes)
{
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        if (bytes[i] == '\n')
            return EolLf;
        if (bytes[i] == '\r')
            return (i + 1 < bytes.size() && bytes[i + 1] == '\n') ? EolCrLf : EolCr;
    }
    return EolCrLf;
}
QStringConverter::Encoding converterFor(const QString &)
{
    return QStringConverter::Utf8;
}
int bomLength(const QString &)
{
    return 0;
}
int incompleteUtf8Tail(QByteArrayView)
{
    return 0;
}
LineEnding platformDefaultEol()
{
    return EolLf;
}
namespace {
class Utf8StreamDecoder : public StreamDecoder
{
public:
    QString decode(QByteArrayView bytes) override { return m_decoder.decode(bytes); }

private:
    QStringDecoder m_decoder{QStringConverter::Utf8};
};
} // namespace
std::unique_ptr<StreamDecoder> makeStreamDecoder(const QString &)
{
    return std::make_unique<Utf8StreamDecoder>();
}
QByteArray encode(const QString &text, const QString &, bool)
{
    return text.toUtf8();
}
bool canEncode(const QString &, const QString &)
{
    return true;
}
QString firstUnencodable(const QString &, const QString &)
{
    return {};
}
QString eolName(int eol)
{
    return eol == 0 ? QStringLiteral("CRLF") : eol == 2 ? QStringLiteral("CR") : QStringLiteral("LF");
}
QString encodingLabel(const QString &encoding, bool bom)
{
    return bom ? encoding + QLatin1String(" BOM") : encoding;
}

} // namespace velnora::TextCodec
