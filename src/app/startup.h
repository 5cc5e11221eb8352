#pragma once

#include <QString>
#include <QStringList>

class QApplication;

namespace velnora {

// The data directory: $VELNORA_DATA_DIR, else "data" beside a portable executable
// (marked by portable.txt), else the per-user application data folder.
QString resolveDataDir();

// Installs the program catalogue for "en", or Qt's own German texts otherwise.
void installTranslators(QApplication &application, const QString &language);

struct CommandLine
{
    QStringList paths; // absolute, in command-line order
    bool newInstance = false;
};
// Arguments without the program name: "--new-instance" exactly, everything else a path.
CommandLine parseCommandLine(const QStringList &arguments);

// Name, version, desktop file name, style and window icon.
void setApplicationIdentity(QApplication &application);

} // namespace velnora
