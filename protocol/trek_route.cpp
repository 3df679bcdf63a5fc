// The route exchange (request code 90): header and ticket, this record, and
// the same record read back with the server's answer. The request leaves in
// one send (a broker's ticket, when one is asked for, is read before it);
// a server that does not answer in time is passed over once (ServerLink::Exchange).
#include "base/memory_stream.h"
#include "protocol/server_link.h"
#include "protocol/trek.h"

namespace hodomex {

int CZLTrek::Route() {
    if (!link_) return 1;
    Request request(kRouteRequestCode, 0);
    // Kept as bytes, so that a second attempt sends the same request after
    // the first one's partial answer has replaced the record. A route
    // request only reads the server's network: sent again while the first
    // server may still work on it, it changes nothing.
    const std::string body = Encode(*this);
    return link_->Exchange(request, body, [this](SocketStream& stream) {
        Reset();
        return LoadMe(stream);
    });
}

}  // namespace hodomex
