#include "mainwindow/mainwindow.h"

namespace velnora {

void MainWindow::createDocks() {}

void MainWindow::setSidebarRoot(const QString &) {}

void MainWindow::chooseSidebarFolder() {}

void MainWindow::showSearch(bool, bool) {}

void MainWindow::findNext(bool) {}

} // namespace velnora
