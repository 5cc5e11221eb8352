#pragma once

#include "text/highlightrules.h"

#include <QList>
#include <QWidget>

class QComboBox;
class QTableWidget;

namespace velnora {

// The settings page "Hervorhebungen": the user's highlight rules, one a row, each a pattern
// with the search options and a text and a box colour (a role of the colour profile or a
// "#rrggbb" typed in). Nothing is applied here; the caller reads rules() after OK.
class HighlightRulesPage : public QWidget
{
    Q_OBJECT

public:
    explicit HighlightRulesPage(const QList<HighlightRule> &rules, QWidget *parent = nullptr);

    // The rows with a pattern and at least one colour, in order.
    QList<HighlightRule> rules() const;
    void addRule(const HighlightRule &rule);
    void removeCurrentRule();

    enum Column { PatternColumn, RegexColumn, CaseColumn, WordColumn, ForegroundColumn, BackgroundColumn };

private:
    QComboBox *colorCombo(const QString &value);
    static QString comboColor(const QComboBox *combo);

    QTableWidget *m_table = nullptr;
};

} // namespace velnora
