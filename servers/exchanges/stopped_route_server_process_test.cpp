// Two routed processes behind brokerd, and one of them stopped (SIGSTOP):
// the broker keeps naming it for up to about 1.5 s, and a stopped process
// still completes connections in the kernel. Every trip asked in the first
// seconds after the stop, through the program's route exchange, must still
// be answered right within 5 s: the exchange that got the stopped server's
// ticket is tried once more with a fresh one.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <vector>

#include "base/configured_program.h"
#include "protocol/server_link.h"
#include "protocol/trek.h"
#include "servers/exchanges/daemon_process_for_tests.h"
#include "servers/routed/test_town_for_tests.h"
#include "servers/routing/route_data_file.h"

namespace hodomex {
namespace {

struct BrokeredRouteds {
    BrokeredRouteds() : ports{FreePort(), FreePort()}, brokerPort(FreePort()) {
        std::string error;
        if (!routing::SaveRouteData(test_town::MakeTown(), scratch.Path("route.data"), error)) {
            throw std::runtime_error(error);
        }
        const std::string routedIni = scratch.Write(
            "routed.ini", "[ROUTE]\nDataFile = " + scratch.Path("route.data") + "\n[DAEMON]\nThreads = 2\n");
        for (uint16_t port : ports) {
            routeds.push_back(std::make_unique<DaemonProcess>(
                ROUTED_PATH, std::vector<std::string>{"--config", routedIni, "--port", std::to_string(port)},
                scratch.Path("routed-" + std::to_string(port) + ".log")));
        }
        const std::string brokerIni = scratch.Write(
            "brokerd.ini", "[BROKER]\nPool1 = ROUTE_POOL\n[ROUTE_POOL]\nBrokerPort = " + std::to_string(brokerPort) +
                               "\nBackend1 = 127.0.0.1:" + std::to_string(ports[0]) +
                               "\nBackend2 = 127.0.0.1:" + std::to_string(ports[1]) + "\n");
        for (size_t i = 0; i < ports.size(); ++i) {
            if (!routeds[i]->WaitListening(ports[i])) {
                throw std::runtime_error(ReadAll(scratch.Path("routed-" + std::to_string(ports[i]) + ".log")));
            }
        }
        brokerd = std::make_unique<DaemonProcess>(BROKERD_PATH, std::vector<std::string>{"--config", brokerIni},
                                                  scratch.Path("brokerd.log"));
        if (!brokerd->WaitListening(brokerPort)) throw std::runtime_error(ReadAll(scratch.Path("brokerd.log")));
        // The program's route connection; its full time-out is longer than
        // the bound, so that only a retry can keep a trip within it.
        configuration.SetString("UseBroker", "1", "TREK_CLIENT");
        configuration.SetString("BrokerIPName", "127.0.0.1", "TREK_CLIENT");
        configuration.SetInt("BrokerPort", brokerPort, "TREK_CLIENT");
        configuration.SetInt("ClientTimeout", 10, "TREK_CLIENT");
    }

    struct Trip {
        bool answeredRight = false;
        double seconds = 0;
    };
    // One trip from Three Rivers to Centreville as the program asks it.
    Trip PlanTrip() {
        const auto start = std::chrono::steady_clock::now();
        ServerLink link(configuration);
        link.SetSectionName("TREK_CLIENT");
        link.SetReceiveTimeout(10);
        Trip trip;
        if (link.Init() == 0) {
            CZLTrek trek;
            for (const char* city : {"Three Rivers", "Centreville"}) {
                auto location = std::make_unique<TrekLocation>();
                location->city = city;
                location->state = "MI";
                location->country = "US";
                location->SetUsing(6);
                trek.AddLocation(std::move(location));
            }
            trek.SetFlag(kTrekFastest);
            trek.SetServerLink(&link);
            trip.answeredRight = trek.Route() == 0 && trek.GetResult() == 0 && trek.GetLegs().Count() == 1 &&
                                 trek.GetLegs().Head()->GetManeuvers().Count() > 2;
        }
        trip.seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
        return trip;
    }

    Scratch scratch{"hodomex-stopped-routed-"};
    std::vector<uint16_t> ports;
    uint16_t brokerPort;
    std::vector<std::unique_ptr<DaemonProcess>> routeds;
    std::unique_ptr<DaemonProcess> brokerd;
    ConfiguredProgram configuration;
};

TEST(StoppedRouteServer, EveryTripInTheFirstSecondsAfterTheStopIsAnsweredWithinFiveSeconds) {
    BrokeredRouteds servers;
    LogCapture log;  // after the configuration, which sets the log's file
    for (int i = 0; i < 2; ++i) ASSERT_TRUE(servers.PlanTrip().answeredRight) << "before the stop";

    servers.routeds[0]->Signal(SIGSTOP);
    const auto stopped = std::chrono::steady_clock::now();
    int trips = 0;
    double slowest = 0;
    // Trips one after another for 4 s after the stop, and at least 4: the
    // first ones get the stopped server's ticket.
    while (trips < 4 || std::chrono::steady_clock::now() - stopped < std::chrono::seconds(4)) {
        const BrokeredRouteds::Trip trip = servers.PlanTrip();
        ++trips;
        slowest = std::max(slowest, trip.seconds);
        EXPECT_TRUE(trip.answeredRight) << "trip " << trips;
        EXPECT_LT(trip.seconds, 5.0) << "trip " << trips;
    }
    servers.routeds[0]->Signal(SIGCONT);
    RecordProperty("trips", trips);
    RecordProperty("slowest_ms", static_cast<int>(slowest * 1000));
    // The first trip after the stop went to the stopped server and was
    // tried again, once.
    int retries = 0;
    for (const std::string& message : log.Messages()) {
        if (message.find("TREK_CLIENT exchange tried again with a fresh ticket: no answer from 127.0.0.1:" +
                         std::to_string(servers.ports[0])) != std::string::npos) {
            ++retries;
        }
    }
    EXPECT_GE(retries, 1);
    EXPECT_EQ(servers.brokerd->Terminate(), 0);
    for (auto& routed : servers.routeds) EXPECT_EQ(routed->Terminate(), 0);
}

}  // namespace
}  // namespace hodomex
