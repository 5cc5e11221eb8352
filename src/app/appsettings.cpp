/*
 * Carries the program's settings between an AppSettings object and a QSettings store, and picks
 * the interface language. Loading starts from the defaults, lays the stored values over them and
 * ends in normalize(), which pulls bad values back into range. Both ways of saving walk
 * forEachValue(), which pairs each key with its field, while the colour profile reads and writes
 * itself. The keys therefore stand in load() and in forEachValue(), and a new setting has to be
 * added to both under the same key.
 */
#include "app/appsettings.h"

#include "textfile/textcodec.h"

#include <QHash>
#include <QSettings>
#include <QVariant>

namespace velnora {

namespace {

// These are the values stored under ui/language as well as the ones compared in the code, so
// changing one makes normalize() reset existing settings to automatic.
const QString languageGerman = QStringLiteral("de");
const QString languageEnglish = QStringLiteral("en");
const QString languageAuto = QStringLiteral("auto");

// The fallback counts only when the key is absent. For stored text, QVariant takes an empty
// string, "0" and "false" as false and anything else as true, so a hand-written "no" switches the
// option on.
bool readBool(QSettings &settings, const QString &key, bool fallback)
{
    return settings.value(key, fallback).toBool();
}

// Text that is no number gives 0, not the fallback. A font size of "abc" thus becomes 0 here and 6
// after normalize(), not the default size.
int readInt(QSettings &settings, const QString &key, int fallback)
{
    return settings.value(key, fallback).toInt();
}

QString readString(QSettings &settings, const QString &key, const QString &fallback)
{
    return settings.value(key, fallback).toString();
}

} // namespace

// Works only on the QSettings it is given and never syncs, so the owner of that object
// decides when and how the file is written.
void AppSettings::load(QSettings &settings)
{
    // Resetting the whole object first keeps values from an earlier load from surviving where the
    // store has no key.
    const AppSettings defaults;
    *this = defaults;

    dark = readBool(settings, QStringLiteral("view/dark"), defaults.dark);
    wrap = readBool(settings, QStringLiteral("view/wrap"), defaults.wrap);
    whitespace = readBool(settings, QStringLiteral("view/whitespace"), defaults.whitespace);
    indentGuides = readBool(settings, QStringLiteral("view/indentGuides"), defaults.indentGuides);
    caretLine = readBool(settings, QStringLiteral("view/caretLine"), defaults.caretLine);
    lineNumbers = readBool(settings, QStringLiteral("view/lineNumbers"), defaults.lineNumbers);
    colorProfile.loadFrom(settings);
    fontFamily = readString(settings, QStringLiteral("editor/fontFamily"), defaults.fontFamily);
    fontSize = readInt(settings, QStringLiteral("editor/fontSize"), defaults.fontSize);
    tabWidth = readInt(settings, QStringLiteral("editor/tabWidth"), defaults.tabWidth);
    useSpaces = readBool(settings, QStringLiteral("editor/useSpaces"), defaults.useSpaces);
    languageIndents =
        readString(settings, QStringLiteral("editor/languageIndents"), defaults.languageIndents);
    autoIndent = readBool(settings, QStringLiteral("editor/autoIndent"), defaults.autoIndent);
    autoComplete = readBool(settings, QStringLiteral("editor/autoComplete"), defaults.autoComplete);
    language = readString(settings, QStringLiteral("ui/language"), defaults.language);
    autoReload = readBool(settings, QStringLiteral("files/autoReload"), defaults.autoReload);
    snapshotDelayMs = readInt(settings, QStringLiteral("files/snapshotDelayMs"), defaults.snapshotDelayMs);
    newEncoding = readString(settings, QStringLiteral("files/newEncoding"), defaults.newEncoding);
    newEol = readInt(settings, QStringLiteral("files/newEol"), defaults.newEol);
    keepFormat = readBool(settings, QStringLiteral("files/keepFormat"), defaults.keepFormat);
    saveAsAsks = readBool(settings, QStringLiteral("files/saveAsAsks"), defaults.saveAsAsks);
    liveIntervalMs = readInt(settings, QStringLiteral("live/intervalMs"), defaults.liveIntervalMs);
    liveAutoScroll = readBool(settings, QStringLiteral("live/autoScroll"), defaults.liveAutoScroll);
    logViewFromMiB = readInt(settings, QStringLiteral("files/logViewFromMiB"), defaults.logViewFromMiB);
    liveToLogMiB = readInt(settings, QStringLiteral("live/toLogViewMiB"), defaults.liveToLogMiB);
    recentEnabled = readBool(settings, QStringLiteral("files/recentEnabled"), defaults.recentEnabled);
    recentCount = readInt(settings, QStringLiteral("files/recentCount"), defaults.recentCount);

    // Has to come last, since it checks the fields just read; the read helpers accept any value.
    normalize();
}

void AppSettings::save(QSettings &settings) const
{
    // Writes each value even if it equals the default, and does not normalize first.
    forEachValue([&settings](const QString &key, const QVariant &value) { settings.setValue(key, value); });
    colorProfile.saveTo(settings);
}

// Writes only what differs from before, so a key that something else changed in the store
// meanwhile keeps its value unless it was changed here too. If only the font size went from 11 to
// 12, editor/fontSize is the single key written.
void AppSettings::saveChanges(QSettings &settings, const AppSettings &before) const
{
    QHash<QString, QVariant> old;
    before.forEachValue([&old](const QString &key, const QVariant &value) { old.insert(key, value); });
    forEachValue([&settings, &old](const QString &key, const QVariant &value) {
        // Both objects list the same keys through forEachValue(), so the lookup finds an old value
        // for each one.
        if (old.value(key) != value)
            settings.setValue(key, value);
    });
    // The profile is compared and saved as a unit, not colour by colour.
    if (!(colorProfile == before.colorProfile))
        colorProfile.saveTo(settings);
}

// Calls put once per key, before returning, so callers may capture local variables by reference.
// The colour profile is not included, and each caller handles it separately.
void AppSettings::forEachValue(const std::function<void(const QString &, const QVariant &)> &put) const
{
    put(QStringLiteral("view/dark"), dark);
    put(QStringLiteral("view/wrap"), wrap);
    put(QStringLiteral("view/whitespace"), whitespace);
    put(QStringLiteral("view/indentGuides"), indentGuides);
    put(QStringLiteral("view/caretLine"), caretLine);
    put(QStringLiteral("view/lineNumbers"), lineNumbers);
    put(QStringLiteral("editor/fontFamily"), fontFamily);
    put(QStringLiteral("editor/fontSize"), fontSize);
    put(QStringLiteral("editor/tabWidth"), tabWidth);
    put(QStringLiteral("editor/useSpaces"), useSpaces);
    put(QStringLiteral("editor/languageIndents"), languageIndents);
    put(QStringLiteral("editor/autoIndent"), autoIndent);
    put(QStringLiteral("editor/autoComplete"), autoComplete);
    put(QStringLiteral("ui/language"), language);
    put(QStringLiteral("files/autoReload"), autoReload);
    put(QStringLiteral("files/snapshotDelayMs"), snapshotDelayMs);
    put(QStringLiteral("files/newEncoding"), newEncoding);
    put(QStringLiteral("files/newEol"), newEol);
    put(QStringLiteral("files/keepFormat"), keepFormat);
    put(QStringLiteral("files/saveAsAsks"), saveAsAsks);
    put(QStringLiteral("live/intervalMs"), liveIntervalMs);
    put(QStringLiteral("live/autoScroll"), liveAutoScroll);
    put(QStringLiteral("files/logViewFromMiB"), logViewFromMiB);
    put(QStringLiteral("live/toLogViewMiB"), liveToLogMiB);
    put(QStringLiteral("files/recentEnabled"), recentEnabled);
    put(QStringLiteral("files/recentCount"), recentCount);
}

// Numbers move to the nearest limit, while an unknown language, encoding or line ending has no
// nearest value and falls back to a fixed choice.
void AppSettings::normalize()
{
    if (language != languageGerman && language != languageEnglish)
        language = languageAuto;
    fontSize = qBound(6, fontSize, 48);
    tabWidth = qBound(1, tabWidth, 16);
    snapshotDelayMs = qBound(500, snapshotDelayMs, 30000);
    liveIntervalMs = qBound(100, liveIntervalMs, 10000);
    logViewFromMiB = qBound(1, logViewFromMiB, 2047);
    liveToLogMiB = qBound(1, liveToLogMiB, 1984);
    recentCount = qBound(1, recentCount, 30);
    // Taken from a fresh object so that the default encoding is not repeated here.
    if (!TextCodec::encodingKeys().contains(newEncoding))
        newEncoding = AppSettings().newEncoding;
    // Out-of-range values become -1 instead of being clamped, which would turn a large number into
    // EolCr.
    if (newEol < -1 || newEol > EolCr)
        newEol = -1;
}

// Gives "de" or "en" and never "auto". Any setting other than those two follows the system: a
// German locale of any country gives German, and all other languages, French for example, give
// English.
QString resolveUiLanguage(const QString &setting, const QLocale &systemLocale)
{
    if (setting == languageGerman || setting == languageEnglish)
        return setting;
    return systemLocale.language() == QLocale::German ? languageGerman : languageEnglish;
}

} // namespace velnora
