#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <array>

namespace velnora {

// Tells, from a document's UTF-8 bytes alone, that the component's plain target search
// cannot find the search text in it, so such a document need not be loaded into the
// component at all. It never rules out a document the component would find a hit in:
//  - case-sensitive, the component compares bytes, so a hit is a byte match;
//  - case-insensitive, the component compares ASCII letters without regard to case and,
//    depending on its version, may compare other characters by their Unicode case folding.
//    An ASCII character of the needle can then only be matched by ASCII characters (A-Z
//    with a-z) or by the few characters whose folding yields ASCII ("ſ", "K", "ß", "ﬁ" ...).
//    Unless a document holds one of those, it must contain the needle's longest ASCII run
//    byte for byte up to ASCII case.
// Regular expressions, and case-insensitive needles without any ASCII character, are not
// judged: every document may match.
class HitProbe
{
public:
    HitProbe(const QByteArray &needle, bool matchCase, bool regex);

    // False only when the search cannot find anything in text.
    bool mayMatch(QByteArrayView text) const;
    // Whether every hit of the component in text starts at a byte match of the whole needle
    // (found by nextMatch) and is as long as the needle: always with case, and without
    // case for an ASCII needle in a text without characters that fold to ASCII.
    bool givesHitPositions(QByteArrayView text) const;
    // The first byte match at or after from, or -1.
    qsizetype nextMatch(QByteArrayView text, qsizetype from) const;
    // Whether mayMatch can ever answer false.
    bool judges() const { return m_judges; }

    // The non-ASCII characters whose case folding contains an ASCII character.
    static bool foldsToAscii(char32_t codePoint);

private:
    qsizetype find(QByteArrayView text) const;
    qsizetype findScalar(const unsigned char *data, qsizetype n) const;
    static bool containsAsciiFolding(QByteArrayView text);

    QByteArray m_pattern; // folded when the search ignores case
    bool m_ignoreCase = false;
    bool m_judges = false;
    bool m_wholeNeedle = false; // the pattern is the whole needle
    std::array<unsigned char, 256> m_fold{};
    std::array<qsizetype, 256> m_skip{};
};

} // namespace velnora
