/*
 * Maps stored shortcut settings onto the main window's actions and the open compare windows, and
 * writes the user's edits back. Stable ids link each command to its settings entry, its default
 * keys and its row on the settings page. The built-in keys and tool tips have to be captured by
 * rememberDefaultShortcuts before applyCustomShortcuts runs, because afterwards the actions carry
 * customised keys. An accepted settings page passes through adoptShortcuts, which stores the
 * differences and then runs the same apply step.
 */
#include "app/shortcutmap.h"
#include "compare/comparewindow.h"
#include "dialogs/settingsdialog.h"
#include "dialogs/shortcutspage.h"
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"

#include <QAction>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace velnora {

namespace {

const QString shortcutsGroup = QStringLiteral("shortcuts");
// The compare window's commands may share keys with the main window's.
const QString compareScope = QStringLiteral("compare");

// Builds the display name used both for rows on the settings page and in refusal messages, so a
// compare command reads the same in both places.
QString compareCommandPath(const QString &plainName)
{
    return MainWindow::tr("Vergleich") + QStringLiteral(" › ") + plainName;
}
// One message can join several refusals, so it stays up for 15 seconds.
constexpr int refusedShortcutsMessageMs = 15000;

} // namespace

// Resolves a table of member pointers against this window's m_actions. Null actions are left out,
// so the result can be shorter than the table: callers must go by id or by the returned list's own
// positions, not by table index.
QList<QPair<QString, QAction *>> MainWindow::shortcutActions() const
{
    // The ids are stored in settings.ini: never rename one.
    static const QList<QPair<const char *, QAction *Actions::*>> table = {
        {"newTab", &Actions::newTab},
        {"open", &Actions::open},
        {"save", &Actions::save},
        {"saveAs", &Actions::saveAs},
        {"saveAll", &Actions::saveAll},
        {"print", &Actions::print},
        {"printPreview", &Actions::printPreview},
        {"exportPdf", &Actions::exportPdf},
        {"openFolder", &Actions::openFolder},
        {"closeTab", &Actions::closeTab},
        {"quit", &Actions::quit},
        {"undo", &Actions::undo},
        {"redo", &Actions::redo},
        {"cut", &Actions::cut},
        {"copy", &Actions::copy},
        {"paste", &Actions::paste},
        {"selectAll", &Actions::selectAll},
        {"selectNextOccurrence", &Actions::selectNextOccurrence},
        {"selectAllOccurrences", &Actions::selectAllOccurrences},
        {"addCaretAbove", &Actions::addCaretAbove},
        {"addCaretBelow", &Actions::addCaretBelow},
        {"duplicateLine", &Actions::duplicateLine},
        {"deleteLine", &Actions::deleteLine},
        {"upperCase", &Actions::upperCase},
        {"lowerCase", &Actions::lowerCase},
        {"insertSymbol", &Actions::insertSymbol},
        {"convertCodePoint", &Actions::convertCodePoint},
        {"removeBlankLines", &Actions::removeBlankLines},
        {"collapseBlankLines", &Actions::collapseBlankLines},
        {"removeLineBreaks", &Actions::removeLineBreaks},
        {"lineBreaksToSpaces", &Actions::lineBreaksToSpaces},
        {"toggleLineComment", &Actions::toggleLineComment},
        {"toggleBlockComment", &Actions::toggleBlockComment},
        {"moveLinesUp", &Actions::moveLinesUp},
        {"moveLinesDown", &Actions::moveLinesDown},
        {"sortAscending", &Actions::sortAscending},
        {"sortDescending", &Actions::sortDescending},
        {"sortIgnoringCase", &Actions::sortIgnoringCase},
        {"sortNatural", &Actions::sortNatural},
        {"removeDuplicateLines", &Actions::removeDuplicateLines},
        {"removeTrailingBlanks", &Actions::removeTrailingBlanks},
        {"reverseLines", &Actions::reverseLines},
        {"find", &Actions::find},
        {"replace", &Actions::replace},
        {"replaceInTabs", &Actions::replaceInTabs},
        {"findNext", &Actions::findNext},
        {"findPrevious", &Actions::findPrevious},
        {"goToLine", &Actions::goToLine},
        {"toggleBookmark", &Actions::toggleBookmark},
        {"nextBookmark", &Actions::nextBookmark},
        {"previousBookmark", &Actions::previousBookmark},
        {"clearBookmarks", &Actions::clearBookmarks},
        {"matchingBrace", &Actions::matchingBrace},
        {"filterLines", &Actions::filterLines},
        {"nextError", &Actions::nextError},
        {"previousError", &Actions::previousError},
        {"nextWarning", &Actions::nextWarning},
        {"previousWarning", &Actions::previousWarning},
        {"completeWord", &Actions::completeWord},
        {"sidebar", &Actions::sidebar},
        {"commandPalette", &Actions::commandPalette},
        {"darkTheme", &Actions::darkTheme},
        {"wordWrap", &Actions::wordWrap},
        {"whitespace", &Actions::whitespace},
        {"lineNumbers", &Actions::lineNumbers},
        {"live", &Actions::live},
        {"autoScroll", &Actions::autoScroll},
        {"zoomIn", &Actions::zoomIn},
        {"zoomOut", &Actions::zoomOut},
        {"zoomReset", &Actions::zoomReset},
        {"nextTab", &Actions::nextTab},
        {"previousTab", &Actions::previousTab},
        {"settings", &Actions::settings},
        {"openDataFolder", &Actions::openDataFolder},
        {"keyboardReference", &Actions::keyboardReference},
        {"about", &Actions::about},
    };
    QList<QPair<QString, QAction *>> actions;
    actions.reserve(table.size());
    for (const auto &[id, member] : table) {
        if (QAction *action = m_actions.*member)
            actions.append({QString::fromLatin1(id), action});
    }
    return actions;
}

// Has to see the actions with their built-in keys. Run after custom keys were applied, it would
// record those as the defaults.
void MainWindow::rememberDefaultShortcuts()
{
    for (const auto &[id, action] : shortcutActions()) {
        m_defaultShortcuts.insert(id, action->shortcuts());
        // Without a description of its own a command's tip is its name, as a button shows it.
        QString text = action->toolTip();
        // A temporary action with the same text yields the tip Qt derives from that text. If the
        // two match, no separate description was set, and the plain menu text is used instead.
        if (text == QAction(action->text()).toolTip())
            text = plainMenuText(action->text());
        // German sets a space before the ellipsis, English none.
        if (text.endsWith(QChar(0x2026)))
            text = text.chopped(1).trimmed();
        // Kept without any key hint, so refreshShortcutToolTips can rebuild a tip any number of
        // times without hints piling up.
        m_toolTipTexts.insert(action, text);
    }
}

QString MainWindow::shortcutHint(const QAction *action)
{
    // A null action or one without keys gives an empty hint; Ctrl+S gives " (Ctrl+S)". With
    // several shortcuts only the primary one is shown.
    const QKeySequence keys = action ? action->shortcut() : QKeySequence();
    return keys.isEmpty() ? QString() : QStringLiteral(" (%1)").arg(keys.toString(QKeySequence::NativeText));
}

void MainWindow::refreshShortcutToolTips()
{
    for (auto it = m_toolTipTexts.cbegin(); it != m_toolTipTexts.cend(); ++it)
        it.key()->setToolTip(it.value() + shortcutHint(it.key()));
}

// Only changed commands are stored; an empty value stands for a shortcut taken away. The file
// may have been edited by hand: an entry the settings page would refuse is not applied, and the
// status bar says which.
void MainWindow::applyCustomShortcuts()
{
    // The order matters from here on: commands holds the main window's actions first and the
    // compare commands after them, and resolved.keys is read by the same positions.
    const QList<QPair<QString, QAction *>> actions = shortcutActions();
    const QList<CompareWindow::Command> compareCommands = CompareWindow::commands();
    QList<ShortcutMap::Command> commands;
    QHash<QString, QString> stored;
    QHash<QString, QString> nameById;
    for (const auto &[id, action] : actions) {
        // Defaults come from the remembered map rather than from the action, which may still carry
        // custom keys from an earlier run.
        commands.append({id, m_defaultShortcuts.value(id)});
        nameById.insert(id, plainMenuText(action->text()));
    }
    for (const CompareWindow::Command &command : compareCommands) {
        const QString id = QString::fromLatin1(command.id);
        commands.append({id, {command.defaultKeys}, compareScope});
        nameById.insert(id, compareCommandPath(plainMenuText(command.name)));
    }
    m_settings.beginGroup(shortcutsGroup);
    for (const ShortcutMap::Command &command : std::as_const(commands)) {
        // The contains test separates two cases that value() alone would blur: no entry keeps the
        // default, while an entry with empty text means the shortcut was taken away.
        if (m_settings.contains(command.id))
            stored.insert(command.id, m_settings.value(command.id).toString());
    }
    m_settings.endGroup();
    const ShortcutMap::Result resolved = ShortcutMap::resolve(commands, stored);
    for (qsizetype i = 0; i < actions.size(); ++i)
        actions.at(i).second->setShortcuts(resolved.keys.at(i));
    m_compareShortcuts.clear();
    // Compare commands start where the actions end. With 3 actions and 2 compare commands, indexes
    // 0 to 2 are actions and 3 and 4 go into this map.
    for (qsizetype i = actions.size(); i < commands.size(); ++i)
        m_compareShortcuts.insert(commands.at(i).id, resolved.keys.at(i));
    // Compare windows that are already open are direct children of this window and get the new
    // keys at once.
    for (CompareWindow *window : findChildren<CompareWindow *>(Qt::FindDirectChildrenOnly))
        window->setCommandKeys(m_compareShortcuts);
    // Must follow setShortcuts, since the hints are read from the actions' current keys.
    refreshShortcutToolTips();
    if (resolved.refused.isEmpty())
        return;
    QStringList reasons;
    for (const ShortcutMap::Refusal &refusal : resolved.refused) {
        const QString name = nameById.value(refusal.id);
        // An empty holder means the stored text is not a usable key sequence; otherwise holder is
        // the id of the command that already has the keys.
        if (refusal.holder.isEmpty()) {
            reasons.append(tr("„%1“: „%2“ ist kein Tastenkürzel").arg(name, refusal.stored));
        } else {
            // The stored text is in portable form; it is converted so the message shows keys the
            // way the platform writes them.
            const QString keys = QKeySequence::fromString(refusal.stored, QKeySequence::PortableText)
                                     .toString(QKeySequence::NativeText);
            reasons.append(tr("„%1“: %2 hat schon „%3“").arg(name, keys, nameById.value(refusal.holder)));
        }
    }
    statusBar()->showMessage(tr("Tastenkürzel aus settings.ini nicht übernommen, es gilt der Standard – %1")
                                 .arg(reasons.join(u"; ")),
                             refusedShortcutsMessageMs);
}

QWidget *MainWindow::createShortcutsPage(QWidget *parent)
{
    // Menu paths are looked up by action; an action without a path falls back to its plain menu
    // text below.
    QHash<QAction *, QString> paths;
    for (const CommandPalette::Entry &entry : menuCommands())
        paths.insert(entry.action, entry.path);
    QList<ShortcutsPage::Row> rows;
    for (const auto &[id, action] : shortcutActions()) {
        // A row carries a single key sequence, so only the first default is passed. value(0) on an
        // empty list gives an empty sequence, not an out-of-range access.
        const QList<QKeySequence> defaults = m_defaultShortcuts.value(id);
        rows.append(
            {id, paths.value(action, plainMenuText(action->text())), defaults.value(0), action->shortcut()});
    }
    for (const CompareWindow::Command &command : CompareWindow::commands()) {
        const QString id = QString::fromLatin1(command.id);
        // The default applies only if the map has no entry for the id. An entry with an empty list
        // yields an empty sequence, so a removed shortcut is still shown as removed.
        rows.append({id, compareCommandPath(plainMenuText(command.name)), command.defaultKeys,
                     m_compareShortcuts.value(id, {command.defaultKeys}).value(0), compareScope});
    }
    return new ShortcutsPage(rows, parent);
}

void MainWindow::adoptShortcuts(QWidget *page)
{
    // The page arrives as a plain QWidget; if it is not a ShortcutsPage, nothing is written or
    // applied.
    auto *shortcuts = qobject_cast<ShortcutsPage *>(page);
    if (!shortcuts)
        return;
    m_settings.beginGroup(shortcutsGroup);
    for (const ShortcutsPage::Row &row : shortcuts->rows()) {
        // Keys equal to the default delete the entry, so the command falls back to its default
        // list. Cleared keys that differ from the default are stored as empty text, which
        // applyCustomShortcuts reads as a removed shortcut.
        if (row.keys == row.defaultKeys)
            m_settings.remove(row.id);
        else
            m_settings.setValue(row.id, row.keys.toString(QKeySequence::PortableText));
    }
    // The group must be closed before applyCustomShortcuts opens it again, or the ids would be
    // looked up under a nested shortcuts/shortcuts.
    m_settings.endGroup();
    m_settings.sync();
    applyCustomShortcuts();
}

} // namespace velnora
