/*
 * Sorts the encoding actions into submenus by region, shows the encoding and the EditorConfig
 * rules of an editor in the status labels, and opens the encoding choices at the mouse pointer.
 * The encoding key links the parts: it finds the action that belongs to a table entry and tells
 * reloadWithEncoding what to use. When the encoding was guessed and has a relative it is easily
 * confused with, the tooltip names that relative and the popup offers it first.
 */
#include "document/document.h"
#include "editor/editor.h"
#include "mainwindow/mainwindow.h"
#include "textfile/legacyencodings.h"
#include "textfile/textcodec.h"
#include "ui/accesskeys.h"

#include <QAction>
#include <QCursor>
#include <QLabel>
#include <QMenu>
#include <QSet>

namespace velnora {

void MainWindow::addRegionMenus(QMenu *menu, const QList<QAction *> &actions)
{
    // Collects the access keys already used in the menu, so that the region submenus do not get
    // the same ones.
    QSet<QChar> taken;
    for (const QAction *action : menu->actions())
        taken.insert(AccessKeys::of(action->text()));
    QStringList regionLabels;
    for (const QString &region : LegacyEncodings::regions())
        regionLabels.append(LegacyEncodings::regionLabel(region));
    // Has the order of regions(), so the loop below can use one index for both lists.
    const QStringList regionTexts = AccessKeys::withAccessKeys(regionLabels, taken);

    menu->addSeparator();
    const QStringList regions = LegacyEncodings::regions();
    for (qsizetype i = 0; i < regions.size(); ++i) {
        QMenu *regionMenu = menu->addMenu(regionTexts.at(i));
        QList<QAction *> entries;
        QStringList names;
        for (const LegacyEncodings::Encoding &encoding : LegacyEncodings::all()) {
            if (encoding.region != regions.at(i))
                continue;
            const QString key = TextCodec::makeEncodingKey(encoding.name, false);
            for (QAction *action : actions) {
                // An encoding without an action of this key is left out of its submenu.
                if (action->data().toString() == key) {
                    entries.append(action);
                    names.append(encoding.name);
                }
            }
        }
        const QStringList texts = AccessKeys::withAccessKeys(names);
        // Names and entries were appended in pairs, so the index fits both. setText changes the
        // action itself, and with it the text in any other menu that holds it.
        for (qsizetype j = 0; j < entries.size(); ++j) {
            entries.at(j)->setText(texts.at(j));
            regionMenu->addAction(entries.at(j));
        }
    }
}

void MainWindow::updateEncodingStatus(const Editor *editor)
{
    QString text = TextCodec::encodingLabel(editor->encodingName(), editor->hasBom());
    QString tip = tr("Kodierung – klicken, um neu zu laden oder die Kodierung zu ändern");
    if (editor->document()->encodingGuessed()) {
        text = tr("%1 (erraten)").arg(text);
        const QString relative = LegacyEncodings::relativeOf(editor->encodingName());
        tip = relative.isEmpty()
                  ? tr("Die Kodierung wurde aus dem Inhalt erraten.")
                  : tr("Die Kodierung wurde aus dem Inhalt erraten; %1 ist leicht mit ihr zu verwechseln.")
                        .arg(relative);
    }
    m_encodingLabel->setText(text);
    m_encodingLabel->setToolTip(tip);
}

void MainWindow::updateFormatRulesStatus(const Editor *editor)
{
    const QStringList keys = editor->formatRules().describe();
    m_formatRulesLabel->setText(keys.isEmpty() ? QString() : tr("EditorConfig"));
    QStringList tip;
    if (!keys.isEmpty())
        tip.append(tr("Von .editorconfig gesetzt:\n%1").arg(keys.join(QLatin1Char('\n'))));
    // The notes are added even without EditorConfig keys, so the tooltip can have content while
    // the label is empty.
    tip.append(editor->formatNotes());
    m_formatRulesLabel->setToolTip(tip.join(QStringLiteral("\n\n")));
}

void MainWindow::showEncodingChoices()
{
    Editor *editor = currentEditor();
    if (!editor)
        return;
    QMenu choices(this);
    const QString relative = LegacyEncodings::relativeOf(editor->encodingName());
    // Reloading needs a file on disk and a tab that is not live.
    const bool canReload = !editor->filePath().isEmpty() && !editor->isLive();
    if (editor->document()->encodingGuessed() && !relative.isEmpty() && canReload) {
        const QString key = TextCodec::makeEncodingKey(relative, false);
        QAction *other = choices.addAction(tr("Neu laden als %1").arg(relative));
        connect(other, &QAction::triggered, this, [this, key] { reloadWithEncoding(key); });
        choices.addSeparator();
    }
    // addMenu does not take ownership of an existing menu, so both submenus outlive the local
    // popup.
    choices.addMenu(m_reloadEncodingMenu);
    choices.addMenu(m_saveEncodingMenu);
    // Has to come before exec, which blocks until the popup is closed.
    syncDocumentMenus();
    choices.exec(QCursor::pos());
}

} // namespace velnora
