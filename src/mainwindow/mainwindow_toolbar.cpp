#include "mainwindow/mainwindow.h"
#include "ui/theme.h"

#include <QAction>
#include <QLabel>
#include <QMenu>
#include <QToolBar>
#include <QWidgetAction>

namespace velnora {

namespace {

QString toolbarKey()
{
    return QStringLiteral("ui/toolbarItems");
}

} // namespace

void MainWindow::createToolbar()
{
    m_toolbar = addToolBar(tr("Werkzeuge"));
    m_toolbar->setObjectName(QStringLiteral("toolbar"));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    m_toolbar->setIconSize(QSize(18, 18));
    m_toolbar->toggleViewAction()->setVisible(false);

    const Actions &a = m_actions;
    // Display order; the number is the group that separators set apart.
    const QList<ToolbarItem> items{
        {QStringLiteral("sidebar"), a.sidebar, 0, true},
        {QStringLiteral("new"), a.newTab, 1, true},
        {QStringLiteral("open"), a.open, 1, true},
        {QStringLiteral("save"), a.save, 1, true},
        {QStringLiteral("undo"), a.undo, 2, true},
        {QStringLiteral("redo"), a.redo, 2, true},
        {QStringLiteral("cut"), a.cut, 3, true},
        {QStringLiteral("copy"), a.copy, 3, true},
        {QStringLiteral("paste"), a.paste, 3, true},
        {QStringLiteral("search"), a.find, 4, true},
        {QStringLiteral("replace"), a.replaceInTabs, 4, true},
        {QStringLiteral("symbol"), a.insertSymbol, 5, true},
        {QStringLiteral("live"), a.live, 5, true},
        {QStringLiteral("autoscroll"), a.autoScroll, 5, false},
        {QStringLiteral("wrap"), a.wordWrap, 6, true},
        {QStringLiteral("whitespace"), a.whitespace, 6, false},
        {QStringLiteral("linenumbers"), a.lineNumbers, 6, false},
        {QStringLiteral("moon"), a.darkTheme, 6, true},
        {QStringLiteral("zoomin"), a.zoomIn, 7, false},
        {QStringLiteral("zoomout"), a.zoomOut, 7, false},
        {QStringLiteral("zoomreset"), a.zoomReset, 7, false},
        {QStringLiteral("settings"), a.settings, 8, true},
    };
    for (const ToolbarItem &item : items) {
        m_toolbarRegistry.append(item);
        m_toolbarIcons.append({item.action, item.id});
        // Icons belong to the toolbar and its customisation menu, not to the menu bar.
        item.action->setIconVisibleInMenu(false);
    }
    rebuildToolbar();
}

QStringList MainWindow::toolbarItems() const
{
    // A stored empty list is a choice of its own: an empty toolbar.
    if (m_settings.contains(toolbarKey()))
        return m_settings.value(toolbarKey()).toStringList();
    QStringList ids;
    for (const ToolbarItem &item : m_toolbarRegistry) {
        if (item.shownByDefault)
            ids.append(item.id);
    }
    return ids;
}

void MainWindow::rebuildToolbar()
{
    if (!m_toolbar)
        return;
    // clear() only detaches the actions; the separators it made belong to the toolbar.
    const QList<QAction *> old = m_toolbar->actions();
    m_toolbar->clear();
    for (QAction *action : old) {
        if (action->isSeparator() && action->parent() == m_toolbar)
            delete action;
    }

    const QStringList ids = toolbarItems();
    int previousGroup = -1;
    for (const ToolbarItem &item : std::as_const(m_toolbarRegistry)) {
        if (!ids.contains(item.id))
            continue;
        if (previousGroup >= 0 && previousGroup != item.group)
            m_toolbar->addSeparator();
        m_toolbar->addAction(item.action);
        previousGroup = item.group;
    }
}

void MainWindow::recolorToolbarIcons()
{
    for (const auto &[action, name] : std::as_const(m_toolbarIcons))
        action->setIcon(themedIcon(name, m_themePalette.text));
}

void MainWindow::toggleToolbarItem(const QString &id, bool checked)
{
    QStringList ids = toolbarItems();
    ids.removeAll(id);
    if (checked)
        ids.append(id);
    m_settings.setValue(toolbarKey(), ids);
    m_settings.sync();
    rebuildToolbar();
}

QMenu *MainWindow::createPopupMenu()
{
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    // A section of a style-sheeted menu draws no text, so the title is a label of its own.
    auto *title = new QLabel(tr("Symbolleiste anpassen"), menu);
    title->setObjectName(QStringLiteral("menuSection"));
    auto *titleAction = new QWidgetAction(menu);
    titleAction->setDefaultWidget(title);
    titleAction->setEnabled(false);
    menu->addAction(titleAction);

    const QStringList ids = toolbarItems();
    int previousGroup = -1;
    for (const ToolbarItem &item : std::as_const(m_toolbarRegistry)) {
        if (previousGroup >= 0 && previousGroup != item.group)
            menu->addSeparator();
        previousGroup = item.group;
        // The menu item's text; a button opens nothing more than the item, so its ellipsis goes.
        QString label = plainMenuText(item.action->text());
        // German sets a space before the ellipsis, English none.
        if (label.endsWith(QChar(0x2026)))
            label = label.chopped(1).trimmed();
        // Without an icon the menu draws a real check mark; a checked icon would only get a frame.
        QAction *entry = menu->addAction(label);
        entry->setCheckable(true);
        entry->setChecked(ids.contains(item.id));
        const QString id = item.id;
        connect(entry, &QAction::toggled, this, [this, id](bool checked) { toggleToolbarItem(id, checked); });
    }

    menu->addSeparator();
    QAction *restore = menu->addAction(tr("&Standard wiederherstellen"));
    connect(restore, &QAction::triggered, this, [this] {
        m_settings.remove(toolbarKey());
        m_settings.sync();
        rebuildToolbar();
    });
    return menu;
}

} // namespace velnora
