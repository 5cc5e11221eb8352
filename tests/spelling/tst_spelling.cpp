/*
 * Tests spell checking from the bottom up: how a line is cut into word spans, which style names
 * count as prose, and how a checker judges, suggests and remembers words. The table-driven tests
 * run once for each row of the _data slot of the same name. Those that need a real dictionary skip
 * themselves when it is not installed, and they keep their personal word files in temporary
 * folders. Two SpellDictionaries opened one after the other on the same folder show what outlives
 * a session: an added word does, an ignored one does not.
 */
#include "spelling/prosestyles.h"
#include "spelling/spellchecker.h"
#include "spelling/spelldictionaries.h"
#include "spelling/wordsplitter.h"

#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;
using velnora::Spelling::WordSpan;

class SpellingTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void splitterFindsWordsAndSkipsTokens_data();
    void splitterFindsWordsAndSkipsTokens();
    void hyphenatedWordSplitsIntoItsParts();
    void proseStylesAreCommentsStringsAndText_data();
    void proseStylesAreCommentsStringsAndText();
    void checkerJudgesAndSuggests_data();
    void checkerJudgesAndSuggests();
    void addedWordIsKeptInTheDataFolderAndIgnoredOneIsNot();
    void personalFileOfAStrangeTagIsRefused();
};

void SpellingTest::initTestCase()
{
    // QTest calls this slot before the tests, so that whatever asks QStandardPaths afterwards gets
    // Qt's test locations instead of the user's own folders.
    QStandardPaths::setTestModeEnabled(true);
}

// Each word as "text" for a checked word and "(text)" for a skipped one.
static QString describe(const QString &line, const QList<WordSpan> &words)
{
    QStringList parts;
    for (const WordSpan &word : words) {
        // A span holds only offsets into the line, so the text is cut out again here; a start or
        // length that is off by one shows up as a wrong word in the comparison.
        const QString text = line.mid(word.start, word.length);
        parts.append(word.skipped ? QLatin1Char('(') + text + QLatin1Char(')') : text);
    }
    return parts.join(QLatin1Char(' '));
}

void SpellingTest::splitterFindsWordsAndSkipsTokens_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("words");
    QTest::newRow("words of a sentence split at spaces and punctuation") << "Ein Satz, mit Wörtern!"
                                                                         << "Ein Satz mit Wörtern";
    // The same character is a quotation mark around hello and must fall away there, so the letters
    // on both sides decide, not the character alone.
    QTest::newRow("an apostrophe between letters belongs to the word") << "don't say 'hello'"
                                                                       << "don't say hello";
    QTest::newRow("a typographic apostrophe too") << QString::fromUtf8("it’s") << QString::fromUtf8("it’s");
    QTest::newRow("a hyphen between letters belongs to the word, a dash does not")
        << "E-Mail-Adresse - fertig-"
        << "E-Mail-Adresse fertig";
    QTest::newRow("tokens with digits are skipped") << "the 2nd file abc123 and 42"
                                                    << "the (2nd) file (abc123) and (42)";
    // An inner capital or an underscore is enough to skip the word, while the lower-case words
    // around it are still checked.
    QTest::newRow("camelCase and snake_case identifiers are skipped")
        << "call setValue or read_file_name now"
        << "call (setValue) or (read_file_name) now";
    QTest::newRow("abbreviations in capitals and single letters are skipped") << "the HTML of a page"
                                                                              << "the (HTML) of (a) page";
    // Only the first run of letters comes back as a skipped span: "www" stands for the whole
    // address, and "example" and "org" must not turn up as words of their own.
    QTest::newRow("addresses and paths are skipped whole")
        << "see www.example.org or /usr/share/doc and me@host.de"
        << "see (www) or (usr) and (me)";
    // Counterpart to the row above: the stop is followed by a space here, so both words are
    // checked as usual.
    QTest::newRow("a full stop at a sentence's end is no address") << "Ende. Anfang"
                                                                   << "Ende Anfang";
    // U+0301 is a character of its own and not a letter; a splitter that accepts letters alone
    // would end the word at "Cafe" and lose the accent.
    QTest::newRow("combining marks stay in their word")
        << QString::fromUtf8("Cafe\u0301 ist offen") << QString::fromUtf8("Cafe\u0301 ist offen");
}

void SpellingTest::splitterFindsWordsAndSkipsTokens()
{
    QFETCH(QString, line);
    QFETCH(QString, words);
    QCOMPARE(describe(line, Spelling::splitWords(line)), words);
}

void SpellingTest::hyphenatedWordSplitsIntoItsParts()
{
    const QString word = QStringLiteral("E-Mail-Adresse");
    // Offsets count from the start of the word, and the hyphens at 1 and 6 belong to no part: "E"
    // is 0 to 0, "Mail" 2 to 5, "Adresse" 7 to 13. The splitter itself keeps such a word in one
    // span.
    QCOMPARE(Spelling::hyphenParts(word), (QList<WordSpan>{{0, 1, false}, {2, 4, false}, {7, 7, false}}));
}

void SpellingTest::proseStylesAreCommentsStringsAndText_data()
{
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("style");
    QTest::addColumn<bool>("prose");
    // An empty language stands for plain text. The style name alone does not settle the answer:
    // "Default" is prose here and in Markdown, but not in a log.
    QTest::newRow("plain text is prose throughout") << ""
                                                    << "Default" << true;
    QTest::newRow("a C++ comment") << "cpp"
                                   << "C++ comment" << true;
    QTest::newRow("a JavaDoc comment") << "cpp"
                                       << "JavaDoc style C comment" << true;
    // The keyword sits inside a comment that is prose, yet has a style of its own, so a match on
    // "JavaDoc" alone would be too wide.
    QTest::newRow("a doc comment's keyword is not") << "cpp"
                                                    << "JavaDoc keyword" << false;
    QTest::newRow("a C++ string") << "cpp"
                                  << "Double-quoted string" << true;
    QTest::newRow("a C++ identifier is code") << "cpp"
                                              << "Identifier" << false;
    QTest::newRow("a C++ keyword is code") << "cpp"
                                           << "Keyword" << false;
    QTest::newRow("a Python triple-quoted string") << "python"
                                                   << "Triple double-quoted string" << true;
    QTest::newRow("a JavaScript regular expression is code") << "javascript"
                                                             << "Regular expression" << false;
    QTest::newRow("Markdown text") << "markdown"
                                   << "Default" << true;
    QTest::newRow("Markdown emphasis") << "markdown"
                                       << "Emphasis using single asterisks" << true;
    QTest::newRow("Markdown code is not") << "markdown"
                                          << "Code block" << false;
    QTest::newRow("a Markdown link is not") << "markdown"
                                            << "Link" << false;
    QTest::newRow("TeX text") << "tex"
                              << "Text" << true;
    QTest::newRow("a TeX command is not") << "tex"
                                          << "Command" << false;
    QTest::newRow("a log's message is never") << "log"
                                              << "Default" << false;
    // The language has to be looked at before the style name, because "Comment" would otherwise
    // pass for prose.
    QTest::newRow("a log's comment-like style is never") << "log"
                                                         << "Comment" << false;
}

void SpellingTest::proseStylesAreCommentsStringsAndText()
{
    QFETCH(QString, language);
    QFETCH(QString, style);
    QFETCH(bool, prose);
    QCOMPARE(Spelling::isProseStyle(language, style), prose);
}

void SpellingTest::checkerJudgesAndSuggests_data()
{
    QTest::addColumn<QString>("tag");
    QTest::addColumn<QString>("correct");
    QTest::addColumn<QString>("misspelt");
    QTest::addColumn<QString>("suggestion");
    // The last two letters are swapped; the umlaut also shows that text outside ASCII reaches the
    // dictionary and comes back intact.
    QTest::newRow("German") << "de_DE" << QString::fromUtf8("Wörterbuch") << "Wörterbuhc"
                            << QString::fromUtf8("Wörterbuch");
    QTest::newRow("English") << "en_US"
                             << "dictionary"
                             << "dictionnary"
                             << "dictionary";
}

void SpellingTest::checkerJudgesAndSuggests()
{
    QFETCH(QString, tag);
    QFETCH(QString, correct);
    QFETCH(QString, misspelt);
    QFETCH(QString, suggestion);
    // QSKIP ends only the current row, so a missing German dictionary does not keep the English
    // row from running.
    if (!SpellChecker::dictionaryExists(tag))
        QSKIP("the dictionary is not installed (Debian packages hunspell-de-de, hunspell-en-us)");
    QTemporaryDir data;
    QVERIFY(data.isValid());
    // The personal file is named inside a "spelling" subfolder that does not exist yet; the
    // checker has to be valid all the same.
    SpellChecker checker(tag, data.filePath(QStringLiteral("spelling/") + tag + QStringLiteral(".dic")));
    QVERIFY(checker.isValid());
    QVERIFY(checker.isCorrect(correct));
    QVERIFY(!checker.isCorrect(misspelt));
    // Asked again, the kept verdict answers the same.
    QVERIFY(!checker.isCorrect(misspelt));
    // Only the presence of the suggestion is asked for, since its rank and neighbours depend on
    // the installed dictionary. On failure the message lists what was offered instead.
    QVERIFY2(checker.suggestions(misspelt).contains(suggestion),
             qPrintable(checker.suggestions(misspelt).join(',')));
}

void SpellingTest::addedWordIsKeptInTheDataFolderAndIgnoredOneIsNot()
{
    if (!SpellChecker::dictionaryExists(QStringLiteral("de_DE")))
        QSKIP("the German dictionary is not installed (Debian package hunspell-de-de)");
    // Read before the first SpellDictionaries exists, so that the comparison near the end covers
    // everything done in between.
    const QByteArray environmentBefore = qgetenv("ENCHANT_CONFIG_DIR");
    QTemporaryDir data;
    QVERIFY(data.isValid());
    const QString folder = data.filePath(QStringLiteral("spelling"));
    // Both words are made up so that no dictionary should know them; the added one is checked to
    // be unknown first, otherwise its later acceptance would prove nothing.
    const QString added = QStringLiteral("Velnorawort");
    const QString ignored = QStringLiteral("Quxelbrumm");
    {
        // The block ends the first session: the checker's pointer and then the dictionaries go out
        // of scope before the files are looked at, so the rest of the test sees only what was left
        // on disk.
        SpellDictionaries dictionaries(folder);
        const std::shared_ptr<SpellChecker> checker = dictionaries.checker(QStringLiteral("de_DE"));
        QVERIFY(!checker->isCorrect(added));
        const int before = checker->generation();
        QString error;
        QVERIFY2(checker->addToPersonal(added, &error), qPrintable(error));
        checker->ignore(ignored);
        // The number has to rise over the two changes together; the test does not ask by how much,
        // nor which of them raised it.
        QVERIFY(checker->generation() > before);
        QVERIFY(checker->isCorrect(added));
        QVERIFY(checker->isCorrect(ignored));
    }
    QFile file(folder + QStringLiteral("/de_DE.dic"));
    QVERIFY(file.open(QIODevice::ReadOnly));
    // The whole file is compared, one UTF-8 word and a line feed, so an ignored word written by
    // mistake would fail here too.
    QCOMPARE(file.readAll(), added.toUtf8() + '\n');
    // What enchant writes of its own stays in the data folder as well, and programs started
    // later see the environment as it was.
    QVERIFY(QFileInfo::exists(folder + QStringLiteral("/enchant/de_DE.dic")));
    QCOMPARE(qgetenv("ENCHANT_CONFIG_DIR"), environmentBefore);
#ifndef Q_OS_WIN
    // And it is the user's alone, as the whole data folder is, whatever the umask.
    const QFileDevice::Permissions others = QFileDevice::ReadGroup | QFileDevice::WriteGroup |
                                            QFileDevice::ExeGroup | QFileDevice::ReadOther |
                                            QFileDevice::WriteOther | QFileDevice::ExeOther;
    QStringList open;
    // Hidden and system entries are listed as well, because a file left out of the walk would
    // escape the permission check.
    QDirIterator walk(folder, QDir::AllEntries | QDir::NoDotAndDotDot | QDir::Hidden | QDir::System,
                      QDirIterator::Subdirectories);
    // QDirIterator does not return the folder it starts from, so the loop begins with that one by
    // hand; an empty path marks the end of the walk.
    for (QString path = folder; !path.isEmpty(); path = walk.hasNext() ? walk.next() : QString()) {
        // One bit for group or others is enough. Paths are gathered rather than failing at the
        // first, so that the message names them all.
        if (QFileInfo(path).permissions() & others)
            open.append(path);
    }
    QVERIFY2(open.isEmpty(), qPrintable(open.join(QStringLiteral(", "))));
#endif

    // A fresh object on the same folder plays the next start of the program, with no state but the
    // files.
    SpellDictionaries again(folder);
    const std::shared_ptr<SpellChecker> checker = again.checker(QStringLiteral("de_DE"));
    QVERIFY(checker->isCorrect(added));
    QVERIFY(!checker->isCorrect(ignored));
}

void SpellingTest::personalFileOfAStrangeTagIsRefused()
{
    SpellDictionaries dictionaries(QStringLiteral("/data/spelling"));
    QCOMPARE(dictionaries.personalFile(QStringLiteral("en_US")), QStringLiteral("/data/spelling/en_US.dic"));
    // A refusal is an empty path. Simply joined to the folder, this tag would climb out of it and
    // give /etc/passwd.dic.
    QVERIFY(dictionaries.personalFile(QStringLiteral("../../etc/passwd")).isEmpty());
    // An empty tag would otherwise name a file called just ".dic".
    QVERIFY(dictionaries.personalFile(QString()).isEmpty());
}

// A QCoreApplication is enough here, as no widget is created; the moc include below is needed
// because the Q_OBJECT class is defined in this source file.
QTEST_GUILESS_MAIN(SpellingTest)
#include "tst_spelling.moc"
