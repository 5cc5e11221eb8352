/*
 * Creates the editing commands of the main window, puts them into the menus and carries them out
 * on the current editor. createEditingActions has to run before the methods that fill the menus,
 * since these take the finished actions from m_actions. Handlers look up the current editor when
 * they are triggered, so a command follows the active tab and does nothing without one. Word
 * completion and the reading ahead of words share m_completionAsked and m_wordIndexTimer. The
 * command palette collects its entries from the menu bar, so an action that is in no menu does not
 * appear there.
 */
#include "editor/editor.h"
#include "languages/languages.h"
#include "mainwindow/mainwindow.h"
#include "text/comments.h"
#include "text/lineoperations.h"
#include "ui/commandpalette.h"

#include <QAction>
#include <QCoreApplication>
#include <QMenu>
#include <QMenuBar>
#include <QStatusBar>

namespace velnora {

namespace {

// Time in milliseconds that the messages about lines, comments and bookmarks stay in the status
// bar.
constexpr int lineMessageMs = 5000;

} // namespace

void MainWindow::createEditingActions()
{
    Actions &a = m_actions;
    a.selectNextOccurrence =
        makeAction(tr("&Nächstes Vorkommen auswählen"), QKeySequence(QStringLiteral("Ctrl+Alt+D")));
    a.selectNextOccurrence->setToolTip(
        tr("Wählt das nächste Vorkommen der Markierung zusätzlich aus (ohne Markierung das Wort am Cursor)"));
    connect(a.selectNextOccurrence, &QAction::triggered, this, &MainWindow::selectNextOccurrence);
    a.selectAllOccurrences =
        makeAction(tr("Alle &Vorkommen auswählen"), QKeySequence(QStringLiteral("Ctrl+Shift+L")));
    a.selectAllOccurrences->setToolTip(
        tr("Wählt jedes Vorkommen der Markierung aus, mit einem Cursor an jedem"));
    connect(a.selectAllOccurrences, &QAction::triggered, this, &MainWindow::selectAllOccurrences);
    a.addCaretAbove =
        makeAction(tr("Cursor darü&ber hinzufügen"), QKeySequence(QStringLiteral("Ctrl+Alt+Up")));
    a.addCaretAbove->setToolTip(
        tr("Fügt in der Zeile darüber einen weiteren Cursor hinzu (Esc: nur noch einer)"));
    // The sign gives the direction: -1 is the line above, 1 the line below. The actions that move
    // lines use the same convention.
    connect(a.addCaretAbove, &QAction::triggered, this, [this] { addCaretOnNextLine(-1); });
    a.addCaretBelow =
        makeAction(tr("Cursor darun&ter hinzufügen"), QKeySequence(QStringLiteral("Ctrl+Alt+Down")));
    a.addCaretBelow->setToolTip(
        tr("Fügt in der Zeile darunter einen weiteren Cursor hinzu (Esc: nur noch einer)"));
    connect(a.addCaretBelow, &QAction::triggered, this, [this] { addCaretOnNextLine(1); });

    a.toggleLineComment =
        makeAction(tr("Zeilenko&mmentar umschalten"), QKeySequence(QStringLiteral("Ctrl+/")));
    a.toggleLineComment->setToolTip(
        tr("Kommentiert die Zeile des Cursors oder die markierten Zeilen aus oder wieder ein"));
    connect(a.toggleLineComment, &QAction::triggered, this, [this] { toggleComment(false); });
    a.toggleBlockComment =
        makeAction(tr("Bl&ockkommentar umschalten"), QKeySequence(QStringLiteral("Ctrl+Shift+/")));
    a.toggleBlockComment->setToolTip(tr("Setzt die Markierung in einen Blockkommentar oder nimmt ihn weg"));
    connect(a.toggleBlockComment, &QAction::triggered, this, [this] { toggleComment(true); });

    a.toggleBookmark = makeAction(tr("&Lesezeichen setzen/entfernen"), QKeySequence(Qt::CTRL | Qt::Key_F2));
    a.toggleBookmark->setToolTip(tr("Setzt oder entfernt ein Lesezeichen in der Zeile des Cursors"));
    connect(a.toggleBookmark, &QAction::triggered, this, [this] {
        if (Editor *editor = currentEditor())
            editor->toggleBookmark();
    });
    a.nextBookmark = makeAction(tr("&Nächstes Lesezeichen"), QKeySequence(Qt::Key_F2));
    connect(a.nextBookmark, &QAction::triggered, this, [this] { goToBookmark(true); });
    a.previousBookmark = makeAction(tr("V&orheriges Lesezeichen"), QKeySequence(Qt::SHIFT | Qt::Key_F2));
    connect(a.previousBookmark, &QAction::triggered, this, [this] { goToBookmark(false); });
    a.clearBookmarks = makeAction(tr("Alle Lesezeichen ent&fernen"));
    a.clearBookmarks->setToolTip(tr("Entfernt alle Lesezeichen des Dokuments"));
    connect(a.clearBookmarks, &QAction::triggered, this, [this] {
        if (Editor *editor = currentEditor())
            editor->clearBookmarks();
    });
    a.matchingBrace = makeAction(tr("Zur passenden &Klammer"), QKeySequence(QStringLiteral("Ctrl+M")));
    a.matchingBrace->setToolTip(tr("Springt zur Klammer, die zu der am Cursor gehört"));
    connect(a.matchingBrace, &QAction::triggered, this, [this] {
        if (Editor *editor = currentEditor())
            editor->moveToMatchingBrace();
    });

    a.commandPalette = makeAction(tr("Be&fehlspalette …"), QKeySequence(QStringLiteral("Ctrl+Shift+P")));
    a.commandPalette->setToolTip(tr("Findet und startet jeden Befehl über seinen Namen"));
    connect(a.commandPalette, &QAction::triggered, this, &MainWindow::showCommandPalette);

    a.completeWord = makeAction(tr("Wort vervoll&ständigen"), QKeySequence(QStringLiteral("Ctrl+Space")));
    a.completeWord->setToolTip(
        tr("Bietet die Wörter aller offenen Tabs an, die so beginnen wie das Wort am Cursor"));
    // Passing true marks an explicit request, for which completeWord accepts a prefix of any
    // length but zero.
    connect(a.completeWord, &QAction::triggered, this, [this] {
        if (Editor *editor = currentEditor())
            completeWord(editor, true);
    });

    a.moveLinesUp = makeAction(tr("Zeilen nach &oben verschieben"), QKeySequence(QStringLiteral("Alt+Up")));
    a.moveLinesUp->setToolTip(
        tr("Verschiebt die Zeile des Cursors oder die markierten Zeilen um eine nach oben"));
    connect(a.moveLinesUp, &QAction::triggered, this, [this] { moveLines(-1); });
    a.moveLinesDown =
        makeAction(tr("Zeilen nach &unten verschieben"), QKeySequence(QStringLiteral("Alt+Down")));
    a.moveLinesDown->setToolTip(
        tr("Verschiebt die Zeile des Cursors oder die markierten Zeilen um eine nach unten"));
    connect(a.moveLinesDown, &QAction::triggered, this, [this] { moveLines(1); });

    // Takes the action pointer by reference, so that the member of m_actions itself is filled. The
    // inner lambda copies the operation, because the parameter is gone by the time the action is
    // triggered. These actions get no default shortcut.
    const auto lineAction = [this](QAction *&action, const QString &text, const QString &toolTip,
                                   LineOperation operation) {
        action = makeAction(text);
        action->setToolTip(toolTip);
        connect(action, &QAction::triggered, this, [this, operation] { runLineOperation(operation); });
    };
    // Put in place of %1 in the tooltips below, so that the wording of the scope is the same for
    // each line operation.
    const QString scope = tr("in den markierten Zeilen oder, wenn nichts markiert ist, im ganzen Dokument");
    lineAction(a.sortAscending, tr("&Aufsteigend sortieren"),
               tr("Sortiert die Zeilen von A nach Z, %1").arg(scope), LineOperation::SortAscending);
    lineAction(a.sortDescending, tr("A&bsteigend sortieren"),
               tr("Sortiert die Zeilen von Z nach A, %1").arg(scope), LineOperation::SortDescending);
    lineAction(a.sortIgnoringCase, tr("&Sortieren ohne Groß-/Kleinschreibung"),
               tr("Sortiert die Zeilen unabhängig von Groß- und Kleinschreibung, %1").arg(scope),
               LineOperation::SortIgnoringCase);
    lineAction(a.sortNatural, tr("&Natürlich sortieren (Zahlen nach Wert)"),
               tr("Sortiert Zahlen nach ihrem Wert („Datei2“ vor „Datei10“), %1").arg(scope),
               LineOperation::SortNatural);
    lineAction(a.removeDuplicateLines, tr("&Doppelte Zeilen entfernen"),
               tr("Behält von gleichen Zeilen nur die erste, %1").arg(scope),
               LineOperation::RemoveDuplicates);
    lineAction(a.removeTrailingBlanks, tr("&Leerraum am Zeilenende entfernen"),
               tr("Entfernt Leerzeichen und Tabulatoren am Ende der Zeilen, %1").arg(scope),
               LineOperation::RemoveTrailingBlanks);
    lineAction(a.reverseLines, tr("&Reihenfolge umkehren"),
               tr("Kehrt die Reihenfolge der Zeilen um, %1").arg(scope), LineOperation::Reverse);
}

void MainWindow::addSelectionActions(QMenu *edit)
{
    const Actions &a = m_actions;
    edit->addSeparator();
    edit->addActions({a.selectNextOccurrence, a.selectAllOccurrences, a.addCaretAbove, a.addCaretBelow});
}

void MainWindow::addLinesMenu(QMenu *edit)
{
    const Actions &a = m_actions;
    QMenu *lines = edit->addMenu(tr("&Zeilen"));
    // A QMenu does not show the tooltips of its actions by default; without this the texts set in
    // createEditingActions would not appear here.
    lines->setToolTipsVisible(true);
    lines->addActions({a.moveLinesUp, a.moveLinesDown});
    lines->addSeparator();
    lines->addActions({a.sortAscending, a.sortDescending, a.sortIgnoringCase, a.sortNatural});
    lines->addSeparator();
    lines->addActions({a.removeDuplicateLines, a.removeTrailingBlanks, a.reverseLines});
}

void MainWindow::addCommentActions(QMenu *edit)
{
    edit->addSeparator();
    edit->addActions({m_actions.toggleLineComment, m_actions.toggleBlockComment, m_actions.completeWord});
}

// Catches up on the word indexes of all tabs for a moment, then offers the words that match the
// prefix before the caret. Without a writable editor or a prefix nothing happens.
void MainWindow::completeWord(Editor *editor, bool explicitly)
{
    if (!editor || editor->isReadOnly())
        return;
    const QString prefix = editor->wordBeforeCaret();
    // An explicit request works from the first letter on; otherwise the prefix needs at least
    // WordIndex::minimumLength characters.
    if (prefix.isEmpty() || (!explicitly && prefix.size() < WordIndex::minimumLength))
        return;
    // From now on large tabs are read ahead too.
    if (!m_completionAsked) {
        // Set once and not taken back here. It lifts the size limit in indexWordsForAWhile, and
        // the timer is started again because it may have stopped with large tabs still unread.
        m_completionAsked = true;
        m_wordIndexTimer.start();
    }
    // Tabs still being read offer what has been read so far: the list never waits for more
    // than a moment of catching up.
    const QDeadlineTimer deadline(2);
    // The pointers refer to indexes inside the editors, so the list is good for this call only.
    std::vector<const WordIndex *> indexes;
    for (Editor *each : editors()) {
        // The deadline is one budget of 2 ms for all tabs together, so many open tabs do not
        // multiply the wait.
        each->indexMoreWords(deadline);
        indexes.push_back(&each->words());
    }
    editor->showCompletions(prefix, WordIndex::complete(indexes, prefix, 50));
}

// Does one turn of reading ahead: the tabs share a single deadline, and the timer goes on only
// while some tab reports that words are left to read.
void MainWindow::indexWordsForAWhile()
{
    // A few milliseconds a turn, so that keys and paints in between are not held up.
    const QDeadlineTimer deadline(4);
    bool more = false;
    for (Editor *each : editors()) {
        // The index of a large log of distinct ids takes up to a third of its size in memory:
        // such a tab is read ahead only once completion has been asked for in this window.
        if (!m_completionAsked && each->componentLength() > largeTabForWordsBytes)
            continue;
        // The call stands to the left of the ||. The other way round, the first tab with work left
        // would short-circuit the calls for the tabs after it.
        more = each->indexMoreWords(deadline) || more;
    }
    // Large tabs that were skipped do not count as work left, so the timer can stop before they
    // are read; completeWord starts it again.
    if (!more)
        m_wordIndexTimer.stop();
}

// Comments or uncomments with the markers of the document's language. Block mode works on the
// selection or the block around the caret, line mode on the lines of the carets.
void MainWindow::toggleComment(bool block)
{
    Editor *editor = currentEditor();
    if (!editor)
        return;
    if (refuseReadOnly(editor))
        return;
    const QString language = editor->languageId();
    const Languages::LanguageDef *row = Languages::find(language);
    // An unknown language gets empty markers and so ends in one of the messages below instead of
    // changing the text.
    const Languages::CommentMarkers markers = row ? row->comments : Languages::CommentMarkers{"", "", ""};
    const QString line = QString::fromLatin1(markers.line);
    const QString blockStart = QString::fromLatin1(markers.blockStart);
    const QString blockEnd = QString::fromLatin1(markers.blockEnd);
    const QString name = Languages::displayName(language);

    if (block) {
        if (blockStart.isEmpty()) {
            statusBar()->showMessage(tr("%1 kennt keinen Blockkommentar").arg(name), lineMessageMs);
            return;
        }
        // Holds references to local strings, so it must not be kept beyond this call.
        const auto toggle = [&blockStart, &blockEnd](const QString &text) {
            return Comments::toggleBlockComment(text, blockStart, blockEnd);
        };
        // There are three cases. Selected ranges are toggled as they are. A single caret without a
        // selection first tries to remove the block comment around it. If there is none, or if
        // there are several carets, the caret lines are toggled instead.
        if (editor->hasSelectedRanges())
            editor->transformSelection(toggle);
        else if (editor->selectionCount() > 1 || !editor->uncommentAroundCaret(blockStart, blockEnd))
            editor->transformLines(toggle, Editor::LineScope::CaretLines);
        return;
    }
    // A language with block comments only comments each line as a block of its own.
    if (line.isEmpty() && blockStart.isEmpty()) {
        statusBar()->showMessage(tr("%1 kennt keine Kommentare").arg(name), lineMessageMs);
        return;
    }
    // The line marker wins if the language has one: with "//" the start is "//" and the end stays
    // empty. With only "<!--" and "-->", these become start and end, so that each line is closed
    // again.
    const QString start = line.isEmpty() ? blockStart : line;
    const QString end = line.isEmpty() ? blockEnd : QString();
    editor->transformLines(
        [&start, &end](const QString &text) { return Comments::toggleLineComment(text, start, end); },
        Editor::LineScope::CaretLines);
}

void MainWindow::addBookmarkActions(QMenu *search)
{
    const Actions &a = m_actions;
    search->addSeparator();
    search->addActions({a.toggleBookmark, a.nextBookmark, a.previousBookmark, a.clearBookmarks});
    search->addSeparator();
    search->addAction(a.matchingBrace);
}

void MainWindow::addPaletteAction(QMenu *view)
{
    view->addAction(m_actions.commandPalette);
}

namespace {

// A menu text as read: "&&" stands for an ampersand, a single "&" marks the mnemonic.
QString plainText(const QString &text)
{
    QString plain;
    plain.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        // Steps over the first ampersand of a pair, so that the character after it is appended:
        // "A&&B" becomes "A&B" and "&Zeilen" becomes "Zeilen". An ampersand at the very end has
        // nothing after it and is dropped by the next branch.
        if (text.at(i) == u'&' && i + 1 < text.size())
            ++i;
        else if (text.at(i) == u'&')
            continue;
        plain.append(text.at(i));
    }
    return plain;
}

// Every command of the menus with its path, in menu order; submenus are walked, not listed.
// The entries of filesMenu (the recent files) come after the commands.
void collectEntries(const QMenu *menu, const QString &path, const QMenu *filesMenu,
                    QList<CommandPalette::Entry> *entries)
{
    for (QAction *action : menu->actions()) {
        if (action->isSeparator())
            continue;
        // The path grows with each level: below "Edit", the submenu "&Zeilen" with the action
        // "&Aufsteigend sortieren" gives "Edit › Zeilen › Aufsteigend sortieren".
        const QString itemPath = path + QStringLiteral(" › ") + plainText(action->text());
        // An action that opens a submenu is not an entry itself, only part of the path. The flag
        // in the last field is true just for actions that lie directly in filesMenu.
        if (const QMenu *submenu = action->menu())
            collectEntries(submenu, itemPath, filesMenu, entries);
        else
            entries->append({action, itemPath, menu == filesMenu});
    }
}

} // namespace

void MainWindow::showCommandPalette()
{
    // Created at the first use and kept for later ones; the window owns it as its parent. The
    // closed signal is therefore connected only once.
    if (!m_commandPalette) {
        m_commandPalette = new CommandPalette(this);
        connect(m_commandPalette, &CommandPalette::closed, this, [this] {
            if (Editor *editor = currentEditor())
                editor->setFocus(Qt::OtherFocusReason);
        });
    }
    // The entries are collected anew each time, so that menus changed since the last opening, such
    // as the recent files, are up to date.
    m_commandPalette->open(menuCommands(), m_tabs->geometry());
}

QList<CommandPalette::Entry> MainWindow::menuCommands() const
{
    QList<CommandPalette::Entry> entries;
    for (QAction *menu : menuBar()->actions()) {
        // An action in the menu bar that has no menu of its own is passed over.
        if (menu->menu())
            collectEntries(menu->menu(), plainText(menu->text()), m_recentMenu, &entries);
    }
    return entries;
}

// Makes the file-local plainText available to callers outside this file.
QString MainWindow::plainMenuText(const QString &text)
{
    return plainText(text);
}

void MainWindow::goToBookmark(bool forward)
{
    Editor *editor = currentEditor();
    if (!editor)
        return;
    // Set by the editor when the jump went past the end of the document and started over. Forward
    // then reports going on from the start, backward from the end; a jump without wrapping clears
    // an older message.
    bool wrapped = false;
    // A negative result means that the document has no bookmark to go to.
    if (editor->goToBookmark(forward, &wrapped) < 0) {
        statusBar()->showMessage(tr("Keine Lesezeichen im Dokument"), lineMessageMs);
        return;
    }
    // The same words as the search panel's when it starts over.
    if (wrapped)
        statusBar()->showMessage(
            forward
                ? QCoreApplication::translate("velnora::SearchPanel", "Am Anfang des Dokuments fortgesetzt")
                : QCoreApplication::translate("velnora::SearchPanel", "Am Ende des Dokuments fortgesetzt"),
            lineMessageMs);
    else
        statusBar()->clearMessage();
}

void MainWindow::moveLines(int direction)
{
    if (Editor *editor = currentEditor())
        editor->moveCaretLines(direction);
}

// Works in two steps: the first switch picks the text transformation, the second words the result.
// Neither has a default, so a new LineOperation needs a case in both, or it would run with an
// unassigned transformation and show an empty message.
void MainWindow::runLineOperation(LineOperation operation)
{
    Editor *editor = currentEditor();
    if (!editor)
        return;
    if (refuseReadOnly(editor))
        return;
    using LineOperations::SortOrder;
    Editor::Utf8Transformation transformation;
    // Builds the transformation for one sort order. The order is captured by value, because the
    // returned lambda is used after this helper has returned.
    const auto sort = [](SortOrder order) {
        return [order](QByteArrayView text) { return LineOperations::sortLines(text, order); };
    };
    switch (operation) {
    case LineOperation::SortAscending:
        transformation = sort(SortOrder::Ascending);
        break;
    case LineOperation::SortDescending:
        transformation = sort(SortOrder::Descending);
        break;
    case LineOperation::SortIgnoringCase:
        transformation = sort(SortOrder::IgnoringCase);
        break;
    case LineOperation::SortNatural:
        transformation = sort(SortOrder::Natural);
        break;
    case LineOperation::RemoveDuplicates:
        transformation = [](QByteArrayView text) { return LineOperations::removeDuplicateLines(text); };
        break;
    case LineOperation::RemoveTrailingBlanks:
        transformation = [](QByteArrayView text) { return LineOperations::removeTrailingBlanks(text); };
        break;
    case LineOperation::Reverse:
        transformation = [](QByteArrayView text) { return LineOperations::reverseLines(text); };
        break;
    }
    // The count decides between two messages: above zero it is reported as the number of lines,
    // otherwise the text says that there was nothing to do.
    const int count = editor->transformWholeLines(transformation);
    QString message;
    switch (operation) {
    case LineOperation::SortAscending:
    case LineOperation::SortDescending:
    case LineOperation::SortIgnoringCase:
    case LineOperation::SortNatural:
        // Qt replaces %n with the count and picks the plural form of the translation by it, so the
        // number must be passed as the third argument.
        message = count > 0 ? tr("%n Zeile(n) sortiert", nullptr, count)
                            : tr("Die Zeilen sind schon in dieser Reihenfolge");
        break;
    case LineOperation::RemoveDuplicates:
        message = count > 0 ? tr("%n doppelte Zeile(n) entfernt", nullptr, count)
                            : tr("Keine doppelten Zeilen gefunden");
        break;
    case LineOperation::RemoveTrailingBlanks:
        message = count > 0 ? tr("Leerraum am Ende von %n Zeile(n) entfernt", nullptr, count)
                            : tr("Kein Leerraum am Zeilenende gefunden");
        break;
    case LineOperation::Reverse:
        message = count > 0 ? tr("Reihenfolge von %n Zeile(n) umgekehrt", nullptr, count)
                            : tr("Die Zeilen sind schon in dieser Reihenfolge");
        break;
    }
    statusBar()->showMessage(message, lineMessageMs);
}

void MainWindow::addCaretOnNextLine(int direction)
{
    if (Editor *editor = currentEditor())
        editor->addCaretOnNextLine(direction);
}

void MainWindow::selectNextOccurrence()
{
    if (Editor *editor = currentEditor())
        editor->selectNextOccurrence();
}

void MainWindow::selectAllOccurrences()
{
    Editor *editor = currentEditor();
    if (!editor)
        return;
    editor->selectAllOccurrences();
    // Read after the call, so the number covers all selections the editor now holds, including the
    // one it started from.
    const int count = editor->selectionCount();
    statusBar()->showMessage(tr("%n Vorkommen ausgewählt", nullptr, count), 4000);
}

} // namespace velnora
