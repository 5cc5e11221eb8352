#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <QStringList>

using EnchantBroker = struct str_enchant_broker;
using EnchantDict = struct str_enchant_dict;

namespace velnora {

// One dictionary of enchant's, for one language tag ("de_DE"), with the user's own words
// beside it. The own words are kept in a file this program chooses (one word a line,
// UTF-8) and given to enchant for the session only: enchant's own personal list would live
// in the user's configuration folder, outside the program's data folder. Enchant's
// configuration folder is pointed at "enchant" beside the personal file, so that what
// enchant itself writes stays in the data folder too.
class SpellChecker
{
public:
    // personalFile: where the words added to the dictionary are kept; empty keeps them for
    // the session only.
    SpellChecker(const QString &languageTag, const QString &personalFile);
    ~SpellChecker();
    SpellChecker(const SpellChecker &) = delete;
    SpellChecker &operator=(const SpellChecker &) = delete;

    // False when enchant has no dictionary for the tag; every word is then correct.
    bool isValid() const { return m_dict != nullptr; }
    QString languageTag() const { return m_languageTag; }

    bool isCorrect(const QString &word) const;
    // The dictionary's suggestions, best first, at most max of them.
    QStringList suggestions(const QString &word, int max = 8) const;
    // Kept in the personal file; false (and errorText) when the file cannot be written, the
    // word then still counts as correct for the session.
    bool addToPersonal(const QString &word, QString *errorText = nullptr);
    // Correct until the program ends.
    void ignore(const QString &word);

    // Grows whenever a word's verdict changes, so that marks made before can be renewed.
    int generation() const { return m_generation; }

    static bool dictionaryExists(const QString &languageTag);

private:
    void accept(const QString &word);

    QString m_languageTag;
    QString m_personalFile;
    EnchantBroker *m_broker = nullptr;
    EnchantDict *m_dict = nullptr;
    QSet<QString> m_personalWords;
    // A screen of text repeats most of its words and an edit changes few of them: the
    // verdicts are kept so a pass after a keystroke asks the dictionary only the new ones.
    mutable QHash<QString, bool> m_verdicts;
    int m_generation = 0;
};

} // namespace velnora
