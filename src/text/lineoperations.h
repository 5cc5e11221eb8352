#pragma once

#include "text/texttools.h"

#include <QByteArray>
#include <QByteArrayView>

namespace velnora::LineOperations {

enum class SortOrder { Ascending, Descending, IgnoringCase, Natural };

// What an operation made of a UTF-8 text and how many changes it made (0: nothing to do).
struct Utf8Result
{
    QByteArray text;
    int count = 0;
};

// Every operation takes whole lines (each with its break, the last one possibly without)
// and keeps the breaks where they stood: the n-th line of the result ends the way the n-th
// line of the input did, so a last line without a break stays without one. Each works on
// UTF-8 (as the editor holds its text, so a large document is never converted) and on
// UTF-16 with the same result.

// A stable sort by code point (surrogate pairs after every other UTF-16 unit, as their
// code points are). IgnoringCase orders as QString::compare(Qt::CaseInsensitive) does;
// Natural compares runs of digits by their value ("file2" before "file10") and the rest
// ignoring case, as naturalCompare. count is the number of lines.
Utf8Result sortLines(QByteArrayView utf8, SortOrder order);
TextTools::Result sortLines(const QString &text, SortOrder order);
// Keeps the first of each set of equal lines; count is the number of lines removed.
Utf8Result removeDuplicateLines(QByteArrayView utf8);
TextTools::Result removeDuplicateLines(const QString &text);
// Removes spaces and tabs (any white space but the break) at the end of each line; count
// is the number of lines changed.
Utf8Result removeTrailingBlanks(QByteArrayView utf8);
TextTools::Result removeTrailingBlanks(const QString &text);
// count is the number of lines.
Utf8Result reverseLines(QByteArrayView utf8);
TextTools::Result reverseLines(const QString &text);
// Less than zero when a comes before b in natural order.
int naturalCompare(QStringView a, QStringView b);

} // namespace velnora::LineOperations
