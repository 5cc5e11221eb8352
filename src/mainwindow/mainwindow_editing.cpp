#include "editor/editor.h"
#include "mainwindow/mainwindow.h"

#include <QAction>
#include <QMenu>
#include <QStatusBar>

namespace velnora {

void MainWindow::createEditingActions()
{
    Actions &a = m_actions;
    a.selectNextOccurrence =
        makeAction(tr("&Nächstes Vorkommen auswählen"), QKeySequence(QStringLiteral("Ctrl+Alt+D")));
    a.selectNextOccurrence->setToolTip(
        tr("Wählt das nächste Vorkommen der Markierung zusätzlich aus (ohne Markierung das Wort am Cursor)"));
    connect(a.selectNextOccurrence, &QAction::triggered, this, &MainWindow::selectNextOccurrence);
    a.selectAllOccurrences =
        makeAction(tr("Alle &Vorkommen auswählen"), QKeySequence(QStringLiteral("Ctrl+Shift+L")));
    a.selectAllOccurrences->setToolTip(
        tr("Wählt jedes Vorkommen der Markierung aus, mit einem Cursor an jedem"));
    connect(a.selectAllOccurrences, &QAction::triggered, this, &MainWindow::selectAllOccurrences);
    a.addCaretAbove =
        makeAction(tr("Cursor darü&ber hinzufügen"), QKeySequence(QStringLiteral("Ctrl+Alt+Up")));
    a.addCaretAbove->setToolTip(
        tr("Fügt in der Zeile darüber einen weiteren Cursor hinzu (Esc: nur noch einer)"));
    connect(a.addCaretAbove, &QAction::triggered, this, [this] { addCaretOnNextLine(-1); });
    a.addCaretBelow =
        makeAction(tr("Cursor darun&ter hinzufügen"), QKeySequence(QStringLiteral("Ctrl+Alt+Down")));
    a.addCaretBelow->setToolTip(
        tr("Fügt in der Zeile darunter einen weiteren Cursor hinzu (Esc: nur noch einer)"));
    connect(a.addCaretBelow, &QAction::triggered, this, [this] { addCaretOnNextLine(1); });
}

void MainWindow::addSelectionActions(QMenu *edit)
{
    const Actions &a = m_actions;
    edit->addSeparator();
    edit->addActions({a.selectNextOccurrence, a.selectAllOccurrences, a.addCaretAbove, a.addCaretBelow});
}

void MainWindow::addCaretOnNextLine(int direction)
{
    if (Editor *editor = currentEditor())
        editor->addCaretOnNextLine(direction);
}

void MainWindow::selectNextOccurrence()
{
    if (Editor *editor = currentEditor())
        editor->selectNextOccurrence();
}

void MainWindow::selectAllOccurrences()
{
    Editor *editor = currentEditor();
    if (!editor)
        return;
    editor->selectAllOccurrences();
    const int count = editor->selectionCount();
    statusBar()->showMessage(tr("%n Vorkommen ausgewählt", nullptr, count), 4000);
}

} // namespace velnora
