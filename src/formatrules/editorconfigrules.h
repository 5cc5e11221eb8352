#pragma once

#include "textfile/textcodec.h"

#include <QString>
#include <QStringList>

#include <optional>

namespace velnora::EditorConfigRules {

// What the .editorconfig files above a file ask of it; a key that is missing, or whose value
// is not understood, is left unset.
struct Rules
{
    std::optional<bool> indentWithTabs; // indent_style
    std::optional<int> indentSize;      // indent_size ("tab" means tab_width)
    std::optional<int> tabWidth;        // tab_width
    std::optional<LineEnding> eol;      // end_of_line
    std::optional<QString> encoding;    // charset, as an encoding name
    std::optional<bool> bom;            // charset, whether the encoding carries a BOM
    std::optional<bool> trimTrailingWhitespace;
    std::optional<bool> insertFinalNewline;
    std::optional<int> maxLineLength; // 0 for "off"
    // Why the files could not be read ("line 3 of /p/.editorconfig"); the rules are then
    // empty.
    QString error;

    bool isEmpty() const;
    // The keys set, in the file's own words ("indent_style = tab"), for the status bar.
    QStringList describe() const;
};

// The rules for a file at an absolute path, which need not exist yet.
Rules rulesFor(const QString &absolutePath);

} // namespace velnora::EditorConfigRules
