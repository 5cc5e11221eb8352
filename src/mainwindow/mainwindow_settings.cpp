#include "mainwindow/mainwindow.h"

namespace velnora {

void MainWindow::openSettings() {}

void MainWindow::adoptSettings(const AppSettings &) {}

} // namespace velnora
