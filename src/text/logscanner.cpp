#include "text/logscanner.h"

#include <array>
#include <cstring>

namespace velnora::LogScanner {

namespace {

using uchar = unsigned char;

enum CharClass : uchar { DigitBit = 1, HexBit = 2, LetterBit = 4, WordBit = 8, KeyBit = 16 };

constexpr std::array<uchar, 256> makeClasses()
{
    std::array<uchar, 256> classes{};
    for (int c = 0; c < 256; ++c) {
        uchar bits = 0;
        const bool digit = c >= '0' && c <= '9';
        const bool letter = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
        if (digit)
            bits |= DigitBit | HexBit;
        if ((c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'))
            bits |= HexBit;
        if (letter)
            bits |= LetterBit;
        // Bytes of UTF-8 sequences belong to words, so a non-ASCII letter never splits one.
        if (digit || letter || c == '_' || c >= 0x80)
            bits |= WordBit;
        if (digit || letter || c == '_' || c == '.' || c == '-')
            bits |= KeyBit;
        classes[size_t(c)] = bits;
    }
    return classes;
}

constexpr std::array<uchar, 256> classes = makeClasses();

inline bool is(uchar c, CharClass bit)
{
    return (classes[c] & bit) != 0;
}

struct LevelWord
{
    const char *upper;
    Level level;
    // Abbreviations such as "INF" are levels only in capitals; "inf" is a word of its own.
    bool capitalsOnly;
};

// Spellings of common loggers: syslog names, log4j, Python, Go's logrus (four letters) and
// zerolog or Serilog (three letters).
constexpr LevelWord levelWords[] = {
    {"FATAL", Level::Fatal, false},     {"CRITICAL", Level::Fatal, false}, {"CRIT", Level::Fatal, false},
    {"ALERT", Level::Fatal, false},     {"EMERG", Level::Fatal, false},    {"EMERGENCY", Level::Fatal, false},
    {"PANIC", Level::Fatal, false},     {"FTL", Level::Fatal, true},       {"FATA", Level::Fatal, true},
    {"PANI", Level::Fatal, true},       {"ERROR", Level::Error, false},    {"ERR", Level::Error, false},
    {"SEVERE", Level::Error, false},    {"ERRO", Level::Error, true},      {"WARN", Level::Warning, false},
    {"WARNING", Level::Warning, false}, {"WRN", Level::Warning, true},     {"NOTICE", Level::Notice, false},
    {"INFO", Level::Info, false},       {"INF", Level::Info, true},        {"DEBUG", Level::Debug, false},
    {"DBG", Level::Debug, true},        {"DEBU", Level::Debug, true},      {"TRACE", Level::Trace, false},
    {"VERBOSE", Level::Trace, false},   {"TRC", Level::Trace, true},       {"VRB", Level::Trace, true},
    {"TRAC", Level::Trace, true},
};

constexpr int shortestLevel = 3;
constexpr int longestLevel = 9;

// Whether the first letter in capitals can begin a level word; rejects most words at once.
constexpr bool startsLevel(uchar upper)
{
    return upper == 'A' || upper == 'C' || upper == 'D' || upper == 'E' || upper == 'F' || upper == 'I' ||
           upper == 'N' || upper == 'P' || upper == 'S' || upper == 'T' || upper == 'V' || upper == 'W';
}

Style styleOf(Level level)
{
    switch (level) {
    case Level::Fatal:
        return Fatal;
    case Level::Error:
        return Error;
    case Level::Warning:
        return Warning;
    case Level::Notice:
        return Notice;
    case Level::Info:
        return Info;
    case Level::Debug:
        return Debug;
    case Level::Trace:
        return Trace;
    case Level::None:
        break;
    }
    return Default;
}

// The level a word names, in capitals, lower case or with one capital; mixed forms such as
// "eRRor" are words.
Level levelWord(const uchar *word, qsizetype length)
{
    if (length < shortestLevel || length > longestLevel)
        return Level::None;
    const uchar first = word[0] & uchar(~0x20);
    if (!startsLevel(first))
        return Level::None;
    char upper[longestLevel];
    bool allUpper = true;
    bool restLower = true;
    for (qsizetype i = 0; i < length; ++i) {
        const uchar c = word[i];
        if (c >= 'a' && c <= 'z') {
            allUpper = false;
            upper[i] = char(c - 32);
        } else if (c >= 'A' && c <= 'Z') {
            if (i > 0)
                restLower = false;
            upper[i] = char(c);
        } else {
            return Level::None;
        }
    }
    const bool firstLower = word[0] >= 'a';
    if (!allUpper && !restLower)
        return Level::None;
    for (const LevelWord &entry : levelWords) {
        if (entry.upper[0] != upper[0] || std::strlen(entry.upper) != size_t(length) ||
            std::memcmp(entry.upper, upper, size_t(length)) != 0)
            continue;
        if (entry.capitalsOnly && (!allUpper || firstLower))
            return Level::None;
        return entry.level;
    }
    return Level::None;
}

constexpr const char *months[] = {"Jan", "Feb", "Mar", "Apr", "May", "Jun",
                                  "Jul", "Aug", "Sep", "Oct", "Nov", "Dec"};

bool isMonth(const uchar *p)
{
    for (const char *month : months) {
        if (std::memcmp(p, month, 3) == 0)
            return true;
    }
    return false;
}

// A scan of one line: t[0, n) without its line end.
class Line
{
public:
    Line(const uchar *text, qsizetype length, char *styles)
        : m_t(text)
        , m_n(length)
        , m_styles(styles)
    {
    }

    // Styles the line, or with no styles finds its level and stops there.
    Level run()
    {
        qsizetype i = 0;
        while (i < m_n) {
            const uchar c = m_t[i];
            if (is(c, DigitBit)) {
                i = digitToken(i);
            } else if (is(c, WordBit)) {
                i = wordToken(i);
            } else if (c == '"' || (c == '\'' && (i == 0 || !is(m_t[i - 1], WordBit)))) {
                i = quoted(i);
            } else if (c == ':' && at(i + 1) == ':') {
                const qsizetype end = ipv6(i);
                i = end > i ? mark(i, end, Address) : i + 2;
            } else {
                ++i;
            }
            if (m_level != Level::None && !m_styles)
                break;
        }
        return m_level;
    }

private:
    uchar at(qsizetype i) const { return i < m_n ? m_t[i] : uchar(0); }

    qsizetype mark(qsizetype from, qsizetype to, Style style)
    {
        if (m_styles)
            std::memset(m_styles + from, style, size_t(to - from));
        return to;
    }

    qsizetype run(qsizetype i, CharClass bit) const
    {
        while (i < m_n && is(m_t[i], bit))
            ++i;
        return i;
    }

    qsizetype digits(qsizetype i, int count) const
    {
        for (int k = 0; k < count; ++k) {
            if (!is(at(i + k), DigitBit))
                return -1;
        }
        return i + count;
    }

    // A token ends where a word does not go on.
    bool endsHere(qsizetype i) const { return i >= m_n || !is(m_t[i], WordBit); }

    qsizetype skipWord(qsizetype i) const { return run(i, WordBit); }

    // "21:04:05" with an optional fraction and zone; -1 where there is no time.
    qsizetype time(qsizetype i) const
    {
        qsizetype j = digits(i, 2);
        if (j < 0 || at(j) != ':' || (j = digits(j + 1, 2)) < 0)
            return -1;
        if (at(j) == ':' && digits(j + 1, 2) >= 0)
            j = digits(j + 1, 2);
        if ((at(j) == '.' || at(j) == ',') && is(at(j + 1), DigitBit))
            j = run(j + 1, DigitBit);
        return zone(j);
    }

    // "Z", "+01:00", "-0700" after a time; also with one space before a numeric zone.
    qsizetype zone(qsizetype j) const
    {
        if (at(j) == 'Z')
            return endsHere(j + 1) ? j + 1 : j;
        qsizetype k = at(j) == ' ' ? j + 1 : j;
        if (at(k) != '+' && at(k) != '-')
            return j;
        const qsizetype hours = digits(k + 1, 2);
        if (hours < 0)
            return j;
        if (at(hours) == ':' && digits(hours + 1, 2) >= 0)
            return digits(hours + 1, 2);
        if (digits(hours, 2) >= 0)
            return digits(hours, 2);
        return k == j ? hours : j;
    }

    // ISO 8601 and RFC 3339 dates, also with slashes, and a time after "T" or one space.
    qsizetype isoDate(qsizetype i) const
    {
        const uchar separator = at(i + 4);
        qsizetype j = i + 4;
        if ((j = digits(j + 1, 2)) < 0 || at(j) != separator || (j = digits(j + 1, 2)) < 0)
            return -1;
        if (at(j) == 'T' || at(j) == ' ') {
            const qsizetype end = time(j + 1);
            if (end > 0)
                return end;
        }
        return j;
    }

    // The common log format's "10/Oct/2000:13:55:36 -0700".
    qsizetype clfDate(qsizetype dayEnd) const
    {
        if (!isMonthAt(dayEnd + 1) || at(dayEnd + 4) != '/')
            return -1;
        const qsizetype year = digits(dayEnd + 5, 4);
        if (year < 0 || at(year) != ':')
            return -1;
        const qsizetype end = time(year + 1);
        return end > 0 ? end : -1;
    }

    bool isMonthAt(qsizetype i) const { return i + 3 <= m_n && isMonth(m_t + i); }

    // Syslog's "Jan  3 21:04:05": the day padded to two places with a space.
    qsizetype syslogDate(qsizetype i) const
    {
        qsizetype j = i + 3;
        if (at(j) != ' ')
            return -1;
        ++j;
        if (at(j) == ' ')
            ++j;
        const qsizetype day = run(j, DigitBit);
        if (day == j || day - j > 2 || at(day) != ' ')
            return -1;
        return time(day + 1);
    }

    qsizetype ipv4(qsizetype i) const
    {
        qsizetype j = i;
        for (int part = 0; part < 4; ++part) {
            if (part > 0) {
                if (at(j) != '.')
                    return -1;
                ++j;
            }
            const qsizetype end = run(j, DigitBit);
            if (end == j || end - j > 3)
                return -1;
            int value = 0;
            for (qsizetype k = j; k < end; ++k)
                value = value * 10 + (m_t[k] - '0');
            if (value > 255)
                return -1;
            j = end;
        }
        if (at(j) == ':' && is(at(j + 1), DigitBit))
            j = run(j + 1, DigitBit);
        return j;
    }

    // Groups of hexadecimal digits between colons, with one "::" at most; without one, eight
    // groups. A digit is required, so "Foo::bar" or "dead::beef" in a message stays text.
    qsizetype ipv6(qsizetype i) const
    {
        qsizetype j = i;
        int groups = 0;
        bool compressed = false;
        bool digit = false;
        qsizetype end = -1;
        while (true) {
            if (at(j) == ':' && at(j + 1) == ':') {
                if (compressed)
                    break;
                compressed = true;
                j += 2;
                end = j;
            } else if (j > i) {
                if (at(j) != ':' || end != j)
                    break;
                ++j;
            }
            const qsizetype groupEnd = run(j, HexBit);
            if (groupEnd == j) {
                if (end == j && compressed)
                    break; // a trailing "::"
                return compressed && digit && groups <= 7 ? end : -1;
            }
            if (groupEnd - j > 4)
                return -1;
            for (qsizetype k = j; k < groupEnd; ++k)
                digit = digit || is(m_t[k], DigitBit);
            // An IPv4 address may end the groups: "::ffff:10.0.0.1".
            if (at(groupEnd) == '.' && groups >= 1) {
                const qsizetype v4 = ipv4(j);
                if (v4 > 0)
                    return (compressed || groups == 6) ? v4 : -1;
            }
            ++groups;
            j = groupEnd;
            end = j;
            if (groups > 8)
                return -1;
        }
        if (!digit || end < 0)
            return -1;
        return ((compressed && groups <= 7) || groups == 8) ? end : -1;
    }

    // "00:1a:2b:3c:4d:5e".
    qsizetype mac(qsizetype i) const
    {
        qsizetype j = i;
        for (int group = 0; group < 6; ++group) {
            if (group > 0) {
                if (at(j) != ':')
                    return -1;
                ++j;
            }
            if (!is(at(j), HexBit) || !is(at(j + 1), HexBit))
                return -1;
            j += 2;
        }
        return j;
    }

    // 8-4-4-4-12 hexadecimal digits.
    qsizetype uuid(qsizetype i) const
    {
        static constexpr int groups[] = {8, 4, 4, 4, 12};
        qsizetype j = i;
        for (int g = 0; g < 5; ++g) {
            if (g > 0) {
                if (at(j) != '-')
                    return -1;
                ++j;
            }
            if (run(j, HexBit) - j != groups[g])
                return -1;
            j += groups[g];
        }
        return j;
    }

    // The unit after a number: time spans, sizes, rates, percentages.
    qsizetype unit(qsizetype j) const
    {
        if (at(j) == '%')
            return j + 1;
        // "µ" in UTF-8.
        if (at(j) == 0xc2 && at(j + 1) == 0xb5 && at(j + 2) == 's')
            return endsHere(j + 3) ? j + 3 : -1;
        const qsizetype end = run(j, LetterBit);
        if (end == j)
            return j;
        static constexpr const char *units[] = {
            "ms", "s",  "us",  "ns",  "m",   "min", "h",   "d",     "sec", "secs", "b",   "B",
            "kB", "KB", "KiB", "MB",  "MiB", "GB",  "GiB", "TB",    "TiB", "k",    "K",   "M",
            "G",  "T",  "Hz",  "kHz", "MHz", "GHz", "x",   "bytes", "ops", "rps",  "qps",
        };
        const size_t length = size_t(end - j);
        for (const char *u : units) {
            if (std::strlen(u) == length && std::memcmp(u, m_t + j, length) == 0)
                return end;
        }
        return -1;
    }

    // A token that starts with a digit: time, date, address, UUID, hexadecimal or plain number.
    qsizetype digitToken(qsizetype i)
    {
        const qsizetype digitsEnd = run(i, DigitBit);
        const qsizetype count = digitsEnd - i;
        const uchar next = at(digitsEnd);
        qsizetype end = -1;
        Style style = Timestamp;
        if (count == 4 && (next == '-' || next == '/') && (end = isoDate(i)) > 0) {
            style = Timestamp;
        } else if (count == 2 && next == ':' && (end = mac(i)) > 0) {
            style = Address;
        } else if (count == 2 && next == ':' && (end = time(i)) > 0) {
            style = Timestamp;
        } else if (count <= 2 && next == '/' && (end = clfDate(digitsEnd)) > 0) {
            style = Timestamp;
        } else if (count <= 3 && next == '.' && (end = ipv4(i)) > 0) {
            style = Address;
        } else if (next == '-' || is(next, HexBit)) {
            if ((end = uuid(i)) > 0)
                style = Uuid;
        }
        if (end < 0 && (next == ':' || (count <= 4 && is(next, HexBit)))) {
            if ((end = ipv6(i)) > 0)
                style = Address;
        }
        if (end < 0 && count == 1 && m_t[i] == '0' && (next == 'x' || next == 'X') &&
            is(at(digitsEnd + 1), HexBit)) {
            end = run(digitsEnd + 1, HexBit);
            style = HexNumber;
        }
        if (end < 0) {
            qsizetype j = digitsEnd;
            while (at(j) == '.' && is(at(j + 1), DigitBit))
                j = run(j + 1, DigitBit);
            end = unit(j);
            style = Number;
        }
        if (end < 0 || !endsHere(end))
            return skipWord(i);
        return mark(i, end, style);
    }

    // A token that starts with a letter: a key, a syslog date, a hexadecimal address or UUID,
    // a level, or a plain word.
    qsizetype wordToken(qsizetype i)
    {
        const qsizetype wordEnd = skipWord(i);
        const uchar next = at(wordEnd);
        if ((next == '=' || next == '.' || next == '-') && wordEnd >= m_noKeyUntil) {
            const qsizetype keyEnd = run(wordEnd, KeyBit);
            if (at(keyEnd) == '=' && at(keyEnd + 1) != '=')
                return mark(i, keyEnd, Key);
            // Every later word of the same run ends where this one's key would: none is a key,
            // and "a-b-c-..." stays linear.
            m_noKeyUntil = keyEnd;
        }
        const qsizetype length = wordEnd - i;
        if (length == 3 && next == ' ' && isMonth(m_t + i)) {
            const qsizetype end = syslogDate(i);
            if (end > 0 && endsHere(end))
                return mark(i, end, Timestamp);
        }
        if (is(m_t[i], HexBit) && (next == '-' || next == ':')) {
            qsizetype end = next == '-' ? uuid(i) : mac(i);
            Style style = next == '-' ? Uuid : Address;
            if (end < 0 && next == ':')
                end = ipv6(i);
            if (end > 0 && endsHere(end))
                return mark(i, end, style);
        }
        if (m_level == Level::None && levelBoundary(i, wordEnd)) {
            const Level level = levelWord(m_t + i, length);
            if (level != Level::None) {
                m_level = level;
                return mark(i, wordEnd, styleOf(level));
            }
        }
        return wordEnd;
    }

    // Paths, file names, options and variables are no levels: "/var/log/error.log",
    // "--debug", "$ERROR", "error-prone".
    bool levelBoundary(qsizetype i, qsizetype end) const
    {
        if (i > 0) {
            const uchar before = m_t[i - 1];
            if (before == '/' || before == '.' || before == '-' || before == '$' || before == '@' ||
                before == '\\')
                return false;
        }
        const uchar after = at(end);
        if (after == '=' || after == '/' || after == '-' || after == '@' || after == '\\' || after == '(')
            return false;
        if (after == '.' && is(at(end + 1), WordBit))
            return false;
        return true;
    }

    // A string to its closing quote on the same line; a quote without one is just a byte.
    // A string holding only a level word right after a colon is that level, as JSON logs
    // write it ("level":"error"); a message that says "error" is a string.
    qsizetype quoted(qsizetype i)
    {
        const uchar quote = m_t[i];
        qsizetype j = i + 1;
        while (j < m_n && m_t[j] != quote) {
            if (m_t[j] == '\\' && j + 1 < m_n)
                ++j;
            ++j;
        }
        if (j >= m_n)
            return i + 1;
        if (m_level == Level::None && i > 0 && m_t[i - 1] == ':') {
            const Level level = levelWord(m_t + i + 1, j - i - 1);
            if (level != Level::None) {
                m_level = level;
                mark(i, i + 1, String);
                mark(i + 1, j, styleOf(level));
                return mark(j, j + 1, String);
            }
        }
        return mark(i, j + 1, String);
    }

    const uchar *m_t;
    qsizetype m_n;
    char *m_styles;
    Level m_level = Level::None;
    qsizetype m_noKeyUntil = 0;
};

} // namespace

void scan(const char *text, qsizetype length, char *styles)
{
    const auto *t = reinterpret_cast<const uchar *>(text);
    std::memset(styles, Default, size_t(length));
    qsizetype start = 0;
    while (start < length) {
        const void *newline = std::memchr(t + start, '\n', size_t(length - start));
        const qsizetype end = newline ? static_cast<const uchar *>(newline) - t : length;
        Line(t + start, end - start, styles + start).run();
        start = end + 1;
    }
}

Level levelOf(const char *line, qsizetype length)
{
    return Line(reinterpret_cast<const uchar *>(line), length, nullptr).run();
}

qsizetype findLine(const char *text, qsizetype length, Level lowest, Level highest, bool forward)
{
    const auto inRange = [&](qsizetype start, qsizetype end) {
        const Level level = levelOf(text + start, end - start);
        return level >= lowest && level <= highest;
    };
    if (forward) {
        qsizetype start = 0;
        while (start < length) {
            const void *newline = std::memchr(text + start, '\n', size_t(length - start));
            const qsizetype end = newline ? static_cast<const char *>(newline) - text : length;
            if (inRange(start, end))
                return start;
            start = end + 1;
        }
        return -1;
    }
    qsizetype end = length;
    // A last line break ends the last line; it starts no empty one.
    if (end > 0 && text[end - 1] == '\n')
        --end;
    while (end >= 0) {
        qsizetype start = end;
        while (start > 0 && text[start - 1] != '\n')
            --start;
        if (inRange(start, end))
            return start;
        end = start - 1;
    }
    return -1;
}

bool looksLikeLog(const char *line, qsizetype length)
{
    if (length >= 9 && std::memcmp(line, "__CURSOR=", 9) == 0)
        return true;
    // Only the head of the line matters; a long first line is cut there.
    constexpr qsizetype head = 160;
    const qsizetype n = qMin(length, head);
    char styles[head];
    scan(line, n, styles);
    // A date alone may start a row of a table; a time says it is an event.
    constexpr qsizetype timestampWithin = 40;
    for (qsizetype i = 0; i < qMin(n, timestampWithin); ++i) {
        if (styles[i] != Timestamp || (i > 0 && styles[i - 1] == Timestamp))
            continue;
        qsizetype end = i;
        while (end < n && styles[end] == Timestamp)
            ++end;
        if (std::memchr(line + i, ':', size_t(end - i)))
            return true;
    }
    // "[ERROR] ..." or "WARN: ...".
    qsizetype first = 0;
    if (n > 0 && line[0] == '[')
        first = 1;
    return first < n && styles[first] >= Fatal && styles[first] <= Trace &&
           (first == 1 || std::memchr(line, ':', size_t(qMin(n, qsizetype(12)))) != nullptr) &&
           (line[first] >= 'A' && line[first] <= 'Z');
}

} // namespace velnora::LogScanner
