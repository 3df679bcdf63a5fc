// The daemon core under slow and idle clients: hundreds of connections from
// other addresses that send a byte now and then, or nothing, must neither
// hold up the program's own clients nor be closed while within their
// deadline; the connection caps refuse only past their bounds, with a line
// in the error log.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <netinet/in.h>
#include <poll.h>
#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "base/log_capture.h"
#include "protocol/request.h"
#include "protocol/socket_stream.h"
#include "servers/daemon/running_daemon_for_tests.h"

namespace hodomex {
namespace {

class EchoHandler : public ExchangeHandler {
public:
    const char* Name() const override { return "echo"; }
    void Serve(ClientStream& stream, ExchangeReport& report) override {
        Request request;
        if (request.LoadMe(stream)) return;
        report.code = request.GetCode();
        request.SaveMe(stream);
        report.outcome = "echoed";
    }
};

// A connection to the daemon from a source address of the loopback's
// 127.0.0.0/8 (host order), or -1.
int ConnectFrom(uint32_t source, uint16_t port) {
    const int fd = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (fd < 0) return -1;
    sockaddr_in from{};
    from.sin_family = AF_INET;
    from.sin_addr.s_addr = htonl(source);
    sockaddr_in to{};
    to.sin_family = AF_INET;
    to.sin_port = htons(port);
    to.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    if (bind(fd, reinterpret_cast<sockaddr*>(&from), sizeof from) != 0 ||
        connect(fd, reinterpret_cast<sockaddr*>(&to), sizeof to) != 0) {
        close(fd);
        return -1;
    }
    return fd;
}

// Whether the daemon has closed the connection (or reset it): a read that
// does not wait finds the end.
bool ClosedByServer(int fd) {
    pollfd entry{fd, POLLIN, 0};
    if (poll(&entry, 1, 0) == 0) return false;
    char byte;
    return recv(fd, &byte, 1, MSG_DONTWAIT) <= 0;
}

// The start of a Request header whose text never ends: a byte now and then
// keeps it coming, never whole.
const std::string kEndlessHeader("\x00\x1e\x00\x00\x00\x40", 6);

bool EchoExchange(uint16_t port, int32_t code) {
    SocketStream stream;
    stream.SetReceiveTimeout(5);
    if (stream.OpenHost("127.0.0.1", port)) return false;
    const Request request(code, 7);
    Request answer;
    return request.SaveMe(stream) == 0 && answer.LoadMe(stream) == 0 && answer.GetCode() == code;
}

// Three hundred slow clients, one address each from 127.0.0.2 up, half of
// them sending a byte every 200 ms and half silent after their first bytes,
// while the program's client on 127.0.0.1 makes its exchanges one after
// another. The daemon runs with its default settings (8 workers, 10 s for
// a request to arrive).
TEST(SlowClients, HundredsOfSlowConnectionsHoldUpNoneOfTheNormalExchanges) {
    constexpr int kSlow = 300;
    constexpr int kNormal = 40;
    EchoHandler handler;
    DaemonSettings settings;
    RunningDaemon daemon({&handler}, settings);

    std::vector<int> slow;
    for (int i = 0; i < kSlow; ++i) {
        const int fd = ConnectFrom((127u << 24) + 2 + static_cast<uint32_t>(i), daemon.Port());
        ASSERT_GE(fd, 0) << "slow connection " << i;
        ASSERT_EQ(send(fd, kEndlessHeader.data(), kEndlessHeader.size(), MSG_NOSIGNAL), 6);
        slow.push_back(fd);
    }
    std::atomic<bool> done{false};
    std::thread dripper([&] {
        while (!done) {
            for (size_t i = 0; i < slow.size(); i += 2) send(slow[i], "a", 1, MSG_NOSIGNAL | MSG_DONTWAIT);
            std::this_thread::sleep_for(std::chrono::milliseconds(200));
        }
    });

    int answered = 0;
    for (int i = 0; i < kNormal; ++i) answered += EchoExchange(daemon.Port(), 1000 + i) ? 1 : 0;
    done = true;
    dripper.join();
    EXPECT_EQ(answered, kNormal);

    const int closed = static_cast<int>(std::count_if(slow.begin(), slow.end(), ClosedByServer));
    EXPECT_EQ(closed, 0) << "slow connections are held until their deadline";
    for (int fd : slow) close(fd);
    EXPECT_EQ(daemon.StopAndJoin(), 0);
}

TEST(SlowClients, ATrickleCannotStretchTheRequestDeadline) {
    LogCapture errors;
    EchoHandler handler;
    DaemonSettings settings = RunningDaemon::TestSettings();
    settings.limits.requestSeconds = 1;
    settings.limits.exchangeSeconds = 30;
    RunningDaemon daemon({&handler}, settings);
    const int fd = ConnectFrom((127u << 24) + 2, daemon.Port());
    ASSERT_GE(fd, 0);
    ASSERT_EQ(send(fd, kEndlessHeader.data(), kEndlessHeader.size(), MSG_NOSIGNAL), 6);
    // A byte every 100 ms, far within any time-out per receive, for up to
    // 5 s: the daemon must close it after its one second.
    bool closed = false;
    for (int i = 0; i < 50 && !closed; ++i) {
        std::this_thread::sleep_for(std::chrono::milliseconds(100));
        closed = ClosedByServer(fd) || send(fd, "a", 1, MSG_NOSIGNAL) != 1;
    }
    EXPECT_TRUE(closed);
    close(fd);
    EXPECT_TRUE(EchoExchange(daemon.Port(), 5));
}

TEST(SlowClients, ConnectionsPastACapAreRefusedWithALogLine) {
    LogCapture errors;
    EchoHandler handler;
    DaemonSettings settings = RunningDaemon::TestSettings();
    settings.limits.maxPeerConnections = 3;
    settings.limits.maxConnections = 5;
    RunningDaemon daemon({&handler}, settings);
    const uint32_t first = (127u << 24) + 2;
    const uint32_t second = (127u << 24) + 3;

    // Three from one address are held; the fourth from it is closed.
    std::vector<int> held;
    for (int i = 0; i < 3; ++i) held.push_back(ConnectFrom(first, daemon.Port()));
    const int fourth = ConnectFrom(first, daemon.Port());
    // Two from another address fill the total; one more from a third is closed.
    held.push_back(ConnectFrom(second, daemon.Port()));
    held.push_back(ConnectFrom(second, daemon.Port()));
    const int sixth = ConnectFrom((127u << 24) + 4, daemon.Port());
    for (int fd : held) ASSERT_GE(fd, 0);
    ASSERT_GE(fourth, 0);
    ASSERT_GE(sixth, 0);

    const auto closedSoon = [](int fd) {
        pollfd entry{fd, POLLIN, 0};
        char byte;
        return poll(&entry, 1, 5000) == 1 && recv(fd, &byte, 1, 0) <= 0;
    };
    EXPECT_TRUE(closedSoon(fourth));
    EXPECT_TRUE(closedSoon(sixth));
    for (int fd : held) EXPECT_FALSE(ClosedByServer(fd));

    // Once one closes, its address gets its place back.
    close(held[0]);
    close(fourth);
    close(sixth);
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int again = ConnectFrom(first, daemon.Port());
    ASSERT_GE(again, 0);
    const Request request(77, 0);
    SocketStream stream;
    stream.AttachSocket(again);
    stream.SetReceiveTimeout(5);
    Request answer;
    ASSERT_EQ(request.SaveMe(stream), 0);
    EXPECT_EQ(answer.LoadMe(stream), 0);
    EXPECT_EQ(answer.GetCode(), 77);
    for (size_t i = 1; i < held.size(); ++i) close(held[i]);

    const std::vector<std::string> lines = errors.Messages();
    const auto mentions = [&](const char* text) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    // Two refusals within a second: the first is logged at once.
    EXPECT_EQ(mentions("echo: refused a connection from 127.0.0.3"), 0);
    EXPECT_EQ(mentions("echo: refused a connection from 127.0.0.2:"), 1);
    EXPECT_EQ(mentions("3 open from that address (MaxPeerConnections)"), 1);
}

// Requests still arriving share one budget of bytes: the connection whose
// bytes would pass it is closed, the others go on.
TEST(SlowClients, RequestsArrivingShareOneBoundOfBytes) {
    EchoHandler handler;
    DaemonSettings settings = RunningDaemon::TestSettings();
    settings.limits.maxBufferedBytes = 96 * 1024;
    RunningDaemon daemon({&handler}, settings);
    const std::string part = kEndlessHeader + std::string(60 * 1024, 'a');
    const int first = ConnectFrom((127u << 24) + 2, daemon.Port());
    ASSERT_GE(first, 0);
    ASSERT_EQ(send(first, part.data(), part.size(), MSG_NOSIGNAL), static_cast<ssize_t>(part.size()));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
    const int second = ConnectFrom((127u << 24) + 3, daemon.Port());
    ASSERT_GE(second, 0);
    send(second, part.data(), part.size(), MSG_NOSIGNAL);
    pollfd entry{second, POLLIN, 0};
    char byte;
    EXPECT_TRUE(poll(&entry, 1, 5000) == 1 && recv(second, &byte, 1, 0) <= 0);
    EXPECT_FALSE(ClosedByServer(first));
    // Small requests still fit beside the first.
    EXPECT_TRUE(EchoExchange(daemon.Port(), 9));
    close(first);
    close(second);
}

}  // namespace
}  // namespace hodomex
