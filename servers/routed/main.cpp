// routed: the route server. Locates the ends of a trip and routes between
// them over a route data file (servers/tools/build_route_data), and answers
// POI routing requests from the file's POIs.
//
// Settings besides those of the daemon core and the tickets:
//   [ROUTE]
//   DataFile     the route data file (required)
//   MaxWayPoints, MaxAnswerBytes, RouteTimeLimit
//                the bounds of one request (route_bounds.h)
//   [POI_ROUTING]  category identifiers of the POI routing requests
//                  (poi_routing.h)
#include <chrono>
#include <cstdio>
#include <string>

#include "base/configured_program.h"
#include "base/log.h"
#include "servers/daemon/command_line.h"
#include "servers/daemon/daemon_server.h"
#include "servers/daemon/stop_signal.h"
#include "servers/daemon/ticket_gate.h"
#include "servers/poi/poi_index.h"
#include "servers/poi/route_data_pois.h"
#include "servers/routed/data_route_service.h"
#include "servers/routed/poi_routing.h"
#include "servers/routed/route_bounds.h"
#include "servers/routed/route_handler.h"
#include "servers/routing/route_data.h"
#include "servers/routing/route_data_file.h"

int main(int argc, char** argv) {
    using namespace hodomex;
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(argc, argv, line, error)) {
        fprintf(stderr, "routed: %s\n%s", error.c_str(), CommandLineUsage());
        return 2;
    }
    if (line.help) {
        fputs(CommandLineUsage(), stdout);
        return 0;
    }
    ConfiguredProgram configuration;
    if (!StartDaemonConfiguration(line, "routed", configuration)) return 1;

    TicketSettings tickets;
    if (!ReadTicketSettings(configuration, tickets, error)) {
        LogError("routed: %s", error.c_str());
        return 1;
    }
    String dataFile;
    if (!configuration.GetString("DataFile", dataFile, "ROUTE") || dataFile.IsEmpty()) {
        LogError("routed: no DataFile in section ROUTE");
        return 1;
    }
    const auto loadStart = std::chrono::steady_clock::now();
    routing::RouteData loaded;
    if (!routing::LoadRouteData(dataFile.str(), &loaded, error)) {
        LogError("routed: %s", error.c_str());
        return 1;
    }
    // Read through a const reference only: the tables view the mapped file,
    // shared with the other servers, and a non-const access would copy one.
    const routing::RouteData& data = loaded;
    const DataRouteService routes(data);
    PoiIndex pois;
    AddRouteDataPois(data, pois);
    const double loadMs =
        std::chrono::duration<double, std::milli>(std::chrono::steady_clock::now() - loadStart).count();

    const DaemonSettings settings = ReadDaemonSettings(configuration);
    DaemonServer server(settings);
    TicketGate gate(std::move(tickets));
    const RouteBounds bounds = ReadRouteBounds(configuration);
    RouteHandler handler(routes, &pois, ReadPoiRoutingSettings(configuration), gate, bounds);
    if (!server.Listen(settings.listenAddress, static_cast<uint16_t>(settings.port), handler)) return 1;
    gate.SetOwnPort(server.BoundPort(0));
    LogPrintf(DebugLog(), "routed: %zu nodes, %zu edges, %zu cities, %zu POIs loaded in %.0f ms; port %d",
              data.nodes.size(), data.edges.size(), data.cities.size(), pois.Size(), loadMs, server.BoundPort(0));
    LogPrintf(DebugLog(), "routed: at most %d way points, %lld answer bytes and %d s a request",
              static_cast<int>(bounds.maxWayPoints), static_cast<long long>(bounds.maxAnswerBytes),
              static_cast<int>(bounds.timeLimitSeconds));
    InstallStopSignals(server);
    const int result = server.Run();
    ClearStopSignals();
    LogPrintf(DebugLog(), "routed: stopped after %lld exchanges", static_cast<long long>(server.ExchangesServed()));
    return result;
}
