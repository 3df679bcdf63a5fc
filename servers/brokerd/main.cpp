// brokerd: hands out tickets naming the back-end servers of each pool.
#include <cstdio>
#include <memory>
#include <string>
#include <vector>

#include "base/configured_program.h"
#include "base/log.h"
#include "servers/brokerd/broker_handler.h"
#include "servers/brokerd/broker_pool.h"
#include "servers/daemon/command_line.h"
#include "servers/daemon/daemon_server.h"
#include "servers/daemon/stop_signal.h"
#include "servers/daemon/ticket_gate.h"

// Exit codes tell the failures apart: 2 for a bad command line, 1 for a configuration, pool,
// ticket setting or port that fails, otherwise what Run answers.
int main(int argc, char** argv) {
    using namespace hodomex;
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(argc, argv, line, error)) {
        fprintf(stderr, "brokerd: %s\n%s", error.c_str(), CommandLineUsage());
        return 2;
    }
    if (line.help) {
        fputs(CommandLineUsage(), stdout);
        return 0;
    }
    ConfiguredProgram configuration;
    if (!StartDaemonConfiguration(line, "brokerd", configuration)) return 1;

    std::vector<BrokerPool> pools;
    TicketSettings tickets;
    if (!ReadBrokerPools(configuration, pools, error) || !ReadTicketSettings(configuration, tickets, error)) {
        LogError("brokerd: %s", error.c_str());
        return 1;
    }
    if (!tickets.key) LogError("brokerd: no TicketSecretFile, tickets are not signed");
    const HealthSettings health = ReadHealthSettings(configuration);

    const DaemonSettings settings = ReadDaemonSettings(configuration);
    DaemonServer server(settings);
    // The server keeps a bare pointer to the handler of each port, so the handlers live on the
    // heap, where they stay put as the vector grows, and last until Run has returned.
    std::vector<std::unique_ptr<BackendHealth>> healths;
    std::vector<std::unique_ptr<BrokerHandler>> handlers;
    for (BrokerPool& pool : pools) {
        healths.push_back(std::make_unique<BackendHealth>(pool, health));
        healths.back()->Start();
        // The key is passed as a pointer into `tickets`, null when there is none, so `tickets`
        // must not be changed or moved once handlers exist.
        handlers.push_back(std::make_unique<BrokerHandler>(pool, *healths.back(), tickets.key ? &*tickets.key : nullptr,
                                                           tickets.lifetime));
        if (!server.Listen(settings.listenAddress, pool.BrokerPort(), *handlers.back())) return 1;
        // Every pass adds one handler and one port, so the newest handler's index is also that of
        // the port just opened.
        LogPrintf(DebugLog(), "brokerd: pool %s on port %d, %zu back-ends", pool.Name().c_str(),
                  server.BoundPort(handlers.size() - 1), pool.Backends().size());
    }
    // Installed once the ports are open and cleared while `server` still exists. A stop that comes
    // before Run waits in the server's pipe.
    InstallStopSignals(server);
    const int result = server.Run();
    ClearStopSignals();
    LogPrintf(DebugLog(), "brokerd: stopped after %lld exchanges", static_cast<long long>(server.ExchangesServed()));
    return result;
}
