/*
 * Checks that styles reach the screen in colours that fit the theme, the language and the user's
 * colour profile. Two functions are tested by tables first: roleForStyle() turns a lexer's style
 * description into a role, and editorPalette() merges a theme with a profile. The other tests
 * build an Editor, choose a language, call setAppearance() and read colours and fonts back from
 * the lexer and from the Scintilla component, which holds its own copy. Several of them walk
 * through Languages::table() and compare with a newly created lexer, so a language added there is
 * covered without a change here.
 */
#include "editor/editor.h"
#include "editor/syntaxcoloring.h"
#include "languages/languages.h"
#include "languages/powershelllexer.h"
#include "text/logscanner.h"

#include <Qsci/qscilexer.h>

#include <QMap>
#include <QPointer>
#include <QStandardPaths>
#include <QTest>

#include <memory>

using namespace velnora;
using Sci = QsciScintillaBase;

namespace {

// A style of an added or removed patch line: coloured as every tool does, whatever its role.
bool isPatchLine(const QString &description)
{
    // A word counts anywhere in the description and in any case, so Added removing patch is a
    // patch line. Changed line is not one and is held to the ordinary rules of its role.
    return description.contains(QLatin1String("added"), Qt::CaseInsensitive) ||
           description.contains(QLatin1String("removed"), Qt::CaseInsensitive) ||
           description.contains(QLatin1String("deleted"), Qt::CaseInsensitive);
}

// Asks the component, not the lexer, for the colour it draws a style with; the message picks fore
// or back. Scintilla packs red lowest, so 0x2a2a5a comes back as #5a2a2a.
QColor styleColor(const Editor &editor, unsigned int message, int style)
{
    const long bgr = editor.SendScintilla(message, style);
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

QColor messageColor(const Editor &editor, unsigned int message)
{
    const long bgr = editor.SendScintilla(message);
    return QColor(int(bgr & 0xff), int((bgr >> 8) & 0xff), int((bgr >> 16) & 0xff));
}

QByteArray styleFontFamily(const Editor &editor, int style)
{
    // Scintilla writes the name with a closing zero into this buffer. Building the result from
    // constData() cuts it at that zero; returning the buffer itself would give 256 bytes that
    // equal no family name.
    QByteArray family(256, '\0');
    editor.SendScintilla(Sci::SCI_STYLEGETFONT, style, family.data());
    return QByteArray(family.constData());
}

bool near(const QColor &a, const QColor &b, int tolerance = 1)
{
    // The tolerance holds for red, green and blue singly and absorbs the rounding of blends: with
    // 1, #98a3f0 fits #97a4f0 but not #96a3f0. Alpha must agree exactly.
    return qAbs(a.red() - b.red()) <= tolerance && qAbs(a.green() - b.green()) <= tolerance &&
           qAbs(a.blue() - b.blue()) <= tolerance && a.alpha() == b.alpha();
}

QFont editorTestFont()
{
    QFont font(QStringLiteral("DejaVu Sans Mono"));
    // A half point shows whether fractions survive on the way to the component, where the size
    // must read 1050 hundredths of a point.
    font.setPointSizeF(10.5);
    return font;
}

// Every syntax role with a colour of its own, so that a style coloured from the wrong role shows.
ColorProfile distinctSyntaxProfile()
{
    ColorProfile profile;
    profile.enabled = true;
    // No role for background or text is set, so page and plain text stay the theme's and the tests
    // can compare them with the palette directly.
    profile.setColor(QStringLiteral("comment"), QStringLiteral("#102030"));
    profile.setColor(QStringLiteral("keyword"), QStringLiteral("#112233"));
    profile.setColor(QStringLiteral("string"), QStringLiteral("#123456"));
    profile.setColor(QStringLiteral("number"), QStringLiteral("#134679"));
    profile.setColor(QStringLiteral("preprocessor"), QStringLiteral("#14589c"));
    profile.setColor(QStringLiteral("type"), QStringLiteral("#156abf"));
    profile.setColor(QStringLiteral("function"), QStringLiteral("#167ce2"));
    profile.setColor(QStringLiteral("operator"), QStringLiteral("#170000"));
    profile.setColor(QStringLiteral("levelError"), QStringLiteral("#180a0a"));
    profile.setColor(QStringLiteral("levelWarning"), QStringLiteral("#190b00"));
    profile.setColor(QStringLiteral("levelInfo"), QStringLiteral("#001a0b"));
    profile.setColor(QStringLiteral("levelDebug"), QStringLiteral("#1b1b1c"));
    return profile;
}

} // namespace

class SyntaxColoringTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    // The test slots roleForStyle and editorPalette hide the free functions of the same name
    // inside this class, so calls to those need the velnora:: prefix.
    void roleForStyle_data();
    void roleForStyle();
    void editorPalette_data();
    void editorPalette();
    void chromeColoursReachTheEditor_data();
    void chromeColoursReachTheEditor();
    void chromeColoursSurviveALanguageChange();
    void everyLexerGetsFontPaperAndRoleColours_data();
    void everyLexerGetsFontPaperAndRoleColours();
    void unmappedColoursAreLightenedOnADarkSurface_data();
    void unmappedColoursAreLightenedOnADarkSurface();
    void markupAndPatchStylesFollowTheProfile_data();
    void markupAndPatchStylesFollowTheProfile();
    void patchesAreGreenAndRed_data();
    void patchesAreGreenAndRed();
    void everyStyleReadsOnItsPaper_data();
    void everyStyleReadsOnItsPaper();
    void cppStandardTypesTakeTheTypeColour();
    void aRoleHasOneColourInEveryLanguage_data();
    void aRoleHasOneColourInEveryLanguage();
    void logLevelsReadAndStayApart_data();
    void logLevelsReadAndStayApart();
    void plainTextTakesPaperColourAndFont_data();
    void plainTextTakesPaperColourAndFont();
    void eachCallInstallsANewLexerAndDeletesTheOldOne();
};

void SyntaxColoringTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

// The rows with two role words fix an order of precedence, whichever word comes first: comment
// beats keyword and preprocessor, keyword beats type, string beats number, number beats operator,
// operator beats function, function beats class. A change to the matching order shows up here as a
// different role.
void SyntaxColoringTest::roleForStyle_data()
{
    QTest::addColumn<QString>("description");
    QTest::addColumn<QString>("role");

    QTest::newRow("Default is text") << "Default"
                                     << "text";
    QTest::newRow("the exact word in any case is text") << "DEFAULT"
                                                        << "text";
    // Default has to be the whole description to mean plain text; as one word among others it says
    // nothing about a role.
    QTest::newRow("default among other words maps to nothing") << "Default value"
                                                               << "";
    QTest::newRow("inactive default maps to nothing") << "Inactive default"
                                                      << "";
    QTest::newRow("an identifier is text") << "Identifier"
                                           << "text";
    QTest::newRow("keyword wins over identifier") << "Keyword identifier"
                                                  << "keyword";
    QTest::newRow("comment wins over keyword") << "Comment keyword"
                                               << "comment";
    QTest::newRow("comment wins over preprocessor") << "Preprocessor comment"
                                                    << "comment";
    QTest::newRow("function wins over class") << "Class function"
                                              << "function";
    QTest::newRow("keyword wins over type") << "Type keyword"
                                            << "keyword";
    QTest::newRow("string wins over number") << "Number string"
                                             << "string";
    QTest::newRow("number wins over operator") << "Operator number"
                                               << "number";
    QTest::newRow("operator wins over function") << "Function operator"
                                                 << "operator";
    // Tag alone would give keyword, as the HTML row shows, but comment words are decided first, so
    // tags inside documentation keep the comment's colour.
    QTest::newRow("a JavaDoc tag is a comment") << "JavaDoc style tag"
                                                << "comment";
    QTest::newRow("Doxygen is a comment") << "Doxygen"
                                          << "comment";
    QTest::newRow("documentation is a comment") << "Documentation"
                                                << "comment";
    QTest::newRow("pre-processor with a hyphen") << "Pre-processor block"
                                                 << "preprocessor";
    QTest::newRow("a directive is preprocessor") << "Directive"
                                                 << "preprocessor";
    QTest::newRow("a regex is a string") << "Regex"
                                         << "string";
    QTest::newRow("a regular expression is a string") << "Regular expression"
                                                      << "string";
    QTest::newRow("a here-doc is a string") << "Here-doc"
                                            << "string";
    QTest::newRow("a heredoc is a string") << "Heredoc delimiter"
                                           << "string";
    QTest::newRow("a here document without the hyphen maps to nothing") << "Here document"
                                                                        << "";
    QTest::newRow("a character literal is a string") << "Character"
                                                     << "string";
    QTest::newRow("a method is a function") << "Method"
                                            << "function";
    QTest::newRow("an interface is a type") << "Interface"
                                            << "type";
    QTest::newRow("a struct is a type") << "Struct"
                                        << "type";
    QTest::newRow("a class name is a type") << "Class name"
                                            << "type";
    QTest::newRow("a type") << "Type"
                            << "type";
    QTest::newRow("an HTML tag is a keyword") << "Unknown HTML tag"
                                              << "keyword";
    QTest::newRow("an XML attribute is a type") << "XML attribute"
                                                << "type";
    QTest::newRow("an attribute string stays a string") << "HTML double-quoted string"
                                                        << "string";
    QTest::newRow("an added line is a number") << "Added line"
                                               << "number";
    QTest::newRow("a removed line is a string") << "Removed line"
                                                << "string";
    QTest::newRow("a changed line is a keyword") << "Changed line"
                                                 << "keyword";
    // Both verbs are in the description; added decides, which gives the role of an added line.
    QTest::newRow("a patch hunk takes its first verb") << "Added removing patch"
                                                       << "number";
    QTest::newRow("a Markdown header is a keyword") << "Level 2 header"
                                                    << "keyword";
    QTest::newRow("emphasis is a function") << "Strong emphasis using double asterisks"
                                            << "function";
    QTest::newRow("Markdown code is a string") << "Code between backticks"
                                               << "string";
    QTest::newRow("a link alone is a type") << "Link"
                                            << "type";
    QTest::newRow("a variable keeps its own colour") << "Variable"
                                                     << "";
    QTest::newRow("a parameter keeps its own colour") << "Parameter"
                                                      << "";
    QTest::newRow("the empty description maps to nothing") << ""
                                                           << "";
    // Log levels take the level roles of the theme, two levels to a class.
    const QList<QPair<const char *, const char *>> levels = {
        {"Fatal level", "levelError"}, {"Error level", "levelError"}, {"Warning level", "levelWarning"},
        {"Notice level", "levelInfo"}, {"Info level", "levelInfo"},   {"Debug level", "levelDebug"},
        {"Trace level", "levelDebug"},
    };
    for (const auto &[description, role] : levels)
        QTest::newRow(qPrintable(QStringLiteral("a log's %1 takes %2").arg(description, role)))
            << QString::fromLatin1(description) << QString::fromLatin1(role);
}

void SyntaxColoringTest::roleForStyle()
{
    QFETCH(QString, description);
    QFETCH(QString, role);
    QCOMPARE(velnora::roleForStyle(description), role);
}

void SyntaxColoringTest::editorPalette_data()
{
    QTest::addColumn<bool>("darkTheme");
    QTest::addColumn<bool>("enabled");
    QTest::addColumn<QStringList>("roles");    // "role=#colour"
    QTest::addColumn<QStringList>("expected"); // "field=#colour" or "darkSurface=true"

    QTest::newRow("a disabled profile changes nothing")
        << true << false << QStringList{"background=#ffffff", "text=#000000", "caret=#ff0000"}
        << QStringList{};
    QTest::newRow("an enabled empty profile changes nothing")
        << true << true << QStringList{} << QStringList{};
    // The values are the text's new colour and the dark theme's own chrome, border and line
    // numbers: without a background in the profile no blend is worked out again.
    QTest::newRow("text alone recomputes no blend")
        << true << true << QStringList{"text=#ff0000"}
        << QStringList{"text=#ff0000", "chrome=#23262b", "border=#2c3036", "lineNumbers=#7d8591"};
    QTest::newRow("a light background on the dark theme blends with the theme text")
        << true << true << QStringList{"background=#ffffff"}
        << QStringList{"bg=#ffffff",        "darkSurface=false",   "chrome=#fbfbfb",
                       "border=#f6f7f8",    "currentLine=#fcfdfd", "lineNumbers=#eaebed",
                       "selection=#6793d2", "match=#58997a",       "caret=#000000"};
    QTest::newRow("background and text blend with each other")
        << false << true << QStringList{"background=#000000", "text=#ffffff"}
        << QStringList{"bg=#000000",     "text=#ffffff",        "darkSurface=true",    "chrome=#1a1a1a",
                       "border=#333333", "currentLine=#0f0f0f", "lineNumbers=#808080", "selection=#52739f",
                       "match=#44805f",  "caret=#ffffff"};
    QTest::newRow("a chosen chrome role wins over the derived one")
        << true << true << QStringList{"background=#ffffff", "selection=#123456", "caret=#654321"}
        << QStringList{"selection=#123456", "caret=#654321", "match=#58997a"};
    QTest::newRow("chrome roles without a background keep the surface")
        << true << true << QStringList{"lineNumbers=#010203", "currentLine=#040506", "match=#070809"}
        << QStringList{"lineNumbers=#010203", "currentLine=#040506", "match=#070809",
                       "darkSurface=true",    "chrome=#23262b",      "bg=#1b1d21"};
    // This row and the next pin the limit between light and dark surfaces: 128 in each channel is
    // light, 127 is dark.
    QTest::newRow("mid grey counts as a light surface")
        << true << true << QStringList{"background=#808080"} << QStringList{"darkSurface=false"};
    QTest::newRow("just below mid grey is a dark surface")
        << false << true << QStringList{"background=#7f7f7f"}
        << QStringList{"darkSurface=true", "caret=#ffffff"};
}

void SyntaxColoringTest::editorPalette()
{
    QFETCH(bool, darkTheme);
    QFETCH(bool, enabled);
    QFETCH(QStringList, roles);
    QFETCH(QStringList, expected);

    ColorProfile profile;
    profile.enabled = enabled;
    for (const QString &entry : roles)
        profile.setColor(entry.section('=', 0, 0), entry.section('=', 1));
    const ThemePalette theme = darkTheme ? darkPalette() : lightPalette();
    const ThemePalette result = velnora::editorPalette(theme, profile);

    // Starts as the plain theme and takes over each result field a row has checked. Whatever still
    // differs at the final comparison is a field the profile should have left alone.
    ThemePalette wanted = theme;
    // The names in a row's expected list must be keys here, because value() returns a null member
    // pointer for an unknown name.
    const QHash<QString, QColor ThemePalette::*> fields = {
        {"bg", &ThemePalette::bg},
        {"text", &ThemePalette::text},
        {"chrome", &ThemePalette::chrome},
        {"border", &ThemePalette::border},
        {"currentLine", &ThemePalette::currentLine},
        {"lineNumbers", &ThemePalette::lineNumbers},
        {"selection", &ThemePalette::selection},
        {"match", &ThemePalette::match},
        {"caret", &ThemePalette::caret},
        {"misspelling", &ThemePalette::misspelling},
    };
    QStringList checked;
    for (const QString &entry : expected) {
        const QString field = entry.section('=', 0, 0);
        const QString value = entry.section('=', 1);
        if (field == QLatin1String("darkSurface")) {
            QCOMPARE(result.darkSurface, value == QLatin1String("true"));
            wanted.darkSurface = result.darkSurface;
            continue;
        }
        QVERIFY2(near(result.*fields.value(field), QColor(value)),
                 qPrintable(field + ": " + (result.*fields.value(field)).name() + " instead of " + value));
        wanted.*fields.value(field) = result.*fields.value(field);
        checked.append(field);
    }
    // Blended fields not listed above may differ by rounding only when they were derived.
    if (!profile.color("background").isEmpty() && enabled) {
        // A background changes these fields even where the row names no value for them, so they
        // are taken from the result; text has no such exemption and must equal the theme's or the
        // listed value.
        for (const char *derived :
             {"chrome", "border", "currentLine", "lineNumbers", "selection", "match", "caret", "misspelling"})
            wanted.*fields.value(derived) = result.*fields.value(derived);
        wanted.bg = result.bg;
        wanted.darkSurface = result.darkSurface;
    }
    // dark tells which theme was chosen and stays, even when a white background on the dark theme
    // turns darkSurface to false.
    QCOMPARE(result.dark, theme.dark);
    QVERIFY2(result == wanted, "a field changed that the profile does not touch");
    for (const QColor &color :
         {result.bg, result.chrome, result.border, result.currentLine, result.lineNumbers})
        QCOMPARE(color.alpha(), 255);
}

void SyntaxColoringTest::chromeColoursReachTheEditor_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark surface") << true;
    QTest::newRow("light surface") << false;
}

void SyntaxColoringTest::chromeColoursReachTheEditor()
{
    QFETCH(bool, dark);
    const ThemePalette p = dark ? darkPalette() : lightPalette();
    const QColor contrast = dark ? QColor("#ffffff") : QColor("#000000");

    Editor editor;
    // An empty profile leaves the palette as it is, so the values below can be compared with the
    // theme's fields.
    editor.setAppearance(p, editorTestFont(), ColorProfile());

    QCOMPARE(messageColor(editor, Sci::SCI_GETCARETFORE), p.caret);
    QCOMPARE(messageColor(editor, Sci::SCI_GETCARETLINEBACK), p.currentLine);
    // The number margin takes the page's background rather than chrome, which makes it run into
    // the text without an edge.
    QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETBACK, Sci::STYLE_LINENUMBER), p.bg);
    QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETFORE, Sci::STYLE_LINENUMBER), p.lineNumbers);
    QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETBACK, Sci::STYLE_BRACELIGHT), p.match);
    QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETFORE, Sci::STYLE_BRACELIGHT), contrast);
    // The colour for an unmatched brace does not come from the palette; it is a fixed dark red or
    // light red, chosen by the surface.
    QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETBACK, Sci::STYLE_BRACEBAD),
             QColor(dark ? "#5a2a2a" : "#f5c6c6"));
    QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETFORE, Sci::STYLE_BRACEBAD), contrast);
    QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETBACK, Sci::STYLE_INDENTGUIDE), p.bg);
    QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETFORE, Sci::STYLE_INDENTGUIDE), p.border);
    QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETBACK, Sci::STYLE_DEFAULT), p.bg);
    // Style 0 is what text without a lexer carries, as no language was chosen for this editor.
    QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETFORE, 0), p.text);
    QCOMPARE(styleFontFamily(editor, Sci::STYLE_LINENUMBER), editorTestFont().family().toLatin1());
    // Fold points carry drawn chevrons and no tree lines, and the text keeps a gap from them.
    for (const int marker : {Sci::SC_MARKNUM_FOLDER, Sci::SC_MARKNUM_FOLDEROPEN})
        QCOMPARE(editor.SendScintilla(Sci::SCI_MARKERSYMBOLDEFINED, marker), long(Sci::SC_MARK_RGBAIMAGE));
    for (const int marker : {Sci::SC_MARKNUM_FOLDERSUB, Sci::SC_MARKNUM_FOLDERTAIL})
        QCOMPARE(editor.SendScintilla(Sci::SCI_MARKERSYMBOLDEFINED, marker), long(Sci::SC_MARK_EMPTY));
    QVERIFY(editor.SendScintilla(Sci::SCI_GETMARGINLEFT) >= 4);
}

void SyntaxColoringTest::chromeColoursSurviveALanguageChange()
{
    // Switching lexers resets all of the component's styles, the margin and brace styles included.
    const ThemePalette p = darkPalette();
    Editor editor;
    editor.setAppearance(p, editorTestFont(), ColorProfile());
    // The order covers a change from lexer to lexer, from a lexer to none, as text has no lexer,
    // and back. The appearance was set once before the loop, so setLanguageOverride() itself has
    // to put the margin and brace colours back.
    for (const char *id : {"cpp", "powershell", "text", "python"}) {
        editor.setLanguageOverride(QString::fromLatin1(id));
        QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETBACK, Sci::STYLE_LINENUMBER), p.bg);
        QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETFORE, Sci::STYLE_LINENUMBER), p.lineNumbers);
        QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETBACK, Sci::STYLE_BRACELIGHT), p.match);
        QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETBACK, Sci::STYLE_BRACEBAD), QColor("#5a2a2a"));
        QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETFORE, Sci::STYLE_INDENTGUIDE), p.border);
        QCOMPARE(styleFontFamily(editor, Sci::STYLE_LINENUMBER), editorTestFont().family().toLatin1());
    }
    editor.setAppearance(lightPalette(), editorTestFont(), ColorProfile());
    QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETBACK, Sci::STYLE_LINENUMBER), lightPalette().bg);
    QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETBACK, Sci::STYLE_BRACEBAD), QColor("#f5c6c6"));
}

void SyntaxColoringTest::everyLexerGetsFontPaperAndRoleColours_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("dark");
    // Two rows for each entry of the language table, which makes id and surface part of the row's
    // name in a failure report.
    for (const Languages::LanguageDef &row : Languages::table()) {
        QTest::newRow(qPrintable(QString::fromLatin1(row.id) + " on dark"))
            << QString::fromLatin1(row.id) << true;
        QTest::newRow(qPrintable(QString::fromLatin1(row.id) + " on light"))
            << QString::fromLatin1(row.id) << false;
    }
}

void SyntaxColoringTest::everyLexerGetsFontPaperAndRoleColours()
{
    QFETCH(QString, id);
    QFETCH(bool, dark);
    const ThemePalette p = dark ? darkPalette() : lightPalette();
    const QFont font = editorTestFont();
    const ColorProfile profile = distinctSyntaxProfile();

    Editor editor;
    editor.setLanguageOverride(id);
    editor.setAppearance(p, font, profile);
    QsciLexer *lexer = editor.lexer();
    QVERIFY(lexer);
    // The lexer's own colours, with the defaults that styling gives every lexer first.
    std::unique_ptr<QsciLexer> pristine(Languages::createLexer(id, nullptr));
    // Created without a parent, so the unique_ptr is its sole owner and deletes it, unlike the
    // editor's lexer, which the editor owns.
    QVERIFY(pristine);
    // Styles without a colour or font of their own fall back on these defaults, so they have to be
    // set before the comparison lexer is asked for anything.
    pristine->setDefaultPaper(p.bg);
    pristine->setDefaultColor(p.text);
    pristine->setDefaultFont(font);

    int described = 0;
    int mapped = 0;
    // Style numbers a lexer does not use have an empty description and are skipped; the count kept
    // in described makes sure that some were left to check.
    for (int style = 0; style < 128; ++style) {
        const QString description = lexer->description(style);
        if (description.isEmpty())
            continue;
        ++described;
        const QString context =
            id + QLatin1Char(' ') + QString::number(style) + QLatin1Char(' ') + description;

        const QFont styled = lexer->font(style);
        QVERIFY2(styled.family() == font.family(), qPrintable(context));
        QVERIFY2(qFuzzyCompare(styled.pointSizeF(), font.pointSizeF()), qPrintable(context));
        // Family and size come from the editor's font, but bold and italic stay the lexer's
        // choice, so they are compared with the untouched lexer.
        QVERIFY2(styled.weight() == pristine->font(style).weight(), qPrintable(context));
        QVERIFY2(styled.italic() == pristine->font(style).italic(), qPrintable(context));
        // The component keeps its own fonts and colours apart from the lexer's, so a value set on
        // the lexer alone would pass above and fail here.
        QVERIFY2(styleFontFamily(editor, style) == font.family().toLatin1(), qPrintable(context));

        QVERIFY2(lexer->paper(style) == p.bg, qPrintable(context));
        QVERIFY2(styleColor(editor, Sci::SCI_STYLEGETBACK, style) == p.bg, qPrintable(context));

        const QString role = velnora::roleForStyle(description);
        const QColor color = lexer->color(style);
        // rgb() is compared because the component stores no alpha, and because QColor's == also
        // tells apart equal colours held as HSL and as RGB.
        QVERIFY2(styleColor(editor, Sci::SCI_STYLEGETFORE, style).rgb() == color.rgb(), qPrintable(context));
        if (role == QLatin1String("text")) {
            QVERIFY2(color == p.text, qPrintable(context));
        } else if (!role.isEmpty()) {
            ++mapped;
            // A profile's colour must arrive unaltered, without mending for contrast: even #102030
            // stays as it is on the dark page, #1b1d21.
            QVERIFY2(color == QColor(profile.color(role)), qPrintable(context + " " + color.name()));
        } else if (!dark && contrastRatio(pristine->color(style), p.bg) >= 4.6 &&
                   contrastRatio(pristine->color(style), p.currentLine) >= 4.6) {
            // A lexer colour that already reads on the page and the caret line is kept exactly.
            QVERIFY2(color.rgb() == pristine->color(style).rgb(), qPrintable(context));
        }
    }
    QVERIFY(described > 0);
    // Markdown and TeX name none of their styles with a role word.
    if (id != QLatin1String("markdown") && id != QLatin1String("tex"))
        QVERIFY(mapped > 0);
    QCOMPARE(lexer->defaultPaper(), p.bg);
    QCOMPARE(lexer->defaultColor(), p.text);
    QCOMPARE(lexer->defaultFont().family(), font.family());
}

void SyntaxColoringTest::unmappedColoursAreLightenedOnADarkSurface_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("expected");

    // The lexer's own value is (0, 16, 128): hue 232.5, lightness 0.25. The expected #98a3f0 has
    // the same hue at lightness 0.77 and saturation 0.75, so the colour is lifted for the dark
    // page and still looks blue.
    QTest::newRow("a PowerShell variable") << "powershell" << int(PowerShellLexer::Variable) << "#98a3f0";
    QTest::newRow("a PowerShell parameter") << "powershell" << int(PowerShellLexer::Parameter) << "#f0c498";
}

void SyntaxColoringTest::unmappedColoursAreLightenedOnADarkSurface()
{
    QFETCH(QString, id);
    QFETCH(int, style);
    QFETCH(QString, expected);

    Editor editor;
    editor.setLanguageOverride(id);
    // The profile gives the two styles nothing, because neither description has a role; their
    // colours come from the lexer, adjusted to the surface.
    editor.setAppearance(darkPalette(), editorTestFont(), distinctSyntaxProfile());
    QVERIFY(editor.lexer());
    QVERIFY2(near(editor.lexer()->color(style), QColor(expected)),
             qPrintable(editor.lexer()->color(style).name()));

    // Every unmapped style of every lexer lands in the readable band and keeps its hue.
    for (const Languages::LanguageDef &row : Languages::table()) {
        // The loop reuses one editor. A language change deletes the lexer before it, so lexer() is
        // asked again each time and no pointer is kept across rounds.
        editor.setLanguageOverride(QString::fromLatin1(row.id));
        std::unique_ptr<QsciLexer> pristine(Languages::createLexer(QString::fromLatin1(row.id), nullptr));
        for (int s = 0; s < 128; ++s) {
            const QString description = editor.lexer()->description(s);
            if (description.isEmpty() || !velnora::roleForStyle(description).isEmpty())
                continue;
            const QColor color = editor.lexer()->color(s);
            const QColor original = pristine->color(s);
            const QString context = QString::fromLatin1(row.id) + ' ' + description + ' ' + color.name();
            // The band keeps lifted colours away from both ends: the two samples above, at 0.77
            // lightness and 0.75 saturation, lie inside it.
            QVERIFY2(color.lightnessF() >= 0.59 && color.lightnessF() <= 0.89, qPrintable(context));
            QVERIFY2(color.hslSaturationF() <= 0.76, qPrintable(context));
            // hslHue() is -1 for greys, and the hue of a pale colour jumps with rounding, so such
            // colours are left out. Hues form a circle: 359 and 1 differ by 358 here, which is 2
            // degrees and passes.
            if (original.hslHue() >= 0 && original.hslSaturationF() > 0.2 && color.hslSaturationF() > 0.2)
                QVERIFY2(qAbs(color.hslHue() - original.hslHue()) <= 3 ||
                             qAbs(color.hslHue() - original.hslHue()) >= 357,
                         qPrintable(context));
        }
    }
}

void SyntaxColoringTest::markupAndPatchStylesFollowTheProfile_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<int>("style");
    QTest::addColumn<QString>("role");

    // The numbers are the lexers' own style numbers, so these rows also hold the descriptions
    // behind them to a role: diff 5 reads as a removed line and takes the string role.
    QTest::newRow("an HTML tag") << "html" << 1 << "keyword";
    QTest::newRow("an HTML attribute") << "html" << 3 << "type";
    QTest::newRow("an XML tag") << "xml" << 1 << "keyword";
    QTest::newRow("an XML attribute") << "xml" << 3 << "type";
    QTest::newRow("a removed line") << "diff" << 5 << "string";
    QTest::newRow("an added line") << "diff" << 6 << "number";
    QTest::newRow("a Markdown header") << "markdown" << 6 << "keyword";
    QTest::newRow("Markdown emphasis") << "markdown" << 4 << "function";
    QTest::newRow("Markdown strong emphasis") << "markdown" << 2 << "function";
    QTest::newRow("a Markdown link") << "markdown" << 18 << "type";
    QTest::newRow("Markdown code between backticks") << "markdown" << 19 << "string";
    QTest::newRow("a Markdown code block") << "markdown" << 21 << "string";
    QTest::newRow("a Markdown block quote") << "markdown" << 15 << "comment";
}

void SyntaxColoringTest::markupAndPatchStylesFollowTheProfile()
{
    QFETCH(QString, id);
    QFETCH(int, style);
    QFETCH(QString, role);
    Editor editor;
    editor.setLanguageOverride(id);
    editor.setAppearance(darkPalette(), editorTestFont(), distinctSyntaxProfile());
    QVERIFY(editor.lexer());
    QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETFORE, style), QColor(distinctSyntaxProfile().color(role)));
    // Emphasis is set in the font it names, as well.
    if (id == QLatin1String("markdown") && style == 4)
        QVERIFY(editor.SendScintilla(Sci::SCI_STYLEGETITALIC, style) != 0);
    // Strong emphasis differs from plain emphasis by weight, as both take the function role and so
    // the same colour.
    if (id == QLatin1String("markdown") && style == 2)
        QVERIFY(editor.lexer()->font(style).bold());
}

void SyntaxColoringTest::patchesAreGreenAndRed_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("style");
    QTest::addColumn<int>("lowestHue");
    QTest::addColumn<int>("highestHue");
    for (const bool dark : {true, false}) {
        const QString theme = dark ? QStringLiteral("dark: ") : QStringLiteral("light: ");
        // Hues of about 120 are green; the range of 90 to 160 leaves room for darker or lighter
        // shades on either theme.
        QTest::newRow(qPrintable(theme + "an added line is green")) << dark << 6 << 90 << 160;
        // Red wraps around the hue circle.
        QTest::newRow(qPrintable(theme + "a removed line is red")) << dark << 5 << -15 << 15;
    }
}

void SyntaxColoringTest::patchesAreGreenAndRed()
{
    QFETCH(bool, dark);
    QFETCH(int, style);
    QFETCH(int, lowestHue);
    QFETCH(int, highestHue);
    Editor editor;
    editor.setLanguageOverride(QStringLiteral("diff"));
    // With an empty profile the lines get green and red; with one that sets the roles, the added
    // line takes the number colour, as the markup test checks.
    editor.setAppearance(dark ? darkPalette() : lightPalette(), editorTestFont(), ColorProfile());
    const QColor color = styleColor(editor, Sci::SCI_STYLEGETFORE, style);
    int hue = color.hslHue();
    // Folds the circle so that red is one range around 0: a hue of 350 becomes -10 and lies
    // between -15 and 15. Green hues stay below 180 and are not moved.
    if (hue > 180)
        hue -= 360;
    // The saturation, on a scale to 255, is needed as well: a grey has the hue -1, which would
    // pass as red.
    QVERIFY2(hue >= lowestHue && hue <= highestHue && color.hslSaturation() > 80,
             qPrintable(color.name() + ' ' + editor.lexer()->description(style)));
}

void SyntaxColoringTest::everyStyleReadsOnItsPaper_data()
{
    QTest::addColumn<QString>("id");
    QTest::addColumn<bool>("dark");
    for (const Languages::LanguageDef &row : Languages::table()) {
        for (const bool dark : {true, false})
            QTest::newRow(qPrintable(QString::fromLatin1(row.id) + (dark ? " on dark" : " on light")))
                << QString::fromLatin1(row.id) << dark;
    }
}

void SyntaxColoringTest::everyStyleReadsOnItsPaper()
{
    QFETCH(QString, id);
    QFETCH(bool, dark);
    const ThemePalette p = dark ? darkPalette() : lightPalette();
    Editor editor;
    editor.setLanguageOverride(id);
    editor.setAppearance(p, editorTestFont(), ColorProfile());
    QVERIFY(editor.lexer());
    std::unique_ptr<QsciLexer> pristine(Languages::createLexer(id, nullptr));

    // Failures are gathered and reported together after the loop, so one run lists the unreadable
    // styles of a language with their colours and ratios.
    QStringList unreadable;
    for (int style = 0; style < 128; ++style) {
        const QString description = editor.lexer()->description(style);
        if (description.isEmpty())
            continue;
        const QColor fore = styleColor(editor, Sci::SCI_STYLEGETFORE, style);
        // The caret line is drawn under the text as well; selected text has a colour of its own.
        for (const QColor &back : {styleColor(editor, Sci::SCI_STYLEGETBACK, style), p.currentLine}) {
            // 4.5 to 1 is the contrast WCAG level AA asks for text of normal size; black on white
            // has 21.
            const double ratio = contrastRatio(fore, back);
            if (ratio < 4.5)
                unreadable.append(QStringLiteral("%1 %2 (%3 on %4, %5:1)")
                                      .arg(style)
                                      .arg(description, fore.name(), back.name())
                                      .arg(ratio, 0, 'f', 2));
        }
        // Mending the contrast keeps the colour recognisable: its hue stays. Patch lines take
        // the green and red of every tool instead, and a style with a role the role's colour.
        const bool patchLine = isPatchLine(description);
        const QColor original = pristine->color(style);
        if (!patchLine && original.hslSaturationF() > 0.2 && fore.hslSaturationF() > 0.2 &&
            velnora::roleForStyle(description).isEmpty()) {
            // The difference runs around the circle, so 358 against 1 gives 357 and counts as 3
            // degrees, within the limit of 4.
            const int shift = qAbs(fore.hslHue() - original.hslHue());
            QVERIFY2(shift <= 4 || shift >= 356,
                     qPrintable(description + ' ' + original.name() + " -> " + fore.name()));
        }
    }
    QVERIFY2(unreadable.isEmpty(), qPrintable(unreadable.join(QStringLiteral("; "))));
}

void SyntaxColoringTest::cppStandardTypesTakeTheTypeColour()
{
    const ThemePalette p = darkPalette();
    Editor editor;
    editor.setLanguageOverride(QStringLiteral("cpp"));
    editor.setAppearance(p, editorTestFont(), ColorProfile());
    const QByteArray text =
        "std::vector<std::string> names;\nint count;\nTailReader reader;\nstd::string path;\n";
    editor.setTextSilently(QString::fromUtf8(text));
    // Scintilla styles text when it is needed for painting, and this editor is not shown. 0 to -1
    // styles the whole text at once, so the style bytes read below exist.
    editor.SendScintilla(Sci::SCI_COLOURISE, 0l, -1l);
    const auto colourAt = [&](const char *word) {
        // The first occurrence counts: string is found inside the template argument in the first
        // line, and int at the start of the second. The offset is a byte position, which is what
        // the message takes.
        const long style =
            editor.SendScintilla(Sci::SCI_GETSTYLEAT, static_cast<unsigned long>(text.indexOf(word)));
        return styleColor(editor, Sci::SCI_STYLEGETFORE, int(style));
    };
    // The profile given to the editor is empty, so the role colours have to be those of the
    // built-in dark template.
    const QColor type(ColorProfile::darkTemplate().color(QStringLiteral("type")));
    QCOMPARE(colourAt("vector"), type);
    QCOMPARE(colourAt("string"), type);
    QCOMPARE(colourAt("int"), QColor(ColorProfile::darkTemplate().color(QStringLiteral("keyword"))));
    // A name the file declares itself is not known to the lexer, and a variable named like a
    // library type that is a common word stays plain.
    QCOMPARE(colourAt("TailReader"), p.text);
    QCOMPARE(colourAt("path"), p.text);
}

void SyntaxColoringTest::aRoleHasOneColourInEveryLanguage_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
}

// A keyword, a string or a comment looks the same in C++, Python, PowerShell and the rest:
// the colour of its role, not the one the lexer's authors picked.
void SyntaxColoringTest::aRoleHasOneColourInEveryLanguage()
{
    QFETCH(bool, dark);
    const ThemePalette p = dark ? darkPalette() : lightPalette();
    QMap<QString, QMap<QString, QStringList>> colorsOfRole; // role -> colour -> where
    for (const Languages::LanguageDef &row : Languages::table()) {
        // A new editor for each language keeps a style left from the language before out of the
        // comparison.
        Editor editor;
        editor.setLanguageOverride(QString::fromLatin1(row.id));
        editor.setAppearance(p, editorTestFont(), ColorProfile());
        QVERIFY(editor.lexer());
        for (int style = 0; style < 128; ++style) {
            const QString description = editor.lexer()->description(style);
            QString role = velnora::roleForStyle(description);
            // The levels of one class are shades apart on purpose (fatal beside error): each
            // level is a role of its own here.
            if (role.startsWith(QLatin1String("level")))
                role += QLatin1Char('/') + description;
            const bool patchLine = isPatchLine(description);
            // Left out are unused style numbers, styles with no role, whose colour is derived from
            // the lexer's own, and patch lines, which keep their green and red whatever role their
            // words give.
            if (description.isEmpty() || role.isEmpty() || patchLine)
                continue;
            // name() writes the colour as #rrggbb, so equal colours fall under one key and each
            // key gathers the styles that use it.
            colorsOfRole[role][styleColor(editor, Sci::SCI_STYLEGETFORE, style).name()].append(
                QString::fromLatin1(row.id) + QLatin1Char(' ') + description);
        }
    }
    // Without this check a role that no description yields would be missing from the map and pass
    // as consistent.
    for (const QString role : {"keyword", "string", "comment", "number", "type", "function", "preprocessor"})
        QVERIFY2(colorsOfRole.contains(role), qPrintable(role));
    QStringList mixed;
    for (auto it = colorsOfRole.cbegin(); it != colorsOfRole.cend(); ++it) {
        // More than one key means that two languages, or two styles of one, show the role
        // differently. The message names one use for each colour, enough to find the style.
        if (it.value().size() > 1) {
            QStringList uses;
            for (auto color = it.value().cbegin(); color != it.value().cend(); ++color)
                uses.append(color.key() + ": " + color.value().first());
            mixed.append(it.key() + " (" + uses.join(", ") + ")");
        }
    }
    QVERIFY2(mixed.isEmpty(), qPrintable(mixed.join(QStringLiteral("; "))));
}

void SyntaxColoringTest::logLevelsReadAndStayApart_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
}

void SyntaxColoringTest::logLevelsReadAndStayApart()
{
    // Every level of a log reads on the paper and differs from its neighbours and from the
    // plain text, so a glance tells an error from a warning; errors and fatal lines are red.
    QFETCH(bool, dark);
    const ThemePalette p = dark ? darkPalette() : lightPalette();
    Editor editor;
    editor.setLanguageOverride(QStringLiteral("log"));
    editor.setAppearance(p, editorTestFont(), ColorProfile());
    QList<QColor> levels;
    // Runs over the enum values as style numbers, so the levels from Fatal to Trace must stay in
    // one unbroken run; a value placed between them is tested as a level too.
    for (int style = LogScanner::Fatal; style <= LogScanner::Trace; ++style) {
        const QColor fore = styleColor(editor, Sci::SCI_STYLEGETFORE, style);
        QVERIFY2(contrastRatio(fore, p.bg) >= 4.5, qPrintable(QString::number(style) + ' ' + fore.name()));
        // Compares with the levels already seen, so after the last round the levels differ
        // pairwise. Fatal and Error share the role levelError and must differ even so.
        QVERIFY2(!levels.contains(fore) && fore != p.text, qPrintable(fore.name()));
        levels.append(fore);
    }
    const QColor error = styleColor(editor, Sci::SCI_STYLEGETFORE, LogScanner::Error);
    // Red lies on both sides of 0 on the hue circle, so 5 and 355 both pass.
    QVERIFY2(error.hslHue() <= 10 || error.hslHue() >= 350, qPrintable(error.name()));
    QVERIFY(editor.lexer()->font(LogScanner::Error).bold());
}

void SyntaxColoringTest::plainTextTakesPaperColourAndFont_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
}

void SyntaxColoringTest::plainTextTakesPaperColourAndFont()
{
    QFETCH(bool, dark);
    const ThemePalette p = dark ? darkPalette() : lightPalette();
    Editor editor;
    // Begins with a lexer so that the switch to plain text has styled bytes and a lexer to leave
    // behind.
    editor.setLanguageOverride(QStringLiteral("cpp"));
    editor.setAppearance(p, editorTestFont(), ColorProfile());
    QVERIFY(editor.lexer());
    // Text the C++ lexer has styled: comments, keywords, strings, numbers, a directive.
    editor.setText(QStringLiteral("#include <x>\n// note\nint main() { return \"s\" + 42; }\n"));
    editor.SendScintilla(Sci::SCI_COLOURISE, 0, -1);
    // Makes sure the C++ lexer gave some byte a style other than 0; if not, the checks after the
    // switch would hold without proving anything.
    bool styled = false;
    for (int pos = 0; pos < editor.length(); ++pos)
        styled = styled || editor.SendScintilla(Sci::SCI_GETSTYLEAT, pos) != 0;
    QVERIFY(styled);

    editor.setLanguageOverride(QStringLiteral("text"));
    QVERIFY(!editor.lexer());
    QCOMPARE(styleColor(editor, Sci::SCI_STYLEGETBACK, Sci::STYLE_DEFAULT), p.bg);
    // Looks up the style the component holds for each byte and tests how that style is drawn, so
    // the result counts whether old style numbers were cleared or given the plain look.
    for (int pos = 0; pos < editor.length(); ++pos) {
        const int style = int(editor.SendScintilla(Sci::SCI_GETSTYLEAT, pos));
        const QByteArray context = "byte " + QByteArray::number(pos) + " style " + QByteArray::number(style);
        QVERIFY2(styleColor(editor, Sci::SCI_STYLEGETFORE, style) == p.text, context);
        QVERIFY2(styleColor(editor, Sci::SCI_STYLEGETBACK, style) == p.bg, context);
        QVERIFY2(styleFontFamily(editor, style) == editorTestFont().family().toLatin1(), context);
        // The size is given in hundredths of a point, so 10.5 points read 1050; a size rounded to
        // 10 would give 1000.
        QVERIFY2(editor.SendScintilla(Sci::SCI_STYLEGETSIZEFRACTIONAL, style) == 1050L, context);
    }
}

void SyntaxColoringTest::eachCallInstallsANewLexerAndDeletesTheOldOne()
{
    Editor editor;
    editor.setLanguageOverride(QStringLiteral("powershell"));
    editor.setAppearance(darkPalette(), editorTestFont(), ColorProfile());
    // QPointer turns null when its object is deleted. The checks follow right after the calls,
    // with no event loop between, so the old lexer must be gone by the time setAppearance()
    // returns.
    QPointer<QsciLexer> first = editor.lexer();
    QVERIFY(first);
    QCOMPARE(first->parent(), static_cast<QObject *>(&editor));

    // A theme change starts again from the lexer's own colours: nothing accumulates.
    editor.setAppearance(lightPalette(), editorTestFont(), ColorProfile());
    QVERIFY(!first);
    QPointer<QsciLexer> second = editor.lexer();
    QVERIFY(second);
    // The light theme shows the lexer's own dark blue. Had the styling started from the colour
    // lifted for the dark theme, #98a3f0, that pale blue would have been the input instead.
    QCOMPARE(second->color(PowerShellLexer::Variable), QColor(0, 16, 128));
    editor.setAppearance(darkPalette(), editorTestFont(), ColorProfile());
    QVERIFY(!second);
    QVERIFY(near(editor.lexer()->color(PowerShellLexer::Variable), QColor("#98a3f0")));

    QPointer<QsciLexer> third = editor.lexer();
    // Plain text has no lexer, so here the old one is deleted and lexer() returns null instead of
    // a successor.
    editor.setLanguageOverride(QStringLiteral("text"));
    QVERIFY(!third);
    QVERIFY(!editor.lexer());
}

QTEST_MAIN(SyntaxColoringTest)
#include "tst_syntaxcoloring.moc"
