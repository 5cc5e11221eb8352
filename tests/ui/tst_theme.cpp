/*
 * Checks the light and dark themes from the table of colours down to drawn pixels. The first tests
 * compare the style sheet and the application palette with ThemePalette exactly, the next ones
 * measure contrast between pairs of colours, and the drawing tests grab a widget and look for the
 * expected colours in the picture. Tests that draw under a theme call applyApplicationTheme()
 * themselves, since the style sheet and palette it sets on qApp stay in force for the tests that
 * follow. The rest checks icons and images in the resources and the title bar, which on X11 may
 * need a second process.
 */
#include "editor/syntaxcoloring.h"
#include "look/colorprofile.h"
#include "platform/titlebar.h"
#include "ui/fileicons.h"
#include "ui/theme.h"
#include "xvfb.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QLineEdit>
#include <QMenu>
#include <QPalette>
#include <QPixmap>
#include <QProcess>
#include <QPushButton>
#include <QSpinBox>
#include <QStandardPaths>
#include <QStyleFactory>
#include <QStyleOptionButton>
#include <QStyleOptionComboBox>
#include <QStyleOptionSpinBox>
#include <QTabBar>
#include <QTest>
#include <QToolButton>
#include <QWidget>
#include <QXmlStreamReader>

#if __has_include(<xcb/xcb.h>) && QT_CONFIG(xcb)
#include <QGuiApplication>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <xcb/xcb.h>
#define HAVE_XCB_CHECK
#endif

using namespace velnora;

namespace {

// Takes the profile by value and returns the changed copy, so the template passed in keeps its own
// flag. editorPalette() gets its profile through here, so that the misspelling colour is worked
// out for a profile that is switched on.
ColorProfile enabledProfile(ColorProfile profile)
{
    profile.enabled = true;
    return profile;
}

// Together with chromeGlyphNames these are the exact contents of the icon folder. A new icon has
// to be named in one of the two lists, or iconFolderHoldsExactlyTheToolbarIcons() fails; once
// named, it is also held to the drawing convention.
const QStringList iconNames = {"new",        "open",      "save",       "undo",        "redo",   "cut",
                               "copy",       "paste",     "search",     "replace",     "symbol", "live",
                               "autoscroll", "wrap",      "whitespace", "linenumbers", "moon",   "zoomin",
                               "zoomout",    "zoomreset", "sidebar",    "settings"};
// The glyphs of the flat chrome: tab and dock close buttons, the dock float button, check marks.
const QStringList chromeGlyphNames = {"close", "float", "check"};

// A palette whose every field has a colour of its own, so that a placeholder filled from
// the wrong field shows.
ThemePalette distinctPalette()
{
    ThemePalette p;
    // Only the blue part differs: bg gets 12, chrome 24 and so on up to focus with 240. The twenty
    // fields stay within a byte; in steps of 12 there is room for just one more, at 252. A field
    // left out of the list keeps the value ThemePalette gives it.
    int n = 1;
    for (QColor *field :
         {&p.bg,     &p.chrome,   &p.chromeDark,  &p.input,  &p.inputBorder, &p.border,      &p.text,
          &p.bright, &p.muted,    &p.lineNumbers, &p.accent, &p.accentText,  &p.currentLine, &p.selection,
          &p.match,  &p.statusBg, &p.statusText,  &p.live,   &p.caret,       &p.focus})
        *field = QColor(0x20, 0x30, 12 * n++);
    return p;
}

// Finds one rule of a filled style sheet and relies on the sheet keeping a rule to a line. The
// selector must be followed by a blank and a brace, so that QMenu finds neither QMenuBar nor
// QMenu::item. The first match wins, and a missing rule gives an empty string, which fails the
// comparison with the expected text.
QString rule(const QString &sheet, const QString &selector)
{
    for (const QString &line : sheet.split(QLatin1Char('\n'))) {
        if (line.startsWith(selector + QLatin1String(" {")))
            return line;
    }
    return {};
}

} // namespace

class ThemeTest : public QObject
{
    Q_OBJECT

private slots:
    void initTestCase();

    void templateHasItsRulesInNineGroups();
    void everyPlaceholderTakesItsOwnField();
    void builtInPalettesFillTheRules_data();
    void builtInPalettesFillTheRules();
    void applicationPaletteFollowsTheTable();
    void switchingBackReproducesTheFirstStyleSheet();
    void interfaceTextsAreReadable_data();
    void interfaceTextsAreReadable();
    void statesAndIndicatorsStandOut_data();
    void statesAndIndicatorsStandOut();
    void placeholderIsDrawnReadable_data();
    void placeholderIsDrawnReadable();
    void disabledMenuTextIsMutedAndWeaker_data();
    void disabledMenuTextIsMutedAndWeaker();
    void flatChromeStandsOutWithoutStockColours_data();
    void flatChromeStandsOutWithoutStockColours();
    void focusIsMarkedOnEveryControl_data();
    void focusIsMarkedOnEveryControl();
    void promptPicturesAreTheThemesOwn_data();
    void promptPicturesAreTheThemesOwn();
    void sidebarPicturesReadOnBothPages();
    void themedIconIsDrawnInTheGivenColour();
    void themedIconOfAMissingNameIsNull();
    void everyIconFollowsTheDrawingConvention_data();
    void everyIconFollowsTheDrawingConvention();
    void iconFolderHoldsExactlyTheToolbarIcons();
    void applicationImagesHaveTheirSizes();
    void titleBarLeavesAWindowWithoutNativeWindowAlone();
    void titleBarVariantOnX11();
};

void ThemeTest::initTestCase()
{
    QStandardPaths::setTestModeEnabled(true);
}

void ThemeTest::templateHasItsRulesInNineGroups()
{
    const QString &sheet = styleSheetTemplate();
    // An exact length, so that a single character added to the template or removed from it shows
    // here.
    QCOMPARE(sheet.size(), 3220);
    QVERIFY(sheet.startsWith(QLatin1Char('\n')));
    QVERIFY(sheet.endsWith(QLatin1String("}\n")));

    // Drops the leading and the closing line break, so that the blank lines between the groups are
    // the only separators left and no group starts or ends with an empty line.
    const QStringList groups = sheet.mid(1).chopped(1).split(QLatin1String("\n\n"));
    QList<int> rulesPerGroup;
    int rules = 0;
    for (const QString &group : groups) {
        const QStringList lines = group.split(QLatin1Char('\n'));
        rulesPerGroup.append(int(lines.size()));
        for (const QString &line : lines) {
            QVERIFY2(!line.isEmpty() && line.endsWith(QLatin1String(" }")) &&
                         line.count(QLatin1Char('{')) == 1,
                     qPrintable(line));
            ++rules;
        }
    }
    QCOMPARE(rules, 42);
    // The groups are counted in order and add up to the 42 above, so a rule moved from one group
    // to another fails here though the total still holds.
    QCOMPARE(rulesPerGroup, QList<int>({1, 8, 6, 5, 3, 4, 5, 4, 6}));
    QVERIFY(sheet.contains(QLatin1String("\nQPushButton#primary { background: @ACCENT@; color: @ACCENTTEXT@; "
                                         "border: 0; font-weight: 600; }\n")));
}

void ThemeTest::everyPlaceholderTakesItsOwnField()
{
    const ThemePalette p = distinctPalette();
    const QString sheet = styleSheetFor(p);
    // Placeholders are written between @ signs, as in @ACCENT@, so an @ left over is one that was
    // not filled in. The equal number of line breaks after it tells that filling changes values
    // and leaves the layout of rules alone.
    QVERIFY2(!sheet.contains(QLatin1Char('@')), qPrintable(sheet));
    QCOMPARE(styleSheetTemplate().count(QLatin1Char('\n')), sheet.count(QLatin1Char('\n')));

    // name() gives #rrggbb, the form in which colours stand in the style sheet. The rules compared
    // below carry the distinct colours, so text and background swapped, for instance, would no
    // longer match.
    const auto c = [](const QColor &color) { return color.name(); };
    QCOMPARE(rule(sheet, "QMainWindow::separator"),
             QString("QMainWindow::separator { background: %1; width: 1px; height: 1px; }").arg(c(p.border)));
    QCOMPARE(rule(sheet, "QMenuBar"),
             QString("QMenuBar { background: %1; color: %2; }").arg(c(p.chromeDark), c(p.text)));
    QCOMPARE(rule(sheet, "QMenu"), QString("QMenu { background: %1; color: %2; border: 1px solid %3; }")
                                       .arg(c(p.chrome), c(p.text), c(p.inputBorder)));
    QCOMPARE(
        rule(sheet, "QMenu::item:selected"),
        QString("QMenu::item:selected { background: %1; color: %2; }").arg(c(p.accent), c(p.accentText)));
    QCOMPARE(rule(sheet, "QToolButton:checked"),
             QString("QToolButton:checked { background: %1; border: 1px solid %2; padding: 4px; }")
                 .arg(c(p.chromeDark), c(p.accent)));
    QCOMPARE(
        rule(sheet, "QTabBar::tab"),
        QString("QTabBar::tab { background: %1; color: %2; padding: 8px 14px; border-right: 1px solid %3; "
                "min-width: 80px; }")
            .arg(c(p.chrome), c(p.muted), c(p.chromeDark)));
    QCOMPARE(rule(sheet, "QTabBar::tab:selected"),
             QString("QTabBar::tab:selected { background: %1; color: %2; border-bottom: 2px solid %3; }")
                 .arg(c(p.bg), c(p.bright), c(p.accent)));
    QCOMPARE(rule(sheet, "QStatusBar"),
             QString("QStatusBar { background: %1; color: %2; }").arg(c(p.statusBg), c(p.statusText)));
    QCOMPARE(rule(sheet, "QLineEdit"),
             QString("QLineEdit { background: %1; border: 1px solid %2; border-radius: 4px; "
                     "padding: 3px 6px; }")
                 .arg(c(p.input), c(p.inputBorder)));
    QCOMPARE(
        rule(sheet, "QTreeView, QTreeWidget"),
        QString("QTreeView, QTreeWidget { background: %1; color: %2; border: 0; }").arg(c(p.bg), c(p.text)));

    // Fields the style sheet has no placeholder for never reach it.
    for (const QColor &unused : {p.lineNumbers, p.currentLine, p.selection, p.match, p.caret})
        QVERIFY2(!sheet.contains(unused.name()), qPrintable(unused.name()));
}

// Here the colours are written out and not taken from the palette, so a changed value in
// darkPalette() or lightPalette() fails even when style sheet and palette agree with each other.
void ThemeTest::builtInPalettesFillTheRules_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("selector");
    QTest::addColumn<QString>("expected");

    QTest::newRow("dark menu bar uses the darker chrome")
        << true << "QMenuBar"
        << "QMenuBar { background: #16181b; color: #d4d7dc; }";
    QTest::newRow("dark tab bar uses the darker chrome")
        << true << "QTabBar"
        << "QTabBar { background: #16181b; qproperty-drawBase: 0; }";
    QTest::newRow("dark menus use the chrome")
        << true << "QMenu"
        << "QMenu { background: #23262b; color: #d4d7dc; border: 1px solid #737b87; }";
    QTest::newRow("dark selected tab takes the document background and an accent line")
        << true << "QTabBar::tab:selected"
        << "QTabBar::tab:selected { background: #1b1d21; color: #ffffff; border-bottom: 2px solid #3ecf8e; }";
    QTest::newRow("light inputs are white") << false << "QLineEdit"
                                            << "QLineEdit { background: #ffffff; border: 1px solid #80868f; "
                                               "border-radius: 4px; padding: 3px 6px; }";
    QTest::newRow("light primary button has white text")
        << false << "QPushButton#primary"
        << "QPushButton#primary { background: #0d8059; color: #ffffff; border: 0; font-weight: 600; }";
    QTest::newRow("a dialog's default button takes the accent")
        << true << "QPushButton:default"
        << "QPushButton:default { background: #3ecf8e; color: #0b2a1f; border-color: #3ecf8e; }";
    QTest::newRow("disabled menu items are muted") << true << "QMenu::item:disabled"
                                                   << "QMenu::item:disabled { color: #aab0ba; }";
    QTest::newRow("the live label is light green on the status bar")
        << false << "QStatusBar QLabel#liveLabel"
        << "QStatusBar QLabel#liveLabel { color: #a6f4c5; font-weight: bold; }";
    QTest::newRow("the status bar is green in both themes")
        << false << "QStatusBar"
        << "QStatusBar { background: #14604a; color: #f0fff8; }";
}

void ThemeTest::builtInPalettesFillTheRules()
{
    QFETCH(bool, dark);
    QFETCH(QString, selector);
    QFETCH(QString, expected);
    QCOMPARE(rule(styleSheetFor(dark ? darkPalette() : lightPalette()), selector), expected);
}

void ThemeTest::applicationPaletteFollowsTheTable()
{
    const ThemePalette p = lightPalette();
    applyApplicationTheme(p, qApp);
    const QPalette qp = QApplication::palette();

    // These roles have one colour in the three groups, Disabled included. Text, WindowText and
    // ButtonText are left out because they turn to the muted colour when disabled; they are
    // checked apart below.
    const QList<QPair<QPalette::ColorRole, QColor>> everyGroup = {
        {QPalette::Window, p.chrome},
        {QPalette::Base, p.input},
        {QPalette::AlternateBase, p.chrome},
        {QPalette::ToolTipBase, p.chromeDark},
        {QPalette::ToolTipText, p.text},
        {QPalette::Button, p.chrome},
        {QPalette::BrightText, QColor(Qt::white)},
        {QPalette::Link, p.accent},
        {QPalette::Highlight, p.accent},
        {QPalette::HighlightedText, p.accentText},
        {QPalette::PlaceholderText, p.muted},
    };
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive, QPalette::Disabled}) {
        for (const auto &[role, color] : everyGroup)
            QCOMPARE(qp.color(group, role), color);
    }
    for (QPalette::ColorGroup group : {QPalette::Active, QPalette::Inactive}) {
        QCOMPARE(qp.color(group, QPalette::Text), p.text);
        QCOMPARE(qp.color(group, QPalette::WindowText), p.text);
        QCOMPARE(qp.color(group, QPalette::ButtonText), p.text);
    }
    QCOMPARE(qp.color(QPalette::Disabled, QPalette::Text), p.muted);
    QCOMPARE(qp.color(QPalette::Disabled, QPalette::WindowText), p.muted);
    QCOMPARE(qp.color(QPalette::Disabled, QPalette::ButtonText), p.muted);
    QCOMPARE(qApp->styleSheet(), styleSheetFor(p));
}

void ThemeTest::switchingBackReproducesTheFirstStyleSheet()
{
    // Dark, light and dark again: applying a theme must replace what the one before it set, with
    // nothing added or left behind. The check that light differs from first keeps the last
    // comparison from passing because nothing changed at all.
    applyApplicationTheme(darkPalette(), qApp);
    const QString first = qApp->styleSheet();
    applyApplicationTheme(lightPalette(), qApp);
    const QString light = qApp->styleSheet();
    applyApplicationTheme(darkPalette(), qApp);

    QVERIFY(light != first);
    QVERIFY(light.contains(QLatin1String("#f0f1f3")));
    QCOMPARE(qApp->styleSheet(), first);
    QCOMPARE(QApplication::palette().color(QPalette::Window), darkPalette().chrome);
}

void ThemeTest::interfaceTextsAreReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("where");
    QTest::addColumn<QColor>("text");
    QTest::addColumn<QColor>("background");

    // Rows are built for both themes: 24 pairs from the palette and 13 roles on 2 papers from the
    // colour profile, 50 rows for a theme and 100 together. The theme goes in front of the row's
    // name, which keeps the names apart.
    for (const bool dark : {true, false}) {
        const ThemePalette p = dark ? darkPalette() : lightPalette();
        const QString theme = dark ? QStringLiteral("dark ") : QStringLiteral("light ");
        const std::tuple<const char *, QColor, QColor> pairs[] = {
            {"menu bar", p.text, p.chromeDark},
            {"menu item", p.text, p.chrome},
            {"disabled menu item and section title", p.muted, p.chrome},
            {"selected menu item", p.accentText, p.accent},
            {"default and primary button", p.accentText, p.accent},
            {"tab", p.muted, p.chrome},
            {"current tab", p.bright, p.bg},
            {"dock title", p.muted, p.chrome},
            {"status bar", p.statusText, p.statusBg},
            {"live label", p.live, p.statusBg},
            {"input", p.text, p.input},
            {"placeholder", p.muted, p.input},
            {"tree", p.text, p.bg},
            {"line numbers", p.lineNumbers, p.bg},
            // The theme's log levels on the page and the caret line.
            {"error level", p.levelError, p.bg},
            {"error level on the caret line", p.levelError, p.currentLine},
            {"warning level", p.levelWarning, p.bg},
            {"warning level on the caret line", p.levelWarning, p.currentLine},
            {"info level", p.levelInfo, p.bg},
            {"info level on the caret line", p.levelInfo, p.currentLine},
            {"debug level", p.levelDebug, p.bg},
            {"debug level on the caret line", p.levelDebug, p.currentLine},
            // The editor draws selected text and a matched bracket in one colour of its own.
            {"selected text", p.bright, p.selection},
            {"matched bracket", p.bright, p.match},
        };
        for (const auto &[where, text, background] : pairs)
            QTest::newRow(qPrintable(theme + where))
                << dark << QString::fromLatin1(where) << text << background;
        // The colour profile's syntax and log level colours on every paper text is drawn on;
        // selected text takes the colour above.
        const ColorProfile profile = dark ? ColorProfile::darkTemplate() : ColorProfile::lightTemplate();
        for (const char *role :
             {"text", "comment", "keyword", "string", "number", "preprocessor", "type", "function",
              "operator", "levelError", "levelWarning", "levelInfo", "levelDebug"}) {
            for (const char *paper : {"background", "currentLine"}) {
                const QString where = QStringLiteral("syntax %1 on %2").arg(role, paper);
                QTest::newRow(qPrintable(theme + where))
                    << dark << where << QColor(profile.color(role)) << QColor(profile.color(paper));
            }
        }
    }
}

void ThemeTest::interfaceTextsAreReadable()
{
    QFETCH(QColor, text);
    QFETCH(QColor, background);
    const double ratio = contrastRatio(text, background);
    // 4.5 is the contrast WCAG asks of normal text at level AA. The message rounds to two places,
    // so a ratio of 4.496 fails although it is printed as 4.50:1.
    QVERIFY2(ratio >= 4.5,
             qPrintable(
                 QStringLiteral("%1 on %2: %3:1").arg(text.name(), background.name()).arg(ratio, 0, 'f', 2)));
}

void ThemeTest::statesAndIndicatorsStandOut_data()
{
    QTest::addColumn<QColor>("mark");
    QTest::addColumn<QColor>("background");

    for (const bool dark : {true, false}) {
        const ThemePalette p = dark ? darkPalette() : lightPalette();
        // Both templates are measured against their own background, so the selection and bracket
        // colours have to hold with the profile as well as with the plain theme. The last pair
        // goes through editorPalette(), which takes the theme and the profile together.
        const ColorProfile profile = dark ? ColorProfile::darkTemplate() : ColorProfile::lightTemplate();
        const QString theme = dark ? QStringLiteral("dark ") : QStringLiteral("light ");
        const std::tuple<const char *, QColor, QColor> pairs[] = {
            {"checked toolbar toggle's frame", p.accent, p.chrome},
            {"selection on the page", p.selection, p.bg},
            {"bracket match on the page", p.match, p.bg},
            {"profile selection on the page", QColor(profile.color("selection")),
             QColor(profile.color("background"))},
            {"profile bracket match on the page", QColor(profile.color("match")),
             QColor(profile.color("background"))},
            {"input border on the window", p.inputBorder, p.chrome},
            {"input border around the field", p.inputBorder, p.input},
            {"scroll bar handle on its groove", p.inputBorder, p.chrome},
            {"focus mark on the window", p.focus, p.chrome},
            {"focus mark in a field", p.focus, p.input},
            {"check box edge", p.lineNumbers, p.chrome},
            {"misspelt word's underline on the page", p.misspelling, p.bg},
            {"misspelt word's underline on the caret line", p.misspelling, p.currentLine},
            {"misspelt word's underline on the profile's page",
             editorPalette(p, enabledProfile(profile)).misspelling, QColor(profile.color("background"))},
        };
        for (const auto &[where, mark, background] : pairs)
            QTest::newRow(qPrintable(theme + where)) << mark << background;
    }
}

void ThemeTest::statesAndIndicatorsStandOut()
{
    QFETCH(QColor, mark);
    QFETCH(QColor, background);
    const double ratio = contrastRatio(mark, background);
    // The limit is 3 and not 4.5 because these are edges, fills and marks and not text to be read;
    // WCAG sets the same lower limit for parts of controls.
    QVERIFY2(ratio >= 3.0,
             qPrintable(
                 QStringLiteral("%1 on %2: %3:1").arg(mark.name(), background.name()).arg(ratio, 0, 'f', 2)));
}

void ThemeTest::placeholderIsDrawnReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
}

void ThemeTest::placeholderIsDrawnReadable()
{
    QFETCH(bool, dark);
    const ThemePalette p = dark ? darkPalette() : lightPalette();
    applyApplicationTheme(p, qApp);
    QLineEdit field;
    // Letters this big have stems wider than the edge smoothing.
    QFont big = field.font();
    big.setPixelSize(48);
    field.setFont(big);
    field.setPlaceholderText(QStringLiteral("HHHH"));
    field.resize(300, 80);
    // grab() draws the field into a picture without showing it, so the test sees what the style
    // really paints, an alpha laid over the placeholder colour included.
    const QImage image = field.grab().toImage();
    // A point in the upper middle, inside the border and above the letters, gives the background
    // as drawn.
    const QColor paper = image.pixelColor(image.width() / 2, 4);
    // Starts as the background itself, with a contrast of 1, and moves on to a pixel that stands
    // out more. Blended pixels at the edges of the letters lose to solid ones this way.
    QColor ink = paper;
    for (int y = 0; y < image.height(); ++y)
        for (int x = 8; x < image.width() - 8; ++x)
            if (contrastRatio(image.pixelColor(x, y), paper) > contrastRatio(ink, paper))
                ink = image.pixelColor(x, y);
    const double ratio = contrastRatio(ink, paper);
    QVERIFY2(
        ratio >= 4.5,
        qPrintable(QStringLiteral("%1 on %2: %3:1").arg(ink.name(), paper.name()).arg(ratio, 0, 'f', 2)));
}

void ThemeTest::disabledMenuTextIsMutedAndWeaker_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
}

void ThemeTest::disabledMenuTextIsMutedAndWeaker()
{
    QFETCH(bool, dark);
    const ThemePalette p = dark ? darkPalette() : lightPalette();
    applyApplicationTheme(p, qApp);

    // Readable, yet weaker than enabled text, and not so weak that it fades away.
    const double enabled = contrastRatio(p.text, p.chrome);
    const double disabled = contrastRatio(p.muted, p.chrome);
    // With enabled text at 12:1, disabled text has to lie below that and at 4:1 or more; at 3.5:1
    // the quotient is about 3.4 and the check fails.
    QVERIFY2(disabled < enabled && enabled / disabled <= 3.0,
             qPrintable(QStringLiteral("%1 against %2").arg(disabled).arg(enabled)));

    QMenu menu;
    // Letters this big have stems wider than the edge smoothing.
    QFont big = menu.font();
    big.setPixelSize(48);
    menu.setFont(big);
    QAction *on = menu.addAction(QStringLiteral("HHHH"));
    QAction *off = menu.addAction(QStringLiteral("HHHH"));
    off->setEnabled(false);
    menu.ensurePolished();
    const QImage image = menu.grab().toImage();
    // The pixel that stands out most from the menu's background is the text's own colour.
    const auto inkOf = [&](QAction *action) {
        // The row's coordinates are used directly as picture coordinates, which presumes a device
        // pixel ratio of 1.
        const QRect row = menu.actionGeometry(action);
        QColor strongest = p.chrome;
        for (int y = row.top(); y <= row.bottom(); ++y) {
            for (int x = row.left(); x <= row.right(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                if (contrastRatio(pixel, p.chrome) > contrastRatio(strongest, p.chrome))
                    strongest = pixel;
            }
        }
        return strongest.name();
    };
    QCOMPARE(inkOf(on), p.text.name());
    QCOMPARE(inkOf(off), p.muted.name());
}

void ThemeTest::flatChromeStandsOutWithoutStockColours_data()
{
    QTest::addColumn<bool>("dark");
    QTest::newRow("dark") << true;
    QTest::newRow("light") << false;
}

void ThemeTest::flatChromeStandsOutWithoutStockColours()
{
    QFETCH(bool, dark);
    const ThemePalette p = dark ? darkPalette() : lightPalette();
    applyApplicationTheme(p, qApp);
    // The pixel of an area that stands out most from a background.
    const auto strongest = [](const QImage &image, const QRect &area, const QColor &background) {
        // Returns the background when the area is empty or holds nothing else, so callers then see
        // a contrast of 1 or the wrong colour.
        QColor best = background;
        for (int y = area.top(); y <= area.bottom(); ++y)
            for (int x = area.left(); x <= area.right(); ++x)
                if (contrastRatio(image.pixelColor(x, y), background) > contrastRatio(best, background))
                    best = image.pixelColor(x, y);
        return best;
    };
    // Allows 8 steps in each channel for smoothing and rounding. For the dark accent #3ecf8e a red
    // part from 54 to 70 passes.
    const auto near = [](const QColor &a, const QColor &b) {
        return qAbs(a.red() - b.red()) <= 8 && qAbs(a.green() - b.green()) <= 8 &&
               qAbs(a.blue() - b.blue()) <= 8;
    };

    // An unchecked box has an edge one can see against the window; a checked one is filled
    // with the accent.
    QWidget window;
    window.setAutoFillBackground(true);
    auto *off = new QCheckBox(QStringLiteral("x"), &window);
    auto *on = new QCheckBox(QStringLiteral("x"), &window);
    on->setChecked(true);
    window.resize(120, 60);
    off->move(4, 4);
    on->move(4, 30);
    for (QCheckBox *box : {off, on})
        box->resize(box->sizeHint());
    // The style is asked where the indicator lies, so the test depends on no fixed size. The
    // rectangle is relative to the box and is moved by the box's position to fit the picture of
    // the window. The two boxes have the same text and size, so the rectangle found for off serves
    // on as well.
    QStyleOptionButton option;
    option.initFrom(off);
    const QRect indicator = off->style()->subElementRect(QStyle::SE_CheckBoxIndicator, &option, off);
    QVERIFY(!indicator.isEmpty());
    const QImage boxes = window.grab().toImage();
    const QColor edge = strongest(boxes, indicator.translated(off->pos()), p.chrome);
    QVERIFY2(contrastRatio(edge, p.chrome) >= 3.0, qPrintable(edge.name()));
    const QPoint middle = indicator.translated(on->pos()).center();
    // A point a third of the box up and to the left of the middle, where the check mark lies. With
    // an indicator 16 pixels wide the centre is at 7 and the point at 2, still inside the box.
    QColor fill = boxes.pixelColor(middle.x() - indicator.width() / 3, middle.y() - indicator.height() / 3);
    QVERIFY2(near(fill, p.accent), qPrintable(fill.name()));

    // The current tab's close button is drawn in the theme's muted colour, not in stock colours.
    QTabBar bar;
    bar.setTabsClosable(true);
    bar.addTab(QStringLiteral("one"));
    bar.addTab(QStringLiteral("two"));
    bar.setCurrentIndex(0);
    bar.resize(bar.sizeHint());
    QWidget *close = bar.tabButton(0, QTabBar::RightSide);
    QVERIFY(close);
    const QImage tabs = close->grab().toImage();
    // The corner pixel serves as the background, and the cross is what stands out most from it.
    const QColor cross = strongest(tabs, tabs.rect(), tabs.pixelColor(0, 0));
    QVERIFY2(near(cross, p.muted), qPrintable(cross.name() + " on " + tabs.pixelColor(0, 0).name()));

    // Spin box buttons and the combo box drop-down carry arrows in the theme's text, with no
    // bevel around them.
    QWidget form;
    auto *spin = new QSpinBox(&form);
    spin->setValue(50); // both directions open, so both arrows in the enabled colour
    auto *combo = new QComboBox(&form);
    combo->addItem(QStringLiteral("x"));
    spin->setGeometry(4, 4, 120, spin->sizeHint().height());
    combo->setGeometry(4, 50, 120, combo->sizeHint().height());
    const QImage inputs = form.grab().toImage();
    // initFrom() fills in the parts common to widgets, such as rectangle, state and palette. The
    // parts special to spin and combo boxes have to be set by hand, or the style could work out
    // the arrow areas for another kind of box than the one drawn.
    QStyleOptionSpinBox spinOption;
    spinOption.initFrom(spin);
    spinOption.subControls = QStyle::SC_All;
    spinOption.frame = true;
    QStyleOptionComboBox comboOption;
    comboOption.initFrom(combo);
    comboOption.subControls = QStyle::SC_All;
    comboOption.editable = false;
    comboOption.frame = true;
    const std::pair<const char *, QRect> arrows[] = {
        {"spin up", spin->style()
                        ->subControlRect(QStyle::CC_SpinBox, &spinOption, QStyle::SC_SpinBoxUp, spin)
                        .translated(spin->pos())},
        {"spin down", spin->style()
                          ->subControlRect(QStyle::CC_SpinBox, &spinOption, QStyle::SC_SpinBoxDown, spin)
                          .translated(spin->pos())},
        {"drop-down", combo->style()
                          ->subControlRect(QStyle::CC_ComboBox, &comboOption, QStyle::SC_ComboBoxArrow, combo)
                          .translated(combo->pos())},
    };
    for (const auto &[name, area] : arrows) {
        QVERIFY2(area.width() >= 8 && area.height() >= 6, name);
        // Inside the box's border: a bevel would put its shadow here, a missing arrow nothing.
        const QColor ink = strongest(inputs, area.adjusted(0, 1, -2, -1), p.input);
        QVERIFY2(near(ink, p.text), qPrintable(QString::fromLatin1(name) + ": " + ink.name()));
    }
}

void ThemeTest::promptPicturesAreTheThemesOwn_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<int>("kind");
    QTest::addColumn<QPoint>("inside"); // a point of the shape's fill at 64 pixels
    const std::pair<const char *, QStyle::StandardPixmap> kinds[] = {
        {"question", QStyle::SP_MessageBoxQuestion},
        {"information", QStyle::SP_MessageBoxInformation},
        {"warning", QStyle::SP_MessageBoxWarning},
        {"error", QStyle::SP_MessageBoxCritical},
    };
    for (const bool dark : {true, false}) {
        for (const auto &[name, kind] : kinds) {
            // Both points lie outside the area from (24, 20) to (39, 51) that the test searches
            // for the sign, so the fill is not read from the sign. The warning has its point near
            // the lower left, the others at the top in the middle.
            const QPoint inside = kind == QStyle::SP_MessageBoxWarning ? QPoint(14, 56) : QPoint(32, 8);
            QTest::newRow(qPrintable(QString::fromLatin1(dark ? "dark " : "light ") + name))
                << dark << int(kind) << inside;
        }
    }
}

// The pictures of the prompts are flat shapes that stand out from the dialog, with a sign
// that reads on them, not the desktop's stock pictures.
void ThemeTest::promptPicturesAreTheThemesOwn()
{
    QFETCH(bool, dark);
    QFETCH(int, kind);
    QFETCH(QPoint, inside);
    const ThemePalette p = dark ? darkPalette() : lightPalette();
    applyApplicationTheme(p, qApp);
    const auto standard = QStyle::StandardPixmap(kind);
    const QImage image = qApp->style()->standardIcon(standard).pixmap(64, 64).toImage();
    QCOMPARE(image.size(), QSize(64, 64));
    // A fresh Fusion style gives the stock picture to compare with, free of what the application's
    // style changes. The factory hands over ownership, hence the unique_ptr.
    const std::unique_ptr<QStyle> stock(QStyleFactory::create(QStringLiteral("Fusion")));
    QVERIFY(image != stock->standardIcon(standard).pixmap(64, 64).toImage());

    const QColor fill = image.pixelColor(inside);
    // A half transparent fill would show a mix with the dialog behind it, and the contrast
    // measured from it would not be the one seen.
    QCOMPARE(fill.alpha(), 255);
    QVERIFY2(contrastRatio(fill, p.chrome) >= 3.0, qPrintable(fill.name() + " on " + p.chrome.name()));
    QColor sign = fill;
    // The search keeps to the middle of the 64 pixel picture and skips pixels that are not opaque,
    // so the smoothed outer edge is not taken for the sign.
    for (int y = 20; y < 52; ++y)
        for (int x = 24; x < 40; ++x)
            if (image.pixelColor(x, y).alpha() == 255 &&
                contrastRatio(image.pixelColor(x, y), fill) > contrastRatio(sign, fill))
                sign = image.pixelColor(x, y);
    QVERIFY2(contrastRatio(sign, fill) >= 4.5, qPrintable(sign.name() + " on " + fill.name()));
}

// Folders and files have pictures of their own, told apart, whose ink stands out from the page
// of either theme.
void ThemeTest::sidebarPicturesReadOnBothPages()
{
    FileIconProvider provider(nullptr);
    const QImage folder = provider.icon(QFileInfo(QDir::tempPath())).pixmap(32, 32).toImage();
    const QImage file = provider.icon(QFileInfo(QStringLiteral(__FILE__))).pixmap(32, 32).toImage();
    QCOMPARE(folder.size(), QSize(32, 32));
    QVERIFY(folder != file);
    // Asking by the general folder type and asking by a path have to lead to the same picture.
    QCOMPARE(provider.icon(QAbstractFileIconProvider::Folder).pixmap(32, 32).toImage(), folder);
    // Counts the fully opaque pixels. The folder needs more than 341 of the 1024, a third of the
    // picture, while the file needs more than 32, enough to tell that something is drawn.
    const auto inkOf = [](const QImage &image) {
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y)
            for (int x = 0; x < image.width(); ++x)
                opaque += image.pixelColor(x, y).alpha() == 255;
        return opaque;
    };
    QVERIFY(inkOf(folder) > 32 * 32 / 3);
    QVERIFY(inkOf(file) > 32);
    // The two ink colours do not depend on the theme, so each has to stand out from a dark page
    // and from a light one.
    for (const ThemePalette &p : {darkPalette(), lightPalette()}) {
        for (const QColor &ink : {FileIconProvider::folderColor(), FileIconProvider::fileColor()})
            QVERIFY2(contrastRatio(ink, p.bg) >= 3.0, qPrintable(ink.name() + " on " + p.bg.name()));
    }
}

void ThemeTest::focusIsMarkedOnEveryControl_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("control");
    for (const bool dark : {true, false}) {
        for (const char *control : {"button", "default button", "check box", "tab", "tool button",
                                    "line edit", "combo box", "spin box"})
            QTest::newRow(qPrintable(QString::fromLatin1(dark ? "dark " : "light ") + control))
                << dark << QString::fromLatin1(control);
    }
}

void ThemeTest::focusIsMarkedOnEveryControl()
{
    QFETCH(bool, dark);
    QFETCH(QString, control);
    const ThemePalette p = dark ? darkPalette() : lightPalette();
    applyApplicationTheme(p, qApp);

    // In a dialog a focused button becomes the default one, so the default look alone would
    // not tell the focused button from the one Enter presses.
    QDialog dialog;
    // Holds the focus while the first picture is taken, so that the target is then drawn without
    // it.
    auto *elsewhere = new QLineEdit(&dialog);
    elsewhere->setGeometry(4, 4, 100, elsewhere->sizeHint().height());
    QWidget *target = nullptr;
    QPushButton *button = nullptr;
    if (control.endsWith(QLatin1String("button")) && !control.startsWith(QLatin1String("tool"))) {
        button = new QPushButton(QStringLiteral("Weitersuchen"), &dialog);
        target = button;
        if (control.startsWith(QLatin1String("default")))
            button->setDefault(true);
    } else if (control == QLatin1String("check box")) {
        target = new QCheckBox(QStringLiteral("Ganzes Wort"), &dialog);
    } else if (control == QLatin1String("tab")) {
        auto *tabs = new QTabBar(&dialog);
        tabs->addTab(QStringLiteral("Allgemein"));
        tabs->addTab(QStringLiteral("Farben"));
        tabs->setFocusPolicy(Qt::StrongFocus);
        target = tabs;
    } else if (control == QLatin1String("tool button")) {
        auto *tool = new QToolButton(&dialog);
        tool->setText(QStringLiteral("…"));
        tool->setFocusPolicy(Qt::StrongFocus);
        target = tool;
    } else if (control == QLatin1String("line edit")) {
        target = new QLineEdit(&dialog);
    } else if (control == QLatin1String("combo box")) {
        auto *combo = new QComboBox(&dialog);
        combo->addItem(QStringLiteral("UTF-8"));
        target = combo;
    } else {
        target = new QSpinBox(&dialog);
    }
    target->setGeometry(QRect(QPoint(20, 50), target->sizeHint()));
    dialog.resize(240, 120);
    dialog.show();
    // hasFocus() is true only in the active window, so being shown is not enough here.
    QVERIFY(QTest::qWaitForWindowActive(&dialog));

    // Tab as the reason makes this keyboard focus, on which some styles base the drawing of a
    // focus mark.
    elsewhere->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(elsewhere->hasFocus());
    // The look to stand out from: an unfocused button as the default one Enter presses.
    if (button)
        button->setDefault(true);
    // Taken after the default state is set, so the two pictures of a button differ by the focus
    // and not by the default look.
    const QImage before = target->grab().toImage();
    target->setFocus(Qt::TabFocusReason);
    QTRY_VERIFY(target->hasFocus());
    const QImage after = target->grab().toImage();
    QCOMPARE(after.size(), before.size());

    // The mark is where the focus changed a pixel most; it must stand out from what was there.
    double strongest = 1.0;
    // A contrast of 1 means equal colours, so a control that looks the same with and without focus
    // ends at 1 and fails.
    for (int y = 0; y < after.height(); ++y) {
        for (int x = 0; x < after.width(); ++x)
            strongest = qMax(strongest, contrastRatio(after.pixelColor(x, y), before.pixelColor(x, y)));
    }
    QVERIFY2(strongest >= 3.0, qPrintable(QStringLiteral("%1:1").arg(strongest, 0, 'f', 2)));
}

void ThemeTest::themedIconIsDrawnInTheGivenColour()
{
    for (const QColor &color : {QColor("#d4d7dc"), QColor("#1e2124")}) {
        const QIcon icon = themedIcon(QStringLiteral("save"), color);
        QVERIFY(!icon.isNull());
        // The larger size is asked for below at its own 64 pixels, so the pixels read there are
        // drawn and not scaled.
        QCOMPARE(icon.availableSizes(), QList<QSize>({QSize(32, 32), QSize(64, 64)}));

        const QImage image = icon.pixmap(QSize(64, 64)).toImage().convertToFormat(QImage::Format_ARGB32);
        QCOMPARE(image.size(), QSize(64, 64));
        int opaque = 0;
        for (int y = 0; y < image.height(); ++y) {
            for (int x = 0; x < image.width(); ++x) {
                const QColor pixel = image.pixelColor(x, y);
                // A partly transparent pixel has its colour rounded by the alpha, so the
                // comparison keeps to opaque ones.
                if (pixel.alpha() < 255)
                    continue;
                ++opaque;
                // Overlapping antialiased edges may round a channel by one.
                QVERIFY2(qAbs(pixel.red() - color.red()) <= 2 && qAbs(pixel.green() - color.green()) <= 2 &&
                             qAbs(pixel.blue() - color.blue()) <= 2,
                         qPrintable(pixel.name()));
            }
        }
        // Guards the loop above, which would pass without a single comparison on an empty picture.
        // The clear corner checked next tells that the colour is not laid over the whole square.
        QVERIFY2(opaque > 100, qPrintable(QString::number(opaque)));
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
    }
}

void ThemeTest::themedIconOfAMissingNameIsNull()
{
    // An unknown name must give a null icon and not one with blank pictures, so a caller can test
    // for it with isNull().
    QVERIFY(themedIcon(QStringLiteral("no-such-icon"), Qt::red).isNull());
    QVERIFY(themedIcon(QString(), Qt::red).isNull());
}

void ThemeTest::everyIconFollowsTheDrawingConvention_data()
{
    QTest::addColumn<QString>("name");
    for (const QString &name : iconNames + chromeGlyphNames)
        QTest::newRow(qPrintable(name)) << name;
}

void ThemeTest::everyIconFollowsTheDrawingConvention()
{
    QFETCH(QString, name);
    QFile file(QStringLiteral(":/icons/%1.svg").arg(name));
    QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
    const QByteArray bytes = file.readAll();

    // "currentColor" must be the only colour, so that one substitution recolours the icon.
    QVERIFY(bytes.contains("currentColor"));
    // A # would begin a hexadecimal colour, so it is barred altogether, and with it references
    // such as url(#name).
    QVERIFY(!bytes.contains('#'));
    QVERIFY(!bytes.toLower().contains("rgb("));

    QXmlStreamReader xml(bytes);
    QVERIFY(xml.readNextStartElement());
    QCOMPARE(xml.name(), QLatin1String("svg"));
    const QXmlStreamAttributes root = xml.attributes();
    // The shapes inherit these settings from the root, which is why they may not bring their own
    // further down.
    QCOMPARE(root.value("width"), QLatin1String("24"));
    QCOMPARE(root.value("height"), QLatin1String("24"));
    QCOMPARE(root.value("viewBox"), QLatin1String("0 0 24 24"));
    QCOMPARE(root.value("fill"), QLatin1String("none"));
    QCOMPARE(root.value("stroke"), QLatin1String("currentColor"));
    QCOMPARE(root.value("stroke-width"), QLatin1String("1.8"));
    QCOMPARE(root.value("stroke-linecap"), QLatin1String("round"));
    QCOMPARE(root.value("stroke-linejoin"), QLatin1String("round"));

    int shapes = 0;
    int rects = 0;
    // readNextStartElement() returns false at the end of the root, which ends the loop.
    // skipCurrentElement() at the foot is needed for it to go on: without it the next call would
    // meet the end of the first shape and stop there.
    while (xml.readNextStartElement()) {
        const QString element = xml.name().toString();
        // Shapes have to lie directly under the root: a group, a text or a style element fails
        // here.
        QVERIFY2(element == "path" || element == "circle" || element == "rect", qPrintable(element));
        if (element == "rect")
            ++rects;
        for (const QXmlStreamAttribute &attribute : xml.attributes()) {
            const QString attr = attribute.name().toString();
            QVERIFY2(attr != "fill" && attr != "stroke" && attr != "style" && attr != "stroke-width",
                     qPrintable(element + ' ' + attr));
        }
        ++shapes;
        xml.skipCurrentElement();
    }
    // A parse error ends the loop in the same way as the end of the root does, so it is told apart
    // here.
    QVERIFY2(!xml.hasError(), qPrintable(xml.errorString()));
    QVERIFY(shapes > 0);
    QVERIFY(rects <= 1);
}

void ThemeTest::iconFolderHoldsExactlyTheToolbarIcons()
{
    QStringList expected;
    for (const QString &name : iconNames + chromeGlyphNames)
        expected.append(name + QLatin1String(".svg"));
    expected.sort();
    // Both lists are sorted, so their order does not matter, and a file too many fails as well as
    // one missing.
    QStringList found = QDir(QStringLiteral(":/icons")).entryList(QDir::Files);
    found.sort();
    QCOMPARE(found, expected);
}

void ThemeTest::applicationImagesHaveTheirSizes()
{
    for (int size : {16, 24, 32, 48, 64, 128, 256}) {
        const QImage image(QStringLiteral(":/app/velnora-%1.png").arg(size));
        QVERIFY2(!image.isNull(), qPrintable(QString::number(size)));
        QCOMPARE(image.size(), QSize(size, size));
        QVERIFY(image.hasAlphaChannel());
        QCOMPARE(image.pixelColor(0, 0).alpha(), 0);
        // A point low in the middle, such as (8, 14) at 16 pixels or (128, 224) at 256, has to be
        // solid while the corner is clear.
        QCOMPARE(image.pixelColor(size / 2, size * 7 / 8).alpha(), 255);
    }
}

void ThemeTest::titleBarLeavesAWindowWithoutNativeWindowAlone()
{
    QWidget window;
    // The window was not shown and has no native window yet. Setting the title bar must leave it
    // so, since creating one early would be a side effect of a mere colour change. For the null
    // pointer, returning without a crash is the whole check.
    setDarkTitleBar(&window, true);
    setDarkTitleBar(nullptr, false);
    QVERIFY(!window.windowHandle());
}

void ThemeTest::titleBarVariantOnX11()
{
#ifdef HAVE_XCB_CHECK
    if (QGuiApplication::platformName() != QLatin1String("xcb")) {
        // The GTK theme variant exists only on X11: the check runs again in a copy of this
        // test on a private X server.
        if (!testsupport::Xvfb::available())
            QSKIP("Xvfb is not installed");
        // The server is declared before the process and so outlives it: leaving early by a failed
        // check ends the copy first.
        testsupport::Xvfb server;
        QString error;
        QVERIFY2(server.start(&error), qPrintable(error));
        QProcess copy;
        copy.setProcessEnvironment(server.environment());
        copy.setProcessChannelMode(QProcess::MergedChannels);
        copy.start(QCoreApplication::applicationFilePath(), {QStringLiteral("titleBarVariantOnX11")});
        QVERIFY(copy.waitForFinished(60000));
        const QString output = QString::fromLocal8Bit(copy.readAll());
        QVERIFY2(copy.exitStatus() == QProcess::NormalExit && copy.exitCode() == 0, qPrintable(output));
        // A skipped test also ends with exit code 0, so the PASS line is needed to know that the
        // check ran.
        QVERIFY2(output.contains(QLatin1String("PASS   : ThemeTest::titleBarVariantOnX11()")),
                 qPrintable(output));
        return;
    }
    // The interface is null when Qt does not run on X11. The connection belongs to Qt and is
    // borrowed here, so it is not closed.
    auto *x11 = qGuiApp->nativeInterface<QNativeInterface::QX11Application>();
    QVERIFY(x11 && x11->connection());
    xcb_connection_t *connection = x11->connection();

    QWidget window;
    window.show();
    QVERIFY(QTest::qWaitForWindowExposed(&window));

    // Reads the property back from the server as raw bytes. An empty result stands for a missing
    // atom, property or reply, and differs from both expected values.
    const auto variant = [&]() -> QByteArray {
        const char *name = "_GTK_THEME_VARIANT";
        // The 1 asks for an existing atom only. If the name is unknown to the server, the reply
        // holds atom 0, the property request then fails and the lambda returns empty. Without it
        // the test would create the name itself.
        xcb_intern_atom_reply_t *atom = xcb_intern_atom_reply(
            connection, xcb_intern_atom(connection, 1, uint16_t(std::strlen(name)), name), nullptr);
        if (!atom)
            return {};
        // The length of 64 counts units of four bytes, so up to 256 bytes are fetched, far more
        // than the words expected.
        xcb_get_property_reply_t *reply =
            xcb_get_property_reply(connection,
                                   xcb_get_property(connection, 0, xcb_window_t(window.winId()), atom->atom,
                                                    XCB_GET_PROPERTY_TYPE_ANY, 0, 64),
                                   nullptr);
        std::free(atom);
        if (!reply)
            return {};
        // The bytes belong to the reply, so they are copied with their length before it is freed;
        // no closing zero is counted on.
        const QByteArray value(static_cast<const char *>(xcb_get_property_value(reply)),
                               xcb_get_property_value_length(reply));
        std::free(reply);
        return value;
    };

    // Both values are set on the same window, so the second call has to replace the property and
    // not leave the first.
    setDarkTitleBar(&window, true);
    QCOMPARE(variant(), QByteArray("dark"));
    setDarkTitleBar(&window, false);
    QCOMPARE(variant(), QByteArray("light"));
#else
    QSKIP("built without xcb");
#endif
}

QTEST_MAIN(ThemeTest)
#include "tst_theme.moc"
