// Whole requests against route servers that misbehave: none listening, one
// that closes before or half-way through its answer, answers garbage or a
// record of another class, never answers, or answers correctly but one byte
// at a time. Every request still writes the whole page behind one header,
// with the failed-route condition for every fault and the results for the
// slow but correct server.
#include <gtest/gtest.h>

#include <unistd.h>

#include <functional>
#include <string>

#include "driver/request_fixture_for_tests.h"
#include "driver/trip_application.h"
#include "protocol/loopback_server_for_tests.h"
#include "protocol/request.h"
#include "protocol/response.h"
#include "protocol/ticket.h"
#include "protocol/trek.h"
#include "base/memory_stream.h"

namespace hodomex {
namespace {

using RouteServerFaults = RequestFixture;

CZLTrek GoodAnswer() {
    CZLTrek trek;
    trek.SetResult(0);
    for (int i = 0; i < 2; ++i) {
        auto location = std::make_unique<TrekLocation>();
        location->SetStatus(0);
        location->var2 = "A";
        trek.AddLocation(std::move(location));
    }
    auto leg = std::make_unique<TrekLeg>();
    auto maneuver = std::make_unique<CZLManeuver>();
    maneuver->SetTurnType(8);
    maneuver->SetDirection(1);
    maneuver->SetStreet("Main St");
    maneuver->SetSeconds(600);
    leg->GetManeuvers().Append(std::move(maneuver));
    trek.GetLegs().Append(std::move(leg));
    return trek;
}

void Send(SocketStream& peer, const std::string& bytes) {
    peer.Write(bytes.data(), static_cast<int>(bytes.size()));
    peer.Flush();
}

TEST_F(RouteServerFaults, EveryFaultStillWritesTheFailedRoutePage) {
    WriteFile("pages/trip.html",
              "<!$GEO_IF results>\nresults\n<!$GEO_IF END>\n"
              "<!$GEO_IF addr2addrFailed>\nfailed\n<!$GEO_IF END>\n"
              "end of page\n");
    const std::string good = Encode(GoodAnswer());
    struct Case {
        const char* what;
        // Runs once the request was read; null: no server listens.
        std::function<void(SocketStream&)> answer;
        const char* page;
    };
    const Case cases[] = {
        {"nothing listens", nullptr, "failed\n"},
        {"closes without an answer", [](SocketStream&) {}, "failed\n"},
        {"closes half-way through the record", [&](SocketStream& peer) { Send(peer, good.substr(0, good.size() / 2)); },
         "failed\n"},
        {"answers garbage", [](SocketStream& peer) { Send(peer, std::string(300, '\xff')); }, "failed\n"},
        {"answers a record of another class", [](SocketStream& peer) { Send(peer, Encode(Response())); },
         "failed\n"},
        {"never answers (bounded by the time-out)", [](SocketStream& peer) {
             char c;
             peer.Read(&c, 1);
         },
         "failed\n"},
        {"answers one byte at a time", [&](SocketStream& peer) {
             for (char c : good) {
                 peer.Write(&c, 1);
                 peer.Flush();
                 usleep(200);
             }
         },
         "results\n"},
    };
    for (const Case& c : cases) {
        auto server = c.answer ? std::make_unique<LoopbackServer>([&c](SocketStream& peer) {
            Request request;
            Ticket ticket;
            CZLTrek trek;
            if (request.LoadMe(peer) || ticket.LoadMe(peer) || trek.LoadMe(peer)) return;
            c.answer(peer);
        })
                               : nullptr;
        const uint16_t port = server ? server->Port() : LoopbackServer::ClosedPort();
        WriteFile("kxhodomex.ini", "[PARSER]\nHTMLPath = pages\nVerboseLevel = 0\n[TREK_CLIENT]\n"
                                   "ServerIPName = 127.0.0.1\nClientTimeout = 1\nServerPort = " +
                                       std::to_string(port) + "\n");
        Get("link=trip&CITY_ORIGIN=Boston&STATE_ORIGIN=MA&CITY_DESTINATION=Providence&STATE_DESTINATION=RI");
        std::string output;
        {
            TripApplication application;
            testing::internal::CaptureStdout();
            application.Run();
            output = testing::internal::GetCapturedStdout();
        }
        server.reset();
        const std::string header = "Content-type: text/html\n\n\n";
        ASSERT_EQ(output.substr(0, header.size()), header) << c.what;
        // The page, then only the empty lines of its end.
        const std::string page = std::string(c.page) + "end of page\n";
        EXPECT_EQ(output.substr(header.size(), page.size()), page) << c.what;
        EXPECT_EQ(output.find_first_not_of('\n', header.size() + page.size()), std::string::npos) << c.what;
    }
}

}  // namespace
}  // namespace hodomex
