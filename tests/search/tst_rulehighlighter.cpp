/*
 * Checks the colours that highlight rules put on an editor's text by reading its indicators back.
 * A test builds rules with rule(), hands them to RuleHighlighter::apply and asks markAt for the
 * colour at a position, where an invalid colour means no mark. Foreground and background are
 * separate indicators, so each is checked on its own. Positions are byte offsets; the sample texts
 * are ASCII, so a string index serves as one.
 */
#include "editor/editor.h"
#include "look/themepalette.h"
#include "search/rulehighlighter.h"

#include <QStandardPaths>
#include <QTest>

using namespace velnora;
using Sci = QsciScintillaBase;

namespace {

// The colour the indicator gives a position, invalid where it gives none.
QColor markAt(const Editor &editor, int indicator, int position)
{
    // The call returns a bit mask of the indicators set at the position, so the indicator's own
    // bit decides. Without this test an unmarked place could pass for a black one.
    if (!(editor.SendScintilla(Sci::SCI_INDICATORALLONFOR, position) & (1L << indicator)))
        return {};
    // The low byte is red and the high one blue: #ffe08a is held as 0x8ae0ff. The mask drops the
    // flag bit above the 24 colour bits.
    const long value = editor.SendScintilla(Sci::SCI_INDICATORVALUEAT, indicator, position) & 0xffffff;
    return QColor(int(value & 0xff), int((value >> 8) & 0xff), int((value >> 16) & 0xff));
}

HighlightRule rule(const QString &pattern, const QString &foreground, const QString &background = {})
{
    HighlightRule r;
    r.pattern = pattern;
    r.foreground = foreground;
    r.background = background;
    return r;
}

} // namespace

class RuleHighlighterTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void marksTheHitsOfEachRule();
    void chosenColoursAreKeptReadable_data();
    void chosenColoursAreKeptReadable();
    void marksFollowEditsAndStayOnScreen();
};

void RuleHighlighterTest::marksTheHitsOfEachRule()
{
    Editor editor;
    editor.setAppearance(lightPalette(), QFont(), ColorProfile());
    const QByteArray text = "ERROR id=42 warning warn Warn error\n";
    editor.setText(QString::fromUtf8(text));
    HighlightRule ids = rule(QStringLiteral("id=\\d+"), QString(), QStringLiteral("#ffe08a"));
    ids.regex = true;
    // A foreground may name a theme role instead of a hex colour. Case is ignored here, so Warn is
    // a hit as well.
    HighlightRule warn = rule(QStringLiteral("warn"), QStringLiteral("keyword"));
    warn.wholeWord = true;
    HighlightRule error = rule(QStringLiteral("ERROR"), QStringLiteral("#c00000"));
    error.matchCase = true;
    RuleHighlighter::apply(&editor, {ids, warn, error});

    const int fore = RuleHighlighter::foregroundIndicator;
    const int back = RuleHighlighter::backgroundIndicator;
    QCOMPARE(markAt(editor, fore, int(text.indexOf("ERROR"))), QColor("#c00000"));
    QVERIFY(!markAt(editor, fore, int(text.indexOf("error"))).isValid());
    // Offset 4 is the last digit of id=42, so the mark covers the whole match; the next check
    // takes the space right behind it, which must be bare.
    QCOMPARE(markAt(editor, back, int(text.indexOf("id=42")) + 4), QColor("#ffe08a"));
    QVERIFY(!markAt(editor, back, int(text.indexOf(" warning"))).isValid());
    // The role's colour of the light theme, on both spellings of the whole word only.
    const QColor keyword = RuleHighlighter::resolve(&editor, QStringLiteral("keyword"));
    QCOMPARE(keyword, QColor(ColorProfile::lightTemplate().color(QStringLiteral("keyword"))));
    QCOMPARE(markAt(editor, fore, int(text.indexOf(" warn ")) + 1), keyword);
    QCOMPARE(markAt(editor, fore, int(text.indexOf("Warn"))), keyword);
    QVERIFY(!markAt(editor, fore, int(text.indexOf("warning"))).isValid());

    // No rules: the marks go.
    RuleHighlighter::apply(&editor, {});
    QVERIFY(!markAt(editor, fore, int(text.indexOf("ERROR"))).isValid());
}

void RuleHighlighterTest::chosenColoursAreKeptReadable_data()
{
    QTest::addColumn<bool>("dark");
    QTest::addColumn<QString>("foreground");
    QTest::addColumn<QString>("background");
    QTest::newRow("dark grey text on dark paper") << true << "#303030"
                                                  << "";
    QTest::newRow("pale yellow text on light paper") << false << "#fff3a0"
                                                     << "";
    QTest::newRow("the theme's text on a dark box in a light theme") << false << ""
                                                                     << "#202a40";
    QTest::newRow("a chosen text colour on a box of nearly its shade") << true << "#7090ff"
                                                                       << "#6080f0";
}

void RuleHighlighterTest::chosenColoursAreKeptReadable()
{
    QFETCH(bool, dark);
    QFETCH(QString, foreground);
    QFETCH(QString, background);
    const ThemePalette palette = dark ? darkPalette() : lightPalette();
    Editor editor;
    editor.setAppearance(palette, QFont(), ColorProfile());
    editor.setText(QStringLiteral("alpha beta\n"));
    RuleHighlighter::apply(&editor, {rule(QStringLiteral("beta"), foreground, background)});
    const QColor text = markAt(editor, RuleHighlighter::foregroundIndicator, 6);
    // A foreground mark is expected even from the rule that names a background alone: the light
    // theme's text would be hard to read on the dark box.
    QVERIFY(text.isValid());
    // The contrast is measured against what lies behind the text: the rule's box, or the theme's
    // paper when the rule has none.
    const QColor under = background.isEmpty() ? palette.bg : QColor(background);
    QVERIFY2(contrastRatio(text, under) >= 4.5, qPrintable(text.name()));
}

void RuleHighlighterTest::marksFollowEditsAndStayOnScreen()
{
    Editor editor;
    editor.resize(600, 300);
    QString text;
    for (int i = 0; i < 5000; ++i)
        text += QStringLiteral("line %1 FAIL\n").arg(i);
    editor.setText(text);
    RuleHighlighter::apply(&editor, {rule(QStringLiteral("FAIL"), QStringLiteral("#aa0000"))});
    const int fore = RuleHighlighter::foregroundIndicator;
    // Looks the place up anew at each call, so after an edit it gives the hit's new position.
    // Adding a character index to a byte position works because the lines are ASCII.
    const auto failOn = [&editor](int line) {
        return int(editor.SendScintilla(Sci::SCI_POSITIONFROMLINE, line)) +
               int(editor.text(line).indexOf(QLatin1String("FAIL")));
    };
    QVERIFY(markAt(editor, fore, failOn(0)).isValid());
    // A line far below the screen is left unmarked until it is shown.
    QVERIFY(!markAt(editor, fore, failOn(4000)).isValid());

    // Text typed before a hit moves the hit; the old place is not left marked.
    editor.insertAt(QStringLiteral("xx"), 0, 0);
    auto *highlighter = editor.findChild<RuleHighlighter *>();
    QVERIFY(highlighter);
    highlighter->refresh();
    const int moved = failOn(0);
    QVERIFY(markAt(editor, fore, moved).isValid());
    QVERIFY(!markAt(editor, fore, moved - 2).isValid());

    editor.setFirstVisibleLine(4000);
    highlighter->refresh();
    QVERIFY(markAt(editor, fore, failOn(4000)).isValid());
}

QTEST_MAIN(RuleHighlighterTest)
#include "tst_rulehighlighter.moc"
