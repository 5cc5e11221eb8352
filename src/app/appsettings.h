#pragma once

#include "look/colorprofile.h"

#include <QLocale>
#include <QString>
#include <QVariant>

#include <functional>

class QSettings;

namespace velnora {

// Every preference the program applies, with its default. Loaded with defaults for
// absent keys and repaired ranges; the main window holds the record in force.
struct AppSettings
{
    bool dark = true;
    QString fontFamily; // empty: chosen automatically
    int fontSize = 11;
    bool wrap = false;
    bool whitespace = false;
    bool indentGuides = true;
    bool caretLine = true;
    bool lineNumbers = true;
    ColorProfile colorProfile;
    int tabWidth = 4;
    bool useSpaces = true;
    // The indentation of a language's files that show none of their own, as
    // Indentation::parseLanguageTable reads it ("python=s4;makefile=t0"; t0: tabs of tabWidth).
    QString languageIndents = QStringLiteral("python=s4;makefile=t0;yaml=s2;ruby=s2");
    bool autoIndent = true;
    // Offer the words of the open tabs while a word is typed (Ctrl+Space offers them always).
    bool autoComplete = true;
    QString language = QStringLiteral("auto");
    bool autoReload = true;
    int snapshotDelayMs = 1500;
    QString newEncoding = QStringLiteral("UTF-8|0");
    int newEol = -1; // -1: platform default
    bool keepFormat = true;
    bool saveAsAsks = true;
    int liveIntervalMs = 500;
    bool liveAutoScroll = true;
    // Files larger than this open in the log view (those the editor cannot hold always do).
    int logViewFromMiB = 512;
    // A live tab whose text grows past this moves to the log view, still following.
    int liveToLogMiB = 64;
    bool recentEnabled = true;
    int recentCount = 10;

    void load(QSettings &settings);
    void save(QSettings &settings) const;
    // Writes only the keys whose values differ from before: several windows share one
    // settings file, and a key this window did not change is another window's to keep.
    void saveChanges(QSettings &settings, const AppSettings &before) const;
    // Every stored key with its value, the colour profile's aside.
    void forEachValue(const std::function<void(const QString &key, const QVariant &value)> &put) const;
    void normalize();

    bool operator==(const AppSettings &other) const = default;
};

// "de" or "en": the setting when it names one, else the system locale's language.
QString resolveUiLanguage(const QString &setting, const QLocale &systemLocale);

} // namespace velnora
