/*
 * Lets the user set how the current tab indents, through a menu and a status bar label that opens
 * the same menu. The menu keeps no state of its own: its check marks are taken from the editor
 * whenever it opens, and a pick goes through chooseIndentation into the editor, the status bar and
 * the session snapshot. createIndentationMenu has to run first, as the other methods use the menu
 * and action groups it makes.
 */
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "text/indentation.h"

#include <QAction>
#include <QActionGroup>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>

namespace velnora {

namespace {

constexpr int indentWidths[] = {2, 3, 4, 8};

} // namespace

void MainWindow::createIndentationMenu(QMenu *document)
{
    QMenu *menu = document->addMenu(tr("&Einrückung"));
    m_indentationMenu = menu;
    m_indentKindGroup = new QActionGroup(menu);
    const auto addKind = [this, menu](const QString &text, bool tabs) {
        QAction *action = menu->addAction(text);
        action->setCheckable(true);
        // The value an entry stands for is kept as its data, which syncIndentationMenu compares
        // with the editor's style.
        action->setData(tabs);
        m_indentKindGroup->addAction(action);
        // Connected to triggered, not toggled: setChecked from syncIndentationMenu does not emit
        // triggered, so updating the marks cannot record a choice.
        connect(action, &QAction::triggered, this, [this, tabs] {
            // Changes one half of the style and keeps the other: spaces of width 2 become tabs of
            // width 2.
            if (Editor *editor = currentEditor())
                chooseIndentation(editor, {tabs, editor->indentation().width});
        });
    };
    addKind(tr("&Tabulatoren"), true);
    addKind(tr("&Leerzeichen"), false);
    menu->addSeparator();
    m_indentWidthGroup = new QActionGroup(menu);
    for (const int width : indentWidths) {
        // The ampersand lands before the digit, so "Breite &4" can be picked with the key 4.
        QAction *action = menu->addAction(tr("Breite &%1").arg(width));
        action->setCheckable(true);
        action->setData(width);
        m_indentWidthGroup->addAction(action);
        connect(action, &QAction::triggered, this, [this, width] {
            if (Editor *editor = currentEditor())
                chooseIndentation(editor, {editor->indentation().tabs, width});
        });
    }
    menu->addSeparator();
    QAction *automatic = menu->addAction(tr("&Automatisch (wie die Datei)"));
    connect(automatic, &QAction::triggered, this, [this] {
        if (Editor *editor = currentEditor()) {
            // An empty optional withdraws the tab's own choice, where the other entries set one.
            editor->setChosenIndentation(std::nullopt);
            updateStatus();
            scheduleSnapshot();
        }
    });
    menu->addSeparator();
    QAction *toSpaces = menu->addAction(tr("Tabulatoren in Leerzeichen &umwandeln"));
    connect(toSpaces, &QAction::triggered, this, [this] { convertIndentation(true); });
    QAction *toTabs = menu->addAction(tr("Leerzeichen in Tabulatoren u&mwandeln"));
    connect(toTabs, &QAction::triggered, this, [this] { convertIndentation(false); });
    connect(menu, &QMenu::aboutToShow, this, [this] {
        if (const Editor *editor = currentEditor())
            syncIndentationMenu(editor);
    });
}

// A width the menu does not offer, such as 5, leaves all width entries unchecked.
void MainWindow::syncIndentationMenu(const Editor *editor)
{
    const Indentation::Style style = editor->indentation();
    for (QAction *action : m_indentKindGroup->actions())
        action->setChecked(action->data().toBool() == style.tabs);
    for (QAction *action : m_indentWidthGroup->actions())
        action->setChecked(action->data().toInt() == style.width);
}

void MainWindow::chooseIndentation(Editor *editor, const Indentation::Style &style)
{
    editor->setChosenIndentation(style);
    // The status bar describes the tab in front, so a change to another editor must not refresh
    // it; the snapshot is due either way.
    if (editor == currentEditor())
        updateStatus();
    scheduleSnapshot();
}

void MainWindow::updateIndentationStatus(const Editor *editor)
{
    const Indentation::Style style = editor->indentation();
    m_indentationLabel->setText(style.tabs ? tr("Tabulator: %1").arg(style.width)
                                           : tr("Leerzeichen: %1").arg(style.width));
    m_indentationLabel->setToolTip(tr("Einrückung – klicken, um sie für diesen Tab zu ändern"));
}

void MainWindow::showIndentationChoices()
{
    if (const Editor *editor = currentEditor()) {
        syncIndentationMenu(editor);
        m_indentationMenu->exec(QCursor::pos());
    }
}

void MainWindow::convertIndentation(bool toSpaces)
{
    Editor *editor = currentEditor();
    if (!editor || refuseReadOnly(editor))
        return;
    // Tabs are measured by the editor's tab width, which can differ from its indentation width.
    // Converting to tabs with a tab width of 4 therefore sets the style to tabs of 4, while
    // converting to spaces keeps the indentation width.
    const int width = editor->tabWidth();
    const int changed = editor->transformLines([toSpaces, width](const QString &text) {
        return toSpaces ? Indentation::tabsToSpaces(text, width) : Indentation::spacesToTabs(text, width);
    });
    // The text now indents the converted way; so does what is typed next.
    chooseIndentation(editor, {!toSpaces, toSpaces ? editor->indentation().width : width});
    statusBar()->showMessage(changed > 0 ? tr("Einrückung umgewandelt") : tr("Nichts umzuwandeln"), 5000);
}

} // namespace velnora
