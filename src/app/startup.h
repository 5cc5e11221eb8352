#pragma once

#include <QLocale>
#include <QString>
#include <QStringList>

class QApplication;

namespace velnora {

// The data directory: $VELNORA_DATA_DIR, else "data" beside a portable executable
// (marked by portable.txt), else the per-user application data folder.
QString resolveDataDir();

// Installs the program catalogue for "en", or otherwise the program's German plural forms
// and Qt's own German texts; numbers and dates then follow that language too.
void installTranslators(QApplication &application, const QString &language);

// The locale numbers and dates are shown in beside texts in language ("en" or German): the
// system's own where it speaks that language (so de_AT or en_GB keep their region), else
// Germany's or the United States'.
QLocale interfaceLocale(const QString &language, const QLocale &system);

struct CommandLine
{
    QStringList paths; // absolute, in command-line order
    bool newInstance = false;
    bool help = false;
    bool version = false;
};
// The arguments after the program name, each a file name as the system knows it: on Unix
// the bytes of argv through the file-name escape, since QCoreApplication::arguments() has
// already turned the bytes of a name that is not UTF-8 into U+FFFD; on Windows Qt's own
// list. Call it after the QApplication has taken its own options out of argv.
QStringList commandLineArguments(int argc, char *argv[]);

// Arguments without the program name: "--new-instance", "--help" and "--version" exactly,
// everything else a path; after "--" every argument is a path, so a file named "--help"
// can still be opened.
CommandLine parseCommandLine(const QStringList &arguments);

// The text "--help" prints: the command line, the environment variable and the data
// directory, with the one this start would use.
QString usageText(const QString &dataDir);

// The text "--version" prints, such as "Velnora 0.2.2".
QString versionText();

// Name, version, desktop file name, style and window icon.
void setApplicationIdentity(QApplication &application);

} // namespace velnora
