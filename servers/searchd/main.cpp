// searchd: the search server. Answers spatial searches for POIs from the
// POIs of a route data file (servers/tools/build_route_data).
//
// Settings besides those of the daemon core and the tickets:
//   [SEARCH]
//   DataFile    the route data file (required)
//   MaxRadius   largest search radius in miles, default 250
//   MaxResults  most places in one answer, default 10000
//   [DISPLAY_TYPES]  display type names of other categories (poi/display_types.h)
#include <cstdio>
#include <string>

#include "base/configured_program.h"
#include "base/log.h"
#include "servers/daemon/command_line.h"
#include "servers/daemon/daemon_server.h"
#include "servers/daemon/stop_signal.h"
#include "servers/daemon/ticket_gate.h"
#include "servers/poi/display_types.h"
#include "servers/poi/poi_index.h"
#include "servers/poi/route_data_pois.h"
#include "servers/routing/route_data.h"
#include "servers/routing/route_data_file.h"
#include "servers/searchd/search_handler.h"

int main(int argc, char** argv) {
    using namespace hodomex;
    CommandLine line;
    std::string error;
    if (!ParseCommandLine(argc, argv, line, error)) {
        fprintf(stderr, "searchd: %s\n%s", error.c_str(), CommandLineUsage());
        return 2;
    }
    if (line.help) {
        fputs(CommandLineUsage(), stdout);
        return 0;
    }
    ConfiguredProgram configuration;
    if (!StartDaemonConfiguration(line, "searchd", configuration)) return 1;

    TicketSettings tickets;
    if (!ReadTicketSettings(configuration, tickets, error)) {
        LogError("searchd: %s", error.c_str());
        return 1;
    }
    String dataFile;
    if (!configuration.GetString("DataFile", dataFile, "SEARCH") || dataFile.IsEmpty()) {
        LogError("searchd: no DataFile in section SEARCH");
        return 1;
    }
    routing::RouteData loaded;
    if (!routing::LoadRouteData(dataFile.str(), &loaded, error)) {
        LogError("searchd: %s", error.c_str());
        return 1;
    }
    // Read through a const reference only: the tables view the mapped file,
    // shared with the other servers, and a non-const access would copy one.
    const routing::RouteData& data = loaded;
    PoiIndex pois;
    AddRouteDataPois(data, pois);

    SearchHandler::Limits limits;
    String text;
    if (configuration.GetString("MaxRadius", text, "SEARCH")) limits.maxRadiusMiles = text.ToDouble();
    int32_t maxResults = static_cast<int32_t>(limits.maxResults);
    if (configuration.GetInt("MaxResults", maxResults, "SEARCH") && maxResults > 0) {
        limits.maxResults = static_cast<size_t>(maxResults);
    }

    const DaemonSettings settings = ReadDaemonSettings(configuration);
    DaemonServer server(settings);
    TicketGate gate(std::move(tickets));
    const DisplayTypeNames names(&configuration);
    SearchHandler handler(pois, names, gate, limits);
    if (!server.Listen(settings.listenAddress, static_cast<uint16_t>(settings.port), handler)) return 1;
    gate.SetOwnPort(server.BoundPort(0));
    LogPrintf(DebugLog(), "searchd: %zu POIs, port %d", pois.Size(), server.BoundPort(0));
    InstallStopSignals(server);
    const int result = server.Run();
    ClearStopSignals();
    LogPrintf(DebugLog(), "searchd: stopped after %lld exchanges", static_cast<long long>(server.ExchangesServed()));
    return result;
}
