// SlowConnections: the hostile side of a load run. It holds many
// connections to a server, each from its own source address of the
// loopback's 127.0.0.0/8 (from 127.0.0.2 up: the program's own client keeps
// 127.0.0.1), each sending the start of a request and then one byte a
// second that never completes it. A connection the server closes is opened
// again, so that the count stays held for the whole run.
#pragma once

#include <atomic>
#include <cstdint>
#include <string>
#include <thread>
#include <vector>

namespace hodomex {

struct SlowCounts {
    int64_t opened = 0;          // connections made, reopened ones included
    int64_t closedByServer = 0;  // of those, closed or refused by the server
    int64_t failedToOpen = 0;    // connects that failed
};

class SlowConnections {
public:
    SlowConnections() = default;
    ~SlowConnections() { Stop(); }
    SlowConnections(const SlowConnections&) = delete;
    SlowConnections& operator=(const SlowConnections&) = delete;

    // Opens `count` connections to 127.0.0.1:port and keeps them trickling
    // on a thread of their own until Stop. Answers how many are open.
    int Start(uint16_t port, int count);
    // Closes them all and answers the counts.
    SlowCounts Stop();
    // Connections open right now.
    int Open() const { return open_.load(); }

private:
    void Trickle();
    int Connect(size_t index);

    uint16_t port_ = 0;
    std::vector<int> sockets_;
    std::atomic<bool> stopping_{false};
    std::atomic<int> open_{0};
    SlowCounts counts_;
    std::thread thread_;
};

}  // namespace hodomex
