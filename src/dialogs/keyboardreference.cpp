/*
 * Lists commands under menu headings in a tree and narrows the list as the user types. setCommands
 * builds the tree and watches each command's action. A change to an action leads to refreshKeys,
 * which rewrites the key column and then applies the filter again. The command list and the row
 * list are parallel, so an index in one must mean the same command in the other.
 */
#include "dialogs/keyboardreference.h"

#include "text/fuzzymatch.h"
#include "ui/paddedrows.h"

#include <QAction>
#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velnora {

namespace {

// An action can have several shortcuts, which are joined with commas. The pointer is null once an
// action has been deleted, and the command then shows no keys.
QString keysText(const QAction *action)
{
    if (!action)
        return {};
    QStringList keys;
    for (const QKeySequence &sequence : action->shortcuts())
        keys.append(sequence.toString(QKeySequence::NativeText));
    return keys.join(QStringLiteral(", "));
}

} // namespace

KeyboardReference::KeyboardReference(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("keyboardReference"));
    setWindowTitle(tr("Tastaturübersicht"));
    auto *layout = new QVBoxLayout(this);
    auto *label = new QLabel(tr("&Filter:"), this);
    m_filter = new QLineEdit(this);
    m_filter->setObjectName(QStringLiteral("referenceFilter"));
    m_filter->setPlaceholderText(tr("Befehle oder Tasten filtern"));
    m_filter->setClearButtonEnabled(true);
    label->setBuddy(m_filter);
    auto *filterRow = new QHBoxLayout;
    filterRow->addWidget(label);
    filterRow->addWidget(m_filter, 1);
    layout->addLayout(filterRow);

    m_tree = new QTreeWidget(this);
    m_tree->setObjectName(QStringLiteral("referenceTree"));
    m_tree->setColumnCount(2);
    m_tree->setHeaderLabels({tr("Befehl"), tr("Tastenkürzel")});
    m_tree->setRootIsDecorated(false);
    m_tree->setUniformRowHeights(true);
    m_tree->setAlternatingRowColors(true);
    m_tree->setItemDelegate(new PaddedRowDelegate(m_tree));
    m_tree->header()->setSectionResizeMode(0, QHeaderView::Stretch);
    m_tree->header()->setSectionResizeMode(1, QHeaderView::ResizeToContents);
    // The header would otherwise stretch the last column as well. Now the keys take the width they
    // need and the names get the rest.
    m_tree->header()->setStretchLastSection(false);
    layout->addWidget(m_tree, 1);

    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Close, this);
    buttons->button(QDialogButtonBox::Close)->setText(tr("&Schließen"));
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);

    connect(m_filter, &QLineEdit::textChanged, this, &KeyboardReference::setFilter);
    resize(780, 680);
}

void KeyboardReference::setCommands(const QList<Command> &commands)
{
    // The old actions are let go before the list is replaced. An action that is in both lists
    // would otherwise be connected twice and refresh the keys twice for one change.
    for (const Command &command : std::as_const(m_commands)) {
        if (command.action)
            disconnect(command.action, nullptr, this, nullptr);
    }
    // Clearing the tree deletes its items, so the row pointers must go with it before anything
    // reads them.
    m_tree->clear();
    m_rows.clear();
    m_commands = commands;
    QTreeWidgetItem *group = nullptr;
    for (const Command &command : std::as_const(m_commands)) {
        // A command is compared only with the latest heading, so the commands of a menu must
        // follow one another. Menus in the order A, A, B give two headings, while A, B, A gives
        // three.
        if (!group || group->text(0) != command.menu) {
            group = new QTreeWidgetItem(m_tree, {command.menu});
            QFont bold = group->font(0);
            bold.setBold(true);
            group->setFont(0, bold);
            group->setFirstColumnSpanned(true);
            // Without the selectable flag a heading cannot be selected like a command.
            group->setFlags(Qt::ItemIsEnabled);
        }
        // One row is added for each command, with or without an action, which keeps the two lists
        // in step.
        m_rows.append(new QTreeWidgetItem(group, {command.name}));
        // A key given or taken away elsewhere, on the settings page, shows here at once.
        if (command.action)
            connect(command.action, &QAction::changed, this, &KeyboardReference::refreshKeys);
    }
    m_tree->expandAll();
    // Fills in the keys, which the new rows still lack, and applies the text already in the filter
    // field to them.
    refreshKeys();
}

// Writes the keys by index and then filters again, because the key text is part of what is
// searched: a changed shortcut can make a row match or stop matching.
void KeyboardReference::refreshKeys()
{
    for (qsizetype i = 0; i < m_rows.size(); ++i)
        m_rows.at(i)->setText(1, keysText(m_commands.at(i).action));
    setFilter(m_filter->text());
}

// Hides each row whose score is negative, and a heading when none of its rows is left. Menu, name
// and keys are joined into one text before scoring, so a filter can match on any of them or across
// them.
void KeyboardReference::setFilter(const QString &text)
{
    for (int g = 0; g < m_tree->topLevelItemCount(); ++g) {
        QTreeWidgetItem *group = m_tree->topLevelItem(g);
        bool anyShown = false;
        for (int c = 0; c < group->childCount(); ++c) {
            QTreeWidgetItem *row = group->child(c);
            const QString searched =
                group->text(0) + QLatin1Char(' ') + row->text(0) + QLatin1Char(' ') + row->text(1);
            const bool shown = FuzzyMatch::score(searched, text) >= 0;
            row->setHidden(!shown);
            anyShown |= shown;
        }
        group->setHidden(!anyShown);
    }
}

// Only the row's own hidden flag is tested. That is enough, because setFilter hides a heading only
// when all rows under it are hidden.
QStringList KeyboardReference::shownRows() const
{
    QStringList rows;
    for (int g = 0; g < m_tree->topLevelItemCount(); ++g) {
        const QTreeWidgetItem *group = m_tree->topLevelItem(g);
        for (int c = 0; c < group->childCount(); ++c) {
            const QTreeWidgetItem *row = group->child(c);
            if (!row->isHidden())
                rows.append(QStringLiteral("%1 › %2: %3").arg(group->text(0), row->text(0), row->text(1)));
        }
    }
    return rows;
}

} // namespace velnora
