// Whether a back-end accepts TCP connections right now: the broker names
// only back-ends that do. The probe connects and closes at once, sending
// nothing (our daemons log no line for such a connection).
#pragma once

#include <cstdint>
#include <string>

namespace hodomex {

bool AcceptsConnections(const std::string& host, uint16_t port, int timeoutMs);

}  // namespace hodomex
