/*
 * Checks how a NameMarker child of the editor colours function names and Markdown headings on top
 * of the lexer's styles. A mark is read back through Scintilla's indicator messages, and its value
 * carries the colour itself, so the tests compare that value with the role's colour and with the
 * page. One test walks through a table of short texts on both themes and calls refresh() itself;
 * the other leaves the work to the editor's events and polls, as it follows scrolling and an edit
 * in a text of 3000 lines.
 */
#include "editor/editor.h"
#include "editor/namemarker.h"
#include "editor/syntaxcoloring.h"

#include <Qsci/qscilexer.h>

#include <QStandardPaths>
#include <QTest>

using namespace velnora;

namespace {

using Sci = QsciScintillaBase;

// Unpacks a colour whose red sits in the lowest byte, as Scintilla stores it: 0x0000ff gives pure
// red. Bits above the lowest 24 are masked off, so flag bits in an indicator's value do not
// disturb the result.
QColor fromBgr(long value)
{
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

} // namespace

class NameMarkerTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void namesAndHeadingsTakeTheirRoleColour_data();
    void namesAndHeadingsTakeTheirRoleColour();
    void linesFarBelowTheViewAreMarkedWhenScrolledTo();
};

void NameMarkerTest::namesAndHeadingsTakeTheirRoleColour_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("language");
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("word");
    // The role the word's colour must have: "" for none; "comment"/"string" for a word the
    // lexer gives that role, which stays uncoloured.
    QTest::addColumn<QString>("role");

    for (const bool dark : {true, false}) {
        const char *theme = dark ? "dark: " : "light: ";
        // Returns a reference because the cells of the row are streamed into the QTestData that
        // newRow() made.
        const auto row = [&](const char *name) -> QTestData & {
            return QTest::newRow(qPrintable(theme + QString(name)));
        };
        row("a defined function") << dark << "cpp"
                                  << "int main() {}"
                                  << "main"
                                  << "function";
        row("a call after a space") << dark << "cpp"
                                    << "int x = foo (1);"
                                    << "foo"
                                    << "function";
        row("a method call") << dark << "cpp"
                             << "v.push_back(2);"
                             << "push_back"
                             << "function";
        row("if is a keyword") << dark << "cpp"
                               << "if (x) y();"
                               << "if"
                               << "";
        row("sizeof is a keyword") << dark << "cpp"
                                   << "n = sizeof(int);"
                                   << "sizeof"
                                   << "";
        row("return is a keyword") << dark << "cpp"
                                   << "return (x);"
                                   << "return"
                                   << "";
        row("a plain variable") << dark << "cpp"
                                << "int count = 3;"
                                << "count"
                                << "";
        row("a call in a comment") << dark << "cpp"
                                   << "// call(x)\nint a;"
                                   << "call"
                                   << "comment";
        row("a call in a string") << dark << "cpp"
                                  << "s = \"f(x)\";"
                                  << "f"
                                  << "string";
        row("a Java method") << dark << "java"
                             << "void run() {}"
                             << "run"
                             << "function";
        row("a Markdown heading") << dark << "markdown"
                                  << "# Title\n\ntext"
                                  << "Title"
                                  << "heading";
        row("a second-level heading") << dark << "markdown"
                                      << "## Sub part\n"
                                      << "Sub part"
                                      << "heading";
        row("body text of Markdown") << dark << "markdown"
                                     << "# T\n\nplain words\n"
                                     << "plain"
                                     << "";
    }
}

// The word is marked in its role's colour, which reads on the page and on the caret line; a
// word in a comment or a string, or one that is not a function's name, keeps the lexer's colour.
void NameMarkerTest::namesAndHeadingsTakeTheirRoleColour()
{
    QFETCH(bool, dark);
    QFETCH(QString, language);
    QFETCH(QString, text);
    QFETCH(QString, word);
    QFETCH(QString, role);
    const ThemePalette palette = dark ? darkPalette() : lightPalette();

    Editor editor;
    editor.setLanguageOverride(language);
    editor.setAppearance(palette, editor.font(), ColorProfile());
    editor.setText(text);
    editor.resize(600, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    auto *marker = editor.findChild<NameMarker *>();
    QVERIFY(marker);
    // Marks at once instead of waiting for the editor's events, so the checks below need no
    // polling.
    marker->refresh();

    // Indicators and styles are addressed by byte, hence the search in UTF-8. It finds the first
    // occurrence: push_back in v.push_back(2); starts at 2.
    const long at = text.toUtf8().indexOf(word.toUtf8());
    QVERIFY(at >= 0);
    const int style = int(editor.SendScintilla(Sci::SCI_GETSTYLEAT, at));
    const QString lexerRole = roleForStyle(editor.lexer()->description(style));
    const long value = editor.SendScintilla(Sci::SCI_INDICATORVALUEAT, NameMarker::indicator, at);
    if (role.isEmpty() || role == QLatin1String("comment") || role == QLatin1String("string")) {
        // For a comment or a string the lexer's own role must fit too; a row with an empty role
        // asks only that no mark is set.
        QCOMPARE(lexerRole, role.isEmpty() ? lexerRole : role);
        QCOMPARE(value, 0L);
        return;
    }
    QVERIFY2(value != 0, "the word is not marked");
    // Every character of the word, and nothing right after it.
    const long end = at + word.toUtf8().size();
    // SCI_INDICATOREND gives the position where the run of equal value ends. For main in int
    // main() {} the run starts at 4 and must end at 8, before the bracket.
    QCOMPARE(editor.SendScintilla(Sci::SCI_INDICATOREND, NameMarker::indicator, at), end);
    const QColor color = fromBgr(value);
    if (role == QLatin1String("function")) {
        QCOMPARE(color, roleTextColor(&editor, role));
    } else {
        // A heading's text takes the colour of its "#".
        const int hashStyle = int(editor.SendScintilla(Sci::SCI_GETSTYLEAT, long(text.indexOf('#'))));
        QCOMPARE(color, editor.lexer()->color(hashStyle));
    }
    QVERIFY(color != palette.text);
    // Both backgrounds can lie under a name, the page and the highlighted caret line, so the
    // colour needs a contrast of 4.5 to 1 on each.
    QVERIFY2(contrastRatio(color, palette.bg) >= 4.5, qPrintable(color.name()));
    QVERIFY2(contrastRatio(color, palette.currentLine) >= 4.5, qPrintable(color.name()));
}

// Only the lines around the view are marked; scrolling far down marks the lines shown there,
// and an edit that turns a call into a variable takes its mark away.
void NameMarkerTest::linesFarBelowTheViewAreMarkedWhenScrolledTo()
{
    QString text;
    for (int line = 0; line < 3000; ++line)
        text += QStringLiteral("call_%1(x);\n").arg(line);
    Editor editor;
    editor.setLanguageOverride(QStringLiteral("cpp"));
    editor.setAppearance(darkPalette(), editor.font(), ColorProfile());
    editor.setText(text);
    editor.resize(600, 300);
    editor.show();
    QVERIFY(QTest::qWaitForWindowExposed(&editor));
    // Gives the byte position of the c in call_, so a value other than 0 there tells that the
    // line's name is marked.
    const auto positionOfLine = [&](long line) {
        return editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line);
    };
    QTRY_VERIFY(editor.SendScintilla(Sci::SCI_INDICATORVALUEAT, NameMarker::indicator, positionOfLine(1)) !=
                0);
    QCOMPARE(editor.SendScintilla(Sci::SCI_INDICATORVALUEAT, NameMarker::indicator, positionOfLine(2500)),
             0L);

    editor.setFirstVisibleLine(2490);
    QTRY_VERIFY(
        editor.SendScintilla(Sci::SCI_INDICATORVALUEAT, NameMarker::indicator, positionOfLine(2500)) != 0);

    editor.setCursorPosition(2500, 9); // just before "("
    // call_2500 is nine characters long, so the text becomes call_2500 = (x); and the name no
    // longer stands right before a bracket.
    editor.SendScintilla(Sci::SCI_INSERTTEXT, positionOfLine(2500) + 9, " = ");
    QTRY_COMPARE(editor.SendScintilla(Sci::SCI_INDICATORVALUEAT, NameMarker::indicator, positionOfLine(2500)),
                 0L);
}

QTEST_MAIN(NameMarkerTest)
#include "tst_namemarker.moc"
