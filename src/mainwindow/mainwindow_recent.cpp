#include "mainwindow/mainwindow.h"
#include "mainwindow/recentfiles.h"

namespace velnora {

namespace {

QString recentKey()
{
    return QStringLiteral("files/recent");
}

} // namespace

void MainWindow::addRecentFile(const QString &path)
{
    if (!m_appSettings.recentEnabled || path.isEmpty())
        return;
    const QStringList list = m_settings.value(recentKey()).toStringList();
    m_settings.setValue(recentKey(), pushRecentPath(list, path, m_appSettings.recentCount));
    rebuildRecentMenu();
}

void MainWindow::forgetRecentFile(const QString &path)
{
    const QStringList list = m_settings.value(recentKey()).toStringList();
    m_settings.setValue(recentKey(), removeRecentPath(list, path));
    rebuildRecentMenu();
}

void MainWindow::rebuildRecentMenu() {}

} // namespace velnora
