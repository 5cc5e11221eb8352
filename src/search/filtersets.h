#pragma once

#include "search/linefilter.h"

#include <QJsonArray>
#include <QList>
#include <QMap>
#include <QString>

class QSettings;

namespace velnora {

// A tab's filter patterns as the session keeps them, and the named sets of settings.ini
// that the user saves and applies to other tabs.
namespace FilterSets {

using Entries = QList<LineFilter::Entry>;

QJsonArray toJson(const Entries &entries);
// Entries of an unknown form are left out, so a session from another build still loads.
Entries fromJson(const QJsonArray &array);

// The sets by name, in the order of their names.
QMap<QString, Entries> load(QSettings &settings);
void save(QSettings &settings, const QMap<QString, Entries> &sets);

} // namespace FilterSets

} // namespace velnora
