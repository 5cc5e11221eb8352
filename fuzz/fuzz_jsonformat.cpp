// The input is the JSON, its last byte chooses the line break.
// Whatever JSON formatting accepts, it may change only the white space between tokens: the
// result without that white space is the input without it, the result formats to itself,
// and a refusal names a place inside the input.

#include "fuzzsupport.h"
#include "text/jsonformat.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velnora;

namespace {

// The bytes without the white space outside strings.
QByteArray tokensOnly(QByteArrayView json)
{
    QByteArray out;
    bool inString = false;
    for (qsizetype i = 0; i < json.size(); ++i) {
        const char c = json.at(i);
        if (inString) {
            out.append(c);
            if (c == '\\' && i + 1 < json.size())
                out.append(json.at(++i));
            else if (c == '"')
                inString = false;
        } else if (c == '"') {
            inString = true;
            out.append(c);
        } else if (c != ' ' && c != '\t' && c != '\n' && c != '\r') {
            out.append(c);
        }
    }
    return out;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    static const char *const breaks[] = {"\n", "\r\n", "\r"};
    const QByteArrayView lineBreak(breaks[input.ConsumeIntegralInRange<int>(0, 2)]);
    const QByteArray json = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
    const JsonFormat::Result result = JsonFormat::format(json, lineBreak);
    if (!result.ok) {
        FUZZ_EXPECT(result.text.isEmpty() && result.line >= 1 && result.column >= 1 &&
                        result.line <= json.count('\n') + json.count('\r') + 1 &&
                        result.column <= json.size() + 1,
                    QStringLiteral("fault at %1:%2").arg(result.line).arg(result.column));
        return 0;
    }
    FUZZ_EXPECT(tokensOnly(result.text) == tokensOnly(json),
                "formatting changed more than white space in " + fuzzsupport::hex(json));
    const JsonFormat::Result again = JsonFormat::format(result.text, lineBreak);
    FUZZ_EXPECT(again.ok && again.text == result.text,
                "formatting twice differs for " + fuzzsupport::hex(json));
    return 0;
}
