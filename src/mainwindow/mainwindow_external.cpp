#include "editor/editor.h"
#include "mainwindow/mainwindow.h"

#include <QFileInfo>

namespace velnora {

void MainWindow::syncWatcher()
{
    QStringList paths;
    for (Editor *editor : editors()) {
        const QString path = editor->filePath();
        if (!path.isEmpty() && !paths.contains(path) && QFileInfo::exists(path))
            paths.append(path);
    }
    const QStringList watched = m_watcher.files();
    if (!watched.isEmpty())
        m_watcher.removePaths(watched);
    if (!paths.isEmpty())
        m_watcher.addPaths(paths);
}

void MainWindow::checkExternalChanges() {}

void MainWindow::handleExternalChange(Editor *) {}

void MainWindow::reloadEditor(Editor *, const QString &) {}

} // namespace velnora
