/*
 * Lets LogScanner colour log text in a QScintilla editor: styleText hands it the text from a line
 * start and sends the style bytes it fills back in one message. Descriptions, colours and fonts
 * come from one constant table indexed by style number, so its rows must keep the order of the
 * scanner's style values. A number outside the table gets an empty text or the base class's
 * answer.
 */
#include "languages/loglexer.h"

#include "text/logscanner.h"

#include <Qsci/qsciscintilla.h>

#include <QByteArray>
#include <QColor>
#include <QFont>

namespace velnora {

namespace {

struct StyleInfo
{
    const char *description;
    QRgb color;
    bool bold;
};

// The descriptions name the colour role a style takes ("number", "string", "keyword", "type",
// "function", "preprocessor"); the levels take the theme's level roles, whose hues the colours
// here share for a lexer shown without a theme.
constexpr StyleInfo styleTable[LogScanner::styleCount] = {
    {"Default", 0x000000, false},
    {"Fatal level", 0x8f1414, true},
    {"Error level", 0xc81e1e, true},
    {"Warning level", 0xa65b00, true},
    {"Notice level", 0x1f5f1f, true},
    {"Info level", 0x2a7a2a, false},
    {"Debug level", 0x5c6370, false},
    {"Trace level", 0x7a7f88, false},
    {"Timestamp", 0x00797a, false},
    {"IP or MAC address", 0x7a5a00, false},
    {"UUID", 0x7a3e9d, false},
    {"Hexadecimal number", 0x2a7a2a, false},
    {"Number with unit", 0x2a7a2a, false},
    {"Quoted string", 0xa15c00, false},
    {"Key of key=value", 0x0b4fa8, false},
};

} // namespace

LogLexer::LogLexer(QObject *parent)
    : QsciLexerCustom(parent)
{
}

LogLexer::~LogLexer() = default;

const char *LogLexer::language() const
{
    return "Log";
}

QString LogLexer::description(int style) const
{
    // QScintilla takes an empty description to mean that the style does not exist.
    if (style < 0 || style >= LogScanner::styleCount)
        return {};
    return QString::fromLatin1(styleTable[style].description);
}

QColor LogLexer::defaultColor(int style) const
{
    if (style < 0 || style >= LogScanner::styleCount)
        return QsciLexerCustom::defaultColor(style);
    // QColor ignores the alpha byte of a QRgb, so the table's colours are opaque although their
    // top byte is zero.
    return QColor(styleTable[style].color);
}

QFont LogLexer::defaultFont(int style) const
{
    QFont font = QsciLexerCustom::defaultFont(style);
    if (style >= 0 && style < LogScanner::styleCount && styleTable[style].bold)
        font.setWeight(QFont::Bold);
    return font;
}

void LogLexer::styleText(int start, int end)
{
    QsciScintilla *sci = editor();
    if (!sci || start >= end)
        return;

    // The range may begin inside a token, so it is widened back to its line start: with a line at
    // 100, start 130 and end 180, the 80 bytes from 100 are scanned.
    const int line = int(sci->SendScintilla(QsciScintillaBase::SCI_LINEFROMPOSITION, start));
    const int lineStart = int(sci->SendScintilla(QsciScintillaBase::SCI_POSITIONFROMLINE, line));
    const int n = end - lineStart;
    if (n <= 0)
        return;

    // Scintilla writes a terminating zero after the text, hence one byte more than is scanned.
    QByteArray text(n + 1, '\0');
    sci->SendScintilla(QsciScintillaBase::SCI_GETTEXTRANGE, long(lineStart), long(end), text.data());
    QByteArray styles(n, char(LogScanner::Default));
    LogScanner::scan(text.constData(), n, styles.data());

    startStyling(lineStart);
    sci->SendScintilla(QsciScintillaBase::SCI_SETSTYLINGEX, static_cast<unsigned long>(n),
                       styles.constData());
}

} // namespace velnora
