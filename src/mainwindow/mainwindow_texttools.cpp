#include "mainwindow/mainwindow.h"

namespace velnora {

void MainWindow::removeBlankLines() {}

void MainWindow::collapseBlankLines() {}

void MainWindow::removeLineBreaks(bool) {}

void MainWindow::convertCodePointBeforeCursor() {}

} // namespace velnora
