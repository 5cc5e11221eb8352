#include "document/longlines.h"

#include <algorithm>
#include <cctype>
#include <cstring>
#include <iterator>

namespace velnora::LongLines {

namespace {

bool isContinuation(char byte)
{
    return (uchar(byte) & 0xC0) == 0x80;
}

// A row ends early, at a break between tokens, when there is one among its last characters.
constexpr qsizetype breakWindow = rowChars / 5;

// Bytes that belong to a word or a number: a row never ends between two of them when a
// break can be had.
bool isWordByte(char byte)
{
    const auto value = uchar(byte);
    return value >= 0x80 || std::isalnum(value) || byte == '_' || byte == '.' || byte == '-' || byte == '+' ||
           byte == '$' || byte == '@';
}

// Where a row may end, best first: after a separator outside quotes (", " or "},{"), between
// a word and what is not one outside quotes, after white space inside quotes (a long string
// is cut between its words). Strings are followed by their double quotes, which is enough to
// keep cuts out of JSON strings and most code's; any other text only loses a preference.
enum BreakKind { AfterSeparator, BesideWord, InsideQuotes, breakKinds };

struct TokenState
{
    bool quoted = false;
    bool escaped = false;
    char previous = '\0';

    void take(char byte)
    {
        if (quoted && !escaped && byte == '"')
            quoted = false;
        else if (!quoted && byte == '"')
            quoted = true;
        escaped = quoted && !escaped && byte == '\\';
        previous = byte;
    }
};

// The kind of break between the character taken last and the one starting with next.
int breakKind(const TokenState &state, char next)
{
    const char previous = state.previous;
    const bool previousSpace = previous == ' ' || previous == '\t';
    if (state.quoted)
        // Inside quotes only after white space; a quote that opens a string ends one row's
        // text as well as any separator does.
        return previousSpace && next != ' ' ? InsideQuotes : breakKinds;
    if (next == '"' && isWordByte(previous))
        return breakKinds;
    if (previousSpace || previous == ',' || previous == ';' ||
        (!isWordByte(previous) && !isWordByte(next) && previous != '"' && next != ' '))
        return AfterSeparator;
    if (!isWordByte(previous) || !isWordByte(next))
        return BesideWord;
    return breakKinds;
}

} // namespace

CutRule ruleFor(QByteArrayView utf8, LineEnding eol)
{
    const char *data = utf8.data();
    const qsizetype size = utf8.size();
    // An empty text may have no bytes at all, and memchr must not be given a null pointer.
    if (eol == EolLf)
        return size > 0 && memchr(data, '\r', size_t(size)) ? CutRule::None : CutRule::EveryCr;
    if (eol != EolCrLf)
        return CutRule::None;
    // Every CR has its LF and every LF its CR.
    for (qsizetype i = 0; i < size;) {
        const void *hit = memchr(data + i, '\n', size_t(size - i));
        const qsizetype lf = hit ? static_cast<const char *>(hit) - data : size;
        const qsizetype crs = std::count(data + i, data + lf, '\r');
        if (lf < size) {
            if (lf == 0 || data[lf - 1] != '\r' || crs != 1)
                return CutRule::None;
        } else if (crs != 0) {
            return CutRule::None;
        }
        i = lf + 1;
    }
    return CutRule::LoneCr;
}

void RuleMeter::add(QByteArrayView utf8)
{
    const char *data = utf8.data();
    const qsizetype size = utf8.size();
    for (qsizetype i = 0; i < size && !(m_loneBreak && m_anyCr);) {
        const void *hit = memchr(data + i, '\r', size_t(size - i));
        const qsizetype cr = hit ? static_cast<const char *>(hit) - data : size;
        // Every LF before the CR stands alone.
        const qsizetype lf = qsizetype(std::count(data + i, data + cr, '\n'));
        if (lf > (i > 0 && data[i - 1] == '\r' && data[i] == '\n' ? 1 : 0))
            m_loneBreak = true;
        if (cr == size)
            break;
        m_anyCr = true;
        if (cr + 1 >= size || data[cr + 1] != '\n')
            m_loneBreak = true;
        i = cr + 1;
    }
}

CutRule RuleMeter::rule(LineEnding eol) const
{
    if (eol == EolLf)
        return m_anyCr ? CutRule::None : CutRule::EveryCr;
    if (eol == EolCrLf)
        return m_loneBreak ? CutRule::None : CutRule::LoneCr;
    return CutRule::None;
}

namespace {

// What the rows of a text read in pieces leave for the next piece: the bytes of the last row,
// which a break further on may still shorten, its first characters' column and the tokens'
// state where it starts.
struct HeldRow
{
    qsizetype from = 0;
    qsizetype column = 0;
    TokenState state;
};

// cut() of utf8, whose first line has firstColumn characters before it and starts in state;
// with held, the last row is left out and described there.
QByteArray cutRows(QByteArrayView utf8, qsizetype firstColumn, TokenState startState, HeldRow *held)
{
    const char *data = utf8.data();
    const qsizetype size = utf8.size();
    QByteArray out;
    out.reserve(size + size / rowChars + 16);
    qsizetype lineStart = 0;
    qsizetype column = firstColumn;
    TokenState state = startState;
    while (lineStart < size) {
        const void *hit = memchr(data + lineStart, '\n', size_t(size - lineStart));
        qsizetype lineEnd = hit ? static_cast<const char *>(hit) - data : size;
        const qsizetype next = hit ? lineEnd + 1 : size;
        if (lineEnd > lineStart && data[lineEnd - 1] == '\r')
            --lineEnd;
        if (held && !hit) {
            // The line goes on in the next piece: what is left of it waits for that.
            if (column + (lineEnd - lineStart) <= rowChars) {
                *held = HeldRow{lineStart, column, state};
                return out;
            }
        } else if (column + (lineEnd - lineStart) <= rowChars) {
            // Short enough whatever its characters: copied as it is.
            out.append(data + lineStart, next - lineStart);
            column = 0;
            state = TokenState();
            lineStart = next;
            continue;
        }
        qsizetype copied = lineStart;
        TokenState copiedState = state;
        // The best place to end the row seen so far in its last breakWindow characters, per
        // kind of break (BreakKind), the row's characters before it and the state there.
        qsizetype breakAt[breakKinds];
        qsizetype breakColumn[breakKinds];
        TokenState breakState[breakKinds];
        std::fill(std::begin(breakAt), std::end(breakAt), -1);
        for (qsizetype i = lineStart; i < lineEnd; ++i) {
            if (isContinuation(data[i]))
                continue;
            if (column >= rowChars - breakWindow && i > copied) {
                const int kind = breakKind(state, data[i]);
                if (kind < breakKinds) {
                    breakAt[kind] = i;
                    breakColumn[kind] = column;
                    breakState[kind] = state;
                }
            }
            if (column == rowChars) {
                qsizetype at = i;
                qsizetype atColumn = column;
                copiedState = state;
                for (int kind = 0; kind < breakKinds; ++kind) {
                    if (breakAt[kind] > copied) {
                        at = breakAt[kind];
                        atColumn = breakColumn[kind];
                        copiedState = breakState[kind];
                        break;
                    }
                }
                out.append(data + copied, at - copied);
                out.append('\r');
                copied = at;
                column -= atColumn;
                std::fill(std::begin(breakAt), std::end(breakAt), -1);
            }
            state.take(data[i]);
            ++column;
        }
        if (held && !hit) {
            *held = HeldRow{copied, copied == 0 ? firstColumn : 0, copiedState};
            return out;
        }
        out.append(data + copied, next - copied);
        column = 0;
        state = TokenState();
        lineStart = next;
    }
    if (held)
        *held = HeldRow{size, column, state};
    return out;
}

} // namespace

QByteArray cut(QByteArrayView utf8, qsizetype firstColumn)
{
    return cutRows(utf8, firstColumn, TokenState(), nullptr);
}

struct PieceCutter::State
{
    QByteArray held;
    qsizetype column = 0;
    TokenState state;
};

PieceCutter::PieceCutter(qsizetype firstColumn)
    : m_state(std::make_unique<State>())
{
    m_state->column = firstColumn;
}

PieceCutter::~PieceCutter() = default;

QByteArray PieceCutter::add(QByteArrayView piece, bool last)
{
    State &held = *m_state;
    QByteArray joined;
    QByteArrayView text = piece;
    if (!held.held.isEmpty()) {
        joined = held.held + piece.toByteArray();
        text = joined;
    }
    if (last) {
        QByteArray rows = cutRows(text, held.column, held.state, nullptr);
        *m_state = State();
        return rows;
    }
    HeldRow row;
    QByteArray rows = cutRows(text, held.column, held.state, &row);
    held.held = text.sliced(row.from).toByteArray();
    held.column = row.column;
    held.state = row.state;
    return rows;
}

qsizetype lastRowColumn(QByteArrayView rows, qsizetype firstColumn)
{
    qsizetype start = rows.size();
    while (start > 0 && rows.at(start - 1) != '\r' && rows.at(start - 1) != '\n')
        --start;
    qsizetype column = start == 0 ? firstColumn : 0;
    for (qsizetype i = start; i < rows.size(); ++i)
        column += !isContinuation(rows.at(i));
    return column;
}

void appendStripped(QByteArray *out, QByteArrayView text, CutRule rule, qsizetype from, qsizetype to)
{
    const char *data = text.data();
    qsizetype copied = from;
    for (qsizetype i = from; i < to;) {
        const void *hit = memchr(data + i, '\r', size_t(to - i));
        if (!hit)
            break;
        const qsizetype cr = static_cast<const char *>(hit) - data;
        if (isCut(text, cr, rule)) {
            out->append(data + copied, cr - copied);
            copied = cr + 1;
        }
        i = cr + 1;
    }
    out->append(data + copied, to - copied);
}

void stripInPlace(QByteArray &text, CutRule rule)
{
    if (rule == CutRule::None || text.isEmpty())
        return;
    char *data = text.data();
    const qsizetype size = text.size();
    qsizetype kept = 0;
    qsizetype copied = 0;
    // Whether a CR is a cut depends only on the byte after it, which the compaction has not
    // overwritten yet: what is kept never passes what is read.
    for (qsizetype i = 0; i < size;) {
        const void *hit = memchr(data + i, '\r', size_t(size - i));
        if (!hit)
            break;
        const qsizetype cr = static_cast<const char *>(hit) - data;
        if (isCut(QByteArrayView(data, size), cr, rule)) {
            memmove(data + kept, data + copied, size_t(cr - copied));
            kept += cr - copied;
            copied = cr + 1;
        }
        i = cr + 1;
    }
    memmove(data + kept, data + copied, size_t(size - copied));
    text.truncate(kept + size - copied);
}

QByteArray strip(QByteArrayView text, CutRule rule, qsizetype from, qsizetype to)
{
    if (to < 0)
        to = text.size();
    QByteArray out;
    out.reserve(to - from);
    appendStripped(&out, text, rule, from, to);
    return out;
}

} // namespace velnora::LongLines
