/*
 * Ties the tabs, the filter panel and the stored sets together. It keeps no list of filters:
 * filterOf() looks for one among the children of the tab's widget each time, so nothing has to be
 * tidied up when a tab goes. Whether a bar is open is a state of the tab's filter, and
 * showCurrent() brings the panel in line with it, so it must run after that state or the current
 * tab changes. Sets are read from the settings for each action, not cached.
 */
#include "filterview/filtercontroller.h"

#include "editor/editor.h"
#include "filterview/editortabfilter.h"
#include "filterview/filterbar.h"
#include "filterview/filterpanel.h"
#include "filterview/logtabfilter.h"
#include "logview/logview.h"
#include "search/filtersets.h"

#include <QSettings>
#include <QTabWidget>

namespace velnora {

FilterController::FilterController(QTabWidget *tabs, FilterPanel *panel, QSettings *settings, QObject *parent)
    : QObject(parent)
    , m_tabs(tabs)
    , m_panel(panel)
    , m_settings(settings)
{
    m_panel->hide();
    connect(m_tabs, &QTabWidget::currentChanged, this, &FilterController::showCurrent);
    FilterBar *bar = m_panel->bar();
    connect(bar, &FilterBar::closeRequested, this, &FilterController::closeForCurrentTab);
    connect(bar, &FilterBar::saveSetRequested, this, &FilterController::saveSet);
    connect(bar, &FilterBar::applySetRequested, this, &FilterController::applySet);
    connect(bar, &FilterBar::deleteSetRequested, this, &FilterController::deleteSet);
    connect(bar, &FilterBar::entriesEdited, this, &FilterController::filtersChanged);
    refreshSetNames();
}

// Yields null for no tab or for a widget that is neither an Editor nor a LogView. A new filter has
// to be a direct child of the tab, or the next call would not find it and would make a second one.
TabFilter *FilterController::filterOf(QWidget *tab, bool create) const
{
    if (!tab)
        return nullptr;
    if (auto *existing = tab->findChild<TabFilter *>(QString(), Qt::FindDirectChildrenOnly))
        return existing;
    if (!create)
        return nullptr;
    if (auto *editor = qobject_cast<Editor *>(tab))
        return new EditorTabFilter(editor);
    if (auto *view = qobject_cast<LogView *>(tab))
        return new LogTabFilter(view);
    return nullptr;
}

void FilterController::openForCurrentTab()
{
    TabFilter *filter = filterOf(m_tabs->currentWidget(), true);
    if (!filter)
        return;
    // Must come before showCurrent(), which hides the panel for a filter that is not shown.
    filter->setShown(true);
    showCurrent();
    m_panel->bar()->focusFirstPattern();
    emit filtersChanged();
}

void FilterController::closeForCurrentTab()
{
    QWidget *tab = m_tabs->currentWidget();
    if (TabFilter *filter = filterOf(tab, false)) {
        // Closing drops the patterns too, but the filter object stays and is found again when the
        // bar is reopened.
        filter->setEntries({});
        filter->setShown(false);
    }
    showCurrent();
    if (tab)
        tab->setFocus();
    emit filtersChanged();
}

QJsonArray FilterController::stateOf(QWidget *tab) const
{
    const TabFilter *filter = filterOf(tab, false);
    // A closed bar gives the same empty array as no filter, and restore() makes no filter when it
    // reads no entries.
    if (!filter || !filter->isShown())
        return {};
    return FilterSets::toJson(filter->entries());
}

void FilterController::restore(QWidget *tab, const QJsonArray &state)
{
    const FilterSets::Entries entries = FilterSets::fromJson(state);
    if (entries.isEmpty())
        return;
    TabFilter *filter = filterOf(tab, true);
    if (!filter)
        return;
    filter->setShown(true);
    filter->setEntries(entries);
    // A tab in the background leaves the panel alone; its filter appears when currentChanged
    // reports the tab.
    if (tab == m_tabs->currentWidget())
        showCurrent();
}

void FilterController::saveSet(const QString &name)
{
    const TabFilter *filter = filterOf(m_tabs->currentWidget(), false);
    if (!filter)
        return;
    // Read each time: another window may have changed the shared file.
    m_settings->sync();
    QMap<QString, FilterSets::Entries> sets = FilterSets::load(*m_settings);
    // A set of the same name is replaced; the others are written back as just read.
    sets.insert(name, filter->entries());
    FilterSets::save(*m_settings, sets);
    m_settings->sync();
    refreshSetNames();
}

void FilterController::applySet(const QString &name)
{
    m_settings->sync();
    const QMap<QString, FilterSets::Entries> sets = FilterSets::load(*m_settings);
    TabFilter *filter = filterOf(m_tabs->currentWidget(), true);
    if (!filter || !sets.contains(name))
        return;
    filter->setShown(true);
    // The set takes the place of the tab's patterns, it is not added to them.
    filter->setEntries(sets.value(name));
    showCurrent();
    emit filtersChanged();
}

void FilterController::deleteSet(const QString &name)
{
    m_settings->sync();
    QMap<QString, FilterSets::Entries> sets = FilterSets::load(*m_settings);
    // Nothing is written when the set is already gone, as after another window deleted it.
    if (sets.remove(name) == 0)
        return;
    FilterSets::save(*m_settings, sets);
    m_settings->sync();
    refreshSetNames();
}

void FilterController::showCurrent()
{
    // Asks without creating, so merely switching tabs never makes a filter.
    TabFilter *filter = filterOf(m_tabs->currentWidget(), false);
    if (!filter || !filter->isShown()) {
        m_panel->showFilter(nullptr);
        m_panel->hide();
        return;
    }
    m_panel->showFilter(filter);
    m_panel->show();
}

void FilterController::refreshSetNames()
{
    // The keys of a QMap come sorted, and the menu lists them in that order.
    m_panel->bar()->setSetNames(FilterSets::load(*m_settings).keys());
}

} // namespace velnora
