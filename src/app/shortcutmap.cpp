/*
 * Settles which key sequences each command ends up with once stored texts are laid over the
 * defaults. The stored texts are read first, and those that do not parse are refused. The rest are
 * compared within their scopes, round after round, until no stored entry clashes. A refused entry
 * puts its command back on its defaults, so the result still holds one key list per command.
 */
#include "app/shortcutmap.h"

#include <optional>

namespace velnora::ShortcutMap {

// On false, *keys may still hold what Qt made of the text, so the caller must not use it.
bool parse(const QString &text, QKeySequence *keys)
{
    *keys = QKeySequence::fromString(text, QKeySequence::PortableText);
    if (text.trimmed().isEmpty()) {
        *keys = QKeySequence();
        return true;
    }
    if (keys->isEmpty())
        return false;
    for (int i = 0; i < keys->count(); ++i) {
        if ((*keys)[i].key() == Qt::Key_unknown)
            return false;
    }
    return true;
}

Result resolve(const QList<Command> &commands, const QHash<QString, QString> &stored)
{
    Result result;
    // The stored keys still in force, by the command's place in the list.
    QList<std::optional<QKeySequence>> custom(commands.size());
    for (qsizetype i = 0; i < commands.size(); ++i) {
        const auto entry = stored.constFind(commands.at(i).id);
        if (entry == stored.cend())
            continue;
        QKeySequence keys;
        if (parse(entry.value(), &keys))
            custom[i] = keys;
        else
            result.refused.append({commands.at(i).id, entry.value(), QString()});
    }
    const auto keysOf = [&](qsizetype i) {
        if (!custom.at(i))
            return commands.at(i).defaults;
        // A set but empty entry is a shortcut taken away and yields no keys; only an unset one
        // falls back to the defaults.
        return custom.at(i)->isEmpty() ? QList<QKeySequence>() : QList<QKeySequence>{*custom.at(i)};
    };
    // Every round takes back at least one stored entry, so this ends.
    for (bool clash = true; clash;) {
        clash = false;
        // Rebuilt each round, since a refusal revives defaults that may clash anew. Say A (default
        // Ctrl+A) stores Ctrl+B, the default of B: A is refused, and C, stored as Ctrl+A, loses to
        // A one round later.
        QHash<QPair<QString, QKeySequence>, QList<qsizetype>> holders;
        for (qsizetype i = 0; i < commands.size(); ++i) {
            for (const QKeySequence &keys : keysOf(i)) {
                if (!keys.isEmpty())
                    holders[{commands.at(i).scope, keys}].append(i);
            }
        }
        for (qsizetype i = 0; i < commands.size() && !clash; ++i) {
            for (const QKeySequence &keys : keysOf(i)) {
                const QList<qsizetype> holding = holders.value({commands.at(i).scope, keys});
                if (keys.isEmpty() || holding.size() < 2)
                    continue;
                QList<qsizetype> byDefault;
                QList<qsizetype> byEntry;
                for (qsizetype holder : holding)
                    (custom.at(holder) ? byEntry : byDefault).append(holder);
                // Two defaults that clash are the program's own and stay.
                if (byEntry.isEmpty())
                    continue;
                // holding follows the list order, so the first index is the earliest command.
                // takeFirst also keeps a winning entry out of the loop that refuses the others.
                const qsizetype winner = byDefault.isEmpty() ? byEntry.takeFirst() : byDefault.first();
                for (qsizetype loser : byEntry) {
                    result.refused.append(
                        {commands.at(loser).id, stored.value(commands.at(loser).id), commands.at(winner).id});
                    custom[loser].reset();
                }
                clash = true;
                break;
            }
        }
    }
    for (qsizetype i = 0; i < commands.size(); ++i)
        result.keys.append(keysOf(i));
    return result;
}

} // namespace velnora::ShortcutMap
