// The broker against the program's own ServerLink on 127.0.0.1: round-robin
// tickets that skip back-ends refusing connections, signed tickets, and the
// requests it does not answer.
#include <gtest/gtest.h>

#include <ctime>
#include <optional>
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

// Runs a whole broker in process, with a client configuration that points at it. Tickets last 60
// seconds and each probe may take 500 ms. The pool's own port is 0 because the clients are given
// the daemon's actual port instead.
struct Broker {
    explicit Broker(std::vector<Backend> backends, const TicketKey* key = nullptr)
        : pool("ROUTE_POOL", 0, std::move(backends)), handler(pool, key, 60, 500), daemon({&handler}) {
        configuration.SetString("UseBroker", "1", "TREK_CLIENT");
        configuration.SetString("BrokerIPName", "127.0.0.1", "TREK_CLIENT");
        configuration.SetInt("BrokerPort", daemon.Port(), "TREK_CLIENT");
        configuration.SetInt("ClientTimeout", 5, "TREK_CLIENT");
    }
    // The ticket a client gets, or nullopt when it gets none.
    std::optional<Ticket> AskTicket() {
        // A new link for each call means each call sends its own ticket request.
        ServerLink link(configuration);
        link.SetSectionName("TREK_CLIENT");
        // Both calls return nonzero on failure. A broker that closes without a ticket shows up as
        // a failed LocateServer.
        if (link.Init() || link.LocateServer()) return std::nullopt;
        return link.GetTicket();
    }

    // Members are initialized in this order, and it matters: the handler takes a reference to the
    // pool, the daemon takes the handler's address, and the constructor body reads the daemon's
    // port.
    BrokerPool pool;
    BrokerHandler handler;
    RunningDaemon daemon;
    ConfiguredProgram configuration;
};

TEST(Broker, HandsOutBackEndsInTurnSkippingThoseThatRefuse) {
    ListenSocket first, third;
    ASSERT_TRUE(first.Open("127.0.0.1", 0));
    ASSERT_TRUE(third.Open("127.0.0.1", 0));
    // The refusing back-end sits in the middle, so every round has to step over it.
    Broker broker({{"127.0.0.1", first.Port()}, {"127.0.0.1", DeadPort()}, {"127.0.0.1", third.Port()}});
    std::vector<uint16_t> ports;
    for (int i = 0; i < 4; ++i) {
        const std::optional<Ticket> ticket = broker.AskTicket();
        ASSERT_TRUE(ticket) << "request " << i;
        EXPECT_EQ(ticket->host.str(), "127.0.0.1");
        ports.push_back(ticket->port);
    }
    // Four requests use six turns: turn 0 gives the first, turn 1 is refused and turn 2 gives the
    // third, then turns 3 to 5 repeat this because the turn is taken modulo 3.
    EXPECT_EQ(ports, (std::vector<uint16_t>{first.Port(), third.Port(), first.Port(), third.Port()}));

    // With every back-end down the client gets no ticket and its exchange fails.
    first.Close();
    third.Close();
    LogCapture errors;
    // All three back-ends are tried once and refuse, so NextAccepting returns nothing and the
    // broker closes the connection.
    EXPECT_FALSE(broker.AskTicket());
}

TEST(Broker, SignsTicketsThatItsBackEndsAdmitForALimitedTime) {
    ListenSocket backend;
    ASSERT_TRUE(backend.Open("127.0.0.1", 0));
    const auto key = TicketKey::FromSecret("a shared secret for tests only");
    // The broker keeps only a pointer to the key inside the optional, so key is declared first and
    // outlives it.
    Broker broker({{"127.0.0.1", backend.Port()}}, &*key);
    const std::optional<Ticket> ticket = broker.AskTicket();
    ASSERT_TRUE(ticket);
    const time_t now = time(nullptr);
    EXPECT_EQ(key->Check(*ticket, backend.Port(), now, 60), TicketKey::Verdict::Valid);
    // The ticket was signed to last 60 seconds, so 120 seconds from now it is about a minute past
    // its expiry.
    EXPECT_EQ(key->Check(*ticket, backend.Port(), now + 120, 60), TicketKey::Verdict::Expired);
}

TEST(Broker, ClosesWithoutATicketOnOtherRequestsAndOtherVersions) {
    ListenSocket backend;
    ASSERT_TRUE(backend.Open("127.0.0.1", 0));
    // The one back-end is listening, so a missing ticket below can't be blamed on an empty choice
    // of back-ends.
    Broker broker({{"127.0.0.1", backend.Port()}});
    LogCapture errors;
    // The first two rows carry a code other than the ticket request's. The third has the right
    // code, 30, but a version text that is not accepted, so it gets as far as the version check.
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
        // The read must end because the broker closed the connection, not because the client's 5
        // seconds ran out.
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
