#pragma once

#include <QObject>

#include <functional>

namespace velnora::Platform {

// Runs onRequest in the event loop when the system asks the program to end (SIGTERM, SIGINT
// and SIGHUP on Unix: logout, shutdown, a closed terminal), so the window can close normally
// and keep the session instead of dying with unsaved text. Nothing happens on Windows, where
// the session end reaches the window as a close event.
void handleTerminationRequests(QObject *context, std::function<void()> onRequest);

} // namespace velnora::Platform
