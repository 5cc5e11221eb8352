#include "editor/syntaxcoloring.h"

#include "editor/editor.h"
#include "editor/foldmargin.h"
#include "languages/languages.h"

#include <Qsci/qscilexer.h>

#include <algorithm>

namespace velnora {

namespace {

struct RoleRule
{
    const char *word;
    const char *role;
    bool exact;
};

// The first rule that matches decides, so "comment keyword" is a comment and
// "class function" a function.
constexpr RoleRule roleRules[] = {
    // Log levels take the theme's level colours; each class holds two levels, the second a
    // shade of the first (levelShade).
    {"fatal level", "levelError", false},
    {"error level", "levelError", false},
    {"warning level", "levelWarning", false},
    {"notice level", "levelInfo", false},
    {"info level", "levelInfo", false},
    {"debug level", "levelDebug", false},
    {"trace level", "levelDebug", false},
    {"comment", "comment", false},
    {"javadoc", "comment", false},
    {"doxygen", "comment", false},
    {"documentation", "comment", false},
    {"pre-processor", "preprocessor", false},
    {"preprocessor", "preprocessor", false},
    {"directive", "preprocessor", false},
    {"string", "string", false},
    {"regex", "string", false},
    {"regular expression", "string", false},
    {"here-doc", "string", false},
    {"heredoc", "string", false},
    {"character", "string", false},
    {"number", "number", false},
    // Logs: the tokens around a message take the roles of the tokens of code nearest them.
    {"timestamp", "type", false},
    {"address", "function", false},
    {"uuid", "preprocessor", false},
    {"key of", "keyword", false},
    {"keyword", "keyword", false},
    {"operator", "operator", false},
    {"function", "function", false},
    {"method", "function", false},
    {"class", "type", false},
    {"type", "type", false},
    {"interface", "type", false},
    {"struct", "type", false},
    // Markup and patches: tags read like keywords, attributes like types, added lines in the
    // green of numbers, removed ones in the warm colour of strings, headers like keywords.
    {"tag", "keyword", false},
    {"attribute", "type", false},
    {"added", "number", false},
    {"removed", "string", false},
    {"deleted", "string", false},
    {"changed", "keyword", false},
    {"header", "keyword", false},
    // Markdown: code in the colour of strings, links apart from headers, quotes quiet.
    {"code between", "string", false},
    {"code block", "string", false},
    {"backticks", "string", false},
    {"link", "type", true},
    {"block quote", "comment", false},
    {"list item", "keyword", false},
    {"emphasis", "function", false},
    {"default", "text", true},
    {"identifier", "text", false},
};

// Lexers have at most 128 styles; the numbers above that are Scintilla's own.
constexpr int lexerStyleCount = 128;

QColor mix(const QColor &a, const QColor &b, float t)
{
    return QColor::fromRgbF(a.redF() * (1 - t) + b.redF() * t, a.greenF() * (1 - t) + b.greenF() * t,
                            a.blueF() * (1 - t) + b.blueF() * t, 1.0f);
}

QColor profileColor(const ColorProfile &profile, const QString &role)
{
    const QString value = profile.color(role);
    return value.isEmpty() ? QColor() : QColor(value);
}

// Lexer colours are made for white paper; on a dark surface they are brought into a
// readable band of lightness while keeping their hue.
QColor lightenForDarkSurface(const QColor &color)
{
    float hue = color.hslHueF();
    if (hue < 0)
        hue = 0;
    const float saturation = std::min(color.hslSaturationF(), 0.75f);
    const float lightness = std::clamp((0.5f - color.lightnessF()) * 0.6f + 0.62f, 0.6f, 0.88f);
    return QColor::fromHslF(hue, saturation, lightness, 1.0f).toRgb();
}

// The contrast every lexer colour keeps against its paper: WCAG AA for normal text, with a
// little room so that rounding to 8-bit channels never drops a colour below it.
constexpr double readableContrast = 4.6;

// Lexer colours come from their authors' palettes, some of them pale (inactive code, fragment
// markers) or white: a colour too close to the paper is moved away from it in lightness, in
// small steps, keeping its hue and saturation, until it reads. Colours that already read stay
// exactly as they are.
QColor readableOn(const QColor &color, const QColor &paper)
{
    if (contrastRatio(color, paper) >= readableContrast)
        return color;
    const bool darkPaper = paper.lightnessF() < 0.5f;
    float hue = color.hslHueF();
    if (hue < 0)
        hue = 0;
    const float saturation = color.hslSaturationF();
    float lightness = color.lightnessF();
    QColor moved = color;
    for (int step = 0; step < 100 && contrastRatio(moved, paper) < readableContrast; ++step) {
        lightness = std::clamp(lightness + (darkPaper ? 0.01f : -0.01f), 0.0f, 1.0f);
        moved = QColor::fromHslF(hue, saturation, lightness, 1.0f).toRgb();
    }
    return moved;
}

// Patches read as every tool shows them, whatever colours their lexer brings: added lines
// green, removed ones red. Invalid for every other style.
QColor patchColor(const QString &description, bool darkSurface)
{
    const QString lower = description.toLower();
    if (lower.contains(QLatin1String("added")))
        return QColor(darkSurface ? "#7ee787" : "#1a7f37");
    if (lower.contains(QLatin1String("removed")) || lower.contains(QLatin1String("deleted")))
        return QColor(darkSurface ? "#ff8f87" : "#c4222d");
    return {};
}

// Emphasis in a markup language reads as it is meant: italic, bold, struck out.
QFont markupFont(QFont font, const QString &description)
{
    const QString lower = description.toLower();
    if (lower.contains(QLatin1String("strong emphasis")))
        font.setBold(true);
    else if (lower.contains(QLatin1String("emphasis")))
        font.setItalic(true);
    if (lower.contains(QLatin1String("strike out")))
        font.setStrikeOut(true);
    return font;
}

// The theme's colour of a level role, or an invalid colour for any other role. The graver
// level of a class (fatal over error, notice over info) and the fainter one (trace under
// debug) are a shade apart from the class's colour, so that all seven levels differ.
QColor levelColor(const ThemePalette &p, const QString &role, const QString &description)
{
    const std::pair<const char *, QColor ThemePalette::*> levelRoles[] = {
        {"levelError", &ThemePalette::levelError},
        {"levelWarning", &ThemePalette::levelWarning},
        {"levelInfo", &ThemePalette::levelInfo},
        {"levelDebug", &ThemePalette::levelDebug},
    };
    for (const auto &[name, field] : levelRoles) {
        if (role != QLatin1String(name))
            continue;
        const QColor color = p.*field;
        const QString lower = description.toLower();
        const bool shaded = lower.startsWith(QLatin1String("fatal")) ||
                            lower.startsWith(QLatin1String("notice")) ||
                            lower.startsWith(QLatin1String("trace"));
        if (!shaded)
            return color;
        // Towards the paper for the fainter level, away from it for the graver ones.
        const bool fainter = lower.startsWith(QLatin1String("trace"));
        const float step = (p.darkSurface != fainter) ? 0.12f : -0.12f;
        float hue = color.hslHueF();
        if (hue < 0)
            hue = 0;
        return QColor::fromHslF(hue, color.hslSaturationF(),
                                std::clamp(color.lightnessF() + step, 0.0f, 1.0f), 1.0f)
            .toRgb();
    }
    return {};
}

QFont styleFont(QFont font, const QFont &editorFont)
{
    font.setFamily(editorFont.family());
    if (editorFont.pointSizeF() > 0)
        font.setPointSizeF(editorFont.pointSizeF());
    else if (editorFont.pixelSize() > 0)
        font.setPixelSize(editorFont.pixelSize());
    return font;
}

} // namespace

QString roleForStyle(const QString &description)
{
    const QString lower = description.toLower();
    for (const RoleRule &rule : roleRules) {
        const QLatin1String word(rule.word);
        if (rule.exact ? lower == word : lower.contains(word))
            return QString::fromLatin1(rule.role);
    }
    return {};
}

QColor readableColorOn(const QColor &color, const QColor &paper)
{
    return readableOn(color, paper);
}

QColor roleTextColor(const Editor *editor, const QString &role)
{
    const ThemePalette &p = editor->textAreaPalette();
    const ColorProfile &profile = editor->colorProfile();
    if (profile.enabled) {
        const QColor chosen = profileColor(profile, role);
        if (chosen.isValid())
            return chosen;
    }
    const ColorProfile semantic =
        p.darkSurface ? ColorProfile::darkTemplate() : ColorProfile::lightTemplate();
    QColor color = profileColor(semantic, role);
    if (!color.isValid())
        color = p.text;
    return readableOn(readableOn(color, p.bg), p.currentLine);
}

ThemePalette editorPalette(const ThemePalette &theme, const ColorProfile &profile)
{
    ThemePalette p = theme;
    if (!profile.enabled)
        return p;

    const QColor background = profileColor(profile, QStringLiteral("background"));
    const QColor text = profileColor(profile, QStringLiteral("text"));
    if (text.isValid())
        p.text = text;
    if (background.isValid()) {
        p.bg = background;
        p.darkSurface = background.lightnessF() < 0.5f;
        p.chrome = mix(p.bg, p.text, 0.10f);
        p.border = mix(p.bg, p.text, 0.20f);
        p.currentLine = mix(p.bg, p.text, 0.06f);
        p.lineNumbers = mix(p.bg, p.text, 0.50f);
        p.selection = QColor(p.darkSurface ? "#52739f" : "#6793d2");
        p.match = QColor(p.darkSurface ? "#44805f" : "#58997a");
        p.caret = QColor(p.darkSurface ? "#ffffff" : "#000000");
        p.misspelling = readableOn(QColor(p.darkSurface ? "#ff7b72" : "#cf222e"), p.bg);
    }

    const std::pair<const char *, QColor ThemePalette::*> chromeRoles[] = {
        {"levelError", &ThemePalette::levelError},
        {"levelWarning", &ThemePalette::levelWarning},
        {"levelInfo", &ThemePalette::levelInfo},
        {"levelDebug", &ThemePalette::levelDebug},
        {"lineNumbers", &ThemePalette::lineNumbers},
        {"currentLine", &ThemePalette::currentLine},
        {"selection", &ThemePalette::selection},
        {"caret", &ThemePalette::caret},
        {"match", &ThemePalette::match},
    };
    for (const auto &[role, field] : chromeRoles) {
        const QColor color = profileColor(profile, QString::fromLatin1(role));
        if (color.isValid())
            p.*field = color;
    }
    return p;
}

void applyEditorColors(Editor *editor)
{
    const ThemePalette &p = editor->textAreaPalette();
    const QColor contrast = p.darkSurface ? QColor(Qt::white) : QColor(Qt::black);
    editor->setCaretForegroundColor(p.caret);
    editor->setCaretLineBackgroundColor(p.currentLine);
    editor->setSelectionBackgroundColor(p.selection);
    editor->setSelectionForegroundColor(contrast);
    editor->setMarginsBackgroundColor(p.bg);
    editor->setMarginsForegroundColor(p.lineNumbers);
    editor->setMatchedBraceBackgroundColor(p.match);
    editor->setMatchedBraceForegroundColor(contrast);
    editor->setUnmatchedBraceBackgroundColor(QColor(p.darkSurface ? "#5a2a2a" : "#f5c6c6"));
    editor->setUnmatchedBraceForegroundColor(contrast);
    editor->setIndentationGuidesBackgroundColor(p.bg);
    editor->setIndentationGuidesForegroundColor(p.border);
    editor->setWhitespaceForegroundColor(p.lineNumbers);
    editor->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, searchHitIndicator,
                          long(QsciScintillaBase::INDIC_STRAIGHTBOX));
    editor->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, searchHitIndicator, p.match);
    editor->SendScintilla(QsciScintillaBase::SCI_INDICSETALPHA, searchHitIndicator, long(0));
    editor->SendScintilla(QsciScintillaBase::SCI_INDICSETOUTLINEALPHA, searchHitIndicator, long(255));
    editor->SendScintilla(QsciScintillaBase::SCI_INDICSETUNDER, searchHitIndicator, long(1));
    // The pixmap squiggle draws as one image rather than a line per pixel.
    editor->SendScintilla(QsciScintillaBase::SCI_INDICSETSTYLE, misspellingIndicator,
                          long(QsciScintillaBase::INDIC_SQUIGGLEPIXMAP));
    editor->SendScintilla(QsciScintillaBase::SCI_INDICSETFORE, misspellingIndicator, p.misspelling);
    editor->setMarkerBackgroundColor(p.accent, Editor::bookmarkMarker);
    editor->setMarkerForegroundColor(p.accent, Editor::bookmarkMarker);
    editor->setMarkerBackgroundColor(p.accent, Editor::filterMarker);
    editor->setMarkerForegroundColor(p.accent, Editor::filterMarker);
    editor->setPaper(p.bg);
    editor->setColor(p.text);
    styleFoldMargin(editor, p);
}

void styleLexer(Editor *editor)
{
    const ThemePalette &p = editor->textAreaPalette();
    const QFont &font = editor->editorFont();
    const ColorProfile &profile = editor->colorProfile();

    const QString id = editor->languageId();
    QsciLexer *lexer = id.isEmpty() ? nullptr : Languages::createLexer(id, editor);
    if (lexer) {
        lexer->setDefaultPaper(p.bg);
        lexer->setDefaultColor(p.text);
        lexer->setDefaultFont(font);
        // One palette of meanings for every language: a keyword is a keyword's colour in C++,
        // Python and PowerShell alike, whatever colours the lexer's authors chose.
        const ColorProfile semantic =
            p.darkSurface ? ColorProfile::darkTemplate() : ColorProfile::lightTemplate();
        for (int style = 0; style < lexerStyleCount; ++style) {
            const QString description = lexer->description(style);
            if (description.isEmpty())
                continue;
            lexer->setFont(markupFont(styleFont(lexer->font(style), font), description), style);

            const QString role = roleForStyle(description);
            QColor color = patchColor(description, p.darkSurface);
            if (!color.isValid())
                color = levelColor(p, role, description);
            if (!color.isValid() && !role.isEmpty())
                color = profileColor(semantic, role);
            if (!color.isValid()) {
                color = lexer->color(style);
                if (p.darkSurface)
                    color = lightenForDarkSurface(color);
            }
            // The caret line is paper too, a shade away from the page.
            color = readableOn(readableOn(color, p.bg), p.currentLine);
            if (role == QLatin1String("text")) {
                color = p.text;
            } else if (profile.enabled && !role.isEmpty()) {
                // The user's own colour is taken as it is.
                const QColor chosen = profileColor(profile, role);
                if (chosen.isValid())
                    color = chosen;
            }
            lexer->setColor(color, style);
            lexer->setPaper(p.bg, style);
        }
    }

    QsciLexer *previous = editor->lexer();
    // A large plain text was kept without style bytes; the lexer needs them.
    if (lexer)
        editor->storeStyles();
    editor->setLexer(lexer);
    if (previous && previous != lexer)
        delete previous;

    if (!lexer) {
        editor->setPaper(p.bg);
        editor->setColor(p.text);
        editor->setFont(font);
        // The text still carries the style numbers the old lexer gave it, and those styles
        // are now the component's black-on-white defaults: copy the default style into every
        // style and put every byte back on style 0.
        editor->SendScintilla(QsciScintillaBase::SCI_STYLECLEARALL);
        editor->SendScintilla(QsciScintillaBase::SCI_CLEARDOCUMENTSTYLE);
    }

    // Detaching a lexer resets every Scintilla style, and the line-number margin, the brace
    // highlights and the indentation guides are styles too: give them their colours and the
    // margin its font back.
    editor->setMarginsFont(font);
    applyEditorColors(editor);
}

} // namespace velnora
