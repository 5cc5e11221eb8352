// Times log colouring on a 64 MB log of mixed formats: the scan alone on one core, the
// lexer over the whole text, the level of every line (what next-error walks), the first
// screen of a shown editor, a line filter, and hostile lines that must stay linear.
#include "benchtiming.h"
#include "editor/editor.h"
#include "editor/syntaxcoloring.h"
#include "languages/loglexer.h"
#include "search/linefilter.h"
#include "text/logscanner.h"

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

// Kept within int because mixedLog() and styleText() take their sizes as int: 64 * 1024 * 1024 is
// 67,108,864 bytes.
constexpr int documentSize = 64 * 1024 * 1024;

// Lines of the usual shapes with changing numbers, so no two neighbours are equal.
QByteArray mixedLog(int size)
{
    // Every shape is given the same four int arguments, so a shape may use fewer than four
    // conversions but not more, and all must take an int. Printf ignores the surplus ones.
    static const char *const shapes[] = {
        "2027-01-03T21:04:%02d.%03dZ INFO  [main] request id=%d path=/api/v1/items status=200 took=%dms\n",
        "Jan  3 21:04:%02d host sshd[%d]: Accepted publickey for bob from 10.0.%d.17 port 22 ssh2\n",
        "2027-01-03 21:04:%02d,%03d WARN  pool exhausted, waiting %ds (active=%d)\n",
        "10.1.2.%d - - [03/Jan/2027:21:04:%02d +0000] \"GET /index.html HTTP/1.1\" 200 %d \"-\" "
        "\"curl/8.0\"\n",
        "{\"time\":\"2027-01-03T21:04:%02dZ\",\"level\":\"error\",\"msg\":\"connection "
        "reset\",\"peer\":\"2001:db8::%d\",\"n\":%d}\n",
        "level=debug ts=2027-01-03T21:04:%02dZ caller=server.go:%d "
        "trace=123e4567-e89b-12d3-a456-42661417%04d\n",
        "    at com.example.Service.handle(Service.java:%d) in thread %d; 0x7ffd%04x errors=0\n",
    };
    QByteArray text;
    // The loop stops only after a line has reached or passed size, so the spare 256 bytes hold
    // that overshoot without a reallocation.
    text.reserve(size + 256);
    char line[512];
    // With n = 61 the shape is 61 % 7 = 5, and the values are 1, 61, 61 and 61, giving
    // "ts=2027-01-03T21:04:01Z caller=server.go:61" and a trace ending in 0061.
    for (unsigned n = 0; text.size() < size; ++n) {
        // snprintf returns the length the full line needs, not what fitted, so a shape must stay
        // under 512 bytes for the append to be right.
        const int length = std::snprintf(line, sizeof line, shapes[n % 7], int(n % 60), int(n % 1000),
                                         int(n % 9973), int(n % 997));
        text.append(line, length);
    }
    // The cut can fall inside a line, so the text may end without a line break.
    text.truncate(size);
    return text;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    std::setvbuf(stdout, nullptr, _IONBF, 0);
    QStandardPaths::setTestModeEnabled(true);
    const QByteArray log = mixedLog(documentSize);
    // One style byte for each byte of text, allocated here so that the allocation stays out of the
    // timed scan.
    QByteArray styles(log.size(), '\0');

    report("LogScanner::scan, 64 MB of mixed log lines",
           bestOf([] {}, [&] { LogScanner::scan(log.constData(), log.size(), styles.data()); }), log.size());

    // Cleared in the first callable below because the second adds to it whenever it runs.
    int errors = 0;
    report("LogScanner::levelOf on every line, 64 MB",
           bestOf([&] { errors = 0; },
                  [&] {
                      qsizetype start = 0;
                      while (start < log.size()) {
                          qsizetype end = log.indexOf('\n', start);
                          // The last line may lack its line break; it then ends with the text.
                          if (end < 0)
                              end = log.size();
                          // Relies on the levels being declared in rising order of severity.
                          if (LogScanner::levelOf(log.constData() + start, end - start) >=
                              LogScanner::Level::Error)
                              ++errors;
                          start = end + 1;
                      }
                  }),
           log.size());
    std::printf("%-62s %9d\n", "  lines at error level or above", errors);

    // Only the JSON shape contains "reset". The expression is not anchored at its end, so it
    // matches peers ::50 to ::59 and also ::500 to ::599; n = 53 gives ::53, which is hidden.
    const LineFilter filter(
        {{QStringLiteral("reset"), SearchOptions{}, LineFilter::Mode::Show},
         {QStringLiteral("2001:db8::5\\d"), SearchOptions{false, false, true}, LineFilter::Mode::Hide}});
    qsizetype passing = 0;
    report("LineFilter::passingLines, a word shown and a RegEx hidden, 64 MB",
           bestOf([] {}, [&] { passing = filter.passingLines(log).size(); }), log.size());
    std::printf("%-62s %9lld\n", "  passing lines", qlonglong(passing));

    // None of the patterns contains a line break, so each text is a single line.
    const std::pair<const char *, QByteArray> hostile[] = {
        {"one 16 MB line of \"1:1:1:...\"", repeatedTo("1:", 16 << 20)},
        {"one 16 MB line of \"::::...\"", repeatedTo("::", 16 << 20)},
        {"one 16 MB line of \"1.1.1.1...\"", repeatedTo("1.", 16 << 20)},
        {"one 16 MB line of \" 'a\" (quotes left open)", repeatedTo(" 'a\\'", 16 << 20)},
        {"one 16 MB line of \"a-b-c-...\"", repeatedTo("a-", 16 << 20)},
    };
    for (const auto &[name, bytes] : hostile) {
        QByteArray out(bytes.size(), '\0');
        // A named variable, so that the pointer handed to report() stays valid during the call.
        const QByteArray label = QByteArray("LogScanner::scan, ") + name;
        report(label.constData(),
               bestOf([] {}, [&] { LogScanner::scan(bytes.constData(), bytes.size(), out.data()); }),
               bytes.size());
    }

    const QByteArray tenMegabytes = log.left(10 * 1024 * 1024);
    Editor editor;
    editor.SendScintilla(Sci::SCI_ADDTEXT, tenMegabytes.size(), tenMegabytes.constData());
    editor.setLanguageOverride(QStringLiteral("log"));
    editor.setAppearance(darkPalette(), QFont(QStringLiteral("DejaVu Sans Mono"), 10), ColorProfile());
    auto *lexer = qobject_cast<LogLexer *>(editor.lexer());
    // The cast gives null if the override did not install a LogLexer, and there is then nothing to
    // time.
    if (!lexer) {
        std::fprintf(stderr, "no log lexer\n");
        return 1;
    }
    report("LogLexer::styleText over a whole 10 MB log (copy, scan, store)",
           bestOf([&] { editor.SendScintilla(Sci::SCI_CLEARDOCUMENTSTYLE); },
                  [&] { lexer->styleText(0, int(tenMegabytes.size())); }),
           tenMegabytes.size());

    editor.resize(1000, 700);
    editor.show();
    // Lets the work of showing the window finish first, so that it is not counted in the timed
    // paint.
    QCoreApplication::processEvents();
    // Moves the end of the styled text back to 0, so the next paint has to style what it shows
    // again.
    editor.SendScintilla(Sci::SCI_STARTSTYLING, 0);
    QElapsedTimer timer;
    timer.start();
    // repaint() paints before it returns, unlike update(), so the timer covers the whole paint.
    editor.viewport()->repaint();
    report("first screen of the shown editor after an edit at the top", timer.nsecsElapsed() / 1e6);
    std::printf("%-62s %9ld bytes\n", "  styled by that paint",
                long(editor.SendScintilla(Sci::SCI_GETENDSTYLED)));
    return 0;
}
