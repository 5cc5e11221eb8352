/*
 * Makes the help actions and opens the windows behind them. The keyboard reference is filled from
 * the menu commands first, then from shortcut actions no menu listed, while the about box blocks
 * until it is closed. createHelpActions must run before fillHelpMenu, which adds the actions it
 * stored.
 */
#include "dialogs/aboutdialog.h"
#include "dialogs/keyboardreference.h"
#include "mainwindow/mainwindow.h"

#include <QAction>
#include <QMenu>
#include <QSet>

namespace velnora {

void MainWindow::createHelpActions()
{
    Actions &a = m_actions;
    a.keyboardReference = makeAction(tr("&Tastaturübersicht"), QKeySequence(Qt::Key_F1));
    a.keyboardReference->setToolTip(tr("Zeigt jeden Befehl mit seinen Tasten"));
    connect(a.keyboardReference, &QAction::triggered, this, &MainWindow::showKeyboardReference);
    a.about = makeAction(tr("&Über Velnora"));
    connect(a.about, &QAction::triggered, this, &MainWindow::showAbout);
}

void MainWindow::fillHelpMenu(QMenu *help)
{
    help->addActions({m_actions.keyboardReference, m_actions.about});
}

// The window stays open beside the editor; opened again, it lists the menus as they are now.
void MainWindow::showKeyboardReference()
{
    if (!m_keyboardReference) {
        m_keyboardReference = new KeyboardReference(this);
        // Closing destroys the window instead of hiding it; m_keyboardReference has to read null
        // afterwards for the test above to make a new one.
        m_keyboardReference->setAttribute(Qt::WA_DeleteOnClose);
    }
    QList<KeyboardReference::Command> commands;
    QSet<const QAction *> listed;
    const QString separator = QStringLiteral(" › ");
    for (const CommandPalette::Entry &entry : menuCommands()) {
        const qsizetype cut = entry.path.indexOf(separator);
        // A recent file is no command.
        if (entry.afterCommands || cut < 0)
            continue;
        // Only the first separator cuts: "A › B › C" has cut 1, giving the group "A" and, from
        // position 4, the name "B › C".
        commands.append({entry.action, entry.path.left(cut), entry.path.mid(cut + separator.size())});
        listed.insert(entry.action);
    }
    // Commands only keys reach (the next tab) close the list.
    for (const auto &[id, action] : shortcutActions()) {
        if (!listed.contains(action))
            commands.append({action, tr("Ohne Menü"), plainMenuText(action->text())});
    }
    m_keyboardReference->setCommands(commands);
    // An open window is already shown, so raising and activating it are what bring it to the
    // front.
    m_keyboardReference->show();
    m_keyboardReference->raise();
    m_keyboardReference->activateWindow();
}

void MainWindow::showAbout()
{
    AboutDialog dialog(this);
    dialog.exec();
}

} // namespace velnora
