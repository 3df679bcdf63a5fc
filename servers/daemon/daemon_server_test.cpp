// The daemon core against real clients on 127.0.0.1: concurrent service,
// the bounds on slow, silent and oversized clients (each closing only its
// own connection), the exchange log line, and a clean stop.
#include <gtest/gtest.h>

#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <condition_variable>
#include <filesystem>
#include <fstream>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "base/log.h"
#include "base/log_capture.h"
#include "protocol/request.h"
#include "protocol/response.h"
#include "protocol/socket_stream.h"
#include "servers/daemon/running_daemon_for_tests.h"
#include "servers/daemon/status_request.h"

namespace hodomex {
namespace {

// Reads a Request and sends it back; optionally first waits until `gate`
// handlers are inside Serve at the same time.
class EchoHandler : public ExchangeHandler {
public:
    explicit EchoHandler(int gate = 0) : gate_(gate) {}
    const char* Name() const override { return "echo"; }
    void Serve(ClientStream& stream, ExchangeReport& report) override {
        Request request;
        if (request.LoadMe(stream)) {
            report.outcome = "unreadable";
            return;
        }
        report.code = request.GetCode();
        report.parameter = request.GetParameter();
        if (gate_ > 0) {
            std::unique_lock<std::mutex> guard(lock_);
            ++inside_;
            changed_.notify_all();
            sawAllTogether_ = changed_.wait_for(guard, std::chrono::seconds(5), [this] { return inside_ >= gate_; }) &&
                              sawAllTogether_;
        }
        request.SaveMe(stream);
        report.outcome = "echoed";
    }
    bool SawAllTogether() const { return sawAllTogether_; }

private:
    int gate_;
    std::mutex lock_;
    std::condition_variable changed_;
    int inside_ = 0;
    bool sawAllTogether_ = true;
};

// One exchange as the program's clients make it: connect, send, read back.
bool Exchange(uint16_t port, int32_t code, Request& answer) {
    SocketStream stream;
    stream.SetReceiveTimeout(10);
    if (stream.OpenHost("127.0.0.1", port)) return false;
    const Request request(code, 7);
    if (request.SaveMe(stream)) return false;
    return answer.LoadMe(stream) == 0;
}

// Waits for the peer to close; true when it did before `seconds`.
bool ServerCloses(SocketStream& stream, int seconds) {
    stream.SetReceiveTimeout(seconds);
    char byte;
    return stream.Receive(&byte, 1) == 0;
}

TEST(DaemonServer, ServesAsManyClientsAtOnceAsItHasThreads) {
    EchoHandler handler(4);
    RunningDaemon daemon({&handler});
    std::vector<std::thread> clients;
    std::atomic<int> answered{0};
    for (int i = 0; i < 4; ++i) {
        clients.emplace_back([&, i] {
            Request answer;
            if (Exchange(daemon.Port(), 100 + i, answer) && answer.GetCode() == 100 + i) ++answered;
        });
    }
    for (std::thread& client : clients) client.join();
    EXPECT_EQ(answered, 4);
    EXPECT_TRUE(handler.SawAllTogether());
    EXPECT_EQ(daemon.StopAndJoin(), 0);
    EXPECT_EQ(daemon.Server().ExchangesServed(), 4);
}

// Echoes, but holds every exchange until released.
class HeldEchoHandler : public ExchangeHandler {
public:
    const char* Name() const override { return "held"; }
    void Serve(ClientStream& stream, ExchangeReport& report) override {
        Request request;
        if (request.LoadMe(stream)) return;
        {
            std::unique_lock<std::mutex> guard(lock_);
            ++inside_;
            changed_.notify_all();
            changed_.wait_for(guard, std::chrono::seconds(10), [this] { return released_; });
        }
        request.SaveMe(stream);
        report.outcome = "echoed";
    }
    bool WaitInside(int count) {
        std::unique_lock<std::mutex> guard(lock_);
        return changed_.wait_for(guard, std::chrono::seconds(10), [&] { return inside_ >= count; });
    }
    void Release() {
        std::lock_guard<std::mutex> guard(lock_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    int inside_ = 0;
    bool released_ = false;
};

// A burst of clients beyond the threads and the queue: those that find no
// room wait in the listen backlog and are served once threads are free,
// each with its own answer, instead of being closed unanswered.
TEST(DaemonServer, ServesABurstBeyondItsQueueLateInsteadOfClosingIt) {
    LogCapture errors;
    HeldEchoHandler handler;
    DaemonSettings settings = RunningDaemon::TestSettings();
    settings.threads = 2;
    RunningDaemon daemon({&handler}, settings);
    constexpr int kClients = 24;
    std::atomic<int> answered{0};
    std::vector<std::thread> clients;
    for (int i = 0; i < kClients; ++i) {
        clients.emplace_back([&, i] {
            Request answer;
            if (Exchange(daemon.Port(), 200 + i, answer) && answer.GetCode() == 200 + i) ++answered;
        });
    }
    ASSERT_TRUE(handler.WaitInside(2));
    // Every client has connected and sent its request by now.
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    handler.Release();
    for (std::thread& client : clients) client.join();
    EXPECT_EQ(answered, kClients);
    EXPECT_EQ(daemon.StopAndJoin(), 0);
    EXPECT_EQ(daemon.Server().ExchangesServed(), kClients);
}

// The status request is answered by the event loop, not a worker: a daemon
// whose workers are all busy still answers it, and says how busy it is.
TEST(DaemonServer, AnswersTheStatusRequestItselfWhileEveryWorkerIsBusy) {
    HeldEchoHandler handler;
    DaemonSettings settings = RunningDaemon::TestSettings();
    settings.threads = 2;
    RunningDaemon daemon({&handler}, settings);
    std::vector<std::thread> clients;
    for (int i = 0; i < 3; ++i) {
        clients.emplace_back([&, i] {
            Request answer;
            Exchange(daemon.Port(), 300 + i, answer);
        });
    }
    ASSERT_TRUE(handler.WaitInside(2));
    std::this_thread::sleep_for(std::chrono::milliseconds(100));  // the third waits for a worker
    EXPECT_TRUE(AnswersStatus("127.0.0.1", daemon.Port(), 2000));

    const auto status = [&](const char* text) {
        SocketStream stream;
        stream.SetReceiveTimeout(5);
        Response response;
        Request request(kStatusRequestCode, 0);
        if (text) request.SetText(text);
        if (stream.OpenHost("127.0.0.1", daemon.Port()) || request.SaveMe(stream) || response.LoadMe(stream)) {
            response.returnCode = -1;
        }
        return response;
    };
    const Response busy = status(nullptr);
    EXPECT_EQ(busy.returnCode, 0);
    EXPECT_EQ(busy.word1, 1) << "requests waiting";
    EXPECT_EQ(busy.word2, 2) << "workers busy";
    EXPECT_EQ(busy.text1.str(), "held");
    EXPECT_EQ(status("Release 6.4.1;KXTP Version a1.00").returnCode, 1000);

    handler.Release();
    for (std::thread& client : clients) client.join();
    EXPECT_EQ(daemon.StopAndJoin(), 0);
    EXPECT_EQ(daemon.Server().ExchangesServed(), 3) << "status requests are not counted";
}

TEST(DaemonServer, BoundsEachClientWithoutHoldingUpTheOthers) {
    LogCapture errors;
    EchoHandler handler;
    DaemonSettings settings = RunningDaemon::TestSettings();
    settings.limits.requestSeconds = 1;
    settings.limits.exchangeSeconds = 2;
    settings.limits.maxBytes = 4096;
    RunningDaemon daemon({&handler}, settings);

    // Silent: connects and sends nothing.
    SocketStream silent;
    ASSERT_EQ(silent.OpenHost("127.0.0.1", daemon.Port()), 0);
    // Oversized: a request text that never ends, past the byte limit.
    SocketStream flood;
    ASSERT_EQ(flood.OpenHost("127.0.0.1", daemon.Port()), 0);
    const std::string header("\x00\x1e\x00\x00\x00\x40", 6);
    const std::string endless(8192, 'a');
    flood.Send(header.data(), static_cast<int>(header.size()));
    flood.Send(endless.data(), static_cast<int>(endless.size()));
    // Slow: a byte at a time, each within the receive time-out, past the
    // time allowed for a whole exchange.
    SocketStream slow;
    ASSERT_EQ(slow.OpenHost("127.0.0.1", daemon.Port()), 0);
    std::atomic<bool> slowClosed{false};
    std::thread dripper([&] {
        const std::string bytes = header + std::string(200, 'b');
        for (char c : bytes) {
            if (slow.Send(&c, 1) != 1) break;
            std::this_thread::sleep_for(std::chrono::milliseconds(300));
            if (slowClosed) break;
        }
    });

    // Meanwhile a well-behaved client is served.
    Request answer;
    EXPECT_TRUE(Exchange(daemon.Port(), 90, answer));
    EXPECT_EQ(answer.GetCode(), 90);

    EXPECT_TRUE(ServerCloses(silent, 5));
    EXPECT_TRUE(ServerCloses(flood, 5));
    EXPECT_TRUE(ServerCloses(slow, 5));
    slowClosed = true;
    dripper.join();

    // And the daemon still serves.
    EXPECT_TRUE(Exchange(daemon.Port(), 10, answer));
    EXPECT_EQ(daemon.StopAndJoin(), 0);
}

TEST(DaemonServer, WritesOneLinePerExchangeAndNoneForAProbe) {
    const std::string file =
        (std::filesystem::temp_directory_path() / ("hodomex-exchange-log-" + std::to_string(getpid()))).string();
    std::remove(file.c_str());
    SetLogFile(LogKind::Debug, String(file));
    {
        EchoHandler handler;
        RunningDaemon daemon({&handler});
        Request answer;
        ASSERT_TRUE(Exchange(daemon.Port(), 90, answer));
        {
            SocketStream probe;  // connects and closes at once
            ASSERT_EQ(probe.OpenHost("127.0.0.1", daemon.Port()), 0);
        }
        ASSERT_TRUE(Exchange(daemon.Port(), 10, answer));
        daemon.StopAndJoin();
    }
    SetLogFile(LogKind::Debug, "");
    std::vector<std::string> lines;
    std::ifstream in(file);
    for (std::string line; std::getline(in, line);) lines.push_back(line);
    std::remove(file.c_str());
    // A line is written once its connection is done with, which can come
    // after the next client's: the lines may arrive in either order.
    ASSERT_EQ(lines.size(), 2u);
    for (const std::string& line : lines) EXPECT_NE(line.find("echo 127.0.0.1:"), std::string::npos) << line;
    const auto holds = [&](const char* text) {
        return std::count_if(lines.begin(), lines.end(),
                             [&](const std::string& line) { return line.find(text) != std::string::npos; });
    };
    EXPECT_EQ(holds("code 90/7: echoed"), 1);
    EXPECT_EQ(holds("code 10/7: echoed"), 1);
}

// Holds its client until told to go on, then answers.
class HeldHandler : public ExchangeHandler {
public:
    const char* Name() const override { return "held"; }
    void Serve(ClientStream& stream, ExchangeReport& report) override {
        Request request;
        if (request.LoadMe(stream)) return;
        {
            std::unique_lock<std::mutex> guard(lock_);
            entered_ = true;
            changed_.notify_all();
            changed_.wait(guard, [this] { return released_; });
        }
        request.SaveMe(stream);
        report.outcome = "answered";
    }
    void WaitEntered() {
        std::unique_lock<std::mutex> guard(lock_);
        changed_.wait(guard, [this] { return entered_; });
    }
    void Release() {
        std::lock_guard<std::mutex> guard(lock_);
        released_ = true;
        changed_.notify_all();
    }

private:
    std::mutex lock_;
    std::condition_variable changed_;
    bool entered_ = false;
    bool released_ = false;
};

TEST(DaemonServer, StopClosesThePortsAndFinishesTheExchangeInProgress) {
    HeldHandler handler;
    RunningDaemon daemon({&handler});
    const uint16_t port = daemon.Port();
    std::atomic<bool> answered{false};
    std::thread client([&] {
        Request answer;
        answered = Exchange(port, 90, answer) && answer.GetCode() == 90;
    });
    handler.WaitEntered();
    std::thread stopper([&] { daemon.StopAndJoin(); });
    // Once stopping, nobody new gets in.
    bool refused = false;
    for (int i = 0; i < 100 && !refused; ++i) {
        LogCapture quiet;
        SocketStream late;
        refused = late.OpenHost("127.0.0.1", port) != 0;
        if (!refused) std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
    EXPECT_TRUE(refused);
    handler.Release();
    stopper.join();
    client.join();
    EXPECT_TRUE(answered);
}

}  // namespace
}  // namespace hodomex
