// A back-end process that is stopped (SIGSTOP) still completes TCP
// handshakes in the kernel. The broker must pass it over once it has been
// stopped for a few seconds, so that every search through the broker is
// answered by the back-end that runs, and give it its turn back once it runs
// again.
#include <gtest/gtest.h>

#include <signal.h>

#include <algorithm>
#include <chrono>
#include <memory>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "base/configured_program.h"
#include "protocol/search_client.h"
#include "protocol/server_link.h"
#include "servers/exchanges/daemon_process_for_tests.h"
#include "servers/exchanges/lakeside_inn_for_tests.h"

namespace hodomex {
namespace {

struct BrokeredSearchds {
    BrokeredSearchds() : ports{FreePort(), FreePort()}, brokerPort(FreePort()) {
        std::string error;
        if (!SaveLakesideInnData(scratch.Path("route.data"), error)) throw std::runtime_error(error);
        const std::string searchIni =
            scratch.Write("searchd.ini", "[SEARCH]\nDataFile = " + scratch.Path("route.data") + "\n");
        for (uint16_t port : ports) {
            searchds.push_back(std::make_unique<DaemonProcess>(
                SEARCHD_PATH, std::vector<std::string>{"--config", searchIni, "--port", std::to_string(port)},
                scratch.Path("searchd-" + std::to_string(port) + ".log")));
        }
        const std::string brokerIni = scratch.Write(
            "brokerd.ini", "[BROKER]\nPool1 = SEARCH_POOL\n[SEARCH_POOL]\nBrokerPort = " + std::to_string(brokerPort) +
                               "\nBackend1 = 127.0.0.1:" + std::to_string(ports[0]) +
                               "\nBackend2 = 127.0.0.1:" + std::to_string(ports[1]) + "\n");
        for (size_t i = 0; i < ports.size(); ++i) {
            if (!searchds[i]->WaitListening(ports[i])) {
                throw std::runtime_error(ReadAll(scratch.Path("searchd-" + std::to_string(ports[i]) + ".log")));
            }
        }
        brokerd = std::make_unique<DaemonProcess>(BROKERD_PATH, std::vector<std::string>{"--config", brokerIni},
                                                  scratch.Path("brokerd.log"));
        if (!brokerd->WaitListening(brokerPort)) throw std::runtime_error(ReadAll(scratch.Path("brokerd.log")));
        configuration.SetString("UseBroker", "1", "MAPD_CLIENT");
        configuration.SetString("BrokerIPName", "127.0.0.1", "MAPD_CLIENT");
        configuration.SetInt("BrokerPort", brokerPort, "MAPD_CLIENT");
    }
    // One search through the broker, as the program makes it, waiting at
    // most 5 s for the answer: the port of the back-end that answered it
    // right, or 0.
    uint16_t Search() {
        ServerLink link(configuration);
        link.SetSectionName("MAPD_CLIENT");
        if (link.Init()) return 0;
        link.SetReceiveTimeout(5);
        SearchClient client;
        client.SetServerLink(&link);
        AskForLodgingNearTheInn(client);
        if (client.SendRequest(10, 8) != 0 || client.GetResultPlaces().Count() != 1) return 0;
        return link.GetTicket().port;
    }
    std::vector<uint16_t> Searches(int count) {
        std::vector<uint16_t> answeredBy;
        for (int i = 0; i < count; ++i) answeredBy.push_back(Search());
        return answeredBy;
    }

    Scratch scratch;
    std::vector<uint16_t> ports;
    uint16_t brokerPort;
    std::vector<std::unique_ptr<DaemonProcess>> searchds;
    std::unique_ptr<DaemonProcess> brokerd;
    ConfiguredProgram configuration;
};

TEST(StoppedBackend, GetsNoTicketsWhileStoppedAndItsTurnBackOnceItRuns) {
    LogCapture quiet;
    BrokeredSearchds servers;
    const uint16_t first = servers.ports[0], second = servers.ports[1];
    EXPECT_EQ(servers.Searches(4), (std::vector<uint16_t>{first, second, first, second}));

    servers.searchds[0]->Signal(SIGSTOP);
    const auto stopped = std::chrono::steady_clock::now();
    // In the first seconds the broker may still name the stopped one: a
    // search that got its ticket is tried again with a fresh one, so every
    // search is answered by the running one, each within the 5 s it waits.
    int early = 0;
    std::chrono::steady_clock::duration slowest{};
    while (std::chrono::steady_clock::now() - stopped < std::chrono::seconds(3)) {
        const auto start = std::chrono::steady_clock::now();
        EXPECT_EQ(servers.Search(), second) << "search " << early << " after the stop";
        slowest = std::max(slowest, std::chrono::steady_clock::now() - start);
        ++early;
    }
    EXPECT_LT(slowest, std::chrono::seconds(5));
    RecordProperty("searches_after_the_stop", early);
    RecordProperty("slowest_ms", static_cast<int>(std::chrono::duration_cast<std::chrono::milliseconds>(slowest).count()));
    std::this_thread::sleep_until(stopped + std::chrono::seconds(5));
    EXPECT_EQ(servers.Searches(6), std::vector<uint16_t>(6, second));

    servers.searchds[0]->Signal(SIGCONT);
    bool backInTurn = false;
    for (int i = 0; i < 25 && !backInTurn; ++i) {
        const std::vector<uint16_t> answeredBy = servers.Searches(2);
        backInTurn = answeredBy == std::vector<uint16_t>{first, second} || answeredBy == std::vector<uint16_t>{second, first};
        if (!backInTurn) std::this_thread::sleep_for(std::chrono::milliseconds(200));
    }
    EXPECT_TRUE(backInTurn);
    EXPECT_EQ(servers.brokerd->Terminate(), 0);
    for (auto& searchd : servers.searchds) EXPECT_EQ(searchd->Terminate(), 0);
}

}  // namespace
}  // namespace hodomex
