#pragma once

#include <QHash>
#include <QKeySequence>
#include <QList>
#include <QString>

namespace velnora::ShortcutMap {

// The shortcuts stored in settings.ini applied over the defaults by the rule of the settings
// page: a key sequence belongs to one command only. The file may have been edited by hand, so
// an entry can be unreadable or give a command keys another one has; such an entry is refused
// and its command keeps its default.

struct Command
{
    QString id;
    QList<QKeySequence> defaults;
    // The window the command acts in: commands of different windows may share keys.
    QString scope;
};

struct Refusal
{
    QString id;
    // The stored text as written.
    QString stored;
    // The command that keeps the keys; empty when the text names no keys at all.
    QString holder;
};

struct Result
{
    // Every command's keys, in the order of the commands.
    QList<QList<QKeySequence>> keys;
    QList<Refusal> refused;
};

// The keys a stored text stands for: none for an empty text (a shortcut taken away); false
// when the text does not name keys.
bool parse(const QString &text, QKeySequence *keys);

// stored maps a command's id to its stored text; keys clash only within one scope; ids no command has are
// left alone. Where a command's default and another's stored entry clash the default wins; of two stored
// entries the command listed first wins.
Result resolve(const QList<Command> &commands, const QHash<QString, QString> &stored);

} // namespace velnora::ShortcutMap
