/*
 * Keeps one colour per role and carries such sets between templates, settings and profile files. A
 * single table of roles drives it all: it supplies the templates, the labels, the order of saving
 * and the list of accepted role names. Loaded values pass through setColor, which brings them to
 * the form "#rrggbb" or drops them, so a role without a valid colour has no entry. Import and
 * export build on loadFrom and saveTo and report failure through their return value.
 */
#include "look/colorprofile.h"

#include "textfile/settingsfile.h"

#include <QCoreApplication>
#include <QRegularExpression>
#include <QSettings>

#include <array>

namespace velnora {

namespace {

// One row of the role table. The key is what settings store, so changing one orphans the saved
// colours; the label is the source text that roleLabel translates.
struct RoleInfo
{
    const char *key;
    const char *label;
    const char *dark;
    const char *light;
};

// The settings dialog lists the roles in this order, and files store them in it.
const std::array<RoleInfo, 19> roleTable = {{
    {"background", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Hintergrund"), "#1b1d21", "#ffffff"},
    {"text", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Text"), "#d4d7dc", "#1e2124"},
    {"lineNumbers", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Zeilennummern"), "#7d8591", "#6b737d"},
    {"currentLine", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Aktuelle Zeile"), "#252930", "#eef3f8"},
    {"selection", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Markierung"), "#52739f", "#6793d2"},
    {"caret", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Textcursor"), "#ffffff", "#000000"},
    {"match", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Treffer und Klammerpaare"), "#44805f", "#58997a"},
    {"comment", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Kommentare"), "#7fa86a", "#4f7a2c"},
    {"keyword", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Schlüsselwörter"), "#7aa2f7", "#0b4fa8"},
    {"string", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Zeichenketten"), "#e5a35c", "#a15c00"},
    {"number", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Zahlen"), "#b5cea8", "#2a7a2a"},
    {"preprocessor", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Präprozessor und Direktiven"), "#c792ea",
     "#7a3e9d"},
    {"type", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Typen und Klassen"), "#4ec9b0", "#00797a"},
    {"function", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Funktionen"), "#e6d68a", "#7a5a00"},
    // The dark template deliberately gives operators the text colour.
    {"operator", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Operatoren"), "#d4d7dc", "#333333"},
    // The levels of log lines; the theme's own colours (ThemePalette) are the same.
    {"levelError", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Protokoll: Fehler"), "#ff6b6b", "#c81e1e"},
    {"levelWarning", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Protokoll: Warnungen"), "#e8a54a",
     "#9a5b00"},
    {"levelInfo", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Protokoll: Hinweise und Info"), "#79d279",
     "#2a7a2a"},
    {"levelDebug", QT_TRANSLATE_NOOP("velnora::SettingsDialog", "Protokoll: Debug und Trace"), "#9aa3ae",
     "#5c6370"},
}};

// QSettings reads the slash as a group separator, so in an ini file these entries stand in a
// section named colors.
const QString groupPrefix = QStringLiteral("colors/");
const QString enabledKey = QStringLiteral("colors/enabled");

// The member pointer chooses the table column, so &RoleInfo::dark gives background "#1b1d21". The
// strings go in without normalizeColor and must therefore be written as "#" and six lower-case
// digits.
ColorProfile makeTemplate(const char *RoleInfo::*column)
{
    ColorProfile profile;
    profile.enabled = true;
    for (const RoleInfo &role : roleTable)
        profile.colors.insert(QString::fromLatin1(role.key), QString::fromLatin1(role.*column));
    return profile;
}

} // namespace

const QStringList &ColorProfile::roleKeys()
{
    static const QStringList keys = [] {
        QStringList list;
        for (const RoleInfo &role : roleTable)
            list.append(QString::fromLatin1(role.key));
        return list;
    }();
    return keys;
}

// The translation context has to equal the one in the table's QT_TRANSLATE_NOOP entries, or the
// lookup finds nothing and the German source text comes back. An unknown role gives an empty
// string.
QString ColorProfile::roleLabel(const QString &role)
{
    for (const RoleInfo &info : roleTable) {
        if (role == QLatin1String(info.key))
            return QCoreApplication::translate("velnora::SettingsDialog", info.label);
    }
    return {};
}

QString ColorProfile::normalizeColor(const QString &text)
{
    // Named colours are refused on purpose: a profile file must mean the same everywhere.
    static const QRegularExpression pattern(
        QRegularExpression::anchoredPattern(QStringLiteral("#?([0-9a-fA-F]{3}|[0-9a-fA-F]{6})")));
    // The pattern must cover the whole trimmed text, so "1234" is refused instead of being read as
    // its first three digits.
    const QRegularExpressionMatch match = pattern.match(text.trimmed());
    if (!match.hasMatch())
        return {};
    const QString digits = match.captured(1).toLower();
    if (digits.size() == 6)
        return QLatin1Char('#') + digits;
    // The short form doubles each digit: "#F0a" becomes "#ff00aa".
    QString expanded = QStringLiteral("#");
    for (const QChar digit : digits)
        expanded.append(digit).append(digit);
    return expanded;
}

ColorProfile ColorProfile::darkTemplate()
{
    return makeTemplate(&RoleInfo::dark);
}

ColorProfile ColorProfile::lightTemplate()
{
    return makeTemplate(&RoleInfo::light);
}

QString ColorProfile::color(const QString &role) const
{
    return colors.value(role);
}

// An invalid or empty value removes the role's colour instead of keeping the former one. loadFrom
// relies on this for keys that the settings lack.
void ColorProfile::setColor(const QString &role, const QString &value)
{
    const QString normalized = normalizeColor(value);
    if (!normalized.isEmpty() && roleKeys().contains(role))
        colors.insert(role, normalized);
    else
        colors.remove(role);
}

void ColorProfile::loadFrom(QSettings &settings)
{
    enabled = settings.value(enabledKey, false).toBool();
    // Colours from before the load must not mix with the loaded ones.
    colors.clear();
    for (const QString &role : roleKeys())
        setColor(role, settings.value(groupPrefix + role).toString());
}

void ColorProfile::saveTo(QSettings &settings) const
{
    settings.setValue(enabledKey, enabled);
    // Roles without a colour are written too, as empty strings. That overwrites an older value in
    // the same settings, and loading turns the empty string back into no entry.
    for (const QString &role : roleKeys())
        settings.setValue(groupPrefix + role, color(role));
}

bool ColorProfile::importFile(const QString &path)
{
    QSettings file(path, QSettings::IniFormat);
    if (file.status() != QSettings::NoError)
        return false;
    // Loading into a separate profile leaves this one untouched on failure. A path without a file
    // can pass the status check above, but then yields no colours and fails here.
    ColorProfile imported;
    imported.loadFrom(file);
    if (imported.colors.isEmpty())
        return false;
    // The set is replaced whole, so roles the file lacks lose their colour, while enabled keeps
    // its value.
    colors = imported.colors;
    return true;
}

bool ColorProfile::exportFile(const QString &path) const
{
    {
        // An existing profile of that name is replaced whole or kept as it was.
        QSettings file(path, SettingsFile::format());
        file.setAtomicSyncRequired(true);
        saveTo(file);
        // Write errors show in status() after a sync; left to the destructor, the write would come
        // too late to be checked.
        file.sync();
        if (file.status() != QSettings::NoError)
            return false;
    }
    // QSettings can report NoError after leaving an empty file behind on a full disk, so
    // only a file that reads back as this profile counts as written.
    ColorProfile expected;
    // The expected profile is built through setColor, as loadFrom does it, so both sides of the
    // comparison hold normalized colours of known roles.
    expected.enabled = enabled;
    for (const QString &role : roleKeys())
        expected.setColor(role, color(role));
    QSettings check(path, QSettings::IniFormat);
    // An empty file would load as a disabled profile without colours and so equal an export of
    // just such a profile. The enabled key, which saveTo writes in any case, tells the two apart.
    if (check.status() != QSettings::NoError || !check.contains(enabledKey))
        return false;
    ColorProfile written;
    written.loadFrom(check);
    return written == expected;
}

} // namespace velnora
