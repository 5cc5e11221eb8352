/*
 * Connects QScintilla's styling requests to the PowerShell scanner. A request is widened to the
 * start of its line, the state there is worked out from styles already in the document, the
 * scanner fills a buffer with one style per byte, and the buffer is sent back in one message. This
 * depends on the text before the line having been styled already. The word sets at the end are
 * what the scanner looks words up in.
 */
#include "languages/powershelllexer.h"

#include "languages/powershellscanner.h"

#include <Qsci/qsciscintilla.h>

#include <QColor>
#include <QFont>

namespace velnora {

namespace {

// Reserves room for the whole list first, so the set does not rehash while it is being filled.
QSet<QByteArray> makeSet(std::initializer_list<const char *> words)
{
    QSet<QByteArray> set;
    set.reserve(qsizetype(words.size()));
    for (const char *word : words)
        set.insert(QByteArray(word));
    return set;
}

} // namespace

PowerShellLexer::PowerShellLexer(QObject *parent)
    : QsciLexerCustom(parent)
{
}

PowerShellLexer::~PowerShellLexer() = default;

const char *PowerShellLexer::language() const
{
    return "PowerShell";
}

// QScintilla takes an empty description to mean that the style does not exist, so a value added to
// Style needs a case here as well.
QString PowerShellLexer::description(int style) const
{
    switch (style) {
    case Default:
        return QStringLiteral("Default");
    case Comment:
        return QStringLiteral("Comment");
    case Keyword:
        return QStringLiteral("Keyword");
    case String:
        return QStringLiteral("String");
    case Number:
        return QStringLiteral("Number");
    case Variable:
        return QStringLiteral("Variable");
    case Operator:
        return QStringLiteral("Operator");
    case Function:
        return QStringLiteral("Function (cmdlet)");
    case Type:
        return QStringLiteral("Type");
    case BlockComment:
        return QStringLiteral("Block comment");
    case HereString:
        return QStringLiteral("Here-string");
    case Parameter:
        return QStringLiteral("Parameter");
    default:
        return {};
    }
}

// Block comments share the colour of line comments, and here-strings that of strings. They are
// still separate styles because styleText reads them back to find out what is open at a line's
// start.
QColor PowerShellLexer::defaultColor(int style) const
{
    switch (style) {
    case Comment:
    case BlockComment:
        return QColor(0, 128, 0);
    case Keyword:
        return QColor(0, 0, 255);
    case String:
    case HereString:
        return QColor(163, 21, 21);
    case Number:
        return QColor(9, 134, 88);
    case Variable:
        return QColor(0, 16, 128);
    case Operator:
        return QColor(96, 96, 96);
    case Function:
        return QColor(121, 94, 38);
    case Type:
        return QColor(38, 127, 153);
    case Parameter:
        return QColor(128, 64, 0);
    default:
        return QColor(0, 0, 0);
    }
}

QFont PowerShellLexer::defaultFont(int style) const
{
    QFont font = QsciLexerCustom::defaultFont(style);
    if (style == Keyword)
        font.setWeight(QFont::Bold);
    return font;
}

namespace {

// The quote of the here-string that is open where the given line starts: its opener starts
// the here-string run at the end of the nearest line back on which that run does not reach
// back to the line's start. A line may close one here-string and open another, so the style
// at a line's start alone cannot tell. One style lookup per line of the here-string, then a
// few per byte of the opener's line.
char hereStringQuote(QsciScintilla *sci, int line)
{
    const auto styleAt = [sci](long pos) {
        return int(sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, pos));
    };
    const auto lineStart = [sci](int l) {
        return long(sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, l));
    };
    for (int opener = line - 1;; --opener) {
        const long first = lineStart(opener);
        // Begins at the last byte of the line, its line end, which belongs to the run when a
        // here-string is open there. For the line $x = @" that is offset 7; the loop walks back to
        // the "@" at 5, because the blank at 4 has another style, and the quote is read at 6.
        long pos = lineStart(opener + 1) - 1;
        while (pos > first && styleAt(pos - 1) == PowerShellLexer::HereString)
            --pos;
        if (pos > first || opener == 0 || styleAt(first - 1) != PowerShellLexer::HereString)
            return char(sci->SendScintilla(QsciScintillaBase::SCI_GETCHARAT, pos + 1));
    }
}

} // namespace

// Scanning from the line's start instead of from start keeps a token from being entered in its
// middle. The bytes between the two are styled again.
void PowerShellLexer::styleText(int start, int end)
{
    QsciScintilla *sci = editor();
    if (!sci || start >= end)
        return;

    const int line = int(sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
    const int lineStart = int(sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    const int n = end - lineStart;
    if (n <= 0)
        return;

    // One byte more than the range, because SCI_GETTEXTRANGE appends a terminating zero.
    QByteArray text(n + 1, '\0');
    sci->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, long(lineStart), long(end), text.data());
    // The scanner writes only the runs it recognises, so blanks and ordinary words keep this
    // value.
    QByteArray styles(n, char(Default));

    auto mode = PowerShellScanner::Mode::Normal;
    if (lineStart >= 1) {
        // The byte before a line is the previous line's end. Open block comments and here-strings
        // colour that byte too, while after a closed one it has the default style, so "<# a #>"
        // with a line break leaves the next line in normal mode.
        const int before = int(sci->SendScintilla(QsciScintillaBase::SCI_GETSTYLEAT, lineStart - 1));
        if (before == BlockComment)
            mode = PowerShellScanner::Mode::InBlockComment;
        else if (before == HereString)
            mode = hereStringQuote(sci, line) == '"' ? PowerShellScanner::Mode::InDoubleHereString
                                                     : PowerShellScanner::Mode::InSingleHereString;
    }

    PowerShellScanner::scan(text.constData(), n, mode, styles.data());

    // One call for the whole range: the component stores the same runs as a setStyling call
    // per run would, without a round trip through it for every token (a script holds about
    // one run per four bytes).
    startStyling(lineStart);
    // Styles are applied from the position set by startStyling, so that call has to come first.
    sci->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<unsigned long>(n),
                       styles.constData());
}

const QSet<QByteArray> &PowerShellLexer::keywordSet()
{
    static const QSet<QByteArray> set = makeSet({
        "begin",    "break",   "catch",    "class",    "continue", "data",     "do",           "dynamicparam",
        "else",     "elseif",  "end",      "enum",     "exit",     "filter",   "finally",      "for",
        "foreach",  "from",    "function", "hidden",   "if",       "in",       "inlinescript", "param",
        "parallel", "process", "return",   "sequence", "static",   "switch",   "throw",        "trap",
        "try",      "until",   "using",    "var",      "while",    "workflow",
    });
    return set;
}

// Stored without the leading dash and without case prefixes, which isOperatorWord takes off
// itself.
const QSet<QByteArray> &PowerShellLexer::operatorWordSet()
{
    static const QSet<QByteArray> set = makeSet({
        "eq",    "ne",       "gt",       "ge",          "lt",   "le",    "like",    "notlike",
        "match", "notmatch", "contains", "notcontains", "in",   "notin", "replace", "split",
        "join",  "and",      "or",       "not",         "xor",  "is",    "isnot",   "as",
        "f",     "band",     "bor",      "bxor",        "bnot", "shl",   "shr",
    });
    return set;
}

// A word from this set colours a command only when a dash and a letter follow it. Some entries,
// such as "foreach" and "switch", are keywords as well; the scanner decides by what follows.
const QSet<QByteArray> &PowerShellLexer::verbSet()
{
    static const QSet<QByteArray> set = makeSet({
        "add",     "clear",       "close",     "compare",    "complete", "compress", "connect",
        "convert", "convertfrom", "convertto", "copy",       "debug",    "disable",  "disconnect",
        "enable",  "enter",       "exit",      "expand",     "export",   "find",     "foreach",
        "format",  "get",         "grant",     "group",      "hide",     "import",   "initialize",
        "install", "invoke",      "join",      "limit",      "lock",     "measure",  "merge",
        "mount",   "move",        "new",       "open",       "optimize", "out",      "ping",
        "pop",     "push",        "read",      "receive",    "register", "remove",   "rename",
        "repair",  "request",     "reset",     "resolve",    "restart",  "restore",  "resume",
        "revoke",  "save",        "search",    "select",     "send",     "set",      "show",
        "skip",    "sort",        "split",     "start",      "step",     "stop",     "submit",
        "suspend", "switch",      "sync",      "tee",        "test",     "trace",    "unblock",
        "undo",    "uninstall",   "unlock",    "unregister", "update",   "use",      "wait",
        "watch",   "where",       "write",
    });
    return set;
}

// The word must already be in lower case. The plain lookup comes first because "contains" and
// "isnot" begin with a prefix letter that belongs to them; "ceq" fails it and is then found as
// "eq".
bool PowerShellLexer::isOperatorWord(const QByteArray &word)
{
    const QSet<QByteArray> &set = operatorWordSet();
    if (set.contains(word))
        return true;
    // With a minimum of three bytes the one-letter operator "f" takes no prefix, so "if" is not
    // read as an operator.
    if (word.size() >= 3 && (word.at(0) == 'c' || word.at(0) == 'i'))
        return set.contains(QByteArray::fromRawData(word.constData() + 1, word.size() - 1));
    return false;
}

} // namespace velnora
