/*
 * Binds a filter bar and a table of passing lines to one TabFilter at a time. Patterns edited in
 * the bar go to the bound filter, and its countsChanged signal brings the count and error texts
 * back to the bar. Clicks and activations in the table turn a row number into a line that the
 * filter's goTo() moves to. The filter is held through a guarded pointer that may turn null, so
 * the handlers check it before use.
 */
#include "filterview/filterpanel.h"

#include "filterview/filterbar.h"
#include "filterview/tabfilter.h"

#include <QHeaderView>
#include <QKeyEvent>
#include <QTableView>
#include <QVBoxLayout>

namespace velnora {

FilterPanel::FilterPanel(QWidget *parent)
    : QWidget(parent)
    , m_bar(new FilterBar(this))
    , m_pane(new QTableView(this))
{
    setObjectName(QStringLiteral("filterPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_bar);
    m_pane->setObjectName(QStringLiteral("filterPane"));
    // Rows of one height let the view place a million of them without measuring each.
    m_pane->verticalHeader()->hide();
    m_pane->verticalHeader()->setSectionResizeMode(QHeaderView::Fixed);
    m_pane->verticalHeader()->setDefaultSectionSize(fontMetrics().height() + 4);
    m_pane->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_pane->setSelectionMode(QAbstractItemView::SingleSelection);
    m_pane->setShowGrid(false);
    m_pane->setWordWrap(false);
    m_pane->setTextElideMode(Qt::ElideRight);
    m_pane->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_pane->horizontalHeader()->setStretchLastSection(true);
    layout->addWidget(m_pane, 1);
    connect(m_bar, &FilterBar::entriesEdited, this, [this](const QList<LineFilter::Entry> &entries) {
        if (m_filter)
            m_filter->setEntries(entries);
    });
    connect(m_pane, &QTableView::clicked, this, [this](const QModelIndex &index) { goToRow(index.row()); });
    // A click leaves the keyboard in the pane to go on through its rows; Return hands it to
    // the text.
    connect(m_pane, &QTableView::activated, this, [this](const QModelIndex &index) {
        goToRow(index.row());
        // The filter's parent is taken as the tab's widget; if it is no widget, the cast gives
        // null and the focus stays in the pane.
        if (auto *tab = m_filter ? qobject_cast<QWidget *>(m_filter->parent()) : nullptr)
            tab->setFocus();
    });
}

void FilterPanel::showFilter(TabFilter *filter)
{
    // Without this the former filter would go on triggering updateCounts() after another has taken
    // its place.
    if (m_filter)
        disconnect(m_filter, nullptr, this, nullptr);
    m_filter = filter;
    m_pane->setModel(filter ? filter->model() : nullptr);
    if (!filter)
        return;
    m_bar->setEntries(filter->entries());
    m_pane->horizontalHeader()->resizeSection(0, fontMetrics().horizontalAdvance(QStringLiteral("99999999")));
    connect(filter, &TabFilter::countsChanged, this, &FilterPanel::updateCounts);
    // The signal reports only later changes, so the present counts are fetched once by hand.
    updateCounts();
}

void FilterPanel::updateCounts()
{
    if (!m_filter)
        return;
    m_bar->setCountText(m_filter->countText());
    m_bar->setErrorText(m_filter->errorText());
}

void FilterPanel::goToRow(int row)
{
    // An invalid index has row -1, and lineAt() is asked only for rows the model has now.
    if (m_filter && row >= 0 && row < m_filter->model()->rowCount())
        m_filter->goTo(m_filter->model()->lineAt(row));
}

} // namespace velnora
