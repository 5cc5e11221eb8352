#pragma once

#include <QtGlobal>

// The tokens of log lines, for colouring and for moving between levels. Every line stands on
// its own (no token crosses a line end), so any range that starts at a line start can be
// scanned without looking back.
namespace velnora::LogScanner {

enum Style : char {
    Default = 0,
    Fatal = 1,
    Error = 2,
    Warning = 3,
    Notice = 4,
    Info = 5,
    Debug = 6,
    Trace = 7,
    Timestamp = 8,
    Address = 9,
    Uuid = 10,
    HexNumber = 11,
    Number = 12,
    String = 13,
    Key = 14,
};
constexpr int styleCount = 15;

// Ordered by severity, so "at least a warning" is a comparison.
enum class Level : char { None, Trace, Debug, Info, Notice, Warning, Error, Fatal };

// Gives each byte of text[0, length) its style; text starts at a line start and styles holds
// length bytes. Only the first level word of a line outside quotes is a level: later ones are
// the message's own words ("INFO retrying after error").
void scan(const char *text, qsizetype length, char *styles);

// The level of one line (without its line end) as scan colours it.
Level levelOf(const char *line, qsizetype length);

// The start of the first (or with forward false, the last) line of text[0, length) whose level
// lies in [lowest, highest]; -1 where none does. text holds whole lines.
qsizetype findLine(const char *text, qsizetype length, Level lowest, Level highest, bool forward);

// Whether a first line reads as the start of a log: a date with a time or a time near its
// start, a level in brackets at its start, or the first field of a journal export.
bool looksLikeLog(const char *line, qsizetype length);

} // namespace velnora::LogScanner
