#pragma once

#include <QString>

namespace velnora::Spelling {

// Whether text of a lexer style is prose a dictionary should read: everything of plain text
// (no language), the text of Markdown and TeX outside code, and the comments and strings of
// source languages. Never any part of a log, never code.
bool isProseStyle(const QString &languageId, const QString &styleDescription);

// Languages whose text is prose as a whole (apart from their code and markup styles).
bool isProseLanguage(const QString &languageId);

} // namespace velnora::Spelling
