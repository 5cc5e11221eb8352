/*
 * Presses a button when its marked letter or digit is typed alone or with Shift, and leaves other
 * keys to QMessageBox.
 */
#include "ui/promptbox.h"

#include <QAbstractButton>
#include <QKeyEvent>

namespace velnora {

PromptBox::PromptBox(QMessageBox::Icon icon, const QString &title, const QString &text, QWidget *parent)
    : QMessageBox(icon, title, text, QMessageBox::NoButton, parent,
                  Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint)
{
}

PromptBox::~PromptBox() = default;

QChar PromptBox::mnemonicOf(const QString &text)
{
    // Stops one short of the end, so a lone ampersand in last place marks nothing. In "A && &B"
    // the pair is skipped and the result is b.
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != QLatin1Char('&'))
            continue;
        if (text.at(i + 1) == QLatin1Char('&')) {
            ++i; // a doubled ampersand is a literal one
            continue;
        }
        return text.at(i + 1).toLower();
    }
    return {};
}

void PromptBox::keyPressEvent(QKeyEvent *event)
{
    const Qt::KeyboardModifiers blocking = Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier;
    if ((event->modifiers() & blocking) || event->text().isEmpty()) {
        QMessageBox::keyPressEvent(event);
        return;
    }
    const QChar key = event->text().at(0).toLower();
    if (!key.isLetterOrNumber()) {
        QMessageBox::keyPressEvent(event);
        return;
    }
    const QList<QAbstractButton *> allButtons = buttons();
    for (QAbstractButton *button : allButtons) {
        // Buttons without a mnemonic give a null character, which cannot equal key, a letter or
        // digit by now. With duplicates the first button wins.
        if (mnemonicOf(button->text()) == key) {
            button->animateClick();
            event->accept();
            return;
        }
    }
    QMessageBox::keyPressEvent(event);
}

} // namespace velnora
