// Our daemons' request readers on any request a client may send: the
// broker's ticket request, the search server's spatial search and the route
// server's trip and POI routing requests, each through its whole exchange.
//
// Input: one byte choosing the handler (its low two bits: broker, search,
// route) and whether tickets are required (bit 2, value 4),
// then the bytes the client sends before closing its side. The handler runs
// on a ClientStream over those bytes, as the daemon core hands it a request.
// Every handler must return, and what it answers must read back as its
// answer record.

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>

#include "base/configured_program.h"
#include "base/log.h"
#include "base/memory_stream.h"
#include "protocol/response.h"
#include "protocol/ticket.h"
#include "protocol/trek.h"
#include "servers/brokerd/broker_handler.h"
#include "servers/daemon/client_stream.h"
#include "servers/daemon/ticket_gate.h"
#include "servers/poi/display_types.h"
#include "servers/poi/poi_index.h"
#include "servers/routed/route_budget.h"
#include "servers/routed/route_handler.h"
#include "servers/searchd/search_handler.h"

namespace {

using namespace hodomex;

// Answers every trip with both ends located and one leg of one maneuver.
class OneLegRoutes : public RouteService {
public:
    void Answer(CZLTrek& trek, RouteBudget&) const override {
        for (TrekLocation& location : trek.GetLocations()) {
            location.SetStatus(0);
            location.position = LatLng(41.9, -85.6);
        }
        auto leg = std::make_unique<TrekLeg>();
        auto maneuver = std::make_unique<CZLManeuver>();
        maneuver->SetStreet("N Main St");
        maneuver->SetDistance(1.25f);
        maneuver->GetShape().AddPosition(LatLng(41.9, -85.6));
        leg->GetManeuvers().Append(std::move(maneuver));
        trek.GetLegs().Append(std::move(leg));
        trek.SetResult(0);
    }
};

struct Servers {
    Servers() {
        for (int i = 0; i < 5; ++i) {
            Place place;
            place.name = "Inn " + std::to_string(i);
            place.position = LatLng(41.9 + i * 0.05, -85.6);
            pois.Add(place, i % 2 ? "lodging" : "fuel");
        }
        ConfiguredProgram settings;
        settings.SetString("Category12", "Lodging", "POI_ROUTING");
        settings.SetString("Icon12", "25", "POI_ROUTING");
        poiSettings = ReadPoiRoutingSettings(settings);
        TicketSettings required;
        required.require = true;
        required.key = key;
        requiringGate = std::make_unique<TicketGate>(required);
        requiringGate->SetOwnPort(7101);
    }
    std::optional<TicketKey> key = TicketKey::FromSecret("a shared secret of the fuzz target");
    BrokerPool pool{"ROUTE_POOL", 7001, {Backend{"127.0.0.1", 7101}}};
    // Never started: its back-end counts as serving.
    BackendHealth health{pool, HealthSettings{}};
    PoiIndex pois;
    DisplayTypeNames names{nullptr};
    OneLegRoutes routes;
    PoiRoutingSettings poiSettings;
    TicketGate openGate{TicketSettings{}};
    std::unique_ptr<TicketGate> requiringGate;
};

// Whatever came back must be one whole answer record, or nothing.
void CheckAnswer(const std::string& answer, Object& record) {
    if (answer.empty()) return;
    MemoryStream stream(answer);
    if (record.LoadMe(stream) != 0) abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    static Servers servers;
    SetLogFile(LogKind::Error, "");
    const uint8_t choice = data[0];
    const TicketGate& gate = (choice & 4) ? *servers.requiringGate : servers.openGate;

    ExchangeReport report;
    std::string answer;
    {
        ClientStream stream(std::string(reinterpret_cast<const char*>(data) + 1, size - 1));
        switch (choice & 3) {
            case 0: {
                BrokerHandler handler(servers.pool, servers.health, (choice & 4) ? &*servers.key : nullptr, 60);
                handler.Serve(stream, report);
                break;
            }
            case 1: {
                SearchHandler handler(servers.pois, servers.names, gate, SearchHandler::Limits{});
                handler.Serve(stream, report);
                break;
            }
            default: {
                RouteHandler handler(servers.routes, &servers.pois, servers.poiSettings, gate);
                handler.Serve(stream, report);
                break;
            }
        }
        answer = stream.TakeAnswer();
    }

    switch (choice & 3) {
        case 0: {
            Ticket ticket;
            CheckAnswer(answer, ticket);
            break;
        }
        case 1: {
            Response response;
            CheckAnswer(answer, response);
            break;
        }
        default: {
            CZLTrek trek;
            CheckAnswer(answer, trek);
            break;
        }
    }
    return 0;
}
