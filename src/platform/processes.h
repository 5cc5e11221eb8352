#pragma once

#include <QtGlobal>

namespace velnora::Platform {

// Whether a process with this id runs on this machine now (one of another user counts).
// A lock file naming a process that does not run is stale, even where it cannot be removed.
bool processIsRunning(qint64 pid);

} // namespace velnora::Platform
