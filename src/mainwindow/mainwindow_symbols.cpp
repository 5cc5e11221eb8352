/*
 * Inserts symbols picked in a dialog into the current tab and keeps a list of recent ones in the
 * settings. The dialog is created on first use and then reused, so its signal is connected once
 * and each pick inserts once.
 */
#include "dialogs/symboldialog.h"
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"

#include <QStatusBar>
#include <QTabWidget>

namespace velnora {

namespace {

QString recentSymbolsKey()
{
    return QStringLiteral("symbols/recent");
}

constexpr qsizetype maxRecentSymbols = 32;

// Symbols are compared exactly: "é" and "É" are two entries.
QStringList pushRecentSymbol(QStringList list, const QString &symbol)
{
    // Removing before prepending moves a repeated symbol to the front: "→" pushed onto "é", "→"
    // gives "→", "é".
    list.removeAll(symbol);
    list.prepend(symbol);
    if (list.size() > maxRecentSymbols)
        list.resize(maxRecentSymbols);
    return list;
}

} // namespace

void MainWindow::showSymbolDialog()
{
    if (!m_symbolDialog) {
        m_symbolDialog = new SymbolDialog(this);
        m_symbolDialog->setRecent(m_settings.value(recentSymbolsKey()).toStringList());
        connect(m_symbolDialog, &SymbolDialog::symbolChosen, this, &MainWindow::insertSymbol);
    }
    m_symbolDialog->show();
    m_symbolDialog->raise();
    m_symbolDialog->activateWindow();
}

void MainWindow::insertSymbol(const QString &text)
{
    auto *editor = qobject_cast<Editor *>(m_tabs->currentWidget());
    if (!editor || text.isEmpty())
        return;
    if (!editor->insertText(text)) {
        statusBar()->showMessage(
            tr("Hier kann nichts eingefügt werden – der Tab ist schreibgeschützt (Live-Modus)"), 5000);
        return;
    }
    // Reached only after a successful insertion, so a refused symbol does not enter the list.
    const QStringList recent = pushRecentSymbol(m_settings.value(recentSymbolsKey()).toStringList(), text);
    m_settings.setValue(recentSymbolsKey(), recent);
    if (m_symbolDialog)
        m_symbolDialog->setRecent(recent);
}

} // namespace velnora
