// ExchangeHandler: what a daemon does with one client connection. The daemon
// core accepts the connection, gives it to a handler on a pool thread, and
// writes one log line per exchange from the report the handler filled in.
#pragma once

#include <cstdint>
#include <string>

#include "servers/daemon/client_stream.h"

namespace hodomex {

struct ExchangeReport {
    std::string peer;             // "address:port" of the client
    int32_t code = -1;            // request code, -1 until a header was read
    int32_t parameter = 0;
    std::string outcome;          // what became of the exchange, for the log
};

class ExchangeHandler {
public:
    virtual ~ExchangeHandler() = default;
    // Short name for the log ("broker", "search", "route").
    virtual const char* Name() const = 0;
    // Reads the request from the stream and writes the answer. Runs on many
    // threads at once, so it keeps its per-exchange state on the stack. The
    // core closes the stream afterwards.
    virtual void Serve(ClientStream& stream, ExchangeReport& report) = 0;
};

}  // namespace hodomex
