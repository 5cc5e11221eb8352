#pragma once

#include "textfile/textcodec.h"

#include <QByteArray>
#include <QByteArrayView>

#include <memory>

namespace velnora {

// The editing component lays a line out whole, at about half a microsecond per character on
// every edit and paint of that line, so a line of megabytes freezes the window. A document
// with such a line is shown with its long lines cut into rows: a carriage return goes in
// after every rowChars characters. The cuts are display-only: whatever reads the document
// (saving, the session, the text tools, copying) takes them out again, by a rule that tells
// a cut from a line break the document really holds.
namespace LongLines {

// Lines of more UTF-8 bytes than this turn the view on: typing on a line just shorter costs
// about 10 ms (0.6 µs per character, measured with bench_longline).
constexpr qsizetype viewThreshold = 16 << 10;
// The length of a row, in characters: a screen of rows is laid out in about 15 ms.
constexpr qsizetype rowChars = 500;
// Documents shown in rows that hold more bytes than this get no syntax colours by default:
// the lexer takes about 30 ns a byte, seconds for the text after an edit.
constexpr qsizetype plainTextFrom = 16 << 20;

enum class CutRule {
    // The document is shown as it is.
    None,
    // An LF document without any CR: every CR is a cut.
    EveryCr,
    // A CRLF document without a lone CR or LF: every CR not followed by LF is a cut.
    LoneCr,
};

// The rule under which cuts can go into a document with these line breaks, or None when a cut
// could not be told from a line break the text holds (CR files, mixed line endings).
CutRule ruleFor(QByteArrayView utf8, LineEnding eol);

// ruleFor over a text read piece by piece; pieces never end between a CR and its LF.
class RuleMeter
{
public:
    void add(QByteArrayView utf8);
    CutRule rule(LineEnding eol) const;

private:
    bool m_anyCr = false;
    // A CR without its LF or an LF without its CR.
    bool m_loneBreak = false;
};

// Whether the byte at i of text shown under rule is a cut.
inline bool isCut(QByteArrayView text, qsizetype i, CutRule rule)
{
    if (text.at(i) != '\r')
        return false;
    return rule == CutRule::EveryCr ||
           (rule == CutRule::LoneCr && (i + 1 >= text.size() || text.at(i + 1) != '\n'));
}

// The text with every line of more than rowChars characters cut into rows of at most
// rowChars characters, never inside a UTF-8 sequence and never right before the line's end.
// A row ends at a break between tokens among its last characters where there is one (after
// a comma or a space, outside a quoted string first), so that a number, a word or a short
// string is never split and its colours stay whole; a row without such a break holds
// rowChars characters.
// firstColumn is the number of characters the first line already has before the text.
QByteArray cut(QByteArrayView utf8, qsizetype firstColumn = 0);
// cut() of a text handed over in pieces (none ending between CR and LF or inside a
// character): the same rows as of the whole, given as far as they are decided. The last row
// of a piece is held back until the next one shows where it ends.
class PieceCutter
{
public:
    explicit PieceCutter(qsizetype firstColumn = 0);
    ~PieceCutter();
    // The rows decided with this piece; with last, all of the rest.
    QByteArray add(QByteArrayView piece, bool last);

private:
    struct State;
    std::unique_ptr<State> m_state;
};
// The characters of the last row of rows, a text cut with firstColumn.
qsizetype lastRowColumn(QByteArrayView rows, qsizetype firstColumn);
// The bytes of [from, to) of text shown under rule, without its cuts.
QByteArray strip(QByteArrayView text, CutRule rule, qsizetype from = 0, qsizetype to = -1);
// Takes the cuts out of text where it is, without a second copy of a long text.
void stripInPlace(QByteArray &text, CutRule rule);
// Appends the same to out.
void appendStripped(QByteArray *out, QByteArrayView text, CutRule rule, qsizetype from, qsizetype to);

} // namespace LongLines

} // namespace velnora
