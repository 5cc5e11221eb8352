#include "editor/editor.h"
#include "mainwindow/mainwindow.h"

#include <QAction>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMenuBar>
#include <QMimeData>
#include <QTabWidget>
#include <QUrl>

namespace velnora {

namespace {

// The local files of a drag, in order; other URLs are skipped.
QStringList localPaths(const QMimeData *mime)
{
    QStringList paths;
    if (!mime || !mime->hasUrls())
        return paths;
    const QList<QUrl> urls = mime->urls();
    for (const QUrl &url : urls) {
        if (url.isLocalFile())
            paths.append(url.toLocalFile());
    }
    return paths;
}

} // namespace

QAction *MainWindow::makeAction(const QString &text, const QKeySequence &shortcut)
{
    auto *action = new QAction(text, this);
    if (!shortcut.isEmpty())
        action->setShortcut(shortcut);
    return action;
}

void MainWindow::createActions()
{
    m_actions.newTab = makeAction(tr("&Neu"), QKeySequence::New);
    connect(m_actions.newTab, &QAction::triggered, this, &MainWindow::newTab);
    m_actions.open = makeAction(tr("&Öffnen …"), QKeySequence::Open);
    connect(m_actions.open, &QAction::triggered, this, &MainWindow::openWithDialog);
    m_actions.save = makeAction(tr("&Speichern"), QKeySequence::Save);
    connect(m_actions.save, &QAction::triggered, this, [this] { saveEditor(currentEditor(), false); });
    m_actions.saveAs = makeAction(tr("Speichern &unter …"), QKeySequence::SaveAs);
    connect(m_actions.saveAs, &QAction::triggered, this, [this] { saveEditor(currentEditor(), true); });
    m_actions.closeTab = makeAction(tr("Tab &schließen"), QKeySequence(QStringLiteral("Ctrl+W")));
    connect(m_actions.closeTab, &QAction::triggered, this, [this] {
        if (m_tabs->currentIndex() >= 0)
            closeTab(m_tabs->currentIndex());
    });
    m_actions.quit = makeAction(tr("&Beenden"), QKeySequence(QStringLiteral("Ctrl+Q")));
    connect(m_actions.quit, &QAction::triggered, this, &MainWindow::close);
}

void MainWindow::createMenus()
{
    QMenu *file = menuBar()->addMenu(tr("&Datei"));
    file->addAction(m_actions.newTab);
    file->addAction(m_actions.open);
    file->addSeparator();
    file->addAction(m_actions.save);
    file->addAction(m_actions.saveAs);
    file->addSeparator();
    file->addAction(m_actions.closeTab);
    file->addAction(m_actions.quit);
}

void MainWindow::syncDocumentMenus() {}

void MainWindow::showEditorContextMenu(Editor *, const QPoint &) {}

void MainWindow::goToLine() {}

void MainWindow::cycleTab(int) {}

void MainWindow::showAbout() {}

void MainWindow::openDataFolder() {}

void MainWindow::sendEditorCommand(int message)
{
    if (Editor *editor = currentEditor())
        editor->SendScintilla(static_cast<unsigned int>(message));
}

void MainWindow::applySettingToggle(bool AppSettings::*field, bool checked)
{
    m_appSettings.*field = checked;
    for (Editor *editor : editors())
        editor->applySettings(m_appSettings);
    m_appSettings.save(m_settings);
}

void MainWindow::postOpenPaths(const QStringList &paths)
{
    // Opening may show dialogs, so the drop event must have returned first.
    QTimer::singleShot(0, this, [this, paths] { openPaths(paths); });
}

bool MainWindow::eventFilter(QObject *watched, QEvent *event)
{
    return QMainWindow::eventFilter(watched, event);
}

void MainWindow::dragEnterEvent(QDragEnterEvent *event)
{
    if (!localPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dragMoveEvent(QDragMoveEvent *event)
{
    if (!localPaths(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void MainWindow::dropEvent(QDropEvent *event)
{
    const QStringList paths = localPaths(event->mimeData());
    if (paths.isEmpty())
        return;
    event->acceptProposedAction();
    postOpenPaths(paths);
}

} // namespace velnora
