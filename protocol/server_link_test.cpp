// Exchanges with small servers on 127.0.0.1: a broker issuing a ticket, a
// search server answering with a Response, a route server answering with
// the route record, and servers that misbehave.
#include "protocol/server_link.h"

#include <gtest/gtest.h>

#include <chrono>

#include <string>

#include "base/configured_program.h"
#include "base/log_capture.h"
#include "base/memory_stream.h"
#include "protocol/loopback_server_for_tests.h"
#include "protocol/protocol_version.h"
#include "protocol/sample_records_for_tests.h"
#include "protocol/search_client.h"

namespace hodomex {
namespace {

using Messages = std::vector<std::string>;

// What a server saw of one exchange.
struct Seen {
    Request request;
    Ticket ticket;
    // Starts as failed, so a test that expects 0 also fails when no client ever reached the
    // server.
    int headerRead = 1;
};

// Sets no UseBroker key, so Init takes the direct branch and reads the server's host and port.
void ConfigureDirect(ConfiguredProgram& config, const char* section, uint16_t port) {
    config.SetString("ServerIPName", "127.0.0.1", section);
    config.SetInt("ServerPort", port, section);
    config.SetInt("ClientTimeout", 5, section);
}

// Leaves out the server's host and port, which Init does not read when a broker is used; they come
// with the ticket.
void ConfigureBroker(ConfiguredProgram& config, const char* section, uint16_t port) {
    config.SetInt("UseBroker", 1, section);
    config.SetString("BrokerIPName", "127.0.0.1", section);
    config.SetInt("BrokerPort", port, section);
    config.SetInt("ClientTimeout", 5, section);
}

// A search server answering every search with `answer`.
LoopbackServer::Handler SearchServer(Seen& seen, Response answer, std::string extra = "") {
    // The handler keeps a reference to seen, which must outlive the server, but its own copies of
    // the answer and the extra bytes.
    return [&seen, answer, extra](SocketStream& peer) {
        seen.headerRead = seen.request.LoadMe(peer) || seen.ticket.LoadMe(peer);
        Trovanel search;
        // Without a complete request no answer is sent, so the client's SendRequest fails instead
        // of hiding the problem.
        if (seen.headerRead || search.LoadMe(peer)) return;
        ScopedBuffering buffering(peer);
        answer.SaveMe(peer);
        peer.Write(extra.data(), static_cast<int>(extra.size()));
    };
}

// Init goes on after a missing setting, so each link logs both its host and its port. The first
// link has no UseBroker key in its section and takes the direct branch; the second takes the
// broker branch.
TEST(ServerLinkInit, MissingSettingsAreEachLogged) {
    ConfiguredProgram config;
    config.SetInt("UseBroker", 1, "BROKERED");
    LogCapture log;
    ServerLink direct(config);
    direct.SetSectionName("NOWHERE");
    EXPECT_EQ(direct.Init(), 1);
    ServerLink brokered(config);
    brokered.SetSectionName("BROKERED");
    EXPECT_EQ(brokered.Init(), 1);
    EXPECT_EQ(log.Messages(), (Messages{"Error getting ServerIPName from config file",
                                        "Error getting ServerPort from config file",
                                        "Error getting BrokerIPName from config file",
                                        "Error getting Broker port from config file"}));
    ConfiguredProgram good;
    ConfigureDirect(good, "MAPD_CLIENT", 4000);
    ServerLink link(good);
    link.SetSectionName("MAPD_CLIENT");
    EXPECT_EQ(link.Init(), 0);
    // The 5 comes from ClientTimeout, which Init hands to the stream.
    EXPECT_EQ(link.GetReceiveTimeout(), 5);
}

// Runs a whole search without a broker and checks both ends: what the server received and what the
// client made of the answer.
TEST(SearchClient, DirectExchangeSendsTicketNumberZeroAndReadsThePlaces) {
    Seen seen;
    Response answer = samples::SampleResponse();
    // With return code 0 and no position change, SendRequest answers 0 and leaves the map centre
    // and zoom level alone.
    answer.returnCode = 0;
    answer.positionChanged = 0;
    LoopbackServer server(SearchServer(seen, answer));
    SearchClient client;
    ConfigureDirect(client.GetConfiguration(), "MAPD_CLIENT", server.Port());
    // The link refers to the client's own configuration. SearchClient declares configuration_
    // ahead of ownedPrimary_, so the owned link is destroyed first.
    auto link = std::make_unique<ServerLink>(client.GetConfiguration());
    link->SetSectionName("MAPD_CLIENT");
    ASSERT_EQ(link->Init(), 0);
    client.SetOwnedServerLink(std::move(link));
    // The link is already set, so SetClientId passes the id on to it. In the request text the
    // semicolon arrives as a question mark.
    client.SetClientId("trip;planner");
    samples::FillTrovanel(client);

    LogCapture log;
    // Code 10 is 8 + 2 and has neither bit 4 nor bit 16, so the request goes over the primary
    // connection. Parameter 8 lacks bit 0x100, so no extra record is sent.
    EXPECT_EQ(client.SendRequest(SearchClient::kSearchRequestCode, 8), 0);
    EXPECT_TRUE(log.Messages().empty());
    ASSERT_EQ(seen.headerRead, 0);
    EXPECT_EQ(seen.request.GetCode(), 10);
    EXPECT_EQ(seen.request.GetParameter(), 8);
    EXPECT_EQ(seen.request.GetText().str(), std::string("trip?planner|") + kProtocolVersion);
    EXPECT_EQ(seen.ticket.number, 0);
    EXPECT_EQ(seen.ticket.host.str(), "127.0.0.1");
    EXPECT_EQ(seen.ticket.port, server.Port());
    // The places follow the framed part of the Response, so finding one shows that reading went on
    // past the size given in the frame.
    ASSERT_EQ(client.GetResultPlaces().Count(), 1);
    EXPECT_EQ(client.GetResultPlaces().Head()->name.str(), "found");
    EXPECT_TRUE(client.GetResultText().IsEmpty());
}

// Two servers play the broker and the search server. The client knows only the broker's port and
// has to find the search server through the ticket.
TEST(SearchClient, BrokerTicketIsPassedOnToTheServer) {
    Seen seen;
    Response answer;
    LoopbackServer server(SearchServer(seen, answer));
    Request brokerSaw;
    LoopbackServer broker([&brokerSaw, &server](SocketStream& peer) {
        if (brokerSaw.LoadMe(peer)) return;
        Ticket ticket = samples::SampleTicket();
        // The search server's port is known only at run time, so it replaces the one in the sample
        // ticket.
        ticket.port = server.Port();
        ticket.SaveMe(peer);
    });
    SearchClient client;
    ConfigureBroker(client.GetConfiguration(), "MAPD_CLIENT", broker.Port());
    // Declared after the client because it refers to the client's configuration; it is destroyed
    // first, and the client does not own it.
    ServerLink link(client.GetConfiguration());
    link.SetSectionName("MAPD_CLIENT");
    ASSERT_EQ(link.Init(), 0);
    client.SetServerLink(&link);
    client.SetClientId("web");

    EXPECT_EQ(client.SendRequest(SearchClient::kSearchRequestCode, 8), 0);
    EXPECT_EQ(brokerSaw.GetCode(), 30);
    // LocateServer builds a request of its own for the broker, so the id set on the client does
    // not get into it.
    EXPECT_EQ(brokerSaw.GetText().str(), kProtocolVersion) << "the broker sees no client id";
    ASSERT_EQ(seen.headerRead, 0);
    EXPECT_EQ(seen.ticket.number, 77) << "the broker's ticket number is kept";
    // Checks a second field too, to show that the ticket is passed on as a whole and not just its
    // number.
    EXPECT_EQ(seen.ticket.word2, -2);
    EXPECT_EQ(seen.request.GetText().str(), std::string("web|") + kProtocolVersion);
}

// Without a ticket the exchange ends at once, even though a working server is configured in the
// same section.
TEST(SearchClient, BrokerDownMeansNoServerContact) {
    Seen seen;
    LoopbackServer server(SearchServer(seen, Response()));
    SearchClient client;
    ConfigureBroker(client.GetConfiguration(), "MAPD_CLIENT", LoopbackServer::ClosedPort());
    // These two settings would lead to the running server, so a fallback to the direct way would
    // show up in the count of accepted connections.
    client.GetConfiguration().SetString("ServerIPName", "127.0.0.1", "MAPD_CLIENT");
    client.GetConfiguration().SetInt("ServerPort", server.Port(), "MAPD_CLIENT");
    ServerLink link(client.GetConfiguration());
    link.SetSectionName("MAPD_CLIENT");
    ASSERT_EQ(link.Init(), 0);
    client.SetServerLink(&link);
    LogCapture log;
    EXPECT_EQ(client.SendRequest(SearchClient::kSearchRequestCode, 8), 1);
    EXPECT_EQ(server.Accepted(), 0);
    // One message means one attempt: LocateServer failed, ticketTaken_ stayed false and Exchange
    // did not try again.
    ASSERT_EQ(log.Messages().size(), 1u);
    // A result of 0 from rfind with start 0 means the message begins with this text; what follows
    // the comma is left open.
    EXPECT_EQ(log.Messages()[0].rfind("Can't connect to server: 127.0.0.1, ", 0), 0u);
}

struct ReturnCodeCase {
    int32_t code;
    const char* text;
};

// Covers a code with a text of its own and one that falls back to the general text. SendRequest
// takes over the position after it has handled the return code, so the map moves although the
// result is 1.
TEST(SearchClient, ServerErrorsBecomeResultTextsAndPositionChangesStillApply) {
    for (const ReturnCodeCase& c : {ReturnCodeCase{1500, "Request Failed: Invalid or Expired Ticket"},
                                    ReturnCodeCase{42, "Request Failed: unknown return code from server"}}) {
        Seen seen;
        Response answer;
        answer.returnCode = c.code;
        answer.positionChanged = 1;
        // Both values are whole numbers of 1/10,000 degree, 405000 and -742500, so they come back
        // from the wire unchanged and can be compared exactly.
        answer.position = LatLng(40.5, -74.25);
        answer.zoomLevel = 9;
        LoopbackServer server(SearchServer(seen, answer));
        SearchClient client;
        ConfigureDirect(client.GetConfiguration(), "MAPD_CLIENT", server.Port());
        ServerLink link(client.GetConfiguration());
        link.SetSectionName("MAPD_CLIENT");
        ASSERT_EQ(link.Init(), 0);
        client.SetServerLink(&link);
        EXPECT_EQ(client.SendRequest(SearchClient::kSearchRequestCode, 8), 1) << c.code;
        EXPECT_EQ(client.GetResultText().str(), c.text);
        EXPECT_EQ(client.mapCentre, LatLng(40.5, -74.25));
        EXPECT_EQ(client.zoomLevel, 9);
    }
}

TEST(SearchClient, ExtraRecordFollowsTheSearchRecord) {
    CZLLatLngArray points;
    points.AddPosition(LatLng(41.5, -73.5));
    CZLLatLngArray received;
    LoopbackServer server([&received](SocketStream& peer) {
        Request request;
        Ticket ticket;
        Trovanel search;
        // The reads follow the order in which the client writes. If the extra record did not
        // arrive, no Response would be sent and the search would fail.
        if (request.LoadMe(peer) || ticket.LoadMe(peer) || search.LoadMe(peer) || received.LoadMe(peer)) return;
        Response().SaveMe(peer);
    });
    SearchClient client;
    ConfigureDirect(client.GetConfiguration(), "MAPD_CLIENT", server.Port());
    ServerLink link(client.GetConfiguration());
    link.SetSectionName("MAPD_CLIENT");
    ASSERT_EQ(link.Init(), 0);
    client.SetServerLink(&link);
    client.SetExtraRecord(&points);
    // 776 is 512 + 256 + 8, so it contains kExtraRecordBit (256), which makes SendRequest append
    // the points after the search record.
    EXPECT_EQ(client.SendRequest(SearchClient::kSearchRequestCode, 776), 0);
    EXPECT_TRUE(received.IsEqual(points));
}

struct Misbehaviour {
    const char* what;
    std::function<void(SocketStream&)> answer;  // after the whole request was read
    int timeout;
    int result;
    Messages messages;  // of one attempt
    // Null means that no second attempt is expected. An empty text stands for a closed connection,
    // any other for a time-out, and is the end of the logged line.
    const char* retriedFor = nullptr;  // why a second attempt is made, after the peer
};

// Each server takes the whole request and then misbehaves in its own way. The test compares the
// complete log, so it also fixes the order of the messages and the number of attempts.
TEST(SearchClient, MisbehavingServers) {
    const std::string response = Encode(Response());
    // The silent server waits in Read, which keeps the connection open so that the client runs
    // into its time-out. Twelve bytes are enough for the header but end inside the data. The 100
    // surplus bytes stay unread, and the search succeeds.
    const std::vector<Misbehaviour> cases = {
        {"never answers", [](SocketStream& peer) { char c; peer.Read(&c, 1); }, 1, 1,
         {"error reading.", "can't read Response header"}, " within 1 second"},
        {"closes half-way through the record",
         [response](SocketStream& peer) { peer.Write(response.data(), 12); }, 5, 1, {"can't read Response data"}, ""},
        {"sends more than asked",
         [response](SocketStream& peer) {
             const std::string more = response + std::string(100, 'x');
             peer.Write(more.data(), static_cast<int>(more.size()));
         },
         5, 0, {}},
    };
    for (const Misbehaviour& c : cases) {
        // The handler runs once for each connection and behaves the same both times, so the second
        // attempt fails like the first.
        LoopbackServer server([&c](SocketStream& peer) {
            Request request;
            Ticket ticket;
            Trovanel search;
            if (request.LoadMe(peer) || ticket.LoadMe(peer) || search.LoadMe(peer)) return;
            c.answer(peer);
        }, 2);
        SearchClient client;
        ConfigureDirect(client.GetConfiguration(), "MAPD_CLIENT", server.Port());
        ServerLink link(client.GetConfiguration());
        link.SetSectionName("MAPD_CLIENT");
        ASSERT_EQ(link.Init(), 0);
        // Set after Init, which has just stored 5 from the configuration. For the silent server it
        // is 1, and as the smaller of 1 and the default retry time-out of 2 it holds for both
        // attempts.
        link.SetReceiveTimeout(c.timeout);
        client.SetServerLink(&link);
        LogCapture log;
        EXPECT_EQ(client.SendRequest(SearchClient::kSearchRequestCode, 8), c.result) << c.what;
        // A search that timed out or lost its connection is tried once
        // more, and fails the same way again.
        Messages expected = c.messages;
        if (c.retriedFor) {
            const std::string peer = "127.0.0.1:" + std::to_string(server.Port());
            const std::string why = c.retriedFor[0] ? "no answer from " : "the connection was closed by ";
            // The silent server's log thus has five lines: two from the first attempt, this one,
            // and the same two again. The server that closes half-way gives three.
            expected.push_back("MAPD_CLIENT exchange tried again with a fresh ticket: " + why + peer + c.retriedFor);
            expected.insert(expected.end(), c.messages.begin(), c.messages.end());
        }
        EXPECT_EQ(log.Messages(), expected) << c.what;
        EXPECT_EQ(server.Accepted(), c.retriedFor ? 2 : 1) << c.what;
    }
}

// The client sends a route record with one location, and the server's answer, a different record,
// takes its place in the same object.
TEST(Route, AnswerReplacesTheRequestRecord) {
    CZLTrek serverSaw;
    Seen seen;
    LoopbackServer server([&serverSaw, &seen](SocketStream& peer) {
        seen.headerRead = seen.request.LoadMe(peer) || seen.ticket.LoadMe(peer);
        if (seen.headerRead || serverSaw.LoadMe(peer)) return;
        CZLTrek answer = samples::Trek();
        answer.SetResult(0);
        // A status set on the server's side, which the client can have got only from the answer.
        answer.GetLocations().Head()->SetStatus(11);
        answer.SaveMe(peer);
    });
    ConfiguredProgram config;
    ConfigureDirect(config, "TREK_CLIENT", server.Port());
    ServerLink link(config);
    link.SetSectionName("TREK_CLIENT");
    ASSERT_EQ(link.Init(), 0);
    link.SetClientId("trip");

    CZLTrek trek;
    trek.SetRegion("US");
    auto origin = std::make_unique<TrekLocation>();
    origin->city = "Albany";
    trek.AddLocation(std::move(origin));
    trek.SetServerLink(&link);
    ASSERT_EQ(trek.Route(), 0);
    EXPECT_EQ(seen.request.GetCode(), 90);
    EXPECT_EQ(seen.request.GetText().str(), std::string("trip|") + kProtocolVersion);
    EXPECT_EQ(serverSaw.GetLocations().Head()->city.str(), "Albany");
    // One location was added before the call, so a count of 2 shows that the answer's list
    // replaced the old one and was not appended to it.
    EXPECT_EQ(trek.GetLocations().Count(), 2);
    EXPECT_EQ(trek.GetLocations().Head()->GetStatus(), 11);
    EXPECT_EQ(trek.GetLegs().Head()->GetManeuvers().Count(), 2);
}

// Without a broker LocateServer succeeds from the configuration alone, so ticketTaken_ is set and
// the refused connection counts as a lost server. A broker that is down, in contrast, brings no
// second attempt.
TEST(Route, UnreachableServerFails) {
    ConfiguredProgram config;
    ConfigureDirect(config, "TREK_CLIENT", LoopbackServer::ClosedPort());
    ServerLink link(config);
    link.SetSectionName("TREK_CLIENT");
    ASSERT_EQ(link.Init(), 0);
    LogCapture log;
    CZLTrek trek;
    EXPECT_EQ(trek.Route(), 1) << "no connection set";
    trek.SetServerLink(&link);
    EXPECT_EQ(trek.Route(), 1);
    // A refused connection is tried once more, as the broker may not know
    // yet that the server is gone.
    ASSERT_EQ(log.Messages().size(), 3u);
    // The retry line stands between the failures of the two attempts. These make up the three
    // messages, so the call without a connection logged nothing.
    EXPECT_NE(log.Messages()[1].find("TREK_CLIENT exchange tried again with a fresh ticket: cannot connect to"),
              std::string::npos)
        << log.Messages()[1];
}

// The route exchange is tried once more when the server gives no answer or
// drops the connection, but not when it answered, even with a failed route.
TEST(Route, TriedOnceMoreWhenTheServerGivesNoAnswerButNotWhenItAnswers) {
    enum class First { NoAnswer, Closes, FailedRoute, Garbage };
    const struct {
        const char* what;
        First first;
        int connections;
    } cases[] = {
        {"no answer within the retry time-out", First::NoAnswer, 2},
        {"closes before answering", First::Closes, 2},
        {"answers a failed route", First::FailedRoute, 1},
        {"answers garbage", First::Garbage, 1},
    };
    for (const auto& c : cases) {
        // Counts the connections handled. Only the first one misbehaves; a second attempt gets a
        // good route.
        int handled = 0;
        LoopbackServer server(
            [&](SocketStream& peer) {
                const bool first = handled++ == 0;
                Request request;
                Ticket ticket;
                CZLTrek asked;
                if (request.LoadMe(peer) || ticket.LoadMe(peer) || asked.LoadMe(peer)) return;
                // The second attempt carries the same request.
                EXPECT_EQ(asked.GetLocations().Head()->city.str(), "Albany") << c.what;
                CZLTrek answer = samples::Trek();
                answer.SetResult(0);
                if (first && c.first == First::NoAnswer) {
                    char byte;
                    // Holds the connection open without sending a byte, so the client meets its
                    // time-out and not a closed connection.
                    peer.Read(&byte, 1);  // until the client gives up
                    return;
                }
                if (first && c.first == First::Closes) return;
                if (first && c.first == First::Garbage) {
                    // Bytes do arrive, so the connection itself has not failed. The client cannot
                    // read them as a route, and Exchange returns the failure without a second
                    // attempt.
                    const std::string garbage(100, '\xff');
                    peer.Write(garbage.data(), static_cast<int>(garbage.size()));
                    peer.Flush();
                    return;
                }
                // The other first-connection cases have returned by now, so this marks the failed
                // route only.
                if (first) answer.SetResult(1);
                answer.SaveMe(peer);
            },
            2);
        ConfiguredProgram config;
        ConfigureDirect(config, "TREK_CLIENT", server.Port());
        config.SetInt("ClientTimeout", 5, "TREK_CLIENT");
        // The first attempt waits the smaller of 1 and 5 seconds, so the silent server costs about
        // one second instead of five.
        config.SetInt("RetryReceiveTimeout", 1, "TREK_CLIENT");
        ServerLink link(config);
        link.SetSectionName("TREK_CLIENT");
        ASSERT_EQ(link.Init(), 0);
        LogCapture log;
        CZLTrek trek;
        auto origin = std::make_unique<TrekLocation>();
        origin->city = "Albany";
        trek.AddLocation(std::move(origin));
        trek.SetServerLink(&link);
        const auto start = std::chrono::steady_clock::now();
        const int routed = trek.Route();
        const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        EXPECT_EQ(handled, c.connections) << c.what;
        // Exchange shortens the time-out for the first attempt and must put it back, with or
        // without a second attempt.
        EXPECT_EQ(link.GetReceiveTimeout(), 5) << c.what << ": the full time-out is kept";
        if (c.connections == 2) {
            EXPECT_EQ(routed, 0) << c.what;
            EXPECT_EQ(trek.GetResult(), 0) << c.what;
            // One second of waiting plus a quick second attempt fits well within 3 seconds;
            // waiting out the full 5 seconds would not.
            EXPECT_LT(seconds, 3.0) << c.what;
            bool logged = false;
            // The failed attempt may log lines of its own, so the retry line is searched for in
            // all messages and not expected at a fixed place.
            for (const std::string& message : log.Messages()) {
                logged = logged || message.find("TREK_CLIENT exchange tried again with a fresh ticket") != std::string::npos;
            }
            EXPECT_TRUE(logged) << c.what;
        } else if (c.first == First::FailedRoute) {
            // Route answers 0 because the exchange worked; that no route was found is told by the
            // record's own result.
            EXPECT_EQ(routed, 0) << c.what;
            EXPECT_EQ(trek.GetResult(), 1) << c.what;
        } else {
            // Only the garbage case gets here: one connection, and an answer that could not be
            // read.
            EXPECT_EQ(routed, 1) << c.what;
        }
    }
}

}  // namespace
}  // namespace hodomex
