// The input is the XML, its last bytes choose the line break and a bound.
// Whatever XML formatting accepts, it may change only white space: the result without white
// space is the input without it, it reads without a fault, formats to itself and never
// passes the bound it is given; the same input with a smaller bound is refused exactly when
// its result would not fit.

#include "fuzzsupport.h"
#include "text/xmlformat.h"

#include <QXmlStreamReader>

#include <fuzzer/FuzzedDataProvider.h>

using namespace velnora;

namespace {

QString withoutSpace(const QString &text)
{
    QString out;
    for (QChar c : text) {
        if (c != u' ' && c != u'\t' && c != u'\n' && c != u'\r')
            out.append(c);
    }
    return out;
}

bool readsWithoutFault(const QString &xml)
{
    QXmlStreamReader reader(xml);
    reader.setNamespaceProcessing(false);
    while (!reader.atEnd())
        reader.readNext();
    return !reader.hasError();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    static const char *const breaks[] = {"\n", "\r\n", "\r"};
    const QString lineBreak = QString::fromLatin1(breaks[input.ConsumeIntegralInRange<int>(0, 2)]);
    const qsizetype limit = input.ConsumeIntegralInRange<qsizetype>(0, 16384);
    const std::string bytes = input.ConsumeRemainingBytesAsString();
    const QString xml = QString::fromUtf8(bytes.data(), qsizetype(bytes.size()));

    const XmlFormat::Result result = XmlFormat::format(xml, lineBreak);
    const XmlFormat::Result bounded = XmlFormat::format(xml, lineBreak, limit);
    if (!result.ok) {
        FUZZ_EXPECT(result.text.isEmpty() && !result.tooLarge, QString());
        FUZZ_EXPECT(result.markupInEntity ||
                        (result.line >= 1 && result.column >= 1 && !result.error.isEmpty()),
                    QStringLiteral("a refusal without its reason"));
        FUZZ_EXPECT(!bounded.ok, QStringLiteral("a bound made a refused text acceptable"));
        return 0;
    }
    const QString hex = fuzzsupport::hex(QByteArray::fromStdString(bytes));
    FUZZ_EXPECT(withoutSpace(result.text) == withoutSpace(xml),
                "formatting changed more than white space in " + hex);
    FUZZ_EXPECT(readsWithoutFault(result.text), "the result does not read for " + hex);
    const XmlFormat::Result again = XmlFormat::format(result.text, lineBreak);
    FUZZ_EXPECT(again.ok && again.text == result.text, "formatting twice differs for " + hex);
    if (result.text.size() <= limit)
        FUZZ_EXPECT(bounded.ok && bounded.text == result.text, QString::number(limit));
    else
        FUZZ_EXPECT(!bounded.ok && bounded.tooLarge && bounded.text.isEmpty(),
                    QStringLiteral("%1 characters passed a bound of %2").arg(result.text.size()).arg(limit));
    return 0;
}
