#pragma once

#include "text/texttools.h"

#include <QByteArrayView>
#include <QString>

#include <optional>

namespace velnora::Indentation {

// How a document indents: with tabs (width is then the tab width, 0 when the lines do not
// tell) or with so many spaces.
struct Style
{
    bool tabs = false;
    int width = 4;

    bool operator==(const Style &other) const = default;
};

// The style the first lines of a UTF-8 text use most, as Kate and Geany read it: tabs when
// more lines start with a tab than with spaces, else the most common step between the
// space indents of neighbouring lines (2 to 8). None when no line is indented.
std::optional<Style> detect(QByteArrayView utf8, int maxLines = 1000);

// Every tab as the spaces up to the next tab stop (count: the tabs replaced).
TextTools::Result tabsToSpaces(const QString &text, int tabWidth);
// The spaces of each line's indentation as tabs where they fill a tab stop (count: the
// lines changed).
TextTools::Result spacesToTabs(const QString &text, int tabWidth);

// The style for a language in a table of "id=key" entries joined by ";" (keys as below),
// none when the table has no valid entry for it.
std::optional<Style> languageDefault(const QString &table, const QString &language);

// The style as "t8" or "s4", as the session keeps it; parse gives none for anything else.
QString toKey(const Style &style);
std::optional<Style> fromKey(const QString &key);

} // namespace velnora::Indentation
