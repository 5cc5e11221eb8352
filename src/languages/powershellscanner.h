#pragma once

namespace velnora::PowerShellScanner {

// How the first line of a range begins, taken from the style of the byte before it. A
// here-string ends only at its own quote, so the two kinds are two modes.
enum class Mode { Normal, InBlockComment, InDoubleHereString, InSingleHereString };

// Gives each byte of text[0, length) its PowerShellLexer style in one forward pass; styles
// holds length bytes, all PowerShellLexer::Default on entry.
void scan(const char *text, int length, Mode mode, char *styles);

} // namespace velnora::PowerShellScanner
