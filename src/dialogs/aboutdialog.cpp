/*
 * Shows program details in a dialog that is filled once, in the constructor, and has no state of
 * its own afterwards.
 */
#include "dialogs/aboutdialog.h"

#include <Qsci/qsciglobal.h>

#include <QApplication>
#include <QDialogButtonBox>
#include <QHBoxLayout>
#include <QIcon>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace velnora {

QString AboutDialog::version()
{
    // QStringLiteral takes its text at compile time, so the build must define VELNORA_VERSION as a
    // quoted string.
    return QStringLiteral(VELNORA_VERSION);
}

AboutDialog::AboutDialog(QWidget *parent)
    : QDialog(parent)
{
    setObjectName(QStringLiteral("aboutDialog"));
    setWindowTitle(tr("Über Velnora"));
    auto *layout = new QVBoxLayout(this);
    auto *top = new QHBoxLayout;
    auto *icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/app/velnora-128.png")).pixmap(64, 64));
    icon->setAlignment(Qt::AlignTop);
    top->addWidget(icon);
    top->addSpacing(12);

    // The Qt version shown is that of the library loaded at run time, while the QScintilla version
    // is that of the header the program was built with.
    auto *text = new QLabel(this);
    text->setObjectName(QStringLiteral("aboutText"));
    text->setTextFormat(Qt::RichText);
    text->setWordWrap(true);
    text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    // The licence named is only what packaging/copyright says: none is published yet.
    text->setText(
        QStringLiteral("<h2>Velnora %1</h2><p>%2</p><p>%3<br>%4</p><p>%5</p>")
            .arg(version().toHtmlEscaped(),
                 tr("Schneller Texteditor mit Tabs, der jede Datei in ihrem eigenen Format hält und "
                    "jeden Tab beim nächsten Start wiederherstellt."),
                 tr("© 2026 die Velnora-Entwickler"),
                 tr("Eine Lizenz für Velnora haben die Entwickler noch nicht veröffentlicht."),
                 tr("Läuft mit Qt %1 (LGPL 3) und QScintilla %2 (GPL 3), dazu PCRE2 (BSD), uchardet "
                    "(MPL 1.1) und der EditorConfig-Bibliothek (BSD).")
                     .arg(QString::fromLatin1(qVersion()), QStringLiteral(QSCINTILLA_VERSION_STR))));
    // A label that wraps has no firm width of its own. This minimum gives the text lines a usable
    // length, and the fixed dialog size follows from it.
    text->setMinimumWidth(420);
    top->addWidget(text, 1);
    layout->addLayout(top);

    auto *buttons = new QDialogButtonBox(this);
    // A button with the help role does not make the box emit rejected, so the dialog stays open
    // behind the Qt window, and the click is connected directly.
    QPushButton *aboutQt = buttons->addButton(tr("Über &Qt"), QDialogButtonBox::HelpRole);
    // The reject role makes the box emit rejected, which is what closes the dialog.
    QPushButton *close = buttons->addButton(tr("&Schließen"), QDialogButtonBox::RejectRole);
    close->setDefault(true);
    connect(aboutQt, &QPushButton::clicked, this, [this] { QApplication::aboutQt(); });
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
    // The dialog keeps the size its layout asks for and cannot be resized by the user.
    layout->setSizeConstraint(QLayout::SetFixedSize);
}

} // namespace velnora
