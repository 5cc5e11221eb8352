// The text tools and the code point parsers work on whatever text a document holds, lone
// surrogates and stray line breaks included. Each result is checked against what the tool
// promises: line spans tile the text, blank-line runs are capped and counted, no line break
// survives their removal, and a code point found before the caret is the one its notation
// names.

#include "dialogs/symboldialog.h"
#include "fuzzsupport.h"
#include "text/texttools.h"

#include <fuzzer/FuzzedDataProvider.h>

using namespace velnora;

namespace {

bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// An empty line is blank either way. A line of two spaces is blank only when whitespaceIsBlank is
// set.
bool blank(QStringView content, bool whitespaceIsBlank)
{
    if (!whitespaceIsBlank)
        return content.isEmpty();
    for (QChar c : content) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// Walks the spans with a running position, so a gap, an overlap or a wrong order shows up at once.
// For "a\r\nb" the spans as start, contentEnd, end must be 0, 1, 3 and 3, 4, 4.
void checkLines(const QString &text)
{
    const QList<TextTools::LineSpan> lines = TextTools::splitLines(text);
    qsizetype at = 0;
    for (const TextTools::LineSpan &line : lines) {
        FUZZ_EXPECT(line.start == at && line.start <= line.contentEnd && line.contentEnd <= line.end,
                    QString::number(line.start));
        for (qsizetype i = line.start; i < line.contentEnd; ++i)
            FUZZ_EXPECT(!isBreak(text.at(i)), QString());
        const QStringView ending = QStringView(text).sliced(line.contentEnd, line.end - line.contentEnd);
        // "\r\n" is a single ending, while "\n\r" has to be split into two lines.
        FUZZ_EXPECT(ending.isEmpty() || ending == u"\r\n" || ending == u"\n" || ending == u"\r",
                    QString::number(ending.size()));
        // Only a line that reaches the end of the text may lack an ending.
        FUZZ_EXPECT(!ending.isEmpty() || line.end == text.size(), QString());
        at = line.end;
    }
    FUZZ_EXPECT(at == text.size(), QString::number(at));
}

// Checks the result from three sides: the longest run left, the number of lines removed and the
// lines that must survive. All three rely on splitLines(), which checkLines() has tested on the
// input beforehand.
void checkBlankRuns(const QString &text, int keep, bool whitespaceIsBlank)
{
    const TextTools::Result result = TextTools::limitBlankLineRuns(text, keep, whitespaceIsBlank);
    int run = 0;
    int longest = 0;
    for (const TextTools::LineSpan &line : TextTools::splitLines(result.text)) {
        const QStringView content = QStringView(result.text).sliced(line.start, line.contentEnd - line.start);
        run = blank(content, whitespaceIsBlank) ? run + 1 : 0;
        longest = qMax(longest, run);
    }
    // A negative keep means the same as 0: no blank line may be left.
    FUZZ_EXPECT(longest <= qMax(keep, 0), QStringLiteral("a run of %1 blank lines is left").arg(longest));
    const qsizetype linesBefore = TextTools::splitLines(text).size();
    const qsizetype linesAfter = TextTools::splitLines(result.text).size();
    // "a\n\n\n\nb" has five lines. If one blank line is left, three remain and the count must be
    // 2.
    FUZZ_EXPECT(
        linesBefore - linesAfter == result.count,
        QStringLiteral("%1 lines removed, %2 counted").arg(linesBefore - linesAfter).arg(result.count));
    // Only whole lines go: the lines that carry text stay, in order.
    QStringList kept;
    QStringList keptAfter;
    // Contents are compared without their endings, so a different line break after a kept line
    // does not fail here.
    for (const TextTools::LineSpan &line : TextTools::splitLines(text)) {
        const QString content = text.sliced(line.start, line.contentEnd - line.start);
        if (!blank(content, whitespaceIsBlank))
            kept.append(content);
    }
    for (const TextTools::LineSpan &line : TextTools::splitLines(result.text)) {
        const QString content = result.text.sliced(line.start, line.contentEnd - line.start);
        if (!blank(content, whitespaceIsBlank))
            keptAfter.append(content);
    }
    FUZZ_EXPECT(kept == keptAfter, QString());
}

void checkStripBreaks(const QString &text, bool withSpaces)
{
    const TextTools::Result result = TextTools::stripLineBreaks(text, withSpaces);
    for (QChar c : result.text)
        FUZZ_EXPECT(!isBreak(c), QString());
    QString withoutBreaks;
    for (QChar c : text) {
        if (!isBreak(c))
            withoutBreaks.append(c);
    }
    // With spaces, the inserted ones cannot be told from the text's own, so all spaces are taken
    // out of both sides. That proves no other character was lost, but not where the spaces went.
    if (!withSpaces)
        FUZZ_EXPECT(result.text == withoutBreaks, QString());
    else
        FUZZ_EXPECT(QString(result.text).remove(u' ') == withoutBreaks.remove(u' '), QString());
    // Counts "\r\n" as one break by skipping its second half: "\r\n\n" gives 2, and so does
    // "\n\r".
    int breaks = 0;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (isBreak(text.at(i))) {
            ++breaks;
            if (text.at(i) == u'\r' && i + 1 < text.size() && text.at(i + 1) == u'\n')
                ++i;
        }
    }
    FUZZ_EXPECT(result.count == breaks,
                QStringLiteral("%1 breaks, %2 counted").arg(breaks).arg(result.count));
}

void checkCodePoints(const QString &text)
{
    // Starting at -1 makes the range check fail if the parser leaves the length unset.
    int length = -1;
    const QString before = TextTools::parseCodePointBefore(text, &length);
    FUZZ_EXPECT(length >= 0 && length <= text.size() && length <= 8, QString::number(length));
    FUZZ_EXPECT(before.isEmpty() == (length == 0), QString::number(length));
    if (!before.isEmpty()) {
        // Counted in code points, because a character above U+FFFF takes two QChars.
        FUZZ_EXPECT(before.toUcs4().size() == 1, before);
        // The notation is the last length characters of the text, and the dialog's parser must
        // read the same character from it.
        FUZZ_EXPECT(SymbolDialog::parseCodePoint(text.right(length)) == before, text.right(length));
    }
    const QString parsed = SymbolDialog::parseCodePoint(text);
    if (!parsed.isEmpty()) {
        // Surrogate values are refused as code points of their own, even though the text being
        // parsed may contain them.
        const QList<uint> ucs4 = parsed.toUcs4();
        FUZZ_EXPECT(ucs4.size() == 1 && ucs4.first() <= 0x10FFFF &&
                        !(ucs4.first() >= 0xD800 && ucs4.first() <= 0xDFFF),
                    parsed);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    // The range includes -1 to cover a negative limit as well as 0.
    const int keep = input.ConsumeIntegralInRange<int>(-1, 4);
    const bool whitespaceIsBlank = input.ConsumeBool();
    const bool asUtf16 = input.ConsumeBool();
    // Read as UTF-16, an odd last byte is dropped: five bytes give two units.
    const std::string rest = input.ConsumeRemainingBytesAsString();
    // Raw UTF-16 units reach lone surrogates and every character; UTF-8 reaches breaks and
    // digits faster.
    const QString text =
        asUtf16 ? QString(reinterpret_cast<const QChar *>(rest.data()), qsizetype(rest.size() / 2))
                : QString::fromUtf8(rest.data(), qsizetype(rest.size()));

    checkLines(text);
    checkBlankRuns(text, keep, whitespaceIsBlank);
    // Run for each input, whatever keep was drawn, because dropBlankLines() is compared with this
    // limit next.
    checkBlankRuns(text, 0, whitespaceIsBlank);
    FUZZ_EXPECT(TextTools::dropBlankLines(text, whitespaceIsBlank).text ==
                    TextTools::limitBlankLineRuns(text, 0, whitespaceIsBlank).text,
                QString());
    checkStripBreaks(text, false);
    checkStripBreaks(text, true);
    for (bool upper : {true, false}) {
        // The count works as a flag here: it is 1 exactly when the text changed, so "ABC" turned
        // to upper case must not report 1.
        const TextTools::Result changed = TextTools::changeCase(text, upper);
        FUZZ_EXPECT((changed.count == 1) == (changed.text != text), QString());
    }
    checkCodePoints(text);
    return 0;
}
