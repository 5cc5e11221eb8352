#include "mainwindow/mainwindow.h"

#include <QMenu>

namespace velnora {

void MainWindow::createToolbar() {}

QStringList MainWindow::toolbarItems() const
{
    return {};
}

void MainWindow::rebuildToolbar() {}

void MainWindow::recolorToolbarIcons() {}

void MainWindow::toggleToolbarItem(const QString &, bool) {}

QMenu *MainWindow::createPopupMenu()
{
    return QMainWindow::createPopupMenu();
}

} // namespace velnora
