#pragma once

#include "filterview/tabfilter.h"

#include <QPointer>
#include <QWidget>

class QTableView;

namespace velnora {

class FilterBar;

// The filter bar with the pane of passing lines beneath it, showing the filter of one tab at
// a time. A click or Return on a row moves the tab's full text to that line.
class FilterPanel : public QWidget
{
    Q_OBJECT

public:
    explicit FilterPanel(QWidget *parent = nullptr);

    FilterBar *bar() const { return m_bar; }
    QTableView *pane() const { return m_pane; }
    TabFilter *tabFilter() const { return m_filter; }
    // Shows filter (none: nothing); the bar takes its patterns.
    void showFilter(TabFilter *filter);

private:
    void updateCounts();
    void goToRow(int row);

    FilterBar *m_bar;
    QTableView *m_pane;
    QPointer<TabFilter> m_filter;
};

} // namespace velnora
