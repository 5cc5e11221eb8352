/*
 * Checks highlight rules at both ends: rows edited in the settings page must come back as rules,
 * and rules stored in settings.ini must mark text in a new tab. The first test works on the
 * table's cells and combo boxes, the second goes from the saved file through the main window to
 * the indicators in the editor.
 */
#include "dialogs/highlightrulespage.h"
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "search/rulehighlighter.h"

#include <QComboBox>
#include <QSettings>
#include <QStandardPaths>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTest>

using namespace velnora;

class HighlightRulesPageTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void editedRowsBecomeRules();
    void aNewTabTakesTheRulesOfSettingsIni();
};

void HighlightRulesPageTest::editedRowsBecomeRules()
{
    HighlightRule kept;
    kept.pattern = QStringLiteral("timeout");
    kept.wholeWord = true;
    kept.foreground = QStringLiteral("string");
    HighlightRule removed;
    removed.pattern = QStringLiteral("gone");
    removed.background = QStringLiteral("#ffe08a");
    HighlightRulesPage page({kept, removed});
    auto *table = page.findChild<QTableWidget *>(QStringLiteral("highlightRulesTable"));
    QVERIFY(table);
    QCOMPARE(page.rules(), QList<HighlightRule>({kept, removed}));

    // removeCurrentRule() works on the table's current row, so row 1 is selected first. "timeout"
    // stays in row 0 and the next added rule lands in row 1.
    table->setCurrentCell(1, 0);
    page.removeCurrentRule();
    // A new row: a typed pattern, RegEx on, a colour typed in and one taken from the list.
    page.addRule(HighlightRule());
    table->item(1, HighlightRulesPage::PatternColumn)->setText(QStringLiteral("id=\\d+"));
    table->item(1, HighlightRulesPage::RegexColumn)->setCheckState(Qt::Checked);
    auto *fore = qobject_cast<QComboBox *>(table->cellWidget(1, HighlightRulesPage::ForegroundColumn));
    auto *back = qobject_cast<QComboBox *>(table->cellWidget(1, HighlightRulesPage::BackgroundColumn));
    fore->setEditText(QStringLiteral("#A01010"));
    // Looks the entry up by its stored data, not by the text it shows, as the rule keeps "keyword"
    // itself.
    back->setCurrentIndex(back->findData(QStringLiteral("keyword")));
    // A row without a colour and one with an unusable colour only are no rules.
    page.addRule(HighlightRule());
    table->item(2, HighlightRulesPage::PatternColumn)->setText(QStringLiteral("plain"));
    page.addRule(HighlightRule());
    table->item(3, HighlightRulesPage::PatternColumn)->setText(QStringLiteral("odd"));
    qobject_cast<QComboBox *>(table->cellWidget(3, HighlightRulesPage::ForegroundColumn))
        ->setEditText(QStringLiteral("reddish"));

    HighlightRule added;
    added.pattern = QStringLiteral("id=\\d+");
    added.regex = true;
    // The colour typed as "#A01010" comes back in lower case.
    added.foreground = QStringLiteral("#a01010");
    added.background = QStringLiteral("keyword");
    // Four rows are in the table, but rows 2 and 3 are left out for lack of a usable colour.
    QCOMPARE(page.rules(), QList<HighlightRule>({kept, added}));
}

void HighlightRulesPageTest::aNewTabTakesTheRulesOfSettingsIni()
{
    QTemporaryDir dataDir;
    {
        // The inner block destroys the QSettings object, which writes pending changes, before the
        // window reads the file.
        QSettings settings(dataDir.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat);
        HighlightRule rule;
        rule.pattern = QStringLiteral("FAIL");
        rule.foreground = QStringLiteral("#cc0000");
        HighlightRules::save(settings, {rule});
    }
    MainWindow window(dataDir.path());
    window.newTab();
    Editor *editor = window.currentEditor();
    QVERIFY(editor);
    editor->setText(QStringLiteral("ok FAIL\n"));
    auto *highlighter = editor->findChild<RuleHighlighter *>();
    QVERIFY(highlighter);
    // Refreshing directly keeps the check independent of when the highlighter would run by itself.
    highlighter->refresh();
    // The message returns one bit per indicator set at a position. In "ok FAIL" position 4 is the
    // "A" inside the match, while position 0 lies outside it.
    const long on = editor->SendScintilla(QsciScintillaBase::SCI_INDICATORALLONFOR, 4L);
    QVERIFY(on & (1L << RuleHighlighter::foregroundIndicator));
    QVERIFY(!(editor->SendScintilla(QsciScintillaBase::SCI_INDICATORALLONFOR, 0L) &
              (1L << RuleHighlighter::foregroundIndicator)));
}

QTEST_MAIN(HighlightRulesPageTest)
#include "tst_highlightrulespage.moc"
