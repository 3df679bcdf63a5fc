// The broker against the program's own ServerLink on 127.0.0.1: round-robin
// tickets that skip back-ends that refuse connections or do not answer,
// signed tickets, and the requests it does not answer.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <ctime>
#include <memory>
#include <optional>
#include <thread>
#include <string>
#include <vector>

#include "base/configured_program.h"
#include "base/log_capture.h"
#include "protocol/request.h"
#include "protocol/server_link.h"
#include "protocol/socket_stream.h"
#include "protocol/ticket.h"
#include "servers/brokerd/broker_handler.h"
#include "servers/brokerd/broker_pool.h"
#include "servers/daemon/listen_socket.h"
#include "servers/daemon/running_daemon_for_tests.h"

namespace hodomex {
namespace {

// Opening on port 0 lets the system choose a free port, so the tests depend on no fixed number.
uint16_t DeadPort() {
    ListenSocket socket;
    socket.Open("127.0.0.1", 0);
    return socket.Port();  // closed again on return: connections are refused
}

// A back-end that answers the status request (the daemon core does) and
// closes every other exchange.
class SilentHandler : public ExchangeHandler {
public:
    const char* Name() const override { return "backend"; }
    void Serve(ClientStream&, ExchangeReport&) override {}
};

struct Backends {
    explicit Backends(int count) {
        for (int i = 0; i < count; ++i) daemons.push_back(std::make_unique<RunningDaemon>(std::vector<ExchangeHandler*>{&handler}));
    }
    uint16_t Port(int i) const { return daemons.at(i)->Port(); }
    SilentHandler handler;
    std::vector<std::unique_ptr<RunningDaemon>> daemons;
};

struct Broker {
    explicit Broker(std::vector<Backend> backends, const TicketKey* key = nullptr)
        : pool("ROUTE_POOL", 0, std::move(backends)),
          health(pool, Checks()),
          handler(pool, health, key, 60),
          daemon({&handler}) {
        health.Start();
        configuration.SetString("UseBroker", "1", "TREK_CLIENT");
        configuration.SetString("BrokerIPName", "127.0.0.1", "TREK_CLIENT");
        configuration.SetInt("BrokerPort", daemon.Port(), "TREK_CLIENT");
        configuration.SetInt("ClientTimeout", 5, "TREK_CLIENT");
    }
    static HealthSettings Checks() {
        HealthSettings settings;
        settings.timeoutMs = 300;
        settings.intervalMs = 200;
        return settings;
    }
    // The ticket a client gets, or nullopt when it gets none.
    std::optional<Ticket> AskTicket() {
        ServerLink link(configuration);
        link.SetSectionName("TREK_CLIENT");
        if (link.Init() || link.LocateServer()) return std::nullopt;
        return link.GetTicket();
    }
    // The ports of the next `count` tickets (0 for none).
    std::vector<uint16_t> TicketPorts(int count) {
        std::vector<uint16_t> ports;
        for (int i = 0; i < count; ++i) {
            const std::optional<Ticket> ticket = AskTicket();
            ports.push_back(ticket ? ticket->port : 0);
        }
        return ports;
    }
    // Asks until the tickets name only `port` (0: no tickets at all), for
    // up to five seconds; true when they came to.
    bool TicketsComeToName(uint16_t port) {
        for (int i = 0; i < 50; ++i) {
            const std::vector<uint16_t> ports = TicketPorts(4);
            if (std::all_of(ports.begin(), ports.end(), [&](uint16_t p) { return p == port; })) return true;
            std::this_thread::sleep_for(std::chrono::milliseconds(100));
        }
        return false;
    }

    BrokerPool pool;
    BackendHealth health;
    BrokerHandler handler;
    RunningDaemon daemon;
    ConfiguredProgram configuration;
};

TEST(Broker, HandsOutBackEndsInTurnSkippingThoseThatRefuse) {
    LogCapture errors;
    Backends backends(2);
    Broker broker({{"127.0.0.1", backends.Port(0)}, {"127.0.0.1", DeadPort()}, {"127.0.0.1", backends.Port(1)}});
    EXPECT_EQ(broker.TicketPorts(4),
              (std::vector<uint16_t>{backends.Port(0), backends.Port(1), backends.Port(0), backends.Port(1)}));

    // With every back-end down the client gets no ticket and its exchange fails.
    backends.daemons.clear();
    EXPECT_TRUE(broker.TicketsComeToName(0));
}

// A back-end whose process is stopped or hung still completes TCP
// handshakes in the kernel (here: a port that listens but never accepts),
// so only an answer tells that it serves.
TEST(Broker, PassesOverABackEndThatAcceptsButDoesNotAnswerUntilItAnswersAgain) {
    LogCapture errors;
    Backends serving(1);
    ListenSocket hung;
    ASSERT_TRUE(hung.Open("127.0.0.1", 0));
    const uint16_t hungPort = hung.Port();
    Broker broker({{"127.0.0.1", serving.Port(0)}, {"127.0.0.1", hungPort}});
    EXPECT_EQ(broker.TicketPorts(4), std::vector<uint16_t>(4, serving.Port(0)));
    const std::vector<std::string> lines = errors.Messages();
    EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
        return line.find("back-end 127.0.0.1:" + std::to_string(hungPort) + " gives no status answer") !=
               std::string::npos;
    }));

    // The same port served again: it gets its turn back.
    hung.Close();
    SilentHandler handler;
    DaemonSettings settings = RunningDaemon::TestSettings();
    settings.port = hungPort;
    RunningDaemon again({&handler}, settings);
    bool alternates = false;
    for (int i = 0; i < 50 && !alternates; ++i) {
        const std::vector<uint16_t> ports = broker.TicketPorts(2);
        alternates = std::count(ports.begin(), ports.end(), hungPort) == 1 &&
                     std::count(ports.begin(), ports.end(), serving.Port(0)) == 1;
        if (!alternates) std::this_thread::sleep_for(std::chrono::milliseconds(100));
    }
    EXPECT_TRUE(alternates);
}

TEST(Broker, SignsTicketsThatItsBackEndsAdmitForALimitedTime) {
    Backends backend(1);
    const auto key = TicketKey::FromSecret("a shared secret for tests only");
    Broker broker({{"127.0.0.1", backend.Port(0)}}, &*key);
    const std::optional<Ticket> ticket = broker.AskTicket();
    ASSERT_TRUE(ticket);
    const time_t now = time(nullptr);
    EXPECT_EQ(key->Check(*ticket, backend.Port(0), now, 60), TicketKey::Verdict::Valid);
    EXPECT_EQ(key->Check(*ticket, backend.Port(0), now + 120, 60), TicketKey::Verdict::Expired);
}

TEST(Broker, ClosesWithoutATicketOnOtherRequestsAndOtherVersions) {
    Backends backend(1);
    Broker broker({{"127.0.0.1", backend.Port(0)}});
    LogCapture errors;
    const struct {
        int line;
        int32_t code;
        const char* text;  // null: the normal version text
    } cases[] = {
        {__LINE__, 90, nullptr},
        {__LINE__, 10, nullptr},
        {__LINE__, 30, "Release 6.4.1;KXTP Version a1.00"},
    };
    for (const auto& c : cases) {
        SocketStream stream;
        stream.SetReceiveTimeout(5);
        ASSERT_EQ(stream.OpenHost("127.0.0.1", broker.daemon.Port()), 0);
        Request request(c.code, 0);
        if (c.text) request.SetText(c.text);
        ASSERT_EQ(request.SaveMe(stream), 0);
        Ticket ticket;
        EXPECT_EQ(ticket.LoadMe(stream), 1) << "line " << c.line;
        EXPECT_FALSE(stream.TimedOut()) << "line " << c.line;
    }
    // A well-formed request still gets its ticket afterwards.
    EXPECT_TRUE(broker.AskTicket());
}

// Covers two complete pools, then configurations that must each be rejected.
TEST(BrokerPools, ReadFromTheConfiguration) {
    ConfiguredProgram good;
    good.SetString("Pool1", "ROUTE_POOL", "BROKER");
    good.SetString("Pool2", "SEARCH_POOL", "BROKER");
    good.SetString("BrokerPort", "7001", "ROUTE_POOL");
    good.SetString("Backend1", "127.0.0.1:7101", "ROUTE_POOL");
    good.SetString("Backend2", "route2:7102", "ROUTE_POOL");
    good.SetString("BrokerPort", "7003", "SEARCH_POOL");
    good.SetString("Backend1", "127.0.0.1:7301", "SEARCH_POOL");
    std::vector<BrokerPool> pools;
    std::string error;
    ASSERT_TRUE(ReadBrokerPools(good, pools, error)) << error;
    ASSERT_EQ(pools.size(), 2u);
    EXPECT_EQ(pools[0].BrokerPort(), 7001);
    ASSERT_EQ(pools[0].Backends().size(), 2u);
    // Back-ends keep the order of their numbers, so index 1 is Backend2.
    EXPECT_EQ(pools[0].Backends()[1].host, "route2");
    EXPECT_EQ(pools[0].Backends()[1].port, 7102);
    EXPECT_EQ(pools[1].BrokerPort(), 7003);

    // Each row spoils one thing: no port, no back-end, no colon, a port above 65535, an empty
    // host. A null leaves that key out of the configuration.
    const struct {
        int line;
        const char* port;
        const char* backend;
    } bad[] = {
        {__LINE__, nullptr, "127.0.0.1:7101"},
        {__LINE__, "7001", nullptr},
        {__LINE__, "7001", "127.0.0.1"},
        {__LINE__, "7001", "127.0.0.1:70000"},
        {__LINE__, "7001", ":7101"},
    };
    for (const auto& c : bad) {
        ConfiguredProgram configuration;
        configuration.SetString("Pool1", "P", "BROKER");
        if (c.port) configuration.SetString("BrokerPort", c.port, "P");
        if (c.backend) configuration.SetString("Backend1", c.backend, "P");
        EXPECT_FALSE(ReadBrokerPools(configuration, pools, error)) << "line " << c.line;
    }
    // Without Pool1 the list ends before it starts, and that counts as an error rather than as an
    // empty success.
    ConfiguredProgram empty;
    EXPECT_FALSE(ReadBrokerPools(empty, pools, error));
}

}  // namespace
}  // namespace hodomex
