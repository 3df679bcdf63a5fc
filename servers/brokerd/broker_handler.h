// BrokerHandler: answers a ticket request (code 30) on one pool's port with
// a Ticket naming the pool's next back-end that is serving (its status
// answer, backend_health.h), signed
// with the shared secret when one is configured (ticket_key.h).
//
// The broker's answer is a Ticket, which has no return code: a request it
// will not answer (another code, a version it does not accept) or one for
// which no back-end is up gets no ticket, and the connection is closed, so
// the client's exchange fails at once.
#pragma once

#include <optional>

#include "servers/brokerd/backend_health.h"
#include "servers/brokerd/broker_pool.h"
#include "servers/daemon/exchange_handler.h"
#include "servers/daemon/ticket_key.h"

namespace hodomex {

class BrokerHandler : public ExchangeHandler {
public:
    // The pool and key must outlive the handler; key may be null (tickets
    // are then unsigned, and back-ends that require tickets refuse them).
    // The health is the pool's; it must outlive the handler too.
    BrokerHandler(BrokerPool& pool, const BackendHealth& health, const TicketKey* key, int lifetimeSeconds)
        : pool_(pool), health_(health), key_(key), lifetime_(lifetimeSeconds) {}

    const char* Name() const override { return "broker"; }
    void Serve(ClientStream& stream, ExchangeReport& report) override;

private:
    BrokerPool& pool_;
    const BackendHealth& health_;
    const TicketKey* key_;
    int lifetime_;
};

}  // namespace hodomex
