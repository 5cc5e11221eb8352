#pragma once

#include <QFrame>
#include <QList>
#include <QPointer>
#include <QRect>
#include <QString>

class QAction;
class QLineEdit;
class QListWidget;

namespace velnora {

// A small filter box over the editor listing commands by their menu path and shortcut.
// Typing filters by FuzzyMatch; Up and Down choose, Return runs the chosen command, Escape
// closes. Disabled commands are listed greyed and never run.
class CommandPalette : public QFrame
{
    Q_OBJECT

public:
    struct Entry
    {
        QAction *action = nullptr;
        QString path; // "Bearbeiten › Zeilen › Aufsteigend sortieren", in the interface language
        // Listed after every command that matches, however well it matches (a recent file,
        // which a Return meant for a command must not reopen).
        bool afterCommands = false;
    };

    explicit CommandPalette(QWidget *parent);

    // Shown at the top of area (in the parent's coordinates), usually the editor's.
    void open(const QList<Entry> &entries, const QRect &area);
    // The paths listed now, best match first.
    QStringList shownPaths() const;

Q_SIGNALS:
    // Hidden by Escape or by running a command: the focus can go back where it was.
    void closed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void refilter();
    void runCurrent();
    void place(const QRect &area);

    QLineEdit *m_filter = nullptr;
    QListWidget *m_list = nullptr;
    QList<Entry> m_entries;
    QList<QPointer<QAction>> m_shown;
};

} // namespace velnora
