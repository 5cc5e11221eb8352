/*
 * Connects the stored highlight rules with the settings page and the open editors; a changed list
 * from the page is saved first and then applied by loading it again.
 */
#include "dialogs/highlightrulespage.h"
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "search/rulehighlighter.h"
#include "text/highlightrules.h"

namespace velnora {

void MainWindow::applyHighlightRules(Editor *editor)
{
    // Read each time: another window may have changed them in the shared file.
    const QList<HighlightRule> rules = HighlightRules::load(m_settings);
    if (editor) {
        RuleHighlighter::apply(editor, rules);
        return;
    }
    for (Editor *each : editors())
        RuleHighlighter::apply(each, rules);
}

QWidget *MainWindow::createHighlightRulesPage(QWidget *parent)
{
    return new HighlightRulesPage(HighlightRules::load(m_settings), parent);
}

void MainWindow::adoptHighlightRules(QWidget *page)
{
    auto *rulesPage = qobject_cast<HighlightRulesPage *>(page);
    if (!rulesPage)
        return;
    const QList<HighlightRule> rules = rulesPage->rules();
    // Accepting the page with an unchanged list neither writes the settings nor marks the editors
    // again.
    if (rules == HighlightRules::load(m_settings))
        return;
    HighlightRules::save(m_settings, rules);
    // Writes at once instead of when Qt gets round to it, so another window that loads the rules
    // finds these.
    m_settings.sync();
    applyHighlightRules();
}

} // namespace velnora
