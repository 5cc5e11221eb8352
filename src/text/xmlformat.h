#pragma once

#include <QString>

namespace velnora {

// Pretty-prints XML: every element on a line of its own, indented by two spaces a level;
// white space between elements is dropped, other text, comments, CDATA sections and
// processing instructions are kept. Malformed XML is refused with the place of the first
// fault.
namespace XmlFormat {

struct Result
{
    bool ok = false;
    QString text;
    // Where the first fault is, counted from 1, and what it is, when not ok.
    qint64 line = 0;
    qint64 column = 0;
    QString error;
};

// lineBreak is written between the lines of the result.
Result format(const QString &xml, const QString &lineBreak = QStringLiteral("\n"));

} // namespace XmlFormat

} // namespace velnora
