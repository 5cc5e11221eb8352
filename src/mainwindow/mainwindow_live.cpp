#include "mainwindow/mainwindow.h"

namespace velnora {

void MainWindow::setLive(Editor *, bool) {}

void MainWindow::pollLiveTabs() {}

void MainWindow::updateLiveTimer() {}

void MainWindow::syncLiveAction(Editor *) {}

} // namespace velnora
