#pragma once

#include <QDialog>
#include <QList>
#include <QPointer>
#include <QString>

class QAction;
class QLineEdit;
class QTreeWidget;
class QTreeWidgetItem;

namespace velnora {

// A window listing every command of the menus with its keys, grouped by menu, with a filter
// over names and keys. It reads the keys from the commands themselves, so a shortcut changed
// while it is open shows at once.
class KeyboardReference : public QDialog
{
    Q_OBJECT

public:
    struct Command
    {
        QPointer<QAction> action;
        QString menu; // the top menu, "Bearbeiten"
        QString name; // the rest of the menu path, "Zeilen › Aufsteigend sortieren"
    };

    explicit KeyboardReference(QWidget *parent = nullptr);

    void setCommands(const QList<Command> &commands);
    // What is listed now as "menu › name: keys", shown rows only, in order.
    QStringList shownRows() const;

private:
    void refreshKeys();
    void setFilter(const QString &text);

    QLineEdit *m_filter = nullptr;
    QTreeWidget *m_tree = nullptr;
    QList<Command> m_commands;
    QList<QTreeWidgetItem *> m_rows; // one per command, in its order
};

} // namespace velnora
