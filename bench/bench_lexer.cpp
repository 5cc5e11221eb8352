// Times syntax colouring on ten-megabyte documents: installing and colouring a lexer, the
// PowerShell scan on its own, the PowerShell lexer over the whole text, and what a shown
// editor styles when it paints.
#include "benchtiming.h"
#include "editor/editor.h"
#include "editor/syntaxcoloring.h"
#include "languages/powershelllexer.h"
#include "languages/powershellscanner.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QStandardPaths>

#include <algorithm>
#include <cstdio>
#include <functional>

using namespace velnora;
using benchtiming::bestOf;
using benchtiming::repeatedTo;
using benchtiming::report;
using Sci = QsciScintillaBase;

namespace {

// In bytes: 10 * 1024 * 1024 is 10,485,760, which fits the int lengths that the scanner and
// styleText take.
constexpr int documentSize = 10 * 1024 * 1024;

QByteArray cppDocument()
{
    return repeatedTo("// A small class, repeated.\n"
                      "#include <vector>\n"
                      "namespace demo {\n"
                      "/** Adds numbers. */\n"
                      "class Adder {\n"
                      "public:\n"
                      "    int add(int a, int b) const { return a + b + 0x1F; }\n"
                      "    const char *name() const { return \"adder\"; }\n"
                      "};\n"
                      "} // namespace demo\n",
                      documentSize);
}

// The sample mixes what a PowerShell scan must carry across line ends, a block comment and a
// here-string, with variables, types and a subexpression inside a string. The closing '@ has to
// stand at the start of its line, so the line break before it must stay, or the string would run
// on.
QByteArray powerShellScript()
{
    return repeatedTo(
        "function Get-Thing {\n"
        "    param([string]$Path, [int]$Count = 10)\n"
        "    <# block\n       comment #>\n"
        "    $items = Get-ChildItem -Path $Path | Where-Object { $_.Length -gt 1KB }\n"
        "    foreach ($item in $items) { Write-Host \"Item: $($item.Name)\" -ForegroundColor Green }\n"
        "    $text = @'\nhere $string\n'@\n"
        "    return [System.Collections.Generic.List[string]]::new() # done\n"
        "}\n",
        documentSize);
}

// Clearing first leaves the insertion point at 0, so the added bytes become the whole document.
// The length is passed along, so the text isn't cut at a zero byte.
void setBytes(Editor &editor, const QByteArray &bytes)
{
    editor.SendScintilla(Sci::SCI_CLEARALL);
    editor.SendScintilla(Sci::SCI_ADDTEXT, bytes.size(), bytes.constData());
}

// Styling runs from the top of the document, so this position is also the number of bytes styled
// so far.
int endStyled(const Editor &editor)
{
    return int(editor.SendScintilla(Sci::SCI_GETENDSTYLED));
}

QFont benchFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    font.setPointSize(10);
    return font;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    const QByteArray cpp = cppDocument();
    const QByteArray script = powerShellScript();
    // Each language gets a new editor, so no styling carries over from the one before. The pairs
    // hold pointers, which spares copying the documents.
    for (const auto &[id, bytes] : {std::pair{"cpp", &cpp}, std::pair{"powershell", &script}}) {
        Editor editor;
        setBytes(editor, *bytes);
        editor.setLanguageOverride(QString::fromLatin1(id));
        editor.setAppearance(darkPalette(), benchFont(), ColorProfile::darkTemplate());
        const double ms = bestOf([] {}, [&] { styleLexer(&editor); });
        std::printf("styleLexer, %s, 10 MB document:\n", id);
        report("  new lexer, 128 styles coloured, installed with setLexer", ms, bytes->size());
        std::printf("%-62s %9d bytes\n", "  styled when styleLexer returns (setLexer recolours all)",
                    endStyled(editor));

        // Forget the styling, as after an edit at the top, and let a paint ask for what it shows.
        editor.resize(1000, 700);
        // Showing the window and handling its events first keeps the work of the first show out of
        // the timed paint.
        editor.show();
        QCoreApplication::processEvents();
        // This moves only the end-of-styling mark back to 0; the text stays. The mark is what
        // makes the next paint ask for styles again.
        editor.SendScintilla(Sci::SCI_STARTSTYLING, 0);
        QElapsedTimer timer;
        timer.start();
        // repaint() paints before it returns, so the clock covers the work; update() would only
        // queue it.
        editor.viewport()->repaint();
        report("  paint of the shown editor after an edit at the top", timer.nsecsElapsed() / 1e6);
        std::printf("%-62s %9d bytes\n", "  styled by that paint", endStyled(editor));

        // The clock restarts before the cursor moves, so the figure takes in the move, the scroll
        // and the paint.
        timer.restart();
        editor.setCursorPosition(editor.lines() - 1, 0);
        editor.ensureLineVisible(editor.lines() - 1);
        editor.viewport()->repaint();
        report("  jump to the last line and paint (styles all before it)", timer.nsecsElapsed() / 1e6,
               bytes->size());
        std::printf("%-62s %9d bytes\n", "  styled by that paint", endStyled(editor));
    }

    {
        // The scan writes one style byte for each script byte, so the buffer must be as long as
        // the script.
        QByteArray styles(script.size(), '\0');
        const double ms = bestOf([&] { styles.fill('\0'); },
                                 [&] {
                                     PowerShellScanner::scan(script.constData(), int(script.size()),
                                                             PowerShellScanner::Mode::Normal, styles.data());
                                 });
        report("PowerShell scan alone, 10 MB script", ms, script.size());

        // The count starts at 1 for the run that opens the text, and each change of style adds
        // one: styles 0 0 5 5 0 have two changes and so three runs.
        int runs = 1;
        for (qsizetype i = 1; i < styles.size(); ++i)
            runs += styles.at(i) != styles.at(i - 1) ? 1 : 0;
        std::printf("%-62s %9d runs (%.1f bytes each)\n", "  style runs handed to the component", runs,
                    double(script.size()) / runs);

        // No bracket here is ever closed and no line ever ends. A scan that looked ahead to the
        // line's end from each of the roughly five million brackets would take time growing with
        // the square of the length, which shows when this figure is set beside the ordinary
        // script's.
        const QByteArray hostile = repeatedTo("[a", documentSize);
        QByteArray hostileStyles(hostile.size(), '\0');
        const double hostileMs =
            bestOf([&] { hostileStyles.fill('\0'); },
                   [&] {
                       PowerShellScanner::scan(hostile.constData(), int(hostile.size()),
                                               PowerShellScanner::Mode::Normal, hostileStyles.data());
                   });
        report("PowerShell scan alone, one 10 MB line of \"[a[a[a...\"", hostileMs, hostile.size());
    }
    {
        Editor editor;
        setBytes(editor, script);
        editor.setLanguageOverride(QStringLiteral("powershell"));
        editor.setAppearance(darkPalette(), benchFont(), ColorProfile());
        // The cast gives null when the editor has no lexer or one of another type; the benchmark
        // then ends with exit code 1.
        auto *lexer = qobject_cast<PowerShellLexer *>(editor.lexer());
        if (!lexer) {
            std::fprintf(stderr, "no PowerShell lexer\n");
            return 1;
        }
        // Clearing the styles first makes every run a change the component has to record.
        const double ms = bestOf([&] { editor.SendScintilla(Sci::SCI_CLEARDOCUMENTSTYLE); },
                                 [&] { lexer->styleText(0, int(script.size())); });
        // Set beside the scan alone on the same script, this shows what the lexer takes over the
        // whole text when called directly, with no paint involved.
        report("PowerShellLexer::styleText over the whole 10 MB script", ms, script.size());
    }
    return 0;
}
