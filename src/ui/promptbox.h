#pragma once

#include <QMessageBox>

namespace velnora {

// The message box for every question with custom buttons. Typing the underlined letter
// of a button ("&Verwerfen": v) chooses it without holding Alt.
class PromptBox : public QMessageBox
{
    Q_OBJECT

public:
    PromptBox(QMessageBox::Icon icon, const QString &title, const QString &text, QWidget *parent = nullptr);
    ~PromptBox() override;

    // The mnemonic of a button text in lower case, or a null QChar when it has none.
    static QChar mnemonicOf(const QString &text);

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

} // namespace velnora
