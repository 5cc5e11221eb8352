#pragma once

#include <QJsonArray>
#include <QObject>

class QSettings;
class QTabWidget;
class QWidget;

namespace velnora {

class FilterPanel;
class TabFilter;

// Gives each tab its filter when it is first asked for, shows the current tab's in the panel
// and keeps the named sets of settings.ini. A tab's filter is a child of the tab's widget and
// goes with it.
class FilterController : public QObject
{
    Q_OBJECT

public:
    FilterController(QTabWidget *tabs, FilterPanel *panel, QSettings *settings, QObject *parent);

    // "Filtern …": shows the current tab's filter with the keyboard in its first pattern.
    void openForCurrentTab();
    void closeForCurrentTab();
    // The tab's filter; made when create is set and the tab can be filtered.
    TabFilter *filterOf(QWidget *tab, bool create) const;

    // What the session keeps of a tab's filter: its patterns while its bar is open.
    QJsonArray stateOf(QWidget *tab) const;
    void restore(QWidget *tab, const QJsonArray &state);

    void saveSet(const QString &name);
    void applySet(const QString &name);
    void deleteSet(const QString &name);

signals:
    // A tab's patterns changed, or its bar was opened or closed: the session keeps them.
    void filtersChanged();

private:
    void showCurrent();
    void refreshSetNames();

    QTabWidget *m_tabs;
    FilterPanel *m_panel;
    QSettings *m_settings;
};

} // namespace velnora
