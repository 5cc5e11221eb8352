/*
 * Turns lists of filter patterns into JSON and back, and keeps named lists in an array of the
 * settings. toJson and fromJson hold the one format: save stores each list as a compact JSON
 * string beside its name, and load parses that string again. The keys are spelled out in both
 * functions, so they have to change together.
 */
#include "search/filtersets.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

namespace velnora::FilterSets {

namespace {

const QString arrayKey = QStringLiteral("filterSets");
const QString nameKey = QStringLiteral("name");
const QString patternsKey = QStringLiteral("patterns");

} // namespace

QJsonArray toJson(const Entries &entries)
{
    QJsonArray array;
    for (const LineFilter::Entry &entry : entries) {
        QJsonObject object{{QStringLiteral("pattern"), entry.pattern}};
        // A flag is written only when set, since fromJson reads a missing key as false. A
        // whole-word pattern that shows its lines becomes an object with just "pattern" and
        // "word".
        if (entry.options.matchCase)
            object.insert(QStringLiteral("case"), true);
        if (entry.options.wholeWord)
            object.insert(QStringLiteral("word"), true);
        if (entry.options.regex)
            object.insert(QStringLiteral("regex"), true);
        if (entry.mode == LineFilter::Mode::Hide)
            object.insert(QStringLiteral("hide"), true);
        array.append(object);
    }
    return array;
}

Entries fromJson(const QJsonArray &array)
{
    Entries entries;
    for (const QJsonValue &value : array) {
        // A value that is no object gives an empty one here, so it fails the string check below
        // and is left out.
        const QJsonObject object = value.toObject();
        const QJsonValue pattern = object.value(QStringLiteral("pattern"));
        if (!pattern.isString())
            continue;
        LineFilter::Entry entry;
        entry.pattern = pattern.toString();
        entry.options.matchCase = object.value(QStringLiteral("case")).toBool();
        entry.options.wholeWord = object.value(QStringLiteral("word")).toBool();
        entry.options.regex = object.value(QStringLiteral("regex")).toBool();
        entry.mode =
            object.value(QStringLiteral("hide")).toBool() ? LineFilter::Mode::Hide : LineFilter::Mode::Show;
        entries.append(entry);
    }
    return entries;
}

QMap<QString, Entries> load(QSettings &settings)
{
    QMap<QString, Entries> sets;
    const int count = settings.beginReadArray(arrayKey);
    for (int i = 0; i < count; ++i) {
        settings.setArrayIndex(i);
        const QString name = settings.value(nameKey).toString().trimmed();
        const QJsonDocument patterns =
            QJsonDocument::fromJson(settings.value(patternsKey).toString().toUtf8());
        // Names are compared after trimming: of two entries with the same trimmed name, the later
        // one replaces the earlier. An empty pattern array still makes a set.
        if (!name.isEmpty() && patterns.isArray())
            sets.insert(name, fromJson(patterns.array()));
    }
    settings.endArray();
    return sets;
}

void save(QSettings &settings, const QMap<QString, Entries> &sets)
{
    // Without this, saving one set over three would leave the keys of the second and third behind.
    settings.remove(arrayKey);
    settings.beginWriteArray(arrayKey, int(sets.size()));
    int i = 0;
    for (auto it = sets.begin(); it != sets.end(); ++it, ++i) {
        settings.setArrayIndex(i);
        settings.setValue(nameKey, it.key());
        settings.setValue(
            patternsKey, QString::fromUtf8(QJsonDocument(toJson(it.value())).toJson(QJsonDocument::Compact)));
    }
    settings.endArray();
}

} // namespace velnora::FilterSets
