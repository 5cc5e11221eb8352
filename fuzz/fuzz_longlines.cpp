// A text is cut into rows as a document with long lines is shown, whole and in two pieces
// (as text inserted after a line's start is). Taking the cuts out again must give the true
// text, in one go, in place and over any stretch; no row may be longer than a row; the rule
// found piece by piece must be the rule of the whole.

#include "document/longlines.h"
#include "fuzzsupport.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velnora;

namespace {

bool isContinuation(char byte)
{
    return (uchar(byte) & 0xC0) == 0x80;
}

void checkRowLengths(const QByteArray &rows, qsizetype firstColumn)
{
    qsizetype column = firstColumn;
    for (char byte : rows) {
        if (byte == '\r' || byte == '\n') {
            column = 0;
            continue;
        }
        column += !isContinuation(byte);
        FUZZ_EXPECT(column <= LongLines::rowChars, QStringLiteral("a row of %1 characters").arg(column));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const LineEnding eol = input.ConsumeBool() ? EolCrLf : EolLf;
    const qsizetype firstColumn = input.ConsumeIntegralInRange<qsizetype>(0, LongLines::rowChars);
    const qsizetype split = input.ConsumeIntegralInRange<qsizetype>(0, qsizetype(input.remaining_bytes()));
    // Long lines from few input bytes: a byte repeated fills a line past a row.
    const int repeat = input.ConsumeIntegralInRange<int>(1, 300);
    const QByteArray pattern = QByteArray::fromStdString(input.ConsumeRemainingBytesAsString());
    QByteArray text;
    for (char byte : pattern)
        text += byte == '\x01' ? QByteArray(repeat, 'x') : QByteArray(1, byte);

    const LongLines::CutRule rule = LongLines::ruleFor(text, eol);
    LongLines::RuleMeter meter;
    qsizetype pieceAt = qMin(split, text.size());
    if (pieceAt > 0 && pieceAt < text.size() && text.at(pieceAt - 1) == '\r' && text.at(pieceAt) == '\n')
        ++pieceAt;
    meter.add(QByteArrayView(text).first(pieceAt));
    meter.add(QByteArrayView(text).sliced(pieceAt));
    FUZZ_EXPECT(meter.rule(eol) == rule,
                QStringLiteral("rule %1 piece by piece, %2 whole").arg(int(meter.rule(eol))).arg(int(rule)));
    if (rule == LongLines::CutRule::None)
        return 0;

    const QByteArray rows = LongLines::cut(text, firstColumn);
    checkRowLengths(rows, firstColumn);
    FUZZ_EXPECT(LongLines::strip(rows, rule) == text,
                "cut and stripped differs from " + fuzzsupport::hex(text));
    QByteArray inPlace = rows;
    LongLines::stripInPlace(inPlace, rule);
    FUZZ_EXPECT(inPlace == text, QStringLiteral("stripped in place differs"));
    // Any stretch of the rows strips to the matching stretch of the text.
    const qsizetype middle = rows.isEmpty() ? 0 : qsizetype(uint(repeat * 7919) % uint(rows.size() + 1));
    FUZZ_EXPECT(LongLines::strip(rows, rule, 0, middle) + LongLines::strip(rows, rule, middle) == text,
                QStringLiteral("split at %1").arg(middle));

    // The second piece goes in after the first piece's last row.
    const QByteArray head = LongLines::cut(QByteArrayView(text).first(pieceAt), firstColumn);
    const qsizetype column = LongLines::lastRowColumn(head, firstColumn);
    const QByteArray tail = LongLines::cut(QByteArrayView(text).sliced(pieceAt), column);
    const QByteArray joined = head + tail;
    checkRowLengths(joined, firstColumn);
    FUZZ_EXPECT(LongLines::strip(joined, rule) == text,
                QStringLiteral("pieces cut at %1 strip wrongly").arg(pieceAt));
    return 0;
}
