/*
 * Checks that highlight rules written to an INI file by HighlightRules::save come back equal from
 * HighlightRules::load, and that load filters a hand-written file. Both tests work on a
 * settings.ini in a temporary directory, so no real settings are touched.
 */
#include "text/highlightrules.h"

#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;

class HighlightRulesTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void rulesSurviveSettingsIni();
    void unusableRowsAreDropped();
};

void HighlightRulesTest::rulesSurviveSettingsIni()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    HighlightRule a;
    // Comma, quotes, equals sign and brackets carry meaning in INI syntax, so this pattern
    // survives only if it is escaped on writing.
    a.pattern = QStringLiteral("time[o]?ut, \"quoted\" = x");
    a.regex = true;
    a.matchCase = true;
    a.foreground = QStringLiteral("string");
    HighlightRule b;
    b.pattern = QStringLiteral("ERROR");
    b.wholeWord = true;
    b.background = QStringLiteral("#FFE08A");
    {
        // The end of this scope destroys the writer, which syncs its values to the file before the
        // second QSettings loads them.
        QSettings settings(path, QSettings::IniFormat);
        HighlightRules::save(settings, {a, b, a});
        // Fewer rules later leave no rows of the longer list behind.
        HighlightRules::save(settings, {a, b});
    }
    QSettings settings(path, QSettings::IniFormat);
    // Colours come back in lower case, so the expected rule is adjusted before the comparison.
    b.background = QStringLiteral("#ffe08a");
    QCOMPARE(HighlightRules::load(settings), QList<HighlightRule>({a, b}));
}

void HighlightRulesTest::unusableRowsAreDropped()
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("settings.ini"));
    {
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        // Row 1 has an empty pattern and row 2 has no usable colour, so both go. Row 3 loses its
        // five-digit foreground but stays because its background is usable.
        file.write("[highlightRules]\n"
                   "1\\pattern=\n1\\foreground=#ff0000\n"
                   "2\\pattern=nocolour\n2\\foreground=red; drop table\n"
                   "3\\pattern=kept\n3\\foreground=#12345\n3\\background=keyword\n"
                   "size=3\n");
    }
    QSettings settings(path, QSettings::IniFormat);
    const QList<HighlightRule> rules = HighlightRules::load(settings);
    QCOMPARE(rules.size(), 1);
    QCOMPARE(rules.first().pattern, QStringLiteral("kept"));
    QCOMPARE(rules.first().foreground, QString());
    QCOMPARE(rules.first().background, QStringLiteral("keyword"));
}

QTEST_APPLESS_MAIN(HighlightRulesTest)
#include "tst_highlightrules.moc"
