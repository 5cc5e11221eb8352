#pragma once

#include <QChar>
#include <QSet>
#include <QStringList>

namespace velnora::AccessKeys {

// The access key of a menu or label text in lower case ("&&" is an ampersand), or a null
// character when it has none.
QChar of(const QString &text);

// Texts for a list of names that come from data (encodings, languages, colour roles), each
// with an access key of its own and none of the keys taken already, where the names allow
// it, and as many of them as can have one otherwise. Each name takes the first free of its
// keys as a reader would look for them: the first letter of a word, then a digit that starts
// one, then any letter or digit, then any other mark ("C#" after "C / C++" gets "#"); a name
// with none free takes one an earlier name can do without.
// Ampersands in the names stay ampersands.
QStringList withAccessKeys(const QStringList &names, const QSet<QChar> &taken = {});

} // namespace velnora::AccessKeys
