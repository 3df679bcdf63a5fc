/*
 * Leads SIGTERM and SIGINT to the Stop of one server, held in a global pointer because a signal
 * handler is given no context of its own.
 */
#include "servers/daemon/stop_signal.h"

#include <atomic>
#include <csignal>

#include "servers/daemon/daemon_server.h"

namespace hodomex {

namespace {

std::atomic<DaemonServer*> stopTarget{nullptr};

extern "C" void OnStopSignal(int) {
    if (DaemonServer* server = stopTarget.load()) server->Stop();
}

// No SA_RESTART is set, so a blocking call may return with EINTR when the signal arrives.
void Handle(int signal, void (*handler)(int)) {
    struct sigaction action {};
    action.sa_handler = handler;
    sigemptyset(&action.sa_mask);
    sigaction(signal, &action, nullptr);
}

}  // namespace

void InstallStopSignals(DaemonServer& server) {
    // The target is set before the handlers, so even the first signal finds it.
    stopTarget = &server;
    Handle(SIGTERM, OnStopSignal);
    Handle(SIGINT, OnStopSignal);
}

void ClearStopSignals() {
    Handle(SIGTERM, SIG_DFL);
    Handle(SIGINT, SIG_DFL);
    stopTarget = nullptr;
}

}  // namespace hodomex
