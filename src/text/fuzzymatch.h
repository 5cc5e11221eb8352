#pragma once

#include <QString>

namespace velnora::FuzzyMatch {

// How well candidate matches what was typed, or -1 when it does not. Every word of the query
// must be found in the candidate, ignoring case: as the beginning of a word (best), inside a
// word, with its letters in order in one word ("lzl" in "Leerzeilen"), or with its letters
// in order across the words ("srtdsc" in "Sort descending"). An empty query matches
// everything with 0.
int score(const QString &candidate, const QString &query);

} // namespace velnora::FuzzyMatch
