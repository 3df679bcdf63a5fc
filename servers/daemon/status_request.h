// The status request: a cheap exchange that tells whether a daemon is alive
// and serving, which a TCP connect cannot (the kernel completes the
// handshake of a stopped or hung process all the same).
//
//   Request code 40, parameter 0, no ticket  ->  Response
// The daemon core answers it on its event loop, without a worker, so a
// daemon whose workers are all busy still answers, and a stopped one does
// not. Return code 0, or 1000 for a version the daemon does not accept;
// word 1 holds the requests waiting for a worker, word 2 the workers busy,
// text 1 the daemon's kind ("route", "search", "broker").
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace hodomex {

inline constexpr int32_t kStatusRequestCode = 40;

struct DaemonStatus {
    int32_t waiting = 0;
    int32_t busy = 0;
};

// The daemon's answer to the status request `received` holds.
std::string StatusAnswer(std::string_view received, const char* kind, const DaemonStatus& status);

// Asks the daemon at host:port for its status and answers whether it
// answered with return code 0 within `timeoutMs` (connecting included).
bool AnswersStatus(const std::string& host, uint16_t port, int timeoutMs);

}  // namespace hodomex
