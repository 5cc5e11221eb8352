#pragma once

// Finding a window's commands as a user does: through its menus.

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QString>

namespace testsupport {

// An entry of a submenu of the menu bar, by the texts of the three without their access
// keys ("Dokument", "Einrückung", "Breite 8"); the submenu is told it is about to show, so
// that its marks are up to date. None when there is no such entry.
inline QAction *submenuEntry(QMenuBar *bar, const QString &menu, const QString &submenu, const QString &entry)
{
    const auto plain = [](const QString &text) { return QString(text).remove(QLatin1Char('&')); };
    for (QAction *top : bar->actions()) {
        if (plain(top->text()) != menu || !top->menu())
            continue;
        for (QAction *sub : top->menu()->actions()) {
            if (plain(sub->text()) != submenu || !sub->menu())
                continue;
            emit sub->menu()->aboutToShow();
            for (QAction *action : sub->menu()->actions()) {
                if (plain(action->text()) == entry)
                    return action;
            }
        }
    }
    return nullptr;
}

} // namespace testsupport
