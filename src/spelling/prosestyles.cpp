#include "spelling/prosestyles.h"

#include <QLatin1String>

namespace velnora::Spelling {

namespace {

bool mentionsAny(const QString &lower, std::initializer_list<const char *> words)
{
    for (const char *word : words) {
        if (lower.contains(QLatin1String(word)))
            return true;
    }
    return false;
}

} // namespace

bool isProseLanguage(const QString &languageId)
{
    return languageId.isEmpty() || languageId == QLatin1String("markdown") ||
           languageId == QLatin1String("tex");
}

bool isProseStyle(const QString &languageId, const QString &styleDescription)
{
    if (languageId == QLatin1String("log"))
        return false;
    const QString lower = styleDescription.toLower();
    if (isProseLanguage(languageId)) {
        // Code, links and the marks of the markup are not prose; TeX's commands, groups and
        // symbols neither.
        return languageId.isEmpty() || !mentionsAny(lower, {"code", "link", "rule", "special", "pre-char",
                                                            "command", "group", "symbol"});
    }
    // A doc comment's keywords ("@param") and a regular expression are code however they are
    // coloured.
    if (mentionsAny(lower, {"keyword", "regex", "regular expression", "backtick", "identifier"}))
        return false;
    return mentionsAny(lower,
                       {"comment", "string", "here document", "heredoc", "here-doc", "javadoc", "doxygen"});
}

} // namespace velnora::Spelling
