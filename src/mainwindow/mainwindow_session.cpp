#include "mainwindow/mainwindow.h"

namespace velnora {

void MainWindow::scheduleSnapshot() {}

void MainWindow::takeSnapshot() {}

bool MainWindow::restoreSession()
{
    return false;
}

} // namespace velnora
