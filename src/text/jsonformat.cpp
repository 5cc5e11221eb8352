/*
 * Checks and reformats JSON in a single forward pass, copying tokens to the output and writing its
 * own white space between them. Formatter keeps one read position, which the parsing methods share
 * and move on; when one fails, that position is the offset of the fault. value() opens containers
 * and reads the first scalar, while run() handles commas, closings and the values after them,
 * using an explicit stack of open brackets. format() turns a fault offset into a line and column,
 * and takes the output only after a complete run.
 */
#include "text/jsonformat.h"

#include <cctype>
#include <cstring>
#include <vector>

namespace velnora::JsonFormat {

namespace {

constexpr int indentWidth = 2;
// Indentation grows with the square of the nesting: a result past this is refused rather
// than grown until memory runs out.
constexpr qsizetype maxResultBytes = qsizetype(1) << 30;

// Only the four characters JSON allows between tokens; the standard isspace would also accept form
// feed and vertical tab.
bool isSpace(char c)
{
    return c == ' ' || c == '\t' || c == '\n' || c == '\r';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Keeps views of the input and the line break, not copies, so both must outlive it.
class Formatter
{
public:
    Formatter(QByteArrayView in, QByteArrayView lineBreak)
        : m_in(in.data())
        , m_size(in.size())
        , m_lineBreak(lineBreak)
    {
        m_out.reserve(m_size + m_size / 2 + 16);
    }

    // Returns the offset of the first fault, or -1.
    qsizetype run()
    {
        // What is open: '{' or '['; and whether the next token in it is its first.
        std::vector<char> open;
        skipSpace();
        if (!value(open))
            return m_pos;
        // At each turn a complete value has just been read, so only a comma or the closing bracket
        // may follow. An empty container never gets here, because value() finishes it itself.
        while (!open.empty()) {
            if (m_tooLarge)
                return m_pos;
            skipSpace();
            if (m_pos >= m_size)
                return m_pos;
            const char container = open.back();
            const char closing = container == '{' ? '}' : ']';
            if (m_in[m_pos] == closing) {
                // Popped first, so that the closing bracket is indented like the line that opened
                // it.
                open.pop_back();
                newLine(open.size());
                m_out.append(closing);
                ++m_pos;
                continue;
            }
            if (m_in[m_pos] != ',')
                return m_pos;
            ++m_pos;
            m_out.append(',');
            newLine(open.size());
            skipSpace();
            if (container == '{' && !member())
                return m_pos;
            // A closing bracket is no value, so "[1,]" fails here with the position on the "]".
            if (!value(open))
                return m_pos;
        }
        skipSpace();
        // Anything but white space after the outermost value is a fault.
        return m_pos < m_size ? m_pos : -1;
    }

    QByteArray take() { return std::move(m_out); }

private:
    void skipSpace()
    {
        while (m_pos < m_size && isSpace(m_in[m_pos]))
            ++m_pos;
    }

    void newLine(size_t depth)
    {
        // Tested before appending, so the indentation that would pass the limit is never
        // allocated. The flag stops value() and the loop in run(); if it is set at the last
        // closing bracket, run() can still return -1, which is why format() checks both.
        if (m_out.size() + m_lineBreak.size() + qsizetype(depth) * indentWidth > maxResultBytes) {
            m_tooLarge = true;
            return;
        }
        m_out.append(m_lineBreak.data(), m_lineBreak.size());
        m_out.append(qsizetype(depth) * indentWidth, ' ');
    }

public:
    bool tooLarge() const { return m_tooLarge; }

private:
    // A key and its colon; the value follows.
    bool member()
    {
        if (m_pos >= m_size || m_in[m_pos] != '"' || !string())
            return false;
        skipSpace();
        if (m_pos >= m_size || m_in[m_pos] != ':')
            return false;
        ++m_pos;
        m_out.append(": ");
        skipSpace();
        return true;
    }

    // One value. An object or array is opened with its first member or element, without
    // recursion, so that deep nesting costs heap rather than stack; the rest is left to run().
    bool value(std::vector<char> &open)
    {
        // Each turn opens one container: "[[1" pushes two brackets and leaves the loop at the 1.
        for (;;) {
            if (m_pos >= m_size || m_tooLarge)
                return false;
            const char c = m_in[m_pos];
            if (c != '{' && c != '[')
                break;
            const char closing = c == '{' ? '}' : ']';
            ++m_pos;
            skipSpace();
            if (m_pos < m_size && m_in[m_pos] == closing) {
                ++m_pos;
                m_out.append(c).append(closing);
                return true;
            }
            m_out.append(c);
            open.push_back(c);
            newLine(open.size());
            if (c == '{' && !member())
                return false;
        }
        const char c = m_in[m_pos];
        if (c == '"')
            return string();
        if (c == '-' || isDigit(c))
            return number();
        for (const char *word : {"true", "false", "null"}) {
            const qsizetype length = qsizetype(strlen(word));
            // What follows the word is not looked at here: in "truex" the x is left for run() to
            // refuse.
            if (m_size - m_pos >= length && memcmp(m_in + m_pos, word, size_t(length)) == 0) {
                m_out.append(m_in + m_pos, length);
                m_pos += length;
                return true;
            }
        }
        return false;
    }

    bool string()
    {
        const qsizetype start = m_pos++;
        while (m_pos < m_size) {
            const uchar c = uchar(m_in[m_pos]);
            if (c == '"') {
                ++m_pos;
                m_out.append(m_in + start, m_pos - start);
                return true;
            }
            // Control characters must be escaped inside a string, so a raw line break is a fault
            // too.
            if (c < 0x20)
                return false;
            if (c == '\\') {
                ++m_pos;
                if (m_pos >= m_size)
                    return false;
                const char e = m_in[m_pos];
                if (e == 'u') {
                    for (int i = 1; i <= 4; ++i) {
                        if (m_pos + i >= m_size || !isxdigit(uchar(m_in[m_pos + i]))) {
                            // The position is on the u, so adding i puts it on the first character
                            // that is not a hex digit, or at the end of the input.
                            m_pos += i;
                            return false;
                        }
                    }
                    m_pos += 4;
                } else if (!strchr("\"\\/bfnrt", e) || e == '\0') {
                    // strchr also finds the terminating zero of its list, so a zero byte needs a
                    // test of its own.
                    return false;
                }
            }
            ++m_pos;
        }
        return false;
    }

    bool number()
    {
        const qsizetype start = m_pos;
        if (m_in[m_pos] == '-')
            ++m_pos;
        if (m_pos >= m_size || !isDigit(m_in[m_pos]))
            return false;
        // A leading zero stands alone: "01" ends after the 0, and the 1 is then refused by run().
        if (m_in[m_pos] == '0') {
            ++m_pos;
        } else {
            while (m_pos < m_size && isDigit(m_in[m_pos]))
                ++m_pos;
        }
        if (m_pos < m_size && m_in[m_pos] == '.') {
            ++m_pos;
            if (m_pos >= m_size || !isDigit(m_in[m_pos]))
                return false;
            while (m_pos < m_size && isDigit(m_in[m_pos]))
                ++m_pos;
        }
        if (m_pos < m_size && (m_in[m_pos] == 'e' || m_in[m_pos] == 'E')) {
            ++m_pos;
            if (m_pos < m_size && (m_in[m_pos] == '+' || m_in[m_pos] == '-'))
                ++m_pos;
            if (m_pos >= m_size || !isDigit(m_in[m_pos]))
                return false;
            while (m_pos < m_size && isDigit(m_in[m_pos]))
                ++m_pos;
        }
        m_out.append(m_in + start, m_pos - start);
        return true;
    }

    const char *m_in;
    qsizetype m_size;
    QByteArrayView m_lineBreak;
    // The next byte to read; after a failure, the offset of the fault.
    qsizetype m_pos = 0;
    QByteArray m_out;
    bool m_tooLarge = false;
};

} // namespace

Result format(QByteArrayView utf8, QByteArrayView lineBreak)
{
    Formatter formatter(utf8, lineBreak);
    const qsizetype fault = formatter.run();
    Result result;
    result.tooLarge = formatter.tooLarge();
    if (fault < 0 && !result.tooLarge) {
        result.ok = true;
        result.text = formatter.take();
        return result;
    }
    // Line and column of the fault: LF, CR LF and a lone CR each end a line.
    qsizetype lineStart = 0;
    result.line = 1;
    for (qsizetype i = 0; i < fault && i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        if (c == '\n' || (c == '\r' && (i + 1 >= utf8.size() || utf8.at(i + 1) != '\n'))) {
            ++result.line;
            lineStart = i + 1;
        }
    }
    result.column = 1;
    // UTF-8 continuation bytes are not counted, so a character of several bytes advances the
    // column by one.
    for (qsizetype i = lineStart; i < fault && i < utf8.size(); ++i)
        result.column += (uchar(utf8.at(i)) & 0xC0) != 0x80 && utf8.at(i) != '\r';
    return result;
}

} // namespace velnora::JsonFormat
