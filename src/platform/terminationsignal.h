#pragma once

#include <QObject>

#include <functional>

namespace velnora::Platform {

// Runs onRequest in the event loop when the system asks the program to end (SIGTERM, SIGINT
// and SIGHUP on Unix: logout, shutdown, a closed terminal), so the window can close normally
// and keep the session instead of dying with unsaved text. Nothing happens on Windows, where
// the session end reaches the window as a close event.
void handleTerminationRequests(QObject *context, std::function<void()> onRequest);

// Holds back the requests that come before a handler is given: from the moment another start
// can reach this program (its instance socket answers) a request must not kill it outright.
// A request held back runs the handler as soon as the event loop turns.
void holdTerminationRequests();

} // namespace velnora::Platform
