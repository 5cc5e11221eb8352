#include "search/searchengine.h"

#include "search/patternerrors.h"
#include "textfile/textcodec.h"

// Must precede pcre2.h, where it selects the 8-bit functions; offsets are therefore counted in
// bytes.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <algorithm>
#include <cctype>
#include <cstring>
#include <pcre2.h>

namespace velnora {

namespace {

// A bound on one search of a document: enough for any sensible expression, reached by a
// runaway backtracking one within a fraction of a second.
constexpr uint32_t matchLimit = 5000000;
// The ceiling for one matcher's JIT stack, which starts at 32 KiB; an expression that needs more
// ends as TooCostly.
constexpr size_t jitStackMax = 4 * 1024 * 1024;
// Backward searches go through the document in blocks of this size from the caret down.
constexpr qsizetype backwardBlock = 1 << 20;

const char emptySubject[] = "";

PCRE2_SPTR subjectData(QByteArrayView subject)
{
    // A default-constructed view has a null pointer. PCRE2 gets a real address with length 0
    // instead, so an expression such as ^$ can still match empty text.
    return reinterpret_cast<PCRE2_SPTR>(subject.data() ? subject.data() : emptySubject);
}

bool isContinuation(char c)
{
    return (static_cast<unsigned char>(c) & 0xC0) == 0x80;
}

// Every ASCII character that is neither a letter nor a digit is quoted, so the text means
// itself inside an expression; other characters mean themselves already.
QByteArray quoted(QByteArrayView text)
{
    QByteArray result;
    result.reserve(text.size() * 2);
    for (const char c : text) {
        const auto u = static_cast<unsigned char>(c);
        // NUL is spelled as an escape, so no raw zero byte enters the expression.
        if (u == 0) {
            result.append("\\x{0}");
            continue;
        }
        // Letters and digits must stay bare, since \d or \1 would take on a meaning. "a.b" becomes
        // "a\.b".
        if (u < 0x80 && !std::isalnum(u))
            result.append('\\');
        result.append(c);
    }
    return result;
}

QString errorMessage(int code)
{
    PCRE2_UCHAR buffer[256];
    const int length = pcre2_get_error_message(code, buffer, sizeof buffer);
    return patternErrorText(
        code, length > 0 ? QString::fromUtf8(reinterpret_cast<const char *>(buffer), length) : QString());
}

} // namespace

// Owns the compiled code together with its JIT data; pcre2_code_free accepts null.
struct SearchPattern::Code
{
    pcre2_code *code = nullptr;
    ~Code() { pcre2_code_free(code); }
};

// For an empty pattern or a failed compilation m_code stays null, and run then answers NotFound.
// Plain text is compiled literally, an expression as it stands, and a whole-word search of either
// kind is wrapped in lookarounds.
SearchPattern::SearchPattern(QByteArrayView pattern, SearchOptions options)
    : m_options(options)
    , m_empty(pattern.isEmpty())
{
    if (m_empty)
        return;
    // Needed during compilation alone; the smart pointer frees it on the early return as well.
    std::unique_ptr<pcre2_compile_context, decltype(&pcre2_compile_context_free)> context(
        pcre2_compile_context_create(nullptr), &pcre2_compile_context_free);
    // A line ends where the component ends it: at CR, LF or CRLF.
    pcre2_set_newline(context.get(), PCRE2_NEWLINE_ANYCRLF);
    // Malformed bytes are searched around, never a reason to refuse a document; the offset
    // limit lets a backward search stop at the caret.
    uint32_t flags = PCRE2_UTF | PCRE2_MATCH_INVALID_UTF | PCRE2_USE_OFFSET_LIMIT;
    if (!options.matchCase)
        flags |= PCRE2_CASELESS;

    auto compile = [&](QByteArrayView text, uint32_t extra, int *error, PCRE2_SIZE *offset) {
        return pcre2_compile(reinterpret_cast<PCRE2_SPTR>(text.data()), PCRE2_SIZE(text.size()),
                             flags | extra, error, offset, context.get());
    };
    int error = 0;
    PCRE2_SIZE offset = 0;
    pcre2_code *code = nullptr;
    // A whole-word search cannot go this way, because PCRE2_LITERAL would take the added
    // lookarounds as text.
    if (!options.regex && !options.wholeWord) {
        code = compile(pattern, PCRE2_LITERAL, &error, &offset);
    } else {
        // Unicode meaning of \w \d \s \b, and of the word around a whole-word hit.
        const uint32_t extra = PCRE2_UCP | PCRE2_NEVER_BACKSLASH_C | (options.regex ? PCRE2_MULTILINE : 0);
        QByteArray source = options.regex ? pattern.toByteArray() : quoted(pattern);
        if (options.regex) {
            // Checked on its own first, so a fault is reported where the user wrote it.
            pcre2_code *alone = compile(source, extra, &error, &offset);
            // This also catches an expression like a)(b, which the group added for whole words
            // would otherwise balance into a valid one.
            if (!alone) {
                m_errorText = errorMessage(error);
                // PCRE2 reports a byte offset, and counting the bytes that begin a character
                // converts it. In "é(" offset 3 becomes character 2.
                const qsizetype at = std::min<qsizetype>(qsizetype(offset), pattern.size());
                m_errorCharacter = int(std::count_if(pattern.begin(), pattern.begin() + at,
                                                     [](char c) { return !isContinuation(c); }));
                return;
            }
            if (!options.wholeWord)
                code = alone;
            else
                pcre2_code_free(alone);
        }
        if (!code) {
            // Without the group, cat|dog would tie the lookbehind to cat and the lookahead to dog.
            // It does not capture, so the user's group numbers hold. Unlike \b, the lookarounds
            // also work for text with a non-word edge: "+1" is found in "a +1".
            source = "(?<!\\w)(?:" + source + ")(?!\\w)";
            code = compile(source, extra, &error, &offset);
        }
    }
    // No character position is set here, as the offset may count in the wrapped source rather than
    // in what the user wrote.
    if (!code) {
        m_errorText = errorMessage(error);
        return;
    }
    // The result may be ignored: if no JIT code can be made, pcre2_match interprets the pattern.
    pcre2_jit_compile(code, PCRE2_JIT_COMPLETE);
    auto holder = std::make_shared<Code>();
    holder->code = code;
    m_code = std::move(holder);
}

int SearchPattern::captureCount() const
{
    // Group 0, the whole hit, is not part of this count.
    uint32_t count = 0;
    if (m_code)
        pcre2_pattern_info(m_code->code, PCRE2_INFO_CAPTURECOUNT, &count);
    return int(count);
}

int SearchPattern::groupNumber(QByteArrayView name) const
{
    if (!m_code || name.isEmpty())
        return -1;
    // PCRE2 expects a zero-terminated name, which a view does not promise.
    const QByteArray terminated = name.toByteArray();
    const int number =
        pcre2_substring_number_from_name(m_code->code, reinterpret_cast<PCRE2_SPTR>(terminated.constData()));
    // Unknown and ambiguous names come back as negative error codes and are merged into -1.
    return number > 0 ? number : -1;
}

struct SearchMatcher::Data
{
    pcre2_match_data *match = nullptr;
    pcre2_match_context *context = nullptr;
    pcre2_jit_stack *stack = nullptr;

    // Members that were never created are null, which these functions accept.
    ~Data()
    {
        pcre2_match_data_free(match);
        pcre2_match_context_free(context);
        pcre2_jit_stack_free(stack);
    }
};

SearchMatcher::SearchMatcher(const SearchPattern &pattern)
    : m_code(pattern.m_code)
    , m_data(std::make_unique<Data>())
{
    if (!m_code)
        return;
    // Sized from the pattern, so the offset vector has a pair for the whole hit and one for each
    // group; group relies on that for its range check.
    m_data->match = pcre2_match_data_create_from_pattern(m_code->code, nullptr);
    m_data->context = pcre2_match_context_create(nullptr);
    pcre2_set_match_limit(m_data->context, matchLimit);
}

SearchMatcher::~SearchMatcher() = default;

// Leaves the offset limit as the caller set it. find lifts it, while findBefore needs it to stay
// in force across its calls.
SearchMatcher::Result SearchMatcher::run(QByteArrayView subject, qsizetype from)
{
    // Forgetting the old hit first means that a miss leaves no positions behind. from may equal
    // the size, where an empty hit can still stand.
    m_start = m_end = -1;
    if (!m_code || from > subject.size())
        return NotFound;
    auto match = [&] {
        return pcre2_match(m_code->code, subjectData(subject), PCRE2_SIZE(subject.size()), PCRE2_SIZE(from),
                           0, m_data->match, m_data->context);
    };
    int rc = match();
    // The machine stack suffices for nearly every expression; a larger one is made only for
    // an expression that needs it, since making it costs a mapping per matcher.
    if (rc == PCRE2_ERROR_JIT_STACKLIMIT && !m_data->stack) {
        m_data->stack = pcre2_jit_stack_create(32 * 1024, jitStackMax, nullptr);
        if (m_data->stack) {
            pcre2_jit_stack_assign(m_data->context, nullptr, m_data->stack);
            rc = match();
        }
    }
    if (rc == PCRE2_ERROR_NOMATCH)
        return NotFound;
    // Other errors, such as the match limit or an exhausted JIT stack, are reported as TooCostly,
    // so the caller can tell them from a plain miss.
    if (rc < 0)
        return TooCostly;
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(m_data->match);
    m_start = qsizetype(ovector[0]);
    // Where PCRE2 allows \K in a lookahead, the start can lie beyond the end: (?=ab\K) on "ab"
    // gives 2 and 0. Raising the end to 2 makes it an empty hit.
    m_end = std::max(m_start, qsizetype(ovector[1]));
    return Found;
}

SearchMatcher::Result SearchMatcher::find(QByteArrayView subject, qsizetype from)
{
    // A matcher made from a pattern without code has no context.
    if (m_data->context)
        pcre2_set_offset_limit(m_data->context, PCRE2_UNSET);
    return run(subject, from);
}

SearchMatcher::Result SearchMatcher::findNext(QByteArrayView subject)
{
    // After a miss m_start is -1 too, so a further call starts over at the beginning; loops must
    // stop at the first result that is not Found.
    if (m_start < 0)
        return find(subject, 0);
    // After an empty hit the search has to move on by a character or it would find the same hit
    // again. For x* in "éa" the hit at 0 is followed by a search from 2. At the end of the text
    // from becomes size + 1, which run answers with NotFound.
    const qsizetype from = m_end > m_start ? m_end : SearchText::nextCharacter(subject, m_end);
    return run(subject, from);
}

// Finds the last hit that starts below before. PCRE2 searches forward only, so each block is
// searched from its start and its last hit kept; the first block to have one settles the answer,
// and the text above it is not gone through again.
SearchMatcher::Result SearchMatcher::findBefore(QByteArrayView subject, qsizetype before)
{
    // An empty hit can stand at the very end: before may be one past it.
    before = std::min(before, subject.size() + 1);
    qsizetype blockEnd = before;
    while (blockEnd > 0) {
        qsizetype blockStart = std::max<qsizetype>(0, blockEnd - backwardBlock);
        // A block must begin on a character boundary. Moving down rather than up leaves no gap, as
        // the next block ends where this one starts.
        while (blockStart > 0 && isContinuation(subject.at(blockStart)))
            --blockStart;
        // No hit may start at or after the end of the block: the search stops there.
        pcre2_set_offset_limit(m_data->context, PCRE2_SIZE(blockEnd - 1));
        qsizetype lastStart = -1;
        // The whole subject is passed, not the block, so lookbehinds see the text before it and a
        // hit may extend past its end.
        Result result = run(subject, blockStart);
        while (result == Found) {
            lastStart = m_start;
            // m_start is set here, so findNext goes straight to run and the limit stays in place.
            result = findNext(subject);
        }
        // Lifted on each way out, so it cannot cut short a later search with this matcher.
        pcre2_set_offset_limit(m_data->context, PCRE2_UNSET);
        if (result == TooCostly)
            return TooCostly;
        // The search that ended the loop has overwritten the offsets, so the kept hit is matched
        // once more.
        if (lastStart >= 0)
            return run(subject, lastStart); // the groups of that hit
        blockEnd = blockStart;
    }
    m_start = m_end = -1;
    return NotFound;
}

// The view points into subject, which must be the text of the latest hit and outlive the result.
QByteArrayView SearchMatcher::group(QByteArrayView subject, int n) const
{
    if (!m_code || m_start < 0 || n < 0 || uint32_t(n) >= pcre2_get_ovector_count(m_data->match))
        return {};
    const PCRE2_SIZE *ovector = pcre2_get_ovector_pointer(m_data->match);
    const PCRE2_SIZE from = ovector[2 * n];
    const PCRE2_SIZE to = ovector[2 * n + 1];
    // A group that took no part in the hit is unset, such as (a) when (a)|b matches "b", and
    // counts as empty.
    if (from == PCRE2_UNSET || to == PCRE2_UNSET || to < from || to > PCRE2_SIZE(subject.size()))
        return {};
    // The whole hit is taken from the corrected positions, not from the raw offsets.
    if (n == 0)
        return subject.sliced(m_start, m_end - m_start);
    return subject.sliced(qsizetype(from), qsizetype(to - from));
}

Replacement::Replacement(QByteArrayView text, bool regex, const SearchPattern &pattern)
{
    // Neighbouring text is merged into one piece: "a$1b" becomes the text a, group 1 and the text
    // b.
    auto appendText = [this](QByteArrayView piece) {
        if (m_pieces.isEmpty() || m_pieces.last().group >= 0)
            m_pieces.append(Piece());
        m_pieces.last().text.append(piece);
    };
    // Outside expressions the text is taken as it is, so $1 and \n stay as typed.
    if (!regex) {
        appendText(text);
        return;
    }
    const int groups = pattern.captureCount();
    auto appendGroup = [&](int number, QByteArrayView written) {
        if (number >= 0 && number <= groups)
            m_pieces.append(Piece{QByteArray(), number});
        else
            appendText(written); // a group the expression does not have stays as written
    };
    const qsizetype n = text.size();
    // Going byte by byte is sound in UTF-8, as the special characters are ASCII and do not occur
    // inside a longer sequence.
    for (qsizetype i = 0; i < n; ++i) {
        const char c = text.at(i);
        // A backslash or dollar sign at the very end has no partner and falls through to plain
        // text.
        const char next = i + 1 < n ? text.at(i + 1) : '\0';
        if (c == '\\' && i + 1 < n) {
            if (next >= '0' && next <= '9')
                appendGroup(next - '0', text.sliced(i, 2));
            else if (next == 'n')
                appendText("\n");
            else if (next == 't')
                appendText("\t");
            else if (next == 'r')
                appendText("\r");
            else if (next == '\\')
                appendText("\\");
            else
                appendText(text.sliced(i, 2));
            ++i;
        } else if (c == '$' && i + 1 < n) {
            // One digit is read, so $12 means group 1 followed by "2"; ${12} reaches group 12.
            if (next >= '0' && next <= '9') {
                appendGroup(next - '0', text.sliced(i, 2));
                ++i;
            } else if (next == '&') {
                appendGroup(0, text.sliced(i, 2));
                ++i;
            } else if (next == '$') {
                appendText("$");
                ++i;
            } else if (next == '{') {
                const qsizetype close = text.indexOf('}', i + 2);
                // Only the dollar sign is taken; the brace and what follows are read as ordinary
                // input.
                if (close < 0) {
                    appendText("$");
                    continue;
                }
                const QByteArrayView name = text.sliced(i + 2, close - i - 2);
                // At most five digits are read as a number, which keeps toInt in range. An empty
                // name goes to groupNumber, gets -1 and stays as written.
                bool numeric = !name.isEmpty() && name.size() < 6;
                for (const char d : name)
                    numeric = numeric && d >= '0' && d <= '9';
                const int number = numeric ? name.toInt() : pattern.groupNumber(name);
                appendGroup(number, text.sliced(i, close + 1 - i));
                // Left on the closing brace, which the loop's own step passes: in "${ab}x" i
                // becomes 4, then 5.
                i = close;
            } else {
                appendText("$");
            }
        } else {
            appendText(text.sliced(i, 1));
        }
    }
}

// The matcher must still hold the hit being replaced; groups that are unset add nothing.
void Replacement::appendTo(QByteArray *out, QByteArrayView subject, const SearchMatcher &matcher) const
{
    for (const Piece &piece : m_pieces) {
        if (piece.group < 0)
            out->append(piece.text);
        else
            out->append(matcher.group(subject, piece.group));
    }
}

QByteArray Replacement::expand(QByteArrayView subject, const SearchMatcher &matcher) const
{
    QByteArray out;
    appendTo(&out, subject, matcher);
    return out;
}

namespace SearchText {

qsizetype nextCharacter(QByteArrayView text, qsizetype pos)
{
    // Going beyond the end is intended: it lets a run of empty hits finish.
    if (pos >= text.size())
        return pos + 1;
    const auto lead = static_cast<unsigned char>(text.at(pos));
    const int length = lead < 0xC0 ? 1 : lead < 0xE0 ? 2 : lead < 0xF0 ? 3 : 4;
    qsizetype next = pos + 1;
    // Stops at the first byte that does not continue the character, so a broken sequence does not
    // swallow its neighbour: from E2 41 the step is 1.
    while (next < text.size() && next < pos + length && isContinuation(text.at(next)))
        ++next;
    return next;
}

ReplaceAllResult replaceAll(QByteArrayView subject, const SearchPattern &pattern,
                            const Replacement &replacement, const std::function<bool()> &keepGoing,
                            qsizetype maxResultBytes)
{
    ReplaceAllResult outcome;
    SearchMatcher matcher(pattern);
    SearchMatcher::Result result = matcher.find(subject, 0);
    if (result != SearchMatcher::Found) {
        outcome.result = result;
        return outcome;
    }
    outcome.from = matcher.start();
    qsizetype copied = outcome.from;
    outcome.text.reserve(std::min<qsizetype>(subject.size() - outcome.from + 64, subject.size() * 2 + 64));
    while (result == SearchMatcher::Found) {
        outcome.text.append(subject.sliced(copied, matcher.start() - copied));
        replacement.appendTo(&outcome.text, subject, matcher);
        copied = matcher.end();
        ++outcome.count;
        // What is built stays in the result whatever the hits still to come: once it alone
        // passes the bound, the work stops rather than grow the copy until memory runs out.
        if (outcome.from + outcome.text.size() > maxResultBytes) {
            outcome = ReplaceAllResult();
            outcome.tooLarge = true;
            return outcome;
        }
        // Asked often, since a costly pattern may take a millisecond per hit: the caller
        // keeps the window answering and lets the user stop.
        if ((outcome.count & 0xF) == 0 && keepGoing && !keepGoing()) {
            outcome = ReplaceAllResult();
            outcome.stopped = true;
            return outcome;
        }
        result = matcher.findNext(subject);
    }
    if (result == SearchMatcher::TooCostly) {
        outcome = ReplaceAllResult();
        outcome.result = SearchMatcher::TooCostly;
        return outcome;
    }
    if (outcome.from + outcome.text.size() + (subject.size() - copied) > maxResultBytes) {
        outcome = ReplaceAllResult();
        outcome.tooLarge = true;
        return outcome;
    }
    outcome.result = SearchMatcher::Found;
    outcome.to = copied;
    return outcome;
}

QString linePreview(QByteArrayView line, int maxCharacters)
{
    auto cut = [maxCharacters](QString text) {
        if (text.size() > maxCharacters) {
            qsizetype at = maxCharacters;
            // A cut between the halves of a surrogate pair would leave a broken character.
            // maxCharacters must be at least 1.
            if (text.at(at - 1).isHighSurrogate())
                --at;
            text = text.left(at) + QStringLiteral("…");
        }
        return text;
    };
    // Decoding begins with 4096 bytes and grows fourfold as needed, so a very long line is rarely
    // decoded in full.
    qsizetype fetch = std::min<qsizetype>(line.size(), 4096);
    for (;;) {
        const QString text = TextCodec::fromUtf8(line.first(fetch));
        if (fetch == line.size())
            return cut(text.trimmed());
        qsizetype lead = 0;
        while (lead < text.size() && text.at(lead).isSpace())
            ++lead;
        // The last few characters are left out: the piece may end inside a character.
        for (qsizetype i = lead + maxCharacters; i < text.size() - 4; ++i) {
            // A visible character beyond the limit proves that the trimmed line is too long. One
            // extra character is handed over so that cut adds its ellipsis; if just spaces follow,
            // more must be fetched to decide.
            if (!text.at(i).isSpace())
                return cut(text.mid(lead, maxCharacters + 1));
        }
        fetch = std::min(line.size(), fetch * 4);
    }
}

// Moves forward only: positions must not decrease between calls, as the count resumes at
// m_scanned. In "a\r\nb\nc", position 2 is still on the first line, 3 on the second and 5 on the
// third.
int LineCursor::lineOf(qsizetype pos)
{
    pos = std::min(pos, m_text.size());
    const char *data = m_text.data();
    while (m_scanned < pos) {
        // Most bytes are neither CR nor LF: jump to the next LF, then look back for a CR.
        const void *lf = std::memchr(data + m_scanned, '\n', size_t(pos - m_scanned));
        const qsizetype stop = lf ? static_cast<const char *>(lf) - data : pos;
        const void *cr = std::memchr(data + m_scanned, '\r', size_t(stop - m_scanned));
        if (cr) {
            const qsizetype at = static_cast<const char *>(cr) - data;
            // Looks past pos on purpose, so that a CRLF split by pos is not counted as a lone CR.
            if (at + 1 < m_text.size() && data[at + 1] == '\n') {
                if (at + 1 >= pos) {
                    m_scanned = at; // pos lies inside the CRLF: still this line
                    return m_line;
                }
                m_scanned = at + 2;
            } else {
                m_scanned = at + 1;
            }
            ++m_line;
            m_lineStart = m_scanned;
            continue;
        }
        // No break lies before pos, so the line stays and the next call resumes here.
        if (!lf) {
            m_scanned = pos;
            break;
        }
        m_scanned = stop + 1;
        ++m_line;
        m_lineStart = m_scanned;
    }
    return m_line;
}

// Gives the line reached by the latest lineOf, without its line break.
QByteArrayView LineCursor::currentLine() const
{
    const QByteArrayView rest = m_text.sliced(m_lineStart);
    qsizetype end = 0;
    const qsizetype n = rest.size();
    const char *data = rest.data();
    while (end < n && data[end] != '\n' && data[end] != '\r')
        ++end;
    return rest.first(end);
}

} // namespace SearchText

} // namespace velnora
