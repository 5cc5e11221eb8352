#pragma once

#include "text/texttools.h"

namespace velnora::LineOperations {

enum class SortOrder { Ascending, Descending, IgnoringCase, Natural };

// Every operation takes whole lines (each with its break, the last one possibly without)
// and keeps the breaks where they stood: the n-th line of the result ends the way the n-th
// line of the input did, so a last line without a break stays without one.

// A stable sort by code point (surrogate pairs after every other UTF-16 unit, as their
// code points are); Natural compares runs of digits by their value ("file2" before
// "file10") and the rest ignoring case. count is the number of lines.
TextTools::Result sortLines(const QString &text, SortOrder order);
// Keeps the first of each set of equal lines; count is the number of lines removed.
TextTools::Result removeDuplicateLines(const QString &text);
// Removes spaces and tabs (any white space but the break) at the end of each line; count
// is the number of lines changed.
TextTools::Result removeTrailingBlanks(const QString &text);
// count is the number of lines.
TextTools::Result reverseLines(const QString &text);
// Less than zero when a comes before b in natural order.
int naturalCompare(QStringView a, QStringView b);

} // namespace velnora::LineOperations
