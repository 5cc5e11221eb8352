/*
 * Grants the foreground permission to every process rather than one process id; outside Windows
 * the function is empty.
 */
#include "platform/foreground.h"

#include <QtGlobal>

#ifdef Q_OS_WIN
#include <qt_windows.h>
#endif

namespace velnora::Platform {

#ifdef Q_OS_WIN

void allowAnyProcessToTakeForeground()
{
    AllowSetForegroundWindow(ASFW_ANY);
}

#else

void allowAnyProcessToTakeForeground() {}

#endif

} // namespace velnora::Platform
