#include "spelling/wordsplitter.h"

namespace velnora::Spelling {

namespace {

bool isApostrophe(QChar c)
{
    return c == QLatin1Char('\'') || c == QChar(0x2019);
}

bool isHyphen(QChar c)
{
    return c == QLatin1Char('-') || c == QChar(0x2010);
}

// Letters and the combining marks that belong to them ("é" written as e and an accent).
bool isLetter(QChar c)
{
    return c.isLetter() || c.isMark();
}

// Characters that glue a token together without being part of any word: an identifier's
// underscore, a number's digits.
bool isTokenGlue(QChar c)
{
    return c == QLatin1Char('_') || c.isDigit();
}

// A path, an address or a file name is made of words joined by these, and none of its
// parts is prose.
bool isAddressGlue(QChar c)
{
    return c == QLatin1Char('/') || c == QLatin1Char('\\') || c == QLatin1Char('@') ||
           c == QLatin1Char('.') || c == QLatin1Char(':');
}

bool hasInnerCapital(QStringView word)
{
    // "McDonald" and "iPhone" read as identifiers too; a dictionary would not know them anyway.
    for (qsizetype i = 1; i < word.size(); ++i) {
        if (word.at(i).isUpper() && word.at(i - 1).isLower())
            return true;
    }
    return false;
}

bool isAllCapitals(QStringView word)
{
    int letters = 0;
    for (const QChar c : word) {
        if (c.isLower())
            return false;
        if (c.isLetter())
            ++letters;
    }
    return letters >= 2;
}

// Whether the character at i continues an address: a glue character followed by a letter
// or a digit, as in "example.com" or "src/main".
bool joinsAddress(QStringView line, qsizetype i)
{
    return i + 1 < line.size() && isAddressGlue(line.at(i)) &&
           (isLetter(line.at(i + 1)) || line.at(i + 1).isDigit());
}

} // namespace

QList<WordSpan> splitWords(QStringView line)
{
    QList<WordSpan> words;
    const qsizetype size = line.size();
    qsizetype i = 0;
    while (i < size) {
        const QChar c = line.at(i);
        if (!isLetter(c) && !isTokenGlue(c)) {
            ++i;
            continue;
        }
        const bool afterAddress = i > 0 && isAddressGlue(line.at(i - 1)) && i > 1 &&
                                  (isLetter(line.at(i - 2)) || line.at(i - 2).isDigit());
        const qsizetype start = i;
        bool glued = false;
        while (i < size) {
            const QChar here = line.at(i);
            if (isLetter(here)) {
                ++i;
            } else if (isTokenGlue(here)) {
                glued = true;
                ++i;
            } else if ((isApostrophe(here) || isHyphen(here)) && i + 1 < size && isLetter(line.at(i + 1)) &&
                       i > start && isLetter(line.at(i - 1))) {
                ++i;
            } else {
                break;
            }
        }
        const QStringView word = line.sliced(start, i - start);
        const bool address = afterAddress || joinsAddress(line, i);
        bool skipped = glued || address || hasInnerCapital(word) || isAllCapitals(word);
        if (!skipped) {
            int letters = 0;
            for (const QChar letter : word)
                letters += letter.isLetter() ? 1 : 0;
            skipped = letters < 2;
        }
        words.append({start, i - start, skipped});
        // The rest of an address is skipped with it: "www.example.org" is one token.
        if (address) {
            while (i < size && !line.at(i).isSpace())
                ++i;
        }
    }
    return words;
}

QList<WordSpan> hyphenParts(QStringView word)
{
    QList<WordSpan> parts;
    qsizetype start = 0;
    for (qsizetype i = 0; i <= word.size(); ++i) {
        if (i == word.size() || isHyphen(word.at(i))) {
            if (i > start)
                parts.append({start, i - start, false});
            start = i + 1;
        }
    }
    return parts;
}

} // namespace velnora::Spelling
