#pragma once

// The natural order of two texts, shared by the UTF-16 and the UTF-8 sort: numbers compare
// by their value and the text between them as the caller says.
//
// A number is a run of ASCII digits, with
// - a sign ("-" or "+") right before it when the sign starts the text or follows neither a
//   letter nor a digit ("-5", "x = +3"; but "file-2" and "2027-01-03" keep their hyphens
//   as text),
// - an exponent right after it: "e" or "E", an optional sign and digits ("1e3", "2E-4"),
//   unless a letter or a digit stands right before the number.
// A point is text: "1.10" comes after "1.9", as versions do.

#include <QtGlobal>

namespace velnora::NaturalOrder {

inline bool isDigitCode(char32_t c)
{
    return c >= '0' && c <= '9';
}

inline bool isLetterOrDigitCode(char32_t c)
{
    return isDigitCode(c) || (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || c >= 0x80;
}

// at(k) gives the code of unit k (0 <= k < size).
template<typename At>
bool signStartsNumber(const At &at, qsizetype size, qsizetype i)
{
    return i + 1 < size && (at(i) == '-' || at(i) == '+') && isDigitCode(at(i + 1)) &&
           (i == 0 || !isLetterOrDigitCode(at(i - 1)));
}

template<typename At>
bool startsNumber(const At &at, qsizetype size, qsizetype i)
{
    return isDigitCode(at(i)) || signStartsNumber(at, size, i);
}

struct Number
{
    qsizetype end = 0;
    bool negative = false;
    // The digits without leading zeros ("0" for zero) and the power of ten they stand for.
    qsizetype digitsFrom = 0;
    qsizetype digitsTo = 0;
    qint64 exponent = 0;
    bool isZero() const { return digitsTo - digitsFrom == 1 && zeroDigit; }
    bool zeroDigit = false;
};

template<typename At>
Number readNumber(const At &at, qsizetype size, qsizetype i)
{
    Number number;
    const bool bounded = i == 0 || !isLetterOrDigitCode(at(i - 1));
    if (at(i) == '-' || at(i) == '+') {
        number.negative = at(i) == '-';
        ++i;
    }
    qsizetype end = i;
    while (end < size && isDigitCode(at(end)))
        ++end;
    while (i + 1 < end && at(i) == '0')
        ++i;
    number.digitsFrom = i;
    number.digitsTo = end;
    number.zeroDigit = at(i) == '0';
    if (bounded && end + 1 < size && (at(end) == 'e' || at(end) == 'E')) {
        qsizetype k = end + 1;
        bool negativeExponent = false;
        if (at(k) == '-' || at(k) == '+') {
            negativeExponent = at(k) == '-';
            ++k;
        }
        if (k < size && isDigitCode(at(k))) {
            qint64 exponent = 0;
            while (k < size && isDigitCode(at(k))) {
                // Beyond this no two exponents of real data differ in what they order.
                exponent = qMin<qint64>(exponent * 10 + (at(k) - '0'), qint64(1) << 40);
                ++k;
            }
            number.exponent = negativeExponent ? -exponent : exponent;
            end = k;
        }
    }
    number.end = end;
    if (number.isZero())
        number.negative = false;
    return number;
}

// Compares the values of two numbers read by readNumber.
template<typename AtA, typename AtB>
int compareNumbers(const AtA &a, const Number &x, const AtB &b, const Number &y)
{
    if (x.isZero() || y.isZero()) {
        if (x.isZero() && y.isZero())
            return 0;
        if (x.isZero())
            return y.negative ? 1 : -1;
        return x.negative ? -1 : 1;
    }
    if (x.negative != y.negative)
        return x.negative ? -1 : 1;
    const int flip = x.negative ? -1 : 1;
    const qint64 orderX = (x.digitsTo - x.digitsFrom) + x.exponent;
    const qint64 orderY = (y.digitsTo - y.digitsFrom) + y.exponent;
    if (orderX != orderY)
        return (orderX < orderY ? -1 : 1) * flip;
    // Same order of magnitude: the digits decide, a missing digit counting as zero.
    const qsizetype lengthX = x.digitsTo - x.digitsFrom;
    const qsizetype lengthY = y.digitsTo - y.digitsFrom;
    for (qsizetype k = 0; k < qMax(lengthX, lengthY); ++k) {
        const char32_t dx = k < lengthX ? a(x.digitsFrom + k) : '0';
        const char32_t dy = k < lengthY ? b(y.digitsFrom + k) : '0';
        if (dx != dy)
            return (dx < dy ? -1 : 1) * flip;
    }
    return 0;
}

// Back from i to the start of the number i stands in (or after), so that a comparison that
// skipped an equal beginning never starts inside a number.
template<typename At>
qsizetype numberStartBefore(const At &at, qsizetype size, qsizetype i)
{
    const auto backOverDigits = [&at](qsizetype k) {
        while (k > 0 && isDigitCode(at(k - 1)))
            --k;
        return k;
    };
    i = backOverDigits(i);
    // In an exponent: back over it to its mantissa.
    qsizetype k = i;
    if (k > 0 && (at(k - 1) == '-' || at(k - 1) == '+'))
        --k;
    if (k > 1 && (at(k - 1) == 'e' || at(k - 1) == 'E') && isDigitCode(at(k - 2)))
        i = backOverDigits(k - 1);
    if (i > 0 && signStartsNumber(at, size, i - 1))
        --i;
    return i;
}

// Less than zero when a comes before b. texts(i, endA, j, endB) compares two runs of text.
template<typename AtA, typename AtB, typename CompareTexts>
int compare(const AtA &a, qsizetype sizeA, const AtB &b, qsizetype sizeB, qsizetype from,
            const CompareTexts &texts)
{
    // Both texts are equal before from, but what follows decides whether a sign there starts
    // a number, so each is asked.
    qsizetype i =
        qMin(numberStartBefore(a, sizeA, qMin(from, sizeA)), numberStartBefore(b, sizeB, qMin(from, sizeB)));
    qsizetype j = i;
    while (i < sizeA && j < sizeB) {
        const bool numberA = startsNumber(a, sizeA, i);
        const bool numberB = startsNumber(b, sizeB, j);
        if (numberA && numberB) {
            const Number x = readNumber(a, sizeA, i);
            const Number y = readNumber(b, sizeB, j);
            const int byValue = compareNumbers(a, x, b, y);
            if (byValue != 0)
                return byValue;
            i = x.end;
            j = y.end;
            continue;
        }
        if (numberA != numberB)
            // A number before text.
            return numberA ? -1 : 1;
        qsizetype endA = i + 1;
        qsizetype endB = j + 1;
        while (endA < sizeA && !startsNumber(a, sizeA, endA))
            ++endA;
        while (endB < sizeB && !startsNumber(b, sizeB, endB))
            ++endB;
        const int byText = texts(i, endA, j, endB);
        if (byText != 0)
            return byText < 0 ? -1 : 1;
        i = endA;
        j = endB;
    }
    if (i < sizeA || j < sizeB)
        return i < sizeA ? 1 : -1;
    return 0;
}

} // namespace velnora::NaturalOrder
