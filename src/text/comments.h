#pragma once

#include "text/texttools.h"

#include <QByteArrayView>

#include <optional>
#include <utility>

namespace velnora::Comments {

// Comments out every non-blank line of text (whole lines, each with its break), or takes
// the comment out again when every non-blank line already has it. The marker goes at the
// indentation of the least indented line, followed by a space; with an end marker each
// line is enclosed instead ("<!-- a -->"). Taking out also removes that one space. count is
// the number of lines changed; blank lines are left as they are.
TextTools::Result toggleLineComment(const QString &text, const QString &start, const QString &end = {});
// Encloses text, without its surrounding white space and breaks, in start and end, or takes
// them away when it is enclosed already.
TextTools::Result toggleBlockComment(const QString &text, const QString &start, const QString &end);
// The block comment that position stands in (between its markers or on one), markers
// included, as [first, second) in text; none when position lies outside every comment.
std::optional<std::pair<qsizetype, qsizetype>>
enclosingBlockComment(QByteArrayView text, qsizetype position, QByteArrayView start, QByteArrayView end);

} // namespace velnora::Comments
