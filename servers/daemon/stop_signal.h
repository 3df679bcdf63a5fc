// SIGTERM and SIGINT stop a daemon cleanly: the handler only asks the
// server to stop (DaemonServer::Stop is async-signal-safe); Run then closes
// the ports, finishes the exchanges in progress and returns.
#pragma once

namespace hodomex {

class DaemonServer;

// The server must outlive the handlers; ClearStopSignals undoes this.
void InstallStopSignals(DaemonServer& server);
void ClearStopSignals();

}  // namespace hodomex
