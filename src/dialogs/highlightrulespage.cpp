/*
 * Edits a list of highlight rules in a table that is itself the only store. Rules go in through
 * addRule, both from the constructor's list and from the button for a new one, and rules() reads
 * them back cell by cell. Pattern and options are table items, while the two colours are combo
 * boxes set into the cells as widgets. The reading code relies on each row having all six cells,
 * so a row must be made by addRule.
 */
#include "dialogs/highlightrulespage.h"

#include "look/colorprofile.h"

#include <QComboBox>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTableWidget>
#include <QVBoxLayout>

namespace velnora {

namespace {

// The syntax roles; the chrome's roles (selection, caret …) make no sense for a hit.
const QStringList &syntaxRoles()
{
    // The colour boxes offer the roles in this order.
    static const QStringList roles = {
        QStringLiteral("text"),   QStringLiteral("comment"),  QStringLiteral("keyword"),
        QStringLiteral("string"), QStringLiteral("number"),   QStringLiteral("preprocessor"),
        QStringLiteral("type"),   QStringLiteral("function"), QStringLiteral("operator"),
    };
    return roles;
}

QTableWidgetItem *checkItem(bool checked)
{
    auto *item = new QTableWidgetItem;
    // The flags leave out ItemIsEditable, so a double click opens no text field beside the check
    // box.
    item->setFlags(Qt::ItemIsEnabled | Qt::ItemIsUserCheckable | Qt::ItemIsSelectable);
    // The check box is drawn only once a state is set, so the unchecked state has to be set too.
    item->setCheckState(checked ? Qt::Checked : Qt::Unchecked);
    return item;
}

} // namespace

HighlightRulesPage::HighlightRulesPage(const QList<HighlightRule> &rules, QWidget *parent)
    : QWidget(parent)
{
    auto *layout = new QVBoxLayout(this);
    auto *hint = new QLabel(tr("Treffer dieser Muster werden in jedem Tab über den Syntaxfarben "
                               "hervorgehoben. Farben: eine Rolle der Farbliste oder #rrggbb; sie werden "
                               "bei Bedarf lesbar gemacht (Kontrast 4,5:1)."),
                            this);
    hint->setWordWrap(true);
    layout->addWidget(hint);

    // The six headers below stand in the order of the Column enum, which the code uses to address
    // the cells.
    m_table = new QTableWidget(0, 6, this);
    m_table->setObjectName(QStringLiteral("highlightRulesTable"));
    m_table->setHorizontalHeaderLabels(
        {tr("Muster"), tr("RegEx"), tr("Groß/klein"), tr("Ganzes Wort"), tr("Schrift"), tr("Hintergrund")});
    m_table->horizontalHeader()->setSectionResizeMode(PatternColumn, QHeaderView::Stretch);
    m_table->verticalHeader()->hide();
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    layout->addWidget(m_table);

    auto *buttons = new QHBoxLayout;
    auto *add = new QPushButton(tr("&Neue Regel"), this);
    add->setObjectName(QStringLiteral("addHighlightRule"));
    auto *remove = new QPushButton(tr("Regel &löschen"), this);
    remove->setObjectName(QStringLiteral("removeHighlightRule"));
    buttons->addWidget(add);
    buttons->addWidget(remove);
    buttons->addStretch();
    layout->addLayout(buttons);
    connect(add, &QPushButton::clicked, this, [this] {
        HighlightRule rule;
        // A new rule starts with a background because rules() drops a row that has no colour, even
        // when a pattern has been typed.
        rule.background = QStringLiteral("#ffe08a");
        addRule(rule);
        // addRule appends, so the new row is the last one. Its pattern cell opens for typing at
        // once.
        m_table->setCurrentCell(m_table->rowCount() - 1, PatternColumn);
        m_table->editItem(m_table->item(m_table->rowCount() - 1, PatternColumn));
    });
    connect(remove, &QPushButton::clicked, this, &HighlightRulesPage::removeCurrentRule);

    // The rows come last because addRule needs the table to exist.
    for (const HighlightRule &rule : rules)
        addRule(rule);
}

// Builds a colour box whose entries show a readable label and carry the role's name as data. The
// value is looked up among the data, not the labels. For "#ffe08a", which is no role, findData
// gives -1 and the value is put into the edit field as text.
QComboBox *HighlightRulesPage::colorCombo(const QString &value)
{
    auto *combo = new QComboBox(m_table);
    combo->setEditable(true);
    combo->addItem(tr("(keine)"), QString());
    for (const QString &role : syntaxRoles()) {
        const QString label = ColorProfile::roleLabel(role);
        // A role without a label is listed under its own name, so no entry is blank.
        combo->addItem(label.isEmpty() ? role : label, role);
    }
    const int index = combo->findData(value);
    if (index >= 0)
        combo->setCurrentIndex(index);
    else
        combo->setEditText(value);
    return combo;
}

QString HighlightRulesPage::comboColor(const QComboBox *combo)
{
    // Goes by the text shown and not by the current index, because typing into an editable combo
    // box leaves the index on the entry chosen before. Text equal to an entry's label gives that
    // entry's data, other text goes through normalizeColor.
    const int index = combo->findText(combo->currentText());
    if (index >= 0)
        return combo->itemData(index).toString();
    return HighlightRules::normalizeColor(combo->currentText());
}

void HighlightRulesPage::addRule(const HighlightRule &rule)
{
    // The row count before the insertion is the index of the new last row. The table takes
    // ownership of the items and the combo boxes set here.
    const int row = m_table->rowCount();
    m_table->insertRow(row);
    m_table->setItem(row, PatternColumn, new QTableWidgetItem(rule.pattern));
    m_table->setItem(row, RegexColumn, checkItem(rule.regex));
    m_table->setItem(row, CaseColumn, checkItem(rule.matchCase));
    m_table->setItem(row, WordColumn, checkItem(rule.wholeWord));
    m_table->setCellWidget(row, ForegroundColumn, colorCombo(rule.foreground));
    m_table->setCellWidget(row, BackgroundColumn, colorCombo(rule.background));
}

void HighlightRulesPage::removeCurrentRule()
{
    // The current row is -1 when no cell is current. Removing a row also deletes its items and
    // combo boxes.
    const int row = m_table->currentRow();
    if (row >= 0)
        m_table->removeRow(row);
}

QList<HighlightRule> HighlightRulesPage::rules() const
{
    QList<HighlightRule> result;
    for (int row = 0; row < m_table->rowCount(); ++row) {
        HighlightRule rule;
        // Items and cell widgets are used without a null check, which holds because addRule fills
        // all six columns.
        rule.pattern = m_table->item(row, PatternColumn)->text();
        rule.regex = m_table->item(row, RegexColumn)->checkState() == Qt::Checked;
        rule.matchCase = m_table->item(row, CaseColumn)->checkState() == Qt::Checked;
        rule.wholeWord = m_table->item(row, WordColumn)->checkState() == Qt::Checked;
        rule.foreground = comboColor(qobject_cast<QComboBox *>(m_table->cellWidget(row, ForegroundColumn)));
        rule.background = comboColor(qobject_cast<QComboBox *>(m_table->cellWidget(row, BackgroundColumn)));
        // Unfinished rows are left out without a message: a row with no pattern, or one with a
        // pattern but neither colour. They stay in the table.
        if (!rule.pattern.isEmpty() && (!rule.foreground.isEmpty() || !rule.background.isEmpty()))
            result.append(rule);
    }
    return result;
}

} // namespace velnora
