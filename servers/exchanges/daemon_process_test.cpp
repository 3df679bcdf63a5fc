// The daemons as the processes a site runs: started with an INI file and
// command-line settings, serving the program's clients on 127.0.0.1, and
// stopping cleanly (exit code 0) on SIGTERM.
#include <gtest/gtest.h>

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "base/configured_program.h"
#include "base/log_capture.h"
#include "protocol/search_client.h"
#include "protocol/server_link.h"
#include "protocol/socket_stream.h"
#include "protocol/trek.h"
#include "servers/daemon/listen_socket.h"
#include "servers/exchanges/daemon_process_for_tests.h"
#include "servers/exchanges/lakeside_inn_for_tests.h"
#include "servers/routing/route_data.h"
#include "servers/routing/route_data_file.h"
#include "servers/routed/test_town_for_tests.h"

namespace hodomex {
namespace {

TEST(DaemonProcess, SearchdServesTheDataFileAndStopsOnSigterm) {
    // Declared before the daemon, so it is destroyed after it: a test that fails half-way kills
    // the process first and only then removes the folder with its files.
    Scratch scratch;
    std::string error;
    ASSERT_TRUE(SaveLakesideInnData(scratch.Path("route.data"), error)) << error;
    const std::string ini = scratch.Write("searchd.ini", "[SEARCH]\nDataFile = " + scratch.Path("route.data") +
                                                             "\n[DAEMON]\nThreads = 2\n");
    const uint16_t port = FreePort();
    // The settings come from both sources at once: the data file and thread count from the INI
    // file, the port from the command line.
    DaemonProcess searchd(SEARCHD_PATH, {"--config", ini, "--port", std::to_string(port)}, scratch.Path("log"));
    ASSERT_TRUE(searchd.WaitListening(port)) << ReadAll(scratch.Path("log"));

    ConfiguredProgram configuration;
    // The section given here must be the one the link is told to use below, or the link would not
    // find this address and port.
    configuration.SetString("ServerIPName", "127.0.0.1", "MAPD_CLIENT");
    configuration.SetInt("ServerPort", port, "MAPD_CLIENT");
    ServerLink link(configuration);
    link.SetSectionName("MAPD_CLIENT");
    ASSERT_EQ(link.Init(), 0);
    // Bounds each wait for the daemon, so one that accepts but never answers fails the test
    // instead of hanging it.
    link.SetReceiveTimeout(5);
    SearchClient client;
    client.SetServerLink(&link);
    AskForLodgingNearTheInn(client);
    ASSERT_EQ(client.SendRequest(10, 8), 0) << client.GetResultText();
    // An ASSERT, because the next line dereferences the head of the list, which an empty result
    // would not have.
    ASSERT_EQ(client.GetResultPlaces().Count(), 1);
    EXPECT_EQ(client.GetResultPlaces().Head()->name.str(), "Lakeside Inn");

    // The log is read only after the process has ended, as its closing line with the count of
    // exchanges is written while it stops.
    EXPECT_EQ(searchd.Terminate(), 0);
    const std::string log = ReadAll(scratch.Path("log"));
    EXPECT_NE(log.find("search 127.0.0.1:"), std::string::npos) << log;
    // One exchange, although WaitListening connected as well: a connection that closes without
    // sending a request is not counted.
    EXPECT_NE(log.find("stopped after 1 exchanges"), std::string::npos) << log;
}

TEST(DaemonProcess, RoutedRoutesOverTheDataFileAndStopsOnSigterm) {
    Scratch scratch;
    std::string error;
    // The town is built in the test but reaches the daemon only through the saved file, so writing
    // and reading the format are both exercised.
    ASSERT_TRUE(routing::SaveRouteData(test_town::MakeTown(), scratch.Path("route.data"), error)) << error;
    const std::string ini =
        scratch.Write("routed.ini", "[ROUTE]\nDataFile = " + scratch.Path("route.data") + "\n[DAEMON]\nThreads = 2\n");
    const uint16_t port = FreePort();
    DaemonProcess routed(ROUTED_PATH, {"--config", ini, "--port", std::to_string(port)}, scratch.Path("log"));
    ASSERT_TRUE(routed.WaitListening(port)) << ReadAll(scratch.Path("log"));

    ConfiguredProgram configuration;
    configuration.SetString("ServerIPName", "127.0.0.1", "TREK_CLIENT");
    configuration.SetInt("ServerPort", port, "TREK_CLIENT");
    ServerLink link(configuration);
    link.SetSectionName("TREK_CLIENT");
    ASSERT_EQ(link.Init(), 0);
    link.SetReceiveTimeout(5);
    CZLTrek trek;
    for (const char* city : {"Three Rivers", "Centreville"}) {
        // A new object on each pass, since AddLocation takes over its ownership.
        auto location = std::make_unique<TrekLocation>();
        location->city = city;
        location->state = "MI";
        location->country = "US";
        location->SetUsing(6);
        trek.AddLocation(std::move(location));
    }
    trek.SetFlag(kTrekFastest);
    trek.SetServerLink(&link);
    // The call's own answer and the result held by the trek are checked apart; the log line "route
    // result 0" below then shows the daemon's view of the same route.
    ASSERT_EQ(trek.Route(), 0);
    EXPECT_EQ(trek.GetResult(), 0);
    // Two locations make one leg. This too must stop the test on failure, because the leg is
    // dereferenced next.
    ASSERT_EQ(trek.GetLegs().Count(), 1);
    EXPECT_GT(trek.GetLegs().Head()->GetManeuvers().Count(), 2);

    EXPECT_EQ(routed.Terminate(), 0);
    const std::string log = ReadAll(scratch.Path("log"));
    EXPECT_NE(log.find("route 127.0.0.1:"), std::string::npos) << log;
    EXPECT_NE(log.find("route result 0"), std::string::npos) << log;
    EXPECT_NE(log.find("stopped after 1 exchanges"), std::string::npos) << log;
}

TEST(DaemonProcess, BrokerdHandsOutTicketsAndStopsOnSigterm) {
    Scratch scratch;
    // Its back-end: a broker's own port answers the status request as well.
    const uint16_t backendPort = FreePort();
    // Backend1 is there to complete the pool's settings. The link below asks only the other broker
    // for a server, so nothing in this test is sent on to port 1.
    const std::string backendIni = scratch.Write(
        "backend.ini", "[BROKER]\nPool1 = OTHER_POOL\n[OTHER_POOL]\nBrokerPort = " + std::to_string(backendPort) +
                           "\nBackend1 = 127.0.0.1:1\n");
    DaemonProcess backend(BROKERD_PATH, {"--config", backendIni}, scratch.Path("backend-log"));
    // The back-end has to be listening before the broker starts, so that the broker finds it
    // answering from its first try on.
    ASSERT_TRUE(backend.WaitListening(backendPort)) << ReadAll(scratch.Path("backend-log"));
    const uint16_t port = FreePort();
    const std::string ini = scratch.Write(
        "brokerd.ini", "[BROKER]\nPool1 = ROUTE_POOL\n[ROUTE_POOL]\nBrokerPort = " + std::to_string(port) +
                           "\nBackend1 = 127.0.0.1:" + std::to_string(backendPort) + "\n");
    DaemonProcess brokerd(BROKERD_PATH, {"--config", ini}, scratch.Path("log"));
    ASSERT_TRUE(brokerd.WaitListening(port)) << ReadAll(scratch.Path("log"));

    // The link is given only the broker's address. It can learn the back-end's port from nowhere
    // but the ticket, which is what the check on the ticket's port relies on.
    ConfiguredProgram configuration;
    configuration.SetString("UseBroker", "1", "TREK_CLIENT");
    configuration.SetString("BrokerIPName", "127.0.0.1", "TREK_CLIENT");
    configuration.SetInt("BrokerPort", port, "TREK_CLIENT");
    ServerLink link(configuration);
    link.SetSectionName("TREK_CLIENT");
    ASSERT_EQ(link.Init(), 0);
    link.SetReceiveTimeout(5);
    ASSERT_EQ(link.LocateServer(), 0);
    EXPECT_EQ(link.GetTicket().port, backendPort);
    // The broker goes first, so its back-end is still up for as long as it runs.
    EXPECT_EQ(brokerd.Terminate(), 0);
    EXPECT_EQ(backend.Terminate(), 0);
}

TEST(DaemonProcess, RefusesToStartWithoutItsSettings) {
    Scratch scratch;
    const struct {
        // The line of the table entry, put in the failure message because the cases share one
        // EXPECT.
        int line;
        const char* program;
        std::string ini;
    } cases[] = {
        {__LINE__, SEARCHD_PATH, "[DAEMON]\nThreads = 2\n"},                          // no data file
        {__LINE__, SEARCHD_PATH, "[SEARCH]\nDataFile = /nonexistent/route.data\n"},
        {__LINE__, SEARCHD_PATH, "[SEARCH]\nDataFile = x\n[TICKETS]\nRequireTicket = 1\n"},  // no secret
        {__LINE__, BROKERD_PATH, "[BROKER]\nPool1 = P\n"},                            // pool without port
        {__LINE__, ROUTED_PATH, "[DAEMON]\nThreads = 2\n"},                           // no data file
        {__LINE__, ROUTED_PATH, "[ROUTE]\nDataFile = /nonexistent/route.data\n"},
    };
    for (const auto& c : cases) {
        const std::string ini = scratch.Write("daemon.ini", c.ini);
        // Each pass reuses the same INI and log names. That works because the process is gone by
        // the end of the pass, and the log is opened for writing afresh, so a failure message
        // shows only its own case's output.
        DaemonProcess daemon(c.program, {"--config", ini, "--port", std::to_string(FreePort())}, scratch.Path("log"));
        // Exactly 1 is asked for, not just any failure: 127 would mean the program could not be
        // run, 128 or more that a signal ended it (139 for signal 11), and -1 that it was still
        // running after 30 seconds, as a daemon that had accepted the settings would be.
        EXPECT_EQ(daemon.WaitExit(), 1) << "line " << c.line << ": " << ReadAll(scratch.Path("log"));
    }
}

}  // namespace
}  // namespace hodomex
