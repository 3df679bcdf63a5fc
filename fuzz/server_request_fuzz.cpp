// Our daemons' request readers on any request a client may send: the
// broker's ticket request, the search server's spatial search and the route
// server's trip and POI routing requests, each through its whole exchange.
//
// Input: one byte choosing the handler (its low two bits: broker, search,
// route) and whether tickets are required (bit 2, value 4),
// then the bytes the client sends before closing its side. The handler runs
// on a ClientStream over one end of a socket pair; a thread reads the answer
// from the other end. Every handler must return (the client closed, so no
// read may wait), and what it answers must read back as its answer record.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <thread>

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
#include "servers/routed/route_handler.h"
#include "servers/searchd/search_handler.h"

namespace {

using namespace hodomex;

// A back-end that accepts connections (the broker probes it) and closes them.
uint16_t AcceptingBackend() {
    static const uint16_t port = [] {
        const int listener = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener, 64) != 0 || getsockname(listener, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            abort();
        }
        std::thread([listener] {
            for (;;) {
                const int connection = accept(listener, nullptr, nullptr);
                if (connection >= 0) close(connection);
            }
        }).detach();
        return ntohs(address.sin_port);
    }();
    return port;
}

// Answers every trip with both ends located and one leg of one maneuver.
class OneLegRoutes : public RouteService {
public:
    void Answer(CZLTrek& trek) const override {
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
    BrokerPool pool{"ROUTE_POOL", 7001, {Backend{"127.0.0.1", AcceptingBackend()}}};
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

    int pair[2];
    if (socketpair(AF_UNIX, SOCK_STREAM, 0, pair) != 0) return 0;
    std::string answer;
    std::thread client([&] {
        for (size_t sent = 0; sent + 1 < size;) {
            const ssize_t n = send(pair[1], data + 1 + sent, size - 1 - sent, MSG_NOSIGNAL);
            if (n <= 0) break;
            sent += static_cast<size_t>(n);
        }
        shutdown(pair[1], SHUT_WR);
        char block[4096];
        for (ssize_t n; (n = recv(pair[1], block, sizeof block, 0)) > 0;) answer.append(block, static_cast<size_t>(n));
        close(pair[1]);
    });

    ClientLimits limits;
    limits.receiveTimeoutSeconds = 5;
    limits.exchangeSeconds = 5;
    limits.maxBytes = 1 << 20;
    ExchangeReport report;
    {
        ClientStream stream(pair[0], limits);
        switch (choice & 3) {
            case 0: {
                BrokerHandler handler(servers.pool, (choice & 4) ? &*servers.key : nullptr, 60, 1000);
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
        stream.FinishAndClose();
    }
    client.join();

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
