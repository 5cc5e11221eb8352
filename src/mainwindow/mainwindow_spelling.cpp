/*
 * Gives editors a spell marker and offers the choice of language in a submenu. All markers share
 * one set of dictionaries, created with the first one. The menu belongs to the window, not to a
 * tab, so it looks up the current editor's marker when it opens and again when an entry is
 * triggered.
 */
#include "editor/editor.h"
#include "editor/spellmarker.h"
#include "mainwindow/mainwindow.h"
#include "spelling/spelldictionaries.h"

#include <QAction>
#include <QActionGroup>
#include <QMenu>
#include <QStatusBar>

namespace velnora {

void MainWindow::attachSpelling(Editor *editor)
{
    if (!m_spellDictionaries)
        m_spellDictionaries = std::make_shared<SpellDictionaries>(m_dataDir + QStringLiteral("/spelling"));
    auto *marker = new SpellMarker(editor, m_spellDictionaries);
    // False goes with the starting language derived from the interface; a choice made in the menu
    // passes true.
    marker->setLanguage(SpellDictionaries::tagForInterfaceLanguage(m_uiLanguage), false);
    connect(marker, &SpellMarker::personalDictionaryFailed, this, [this](const QString &errorText) {
        statusBar()->showMessage(
            tr("Das Wort konnte nicht im Wörterbuch gespeichert werden: %1").arg(errorText), 8000);
    });
}

void MainWindow::createSpellingMenu(QMenu *document)
{
    QMenu *menu = document->addMenu(tr("&Rechtschreibung"));
    // An action group is exclusive by default, so one language is ticked at a time.
    m_spellingGroup = new QActionGroup(menu);
    const auto addChoice = [this, menu](const QString &text, const QString &tag) {
        QAction *action = menu->addAction(text);
        action->setCheckable(true);
        action->setData(tag);
        m_spellingGroup->addAction(action);
        // Uses triggered, not toggled: setChecked in the aboutToShow handler emits toggled, which
        // would set the language again each time the menu opens.
        connect(action, &QAction::triggered, this, [this, tag] {
            if (SpellMarker *marker = SpellMarker::of(currentEditor())) {
                marker->setLanguage(tag, true);
                scheduleSnapshot();
            }
        });
    };
    // The empty tag stands for no spell checking and needs no dictionary.
    addChoice(tr("&Aus"), QString());
    menu->addSeparator();
    // Each language by its own name, as language menus everywhere show them.
    for (const SpellDictionaries::Choice &choice : SpellDictionaries::choices()) {
        const QString label = QString::fromUtf8(choice.label);
        addChoice(QLatin1Char('&') + label, QString::fromLatin1(choice.tag));
    }
    connect(menu, &QMenu::aboutToShow, this, [this, menu] {
        const SpellMarker *marker = SpellMarker::of(currentEditor());
        menu->setEnabled(marker != nullptr);
        if (!marker)
            return;
        // attachSpelling sets m_spellDictionaries before it creates a marker, so the pointer is
        // valid here.
        for (QAction *action : m_spellingGroup->actions()) {
            const QString tag = action->data().toString();
            action->setChecked(tag == marker->language());
            // A dictionary the machine lacks cannot be chosen; its entry says why.
            const bool available = tag.isEmpty() || m_spellDictionaries->isAvailable(tag);
            action->setEnabled(available);
            action->setToolTip(available ? QString() : tr("Das Wörterbuch ist nicht installiert"));
        }
    });
}

} // namespace velnora
