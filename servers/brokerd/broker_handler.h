// BrokerHandler: answers a ticket request (code 30) on one pool's port with
// a Ticket naming the pool's next back-end that accepts connections, signed
// with the shared secret when one is configured (ticket_key.h).
//
// The broker's answer is a Ticket, which has no return code: a request it
// will not answer (another code, a version it does not accept) or one for
// which no back-end is up gets no ticket, and the connection is closed, so
// the client's exchange fails at once.
#pragma once

#include <optional>

#include "servers/brokerd/broker_pool.h"
#include "servers/daemon/exchange_handler.h"
#include "servers/daemon/ticket_key.h"

namespace hodomex {

class BrokerHandler : public ExchangeHandler {
public:
    // The pool and key must outlive the handler; key may be null (tickets
    // are then unsigned, and back-ends that require tickets refuse them).
    BrokerHandler(BrokerPool& pool, const TicketKey* key, int lifetimeSeconds, int probeTimeoutMs)
        : pool_(pool), key_(key), lifetime_(lifetimeSeconds), probeTimeoutMs_(probeTimeoutMs) {}

    const char* Name() const override { return "broker"; }
    void Serve(ClientStream& stream, ExchangeReport& report) override;

private:
    BrokerPool& pool_;
    const TicketKey* key_;
    int lifetime_;
    int probeTimeoutMs_;
};

}  // namespace hodomex
