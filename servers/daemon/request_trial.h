// Whether the bytes a client has sent so far hold its whole request. The
// event loop asks this as bytes arrive, so that a worker is given only
// whole requests: the handler's own readers (ExchangeHandler::ReadsRequest)
// run over the bytes, and a read that reaches their end before the client
// has ended its side means that more are to come. Reaching the end stops
// the readers before they log anything, so a request that arrives in pieces
// writes no error lines.
#pragma once

#include <string_view>

namespace hodomex {

class ExchangeHandler;

enum class RequestState {
    Incomplete,  // more bytes are to come
    Whole,       // every record the handler reads is there, or one that
                 // cannot be read whatever follows (Serve reports it)
    Unreadable,  // not even a Request header
    Status,      // the status request, which the core answers itself
};

RequestState CheckRequest(const ExchangeHandler& handler, std::string_view received, bool clientEnded);

}  // namespace hodomex
