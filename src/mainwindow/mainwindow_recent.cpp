#include "mainwindow/mainwindow.h"
#include "mainwindow/recentfiles.h"
#include "platform/filenames.h"

#include <QAction>
#include <QDir>
#include <QMenu>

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
    const QStringList stored = m_settings.value(recentKey()).toStringList();
    const QStringList list = recentListFromStorage(stored);
    const QStringList updated = recentListForStorage(pushRecentPath(list, path, m_appSettings.recentCount));
    // Saving the file on top of the list again changes nothing: the settings file is not
    // written and synced anew for it after every save.
    if (updated == stored)
        return;
    m_settings.setValue(recentKey(), updated);
    rebuildRecentMenu();
}

void MainWindow::forgetRecentFile(const QString &path)
{
    const QStringList list = recentListFromStorage(m_settings.value(recentKey()).toStringList());
    m_settings.setValue(recentKey(), recentListForStorage(removeRecentPath(list, path)));
    rebuildRecentMenu();
}

void MainWindow::rebuildRecentMenu()
{
    if (!m_recentMenu)
        return;
    // The rebuild runs from the triggered signal of one of these entries (opening a recent
    // file records it again), so they may only go once that signal has returned.
    const QList<QAction *> old = m_recentMenu->actions();
    for (QAction *action : old) {
        m_recentMenu->removeAction(action);
        // Entries made by addAction(text) belong to the menu; an action owned elsewhere is only
        // taken out.
        if (action->parent() == m_recentMenu)
            action->deleteLater();
    }
    m_recentMenu->menuAction()->setVisible(m_appSettings.recentEnabled);
    if (!m_appSettings.recentEnabled)
        return;

    // The limit is applied for display only, so a lowered count shortens the menu without
    // rewriting the stored list.
    const QStringList entries = limitRecentList(
        recentListFromStorage(m_settings.value(recentKey()).toStringList()), m_appSettings.recentCount);
    for (qsizetype i = 0; i < entries.size(); ++i) {
        const QString path = entries.at(i);
        const QString shown = QDir::toNativeSeparators(displayFileName(path));
        // A single ampersand would mark a shortcut key: "a&b.txt" has to become "a&&b.txt".
        const QString label = QString(shown).replace(QLatin1Char('&'), QLatin1String("&&"));
        // Entries 1 to 9 get their digit as shortcut key; the tenth (i = 9) is plain "10". Both
        // arguments go in at once, so a "%1" in a file name stays as it is.
        const QString text = i < 9 ? QStringLiteral("&%1  %2").arg(QString::number(i + 1), label)
                                   : QStringLiteral("%1  %2").arg(QString::number(i + 1), label);
        QAction *action = m_recentMenu->addAction(text);
        action->setToolTip(shown);
        connect(action, &QAction::triggered, this, [this, path] { openRecent(path); });
    }
    if (!entries.isEmpty()) {
        m_recentMenu->addSeparator();
        QAction *clear = m_recentMenu->addAction(tr("Liste &leeren"));
        connect(clear, &QAction::triggered, this, [this] {
            m_settings.remove(recentKey());
            rebuildRecentMenu();
        });
    } else {
        m_recentMenu->addAction(tr("(leer)"))->setEnabled(false);
    }
}

} // namespace velnora
