/*
 * Serves one exchange as a chain of checks: header, request code, version, then a serving
 * back-end. The first that fails ends it before any ticket is written, and past the header each
 * way out leaves its reason in the report.
 */
#include "servers/brokerd/broker_handler.h"

#include <ctime>

#include "protocol/request.h"
#include "protocol/server_link.h"
#include "protocol/ticket.h"
#include "servers/daemon/request_header.h"

namespace hodomex {

void BrokerHandler::Serve(ClientStream& stream, ExchangeReport& report) {
    Request request;
    if (!ReadRequestHeader(stream, request, report)) return;
    if (request.GetCode() != ServerLink::kTicketRequestCode) {
        report.outcome = "not a ticket request, closed";
        return;
    }
    if (!AcceptsVersion(request.GetText())) {
        report.outcome = "version rejected: " + request.GetText().str();
        return;
    }
    const std::optional<Backend> backend =
        pool_.NextAccepting([this](const Backend& candidate) { return health_.IsServing(candidate); });
    if (!backend) {
        report.outcome = "no back-end of " + pool_.Name() + " is serving";
        return;
    }
    Ticket ticket;
    ticket.host = String(backend->host);
    ticket.port = backend->port;
    // Host and port are filled in before signing. The expiry is the clock in seconds plus the
    // lifetime: 1000 and 60 give 1060.
    if (key_) key_->Sign(ticket, static_cast<uint32_t>(time(nullptr) + lifetime_));
    if (ticket.SaveMe(stream)) {
        report.outcome = "ticket not sent";
        return;
    }
    report.outcome = "ticket for " + backend->host + ":" + std::to_string(backend->port);
}

}  // namespace hodomex
