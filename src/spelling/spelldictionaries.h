#pragma once

#include <QHash>
#include <QList>
#include <QString>

#include <memory>

namespace velnora {

class SpellChecker;

// The dictionaries a window's tabs share, one per language tag, made on first use; the
// words added to them are kept in a folder of the program's data.
class SpellDictionaries
{
public:
    struct Choice
    {
        const char *tag;   // enchant's language tag
        const char *label; // the name the menu shows, in the language itself
    };
    // The languages offered for a tab.
    static const QList<Choice> &choices();
    // The dictionary for the interface language ("de", "en").
    static QString tagForInterfaceLanguage(const QString &uiLanguage);

    // personalFolder: where the added words are kept, one file per language; empty keeps them
    // for the session only.
    explicit SpellDictionaries(const QString &personalFolder);
    ~SpellDictionaries();

    // None for an empty tag; an invalid checker where the machine lacks the dictionary.
    std::shared_ptr<SpellChecker> checker(const QString &languageTag);
    bool isAvailable(const QString &languageTag);
    QString personalFile(const QString &languageTag) const;

private:
    QString m_personalFolder;
    QHash<QString, std::shared_ptr<SpellChecker>> m_checkers;
    QHash<QString, bool> m_available;
};

} // namespace velnora
