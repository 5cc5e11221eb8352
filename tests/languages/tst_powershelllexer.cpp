/*
 * Checks a PowerShell lexer by running it inside a real Editor and reading back the style number
 * of each byte. A Harness loads raw bytes, triggers styling either through the Scintilla component
 * or by calling styleText directly, and exposes the resulting styles and the end of the styled
 * range. The table-driven tests take their input from the _data function of the same name and
 * build a fresh Harness for each row, so no text or style is carried between rows. Together they
 * cover the static tables, the classification of small snippets, restarts in the middle of
 * multi-line constructs, and completeness and running time on inputs of a megabyte and more.
 * Positions are byte offsets, and ranges are half-open.
 */
#include "editor/editor.h"
#include "languages/powershelllexer.h"

#include <QElapsedTimer>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace velnora;

namespace {

using Sci = QsciScintillaBase;

// An editor showing PowerShell; the text is set as raw bytes so that arbitrary byte
// sequences reach the lexer unchanged.
class Harness
{
public:
    // The lexer is reached through the editor's language override, so the tests exercise the one
    // the editor really installs. If the editor has a lexer of another type, or none, qobject_cast
    // yields null; initTestCase checks for that once.
    Harness()
        : m_editor(std::make_unique<Editor>())
    {
        m_editor->setLanguageOverride(QStringLiteral("powershell"));
        m_lexer = qobject_cast<PowerShellLexer *>(m_editor->lexer());
    }

    Editor *editor() const { return m_editor.get(); }
    PowerShellLexer *lexer() const { return m_lexer; }

    // Clears the old text first, because SCI_ADDTEXT inserts rather than replaces. The length is
    // passed explicitly, so a NUL byte in the data does not end the text early.
    void setBytes(const QByteArray &bytes)
    {
        m_editor->SendScintilla(Sci::SCI_CLEARALL);
        m_editor->SendScintilla(Sci::SCI_ADDTEXT, bytes.size(), bytes.constData());
    }

    int length() const { return int(m_editor->SendScintilla(Sci::SCI_GETLENGTH)); }
    // First byte not yet styled. It equals length() after a complete pass and falls back to the
    // edit position when text is changed, which the restyling tests rely on.
    int endStyled() const { return int(m_editor->SendScintilla(Sci::SCI_GETENDSTYLED)); }
    int styleAt(int pos) const { return int(m_editor->SendScintilla(Sci::SCI_GETSTYLEAT, pos)); }
    int lineStart(int line) const { return int(m_editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, line)); }

    // Styles from the line holding pos to the end, the way the component asks after an edit.
    void colourise(int from = 0) { m_editor->SendScintilla(Sci::SCI_COLOURISE, from, -1); }

    // Sends one message per byte in [from, to), so keep the ranges short on texts of several
    // megabytes. Neighbouring bytes of one construct can then be compared as a whole with a
    // QByteArray filled with one style number.
    QByteArray styles(int from, int to) const
    {
        QByteArray result;
        for (int i = from; i < to; ++i)
            result.append(char(styleAt(i)));
        return result;
    }

private:
    std::unique_ptr<Editor> m_editor;
    // Borrowed from m_editor, which has to outlive any use of it; the Harness never deletes it.
    PowerShellLexer *m_lexer = nullptr;
};

// Repeats unit and cuts the result to exactly size bytes, which may split the last unit or even a
// multi-byte character. For example, "[a " repeated to 1048576 bytes gives 349525 whole units and
// then a single "[". The extra unit.size() in the reservation leaves room for the last append to
// overshoot before the cut.
QByteArray repeatedTo(const QByteArray &unit, int size)
{
    QByteArray bytes;
    bytes.reserve(size + unit.size());
    while (bytes.size() < size)
        bytes.append(unit);
    bytes.truncate(size);
    return bytes;
}

} // namespace

// Qt Test finds the private slots through the meta-object and runs initTestCase before the others.
// A slot ending in _data is not a test itself: it fills the rows for the slot with the same name,
// so the two must be renamed together.
class PowerShellLexerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void stylesMatchTheirDescriptionsColoursAndFonts();
    void wordSetsHoldTheirEntries();
    void isOperatorWord_data();
    void isOperatorWord();
    void classifiesBytes_data();
    void classifiesBytes();
    void restylingFromAMiddleLine_data();
    void restylingFromAMiddleLine();
    void restylingInsideAHereStringOpenedWhereAnotherCloses();
    void stringsAreNotCarriedIntoALaterCall();
    void typeLiteralCandidatesStayLinear_data();
    void typeLiteralCandidatesStayLinear();
    void hostileInputIsStyledCompletely_data();
    void hostileInputIsStyledCompletely();
    void tenMegabyteScriptIsStyledQuickly();
    void doesNothingWithoutAnEditorOrAnEmptyRange();
};

void PowerShellLexerTest::initTestCase()
{
    // Has to come before the first Harness, so that standard paths looked up while an Editor is
    // built already point to the test locations instead of the user's own.
    QStandardPaths::setTestModeEnabled(true);
    // The temporary Harness lives until the end of the full expression, long enough for the null
    // check. When initTestCase fails, Qt Test runs none of the test functions, which keeps the
    // others from dereferencing a null lexer.
    QVERIFY(Harness().lexer());
}

void PowerShellLexerTest::stylesMatchTheirDescriptionsColoursAndFonts()
{
    PowerShellLexer lexer;
    QCOMPARE(lexer.language(), "PowerShell");
    // The namespace is part of the meta-object's class name, so moving the class to another
    // namespace changes this string.
    QCOMPARE(lexer.metaObject()->className(), "velnora::PowerShellLexer");

    const QList<std::tuple<int, QString, QColor>> table = {
        {0, "Default", QColor(0, 0, 0)},          {1, "Comment", QColor(0, 128, 0)},
        {2, "Keyword", QColor(0, 0, 255)},        {3, "String", QColor(163, 21, 21)},
        {4, "Number", QColor(9, 134, 88)},        {5, "Variable", QColor(0, 16, 128)},
        {6, "Operator", QColor(96, 96, 96)},      {7, "Function (cmdlet)", QColor(121, 94, 38)},
        {8, "Type", QColor(38, 127, 153)},        {9, "Block comment", QColor(0, 128, 0)},
        {10, "Here-string", QColor(163, 21, 21)}, {11, "Parameter", QColor(128, 64, 0)},
    };
    const QFont::Weight plainWeight = lexer.defaultFont(PowerShellLexer::Default).weight();
    // Guards the loop below: if the default weight were bold already, the expectation that Keyword
    // alone is bold would hold without proving anything.
    QVERIFY(plainWeight != QFont::Bold);
    for (const auto &[style, description, color] : table) {
        QCOMPARE(lexer.description(style), description);
        QCOMPARE(lexer.defaultColor(style), color);
        const QFont::Weight weight = style == PowerShellLexer::Keyword ? QFont::Bold : plainWeight;
        QCOMPARE(lexer.defaultFont(style).weight(), weight);
    }
    // The table ends at 11, so these numbers lie outside it on both sides. QScintilla takes an
    // empty description to mean that a style number is not used by the language.
    for (int style : {12, 13, 31, 127, -1}) {
        QVERIFY(lexer.description(style).isEmpty());
        QCOMPARE(lexer.defaultColor(style), QColor(0, 0, 0));
    }
}

void PowerShellLexerTest::wordSetsHoldTheirEntries()
{
    // The exact sizes make an accidental loss or addition show up; whoever changes a word list on
    // purpose has to adjust the number here. A word listed twice counts once, since these are
    // sets.
    QCOMPARE(PowerShellLexer::keywordSet().size(), 38);
    QCOMPARE(PowerShellLexer::operatorWordSet().size(), 31);
    QCOMPARE(PowerShellLexer::verbSet().size(), 87);
    for (const QSet<QByteArray> *set :
         {&PowerShellLexer::keywordSet(), &PowerShellLexer::operatorWordSet(), &PowerShellLexer::verbSet()}) {
        // isOperatorWord refuses "EQ" because it does not fold case, so an entry with a capital
        // letter could not be matched by a word that was lowered first.
        for (const QByteArray &word : *set)
            QCOMPARE(word, word.toLower());
    }
    QVERIFY(PowerShellLexer::keywordSet().contains("dynamicparam"));
    QVERIFY(PowerShellLexer::verbSet().contains("convertfrom"));
    QVERIFY(PowerShellLexer::operatorWordSet().contains("bnot"));
}

void PowerShellLexerTest::isOperatorWord_data()
{
    QTest::addColumn<QByteArray>("word");
    QTest::addColumn<bool>("isOperator");

    QTest::newRow("eq") << QByteArray("eq") << true;
    QTest::newRow("the format operator f") << QByteArray("f") << true;
    QTest::newRow("case-sensitive ceq") << QByteArray("ceq") << true;
    QTest::newRow("case-insensitive ilike") << QByteArray("ilike") << true;
    QTest::newRow("cnotmatch") << QByteArray("cnotmatch") << true;
    QTest::newRow("in is an operator itself") << QByteArray("in") << true;
    // Order matters for words that begin with i or c themselves: taking the i off "isnot" leaves
    // "snot", which is no operator, so the whole word has to be looked up as well. The same goes
    // for "in", which would leave "n".
    QTest::newRow("isnot is in the set, not i + snot") << QByteArray("isnot") << true;
    QTest::newRow("c alone is too short") << QByteArray("c") << false;
    // Without a minimum length for the prefix rule, "cf" would be read as c plus the operator "f"
    // and wrongly accepted.
    QTest::newRow("cf has only two bytes") << QByteArray("cf") << false;
    QTest::newRow("a parameter name") << QByteArray("path") << false;
    QTest::newRow("a prefix other than c or i") << QByteArray("xeq") << false;
    QTest::newRow("upper case is not lowered here") << QByteArray("EQ") << false;
    QTest::newRow("the empty word") << QByteArray() << false;
}

void PowerShellLexerTest::isOperatorWord()
{
    QFETCH(QByteArray, word);
    QFETCH(bool, isOperator);
    QCOMPARE(PowerShellLexer::isOperatorWord(word), isOperator);
}

// Each row names one span of one source and the style expected there; bytes outside the span are
// not compared. Several rows share a source to check neighbouring spans. Offsets count UTF-8
// bytes, so "$grüße" is 8 long: four ASCII bytes and two for each of ü and ß.
void PowerShellLexerTest::classifiesBytes_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("from");
    QTest::addColumn<int>("to");
    QTest::addColumn<int>("style");

    // The int parameter turns the enumerator into a plain int before it is streamed, which is
    // needed because the column is declared as int and Qt Test checks the type.
    const auto row = [](const char *name, const QByteArray &source, int from, int to, int style) {
        QTest::newRow(name) << source << from << to << style;
    };
    using S = PowerShellLexer;

    row("a line comment runs to its line feed", "# a <# b\nx", 0, 8, S::Comment);
    row("a <# inside a line comment opens nothing", "# a <# b\nx", 8, 10, S::Default);
    row("a block comment includes its closing pair", "<# c #> $v", 0, 7, S::BlockComment);
    row("text after a block comment is scanned normally", "<# c #> $v", 8, 10, S::Variable);
    row("the line feed after a closed block comment is default", "<# c #>\n$v", 7, 8, S::Default);
    row("the line after a closed block comment is normal", "<# c #>\n$v", 8, 10, S::Variable);
    row("a block comment spans lines", "<# a\nb\nc #>x", 0, 11, S::BlockComment);
    row("a lone <# runs to the end", "x <# y\n$z", 2, 9, S::BlockComment);
    // An opener counts as a here-string only if nothing but blanks follows it on its line. With x
    // behind the quote, the at sign is left in Default and the quote begins an ordinary string.
    row("an at sign before a quote and text gets no style", "@'x'", 0, 1, S::Default);
    row("the quote after it starts an ordinary string", "@'x'", 1, 4, S::String);
    row("a here-string is closed by its own quote", "@\"\nab\n\"@\nx", 0, 8, S::HereString);
    row("the line feed after the closer is default", "@\"\nab\n\"@\nx", 8, 10, S::Default);
    row("a double-quoted here-string runs past a single-quoted closer", "@\"\nab\n'@\n\"@\nx", 0, 11,
        S::HereString);
    row("a single-quoted here-string runs past a double-quoted closer", "@'\n\"@ $a\n'@\nx", 0, 11,
        S::HereString);
    row("the text after the real closer is normal", "@\"\n'@\n\"@\n$v", 9, 11, S::Variable);
    // The closer must stand at the very start of a line. Here a blank precedes it, so all 9 bytes,
    // "$v" included, stay in the here-string.
    row("an indented closer does not close", "@'\n '@\n$v", 0, 9, S::HereString);
    row("blanks may follow the opener", "@' \t\r\nx\n'@ $v", 0, 10, S::HereString);
    row("the closer is followed by normal text", "@' \t\r\nx\n'@ $v", 11, 13, S::Variable);
    row("an opener at the end of the text", "x = @'", 4, 6, S::HereString);
    row("a single-quoted string with a doubled quote", "'it''s' x", 0, 7, S::String);
    row("a backtick keeps a double-quoted string open", "\"a`\"b\" x", 0, 6, S::String);
    row("after the closing quote text is default", "\"a`\"b\" x", 6, 8, S::Default);
    row("a doubled double quote stays inside", "\"a\"\"b\"", 0, 6, S::String);
    row("an unterminated string runs to the end", "\"abc\nx", 0, 6, S::String);
    row("an unterminated single-quoted string runs to the end", "'abc", 0, 4, S::String);
    row("a dollar before a parenthesis is an operator", "$(x)", 0, 2, S::Operator);
    row("the word inside $( ) is default", "$(x)", 2, 3, S::Default);
    row("a braced variable includes its closing brace", "${my var} x", 0, 9, S::Variable);
    row("after a braced variable text is default", "${my var} x", 9, 11, S::Default);
    row("a braced variable stops before a line feed", "${ab\ncd", 0, 4, S::Variable);
    row("the line feed after an open brace is default", "${ab\ncd", 4, 5, S::Default);
    row("a scope prefix belongs to the variable", "$env:Path = 1", 0, 9, S::Variable);
    // A single colon joins a scope to a name, as in "$env:Path", while two colons are the static
    // member operator. The scan therefore has to look one byte past the first colon before taking
    // it in.
    row("a double colon ends the variable", "$a::b", 0, 2, S::Variable);
    row("the double colon is two operators", "$a::b", 2, 4, S::Operator);
    row("the member after a double colon is a word", "$a::b", 4, 5, S::Default);
    row("$$ is an automatic variable", "$$x", 0, 2, S::Variable);
    row("$? is an automatic variable", "$?x", 0, 2, S::Variable);
    row("$^ is an automatic variable", "$^ ", 0, 2, S::Variable);
    row("the byte after an automatic variable is not part of it", "$$x", 2, 3, S::Default);
    row("a lone dollar is a variable", "$ x", 0, 1, S::Variable);
    row("non-ASCII letters belong to a variable", "$grüße = 1", 0, 8, S::Variable);
    row("-eq is an operator including the dash", "1 -eq 2", 2, 5, S::Operator);
    row("-CEQ is an operator in any case", "-CEQ", 0, 4, S::Operator);
    row("-iLike is an operator", "-iLike", 0, 6, S::Operator);
    row("-f is the format operator", "$a -f $b", 3, 5, S::Operator);
    row("-join is an operator", "-join", 0, 5, S::Operator);
    row("-Path is a parameter", "ls -Path x", 3, 8, S::Parameter);
    // The prefix letters alone are not operators, so after the dash they fall through to the
    // parameter case.
    row("-c alone is a parameter", "-c", 0, 2, S::Parameter);
    row("-i alone is a parameter", "-i", 0, 2, S::Parameter);
    row("the dash of -5 is an operator", "-5", 0, 1, S::Operator);
    row("the digit of -5 is a number", "-5", 1, 2, S::Number);
    row("a dash before a non-ASCII letter is an operator", "-ü", 0, 1, S::Operator);
    row("Get-ChildItem is a cmdlet", "Get-ChildItem x", 0, 13, S::Function);
    row("get-childitem is a cmdlet in lower case", "get-childitem", 0, 13, S::Function);
    row("ForEach-Object is a cmdlet", "ForEach-Object", 0, 14, S::Function);
    // A word, a dash and a noun form one cmdlet token only if the word is in the verb set.
    // Otherwise the word ends at the dash, and "-Bar" is scanned afresh as a parameter.
    row("Foo-Bar has no verb: Foo is default", "Foo-Bar", 0, 3, S::Default);
    row("Foo-Bar has no verb: -Bar is a parameter", "Foo-Bar", 3, 7, S::Parameter);
    row("a verb and a dash at the end are no cmdlet", "Get-", 0, 3, S::Default);
    row("the dash after a lone verb is an operator", "Get-", 3, 4, S::Operator);
    row("a verb before a non-ASCII noun is no cmdlet", "Get-Über", 0, 3, S::Default);
    // The word is both a keyword and a cmdlet verb. What follows decides: "ForEach-Object" is a
    // cmdlet, while "foreach (" is the keyword, so the cmdlet form has to be ruled out first.
    row("foreach alone is a keyword", "foreach ($x in $y)", 0, 7, S::Keyword);
    row("in is a keyword", "foreach ($x in $y)", 12, 14, S::Keyword);
    row("If is a keyword in any case", "If ($a)", 0, 2, S::Keyword);
    row("a keyword with a non-ASCII letter is a plain word", "ifü", 0, 4, S::Default);
    row("a hexadecimal number", "0x1F", 0, 4, S::Number);
    row("a number with an exponent", "1.5e3", 0, 5, S::Number);
    row("a number with a size suffix", "10KB", 0, 4, S::Number);
    row("a range is one number token", "1..10", 0, 5, S::Number);
    row("letters before digits make a word", "abc123", 0, 6, S::Default);
    row("[int] is a type", "[int] $x", 0, 5, S::Type);
    row("a generic type is one type", "[System.Collections.Generic.List[string]]", 0, 41, S::Type);
    row("a type with a comma and a space", "[Dictionary[string, int]]", 0, 25, S::Type);
    // In a type name the backtick is an ordinary byte, unlike in a double-quoted string. The first
    // closing bracket at offset 3 therefore ends the type, and "b]" lies outside it.
    row("a backtick does not escape a closing bracket", "[a`]b]", 0, 4, S::Type);
    row("[0] opens with an operator", "[0]", 0, 1, S::Operator);
    row("[0] holds a number", "[0]", 1, 2, S::Number);
    row("[0] closes with an operator", "[0]", 2, 3, S::Operator);
    row("[a+b] opens with an operator", "[a+b]", 0, 1, S::Operator);
    row("[a+b] holds a plus operator", "[a+b]", 2, 3, S::Operator);
    row("[a+b] closes with an operator", "[a+b]", 4, 5, S::Operator);
    row("a type that does not close before a line feed", "[int\n]", 0, 1, S::Operator);
    // When a bracket finds no partner, just that one byte becomes an operator and scanning goes on
    // behind it. That is how "[b]" at offsets 2 to 4 can still be a type.
    row("an unclosed outer bracket is an operator", "[a[b]", 0, 1, S::Operator);
    row("the closed inner bracket is still a type", "[a[b]", 2, 5, S::Type);
    row("an unclosed inner bracket after a closed one", "[x [y] [z", 7, 8, S::Operator);
    row("the closed bracket between two open ones", "[x [y] [z", 3, 6, S::Type);
    row("an at sign without a quote gets no style", "@(1)", 0, 1, S::Default);
    row("the parenthesis after it is an operator", "@(1)", 1, 2, S::Operator);
    row("a pipe is an operator", "a | b", 2, 3, S::Operator);
    row("a less-than sign alone is an operator", "a < b", 2, 3, S::Operator);
    row("backslash, caret and tilde stay default", "\\^~`", 0, 4, S::Default);
    row("a non-ASCII word is one plain word", "grüße", 0, 7, S::Default);
    // Carriage return, line feed and the pair of both all end a line. Without the lone carriage
    // return, the comment would swallow "$v" as well.
    row("a line comment ends at a lone carriage return", "# a\r$v", 0, 3, S::Comment);
    row("the line after a lone carriage return is normal", "# a\r$v", 4, 6, S::Variable);
    row("a here-string of classic Mac lines closes", "@'\rab\r'@\r$v", 0, 8, S::HereString);
    row("the text after a Mac here-string is normal", "@'\rab\r'@\r$v", 9, 11, S::Variable);
    row("a braced variable ends at a lone carriage return", "${a\r}", 0, 3, S::Variable);
}

void PowerShellLexerTest::classifiesBytes()
{
    QFETCH(QByteArray, source);
    QFETCH(int, from);
    QFETCH(int, to);
    QFETCH(int, style);

    Harness h;
    h.setBytes(source);
    h.colourise();
    // Checked before the styles, because an unstyled byte reads as 0 and would pass for Default.
    QCOMPARE(h.endStyled(), int(source.size()));
    const QByteArray styles = h.styles(0, int(source.size()));
    for (int i = from; i < to; ++i) {
        QVERIFY2(int(styles.at(i)) == style,
                 qPrintable(QStringLiteral("byte %1 of \"%2\" has style %3, not %4")
                                .arg(i)
                                .arg(QString::fromUtf8(source))
                                .arg(int(styles.at(i)))
                                .arg(style)));
    }
}

// All sources end with a closer, one line-end byte and "$v", and everything before that line end
// has carriedStyle; the test's offsets from the end depend on this shape. The insertions hold
// quotes, a dollar, a comment sign or the other kind of closer, which would change the styles if
// the scan restarted in normal mode or with the wrong quote.
void PowerShellLexerTest::restylingFromAMiddleLine_data()
{
    QTest::addColumn<QByteArray>("source");
    QTest::addColumn<int>("editedLine");
    QTest::addColumn<QByteArray>("insertion");
    QTest::addColumn<int>("carriedStyle");

    QTest::newRow("inside a block comment")
        << QByteArray("<# a\nb\nc #>\n$v") << 1 << QByteArray("x \"y ") << int(PowerShellLexer::BlockComment);
    QTest::newRow("inside a here-string")
        << QByteArray("@'\nab\ncd\n'@\n$v") << 2 << QByteArray("$x # ") << int(PowerShellLexer::HereString);
    QTest::newRow("inside a double-quoted here-string, a single-quoted closer added")
        << QByteArray("@\"\nab\ncd\n\"@\n$v") << 2 << QByteArray("'@\n") << int(PowerShellLexer::HereString);
    QTest::newRow("inside a single-quoted here-string, a double-quoted closer added")
        << QByteArray("@'\nab\ncd\n'@\n$v") << 2 << QByteArray("\"@\n") << int(PowerShellLexer::HereString);
    QTest::newRow("inside a block comment of classic Mac lines")
        << QByteArray("<# a\rb\rc #>\r$v") << 1 << QByteArray("x \"y ") << int(PowerShellLexer::BlockComment);
    QTest::newRow("inside a here-string of classic Mac lines")
        << QByteArray("@'\rab\rcd\r'@\r$v") << 2 << QByteArray("$x # ") << int(PowerShellLexer::HereString);
}

void PowerShellLexerTest::restylingFromAMiddleLine()
{
    QFETCH(QByteArray, source);
    QFETCH(int, editedLine);
    QFETCH(QByteArray, insertion);
    QFETCH(int, carriedStyle);

    Harness h;
    h.setBytes(source);
    h.colourise();

    // An edit on the middle line makes the component restyle from that line only.
    const int start = h.lineStart(editedLine);
    // SCI_INSERTTEXT reads up to a terminating NUL, so an insertion must not contain one.
    // Inserting also pulls the styled end back to start, which the next check confirms before the
    // restyle.
    h.editor()->SendScintilla(Sci::SCI_INSERTTEXT, start, insertion.constData());
    QCOMPARE(h.endStyled(), start);
    h.colourise(start);

    const int length = h.length();
    QCOMPARE(h.endStyled(), length);
    // The last three bytes are the line end after the closer and "$v". In the first row, 14 bytes
    // plus 5 inserted make 19, so bytes 0 to 15 must be block comment, byte 16 default, and 17 and
    // 18 a variable. The last two prove that the carried state ends at the closer.
    const int closerEnd = length - 3;
    for (int i = 0; i < closerEnd; ++i)
        QVERIFY2(h.styleAt(i) == carriedStyle, qPrintable(QString::number(i)));
    QCOMPARE(h.styleAt(closerEnd), int(PowerShellLexer::Default));
    QCOMPARE(h.styles(length - 2, length), QByteArray(2, char(PowerShellLexer::Variable)));
}

// The line that closes the double-quoted here-string opens a single-quoted one: a restyle
// from inside the second must take its quote, not the first one's.
void PowerShellLexerTest::restylingInsideAHereStringOpenedWhereAnotherCloses()
{
    Harness h;
    h.setBytes("$a = @\"\nab\n\"@ + @'\ncd\n\"@\nef\n'@\n$v");
    h.colourise();
    const QByteArray whole = h.styles(0, h.length());
    QCOMPARE(h.styleAt(h.lineStart(4)), int(PowerShellLexer::HereString));

    h.lexer()->styleText(h.lineStart(4), h.length());
    QCOMPARE(h.styles(0, h.length()), whole);
}

// In contrast to block comments and here-strings, an ordinary string spans lines only within one
// styleText call. The first pass styles bytes 0 to 6 as one string across the line feed.
void PowerShellLexerTest::stringsAreNotCarriedIntoALaterCall()
{
    Harness h;
    h.setBytes("'a\nb c'\n$v");
    h.colourise();
    QCOMPARE(h.styles(0, 7), QByteArray(7, char(PowerShellLexer::String)));

    // Restarting on the second line scans it in normal mode: its quote opens a new string.
    h.lexer()->styleText(h.lineStart(1), h.length());
    QCOMPARE(h.styleAt(3), int(PowerShellLexer::Default));
    QCOMPARE(h.styleAt(5), int(PowerShellLexer::Default));
    // The restart is at byte 3, so "b c" is plain text and the quote at byte 6, which closed the
    // string before, now opens one that runs over "$v" to the end.
    QCOMPARE(h.styles(6, h.length()), QByteArray(h.length() - 6, char(PowerShellLexer::String)));
}

// headStyles holds the styles of the first four bytes, written as octal escapes: 6 is Operator and
// 0 is Default. The explicit length 4 is required, since the constructor would otherwise stop at
// the first zero byte.
void PowerShellLexerTest::typeLiteralCandidatesStayLinear_data()
{
    QTest::addColumn<QByteArray>("line");
    QTest::addColumn<QByteArray>("headStyles");

    const int size = 1 << 20;
    const QByteArray open = repeatedTo("[a", size);
    QTest::newRow("a megabyte of open brackets") << open << QByteArray("\6\0\6\0", 4);
    // The one closing bracket pairs with the last opening one, so just the final "[a]" is a type
    // and the 524287 brackets before it stay operators.
    QTest::newRow("open brackets with one closing bracket at the end")
        << open + "]" << QByteArray("\6\0\6\0", 4);
    QTest::newRow("open brackets with spaces between")
        << repeatedTo("[a ", size) << QByteArray("\6\0\0\6", 4);
    // The plus sign cannot be part of a type name, so even the innermost bracket fails although a
    // closing one follows.
    QTest::newRow("open brackets, then a bad byte far away")
        << repeatedTo("[a", size) + "+]" << QByteArray("\6\0\6\0", 4);
    // The 1048576 bytes of "[a" hold 524288 opening brackets, matched by size / 2 closing ones.
    // The outermost pair closes at the last byte, so the whole line is one type.
    QTest::newRow("balanced nesting a megabyte deep")
        << repeatedTo("[a", size) + QByteArray(size / 2, ']') << QByteArray(4, char(PowerShellLexer::Type));
}

void PowerShellLexerTest::typeLiteralCandidatesStayLinear()
{
    QFETCH(QByteArray, line);
    QFETCH(QByteArray, headStyles);

    Harness h;
    h.setBytes(line);
    QElapsedTimer timer;
    timer.start();
    h.colourise();
    // Read before the checks, so the time covers the styling pass and not the messages that fetch
    // styles.
    const qint64 ms = timer.elapsed();
    qInfo("%lld ms for %lld bytes", ms, qint64(line.size()));

    QCOMPARE(h.endStyled(), int(line.size()));
    QCOMPARE(h.styles(0, 4), headStyles);
    // A rescan from every inner bracket would take hours on a megabyte.
    QVERIFY2(ms < 20000, qPrintable(QString::number(ms)));
    // Applies to the row with a single closing bracket, the one line ending in "a]". Counted from
    // the end, bytes 3 to 1 are the type "[a]", byte 4 is the preceding word and byte 5 its
    // unmatched bracket.
    if (line.endsWith("a]")) {
        QCOMPARE(h.styles(int(line.size()) - 3, int(line.size())),
                 QByteArray(3, char(PowerShellLexer::Type)));
        QCOMPARE(h.styleAt(int(line.size()) - 4), int(PowerShellLexer::Default));
        QCOMPARE(h.styleAt(int(line.size()) - 5), int(PowerShellLexer::Operator));
    }
}

// lastStyle is the style expected on the final byte, which shows whether an open construct really
// reached the end; -1 leaves that byte unchecked.
void PowerShellLexerTest::hostileInputIsStyledCompletely_data()
{
    QTest::addColumn<QByteArray>("text");
    QTest::addColumn<int>("lastStyle");

    const int size = 1 << 20;
    QTest::newRow("a megabyte line without a line feed")
        << repeatedTo("$x = Get-Item -Path 'a' + [int]\"b\" # c ", size) << -1;
    QTest::newRow("unterminated single-quoted string")
        << "'" + repeatedTo("abc ", size) << int(PowerShellLexer::String);
    // The final backtick has no byte behind it to escape, so the scan must stop at the end of the
    // text instead of stepping past it.
    QTest::newRow("unterminated double-quoted string ending in a backtick")
        << "\"" + repeatedTo("a`\n", size) + "`" << int(PowerShellLexer::String);
    // The blank between # and > keeps the repeated text from forming a closer. In the here-string
    // row the blank before the quote does the same.
    QTest::newRow("a lone block comment opener")
        << "<#" + repeatedTo("text\n# >\n", size) << int(PowerShellLexer::BlockComment);
    QTest::newRow("an unclosed here-string")
        << "@\"\n" + repeatedTo(" \"@ x\n", size) << int(PowerShellLexer::HereString);
    QTest::newRow("an unclosed braced variable")
        << "${" + repeatedTo("x", size) << int(PowerShellLexer::Variable);
    QTest::newRow("a megabyte of quotes") << repeatedTo("'", size) << int(PowerShellLexer::String);
    QTest::newRow("a megabyte of dollar signs") << repeatedTo("$", size) << int(PowerShellLexer::Variable);
    QTest::newRow("a megabyte of dashes and verbs") << repeatedTo("Get-Get-", size) << -1;

    QByteArray high(size, '\0');
    QByteArray random(size, '\0');
    // A fixed seed gives the same bytes on each run, so a failing row can be repeated.
    QRandomGenerator generator(4711);
    for (int i = 0; i < size; ++i) {
        // bounded(0x80) yields 0 to 127, so the values run from 0x80 to 0xFF. Such bytes count as
        // word characters, hence the Default style expected for the last one.
        high[i] = char(0x80 + generator.bounded(0x80));
        random[i] = char(generator.bounded(256));
    }
    QTest::newRow("bytes of 0x80 and above everywhere") << high << int(PowerShellLexer::Default);
    QTest::newRow("random bytes including NUL") << random << -1;
    QTest::newRow("non-ASCII characters in PowerShell syntax")
        << repeatedTo("$grüße = \"€\" + [Ärger]::Ö -ü 日本-語 @'\n😀\n'@ <# ∑ #>\n", size) << -1;
}

void PowerShellLexerTest::hostileInputIsStyledCompletely()
{
    QFETCH(QByteArray, text);
    QFETCH(int, lastStyle);

    Harness h;
    h.setBytes(text);
    // Confirms that the text arrived whole, NUL bytes included, before its length is used as the
    // expected end of styling.
    QCOMPARE(h.length(), int(text.size()));
    QElapsedTimer timer;
    timer.start();
    h.colourise();
    const qint64 ms = timer.elapsed();
    qInfo("%lld ms for %lld bytes", ms, qint64(text.size()));

    QCOMPARE(h.endStyled(), int(text.size()));
    // Samples about a thousand positions per megabyte instead of sending a message for each byte.
    // 997 is prime, so the samples move through the different offsets of a repeated unit.
    // Parameter is the highest style number in use.
    for (int i = 0; i < text.size(); i += 997)
        QVERIFY2(h.styleAt(i) <= PowerShellLexer::Parameter, qPrintable(QString::number(i)));
    if (lastStyle >= 0)
        QCOMPARE(h.styleAt(int(text.size()) - 1), lastStyle);
    QVERIFY2(ms < 20000, qPrintable(QString::number(ms)));
}

void PowerShellLexerTest::tenMegabyteScriptIsStyledQuickly()
{
    // Each unit closes its block comment and here-string and ends with a line feed, so the next
    // one starts in normal mode. Changes must keep that, or the comparison of the first and last
    // unit no longer holds; the checks on bytes 0 to 17 also depend on the opening words.
    const QByteArray unit =
        "function Get-Thing {\n"
        "    param([string]$Path, [int]$Count = 10)\n"
        "    <# block\n       comment #>\n"
        "    $items = Get-ChildItem -Path $Path | Where-Object { $_.Length -gt 1KB }\n"
        "    foreach ($item in $items) { Write-Host \"Item: $($item.Name)\" -ForegroundColor Green }\n"
        "    $text = @'\nhere $string\n'@\n"
        "    return [System.Collections.Generic.List[string]]::new() # done\n"
        "}\n";
    const QByteArray script = repeatedTo(unit, 10 * 1024 * 1024);

    Harness h;
    h.setBytes(script);
    QElapsedTimer timer;
    timer.start();
    h.colourise();
    const qint64 ms = timer.elapsed();
    qInfo("%lld ms for 10 MB", ms);
    QCOMPARE(h.endStyled(), int(script.size()));

    // The last complete unit is styled as the first one: nothing drifted over ten megabytes.
    const int lastUnit = int(script.size() / unit.size() - 1) * int(unit.size());
    QCOMPARE(h.styles(lastUnit, lastUnit + int(unit.size())), h.styles(0, int(unit.size())));
    // "function" takes bytes 0 to 7, byte 8 is the blank, and "Get-Thing" takes bytes 9 to 17.
    QCOMPARE(h.styles(0, 8), QByteArray(8, char(PowerShellLexer::Keyword)));
    QCOMPARE(h.styles(9, 18), QByteArray(9, char(PowerShellLexer::Function)));
    QVERIFY2(ms < 30000, qPrintable(QString::number(ms)));
}

void PowerShellLexerTest::doesNothingWithoutAnEditorOrAnEmptyRange()
{
    PowerShellLexer detached;
    // There is no editor to ask for text, so the call has to return without touching one. Coming
    // back from it is the whole check.
    detached.styleText(0, 10);

    Harness h;
    h.setBytes("$a = 1");
    // An empty range and a reversed one must both leave the styled end at 0.
    h.lexer()->styleText(3, 3);
    h.lexer()->styleText(5, 2);
    QCOMPARE(h.endStyled(), 0);
    // The range begins at the equals sign, yet "$a" before it is expected to be styled too: the
    // lexer has to move back from the requested start to the beginning of the line, since a start
    // in mid-line says nothing about the token it falls into.
    h.lexer()->styleText(3, 6);
    QCOMPARE(h.endStyled(), 6);
    QCOMPARE(h.styles(0, 2), QByteArray(2, char(PowerShellLexer::Variable)));
}

// Supplies main with the application object that the Editor widget needs. The moc include after it
// is required because the Q_OBJECT class is defined in a source file and not in a header.
QTEST_MAIN(PowerShellLexerTest)
#include "tst_powershelllexer.moc"
