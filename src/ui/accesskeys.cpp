#include "ui/accesskeys.h"

#include <QHash>

#include <array>
#include <functional>

namespace velnora::AccessKeys {

namespace {

// Where the key of each name could go, best first.
QList<qsizetype> candidates(const QString &name)
{
    const auto startsWord = [&name](qsizetype i) {
        return name.at(i).isLetterOrNumber() && (i == 0 || !name.at(i - 1).isLetterOrNumber());
    };
    const std::array<std::function<bool(qsizetype)>, 4> choices{
        [&](qsizetype i) { return startsWord(i) && name.at(i).isLetter(); },
        startsWord,
        [&](qsizetype i) { return name.at(i).isLetterOrNumber(); },
        [](qsizetype) { return true; },
    };
    QList<qsizetype> positions;
    QSet<QChar> seen;
    for (const auto &choice : choices) {
        for (qsizetype i = 0; i < name.size(); ++i) {
            const QChar c = name.at(i);
            if (c.isSpace() || c == u'&' || seen.contains(c.toLower()) || !choice(i))
                continue;
            seen.insert(c.toLower());
            positions.append(i);
        }
    }
    return positions;
}

// Gives name index a key: a free one if it has any, else one that an earlier name can give
// up for another of its own (an augmenting path), so that as many names as possible get one.
struct Assignment
{
    const QStringList &names;
    const QList<QList<qsizetype>> &options;
    const QSet<QChar> &taken;
    QHash<QChar, qsizetype> owners;
    QList<qsizetype> chosen;

    QChar keyAt(qsizetype index, qsizetype at) const { return names.at(index).at(at).toLower(); }

    bool place(qsizetype index, QSet<QChar> &visited)
    {
        for (const qsizetype at : options.at(index)) {
            const QChar key = keyAt(index, at);
            // A key being handed over (visited) is not free for the name that gives it up.
            if (!taken.contains(key) && !owners.contains(key) && !visited.contains(key)) {
                owners.insert(key, index);
                chosen[index] = at;
                return true;
            }
        }
        for (const qsizetype at : options.at(index)) {
            const QChar key = keyAt(index, at);
            if (taken.contains(key) || visited.contains(key))
                continue;
            visited.insert(key);
            const qsizetype owner = owners.value(key);
            owners.remove(key);
            if (place(owner, visited)) {
                owners.insert(key, index);
                chosen[index] = at;
                return true;
            }
            owners.insert(key, owner);
        }
        return false;
    }
};

QString escaped(QString text)
{
    return text.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

QChar of(const QString &text)
{
    for (qsizetype i = 0; i + 1 < text.size(); ++i) {
        if (text.at(i) != u'&')
            continue;
        if (text.at(i + 1) != u'&')
            return text.at(i + 1).toLower();
        ++i;
    }
    return {};
}

QStringList withAccessKeys(const QStringList &names, const QSet<QChar> &taken)
{
    QList<QList<qsizetype>> options;
    for (const QString &name : names)
        options.append(candidates(name));
    Assignment assignment{names, options, taken, {}, QList<qsizetype>(names.size(), -1)};
    for (qsizetype i = 0; i < names.size(); ++i) {
        QSet<QChar> visited;
        assignment.place(i, visited);
    }
    const QList<qsizetype> &chosen = assignment.chosen;
    QStringList texts;
    for (qsizetype i = 0; i < names.size(); ++i) {
        const QString &name = names.at(i);
        const qsizetype at = chosen.at(i);
        texts.append(at < 0 ? escaped(name)
                            : escaped(name.left(at)) + QLatin1Char('&') + escaped(name.mid(at)));
    }
    return texts;
}

} // namespace velnora::AccessKeys
