#pragma once

#include <QList>
#include <QString>

namespace velnora::TextTools {

// The text a transformation produced and how many changes it made (0: nothing to do).
struct Result
{
    QString text;
    int count = 0;
};

// One line of a text in UTF-16 offsets: [start, contentEnd) is the content,
// [contentEnd, end) its line break (CR LF, LF or a lone CR).
struct LineSpan
{
    qsizetype start = 0;
    qsizetype contentEnd = 0;
    qsizetype end = 0;
};

QList<LineSpan> splitLines(const QString &text);
Result limitBlankLineRuns(const QString &text, int keep, bool whitespaceIsBlank);
Result dropBlankLines(const QString &text, bool whitespaceIsBlank);
Result stripLineBreaks(const QString &text, bool withSpaces);
// The text in upper or lower case by the Unicode rules ("ß" becomes "SS"); count is 1 when
// anything changed.
Result changeCase(const QString &text, bool upper);
// Whole lines written twice, the copy after them; a last line without a break gets eol
// between the two.
Result duplicateLines(const QString &lines, const QString &eol);
// Whole lines with the last one moved to the front (or the first to the end), as moving
// lines past their neighbour does. Whichever line ends up last takes the text's missing
// final break, if it had none, and the one that leaves the end gets eol.
Result moveEdgeLine(const QString &lines, bool lastToFront, const QString &eol);
// The character written as a hexadecimal code point at the end of text ("U+2192",
// "1F600"), and in length the number of characters that notation occupies.
QString parseCodePointBefore(const QString &text, int *length);
// The value of a hexadecimal digit (0-9, a-f, A-F), or -1 for any other character.
int hexDigitValue(QChar c);

} // namespace velnora::TextTools
