// The route server against the program's own route exchange (CZLTrek::Route
// over a ServerLink) on 127.0.0.1: a trip handed to the route service and
// its answer read back whole, the POI routing variant, failed routes for
// refused requests and tickets through the broker, and hostile records.
#include <gtest/gtest.h>

#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "base/configured_program.h"
#include "base/log_capture.h"
#include "base/memory_stream.h"
#include "protocol/request.h"
#include "protocol/server_link.h"
#include "protocol/socket_stream.h"
#include "protocol/ticket.h"
#include "protocol/trek.h"
#include "servers/brokerd/broker_handler.h"
#include "servers/daemon/running_daemon_for_tests.h"
#include "servers/poi/poi_index.h"
#include "servers/routed/route_budget.h"
#include "servers/routed/route_handler.h"

namespace hodomex {
namespace {

// Resolves both ends where they were asked and answers one leg of two
// maneuvers; keeps what it was asked.
class ScriptedRoutes : public RouteService {
public:
    // The budget is ignored, so a trip answered here is held only to the handler's own check of
    // size and time afterwards. The method is const, as the service interface asks, which is why
    // what it records is mutable.
    void Answer(CZLTrek& trek, RouteBudget&) const override {
        {
            // The daemon serves on another thread than the test's. The tests read the recorded
            // fields without this lock, but only after Route() has returned, when the service has
            // finished writing them.
            std::lock_guard<std::mutex> guard(lock_);
            askedFlags = trek.GetFlags();
            // Cleared first, so that the fields tell of the latest trip alone when one server
            // answers several.
            askedCities.clear();
            for (const TrekLocation& location : trek.GetLocations()) askedCities.push_back(location.city.str());
        }
        // Each location is changed in place, so a client that reads back status 0 and "A" has the
        // server's copy of it and not the one it sent.
        for (TrekLocation& location : trek.GetLocations()) {
            location.SetStatus(0);
            location.var2 = "A";
            location.position = LatLng(41.9, -85.6);
        }
        // The two maneuvers differ in each value the test reads back, so a swapped or repeated
        // record shows. 1.25 and 0.5 have exact float forms and lose nothing on the wire.
        auto leg = std::make_unique<TrekLeg>();
        for (int i = 0; i < 2; ++i) {
            auto maneuver = std::make_unique<CZLManeuver>();
            maneuver->SetStreet(i == 0 ? "N Main St" : "W Michigan Ave");
            maneuver->SetTurnType(i == 0 ? 0 : 2);
            maneuver->SetDistance(i == 0 ? 1.25f : 0.5f);
            maneuver->SetSeconds(i == 0 ? 300 : 60);
            maneuver->SetDirection(1);
            maneuver->GetShape().AddPosition(LatLng(41.9 + i * 0.01, -85.6));
            leg->GetManeuvers().Append(std::move(maneuver));
        }
        trek.GetLegs().Append(std::move(leg));
        trek.SetResult(0);
    }
    mutable std::mutex lock_;
    mutable uint32_t askedFlags = 0;
    // Also tells whether the service was called at all: two tests expect it empty when the handler
    // must answer by itself.
    mutable std::vector<std::string> askedCities;
};

// Position and number keep their defaults here; the POI routing test fills them in before
// AddLocation takes the location over.
std::unique_ptr<TrekLocation> Location(const char* city, const char* state, int32_t use) {
    auto location = std::make_unique<TrekLocation>();
    location->city = city;
    location->state = state;
    location->SetUsing(use);
    return location;
}

// A route server on a free port together with a client set up to reach it. Building one starts the
// daemon and points the link straight at it; UseBroker() later swaps that link for one that goes
// through a broker, while the server stays as it is.
struct RouteServer {
    // Handlers() runs while the daemon member is being built. The port is known only once the
    // daemon exists, so the gate and the client learn it in the body.
    explicit RouteServer(TicketSettings tickets = {}) : gate(std::move(tickets)), daemon(Handlers()) {
        gate.SetOwnPort(daemon.Port());
        UseDirect(daemon.Port());
    }
    // The daemon gets a plain pointer; the handler member keeps ownership and must live as long as
    // the daemon.
    std::vector<ExchangeHandler*> Handlers() {
        // Seen from the search centre at 41.94, the fuel stop (0.011 degrees away) lies between
        // the two inns (0.01 and 0.06), so a search that overlooked the category would list it
        // second.
        pois.Add(Place(Poi("Inn near", 41.95)), "lodging");
        pois.Add(Place(Poi("Inn farther", 42.0)), "lodging");
        pois.Add(Place(Poi("Fuel", 41.951)), "fuel");
        ConfiguredProgram settings;
        // The 12 in both keys is the category number a request carries in its centre's number
        // field; the icon, 25, comes back on each POI found.
        settings.SetString("Category12", "Lodging", "POI_ROUTING");
        settings.SetString("Icon12", "25", "POI_ROUTING");
        handler = std::make_unique<RouteHandler>(routes, &pois, ReadPoiRoutingSettings(settings), gate);
        return {handler.get()};
    }
    // All POIs share one longitude, so their order by distance follows from latitude alone.
    static Place Poi(const char* name, double lat) {
        Place place;
        place.name = name;
        place.position = LatLng(lat, -85.63);
        return place;
    }
    void UseDirect(uint16_t port) {
        configuration = std::make_unique<ConfiguredProgram>();
        configuration->SetString("ServerIPName", "127.0.0.1", "TREK_CLIENT");
        configuration->SetInt("ServerPort", port, "TREK_CLIENT");
        MakeLink();
    }
    void UseBroker(uint16_t port) {
        configuration = std::make_unique<ConfiguredProgram>();
        configuration->SetString("UseBroker", "1", "TREK_CLIENT");
        configuration->SetString("BrokerIPName", "127.0.0.1", "TREK_CLIENT");
        configuration->SetInt("BrokerPort", port, "TREK_CLIENT");
        MakeLink();
    }
    // Needs the configuration set first. The section name must be the one the settings were stored
    // under, and the timeout turns a server that never answers into a failed test instead of a
    // hanging one.
    void MakeLink() {
        link = std::make_unique<ServerLink>(*configuration);
        link->SetSectionName("TREK_CLIENT");
        link->Init();
        link->SetReceiveTimeout(5);
    }
    // A trip as the program asks it.
    int RouteTrip(CZLTrek& trek) {
        // Locations are appended, so each call needs a fresh trek.
        trek.AddLocation(Location("Three Rivers", "MI", 2));
        trek.AddLocation(Location("Kalamazoo", "MI", 6));
        trek.SetFlag(kTrekFastest);
        trek.SetFlag(kTrekAvoidTollRoads);
        trek.SetServerLink(link.get());
        // Returns 0 when the exchange itself worked, even if the route failed: a refused ticket
        // gives 0 here and 1 from GetResult().
        return trek.Route();
    }

    // The order of these fields matters. Handlers() uses routes, pois, gate and handler, so they
    // must be built before the daemon, and being destroyed in reverse they also outlast it. The
    // link likewise goes before the configuration it was made from.
    ScriptedRoutes routes;
    PoiIndex pois;
    TicketGate gate;
    std::unique_ptr<RouteHandler> handler;
    RunningDaemon daemon;
    std::unique_ptr<ConfiguredProgram> configuration;
    std::unique_ptr<ServerLink> link;
};

TEST(RouteServer, HandsTheTripToTheRouteServiceAndSendsItsAnswerBack) {
    RouteServer server;
    CZLTrek trek;
    ASSERT_EQ(server.RouteTrip(trek), 0);
    EXPECT_EQ(server.routes.askedCities, (std::vector<std::string>{"Three Rivers", "Kalamazoo"}));
    // RouteTrip sets only the last two flags; kTrekHighlight is expected besides them.
    EXPECT_EQ(server.routes.askedFlags, kTrekHighlight | kTrekFastest | kTrekAvoidTollRoads);

    EXPECT_EQ(trek.GetResult(), 0);
    // Still two, not four: the answer replaces the locations sent rather than adding to them.
    ASSERT_EQ(trek.GetLocations().Count(), 2);
    EXPECT_EQ(trek.GetLocations().At(1)->GetStatus(), 0);
    EXPECT_EQ(trek.GetLocations().At(1)->var2.str(), "A");
    ASSERT_EQ(trek.GetLegs().Count(), 1);
    const ManeuverList& maneuvers = trek.GetLegs().Head()->GetManeuvers();
    ASSERT_EQ(maneuvers.Count(), 2);
    EXPECT_EQ(maneuvers.Head()->GetStreet().str(), "N Main St");
    // The 300 seconds of the first maneuver, read as minutes.
    EXPECT_EQ(maneuvers.Head()->GetMinutes(), 5);
    EXPECT_FLOAT_EQ(maneuvers.At(1)->GetDistance(), 0.5f);
    EXPECT_EQ(maneuvers.At(1)->GetTurnType(), 2);
    EXPECT_EQ(maneuvers.At(1)->GetShape().Count(), 1);
}

TEST(RouteServer, AnswersPoiRoutingWithTheNearestPoisAsCandidatesOfTheFirstLocation) {
    RouteServer server;
    const struct {
        int line;
        int32_t category;
        std::vector<std::string> names;
    } cases[] = {
        {__LINE__, 12, {"Inn near", "Inn farther"}},
        {__LINE__, 99, {}},  // a category the server does not know
    };
    for (const auto& c : cases) {
        // The request as the program's POI routing client makes it.
        CZLTrek trek;
        // This first location only receives the answer, as its candidates. The centre and the
        // category of the search come from the second one.
        auto placeholder = Location("Denver", "CO", kUsingPoiRouting);
        placeholder->number = 1;
        trek.AddLocation(std::move(placeholder));
        auto centre = Location("Three Rivers", "MI", kUsingPoiRouting);
        centre->number = c.category;
        centre->country = "United States";
        centre->position = LatLng(41.94, -85.63);
        trek.AddLocation(std::move(centre));
        trek.SetFlag(kTrekSingleEndPoiSearch);
        trek.SetServerLink(server.link.get());
        ASSERT_EQ(trek.Route(), 0) << "line " << c.line;

        const TrekLocation& first = *trek.GetLocations().Head();
        // Status 5 goes with candidates found, 4 with none; the exchange succeeds in both cases.
        EXPECT_EQ(first.GetStatus(), c.names.empty() ? 4 : 5) << "line " << c.line;
        std::vector<std::string> names;
        for (const Place& place : first.GetCandidates()) {
            names.push_back(place.name.str());
            EXPECT_EQ(place.iconId, 25);
        }
        // Compares the order too, so the nearest inn must come first.
        EXPECT_EQ(names, c.names) << "line " << c.line;
    }
    EXPECT_TRUE(server.routes.askedCities.empty()) << "POI routing never reaches the route service";
}

TEST(RouteServer, RequiresTicketsFromItsBrokerAndFailsTheRouteOtherwise) {
    const char* secret = "route pool secret for the tests";
    TicketSettings tickets;
    tickets.require = true;
    tickets.key = TicketKey::FromSecret(secret);
    RouteServer server(std::move(tickets));

    // The link still goes straight to the server, with no broker to issue a ticket. The handler
    // answers with a freshly reset trek, so the client sees result 1 and no legs instead of a
    // dropped connection.
    CZLTrek direct;
    ASSERT_EQ(server.RouteTrip(direct), 0);
    EXPECT_EQ(direct.GetResult(), 1);
    EXPECT_EQ(direct.GetLegs().Count(), 0);
    EXPECT_TRUE(server.routes.askedCities.empty());

    // Made again from the same secret, since the settings that held the first key were moved into
    // the server. The broker is handed its address, so it must outlive the broker.
    const auto key = TicketKey::FromSecret(secret);
    BrokerPool pool("ROUTE_POOL", 0, {{"127.0.0.1", server.daemon.Port()}});
    BackendHealth health(pool, HealthSettings{});
    health.Start();
    BrokerHandler broker(pool, health, &*key, 60);
    RunningDaemon brokerDaemon({&broker});
    server.UseBroker(brokerDaemon.Port());
    CZLTrek viaBroker;
    ASSERT_EQ(server.RouteTrip(viaBroker), 0);
    EXPECT_EQ(viaBroker.GetResult(), 0);
    EXPECT_EQ(viaBroker.GetLegs().Count(), 1);
}

TEST(RouteServer, RefusedRequestsGetAFailedRouteAndHostileOnesAClosedConnection) {
    LogCapture errors;
    RouteServer server;
    CZLTrek trek;
    trek.AddLocation(Location("Three Rivers", "MI", 2));
    // With one location and no legs, the record ends in the empty leg list: 2 bytes of class id
    // and 4 of count.
    const std::string body = Encode(trek);
    // Builds what precedes the route record: the request, with a text only if one is given, then a
    // default ticket, which this server accepts because it does not require one.
    const auto header = [](int32_t code, const char* text) {
        Request request(code, 0);
        if (text) request.SetText(text);
        return Encode(request) + Encode(Ticket());
    };
    // The first two cases can be read and are refused with an answer. The third loses 5 bytes,
    // which leaves one byte of the leg list's 6-byte header; the fourth stops inside the header.
    // The last swaps the record's class id, and its string needs an explicit length because it
    // starts with a zero byte.
    const struct {
        int line;
        std::string bytes;
        bool answered;  // false: the connection closes without an answer
    } cases[] = {
        {__LINE__, header(90, "Release 5.0;KXTP Version a0.9") + body, true},
        {__LINE__, header(91, nullptr) + body, true},
        {__LINE__, header(90, nullptr) + body.substr(0, body.size() - 5), false},
        {__LINE__, header(90, nullptr).substr(0, 20), false},
        {__LINE__, header(90, nullptr) + std::string("\x00\xcd", 2) + body.substr(2), false},  // a TrekLeg id
    };
    for (const auto& c : cases) {
        // A bare socket in place of the link, since the program's own client could not send such
        // malformed bytes.
        SocketStream stream;
        stream.SetReceiveTimeout(5);
        ASSERT_EQ(stream.OpenHost("127.0.0.1", server.daemon.Port()), 0);
        stream.Send(c.bytes.data(), static_cast<int>(c.bytes.size()));
        CZLTrek answer;
        // An answer that never comes makes LoadMe fail, so false covers a closed connection as
        // well as a timeout.
        const bool read = answer.LoadMe(stream) == 0;
        EXPECT_EQ(read, c.answered) << "line " << c.line;
        if (read) {
            EXPECT_EQ(answer.GetResult(), 1) << "line " << c.line;
        }
        // An ordinary trip after each bad request shows that the same daemon goes on serving.
        CZLTrek next;
        ASSERT_EQ(server.RouteTrip(next), 0) << "line " << c.line;
        EXPECT_EQ(next.GetResult(), 0) << "line " << c.line;
    }
}

}  // namespace
}  // namespace hodomex
