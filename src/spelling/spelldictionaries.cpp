/*
 * Hands out one shared SpellChecker per language tag and tells whether a tag has a dictionary.
 * Checkers are built on first request and kept; availability is answered from a loaded checker if
 * there is one, otherwise from a remembered lookup.
 */
#include "spelling/spelldictionaries.h"

#include "spelling/spellchecker.h"

namespace velnora {

const QList<SpellDictionaries::Choice> &SpellDictionaries::choices()
{
    static const QList<Choice> table = {
        {"de_DE", "Deutsch"},
        {"en_US", "English"},
    };
    return table;
}

QString SpellDictionaries::tagForInterfaceLanguage(const QString &uiLanguage)
{
    // Anything but exactly "en" gets German, an empty string included.
    return uiLanguage == QLatin1String("en") ? QStringLiteral("en_US") : QStringLiteral("de_DE");
}

SpellDictionaries::SpellDictionaries(const QString &personalFolder)
    : m_personalFolder(personalFolder)
{
}

SpellDictionaries::~SpellDictionaries() = default;

QString SpellDictionaries::personalFile(const QString &languageTag) const
{
    // The tag names the file; anything but letters and underscores would name another place.
    for (const QChar c : languageTag) {
        // isLetterOrNumber() also accepts letters beyond ASCII, hence the 0x80 bound. "de_DE"
        // passes; "de-DE" or "../x" yields an empty path, so that checker keeps added words for
        // the session only.
        if (!(c.isLetterOrNumber() && c.unicode() < 0x80) && c != QLatin1Char('_'))
            return {};
    }
    if (m_personalFolder.isEmpty() || languageTag.isEmpty())
        return {};
    return m_personalFolder + QLatin1Char('/') + languageTag + QStringLiteral(".dic");
}

std::shared_ptr<SpellChecker> SpellDictionaries::checker(const QString &languageTag)
{
    if (languageTag.isEmpty())
        return {};
    // For a new tag operator[] inserts a null pointer, which the assignment through this reference
    // fills. Nothing may insert into m_checkers meanwhile, as a rehash would invalidate the
    // reference.
    std::shared_ptr<SpellChecker> &slot = m_checkers[languageTag];
    if (!slot)
        slot = std::make_shared<SpellChecker>(languageTag, personalFile(languageTag));
    return slot;
}

bool SpellDictionaries::isAvailable(const QString &languageTag)
{
    if (languageTag.isEmpty())
        return false;
    // Asking costs a millisecond; reading a dictionary to find out, tens of them.
    if (const auto loaded = m_checkers.constFind(languageTag); loaded != m_checkers.cend() && *loaded)
        return (*loaded)->isValid();
    const auto known = m_available.constFind(languageTag);
    if (known != m_available.cend())
        return *known;
    const bool exists = SpellChecker::dictionaryExists(languageTag);
    // A negative answer is kept too, until checker() loads the tag.
    m_available.insert(languageTag, exists);
    return exists;
}

} // namespace velnora
