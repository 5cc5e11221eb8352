#pragma once

#include <QString>

namespace velnora {

// Why PCRE2 refused a pattern, in the interface's language: a text of our own for the errors
// people make while typing an expression, PCRE2's own English text (engineText) for the rare rest.
QString patternErrorText(int pcre2ErrorCode, const QString &engineText);

} // namespace velnora
