/*
 * Builds the docks of the main window, the file tree at the side and the search panel at the
 * bottom, and moves the keyboard focus between them and the editor. createDocks has to run before
 * the other methods, which use the docks, the tree and the panel without checking them. The folder
 * of the tree is kept in the settings under one key: setSidebarRoot writes it, and the folder
 * dialog and the default search folder read it back. The search panel reaches the tabs through the
 * callbacks set here.
 */
#include "editor/editor.h"
#include "logview/logview.h"
#include "mainwindow/mainwindow.h"
#include "search/searchpanel.h"
#include "ui/fileicons.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QDockWidget>
#include <QFileDialog>
#include <QFileInfo>
#include <QFileSystemModel>
#include <QStatusBar>
#include <QTabWidget>
#include <QTreeView>

namespace velnora {

namespace {

QString sidebarRootKey()
{
    return QStringLiteral("sidebar/root");
}

} // namespace

void MainWindow::createDocks()
{
    m_sideDock = new QDockWidget(tr("Dateien"), this);
    m_sideDock->setObjectName(QStringLiteral("sideDock"));
    m_sideDock->setAllowedAreas(Qt::LeftDockWidgetArea | Qt::RightDockWidgetArea);
    // Neither movable nor floatable, so the user can close the dock but not drag it elsewhere.
    m_sideDock->setFeatures(QDockWidget::DockWidgetClosable);
    m_sideDock->setMinimumWidth(200);

    m_fileModel = new QFileSystemModel(this);
    m_fileModel->setIconProvider(new FileIconProvider(m_fileModel));
    m_fileTree = new QTreeView(m_sideDock);
    m_fileTree->setObjectName(QStringLiteral("fileTree"));
    m_fileTree->setModel(m_fileModel);
    m_fileTree->setHeaderHidden(true);
    m_fileTree->setAnimated(false);
    m_fileTree->setIndentation(14);
    // Column 0 holds the file name; the model's other columns (size, type, date) are hidden.
    for (int column = 1; column < m_fileModel->columnCount(); ++column)
        m_fileTree->hideColumn(column);
    // The signal comes for folders too, so only a path that is a regular file is opened.
    connect(m_fileTree, &QTreeView::activated, this, [this](const QModelIndex &index) {
        const QString path = m_fileModel->filePath(index);
        if (QFileInfo(path).isFile())
            openFile(path);
    });
    m_sideDock->setWidget(m_fileTree);
    addDockWidget(Qt::LeftDockWidgetArea, m_sideDock);

    // The tree is rooted only when the sidebar is first shown: a hidden sidebar costs
    // nothing at start.
    connect(m_sideDock, &QDockWidget::visibilityChanged, this, [this](bool visible) {
        // An invalid root index means that no folder has been set yet. Once setSidebarRoot has
        // found its folder, hiding and showing the dock again keeps the tree as it is.
        if (visible && !m_fileTree->rootIndex().isValid())
            setSidebarRoot(m_settings.value(sidebarRootKey(), QDir::homePath()).toString());
    });
    // Comes after the connection above, so that the first visibilityChanged already finds its
    // handler.
    m_sideDock->setVisible(m_settings.value(QStringLiteral("sidebar/visible"), false).toBool());

    m_searchDock = new QDockWidget(tr("Suchen und Ersetzen"), this);
    m_searchDock->setObjectName(QStringLiteral("searchDock"));
    m_searchDock->setAllowedAreas(Qt::TopDockWidgetArea | Qt::BottomDockWidgetArea);
    m_searchDock->setFeatures(QDockWidget::DockWidgetClosable);
    m_searchPanel = new SearchPanel;
    m_searchPanel->setMinimumHeight(190);
    SearchPanel::Callbacks callbacks;
    callbacks.currentEditor = [this] { return currentEditor(); };
    callbacks.allEditors = [this] {
        loadAllTabs();
        return editors();
    };
    callbacks.activateEditor = [this](Editor *editor) { m_tabs->setCurrentWidget(editor); };
    // Relies on openFile making the tab of the file the current one; a file that fails to open
    // gives the panel a null editor.
    callbacks.openFile = [this](const QString &path) { return openFile(path) ? currentEditor() : nullptr; };
    // Has to come before the move below, which hands the struct over to the panel.
    setLogSearchCallbacks(&callbacks);
    m_searchPanel->setCallbacks(std::move(callbacks));
    connect(m_searchPanel, &SearchPanel::closeRequested, this, [this] {
        m_searchDock->hide();
        if (Editor *editor = currentEditor())
            editor->setFocus(Qt::OtherFocusReason);
    });
    // The panel's summary may have a second line (files skipped); the status bar has one.
    connect(m_searchPanel, &SearchPanel::message, this, [this](const QString &text) {
        statusBar()->showMessage(
            text.split(QLatin1Char('\n'), Qt::SkipEmptyParts).join(QStringLiteral(" · ")), 4000);
    });
    m_searchDock->setWidget(m_searchPanel);
    addDockWidget(Qt::BottomDockWidgetArea, m_searchDock);
    m_searchDock->hide();
}

// The view shows only what lies below the root index. The title is the last part of the path:
// "/home/src" gives "src", while "/" has no such part and falls back to the general title.
void MainWindow::setSidebarRoot(const QString &folder)
{
    m_fileModel->setRootPath(folder);
    m_fileTree->setRootIndex(m_fileModel->index(folder));
    m_settings.setValue(sidebarRootKey(), folder);
    const QString name = QDir(folder).dirName();
    m_sideDock->setWindowTitle(name.isEmpty() ? tr("Dateien") : name);
}

void MainWindow::chooseSidebarFolder()
{
    const QString folder = QFileDialog::getExistingDirectory(
        this, tr("Ordner für die Seitenleiste"),
        m_settings.value(sidebarRootKey(), QDir::homePath()).toString(), QFileDialog::ShowDirsOnly);
    // The dialog returns an empty string when it is cancelled; the present folder then stays.
    if (folder.isEmpty())
        return;
    setSidebarRoot(folder);
    // Shown only after the root is set: the other way round, the visibilityChanged handler could
    // first load the old folder.
    m_sideDock->show();
}

void MainWindow::createPaneKeys()
{
    // F6 as in most programs with panes; not a menu command, so not among the customisable keys.
    const std::pair<QKeySequence, int> steps[] = {{QKeySequence(Qt::Key_F6), 1},
                                                  {QKeySequence(Qt::SHIFT | Qt::Key_F6), -1}};
    for (const auto &[keys, step] : steps) {
        auto *action = new QAction(this);
        action->setShortcut(keys);
        action->setShortcutContext(Qt::WindowShortcut);
        // The init capture copies step, because C++ before C++20 does not let a lambda capture a
        // structured binding directly.
        connect(action, &QAction::triggered, this, [this, step = step] { focusPane(step); });
        addAction(action);
    }
    // Escape leaves the sidebar for the text, as it leaves the search panel.
    auto *back = new QAction(m_sideDock);
    back->setShortcut(QKeySequence(Qt::Key_Escape));
    // Limits Escape to a focus inside the dock, so the key keeps its other meanings elsewhere in
    // the window.
    back->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(back, &QAction::triggered, this, [this] {
        if (Editor *editor = currentEditor())
            editor->setFocus(Qt::ShortcutFocusReason);
    });
    m_sideDock->addAction(back);
}

// The panes form a ring in the order sidebar, editor, search panel; hidden docks and a missing
// editor are left out.
void MainWindow::focusPane(int step)
{
    QList<QWidget *> panes;
    if (m_sideDock->isVisible())
        panes.append(m_fileTree);
    if (Editor *editor = currentEditor())
        panes.append(editor);
    if (m_searchDock->isVisible())
        panes.append(m_searchPanel);
    if (panes.isEmpty())
        return;
    const QWidget *focus = QApplication::focusWidget();
    qsizetype current = -1;
    for (qsizetype i = 0; i < panes.size(); ++i) {
        // The focus may sit in a child, such as a field of the search panel, so an ancestor counts
        // as the focused pane.
        if (focus && (focus == panes.at(i) || panes.at(i)->isAncestorOf(focus)))
            current = i;
    }
    const qsizetype count = panes.size();
    // The inner remainder can be negative in C++, hence the added count. With three panes, going
    // back from 0 gives (-1 % 3 + 3) % 3 = 2. If no pane has the focus, both directions start at
    // the first.
    const qsizetype next = current < 0 ? 0 : ((current + step) % count + count) % count;
    panes.at(next)->setFocus(Qt::ShortcutFocusReason);
}

void MainWindow::showSearch(bool replace, bool allTabs)
{
    Editor *editor = currentEditor();
    QString seed;
    // A selection that spans lines is not used as the search text; the seed then stays empty.
    if (editor && editor->hasSelectedText()) {
        seed = editor->selectedText();
        if (seed.contains(QLatin1Char('\n')) || seed.contains(QLatin1Char('\r')))
            seed.clear();
    }
    // The folder of the current file comes first; an unnamed document or a missing editor falls
    // back to the sidebar's folder, then to the home directory.
    const QString folder = editor && !editor->filePath().isEmpty()
                               ? QFileInfo(editor->filePath()).absolutePath()
                               : m_settings.value(sidebarRootKey(), QDir::homePath()).toString();
    m_searchPanel->setDefaultFolder(folder);
    m_searchDock->show();
    m_searchPanel->prepare(seed, allTabs, replace);
}

void MainWindow::findNext(bool forward)
{
    m_searchPanel->findNext(forward);
}

} // namespace velnora
