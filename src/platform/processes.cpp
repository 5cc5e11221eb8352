/*
 * Probes a process id without disturbing the process: Windows waits on its handle for zero time,
 * Unix sends signal 0.
 */
#include "platform/processes.h"

#ifdef Q_OS_WIN
#include <windows.h>
#else
#include <cerrno>
#include <csignal>
#endif

namespace velnora::Platform {

#ifdef Q_OS_WIN

bool processIsRunning(qint64 pid)
{
    if (pid <= 0)
        return false;
    const HANDLE process = OpenProcess(SYNCHRONIZE, FALSE, DWORD(pid));
    if (!process)
        return GetLastError() == ERROR_ACCESS_DENIED;
    const bool running = WaitForSingleObject(process, 0) == WAIT_TIMEOUT;
    CloseHandle(process);
    return running;
}

#else

bool processIsRunning(qint64 pid)
{
    // kill reads zero and negative ids as process groups, and an id too wide for pid_t would name
    // another process.
    if (pid <= 0 || pid != qint64(pid_t(pid)))
        return false;
    return ::kill(pid_t(pid), 0) == 0 || errno == EPERM;
}

#endif

} // namespace velnora::Platform
