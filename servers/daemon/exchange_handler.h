// ExchangeHandler: what a daemon does with one client's request. The daemon
// core reads the request off the connection (ReadsRequest tells it when the
// request is whole), gives it to a handler on a pool thread, sends the
// answer, and writes one log line per exchange from the report the handler
// filled in.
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
    // Reads every record that Serve reads, as Serve reads them, and answers
    // whether they all read (false: Serve would find the request
    // unreadable). Only reads: no answer, no log line of its own. The
    // default reads the Request header alone.
    virtual bool ReadsRequest(RecordStream& stream) const;
    // Reads the whole request from the stream and writes the answer. Runs on
    // many threads at once, so it keeps its per-exchange state on the stack.
    virtual void Serve(ClientStream& stream, ExchangeReport& report) = 0;
};

}  // namespace hodomex
