#include "spelling/spellchecker.h"

#include "platform/privatefiles.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

#include <algorithm>
#include <enchant.h>

namespace velnora {

namespace {

// The verdicts of a long session are bounded; dropping them all costs one pass of lookups.
constexpr qsizetype maxVerdicts = 200000;

QSet<QString> readWords(const QString &path)
{
    QSet<QString> words;
    QFile file(path);
    if (path.isEmpty() || !file.open(QIODevice::ReadOnly))
        return words;
    const QStringList lines = QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'));
    for (const QString &line : lines) {
        const QString word = line.trimmed();
        if (!word.isEmpty())
            words.insert(word);
    }
    return words;
}

} // namespace

namespace {

// Enchant makes empty personal lists of its own in the user's configuration folder when a
// dictionary is opened; pointed beside the program's list while it opens one, it keeps them
// in the data folder. The variable is put back afterwards, so that programs started from
// the editor keep their own.
class EnchantFolder
{
public:
    explicit EnchantFolder(const QString &personalFile)
        : m_wasSet(qEnvironmentVariableIsSet(variable))
        , m_previous(qgetenv(variable))
        , m_active(!personalFile.isEmpty())
    {
        if (!m_active)
            return;
        m_folder = QFileInfo(personalFile).absolutePath() + QStringLiteral("/enchant");
        // The data folder is the user's alone, and enchant makes its files with the umask.
        PrivateFiles::makeFolder(m_folder);
        qputenv(variable, QFile::encodeName(m_folder));
    }
    ~EnchantFolder()
    {
        if (!m_active)
            return;
        PrivateFiles::tighten(m_folder);
        if (m_wasSet)
            qputenv(variable, m_previous);
        else
            qunsetenv(variable);
    }
    EnchantFolder(const EnchantFolder &) = delete;
    EnchantFolder &operator=(const EnchantFolder &) = delete;

private:
    static constexpr const char *variable = "ENCHANT_CONFIG_DIR";
    bool m_wasSet;
    QByteArray m_previous;
    bool m_active;
    QString m_folder;
};

} // namespace

SpellChecker::SpellChecker(const QString &languageTag, const QString &personalFile)
    : m_languageTag(languageTag)
    , m_personalFile(personalFile)
{
    const EnchantFolder folder(personalFile);
    m_broker = enchant_broker_init();
    const QByteArray tag = languageTag.toUtf8();
    if (m_broker && !tag.isEmpty() && enchant_broker_dict_exists(m_broker, tag.constData()))
        m_dict = enchant_broker_request_dict(m_broker, tag.constData());
    m_personalWords = readWords(personalFile);
    for (const QString &word : std::as_const(m_personalWords))
        accept(word);
}

SpellChecker::~SpellChecker()
{
    if (m_dict)
        enchant_broker_free_dict(m_broker, m_dict);
    if (m_broker)
        enchant_broker_free(m_broker);
}

bool SpellChecker::dictionaryExists(const QString &languageTag)
{
    EnchantBroker *broker = enchant_broker_init();
    if (!broker)
        return false;
    const bool exists = enchant_broker_dict_exists(broker, languageTag.toUtf8().constData()) != 0;
    enchant_broker_free(broker);
    return exists;
}

bool SpellChecker::isCorrect(const QString &word) const
{
    if (!m_dict || word.isEmpty())
        return true;
    const auto known = m_verdicts.constFind(word);
    if (known != m_verdicts.cend())
        return *known;
    const QByteArray utf8 = word.toUtf8();
    // 0 is correct, a positive number misspelt, a negative one an error of the dictionary's.
    const bool correct = enchant_dict_check(m_dict, utf8.constData(), utf8.size()) <= 0;
    if (m_verdicts.size() >= maxVerdicts)
        m_verdicts.clear();
    m_verdicts.insert(word, correct);
    return correct;
}

QStringList SpellChecker::suggestions(const QString &word, int max) const
{
    QStringList found;
    if (!m_dict || word.isEmpty())
        return found;
    const QByteArray utf8 = word.toUtf8();
    size_t count = 0;
    char **list = enchant_dict_suggest(m_dict, utf8.constData(), utf8.size(), &count);
    for (size_t i = 0; list && i < count && found.size() < max; ++i) {
        const QString suggestion = QString::fromUtf8(list[i]);
        if (!suggestion.isEmpty() && !found.contains(suggestion))
            found.append(suggestion);
    }
    if (list)
        enchant_dict_free_string_list(m_dict, list);
    return found;
}

void SpellChecker::accept(const QString &word)
{
    if (m_dict) {
        const QByteArray utf8 = word.toUtf8();
        enchant_dict_add_to_session(m_dict, utf8.constData(), utf8.size());
    }
    m_verdicts.insert(word, true);
    ++m_generation;
}

void SpellChecker::ignore(const QString &word)
{
    if (!word.isEmpty())
        accept(word);
}

bool SpellChecker::addToPersonal(const QString &word, QString *errorText)
{
    if (word.isEmpty() || word.contains(QLatin1Char('\n')))
        return false;
    accept(word);
    if (m_personalFile.isEmpty())
        return true;
    // Another window may have added words since this one read the file: its words are kept.
    QSet<QString> words = readWords(m_personalFile);
    words.unite(m_personalWords);
    words.insert(word);
    QStringList sorted(words.cbegin(), words.cend());
    std::sort(sorted.begin(), sorted.end());
    PrivateFiles::makeFolder(QFileInfo(m_personalFile).absolutePath());
    QSaveFile file(m_personalFile);
    if (!file.open(QIODevice::WriteOnly) || !PrivateFiles::restrict(file, errorText) ||
        file.write((sorted.join(QLatin1Char('\n')) + QLatin1Char('\n')).toUtf8()) < 0 || !file.commit()) {
        if (errorText)
            *errorText = file.errorString();
        return false;
    }
    m_personalWords = words;
    return true;
}

} // namespace velnora
