#pragma once

#include <QString>

namespace velnora {

// The Unicode name of a code point ("RIGHTWARDS ARROW", its corrected form where Unicode
// gives one), from ICU; for a code point without a name its kind in angle brackets
// ("<control>", "<unassigned>", "<private-use>"); empty past U+10FFFF.
QString characterName(char32_t codePoint);

} // namespace velnora
