// ConnectionCaps: the bound on the connections a daemon holds open, in all
// and from one peer address, so that a flood of idle or slow connections
// cannot take the process's descriptors and memory. A connection past a cap
// is closed at once, and the refusal is logged: the first at once, then at
// most one line a second that counts those refused meanwhile.
#pragma once

#include <chrono>
#include <cstdint>
#include <string>
#include <unordered_map>

namespace hodomex {

class ConnectionCaps {
public:
    ConnectionCaps(int total, int perPeer) : total_(total), perPeer_(perPeer) {}

    // Counts the connection in and answers true, or answers false (and logs
    // the refusal) when it would pass a cap.
    bool Admit(uint32_t address, const std::string& peer, const char* kind);
    void Release(uint32_t address);
    int Open() const { return open_; }

private:
    void LogRefusal(const std::string& why);

    int total_;
    int perPeer_;
    int open_ = 0;
    std::unordered_map<uint32_t, int> byPeer_;
    std::chrono::steady_clock::time_point lastLine_{};
    int64_t refusedSinceLine_ = 0;
};

}  // namespace hodomex
