#include "mainwindow/mainwindow.h"

namespace velnora {

void MainWindow::showSymbolDialog() {}

void MainWindow::insertSymbol(const QString &) {}

} // namespace velnora
