#pragma once

#include "filterview/filterlinesmodel.h"
#include "search/linefilter.h"

#include <QList>
#include <QObject>
#include <QString>

namespace velnora {

// The filter of one tab: its patterns, the lines that pass them and the marks the full text
// shows for them. One per tab, made when the tab is first filtered; the kinds of tab differ
// in how they read their lines (LogTabFilter, EditorTabFilter).
class TabFilter : public QObject
{
    Q_OBJECT

public:
    // textOf reads the text of a passing line for the pane.
    TabFilter(FilterLinesModel::TextOf textOf, QObject *parent);

    QList<LineFilter::Entry> entries() const { return m_entries; }
    // Filters afresh, calling off a run under way.
    void setEntries(const QList<LineFilter::Entry> &entries);
    // Whether the window shows the bar and the pane for this tab.
    bool isShown() const { return m_shown; }
    void setShown(bool shown) { m_shown = shown; }
    FilterLinesModel *model() const { return m_model; }
    // Why a pattern does not work (it is left out), or empty.
    QString errorText() const { return m_errorText; }

    qint64 passingCount() const { return qint64(m_model->lines().size()); }
    virtual qint64 totalLines() const = 0;
    // Lines are still being read.
    virtual bool isRunning() const = 0;
    // Moves the full text to a passing line.
    virtual void goTo(const FilteredLine &line) = 0;
    // "12.408 von 8.002.113 Zeilen", or empty without patterns.
    QString countText() const;

signals:
    // The passing lines, their count, the total or the state of the run changed.
    void countsChanged();

protected:
    // Starts over with filter(); called after the patterns changed.
    virtual void refilter() = 0;
    const LineFilter &filter() const { return m_filter; }
    void setErrorText(const QString &text) { m_errorText = text; }

private:
    QList<LineFilter::Entry> m_entries;
    LineFilter m_filter;
    FilterLinesModel *m_model;
    QString m_errorText;
    bool m_shown = false;
};

} // namespace velnora
