/*
 * Turns a PCRE2 compile error code into a message in the interface's language. A constant table
 * pairs codes with German source texts; patternErrorText scans it and translates the matching text
 * at the moment of the call, so the result follows the translators installed then. A code without
 * an entry gives back the caller's engineText unchanged.
 */
#include "search/patternerrors.h"

// Must stand before pcre2.h, which refuses to compile without it; 8 selects the library whose code
// units are bytes, as UTF-8 patterns need.
#define PCRE2_CODE_UNIT_WIDTH 8
#include <QCoreApplication>

#include <pcre2.h>

namespace velnora {

namespace {

// QT_TRANSLATE_NOOP leaves the bare literal in place and just marks it for lupdate, so an entry
// points to a static string: nothing to free, and the table can be constexpr.
struct PatternError
{
    int code;
    // The context must equal the one patternErrorText passes to translate(), or the translation is
    // not found and the German text appears.
    const char *text; // source text, translated in the context "velnora::PatternErrors"
};

// Lower case: the text follows "Ungültiger regulärer Ausdruck: ".
constexpr PatternError commonErrors[] = {
    {PCRE2_ERROR_END_BACKSLASH, QT_TRANSLATE_NOOP("velnora::PatternErrors", "\\ am Ende des Musters")},
    {PCRE2_ERROR_UNKNOWN_ESCAPE, QT_TRANSLATE_NOOP("velnora::PatternErrors", "unbekanntes Zeichen nach \\")},
    {PCRE2_ERROR_QUANTIFIER_OUT_OF_ORDER,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "die Zahlen in { } stehen in falscher Reihenfolge")},
    {PCRE2_ERROR_QUANTIFIER_TOO_BIG,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "die Zahl in { } ist zu groß")},
    {PCRE2_ERROR_MISSING_SQUARE_BRACKET,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "die schließende eckige Klammer „]“ fehlt")},
    {PCRE2_ERROR_ESCAPE_INVALID_IN_CLASS,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "dieses Zeichen nach \\ ist in [ ] nicht erlaubt")},
    {PCRE2_ERROR_CLASS_RANGE_ORDER,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "der Bereich in [ ] steht in falscher Reihenfolge")},
    {PCRE2_ERROR_CLASS_INVALID_RANGE,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "ungültiger Bereich in [ ]")},
    {PCRE2_ERROR_QUANTIFIER_INVALID,
     QT_TRANSLATE_NOOP("velnora::PatternErrors",
                       "vor der Wiederholung steht nichts, das sich wiederholen lässt")},
    {PCRE2_ERROR_INVALID_AFTER_PARENS_QUERY,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "unbekanntes Zeichen nach „(?“")},
    {PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "die schließende Klammer „)“ fehlt")},
    {PCRE2_ERROR_UNMATCHED_CLOSING_PARENTHESIS,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "zur Klammer „)“ fehlt die öffnende")},
    {PCRE2_ERROR_BAD_SUBPATTERN_REFERENCE,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "Verweis auf eine Gruppe, die es nicht gibt")},
    {PCRE2_ERROR_MISSING_COMMENT_CLOSING,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "dem Kommentar „(?#“ fehlt die schließende Klammer")},
    {PCRE2_ERROR_LOOKBEHIND_NOT_FIXED_LENGTH,
     QT_TRANSLATE_NOOP("velnora::PatternErrors",
                       "eine Rückschau „(?<=“ oder „(?<!“ braucht eine feste Länge")},
    {PCRE2_ERROR_UNKNOWN_POSIX_CLASS, QT_TRANSLATE_NOOP("velnora::PatternErrors", "unbekannte POSIX-Klasse")},
    {PCRE2_ERROR_CODE_POINT_TOO_BIG,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "der Zeichenwert ist zu groß")},
    {PCRE2_ERROR_MISSING_NAME_TERMINATOR,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "der Name der Gruppe ist nicht abgeschlossen")},
    {PCRE2_ERROR_DUPLICATE_SUBPATTERN_NAME,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "zwei Gruppen tragen denselben Namen")},
    {PCRE2_ERROR_UNKNOWN_UNICODE_PROPERTY,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "unbekannte Unicode-Eigenschaft nach \\p oder \\P")},
    {PCRE2_ERROR_MALFORMED_UNICODE_PROPERTY,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "fehlerhafte Unicode-Eigenschaft nach \\p oder \\P")},
    {PCRE2_ERROR_MISSING_OCTAL_OR_HEX_DIGITS,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "nach \\o oder \\x fehlen die Ziffern")},
    {PCRE2_ERROR_PARENTHESES_NEST_TOO_DEEP,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "die Klammern sind zu tief verschachtelt")},
    {PCRE2_ERROR_PATTERN_TOO_LARGE, QT_TRANSLATE_NOOP("velnora::PatternErrors", "das Muster ist zu groß")},
    {PCRE2_ERROR_PATTERN_TOO_COMPLICATED,
     QT_TRANSLATE_NOOP("velnora::PatternErrors", "das Muster ist zu verwickelt")},
};

} // namespace

// For the pattern "(ab" PCRE2 reports PCRE2_ERROR_MISSING_CLOSING_PARENTHESIS, so the answer is
// the text about the missing „)“. Without a matching translation, translate() returns the German
// source itself.
QString patternErrorText(int pcre2ErrorCode, const QString &engineText)
{
    // The codes are distinct, so the order of the entries does not matter.
    for (const PatternError &error : commonErrors) {
        if (error.code == pcre2ErrorCode)
            return QCoreApplication::translate("velnora::PatternErrors", error.text);
    }
    return engineText;
}

} // namespace velnora
