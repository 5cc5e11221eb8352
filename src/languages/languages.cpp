/*
 * Answers questions about languages from one table: which lexer to create, which name to show, and
 * which language a file name or a first line points to. table() holds the rows, find() searches
 * them by id, and the extension map is derived from them on first use. forFileName() and
 * forFirstLine() return the id of a row, or an empty string when they recognise nothing. Such an
 * id can go straight to createLexer() or displayName(), where an unknown one means no lexer and
 * the name for plain text.
 */
#include "languages/languages.h"

#include "languages/cpplexer.h"
#include "languages/loglexer.h"
#include "languages/powershelllexer.h"
#include "text/logscanner.h"

#include <Qsci/qscilexerbash.h>
#include <Qsci/qscilexerbatch.h>
#include <Qsci/qscilexercmake.h>
#include <Qsci/qscilexercpp.h>
#include <Qsci/qscilexercsharp.h>
#include <Qsci/qscilexercss.h>
#include <Qsci/qscilexerdiff.h>
#include <Qsci/qscilexerhtml.h>
#include <Qsci/qscilexerjava.h>
#include <Qsci/qscilexerjavascript.h>
#include <Qsci/qscilexerjson.h>
#include <Qsci/qscilexerlua.h>
#include <Qsci/qscilexermakefile.h>
#include <Qsci/qscilexermarkdown.h>
#include <Qsci/qscilexerpascal.h>
#include <Qsci/qscilexerperl.h>
#include <Qsci/qscilexerproperties.h>
#include <Qsci/qscilexerpython.h>
#include <Qsci/qscilexerruby.h>
#include <Qsci/qscilexersql.h>
#include <Qsci/qscilexertex.h>
#include <Qsci/qscilexerxml.h>
#include <Qsci/qscilexeryaml.h>

#include <QCoreApplication>
#include <QFileInfo>
#include <QHash>
#include <QRegularExpression>

namespace velnora::Languages {

namespace {

// Gives each lexer class a function of the same signature, so that the table can hold them as
// plain function pointers.
template<class Lexer>
QsciLexer *make(QObject *parent)
{
    return new Lexer(parent);
}

QsciLexer *makeCpp(QObject *parent)
{
    return new CppLexer(parent);
}

// The macro only marks the text for the translation tools. The translation itself happens when
// displayName() is called, so it follows the translator installed at that time; the same goes for
// the names in the table.
const char *const plainTextName = QT_TRANSLATE_NOOP("Languages", "Nur Text");

// Compared with names already in lower case, so an entry with a capital letter would never match.
const QStringList &shellStartupFiles()
{
    static const QStringList names = {
        QStringLiteral(".bashrc"),       QStringLiteral(".profile"),    QStringLiteral(".zshrc"),
        QStringLiteral(".bash_profile"), QStringLiteral(".bash_login"), QStringLiteral(".bash_logout"),
        QStringLiteral(".bash_aliases"), QStringLiteral(".zshenv"),     QStringLiteral(".zprofile"),
        QStringLiteral(".zlogin"),       QStringLiteral("bashrc"),      QStringLiteral("profile"),
    };
    return names;
}

const QHash<QString, QString> &extensionMap()
{
    // Built once from the table: "py pyw pyi" becomes three entries that lead to "python". An
    // extension listed in two rows would go to the later one, as insert() replaces the value.
    static const QHash<QString, QString> map = [] {
        QHash<QString, QString> m;
        for (const LanguageDef &row : table()) {
            const QString id = QString::fromLatin1(row.id);
            const QStringList extensions =
                QString::fromLatin1(row.extensions).split(QLatin1Char(' '), Qt::SkipEmptyParts);
            for (const QString &extension : extensions)
                m.insert(extension, id);
        }
        return m;
    }();
    return map;
}

// "app.log.1", "syslog.2", "messages", "journal.txt": the names logs and their rotations take.
bool isLogFileName(QString name)
{
    // Takes off the numbers of a rotation, several in a row too: "app.log.1" becomes "app.log" and
    // is recognised by its ending.
    static const QRegularExpression rotation(QStringLiteral("(\\.\\d+)+$"));
    name.remove(rotation);
    if (name.endsWith(QLatin1String(".log")))
        return true;
    // Splits at the first dot, which stays with the suffix: "journal.txt" gives "journal" and
    // ".txt".
    const QString stem = name.section(QLatin1Char('.'), 0, 0);
    const QString suffix = name.mid(stem.size());
    static const QStringList names = {QStringLiteral("syslog"), QStringLiteral("messages"),
                                      QStringLiteral("dmesg"), QStringLiteral("journal")};
    const bool known = names.contains(stem) || stem.startsWith(QLatin1String("journal-")) ||
                       stem.startsWith(QLatin1String("journal_"));
    // A known stem alone is not enough: "journal-may.txt" is a log, but "messages.json" is left to
    // its extension.
    return known &&
           (suffix.isEmpty() || suffix == QLatin1String(".txt") || suffix == QLatin1String(".export"));
}

// Only "/" separates path components: an interpreter written with backslashes stays whole.
QString lastComponent(const QString &part)
{
    // Without a slash lastIndexOf() gives -1, so the text is taken from position 0, that is whole.
    // "/usr/bin/Python3" gives "python3".
    return part.mid(part.lastIndexOf(QLatin1Char('/')) + 1).toLower();
}

} // namespace

// The list is static and does not change, so pointers to its rows stay valid. A row holds the id,
// the name to show, the lexer factory, the extensions separated by spaces, and the marks for a
// line comment and for the start and end of a block comment, with empty strings where none is
// given. Extensions must be in lower case, because forFileName() lowercases the name before
// looking them up.
const QList<LanguageDef> &table()
{
    static const QList<LanguageDef> rows = {
        {"cpp",
         QT_TRANSLATE_NOOP("Languages", "C / C++ (auch Rust, Go, Swift, Kotlin)"),
         makeCpp,
         "c cc cpp cxx h hh hpp hxx ino rs go swift kt kts m mm",
         {"//", "/*", "*/"}},
        {"csharp", QT_TRANSLATE_NOOP("Languages", "C#"), make<QsciLexerCSharp>, "cs", {"//", "/*", "*/"}},
        {"java", QT_TRANSLATE_NOOP("Languages", "Java"), make<QsciLexerJava>, "java", {"//", "/*", "*/"}},
        {"javascript",
         QT_TRANSLATE_NOOP("Languages", "JavaScript / TypeScript"),
         make<QsciLexerJavaScript>,
         "js mjs cjs jsx ts tsx",
         {"//", "/*", "*/"}},
        {"python",
         QT_TRANSLATE_NOOP("Languages", "Python"),
         make<QsciLexerPython>,
         "py pyw pyi",
         {"#", "", ""}},
        {"html",
         QT_TRANSLATE_NOOP("Languages", "HTML / PHP"),
         make<QsciLexerHTML>,
         "html htm xhtml php phtml",
         {"", "<!--", "-->"}},
        {"xml",
         QT_TRANSLATE_NOOP("Languages", "XML"),
         make<QsciLexerXML>,
         "xml xsl xslt svg ui qrc plist csproj vcxproj props targets",
         {"", "<!--", "-->"}},
        {"css",
         QT_TRANSLATE_NOOP("Languages", "CSS / SCSS"),
         make<QsciLexerCSS>,
         "css scss less",
         {"", "/*", "*/"}},
        {"json", QT_TRANSLATE_NOOP("Languages", "JSON"), make<QsciLexerJSON>, "json jsonc", {"", "", ""}},
        {"bash",
         QT_TRANSLATE_NOOP("Languages", "Shell (Bash)"),
         make<QsciLexerBash>,
         "sh bash zsh ksh",
         {"#", "", ""}},
        {"powershell",
         QT_TRANSLATE_NOOP("Languages", "PowerShell"),
         make<PowerShellLexer>,
         "ps1 psm1 psd1 ps1xml",
         {"#", "<#", "#>"}},
        {"batch", QT_TRANSLATE_NOOP("Languages", "Batch"), make<QsciLexerBatch>, "bat cmd", {"REM", "", ""}},
        {"cmake", QT_TRANSLATE_NOOP("Languages", "CMake"), make<QsciLexerCMake>, "cmake", {"#", "#[[", "]]"}},
        {"diff",
         QT_TRANSLATE_NOOP("Languages", "Diff / Patch"),
         make<QsciLexerDiff>,
         "diff patch",
         {"", "", ""}},
        {"lua", QT_TRANSLATE_NOOP("Languages", "Lua"), make<QsciLexerLua>, "lua", {"--", "--[[", "]]"}},
        {"makefile",
         QT_TRANSLATE_NOOP("Languages", "Makefile"),
         make<QsciLexerMakefile>,
         "mk",
         {"#", "", ""}},
        {"markdown",
         QT_TRANSLATE_NOOP("Languages", "Markdown"),
         make<QsciLexerMarkdown>,
         "md markdown",
         {"", "<!--", "-->"}},
        {"perl", QT_TRANSLATE_NOOP("Languages", "Perl"), make<QsciLexerPerl>, "pl pm", {"#", "", ""}},
        {"ruby", QT_TRANSLATE_NOOP("Languages", "Ruby"), make<QsciLexerRuby>, "rb", {"#", "", ""}},
        {"sql", QT_TRANSLATE_NOOP("Languages", "SQL"), make<QsciLexerSQL>, "sql", {"--", "/*", "*/"}},
        {"tex", QT_TRANSLATE_NOOP("Languages", "TeX / LaTeX"), make<QsciLexerTeX>, "tex sty", {"%", "", ""}},
        {"yaml", QT_TRANSLATE_NOOP("Languages", "YAML"), make<QsciLexerYAML>, "yml yaml", {"#", "", ""}},
        {"props",
         QT_TRANSLATE_NOOP("Languages", "INI / Properties"),
         make<QsciLexerProperties>,
         "ini cfg conf properties toml desktop",
         {"#", "", ""}},
        {"pascal",
         QT_TRANSLATE_NOOP("Languages", "Pascal"),
         make<QsciLexerPascal>,
         "pas pp dpr",
         {"//", "{", "}"}},
        {"log", QT_TRANSLATE_NOOP("Languages", "Protokoll"), make<LogLexer>, "log", {"", "", ""}},
    };
    return rows;
}

// The row belongs to the table and must not be deleted. An unknown or empty id gives null, which
// callers have to check.
const LanguageDef *find(const QString &id)
{
    for (const LanguageDef &row : table()) {
        if (id == QLatin1String(row.id))
            return &row;
    }
    return nullptr;
}

QsciLexer *createLexer(const QString &id, QObject *parent)
{
    const LanguageDef *row = find(id);
    // The lexer is a new object on each call and, as a QObject, is deleted along with the parent
    // if one is given.
    return row ? row->createLexer(parent) : nullptr;
}

QString displayName(const QString &id)
{
    const LanguageDef *row = find(id);
    // The context "Languages" must be the one used in the table's macros, or no translation is
    // found.
    return QCoreApplication::translate("Languages", row ? row->displayName : plainTextName);
}

QString shortName(const QString &id)
{
    // Only names that list the languages a lexer also serves need a shorter form.
    if (id == QLatin1String("cpp"))
        return QCoreApplication::translate("Languages", "C / C++");
    return displayName(id);
}

QList<QPair<QString, QString>> menuEntries()
{
    QList<QPair<QString, QString>> entries;
    // The entries come in the order of the rows. Plain text has no row and so is not among them.
    for (const LanguageDef &row : table())
        entries.append(
            {QString::fromLatin1(row.id), QCoreApplication::translate("Languages", row.displayName)});
    return entries;
}

QString forFileName(const QString &path)
{
    const QString name = QFileInfo(path).fileName().toLower();
    if (name.isEmpty())
        return {};
    // Whole names are checked before the extension, which would mislead here: "cmakelists.txt"
    // would be looked up as "txt".
    if (name == QLatin1String("cmakelists.txt"))
        return QStringLiteral("cmake");
    if (name == QLatin1String("makefile") || name == QLatin1String("gnumakefile"))
        return QStringLiteral("makefile");
    if (shellStartupFiles().contains(name))
        return QStringLiteral("bash");
    // Has to come before the extension too: the suffix of "syslog.2" is "2", which no row lists.
    if (isLogFileName(name))
        return QStringLiteral("log");
    // Only the part after the last dot counts: "main.test.cpp" is looked up as "cpp". An extension
    // that is not in the map gives an empty id.
    return extensionMap().value(QFileInfo(name).suffix());
}

QString forFirstLine(const QString &line)
{
    // Without "#!" only a log is recognised from its text. The UTF-8 bytes are kept in a variable
    // because the scanner gets a pointer to them.
    if (!line.startsWith(QLatin1String("#!"))) {
        const QByteArray utf8 = line.toUtf8();
        return LogScanner::looksLikeLog(utf8.constData(), utf8.size()) ? QStringLiteral("log") : QString();
    }
    static const QRegularExpression whiteSpace(QStringLiteral("\\s+"));
    // Blanks after "#!" are allowed, so "#! /bin/sh -e" gives "/bin/sh" and "-e". A line with
    // nothing but "#!" leaves no parts, and first() must not be called then.
    const QStringList parts = line.mid(2).trimmed().split(whiteSpace, Qt::SkipEmptyParts);
    if (parts.isEmpty())
        return {};

    QString interpreter = lastComponent(parts.first());
    // env only starts another program, whose name follows its options and variable assignments.
    // "#!/usr/bin/env -S LANG=C python3 -u" passes over "-S" and "LANG=C" and takes "python3".
    if (interpreter == QLatin1String("env")) {
        interpreter.clear();
        for (qsizetype i = 1; i < parts.size(); ++i) {
            const QString &part = parts.at(i);
            if (part.startsWith(QLatin1Char('-')) || part.contains(QLatin1Char('=')))
                continue;
            interpreter = lastComponent(part);
            // The first word left is the program; those after it are its arguments. If there is
            // none, the interpreter stays empty and matches nothing below.
            break;
        }
    }

    static const QStringList shells = {QStringLiteral("sh"),  QStringLiteral("bash"), QStringLiteral("dash"),
                                       QStringLiteral("ash"), QStringLiteral("ksh"),  QStringLiteral("zsh")};
    // Shells are compared by their whole name, as a prefix as short as "sh" would take in
    // unrelated programs.
    if (shells.contains(interpreter))
        return QStringLiteral("bash");
    if (interpreter == QLatin1String("pwsh") || interpreter == QLatin1String("powershell"))
        return QStringLiteral("powershell");
    // Compared by prefix from here to Lua, since these names often carry a version: "python3.11"
    // still gives "python", and "luajit" gives "lua".
    if (interpreter.startsWith(QLatin1String("python")))
        return QStringLiteral("python");
    if (interpreter.startsWith(QLatin1String("perl")))
        return QStringLiteral("perl");
    if (interpreter.startsWith(QLatin1String("ruby")))
        return QStringLiteral("ruby");
    if (interpreter.startsWith(QLatin1String("lua")))
        return QStringLiteral("lua");
    if (interpreter == QLatin1String("node") || interpreter == QLatin1String("nodejs") ||
        interpreter == QLatin1String("deno") || interpreter == QLatin1String("bun"))
        return QStringLiteral("javascript");
    return {};
}

} // namespace velnora::Languages
