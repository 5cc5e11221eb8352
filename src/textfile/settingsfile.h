#pragma once

#include <QSettings>

namespace velnora::SettingsFile {

// The INI format of settings.ini and exported colour profiles. Reading and writing are
// Qt's own INI code, so the files stay what QSettings::IniFormat reads and writes, with one
// difference: QSettings::IniFormat flushes its last buffered bytes only when it commits, and
// on a nearly full disk Qt 6.4 then renames an empty or cut file over the old one and
// reports NoError. In this format the bytes are flushed and synced before Qt commits, so a
// write that does not reach the disk whole fails the sync instead (status AccessError, the
// old file untouched, the changes still pending for the next sync). A file that could not
// be read is never written over. Use it with setAtomicSyncRequired(true), so that Qt does
// not fall back to writing the file in place.
QSettings::Format format();

// The same for the program's own settings.ini: each write leaves a file only its owner can
// read or write, whatever the umask.
QSettings::Format privateFormat();

} // namespace velnora::SettingsFile
