/*
 * Tests the table of languages and what is looked up from it: a language by file name or first
 * line, its display name, and its lexer. Languages are passed around as short string ids, and an
 * empty id means that nothing was recognised. The table tests fix the order and the extensions,
 * while the data rows give one input each with the id, name or lexer class it has to lead to. A
 * new language therefore needs changes in several places here: the ordered list, the two totals
 * and the lexer rows.
 */
#include "languages/languages.h"
#include "languages/powershelllexer.h"

#include <Qsci/qscilexer.h>
#include <Qsci/qscilexercpp.h>

#include <QCoreApplication>
#include <QSet>
#include <QStandardPaths>
#include <QTest>
#include <QTranslator>

#include <memory>

using namespace velnora;

class LanguagesTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void tableHasTwentyFiveRowsInMenuOrder();
    void extensionsAreDistinctAndEachFindsItsRow();
    void findComparesIdsExactly();
    void forFileName_data();
    void forFileName();
    void forFirstLine_data();
    void forFirstLine();
    void displayNameInGerman_data();
    void displayNameInGerman();
    void displayNameAndMenuInEnglish();
    void createLexer_data();
    void createLexer();
    void cppLexerHasCaseSensitiveKeywords();
};

void LanguagesTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void LanguagesTest::tableHasTwentyFiveRowsInMenuOrder()
{
    // The order is part of what is tested, since the menu lists the languages in the order of the
    // table.
    const QStringList expected = {"cpp",  "csharp",   "java",     "javascript", "python", "html",  "xml",
                                  "css",  "json",     "bash",     "powershell", "batch",  "cmake", "diff",
                                  "lua",  "makefile", "markdown", "perl",       "ruby",   "sql",   "tex",
                                  "yaml", "props",    "pascal",   "log"};
    QStringList ids;
    for (const Languages::LanguageDef &row : Languages::table())
        ids.append(QString::fromLatin1(row.id));
    QCOMPARE(ids, expected);

    const QList<QPair<QString, QString>> entries = Languages::menuEntries();
    QCOMPARE(entries.size(), 25);
    // Only the ids are compared here. The names beside them depend on the installed translation
    // and have tests of their own.
    for (qsizetype i = 0; i < entries.size(); ++i)
        QCOMPARE(entries.at(i).first, expected.at(i));
}

void LanguagesTest::extensionsAreDistinctAndEachFindsItsRow()
{
    // Kept across the rows, so an extension claimed by two languages is caught and not just a
    // repeat within one.
    QSet<QString> seen;
    int count = 0;
    for (const Languages::LanguageDef &row : Languages::table()) {
        const QString extensions = QString::fromLatin1(row.extensions);
        // A doubled, leading or trailing blank would make split() return an empty extension.
        QVERIFY2(!extensions.contains(QLatin1String("  ")) && extensions == extensions.trimmed(), row.id);
        // A row without extensions would still give one empty string here and then fail the
        // lookup, so each row needs at least one.
        for (const QString &extension : extensions.split(QLatin1Char(' '))) {
            ++count;
            QVERIFY2(extension == extension.toLower(), qPrintable(extension));
            QVERIFY2(!extension.contains(QLatin1Char('.')), qPrintable(extension));
            QVERIFY2(!seen.contains(extension),
                     qPrintable(QStringLiteral("duplicate extension ") + extension));
            seen.insert(extension);
            // The extension is put in upper case to show that the lookup ignores case:
            // "/work/file.CPP" has to give "cpp", although the table holds lower case only.
            QCOMPARE(Languages::forFileName(QStringLiteral("/work/file.") + extension.toUpper()),
                     QString::fromLatin1(row.id));
        }
    }
    // The total over all rows. It has to change together with the table, so an extension cannot be
    // lost unnoticed.
    QCOMPARE(count, 83);
}

void LanguagesTest::findComparesIdsExactly()
{
    const Languages::LanguageDef *row = Languages::find(QStringLiteral("powershell"));
    QVERIFY(row);
    // QCOMPARE compares two C strings by their characters, not by their addresses.
    QCOMPARE(row->id, "powershell");
    QVERIFY(!Languages::find(QStringLiteral("PowerShell")));
    QVERIFY(!Languages::find(QStringLiteral("cpp ")));
    QVERIFY(!Languages::find(QString()));
    // "text" has no row, although displayName() and createLexer() take it as an id.
    QVERIFY(!Languages::find(QStringLiteral("text")));
}

void LanguagesTest::forFileName_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("language");

    QTest::newRow("a README without a suffix says nothing") << "README"
                                                            << "";
    QTest::newRow("the name is lower-cased before the suffix is read") << "readme.MD"
                                                                       << "markdown";
    QTest::newRow(".bashrc is a shell start-up file") << "/home/u/.bashrc"
                                                      << "bash";
    QTest::newRow("/etc/profile is a shell start-up file") << "/etc/profile"
                                                           << "bash";
    QTest::newRow("bashrc without a dot is a shell start-up file") << "/etc/bashrc"
                                                                   << "bash";
    QTest::newRow(".zprofile is a shell start-up file") << ".zprofile"
                                                        << "bash";
    QTest::newRow("GNUmakefile is a makefile") << "src/GNUmakefile"
                                               << "makefile";
    QTest::newRow("Makefile is a makefile") << "Makefile"
                                            << "makefile";
    // "makefile" counts only as the whole name. Here the suffix "am" decides, and no language has
    // it.
    QTest::newRow("Makefile.am finds nothing") << "Makefile.am"
                                               << "";
    QTest::newRow("build.mk is a makefile by its suffix") << "build.mk"
                                                          << "makefile";
    QTest::newRow("CMakeLists.txt is found by name") << "/src/CMakeLists.txt"
                                                     << "cmake";
    QTest::newRow("any other txt finds nothing") << "notes.txt"
                                                 << "";
    // The suffix is "gz". The "tar" before it is not tried.
    QTest::newRow("only the last suffix counts") << "archive.tar.gz"
                                                 << "";
    QTest::newRow("a Qt Designer form is XML") << "view.ui"
                                               << "xml";
    QTest::newRow("a Qt resource file is XML") << "app.qrc"
                                               << "xml";
    QTest::newRow("a Visual Studio project is XML") << "Project.vcxproj"
                                                    << "xml";
    QTest::newRow("TOML counts as properties") << "settings.toml"
                                               << "props";
    QTest::newRow("a desktop entry counts as properties") << "app.desktop"
                                                          << "props";
    QTest::newRow("a C header is C++") << "header.h"
                                       << "cpp";
    QTest::newRow("Rust is coloured as C++") << "main.rs"
                                             << "cpp";
    QTest::newRow("an upper-case PowerShell suffix") << "C:/Scripts/Deploy.PS1"
                                                     << "powershell";
    QTest::newRow("a second dot before the suffix") << "button.test.ts"
                                                    << "javascript";
    QTest::newRow("a path that ends in a separator has no name") << "/home/u/"
                                                                 << "";
    QTest::newRow("an empty path") << ""
                                   << "";
    QTest::newRow("a name ending in a dot has an empty suffix") << "odd."
                                                                << "";
    // The suffix is "bak", so the start-up file name in front of it no longer counts.
    QTest::newRow("a start-up file name with a suffix is looked up by suffix") << ".bashrc.bak"
                                                                               << "";
    QTest::newRow("a log") << "/var/log/app.LOG"
                           << "log";
    // The number at the end is passed over, which leaves "app.log" to decide. The row after this
    // one has two such numbers.
    QTest::newRow("a rotated log") << "/var/log/app.log.1"
                                   << "log";
    QTest::newRow("a log rotated twice over") << "kern.log.2.1"
                                              << "log";
    QTest::newRow("syslog") << "/var/log/syslog"
                            << "log";
    QTest::newRow("a rotated syslog") << "/var/log/syslog.3"
                                      << "log";
    QTest::newRow("messages") << "/var/log/messages"
                              << "log";
    // The name wins over the suffix here, as "notes.txt" above finds nothing.
    QTest::newRow("a journal export") << "journal.txt"
                                      << "log";
    QTest::newRow("a dated journal export") << "journal-2027-01-03.export"
                                            << "log";
    // "messages" is a log only without a suffix of another kind. With ".json" the extension
    // decides.
    QTest::newRow("a message catalogue stays JSON") << "messages.json"
                                                    << "json";
    // Passing over the number leaves "notes.txt", which finds nothing either: a number alone does
    // not make a log.
    QTest::newRow("a numbered text is no log") << "notes.txt.1"
                                               << "";
    // The suffix has to be "log" after a dot. The last letters of a name are not enough.
    QTest::newRow("a word that ends in log is no log") << "changelog"
                                                       << "";
}

void LanguagesTest::forFileName()
{
    QFETCH(QString, path);
    QFETCH(QString, language);
    QCOMPARE(Languages::forFileName(path), language);
}

void LanguagesTest::forFirstLine_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("language");

    QTest::newRow("env python3") << "#!/usr/bin/env python3"
                                 << "python";
    // After env, "-S" begins with a dash and "VAR=1" holds an equals sign, so "node" is the first
    // word that can be the interpreter. What follows it is ignored.
    QTest::newRow("env -S skips options and assignments") << "#!/usr/bin/env -S VAR=1 node --flag"
                                                          << "javascript";
    QTest::newRow("env with several assignments") << "#!/usr/bin/env A=1 B=2 ruby"
                                                  << "ruby";
    QTest::newRow("plain sh") << "#!/bin/sh"
                              << "bash";
    QTest::newRow("dash is a shell") << "#!/bin/dash -e"
                                     << "bash";
    QTest::newRow("zsh through env") << "#!/usr/bin/env zsh"
                                     << "bash";
    QTest::newRow("white space after #! is trimmed") << "#! /usr/bin/perl -w"
                                                     << "perl";
    // Splitting at blanks alone would leave "env" and "lua5.4" in one piece.
    QTest::newRow("tabs separate the parts too") << "#!/usr/bin/env\tlua5.4"
                                                 << "lua";
    QTest::newRow("luajit begins with lua") << "#!/usr/local/bin/luajit"
                                            << "lua";
    // A version may follow the name, so python and lua are matched by how the word begins.
    QTest::newRow("python3.12 begins with python") << "#!/usr/bin/python3.12"
                                                   << "python";
    QTest::newRow("the interpreter is lower-cased") << "#!/usr/bin/PWSH"
                                                    << "powershell";
    QTest::newRow("powershell by its long name") << "#!/opt/microsoft/powershell"
                                                 << "powershell";
    // Unlike python and lua, pwsh has to match as a whole word.
    QTest::newRow("pwsh with a suffix is not pwsh") << "#!/usr/bin/pwsh7"
                                                    << "";
    QTest::newRow("node") << "#!/usr/bin/node"
                          << "javascript";
    QTest::newRow("deno through env") << "#!/usr/bin/env deno run"
                                      << "javascript";
    QTest::newRow("bun") << "#!/usr/bin/bun"
                         << "javascript";
    QTest::newRow("nodejs") << "#!/usr/bin/nodejs"
                            << "javascript";
    QTest::newRow("env with nothing after it") << "#!/usr/bin/env"
                                               << "";
    // With the options skipped no word is left, and the answer is empty rather than "env".
    QTest::newRow("env with only options") << "#!/usr/bin/env -S -i"
                                           << "";
    QTest::newRow("only the two marker characters") << "#!"
                                                    << "";
    QTest::newRow("a space between # and ! is no shebang") << "# !/bin/sh"
                                                           << "";
    QTest::newRow("an ordinary comment") << "# bash is great"
                                         << "";
    QTest::newRow("an unknown interpreter") << "#!/usr/bin/awk -f"
                                            << "";
    // Only "/" separates folders, so the whole path is taken as the interpreter's name, and it
    // begins with "c:" and not with "python".
    QTest::newRow("backslashes do not separate components") << "#!C:\\Python\\python.exe"
                                                            << "";
    // For the same reason the name here is "python\bin", which does begin with "python".
    QTest::newRow("a backslash path that still begins with a known name") << "#!python\\bin"
                                                                          << "python";
    QTest::newRow("an empty line") << ""
                                   << "";
    // Without "#!" the line can still be recognised as a log by the time at its start.
    QTest::newRow("a line that starts with a timestamp is a log") << "2027-01-03 21:04:05,123 INFO started"
                                                                  << "log";
    QTest::newRow("a syslog line is a log") << "Jan  3 21:04:05 host cron[1]: x"
                                            << "log";
    // A word like "Error" at the start is not enough to make a line a log.
    QTest::newRow("a sentence is no log") << "Error handling is described below."
                                          << "";
}

void LanguagesTest::forFirstLine()
{
    QFETCH(QString, line);
    QFETCH(QString, language);
    QCOMPARE(Languages::forFirstLine(line), language);
}

void LanguagesTest::displayNameInGerman_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("name");

    // An empty id, "text" and an id without a row all fall back to the same name, so a caller need
    // not check the id first.
    QTest::newRow("automatic shows plain text") << ""
                                                << "Nur Text";
    QTest::newRow("text shows plain text") << "text"
                                           << "Nur Text";
    QTest::newRow("an unknown id shows plain text") << "cobol"
                                                    << "Nur Text";
    QTest::newRow("sql") << "sql"
                         << "SQL";
    QTest::newRow("cpp") << "cpp"
                         << "C / C++ (auch Rust, Go, Swift, Kotlin)";
    QTest::newRow("props") << "props"
                           << "INI / Properties";
}

void LanguagesTest::displayNameInGerman()
{
    QFETCH(QString, id);
    QFETCH(QString, name);
    // No translator is installed here, so these are the texts as the program has them before
    // translation.
    QCOMPARE(Languages::displayName(id), name);
}

void LanguagesTest::displayNameAndMenuInEnglish()
{
    QTranslator translator;
    // The translation comes from the resources built into the test program. If it were not there,
    // the German names would come back and the comparisons fail.
    QVERIFY(translator.load(QStringLiteral(":/i18n/velnora_en.qm")));
    QCoreApplication::installTranslator(&translator);
    // The texts are fetched while the translator is installed and compared once it is gone, so the
    // other tests see German again.
    const QString plain = Languages::displayName(QStringLiteral("text"));
    const QString automatic = Languages::displayName(QString());
    const QString cpp = Languages::displayName(QStringLiteral("cpp"));
    const QList<QPair<QString, QString>> entries = Languages::menuEntries();
    QCoreApplication::removeTranslator(&translator);

    QCOMPARE(plain, QStringLiteral("Plain text"));
    QCOMPARE(automatic, QStringLiteral("Plain text"));
    QCOMPARE(cpp, QStringLiteral("C / C++ (also Rust, Go, Swift, Kotlin)"));
    // The menu shows the same translated name as displayName(). "cpp" is the first row of the
    // table.
    QCOMPARE(entries.first().second, cpp);
    // Index 10 is the eleventh row, counted from zero. It moves if a language is put in before
    // PowerShell.
    QCOMPARE(entries.at(10), qMakePair(QStringLiteral("powershell"), QStringLiteral("PowerShell")));
}

void LanguagesTest::createLexer_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<QString>("className");

    // The class names are those of the meta-object, so they include the namespace. A class of the
    // program's own needs Q_OBJECT, or the name of its base class would come back.
    const QList<QPair<const char *, const char *>> rows = {
        {"cpp", "velnora::CppLexer"},
        {"csharp", "QsciLexerCSharp"},
        {"java", "QsciLexerJava"},
        {"javascript", "QsciLexerJavaScript"},
        {"python", "QsciLexerPython"},
        {"html", "QsciLexerHTML"},
        {"xml", "QsciLexerXML"},
        {"css", "QsciLexerCSS"},
        {"json", "QsciLexerJSON"},
        {"bash", "QsciLexerBash"},
        {"powershell", "velnora::PowerShellLexer"},
        {"batch", "QsciLexerBatch"},
        {"cmake", "QsciLexerCMake"},
        {"diff", "QsciLexerDiff"},
        {"lua", "QsciLexerLua"},
        {"makefile", "QsciLexerMakefile"},
        {"markdown", "QsciLexerMarkdown"},
        {"perl", "QsciLexerPerl"},
        {"ruby", "QsciLexerRuby"},
        {"sql", "QsciLexerSQL"},
        {"tex", "QsciLexerTeX"},
        {"yaml", "QsciLexerYAML"},
        {"props", "QsciLexerProperties"},
        {"pascal", "QsciLexerPascal"},
        {"log", "velnora::LogLexer"},
    };
    for (const auto &[id, className] : rows)
        QTest::newRow(id) << QString::fromLatin1(id) << QString::fromLatin1(className);
    // An empty class name in a row means that createLexer() has to return null.
    QTest::newRow("plain text has no lexer") << "text"
                                             << "";
    QTest::newRow("automatic has no lexer") << ""
                                            << "";
    QTest::newRow("an unknown id has no lexer") << "cobol"
                                                << "";
}

void LanguagesTest::createLexer()
{
    QFETCH(QString, id);
    QFETCH(QString, className);

    // Without a parent the lexer belongs to the caller, and the unique_ptr deletes it.
    std::unique_ptr<QsciLexer> first(Languages::createLexer(id, nullptr));
    if (className.isEmpty()) {
        QVERIFY(!first);
        return;
    }
    QVERIFY(first);
    QCOMPARE(QString::fromLatin1(first->metaObject()->className()), className);
    // Made while the first one is still alive, so different addresses prove that each call gives a
    // new lexer. One shared object would be deleted twice by the two pointers.
    std::unique_ptr<QsciLexer> second(Languages::createLexer(id, nullptr));
    QVERIFY(second && second.get() != first.get());
}

// The lexer is asked through the base class, so the answer has to come from whatever class
// createLexer() picks for "cpp".
void LanguagesTest::cppLexerHasCaseSensitiveKeywords()
{
    std::unique_ptr<QsciLexer> lexer(Languages::createLexer(QStringLiteral("cpp"), nullptr));
    QVERIFY(lexer);
    QVERIFY(lexer->caseSensitive());
}

// Supplies main() and runs the slots in the order they are declared, initTestCase() before the
// tests. Slots ending in _data only supply rows to the test of the same name.
QTEST_MAIN(LanguagesTest)
#include "tst_languages.moc"
