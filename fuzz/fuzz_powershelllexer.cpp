// Styles random UTF-8 with the PowerShell lexer in a real (offscreen) editing component,
// once whole and then again from a random line and over a random range. Apart from
// strings, which may cross lines only within one call, no state crosses a line start but
// the block-comment and here-string styles, so a restyle from any line whose previous
// byte is not inside a string must give the styles of the whole pass.

#include "fuzzsupport.h"
#include "languages/powershelllexer.h"

#include <Qsci/qsciscintilla.h>

#include <QApplication>

#include <fuzzer/FuzzedDataProvider.h>

using namespace velnora;

namespace {

QsciScintilla *editor = nullptr;
PowerShellLexer *lexer = nullptr;

long send(unsigned int message, unsigned long wParam = 0, long lParam = 0)
{
    return editor->SendScintilla(message, wParam, lParam);
}

QByteArray styles(long length)
{
    QByteArray result(length, Qt::Uninitialized);
    for (long i = 0; i < length; ++i)
        result[qsizetype(i)] = char(send(QsciScintillaBase::SCI_GETSTYLEAT, static_cast<unsigned long>(i)));
    return result;
}

void clearStyles(long from, long length)
{
    send(QsciScintillaBase::SCI_STARTSTYLING, static_cast<unsigned long>(from));
    send(QsciScintillaBase::SCI_SETSTYLING, static_cast<unsigned long>(length - from), 0);
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    qputenv("QT_QPA_PLATFORM", "offscreen");
    new QApplication(*argc, *argv);
    editor = new QsciScintilla;
    editor->setUtf8(true);
    // Every input replaces the whole text; an undo history would keep each one and grow
    // until the run runs out of memory.
    editor->SendScintilla(QsciScintillaBase::SCI_SETUNDOCOLLECTION, 0UL);
    lexer = new PowerShellLexer(editor);
    editor->setLexer(lexer);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    FuzzedDataProvider input(data, size);
    const int startChoice = input.ConsumeIntegral<int>();
    const int fromChoice = input.ConsumeIntegral<int>();
    const int toChoice = input.ConsumeIntegral<int>();
    const std::string rest = input.ConsumeRemainingBytesAsString();
    // The component always holds valid UTF-8: the loader turns anything else into it.
    const QByteArray text = QString::fromUtf8(rest.data(), qsizetype(rest.size())).toUtf8();

    send(QsciScintillaBase::SCI_CLEARALL);
    editor->SendScintilla(QsciScintillaBase::SCI_APPENDTEXT, static_cast<unsigned long>(text.size()),
                          text.constData());
    const long length = send(QsciScintillaBase::SCI_GETLENGTH);
    FUZZ_EXPECT(length == text.size(), QString::number(length));
    if (length == 0) {
        lexer->styleText(0, 0);
        return 0;
    }

    lexer->styleText(0, int(length));
    const QByteArray whole = styles(length);
    for (char style : whole)
        FUZZ_EXPECT(style >= PowerShellLexer::Default && style <= PowerShellLexer::Parameter,
                    QString::number(int(style)));

    const long lines = send(QsciScintillaBase::SCI_GETLINECOUNT);
    const long line = long(uint(startChoice) % uint(lines));
    const long lineStart = send(QsciScintillaBase::SCI_POSITIONFROMLINE, static_cast<unsigned long>(line));
    clearStyles(lineStart, length);
    lexer->styleText(int(lineStart), int(length));
    const bool afterString =
        lineStart > 0 && whole.at(qsizetype(lineStart - 1)) == char(PowerShellLexer::String);
    if (!afterString)
        FUZZ_EXPECT(styles(length) == whole, QStringLiteral("restyle from line %1 differs").arg(line));

    // An arbitrary range, as the component asks for while scrolling: the lexer backs up to
    // the line start itself and must style exactly up to the range's end.
    long from = long(uint(fromChoice) % uint(length + 1));
    long to = long(uint(toChoice) % uint(length + 1));
    if (from > to)
        std::swap(from, to);
    lexer->styleText(int(from), int(to));
    lexer->styleText(int(to), int(from));
    return 0;
}
