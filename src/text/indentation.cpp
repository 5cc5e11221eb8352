/*
 * Guesses the indentation style of a text, converts between tabs and spaces, and reads and writes
 * styles as short keys such as "s4" or "t8". The conversions walk the text once, counting columns
 * from each line start, and return a new text with a count of what changed. languageDefault looks
 * a language up in a table of such keys and leaves the parsing to fromKey.
 */
#include "text/indentation.h"

#include <array>

namespace velnora::Indentation {

std::optional<Style> detect(QByteArrayView utf8, int maxLines)
{
    int tabLines = 0;
    int spaceLines = 0;
    // Indexed by the step itself, 2 to 8; entry 0 stays at zero and serves as "none found" below.
    std::array<int, 9> steps{};
    int previous = 0;
    const qsizetype size = utf8.size();
    qsizetype at = 0;
    for (int line = 0; line < maxLines && at < size; ++line) {
        qsizetype end = at;
        while (end < size && utf8[end] != '\n' && utf8[end] != '\r')
            ++end;
        qsizetype spaces = at;
        while (spaces < end && utf8[spaces] == ' ')
            ++spaces;
        // Lines of only spaces and tabs say nothing about the style and leave previous untouched.
        const bool blank = spaces == end || (utf8[spaces] == '\t' && [&] {
                               qsizetype i = spaces;
                               while (i < end && (utf8[i] == ' ' || utf8[i] == '\t'))
                                   ++i;
                               return i == end;
                           }());
        if (!blank) {
            const int indent = int(spaces - at);
            // Spaces followed by a tab count as a tab line as well.
            if (utf8[spaces] == '\t') {
                ++tabLines;
            } else {
                if (indent > 0)
                    ++spaceLines;
                // A step of one is the star of a block comment, not an indent.
                const int step = indent > previous ? indent - previous : previous - indent;
                if (step >= 2 && step <= 8)
                    ++steps[size_t(step)];
                // Unindented lines get here too, so going back out counts: indents 0, 4, 8, 4, 0
                // give four steps of 4.
                previous = indent;
            }
        }
        at = end;
        // CR LF is taken as one break, and a lone CR or LF as one each.
        if (at < size && utf8[at] == '\r')
            ++at;
        if (at < size && utf8[at] == '\n')
            ++at;
    }
    if (tabLines == 0 && spaceLines == 0)
        return std::nullopt;
    // A tie goes to spaces. Width 0 means that the text does not tell how wide a tab is.
    if (tabLines > spaceLines)
        return Style{true, 0};
    int best = 0;
    for (int step = 2; step <= 8; ++step) {
        // On a tie the smaller step wins, as a later one must be strictly more frequent.
        if (steps[size_t(step)] > steps[size_t(best)])
            best = step;
    }
    if (best == 0)
        return std::nullopt;
    return Style{false, best};
}

TextTools::Result tabsToSpaces(const QString &text, int tabWidth)
{
    // Keeps the remainder below from dividing by zero.
    tabWidth = qMax(1, tabWidth);
    TextTools::Result result;
    result.text.reserve(text.size());
    int column = 0;
    for (const QChar c : text) {
        if (c == u'\t') {
            // Fills up to the next tab stop: with width 4, a tab at column 5 becomes 3 spaces and
            // one at column 4 becomes 4.
            const int spaces = tabWidth - column % tabWidth;
            result.text.append(QString(spaces, u' '));
            column += spaces;
            ++result.count;
        } else {
            result.text.append(c);
            column = (c == u'\n' || c == u'\r') ? 0 : column + 1;
        }
    }
    return result;
}

TextTools::Result spacesToTabs(const QString &text, int tabWidth)
{
    tabWidth = qMax(1, tabWidth);
    TextTools::Result result;
    result.text.reserve(text.size());
    qsizetype at = 0;
    while (at < text.size()) {
        // The indentation of one line, in columns, and where it ends.
        int column = 0;
        qsizetype i = at;
        // A tab jumps to the next stop: with width 4, two spaces and a tab reach column 4, not 6.
        for (; i < text.size() && (text[i] == u' ' || text[i] == u'\t'); ++i)
            column = text[i] == u'\t' ? (column / tabWidth + 1) * tabWidth : column + 1;
        // 10 columns at width 4 become two tabs and two spaces.
        const QString indent = QString(column / tabWidth, u'\t') + QString(column % tabWidth, u' ');
        if (QStringView(text).sliced(at, i - at) != indent)
            ++result.count;
        result.text.append(indent);
        qsizetype end = i;
        while (end < text.size() && text[end] != u'\n' && text[end] != u'\r')
            ++end;
        if (end < text.size() && text[end] == u'\r')
            ++end;
        if (end < text.size() && text[end] == u'\n')
            ++end;
        // The rest of the line is copied with its break, so tabs and spaces after the indentation
        // stay.
        result.text.append(QStringView(text).sliced(i, end - i));
        at = end;
    }
    return result;
}

std::optional<Style> languageDefault(const QString &table, const QString &language)
{
    if (language.isEmpty())
        return std::nullopt;
    for (const QStringView entry : QStringView(table).split(u';')) {
        const qsizetype equals = entry.indexOf(u'=');
        // The first entry for the language decides, even if its key is invalid and gives no style.
        if (equals > 0 && entry.first(equals).trimmed() == language)
            return fromKey(entry.sliced(equals + 1).trimmed().toString());
    }
    return std::nullopt;
}

QString toKey(const Style &style)
{
    return (style.tabs ? QStringLiteral("t") : QStringLiteral("s")) + QString::number(style.width);
}

std::optional<Style> fromKey(const QString &key)
{
    if (key.size() < 2 || (key[0] != u't' && key[0] != u's'))
        return std::nullopt;
    bool ok = false;
    const int width = key.mid(1).toInt(&ok);
    // Width 0 is allowed for tabs only, so the "t0" of a detected tab style can be read back.
    if (!ok || width < 0 || width > 16 || (width == 0 && key[0] == u's'))
        return std::nullopt;
    return Style{key[0] == u't', width};
}

} // namespace velnora::Indentation
