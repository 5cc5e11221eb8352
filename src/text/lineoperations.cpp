#include "text/lineoperations.h"

#include <QHash>
#include <QSet>

#include <algorithm>
#include <cstring>
#include <numeric>
#include <vector>

namespace velnora::LineOperations {

namespace {

struct Lines
{
    QList<QStringView> contents;
    QList<QStringView> breaks;
};

Lines split(const QString &text)
{
    Lines lines;
    const QList<TextTools::LineSpan> spans = TextTools::splitLines(text);
    lines.contents.reserve(spans.size());
    lines.breaks.reserve(spans.size());
    const QStringView view(text);
    for (const TextTools::LineSpan &span : spans) {
        lines.contents.append(view.sliced(span.start, span.contentEnd - span.start));
        lines.breaks.append(view.sliced(span.contentEnd, span.end - span.contentEnd));
    }
    return lines;
}

// The contents in the given order, each followed by the break of the line that stood in
// its place (only the last line can be without one).
QString join(const Lines &lines, const QList<qsizetype> &order, qsizetype capacity)
{
    QString result;
    result.reserve(capacity);
    for (qsizetype i = 0; i < order.size(); ++i) {
        result.append(lines.contents.at(order.at(i)));
        result.append(lines.breaks.at(i));
    }
    return result;
}

// UTF-16 units in code-point order: the surrogates (which stand for code points above
// U+FFFF) move above U+E000-U+FFFF.
inline char16_t codePointOrder(char16_t unit)
{
    if (unit >= 0xD800)
        return unit >= 0xE000 ? char16_t(unit - 0x800) : char16_t(unit + 0x2000);
    return unit;
}

// Where a and b first differ (the shorter length when one begins the other). Lines of a log
// share long beginnings: what is equal is skipped four units at a time.
qsizetype firstDifference(QStringView a, QStringView b)
{
    const qsizetype length = qMin(a.size(), b.size());
    const char16_t *x = a.utf16();
    const char16_t *y = b.utf16();
    qsizetype i = 0;
    for (; i + 4 <= length; i += 4) {
        quint64 left;
        quint64 right;
        std::memcpy(&left, x + i, sizeof left);
        std::memcpy(&right, y + i, sizeof right);
        if (left != right)
            break;
    }
    while (i < length && x[i] == y[i])
        ++i;
    return i;
}

int codePointCompare(QStringView a, QStringView b)
{
    const qsizetype length = qMin(a.size(), b.size());
    const char16_t *x = a.utf16();
    const char16_t *y = b.utf16();
    for (qsizetype i = firstDifference(a, b); i < length; ++i) {
        if (x[i] != y[i])
            return codePointOrder(x[i]) < codePointOrder(y[i]) ? -1 : 1;
    }
    return a.size() == b.size() ? 0 : (a.size() < b.size() ? -1 : 1);
}

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

} // namespace

int naturalCompare(QStringView a, QStringView b)
{
    // An equal beginning compares equal however it is read, so the comparison can start where
    // the texts differ, or at the start of the number that difference lies in.
    qsizetype i = firstDifference(a, b);
    while (i > 0 && isDigit(a[i - 1]))
        --i;
    qsizetype j = i;
    while (i < a.size() && j < b.size()) {
        if (isDigit(a[i]) && isDigit(b[j])) {
            qsizetype endA = i;
            qsizetype endB = j;
            while (endA < a.size() && isDigit(a[endA]))
                ++endA;
            while (endB < b.size() && isDigit(b[endB]))
                ++endB;
            // Leading zeros do not make a number larger.
            qsizetype startA = i;
            qsizetype startB = j;
            while (startA + 1 < endA && a[startA] == u'0')
                ++startA;
            while (startB + 1 < endB && b[startB] == u'0')
                ++startB;
            const qsizetype digitsA = endA - startA;
            const qsizetype digitsB = endB - startB;
            if (digitsA != digitsB)
                return digitsA < digitsB ? -1 : 1;
            const int byDigits = a.sliced(startA, digitsA).compare(b.sliced(startB, digitsB));
            if (byDigits != 0)
                return byDigits < 0 ? -1 : 1;
            i = endA;
            j = endB;
            continue;
        }
        qsizetype endA = i;
        qsizetype endB = j;
        while (endA < a.size() && !isDigit(a[endA]))
            ++endA;
        while (endB < b.size() && !isDigit(b[endB]))
            ++endB;
        if (endA == i || endB == j)
            // A number before text.
            return endA == i ? -1 : 1;
        const int byText = a.sliced(i, endA - i).compare(b.sliced(j, endB - j), Qt::CaseInsensitive);
        if (byText != 0)
            return byText < 0 ? -1 : 1;
        i = endA;
        j = endB;
    }
    if (i < a.size() || j < b.size())
        return i < a.size() ? 1 : -1;
    return 0;
}

namespace {

// The order of the lines by compare, equal lines in their old order. The keys travel with
// their numbers, which spares the sort a look-up per comparison, and the numbers break ties,
// so the faster unstable sort gives the stable result.
template<typename Compare>
QList<qsizetype> sortedOrder(const QList<QStringView> &keys, Compare compare)
{
    struct Item
    {
        QStringView key;
        qsizetype index;
    };
    std::vector<Item> items;
    items.reserve(size_t(keys.size()));
    for (qsizetype i = 0; i < keys.size(); ++i)
        items.push_back({keys.at(i), i});
    std::sort(items.begin(), items.end(), [&compare](const Item &a, const Item &b) {
        const int order = compare(a.key, b.key);
        return order != 0 ? order < 0 : a.index < b.index;
    });
    QList<qsizetype> order;
    order.reserve(keys.size());
    for (const Item &item : items)
        order.append(item.index);
    return order;
}

} // namespace

TextTools::Result sortLines(const QString &text, SortOrder order)
{
    const Lines lines = split(text);
    QList<qsizetype> indices;
    switch (order) {
    case SortOrder::Ascending:
        indices = sortedOrder(lines.contents, codePointCompare);
        break;
    case SortOrder::Descending:
        indices =
            sortedOrder(lines.contents, [](QStringView a, QStringView b) { return codePointCompare(b, a); });
        break;
    case SortOrder::IgnoringCase:
        indices = sortedOrder(lines.contents, [](QStringView a, QStringView b) {
            // What is equal exactly is equal ignoring case too.
            const qsizetype from = firstDifference(a, b);
            return a.sliced(from).compare(b.sliced(from), Qt::CaseInsensitive);
        });
        break;
    case SortOrder::Natural:
        indices = sortedOrder(lines.contents, naturalCompare);
        break;
    }
    return {join(lines, indices, text.size()), int(indices.size())};
}

TextTools::Result removeDuplicateLines(const QString &text)
{
    const QList<TextTools::LineSpan> spans = TextTools::splitLines(text);
    const QStringView view(text);
    QSet<QStringView> seen;
    seen.reserve(spans.size());
    TextTools::Result result;
    result.text.reserve(text.size());
    for (const TextTools::LineSpan &span : spans) {
        const QStringView content = view.sliced(span.start, span.contentEnd - span.start);
        if (seen.contains(content)) {
            ++result.count;
            continue;
        }
        seen.insert(content);
        result.text.append(view.sliced(span.start, span.end - span.start));
    }
    // When a last line without a break goes as a duplicate, the text ends with the break of
    // the line kept before it.
    return result;
}

TextTools::Result removeTrailingBlanks(const QString &text)
{
    const QList<TextTools::LineSpan> spans = TextTools::splitLines(text);
    const QStringView view(text);
    TextTools::Result result;
    result.text.reserve(text.size());
    for (const TextTools::LineSpan &span : spans) {
        qsizetype end = span.contentEnd;
        while (end > span.start && view[end - 1].isSpace())
            --end;
        if (end != span.contentEnd)
            ++result.count;
        result.text.append(view.sliced(span.start, end - span.start));
        result.text.append(view.sliced(span.contentEnd, span.end - span.contentEnd));
    }
    return result;
}

TextTools::Result reverseLines(const QString &text)
{
    const Lines lines = split(text);
    QList<qsizetype> indices(lines.contents.size());
    std::iota(indices.rbegin(), indices.rend(), 0);
    return {join(lines, indices, text.size()), int(indices.size())};
}

} // namespace velnora::LineOperations
