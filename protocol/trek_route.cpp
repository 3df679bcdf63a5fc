// The route exchange (request code 90): header and ticket, this record, and
// the same record read back with the server's answer. The request leaves in
// one send (a broker's ticket, when one is asked for, is read before it).
#include "protocol/server_link.h"
#include "protocol/trek.h"

namespace hodomex {

int CZLTrek::Route() {
    if (!link_) return 1;
    Request request(kRouteRequestCode, 0);
    SocketStream* stream = nullptr;
    {
        // Header, ticket and this record leave in one send.
        ScopedBuffering oneSend(link_->GetStream());
        stream = link_->OpenExchange(request, true);
        if (!stream) return 1;
        if (SaveMe(*stream)) {
            stream->CloseStream();
            return 1;
        }
    }
    Reset();
    const int result = LoadMe(*stream);
    stream->CloseStream();
    return result;
}

}  // namespace hodomex
