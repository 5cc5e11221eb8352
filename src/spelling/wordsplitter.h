#pragma once

#include <QList>
#include <QStringView>

namespace velnora::Spelling {

// A run of a line that may be a word, in UTF-16 units of the line.
struct WordSpan
{
    qsizetype start = 0;
    qsizetype length = 0;
    // Not for a dictionary: an identifier (camelCase, snake_case), a token with digits, an
    // abbreviation in capitals, a single letter, or part of an address or a path.
    bool skipped = false;

    bool operator==(const WordSpan &other) const = default;
};

// The words of a line: letters with the apostrophes and hyphens between them ("don't",
// "E-Mail"), split at everything else. Identifiers and tokens a dictionary cannot judge
// are returned marked as skipped, so that a caller can tell them from words.
QList<WordSpan> splitWords(QStringView line);

// The parts of a hyphenated word, each a span of the word itself ("E-Mail-Adresse": "E",
// "Mail", "Adresse").
QList<WordSpan> hyphenParts(QStringView word);

} // namespace velnora::Spelling
