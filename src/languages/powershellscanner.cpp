/*
 * Splits PowerShell text into runs and writes one style byte per text byte. The scanner makes a
 * single pass in one of four modes; each step colours what begins at its position and returns the
 * position after it, and steps that open or close a block comment or here-string switch the mode
 * for the next one. Line ends inside these two constructs are coloured with them, because the
 * lexer reads that style to choose the mode when it later starts on the following line.
 */
#include "languages/powershellscanner.h"

#include "languages/powershelllexer.h"

#include <cstring>
#include <vector>

namespace velnora {

namespace {

using Mode = PowerShellScanner::Mode;

// No entry of the word sets is longer than this, even with a "c" or "i" prefix, so longer
// words are rejected without being copied.
constexpr int maxWordLength = 32;

bool isLetter(uchar c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
}

bool isDigit(uchar c)
{
    return c >= '0' && c <= '9';
}

// Bytes from 0x80 up belong to multi-byte UTF-8 characters. Counting them as word bytes keeps a
// name with an accented letter in one piece and never splits a sequence.
bool isWordByte(uchar c)
{
    return isLetter(c) || isDigit(c) || c == '_' || c >= 0x80;
}

bool isWordStart(uchar c)
{
    return isLetter(c) || c == '_' || c >= 0x80;
}

// The test for zero is needed because strchr also finds the terminator of its string, which would
// make a zero byte in the text an operator.
bool isOperatorChar(uchar c)
{
    return c != 0 && std::strchr("!&(),.:;<=>?]{|}%*+-/", c) != nullptr;
}

// Bytes that may stand between the brackets of a type literal such as [System.Int32] or
// [Dictionary[string, int]].
bool isTypeLiteralByte(uchar c)
{
    return isLetter(c) || isDigit(c) || c == ',' || c == '.' || c == '_' || c == '`' || c == ' ' || c >= 0x80;
}

// One pass over the bytes of a range that starts at a line start.
class Scanner
{
public:
    // The text is read as unsigned bytes, since the comparisons with 0x80 would fail with a signed
    // char. The styles buffer must hold length bytes.
    Scanner(const char *text, int length, Mode mode, char *styles)
        : m_text(reinterpret_cast<const uchar *>(text))
        , m_n(length)
        , m_mode(mode)
        , m_styles(styles)
    {
    }

    // Ends because each step returns a position beyond the one it was given; a new step has to do
    // the same, or the loop hangs.
    void run()
    {
        int pos = 0;
        while (pos < m_n) {
            switch (m_mode) {
            case Mode::InBlockComment:
                pos = blockCommentStep(pos);
                break;
            case Mode::InDoubleHereString:
            case Mode::InSingleHereString:
                pos = hereStringStep(pos);
                break;
            case Mode::Normal:
                pos = normalStep(pos);
                break;
            }
        }
    }

private:
    // Past the end it gives -1, which equals no character, so steps can look one byte ahead
    // without a bounds check.
    int byteAt(int i) const { return i < m_n ? m_text[i] : -1; }

    // Cuts the run off at the end of the range, so callers may pass an end that lies beyond it.
    void fill(int from, int to, int style)
    {
        if (to > m_n)
            to = m_n;
        if (to > from)
            std::memset(m_styles + from, style, size_t(to - from));
    }

    // Returns the end of the range when the byte is missing, which callers can use directly as the
    // end of an unclosed run.
    int find(int from, uchar byte) const
    {
        if (from >= m_n)
            return m_n;
        const void *hit = std::memchr(m_text + from, byte, size_t(m_n - from));
        return hit ? int(static_cast<const uchar *>(hit) - m_text) : m_n;
    }

    // Lines end where the component ends them: at a line feed, or at a carriage return that
    // no line feed follows (classic Mac files). In a CR LF pair the line feed ends the line.
    bool isLineEnd(int i) const { return m_text[i] == '\n' || (m_text[i] == '\r' && byteAt(i + 1) != '\n'); }

    // The first line feed limits the search for a lone carriage return. In "a\rb\r\n" the line
    // feed is at 4 and the return at 1 stands alone, so 1 is the result; in "ab\r\n" the return
    // belongs to the pair and the result is 3.
    int findLineEnd(int from) const
    {
        const int lineFeed = find(from, '\n');
        const void *hit = std::memchr(m_text + from, '\r', size_t(lineFeed - from));
        for (int i = hit ? int(static_cast<const uchar *>(hit) - m_text) : lineFeed; i < lineFeed; ++i) {
            if (m_text[i] == '\r' && isLineEnd(i))
                return i;
        }
        return lineFeed;
    }

    int wordEnd(int from) const
    {
        while (from < m_n && isWordByte(m_text[from]))
            ++from;
        return from;
    }

    // Lower-cases [from, to) into buffer; false when the word is too long to be in any set.
    bool lowered(int from, int to, char *buffer, QByteArray *word) const
    {
        // The resulting word points into buffer and owns no bytes, so buffer has to live as long
        // as the word is used and must have room for maxWordLength bytes.
        const int length = to - from;
        if (length > maxWordLength)
            return false;
        for (int i = 0; i < length; ++i) {
            const uchar c = m_text[from + i];
            buffer[i] = char(c >= 'A' && c <= 'Z' ? c + ('a' - 'A') : c);
        }
        *word = QByteArray::fromRawData(buffer, length);
        return true;
    }

    // The search begins after the two opening bytes, so the "#" of the opener can't serve as part
    // of the closer: "<#>" stays open. A "#" without ">" is passed over, and "##>" closes at its
    // second "#".
    int blockCommentStep(int p)
    {
        for (int i = find(p, '#'); i < m_n; i = find(i + 1, '#')) {
            if (byteAt(i + 1) == '>') {
                fill(p, i + 2, PowerShellLexer::BlockComment);
                m_mode = Mode::Normal;
                return i + 2;
            }
        }
        fill(p, m_n, PowerShellLexer::BlockComment);
        return m_n;
    }

    // Works line by line and runs at line starts only, since the opener and the previous step both
    // end just after a line end. That is why the closing quote and "@" count in the first column
    // and an indented pair remains content.
    int hereStringStep(int p)
    {
        const uchar quote = m_mode == Mode::InDoubleHereString ? '"' : '\'';
        if (m_text[p] == quote && byteAt(p + 1) == '@') {
            fill(p, p + 2, PowerShellLexer::HereString);
            m_mode = Mode::Normal;
            return p + 2;
        }
        const int lineEnd = findLineEnd(p);
        const int end = lineEnd < m_n ? lineEnd + 1 : m_n;
        fill(p, end, PowerShellLexer::HereString);
        return end;
    }

    // A doubled quote stands for one quote inside the string. In 'it''s' the quotes at 3 and 4 are
    // skipped together and the one at 6 closes, which gives 7. An unclosed string runs to the end
    // of the range, across lines.
    int singleQuotedEnd(int p) const
    {
        int j = p + 1;
        while (true) {
            j = find(j, '\'');
            if (j >= m_n)
                return m_n;
            if (byteAt(j + 1) != '\'')
                return j + 1;
            j += 2;
        }
    }

    // A backtick takes the next byte with it, so an escaped quote does not close the string. A
    // backtick as the last byte moves j past the range, and the end is returned instead of j.
    int doubleQuotedEnd(int p) const
    {
        int j = p + 1;
        while (j < m_n) {
            const uchar c = m_text[j];
            if (c == '`') {
                j += 2;
            } else if (c == '"') {
                if (byteAt(j + 1) != '"')
                    return j + 1;
                j += 2;
            } else {
                ++j;
            }
        }
        return m_n;
    }

    int variableStep(int p)
    {
        const int next = byteAt(p + 1);
        // Only the "$" is coloured here; the parenthesis and what follows are scanned as ordinary
        // code.
        if (next == '(') {
            fill(p, p + 1, PowerShellLexer::Operator);
            return p + 1;
        }
        if (next == '{') {
            int j = p + 1;
            // An unclosed "${" stops before the line end, so a brace missing while typing does not
            // colour the lines below.
            while (j < m_n && m_text[j] != '}' && !isLineEnd(j))
                ++j;
            const int end = j < m_n && m_text[j] == '}' ? j + 1 : j;
            fill(p, end, PowerShellLexer::Variable);
            return end;
        }
        if (next == '$' || next == '?' || next == '^') {
            fill(p, p + 2, PowerShellLexer::Variable);
            return p + 2;
        }
        // A colon is part of the name only when a word byte follows: "$env:PATH" is one run, while
        // "$a::b" stops after "$a". A "$" with no name after it is coloured alone.
        int k = p + 1;
        while (k < m_n) {
            if (isWordByte(m_text[k]))
                ++k;
            else if (m_text[k] == ':' && k + 1 < m_n && isWordByte(m_text[k + 1]))
                ++k;
            else
                break;
        }
        fill(p, k, PowerShellLexer::Variable);
        return k;
    }

    // The end of the type literal opening at p, or -1 when the brackets do not close over
    // allowed bytes. A rejected candidate remembers its still-open inner brackets, so that
    // input such as "[a[a[a..." is not rescanned from every inner bracket.
    int typeLiteralEnd(int p)
    {
        if (p < m_rejectEnd) {
            // Recorded brackets may have been passed without a call, because normalStep asks only
            // about those followed by a word start. In "[a[[b" the bracket at 2 is never asked
            // about, and its entry is dropped here when the one at 3 comes up.
            while (m_nextUnclosed < m_unclosed.size() && m_unclosed[m_nextUnclosed] < p)
                ++m_nextUnclosed;
            if (m_nextUnclosed < m_unclosed.size() && m_unclosed[m_nextUnclosed] == p) {
                ++m_nextUnclosed;
                return -1;
            }
            // Its closing bracket lies before the byte that rejected the enclosing candidate.
            return scanTypeLiteral(p, false);
        }
        return scanTypeLiteral(p, true);
    }

    // Keeps the open brackets on a stack and succeeds when the first one closes: "[a[b]]" gives 6.
    // In "[a[b]c(" the "(" at 6 rejects the outer bracket, but the inner pair has closed and is
    // not recorded, so "[b]" is still coloured as a type later.
    int scanTypeLiteral(int p, bool remember)
    {
        m_open.clear();
        m_open.push_back(p);
        int i = p + 1;
        for (; i < m_n; ++i) {
            const uchar c = m_text[i];
            if (c == '[') {
                m_open.push_back(i);
            } else if (c == ']') {
                m_open.pop_back();
                if (m_open.empty())
                    return i + 1;
            } else if (!isTypeLiteralByte(c)) {
                break;
            }
        }
        if (remember) {
            m_rejectEnd = i;
            // The first entry is p itself, whose answer is already known, so only the inner
            // brackets are kept. It is still on the stack here, because popping it would have
            // returned above.
            m_unclosed.assign(m_open.begin() + 1, m_open.end());
            m_nextUnclosed = 0;
        }
        return -1;
    }

    // A dash before a letter starts an operator word or a parameter: "-eq" is an operator, "-Path"
    // a parameter. Before anything else, the end of the range included, it is an operator by
    // itself, so "-5" becomes an operator and a number.
    int dashStep(int p)
    {
        if (!isLetter(uchar(byteAt(p + 1)))) {
            fill(p, p + 1, PowerShellLexer::Operator);
            return p + 1;
        }
        const int k = wordEnd(p + 1);
        char buffer[maxWordLength];
        QByteArray word;
        const bool isOperator = lowered(p + 1, k, buffer, &word) && PowerShellLexer::isOperatorWord(word);
        fill(p, k, isOperator ? PowerShellLexer::Operator : PowerShellLexer::Parameter);
        return k;
    }

    int wordStep(int p)
    {
        const int k = wordEnd(p);
        char buffer[maxWordLength];
        QByteArray word;
        if (!lowered(p, k, buffer, &word))
            return k;
        // Tested before the keywords, so that "ForEach-Object" becomes one command run while a
        // bare "foreach" stays a keyword. In "Get-ChildItem" the word ends at 3, "get" is a verb,
        // and the run reaches 13.
        if (k + 1 < m_n && m_text[k] == '-' && isLetter(m_text[k + 1]) &&
            PowerShellLexer::verbSet().contains(word)) {
            const int k2 = wordEnd(k + 1);
            fill(p, k2, PowerShellLexer::Function);
            return k2;
        }
        if (PowerShellLexer::keywordSet().contains(word))
            fill(p, k, PowerShellLexer::Keyword);
        return k;
    }

    int normalStep(int p)
    {
        const uchar c = m_text[p];
        const int next = byteAt(p + 1);
        switch (c) {
        case '<':
            if (next == '#') {
                fill(p, p + 2, PowerShellLexer::BlockComment);
                m_mode = Mode::InBlockComment;
                return p + 2;
            }
            break;
        case '#': {
            // The line end is left out, so it keeps its default style and the next line starts in
            // normal mode.
            const int end = findLineEnd(p);
            fill(p, end, PowerShellLexer::Comment);
            return end;
        }
        case '@':
            if (next == '"' || next == '\'') {
                // Only blanks may stand between the quote and the line end. Otherwise the "@"
                // alone is stepped over and the quote opens an ordinary string. The carriage
                // return of a CR LF pair is skipped like a blank, so the run ends after the line
                // feed.
                int j = p + 2;
                while (j < m_n &&
                       (m_text[j] == ' ' || m_text[j] == '\t' || (m_text[j] == '\r' && !isLineEnd(j))))
                    ++j;
                if (j >= m_n || isLineEnd(j)) {
                    const int end = j < m_n ? j + 1 : m_n;
                    fill(p, end, PowerShellLexer::HereString);
                    m_mode = next == '"' ? Mode::InDoubleHereString : Mode::InSingleHereString;
                    return end;
                }
            }
            return p + 1;
        case '\'': {
            const int end = singleQuotedEnd(p);
            fill(p, end, PowerShellLexer::String);
            return end;
        }
        case '"': {
            const int end = doubleQuotedEnd(p);
            fill(p, end, PowerShellLexer::String);
            return end;
        }
        case '$':
            return variableStep(p);
        case '[':
            // An index such as "[0]" fails this test, and its bracket is a plain operator.
            if (next >= 0 && isWordStart(uchar(next))) {
                const int end = typeLiteralEnd(p);
                if (end > 0) {
                    fill(p, end, PowerShellLexer::Type);
                    return end;
                }
            }
            fill(p, p + 1, PowerShellLexer::Operator);
            return p + 1;
        case '-':
            return dashStep(p);
        default:
            break;
        }
        // Letters and dots run on with the digits, so "0x1F", "1.5" and "10kb" are each one
        // number.
        if (isDigit(c)) {
            int k = p + 1;
            while (k < m_n && (isWordByte(m_text[k]) || m_text[k] == '.'))
                ++k;
            fill(p, k, PowerShellLexer::Number);
            return k;
        }
        if (isWordStart(c))
            return wordStep(p);
        if (isOperatorChar(c))
            fill(p, p + 1, PowerShellLexer::Operator);
        return p + 1;
    }

    const uchar *m_text;
    int m_n;
    Mode m_mode;
    char *m_styles;

    // Working stack of scanTypeLiteral, kept as a member so that its memory is reused from one
    // candidate to the next.
    std::vector<int> m_open;
    // Left by the last rejected type-literal candidate: the position of the byte that
    // rejected it and, in order, the inner brackets that stay open up to there.
    int m_rejectEnd = -1;
    std::vector<int> m_unclosed;
    // Index of the first recorded bracket not yet passed. It only moves forward between
    // rejections, which works because both the scan and the list go through the text in ascending
    // order.
    size_t m_nextUnclosed = 0;
};

} // namespace

// Bytes that get no style keep what the caller put into styles, so the buffer has to be filled
// beforehand. The final mode is not returned; a later call gets it from the stored styles.
void PowerShellScanner::scan(const char *text, int length, Mode mode, char *styles)
{
    Scanner(text, length, mode, styles).run();
}

} // namespace velnora
