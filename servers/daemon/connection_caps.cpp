/*
 * Counts open connections in all and by address. Each successful Admit must be matched by one
 * Release with the same address, or the counts drift and later clients are refused.
 */
#include "servers/daemon/connection_caps.h"

#include "base/log.h"

namespace hodomex {

bool ConnectionCaps::Admit(uint32_t address, const std::string& peer, const char* kind) {
    int& fromPeer = byPeer_[address];
    if (open_ >= total_ || fromPeer >= perPeer_) {
        const bool overall = open_ >= total_;
        // The lookup above created an entry at 0; erasing it keeps refused addresses from filling
        // the map. `fromPeer` dangles afterwards.
        if (fromPeer == 0) byPeer_.erase(address);
        LogRefusal(std::string(kind) + ": refused a connection from " + peer + ": " +
                   (overall ? std::to_string(open_) + " connections open (MaxConnections)"
                            : std::to_string(perPeer_) + " open from that address (MaxPeerConnections)"));
        return false;
    }
    ++fromPeer;
    ++open_;
    return true;
}

void ConnectionCaps::Release(uint32_t address) {
    const auto found = byPeer_.find(address);
    if (found == byPeer_.end()) return;
    if (--found->second <= 0) byPeer_.erase(found);
    --open_;
}

void ConnectionCaps::LogRefusal(const std::string& why) {
    const auto now = std::chrono::steady_clock::now();
    ++refusedSinceLine_;
    if (lastLine_ != std::chrono::steady_clock::time_point{} && now - lastLine_ < std::chrono::seconds(1)) return;
    // The line itself reports one refusal, so the count leaves it out: after 3 silent refusals,
    // the fourth says 3.
    if (refusedSinceLine_ > 1) {
        LogError("%s (%lld refused since the last such line)", why.c_str(),
                 static_cast<long long>(refusedSinceLine_ - 1));
    } else {
        LogError("%s", why.c_str());
    }
    lastLine_ = now;
    refusedSinceLine_ = 0;
}

}  // namespace hodomex
