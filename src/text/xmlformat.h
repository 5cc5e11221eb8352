#pragma once

#include <QString>

namespace velnora {

// Pretty-prints XML: every element whose content is only markup gets each child on a line of
// its own, indented by two spaces a level, and loses the white space it had between them.
// Everything else is copied exactly as written: tags and their attributes, text, entity and
// character references, comments, CDATA sections, processing instructions, the document type
// declaration, and the whole content of an element that holds text (mixed content) or asks
// for xml:space="preserve". Only white space between markup changes; nothing is fetched or
// expanded. Malformed XML is refused with the place of the first fault.
namespace XmlFormat {

// Indentation grows with the square of the nesting: a result past this (in UTF-16 units, a
// gigabyte of memory) is refused rather than grown until memory runs out.
constexpr qsizetype maxResultChars = qsizetype(1) << 29;

struct Result
{
    bool ok = false;
    QString text;
    // Where the first fault is, counted from 1, and what it is, when not ok.
    qint64 line = 0;
    qint64 column = 0;
    QString error;
    // Not ok because the result would pass maxResultChars (nesting thousands deep), not a
    // fault.
    bool tooLarge = false;
    // Not ok because an entity's replacement text holds markup: its elements cannot be laid
    // out without expanding the reference.
    bool markupInEntity = false;
};

// lineBreak is written between the lines of the result.
Result format(const QString &xml, const QString &lineBreak = QStringLiteral("\n"),
              qsizetype resultLimit = maxResultChars);

} // namespace XmlFormat

} // namespace velnora
