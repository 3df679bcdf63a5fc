// The search server against the program's own SearchClient on 127.0.0.1:
// spatial searches around one position and around many points, the return
// codes of refused requests, tickets through the broker, and hostile or
// truncated records that close only their own connection.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>

#include <memory>
#include <string>
#include <vector>

#include "base/configured_program.h"
#include "base/log_capture.h"
#include "base/memory_stream.h"
#include "protocol/lat_lng_array.h"
#include "protocol/protocol_version.h"
#include "protocol/request.h"
#include "protocol/response.h"
#include "protocol/search_client.h"
#include "protocol/server_link.h"
#include "protocol/socket_stream.h"
#include "protocol/ticket.h"
#include "protocol/trovanel.h"
#include "servers/brokerd/broker_handler.h"
#include "servers/daemon/client_stream.h"
#include "servers/daemon/running_daemon_for_tests.h"
#include "servers/poi/poi_index.h"
#include "servers/searchd/search_handler.h"

namespace hodomex {
namespace {

// About 1/69 degree of latitude is a mile.
constexpr double kMile = 1.0 / 69.09;

Place Poi(const char* name, double lat, double lng) {
    Place place;
    place.name = name;
    place.position = LatLng(lat, lng);
    place.address1 = "1 Main St";
    place.city = "Three Rivers";
    place.state = "MI";
    place.phone = "269-555-0100";
    return place;
}

// Distances run north or south of 41.94, -85.63 along one meridian, so miles follow from latitude
// alone. The places are added out of distance order, so a nearest-first answer must come from the
// search and not from insertion.
PoiIndex FixturePois() {
    PoiIndex index;
    const double lat = 41.94, lng = -85.63;
    index.Add(Poi("Inn five", lat + 5 * kMile, lng), "lodging");
    index.Add(Poi("Inn one", lat + 1 * kMile, lng), "lodging");
    index.Add(Poi("Inn two", lat - 2 * kMile, lng), "lodging");
    index.Add(Poi("Inn far", lat + 30 * kMile, lng), "lodging");
    index.Add(Poi("Fuel half", lat + 0.5 * kMile, lng), "fuel");
    // Around a second point, 2 degrees east.
    index.Add(Poi("East inn", lat + 0.2 * kMile, lng + 2), "lodging");
    return index;
}

// One server with its client. The order of the members matters: the handler refers to pois, names
// and gate, and the daemon to the handler, so these are declared first and destroyed last. The
// limits are small enough to be reached: a radius of 500 exceeds the 100 miles, and four inns
// exceed the 3 results.
struct SearchServer {
    explicit SearchServer(TicketSettings tickets = {})
        : pois(FixturePois()),
          gate(std::move(tickets)),
          names(&names_config),
          handler(pois, names, gate, SearchHandler::Limits{100, 3}),
          daemon({&handler}) {
        names_config.SetString("GAS", "fuel", "DISPLAY_TYPES");
        // The port is known only once the daemon has been constructed, so the gate and the client
        // configuration get it here.
        gate.SetOwnPort(daemon.Port());
        client_config.SetString("ServerIPName", "127.0.0.1", "MAPD_CLIENT");
        client_config.SetInt("ServerPort", daemon.Port(), "MAPD_CLIENT");
        link = std::make_unique<ServerLink>(client_config);
        link->SetSectionName("MAPD_CLIENT");
        link->Init();
        link->SetReceiveTimeout(5);
        client.SetServerLink(link.get());
    }
    std::vector<std::string> ResultNames() {
        std::vector<std::string> result;
        for (const Place& place : client.GetResultPlaces()) result.push_back(place.name.str());
        return result;
    }

    PoiIndex pois;
    ConfiguredProgram names_config;
    TicketGate gate;
    DisplayTypeNames names;
    SearchHandler handler;
    RunningDaemon daemon;
    ConfiguredProgram client_config;
    std::unique_ptr<ServerLink> link;
    SearchClient client;
};

TEST(SearchServer, FindsTheRequestedTypesWithinTheRadiusNearestFirst) {
    SearchServer server;
    server.client.SetSearchPosition(LatLng(41.94, -85.63));
    server.client.SetSearchRadius(10);
    server.client.SetResultLimit(100);
    server.client.AddDisptype(std::make_unique<Disptype>("LODGING", 25, 1));
    ASSERT_EQ(server.client.SendRequest(10, 8), 0) << server.client.GetResultText();
    // Three of the four inns are within 10 miles; the server keeps at most 3.
    EXPECT_EQ(server.ResultNames(), (std::vector<std::string>{"Inn one", "Inn two", "Inn five"}));
    const Place& first = *server.client.GetResultPlaces().Head();
    // The icon is the value of the Disptype that matched, carried through query.kinds.
    EXPECT_EQ(first.iconId, 25);
    EXPECT_EQ(first.city.str(), "Three Rivers");
    EXPECT_EQ(first.phone.str(), "269-555-0100");
    // value holds the distance in miles from the search position; Inn one was placed 1 * kMile
    // north.
    EXPECT_NEAR(first.value, 1.0, 0.01);

    // A display type mapped to another category, a switched-off one ignored.
    server.client.AddDisptype(std::make_unique<Disptype>("LODGING", 25, 0));
    server.client.AddDisptype(std::make_unique<Disptype>("GAS", 7, 1));
    // Inn one and Inn two also lie within 3 miles, so their absence shows that flag 0 took lodging
    // out; GAS reaches Fuel half through the fixture's mapping to fuel.
    server.client.SetSearchRadius(3);
    ASSERT_EQ(server.client.SendRequest(10, 8), 0);
    EXPECT_EQ(server.ResultNames(), (std::vector<std::string>{"Fuel half"}));
    EXPECT_EQ(server.client.GetResultPlaces().Head()->iconId, 7);
}

TEST(SearchServer, SearchesAroundEveryPointOfTheArray) {
    SearchServer server;
    CZLLatLngArray points;
    points.AddPosition(LatLng(41.94, -85.63));
    points.AddPosition(LatLng(41.94, -83.63));
    server.client.SetExtraRecord(&points);
    // At 1.5 miles Inn one (1 mile) is in and Inn two (2 miles) is out around the first point;
    // East inn is 0.2 miles from the second.
    server.client.SetSearchRadius(1.5);
    server.client.AddDisptype(std::make_unique<Disptype>("LODGING", 25, 1));
    // The parameter 776 is 0x308, which holds the 0x100 and 0x08 bits, so Serve takes its points
    // from the array and ignores the record's own position.
    ASSERT_EQ(server.client.SendRequest(10, 776), 0) << server.client.GetResultText();
    // The results of both points are merged by distance: 0.2 miles comes before 1, although its
    // point was added second.
    EXPECT_EQ(server.ResultNames(), (std::vector<std::string>{"East inn", "Inn one"}));
}

TEST(SearchServer, AnswersBadRequestsWithTheirReturnCodes) {
    SearchServer server;
    server.client.AddDisptype(std::make_unique<Disptype>("LODGING", 25, 1));
    server.client.SetSearchPosition(LatLng(41.94, -85.63));
    // Each row departs in one value from 10, 8, 5, 10, a request within the server's rules, so the
    // refusal has one cause. line names the row in a failure message.
    const struct {
        int line;
        int32_t code, parameter;
        float radius;
        int32_t limit;
    } cases[] = {
        {__LINE__, 10, 0, 5, 10},       // not a spatial search
        {__LINE__, 11, 8, 5, 10},       // another request code
        {__LINE__, 10, 8, -1, 10},      // negative radius
        {__LINE__, 10, 8, 500, 10},     // beyond the server's limit
        {__LINE__, 10, 8, 5, -3},       // negative result limit
    };
    for (const auto& c : cases) {
        server.client.SetSearchRadius(c.radius);
        server.client.SetResultLimit(c.limit);
        // SendRequest returns 1 when the answer carries a nonzero return code; the code itself is
        // in the Response.
        EXPECT_EQ(server.client.SendRequest(c.code, c.parameter), 1) << "line " << c.line;
        EXPECT_EQ(server.client.GetResponse().returnCode, 1200) << "line " << c.line;
        EXPECT_EQ(server.client.GetResultText().str(), "Request Failed: error performing spatial search");
    }

    // A version text the server does not accept: 1000.
    SocketStream stream;
    stream.SetReceiveTimeout(5);
    ASSERT_EQ(stream.OpenHost("127.0.0.1", server.daemon.Port()), 0);
    Request request(10, 8);
    request.SetText("Release 7.0;KXTP Version b2.00");
    // SaveMe returns 0 on success, so the chain is 0 only if all three records were sent; a
    // failure stops it there.
    ASSERT_EQ(request.SaveMe(stream) || Ticket().SaveMe(stream) || Trovanel().SaveMe(stream), 0);
    Response response;
    ASSERT_EQ(response.LoadMe(stream), 0);
    EXPECT_EQ(response.returnCode, 1000);
}

TicketSettings RequiredTickets(const char* secret) {
    TicketSettings settings;
    settings.require = true;
    settings.key = TicketKey::FromSecret(secret);
    return settings;
}

TEST(SearchServer, RequiresTicketsFromItsBroker) {
    // The server's gate and the second broker below derive their keys from this one text; the
    // match is what lets the ticket through.
    const char* secret = "search pool secret, tests only";
    SearchServer server(RequiredTickets(secret));
    server.client.SetSearchRadius(10);
    server.client.AddDisptype(std::make_unique<Disptype>("LODGING", 25, 1));
    server.client.SetSearchPosition(LatLng(41.94, -85.63));

    // Straight to the server, without a broker's ticket: 1500.
    EXPECT_EQ(server.client.SendRequest(10, 8), 1);
    EXPECT_EQ(server.client.GetResponse().returnCode, 1500);
    EXPECT_EQ(server.client.GetResultText().str(), "Request Failed: Invalid or Expired Ticket");

    // Through a broker that signs with another secret: 1500 too.
    const auto wrongKey = TicketKey::FromSecret("not the search pool secret");
    BrokerPool wrongPool("SEARCH_POOL", 0, {{"127.0.0.1", server.daemon.Port()}});
    BackendHealth wrongHealth(wrongPool, HealthSettings{});
    BrokerHandler wrongBroker(wrongPool, wrongHealth, &*wrongKey, 60);
    // Through the pool's own broker: served.
    const auto key = TicketKey::FromSecret(secret);
    BrokerPool pool("SEARCH_POOL", 0, {{"127.0.0.1", server.daemon.Port()}});
    BackendHealth health(pool, HealthSettings{});
    health.Start();
    BrokerHandler broker(pool, health, &*key, 60);
    // Port(0) belongs to the first handler in the list and Port(1) to the second, which the pairs
    // below rely on.
    RunningDaemon brokers({&wrongBroker, &broker});

    for (const auto& [port, served] : {std::pair{brokers.Port(0), false}, std::pair{brokers.Port(1), true}}) {
        // A fresh configuration and link for each broker send the same client through a different
        // port; the search settings made above stay in place.
        ConfiguredProgram viaBroker;
        viaBroker.SetString("UseBroker", "1", "MAPD_CLIENT");
        viaBroker.SetString("BrokerIPName", "127.0.0.1", "MAPD_CLIENT");
        viaBroker.SetInt("BrokerPort", port, "MAPD_CLIENT");
        ServerLink link(viaBroker);
        link.SetSectionName("MAPD_CLIENT");
        ASSERT_EQ(link.Init(), 0);
        link.SetReceiveTimeout(5);
        server.client.SetServerLink(&link);
        EXPECT_EQ(server.client.SendRequest(10, 8), served ? 0 : 1) << "broker port " << port;
        EXPECT_EQ(server.client.GetResponse().returnCode, served ? 0 : 1500);
        if (served) {
            EXPECT_EQ(server.ResultNames().size(), 3u);
        }
    }
    // The client still points at the last loop's link, which no longer exists; the server's own
    // link is declared before the client and outlives it.
    server.client.SetServerLink(server.link.get());
}

// The encoded form of a record, as a string the cases can cut, join and patch byte by byte.
std::string Bytes(const Object& record) { return Encode(record); }

// Sends raw bytes to the server, optionally ending its side of the
// connection, and hands back a stream to read the answer from.
std::unique_ptr<SocketStream> SendRaw(uint16_t port, const std::string& bytes, bool endInput) {
    const int fd = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in where{};
    where.sin_family = AF_INET;
    where.sin_port = htons(port);
    where.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    // The caller must check for null before reading an answer.
    if (connect(fd, reinterpret_cast<sockaddr*>(&where), sizeof where) != 0) return nullptr;
    auto stream = std::make_unique<SocketStream>();
    stream->AttachSocket(fd);
    stream->SetReceiveTimeout(5);
    stream->Send(bytes.data(), static_cast<int>(bytes.size()));
    // Closes only the sending half: the server sees the end of input, while its answer could still
    // be read.
    if (endInput) shutdown(fd, SHUT_WR);
    return stream;
}

TEST(SearchServer, HostileOrTruncatedRecordsCloseOnlyTheirConnection) {
    LogCapture errors;
    SearchServer server;
    // Bit 0x100 in 776 makes the server expect points after the search record, so the cases can
    // break off at any of the records. An empty Ticket will do, since this server is not set to
    // require tickets.
    const std::string header = Bytes(Request(10, 776)) + Bytes(Ticket());
    Trovanel search;
    search.searchRadius = 5;
    const std::string body = Bytes(search);
    CZLLatLngArray points;
    points.AddPosition(LatLng(41.94, -85.63));
    const std::string array = Bytes(points);

    std::string hugeCount = array;
    // Bytes 2 to 5 hold the count, most significant first: 00 00 00 01 for the one point becomes
    // 7f 00 00 01.
    hugeCount[2] = 0x7f;  // count 0x7f000001: far above any sane number of points
    std::string endlessText = body.substr(0, 6) + std::string(1 << 20, 'x');  // version text with no end

    const struct {
        int line;
        std::string bytes;
        bool endInput;  // false: the client stays silent, the server's time-out ends it
    } cases[] = {
        {__LINE__, header.substr(0, 10), true},
        {__LINE__, header + body.substr(0, body.size() / 2), true},
        {__LINE__, header + body, false},  // the points never come
        {__LINE__, header + body + array.substr(0, array.size() - 3), true},
        {__LINE__, header + body + hugeCount, true},
        {__LINE__, header + endlessText, false},
        {__LINE__, std::string("\x00\x32\x00\x00\x00\x10", 6) + header, true},  // not a Request at all
    };
    for (const auto& c : cases) {
        std::unique_ptr<SocketStream> stream = SendRaw(server.daemon.Port(), c.bytes, c.endInput);
        ASSERT_TRUE(stream);
        Response response;
        // 1 means no Response could be read: unreadable records end the connection unanswered.
        EXPECT_EQ(response.LoadMe(*stream), 1) << "line " << c.line;
        // For the silent rows this also requires the server's time-out to run out before the
        // client's receive time-out.
        EXPECT_FALSE(stream->TimedOut()) << "line " << c.line << ": the server must close, not hang";

        // The server goes on serving others.
        server.client.SetSearchRadius(10);
        server.client.SetSearchPosition(LatLng(41.94, -85.63));
        server.client.AddDisptype(std::make_unique<Disptype>("LODGING", 25, 1));
        EXPECT_EQ(server.client.SendRequest(10, 8), 0) << "line " << c.line;
    }
}

}  // namespace
}  // namespace hodomex
