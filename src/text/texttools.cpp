/*
 * Cleans up blank lines and line breaks, changes case, duplicates or moves whole lines, and reads
 * a typed hexadecimal code point back into its character. The functions keep no state between
 * calls: they take the text by const reference and return a new one, the editing ones together
 * with a count of changes. Blank line limiting and the whole-line operations rest on one line
 * walker, while joining lines scans the characters itself. Both treat CR LF as a single break.
 */
#include "text/texttools.h"

namespace velnora::TextTools {

namespace {

bool isBreak(QChar c)
{
    return c == u'\r' || c == u'\n';
}

// With whitespaceIsBlank, a line of only spaces or tabs is blank too; without it, only a line with
// no content at all.
bool isBlank(QStringView content, bool whitespaceIsBlank)
{
    if (!whitespaceIsBlank)
        return content.isEmpty();
    for (QChar c : content) {
        if (!c.isSpace())
            return false;
    }
    return true;
}

// Expects hexadecimal digits only, as hexDigitValue's -1 would corrupt the sum. The callers pass
// at most six, so the value stays within 0xFFFFFF and cannot overflow.
uint parseHex(QStringView digits)
{
    uint value = 0;
    for (QChar c : digits)
        value = value * 16 + uint(hexDigitValue(c));
    return value;
}

// Surrogates (0xD800 to 0xDFFF) are left out because they are halves of UTF-16 pairs, not
// characters.
bool isScalarValue(uint value)
{
    return value <= 0xD7FF || (value >= 0xE000 && value <= 0x10FFFF);
}

QString characterOf(uint value)
{
    // QString::fromUcs4 drops U+FEFF as a byte order mark; the character is wanted here.
    return QStringView(QChar::fromUcs4(char32_t(value))).toString();
}

// Walks the lines without building a list of them, which for a large document would be
// a second allocation the size of its line count.
template<typename Visit>
void forEachLine(const QString &text, Visit visit)
{
    const qsizetype length = text.size();
    const QChar *data = text.constData();
    qsizetype i = 0;
    while (i < length) {
        LineSpan line;
        line.start = i;
        while (i < length && !isBreak(data[i]))
            ++i;
        line.contentEnd = i;
        // A break belongs to the line it ends, so "a\n" is one line, with no empty one after it,
        // and an empty text has none.
        if (i < length)
            i += (data[i] == u'\r' && i + 1 < length && data[i + 1] == u'\n') ? 2 : 1;
        line.end = i;
        visit(line);
    }
}

} // namespace

QList<LineSpan> splitLines(const QString &text)
{
    QList<LineSpan> lines;
    forEachLine(text, [&lines](const LineSpan &line) { lines.append(line); });
    return lines;
}

Result limitBlankLineRuns(const QString &text, int keep, bool whitespaceIsBlank)
{
    const int limit = qMax(keep, 0);
    Result result;
    result.text.reserve(text.size());
    const QStringView view(text);
    int run = 0;
    // Kept lines are copied in runs, not one by one.
    qsizetype keptFrom = 0;
    // With keep 1, "a\n\n\nb" gives "a\n\nb": the second blank line flushes [0, 3), keptFrom moves
    // to 4, and the "b" is added after the walk.
    forEachLine(text, [&](const LineSpan &line) {
        if (!isBlank(view.sliced(line.start, line.contentEnd - line.start), whitespaceIsBlank)) {
            run = 0;
            return;
        }
        ++run;
        if (run <= limit)
            return;
        result.text.append(view.sliced(keptFrom, line.start - keptFrom));
        keptFrom = line.end;
        ++result.count;
    });
    result.text.append(view.sliced(keptFrom));
    return result;
}

Result dropBlankLines(const QString &text, bool whitespaceIsBlank)
{
    return limitBlankLineRuns(text, 0, whitespaceIsBlank);
}

Result stripLineBreaks(const QString &text, bool withSpaces)
{
    Result result;
    result.text.reserve(text.size());
    const qsizetype length = text.size();
    const QChar *data = text.constData();
    qsizetype i = 0;
    while (i < length) {
        if (!isBreak(data[i])) {
            const qsizetype start = i;
            while (i < length && !isBreak(data[i]))
                ++i;
            result.text.append(data + start, i - start);
            continue;
        }
        // A run of breaks counts each one but leaves at most one space: "a\r\n\nb" gives "a b"
        // with count 2.
        while (i < length && isBreak(data[i])) {
            ++result.count;
            i += (data[i] == u'\r' && i + 1 < length && data[i + 1] == u'\n') ? 2 : 1;
        }
        // Breaks at the start of the text leave no space behind, nor do those at its end.
        if (!withSpaces || result.text.isEmpty())
            continue;
        if (i >= length)
            break;
        // Whitespace already on either side of the break separates the words, so none is added.
        if (!result.text.back().isSpace() && !data[i].isSpace())
            result.text.append(u' ');
    }
    return result;
}

QString parseCodePointBefore(const QString &text, int *length)
{
    if (length)
        *length = 0;
    const qsizetype end = text.size();
    qsizetype first = end;
    // Six digits are enough for the highest code point, 10FFFF.
    while (first > 0 && end - first < 6 && hexDigitValue(text.at(first - 1)) >= 0)
        --first;
    const qsizetype digitCount = end - first;
    if (digitCount == 0)
        return {};
    const QStringView digits = QStringView(text).sliced(first);

    const bool prefixed = first >= 2 && (text.at(first - 2) == u'U' || text.at(first - 2) == u'u') &&
                          text.at(first - 1) == u'+';
    if (prefixed) {
        // With the prefix the digits are taken as a whole: an invalid value gives nothing rather
        // than trying shorter tails, and control characters are allowed.
        const uint value = parseHex(digits);
        if (!isScalarValue(value))
            return {};
        if (length)
            *length = int(digitCount + 2);
        return characterOf(value);
    }

    // Bare digits never yield a control character; a run that is too large falls back to
    // its shorter tails, so "a1F600" typed after a word still finds the emoji.
    for (qsizetype n = digitCount; n >= 1; --n) {
        const uint value = parseHex(digits.last(n));
        // "41" gives "A" with length 2, while "1F" gives nothing, as both 0x1F and its tail 0xF
        // are control characters.
        if (value >= 0x20 && isScalarValue(value) && !(value >= 0x7F && value <= 0x9F)) {
            if (length)
                *length = int(n);
            return characterOf(value);
        }
    }
    return {};
}

Result changeCase(const QString &text, bool upper)
{
    Result result;
    result.text = upper ? text.toUpper() : text.toLower();
    result.count = result.text == text ? 0 : 1;
    return result;
}

Result duplicateLines(const QString &lines, const QString &eol)
{
    if (lines.isEmpty())
        return {lines, 0};
    // A text that isn't empty has at least one line, so constLast has an element to return.
    const LineSpan last = splitLines(lines).constLast();
    return {lines + (last.contentEnd < last.end ? QString() : eol) + lines, 1};
}

Result moveEdgeLine(const QString &lines, bool lastToFront, const QString &eol)
{
    const QList<LineSpan> spans = splitLines(lines);
    // A single line has no neighbour to move past.
    if (spans.size() < 2)
        return {lines, 0};
    const bool endsWithBreak = spans.constLast().contentEnd < spans.constLast().end;
    QStringList pieces;
    for (const LineSpan &span : spans)
        pieces.append(lines.mid(span.start, span.end - span.start));
    if (!endsWithBreak)
        pieces.last().append(eol);
    if (lastToFront)
        pieces.prepend(pieces.takeLast());
    else
        pieces.append(pieces.takeFirst());
    QString result = pieces.join(QString());
    if (!endsWithBreak)
        result.chop(eol.size());
    return {result, 1};
}

int hexDigitValue(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= u'0' && u <= u'9')
        return u - u'0';
    if (u >= u'a' && u <= u'f')
        return u - u'a' + 10;
    if (u >= u'A' && u <= u'F')
        return u - u'A' + 10;
    return -1;
}

} // namespace velnora::TextTools
