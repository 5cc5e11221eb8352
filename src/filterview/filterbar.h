#pragma once

#include "search/linefilter.h"

#include <QList>
#include <QTimer>
#include <QWidget>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QToolButton;
class QVBoxLayout;

namespace velnora {

// The patterns of a filter, one row each: the pattern, the search options, and whether its
// lines are shown or hidden; below them the counts and the named sets. Typing waits a moment
// before it filters, so a word typed into a large log starts one run, not one per key.
class FilterBar : public QWidget
{
    Q_OBJECT

public:
    explicit FilterBar(QWidget *parent = nullptr);

    QList<LineFilter::Entry> entries() const;
    // Shows entries without telling entriesEdited; at least one row is always there.
    void setEntries(const QList<LineFilter::Entry> &entries);
    void setCountText(const QString &text);
    void setErrorText(const QString &text);
    // The names of the saved sets, for the menu of sets.
    void setSetNames(const QStringList &names);
    void focusFirstPattern();

    static constexpr int typingDelayMs = 250;

signals:
    void entriesEdited(const QList<velnora::LineFilter::Entry> &entries);
    void saveSetRequested(const QString &name);
    void applySetRequested(const QString &name);
    void deleteSetRequested(const QString &name);
    void closeRequested();

private:
    struct Row
    {
        QWidget *widget = nullptr;
        QLineEdit *pattern = nullptr;
        QCheckBox *matchCase = nullptr;
        QCheckBox *wholeWord = nullptr;
        QCheckBox *regex = nullptr;
        QComboBox *mode = nullptr;
    };
    Row &addRow(const LineFilter::Entry &entry);
    void removeRow(QWidget *rowWidget);
    void edited(bool waitForTyping);
    void askSetName();

    QVBoxLayout *m_rowsLayout;
    QList<Row> m_rows;
    QLabel *m_countLabel;
    QLabel *m_errorLabel;
    QToolButton *m_setsButton;
    QStringList m_setNames;
    QTimer m_typing;
    bool m_filling = false;
};

} // namespace velnora
