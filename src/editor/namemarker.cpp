/*
 * Lays a text-colour indicator over function names or Markdown headings near the visible lines.
 * Text changes only set a flag; each view update runs refresh(), which returns early while the
 * marked stretch still covers the view and nothing else changed. Otherwise it clears the old
 * marks, has the lexer style the new stretch, and reads characters and styles together into one
 * buffer. The lexer's name decides which of two scanners walks that buffer, and both turn an index
 * into a document position by adding the stretch's start.
 */
#include "editor/namemarker.h"

#include "editor/editor.h"
#include "editor/syntaxcoloring.h"

#include <Qsci/qscilexer.h>

#include <cstring>

namespace velnora {

namespace {

using Sci = QsciScintillaBase;

// Lines marked beyond the view on each side, so a short scroll marks nothing.
constexpr long marginLines = 40;
// SC_INDICFLAG_VALUEFORE: each mark takes the colour of its value.
constexpr long valueForeground = 1;

// The C-family lexer's styles (SCE_C_*) and the Markdown lexer's headers (SCE_MARKDOWN_HEADER*).
constexpr int cppOperator = 10;
constexpr int cppIdentifier = 11;
constexpr int markdownFirstHeader = 6;
// Style 11 is an identifier in one lexer and a level-six header in the other, so a style means
// something only together with kindOfLexer().
constexpr int markdownLastHeader = 11;

// Words a language may leave out of its keyword list that are still never a function's name.
const char *const notFunctions[] = {"if",      "for",      "while",    "switch", "return",
                                    "sizeof",  "catch",    "alignof",  "typeof", "decltype",
                                    "defined", "noexcept", "throw",    "new",    "delete",
                                    "else",    "do",       "function", "case",   "static_assert"};

bool isNotFunction(const QByteArray &word)
{
    for (const char *keyword : notFunctions) {
        if (word == keyword)
            return true;
    }
    return false;
}

long bgr(const QColor &color)
{
    // Scintilla wants red in the lowest byte: #FF8000 becomes 0x0080FF.
    return long(color.red()) | (long(color.green()) << 8) | (long(color.blue()) << 16);
}

} // namespace

NameMarker::NameMarker(Editor *editor)
    : QObject(editor)
    , m_editor(editor)
{
    editor->SendScintilla(Sci::SCI_INDICSETSTYLE, indicator, long(Sci::INDIC_TEXTFORE));
    editor->SendScintilla(Sci::SCI_INDICSETFLAGS, indicator, valueForeground);
    connect(editor, &QsciScintillaBase::SCN_UPDATEUI, this, [this](int) { refresh(); });
    // Only the flag is set here, so several changes before the next view update cost one marking
    // pass.
    connect(editor, &QsciScintilla::textChanged, this, [this] { m_dirty = true; });
}

NameMarker::Kind NameMarker::kindOfLexer() const
{
    // lexer() on a QsciLexer gives the name of the Scintilla lexer and is null for one that has
    // none, which strcmp could not take.
    const QsciLexer *lexer = m_editor ? m_editor->lexer() : nullptr;
    if (!lexer || !lexer->lexer())
        return Kind::None;
    // C#, Java and JavaScript use the C++ lexer too.
    if (std::strcmp(lexer->lexer(), "cpp") == 0)
        return Kind::Functions;
    if (std::strcmp(lexer->lexer(), "markdown") == 0)
        return Kind::Headings;
    return Kind::None;
}

void NameMarker::refresh()
{
    Editor *editor = m_editor;
    if (!editor)
        return;
    const Kind kind = kindOfLexer();
    const QColor color =
        kind == Kind::Functions ? roleTextColor(editor, QStringLiteral("function")) : QColor();
    const long firstVisible = editor->SendScintilla(Sci::SCI_GETFIRSTVISIBLELINE);
    // Folding and wrapping make visible lines differ from document lines, so both ends of the view
    // are converted before positions are asked for.
    const long firstShown = editor->SendScintilla(Sci::SCI_DOCLINEFROMVISIBLE, firstVisible);
    const long lastShown = editor->SendScintilla(
        Sci::SCI_DOCLINEFROMVISIBLE, firstVisible + editor->SendScintilla(Sci::SCI_LINESONSCREEN) + 1);
    const long shownFrom = editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, firstShown);
    const long shownTo = editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, lastShown);
    const bool same = !m_dirty && editor->lexer() == m_markedLexer && color == m_markedColor;
    if (same && shownFrom >= m_markedFrom && shownTo <= m_markedTo)
        return;

    const long lineCount = editor->SendScintilla(Sci::SCI_GETLINECOUNT);
    const long from =
        editor->SendScintilla(Sci::SCI_POSITIONFROMLINE, std::max(0L, firstShown - marginLines));
    const long to =
        editor->SendScintilla(Sci::SCI_GETLINEENDPOSITION, std::min(lineCount - 1, lastShown + marginLines));
    const long length = editor->SendScintilla(Sci::SCI_GETLENGTH);
    // Recorded before the return for Kind::None below, so a language without names also takes the
    // early way out next time.
    m_dirty = false;
    m_markedFrom = from;
    m_markedTo = to;
    m_markedLexer = editor->lexer();
    m_markedColor = color;
    editor->SendScintilla(Sci::SCI_SETINDICATORCURRENT, indicator);
    // A language without names to mark costs nothing per keystroke, even in a large file.
    if (m_anyMarked)
        editor->SendScintilla(Sci::SCI_INDICATORCLEARRANGE, 0L, length);
    // Remembers whether marks may exist. After a switch from C++ to a language without names, the
    // old marks are cleared once more and then no longer looked for.
    m_anyMarked = kind != Kind::None;
    if (kind == Kind::None || from < 0 || to <= from)
        return;

    // The margin may lie past what the lexer has styled so far.
    if (editor->SendScintilla(Sci::SCI_GETENDSTYLED) < to)
        editor->SendScintilla(Sci::SCI_COLOURISE, editor->SendScintilla(Sci::SCI_GETENDSTYLED), to);
    // Character and style byte by turns, with two closing zeros.
    QByteArray styled(2 * (to - from) + 2, '\0');
    editor->SendScintilla(Sci::SCI_GETSTYLEDTEXT, from, to, styled.data());
    // For 100 bytes of text the buffer holds 202 bytes and 200 remain; otherwise the closing zeros
    // would count as one more character.
    styled.chop(2);
    if (kind == Kind::Functions)
        markFunctions(from, styled, color);
    else
        markHeadings(from, styled);
}

void NameMarker::markFunctions(long from, const QByteArray &styled, const QColor &color)
{
    Editor *editor = m_editor;
    const long count = styled.size() / 2;
    const auto charAt = [&](long i) { return styled.at(2 * i); };
    const auto styleAt = [&](long i) { return int(uchar(styled.at(2 * i + 1))); };
    // All function names share one colour, so the value is set once for every fill that follows.
    editor->SendScintilla(Sci::SCI_SETINDICATORVALUE, bgr(color) | Sci::SC_INDICVALUEBIT);
    long i = 0;
    while (i < count) {
        if (styleAt(i) != cppIdentifier) {
            ++i;
            continue;
        }
        const long start = i;
        QByteArray word;
        while (i < count && styleAt(i) == cppIdentifier) {
            word.append(charAt(i));
            ++i;
        }
        long next = i;
        while (next < count && (charAt(next) == ' ' || charAt(next) == '\t'))
            ++next;
        // Only blanks and tabs may stand before the bracket, not a line break. For "print (x)" at
        // position 500, next stops at 6 and the fill covers 5 bytes from 500. The bracket must
        // have the operator style too. The stretch ends at a line's end, so a bracket on the same
        // line is never cut off.
        if (next < count && charAt(next) == '(' && styleAt(next) == cppOperator && !isNotFunction(word))
            editor->SendScintilla(Sci::SCI_INDICATORFILLRANGE, from + start, i - start);
    }
}

void NameMarker::markHeadings(long from, const QByteArray &styled)
{
    Editor *editor = m_editor;
    const QsciLexer *lexer = editor->lexer();
    const long count = styled.size() / 2;
    const auto charAt = [&](long i) { return styled.at(2 * i); };
    const auto styleAt = [&](long i) { return int(uchar(styled.at(2 * i + 1))); };
    long i = 0;
    while (i < count) {
        const int style = styleAt(i);
        if (style < markdownFirstHeader || style > markdownLastHeader || charAt(i) != '#') {
            ++i;
            continue;
        }
        // The heading's text, after its "#" run and up to the line's end, in the header's colour.
        while (i < count && charAt(i) == '#')
            ++i;
        const long start = i;
        while (i < count && charAt(i) != '\n' && charAt(i) != '\r')
            ++i;
        // For "## Title" at position 200, start is 2 and the fill covers 6 bytes from 202, the
        // blank included. A bare "##" has nothing to fill. The value is set per heading because
        // each header style may have its own colour.
        if (i > start) {
            editor->SendScintilla(Sci::SCI_SETINDICATORVALUE,
                                  bgr(lexer->color(style)) | Sci::SC_INDICVALUEBIT);
            editor->SendScintilla(Sci::SCI_INDICATORFILLRANGE, from + start, i - start);
        }
    }
}

} // namespace velnora
