#pragma once

#include <QString>

namespace velnora::FuzzyMatch {

// How well candidate matches what was typed, or -1 when it does not. Every word of the query
// must be found in a word of the candidate, ignoring case: as its beginning (best), inside it,
// or with its letters in order and others between them ("lzl" in "Leerzeilen"). An empty
// query matches everything with 0.
int score(const QString &candidate, const QString &query);

} // namespace velnora::FuzzyMatch
