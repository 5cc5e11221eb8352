/*
 * On Unix, turns SIGTERM, SIGINT and SIGHUP into a callback run by the event loop: the signal
 * handler writes a byte into one end of a socket pair, and a notifier on the other end reads it.
 * The pair is made once and shared, so a byte written before the notifier exists waits there for
 * it.
 */
#include "platform/terminationsignal.h"

#ifndef Q_OS_WIN
#include <QSocketNotifier>

#include <csignal>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace velnora::Platform {

#ifndef Q_OS_WIN
namespace {

int signalPipe[2] = {-1, -1};

// Only async-signal-safe work here: one byte into the pipe, read back in the event loop.
void onSignal(int)
{
    const char byte = 1;
    [[maybe_unused]] const ssize_t written = ::write(signalPipe[1], &byte, 1);
}

} // namespace

void holdTerminationRequests()
{
    // A second call changes nothing. If the pair cannot be made, no handler is installed and the
    // signals keep their effect.
    if (signalPipe[0] >= 0 || ::socketpair(AF_UNIX, SOCK_STREAM, 0, signalPipe) != 0)
        return;
    struct sigaction action = {};
    action.sa_handler = onSignal;
    sigemptyset(&action.sa_mask);
    action.sa_flags = SA_RESTART;
    for (int signalNumber : {SIGTERM, SIGINT, SIGHUP})
        ::sigaction(signalNumber, &action, nullptr);
}

void handleTerminationRequests(QObject *context, std::function<void()> onRequest)
{
    holdTerminationRequests();
    if (signalPipe[0] < 0)
        return;
    auto *notifier = new QSocketNotifier(signalPipe[0], QSocketNotifier::Read, context);
    QObject::connect(notifier, &QSocketNotifier::activated, context, [onRequest] {
        char byte = 0;
        [[maybe_unused]] const ssize_t read = ::read(signalPipe[0], &byte, 1);
        onRequest();
    });
}
#else
void holdTerminationRequests() {}
void handleTerminationRequests(QObject *, std::function<void()>) {}
#endif

} // namespace velnora::Platform
