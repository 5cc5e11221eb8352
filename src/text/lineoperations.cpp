#include "text/lineoperations.h"

#include "text/naturalorder.h"
#include "text/utf8codepoint.h"

#include <QChar>
#include <QHashFunctions>
#include <QThread>

#include <algorithm>
#include <cstring>
#include <system_error>
#include <thread>
#include <vector>

namespace velnora::LineOperations {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

bool isDigit(char c)
{
    return c >= '0' && c <= '9';
}

// Where a and b first differ (the shorter length when one begins the other). Lines of a log
// share long beginnings: what is equal is skipped eight bytes at a time.
qsizetype firstDifference(const char *a, const char *b, qsizetype length)
{
    qsizetype i = 0;
    for (; i + 8 <= length; i += 8) {
        quint64 left;
        quint64 right;
        std::memcpy(&left, a + i, sizeof left);
        std::memcpy(&right, b + i, sizeof right);
        if (left != right)
            break;
    }
    while (i < length && a[i] == b[i])
        ++i;
    return i;
}

qsizetype firstDifference(QStringView a, QStringView b)
{
    const qsizetype length = qMin(a.size(), b.size());
    const char16_t *x = a.utf16();
    const char16_t *y = b.utf16();
    qsizetype i = 0;
    while (i < length && x[i] == y[i])
        ++i;
    return i;
}

} // namespace

int naturalCompare(QStringView a, QStringView b)
{
    // An equal beginning compares equal however it is read, so the comparison can start where
    // the texts differ (back at the start of a number there), and never in the middle of a
    // surrogate pair (whose halves fold together).
    qsizetype from = firstDifference(a, b);
    if (from > 0 && from < a.size() && a[from].isLowSurrogate())
        --from;
    const auto atA = [a](qsizetype k) { return char32_t(a[k].unicode()); };
    const auto atB = [b](qsizetype k) { return char32_t(b[k].unicode()); };
    return NaturalOrder::compare(
        atA, a.size(), atB, b.size(), from, [a, b](qsizetype i, qsizetype endA, qsizetype j, qsizetype endB) {
            return a.sliced(i, endA - i).compare(b.sliced(j, endB - j), Qt::CaseInsensitive);
        });
}

namespace {

// One line of a UTF-8 text: its content from start to contentEnd, then its break up to the
// start of the next line (CR LF, LF or a lone CR; the last line may have none).
struct Line
{
    qsizetype start = 0;
    qsizetype contentEnd = 0;
};

std::vector<Line> splitLines(QByteArrayView text)
{
    std::vector<Line> lines;
    const char *data = text.data();
    const qsizetype size = text.size();
    // Log lines run to about a hundred bytes: a guess that spares most regrowing.
    lines.reserve(size_t(size / 64 + 1));
    qsizetype i = 0;
    while (i < size) {
        const char *from = data + i;
        const char *newline = static_cast<const char *>(std::memchr(from, '\n', size_t(size - i)));
        const qsizetype stop = newline ? newline - data : size;
        const char *cr = static_cast<const char *>(std::memchr(from, '\r', size_t(stop - i)));
        if (cr) {
            const qsizetype at = cr - data;
            lines.push_back({i, at});
            i = (at + 1 < size && data[at + 1] == '\n') ? at + 2 : at + 1;
            continue;
        }
        lines.push_back({i, stop});
        i = newline ? stop + 1 : size;
    }
    return lines;
}

qsizetype lineEnd(const std::vector<Line> &lines, size_t line, qsizetype size)
{
    return line + 1 < lines.size() ? lines[line + 1].start : size;
}

// The contents in the given order, each followed by the break of the line that stood in
// its place (only the last line can be without one).
QByteArray joinInOrder(QByteArrayView text, const std::vector<Line> &lines, const std::vector<quint32> &order)
{
    QByteArray result(text.size(), Qt::Uninitialized);
    const char *data = text.data();
    char *out = result.data();
    for (size_t i = 0; i < order.size(); ++i) {
        const Line &line = lines[order[i]];
        const qsizetype contentLength = line.contentEnd - line.start;
        std::memcpy(out, data + line.start, size_t(contentLength));
        out += contentLength;
        const qsizetype breakLength = lineEnd(lines, i, text.size()) - lines[i].contentEnd;
        std::memcpy(out, data + lines[i].contentEnd, size_t(breakLength));
        out += breakLength;
    }
    return result;
}

// A UTF-16 unit in the UTF-8 form of its value: byte strings made of these compare as the
// UTF-16 texts do, unit by unit, which is how QString compares ignoring case.
void appendUnit(QByteArray &out, char16_t unit)
{
    if (unit < 0x80) {
        out.append(char(unit));
    } else if (unit < 0x800) {
        out.append(char(0xC0 | (unit >> 6)));
        out.append(char(0x80 | (unit & 0x3F)));
    } else {
        out.append(char(0xE0 | (unit >> 12)));
        out.append(char(0x80 | ((unit >> 6) & 0x3F)));
        out.append(char(0x80 | (unit & 0x3F)));
    }
}

// The case-folded form of a line that is not plain ASCII, each code point folded on its own
// (the simple folding QString::compare uses), in the units of appendUnit.
void appendFolded(QByteArray &out, const uchar *p, const uchar *end)
{
    while (p < end) {
        int length = 1;
        const char32_t folded = QChar::toCaseFolded(decodeUtf8At(p, end, &length));
        p += length;
        if (QChar::requiresSurrogates(folded)) {
            appendUnit(out, QChar::highSurrogate(folded));
            appendUnit(out, QChar::lowSurrogate(folded));
        } else {
            appendUnit(out, char16_t(folded));
        }
    }
}

// What a line is sorted by: its own bytes, or its folded form. head holds the eight bytes
// after the beginning all keys share, so that most comparisons decide without reading the
// lines themselves, which lie all over the document.
struct Key
{
    const char *data = nullptr;
    qsizetype length = 0;
    quint64 head = 0;
    quint32 line = 0;
};

std::vector<Key> keysOf(QByteArrayView text, const std::vector<Line> &lines, bool folded, QByteArray *arena)
{
    std::vector<Key> keys(lines.size());
    std::vector<qsizetype> arenaAt;
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line &line = lines[n];
        Key &key = keys[n];
        key.line = quint32(n);
        key.data = text.data() + line.start;
        key.length = line.contentEnd - line.start;
        if (!folded)
            continue;
        const auto *from = reinterpret_cast<const uchar *>(key.data);
        const auto *to = from + key.length;
        bool capitals = false;
        bool ascii = true;
        for (const uchar *p = from; p < to; ++p) {
            capitals = capitals || (*p >= 'A' && *p <= 'Z');
            ascii = ascii && *p < 0x80;
        }
        if (ascii && !capitals)
            continue;
        if (arenaAt.empty()) {
            arenaAt.assign(lines.size(), -1);
            arena->reserve(text.size() - line.start);
        }
        arenaAt[n] = arena->size();
        if (ascii) {
            arena->resize(arenaAt[n] + key.length);
            char *out = arena->data() + arenaAt[n];
            for (const uchar *p = from; p < to; ++p)
                *out++ = char(*p >= 'A' && *p <= 'Z' ? *p + ('a' - 'A') : *p);
        } else {
            appendFolded(*arena, from, to);
        }
        key.length = arena->size() - arenaAt[n];
    }
    // The arena no longer grows: its bytes stay where they are.
    for (size_t n = 0; n < arenaAt.size(); ++n) {
        if (arenaAt[n] >= 0)
            keys[n].data = arena->constData() + arenaAt[n];
    }
    return keys;
}

// How many bytes every key begins with alike.
qsizetype commonBeginning(const std::vector<Key> &keys)
{
    if (keys.empty())
        return 0;
    qsizetype common = keys.front().length;
    for (const Key &key : keys)
        common = firstDifference(keys.front().data, key.data, qMin(common, key.length));
    return common;
}

void setHeads(std::vector<Key> &keys, qsizetype from)
{
    for (Key &key : keys) {
        quint64 head = 0;
        for (qsizetype i = from; i < from + 8; ++i)
            head = (head << 8) | (i < key.length ? uchar(key.data[i]) : 0u);
        key.head = head;
    }
}

// The head for the natural order: the key from `from` on with each number written as a
// mark below every other byte, its count of digits and its digits without leading zeros, so
// that heads which differ are in natural order. A key with bytes that could be taken for a
// mark, or a number of over 255 digits, gets none (the flag in the lowest bit is clear).
void setNaturalHeads(std::vector<Key> &keys, qsizetype from)
{
    constexpr uchar numberMark = 2;
    for (Key &key : keys) {
        uchar head[8] = {};
        int used = 0;
        bool valid = true;
        const auto at = [&key](qsizetype k) { return char32_t(uchar(key.data[k])); };
        for (qsizetype i = from; i < key.length && used < 7 && valid;) {
            const auto c = uchar(key.data[i]);
            if (!isDigit(char(c))) {
                // A sign or an exponent makes a value the bytes alone do not order.
                valid = c > numberMark && !NaturalOrder::signStartsNumber(at, key.length, i);
                head[used++] = c;
                ++i;
                continue;
            }
            qsizetype end = i;
            while (end < key.length && isDigit(key.data[end]))
                ++end;
            const bool signedOrScaled = (i > 0 && NaturalOrder::signStartsNumber(at, key.length, i - 1)) ||
                                        NaturalOrder::readNumber(at, key.length, i).end != end;
            while (i + 1 < end && key.data[i] == '0')
                ++i;
            valid = end - i <= 255 && !signedOrScaled;
            head[used++] = numberMark;
            if (used < 7)
                head[used++] = uchar(end - i);
            for (; i < end && used < 7; ++i)
                head[used++] = uchar(key.data[i]);
            i = end;
        }
        quint64 value = 0;
        for (int k = 0; k < 7; ++k)
            value = (value << 8) | head[k];
        key.head = (value << 8) | (valid ? 1u : 0u);
    }
}

int compareBytes(const Key &a, const Key &b, qsizetype from)
{
    const qsizetype length = qMin(a.length, b.length);
    if (length > from) {
        const int order = std::memcmp(a.data + from, b.data + from, size_t(length - from));
        if (order != 0)
            return order;
    }
    return a.length == b.length ? 0 : (a.length < b.length ? -1 : 1);
}

bool isDigitAt(const Key &key, qsizetype i)
{
    return isDigit(key.data[i]);
}

// naturalCompare on folded keys: what is left to compare ignoring case is compared exactly.
int naturalCompareKeys(const Key &a, const Key &b, qsizetype from)
{
    const qsizetype start =
        from + firstDifference(a.data + from, b.data + from, qMin(a.length, b.length) - from);
    const auto atA = [&a](qsizetype k) { return char32_t(uchar(a.data[k])); };
    const auto atB = [&b](qsizetype k) { return char32_t(uchar(b.data[k])); };
    return NaturalOrder::compare(atA, a.length, atB, b.length, start,
                                 [&a, &b](qsizetype i, qsizetype endA, qsizetype j, qsizetype endB) {
                                     const qsizetype runA = endA - i;
                                     const qsizetype runB = endB - j;
                                     const int byText =
                                         std::memcmp(a.data + i, b.data + j, size_t(qMin(runA, runB)));
                                     if (byText != 0)
                                         return byText;
                                     return runA == runB ? 0 : (runA < runB ? -1 : 1);
                                 });
}

// Runs task(0) ... task(count - 1) at once, on threads of their own where they can be had.
template<typename Task>
void runTogether(int count, const Task &task)
{
    std::vector<std::thread> threads;
    int started = 1;
    try {
        for (; started < count; ++started)
            threads.emplace_back(task, started);
    } catch (const std::system_error &) {
        // No more threads: the rest runs here.
    }
    task(0);
    for (int n = started; n < count; ++n)
        task(n);
    for (std::thread &thread : threads)
        thread.join();
}

// Sorts in parts on several cores and merges them; before is a strict total order, so the
// result does not depend on how the work was split.
template<typename Before>
void sortTogether(std::vector<Key> &keys, const Before &before)
{
    const size_t size = keys.size();
    int parts = 1;
    if (size >= 64 * 1024) {
        const int cores = qBound(1, QThread::idealThreadCount(), 8);
        while (parts * 2 <= cores)
            parts *= 2;
    }
    if (parts == 1) {
        std::sort(keys.begin(), keys.end(), before);
        return;
    }
    std::vector<size_t> bounds(size_t(parts) + 1);
    for (int n = 0; n <= parts; ++n)
        bounds[size_t(n)] = size * size_t(n) / size_t(parts);
    runTogether(parts, [&](int n) {
        std::sort(keys.begin() + qsizetype(bounds[size_t(n)]),
                  keys.begin() + qsizetype(bounds[size_t(n) + 1]), before);
    });
    std::vector<Key> merged(size);
    for (int width = 1; width < parts; width *= 2) {
        runTogether(parts / (2 * width), [&](int n) {
            const size_t first = bounds[size_t(2 * width * n)];
            const size_t middle = bounds[size_t(2 * width * n + width)];
            const size_t last = bounds[size_t(2 * width * (n + 1))];
            std::merge(keys.begin() + qsizetype(first), keys.begin() + qsizetype(middle),
                       keys.begin() + qsizetype(middle), keys.begin() + qsizetype(last),
                       merged.begin() + qsizetype(first), before);
        });
        keys.swap(merged);
    }
}

std::vector<quint32> sortedOrder(QByteArrayView text, const std::vector<Line> &lines, SortOrder order)
{
    QByteArray arena;
    const bool folded = order == SortOrder::IgnoringCase || order == SortOrder::Natural;
    std::vector<Key> keys = keysOf(text, lines, folded, &arena);
    qsizetype common = commonBeginning(keys);
    switch (order) {
    case SortOrder::Ascending:
    case SortOrder::IgnoringCase:
        setHeads(keys, common);
        sortTogether(keys, [common](const Key &a, const Key &b) {
            if (a.head != b.head)
                return a.head < b.head;
            const int byBytes = compareBytes(a, b, common);
            return byBytes != 0 ? byBytes < 0 : a.line < b.line;
        });
        break;
    case SortOrder::Descending:
        setHeads(keys, common);
        sortTogether(keys, [common](const Key &a, const Key &b) {
            if (a.head != b.head)
                return a.head > b.head;
            const int byBytes = compareBytes(a, b, common);
            return byBytes != 0 ? byBytes > 0 : a.line < b.line;
        });
        break;
    case SortOrder::Natural:
        // Not inside a number: its digits (and sign) before the difference count too.
        // Whether a sign there starts a number depends on what follows in each line.
        for (const Key &key : keys) {
            const auto at = [&key](qsizetype k) { return char32_t(uchar(key.data[k])); };
            common = qMin(common, NaturalOrder::numberStartBefore(at, key.length, common));
        }
        setNaturalHeads(keys, common);
        sortTogether(keys, [common](const Key &a, const Key &b) {
            if (a.head != b.head && (a.head & b.head & 1u))
                return a.head < b.head;
            const int byNature = naturalCompareKeys(a, b, common);
            return byNature != 0 ? byNature < 0 : a.line < b.line;
        });
        break;
    }
    std::vector<quint32> result(keys.size());
    for (size_t n = 0; n < keys.size(); ++n)
        result[n] = keys[n].line;
    return result;
}

bool equalContents(QByteArrayView text, const Line &a, const Line &b)
{
    const qsizetype length = a.contentEnd - a.start;
    return length == b.contentEnd - b.start &&
           std::memcmp(text.data() + a.start, text.data() + b.start, size_t(length)) == 0;
}

// Where the trailing white space of a line starts.
qsizetype blanksStart(QByteArrayView text, const Line &line)
{
    const auto *data = reinterpret_cast<const uchar *>(text.data());
    qsizetype end = line.contentEnd;
    while (end > line.start) {
        const uchar last = data[end - 1];
        if (last < 0x80) {
            if (!QChar::isSpace(uint(last)))
                break;
            --end;
            continue;
        }
        qsizetype lead = end - 1;
        while (lead > line.start && end - lead < 4 && (data[lead] & 0xC0) == 0x80)
            --lead;
        int length = 0;
        const char32_t c = decodeUtf8At(data + lead, data + end, &length);
        if (lead + length != end || !QChar::isSpace(c))
            break;
        end = lead;
    }
    return end;
}

TextTools::Result toUtf16(const Utf8Result &result)
{
    return {QString::fromUtf8(result.text), result.count};
}

} // namespace

Utf8Result sortLines(QByteArrayView utf8, SortOrder order)
{
    const std::vector<Line> lines = splitLines(utf8);
    return {joinInOrder(utf8, lines, sortedOrder(utf8, lines, order)), int(lines.size())};
}

TextTools::Result sortLines(const QString &text, SortOrder order)
{
    return toUtf16(sortLines(QByteArrayView(text.toUtf8()), order));
}

Utf8Result removeDuplicateLines(QByteArrayView utf8)
{
    const std::vector<Line> lines = splitLines(utf8);
    // Open addressing over the line numbers, each slot with the rest of its hash, so that
    // most probes decide without reading the lines.
    struct Slot
    {
        quint32 line = 0; // plus one; 0 for a free slot
        quint32 hash = 0;
    };
    size_t capacity = 16;
    while (capacity < 2 * lines.size())
        capacity *= 2;
    std::vector<Slot> table(capacity);
    const size_t mask = capacity - 1;
    Utf8Result result;
    result.text.reserve(utf8.size());
    // Kept lines are copied in runs, not one by one.
    qsizetype keptFrom = 0;
    for (size_t n = 0; n < lines.size(); ++n) {
        const Line &line = lines[n];
        const size_t hash = qHash(utf8.sliced(line.start, line.contentEnd - line.start), 0);
        size_t at = hash & mask;
        bool duplicate = false;
        for (; table[at].line != 0; at = (at + 1) & mask) {
            if (table[at].hash == quint32(hash >> 32 ^ hash) &&
                equalContents(utf8, lines[table[at].line - 1], line)) {
                duplicate = true;
                break;
            }
        }
        if (!duplicate) {
            table[at] = {quint32(n + 1), quint32(hash >> 32 ^ hash)};
            continue;
        }
        ++result.count;
        result.text.append(utf8.sliced(keptFrom, line.start - keptFrom));
        keptFrom = lineEnd(lines, n, utf8.size());
    }
    // When a last line without a break goes as a duplicate, the text ends with the break of
    // the line kept before it.
    result.text.append(utf8.sliced(keptFrom));
    return result;
}

TextTools::Result removeDuplicateLines(const QString &text)
{
    return toUtf16(removeDuplicateLines(QByteArrayView(text.toUtf8())));
}

Utf8Result removeTrailingBlanks(QByteArrayView utf8)
{
    const std::vector<Line> lines = splitLines(utf8);
    Utf8Result result;
    result.text.reserve(utf8.size());
    qsizetype keptFrom = 0;
    for (const Line &line : lines) {
        const qsizetype end = blanksStart(utf8, line);
        if (end == line.contentEnd)
            continue;
        ++result.count;
        result.text.append(utf8.sliced(keptFrom, end - keptFrom));
        keptFrom = line.contentEnd;
    }
    result.text.append(utf8.sliced(keptFrom));
    return result;
}

TextTools::Result removeTrailingBlanks(const QString &text)
{
    return toUtf16(removeTrailingBlanks(QByteArrayView(text.toUtf8())));
}

Utf8Result reverseLines(QByteArrayView utf8)
{
    const std::vector<Line> lines = splitLines(utf8);
    std::vector<quint32> order(lines.size());
    for (size_t n = 0; n < order.size(); ++n)
        order[n] = quint32(order.size() - 1 - n);
    return {joinInOrder(utf8, lines, order), int(lines.size())};
}

TextTools::Result reverseLines(const QString &text)
{
    return toUtf16(reverseLines(QByteArrayView(text.toUtf8())));
}

} // namespace velnora::LineOperations
