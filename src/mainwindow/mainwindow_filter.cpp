/*
 * Puts a filter pane beneath the window's former central widget and ties it to the tabs. The
 * controller made here gets the tab widget, the panel and the settings, and each change of filters
 * it signals schedules a snapshot. createFilterPanel has to run before restoreTabFilters and
 * createFilterActions, which both use m_filters; addFilterActions in turn needs the action that
 * createFilterActions stores.
 */
#include "editor/editor.h"
#include "filterview/filtercontroller.h"
#include "filterview/filterpanel.h"
#include "logview/logview.h"
#include "mainwindow/mainwindow.h"
#include "session/sessionstore.h"

#include <QAction>
#include <QMenu>
#include <QSplitter>
#include <QTabWidget>

namespace velnora {

void MainWindow::createFilterPanel()
{
    // The pane of passing lines lies beneath the text, as far down as the user drags it.
    auto *split = new QSplitter(Qt::Vertical, this);
    split->setObjectName(QStringLiteral("filterSplit"));
    split->setChildrenCollapsible(false);
    // Taken out first, because setCentralWidget below deletes a central widget that is still in
    // place.
    split->addWidget(takeCentralWidget());
    auto *panel = new FilterPanel(split);
    split->addWidget(panel);
    split->setStretchFactor(0, 3);
    split->setStretchFactor(1, 1);
    setCentralWidget(split);
    m_filters = new FilterController(m_tabs, panel, &m_settings, this);
    connect(m_filters, &FilterController::filtersChanged, this, &MainWindow::scheduleSnapshot);
}

void MainWindow::restoreTabFilters(const QList<TabState> &tabs)
{
    QHash<QString, QWidget *> byId;
    for (int i = 0; i < m_tabs->count(); ++i) {
        QWidget *tab = m_tabs->widget(i);
        // Editors carry their id as bufferId, log views as a property.
        if (auto *editor = qobject_cast<Editor *>(tab))
            byId.insert(editor->bufferId(), tab);
        else if (qobject_cast<LogView *>(tab))
            byId.insert(tab->property("tabId").toString(), tab);
    }
    // A tab not loaded yet gets its filters when it loads.
    for (const TabState &tab : tabs) {
        // A log view without a tabId is entered under the empty string, so a saved tab with no id
        // must not match it.
        if (QWidget *shown = byId.value(tab.id); shown && !tab.filters.isEmpty() && !tab.id.isEmpty())
            m_filters->restore(shown, tab.filters);
    }
}

void MainWindow::createFilterActions()
{
    Actions &a = m_actions;
    a.filterLines = makeAction(tr("F&iltern …"), QKeySequence(QStringLiteral("Ctrl+Alt+F")));
    a.filterLines->setToolTip(
        tr("Zeigt nur die Zeilen, die Mustern entsprechen oder ihnen nicht entsprechen"));
    connect(a.filterLines, &QAction::triggered, m_filters, &FilterController::openForCurrentTab);
}

void MainWindow::addFilterActions(QMenu *search)
{
    search->addSeparator();
    search->addAction(m_actions.filterLines);
}

} // namespace velnora
