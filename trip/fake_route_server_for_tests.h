// FakeRouteServer: a route server for tests on 127.0.0.1. Each exchange it
// reads the request header, the ticket and the route record the program
// sent, keeps them, and answers the route record the test described (or,
// when told to fail, closes the connection without an answer).
#pragma once

#include <memory>
#include <mutex>

#include "base/configured_program.h"
#include "protocol/loopback_server_for_tests.h"
#include "protocol/request.h"
#include "protocol/ticket.h"
#include "protocol/trek.h"

namespace hodomex {

class FakeRouteServer {
public:
    explicit FakeRouteServer(CZLTrek answer, bool answers = true)
        : answer_(std::move(answer)), answers_(answers),
          server_(std::make_unique<LoopbackServer>([this](SocketStream& stream) { Serve(stream); })) {}

    // The settings that point the program's connection of that section
    // (the route server's by default) at this server.
    void Configure(ConfiguredProgram& config, const char* section = "TREK_CLIENT") const {
        config.SetString("ServerIPName", "127.0.0.1", section);
        config.SetInt("ServerPort", server_->Port(), section);
        config.SetInt("ClientTimeout", 5, section);
    }

    uint16_t Port() const { return server_->Port(); }

    // Waits for the exchange to end; afterwards the received records can be read.
    void Finish() { server_.reset(); }

    int Exchanges() const { return exchanges_; }
    const Request& ReceivedRequest() const { return request_; }
    const Ticket& ReceivedTicket() const { return ticket_; }
    const CZLTrek& ReceivedTrek() const { return received_; }

private:
    void Serve(SocketStream& stream) {
        std::lock_guard<std::mutex> lock(mutex_);
        ++exchanges_;
        if (request_.LoadMe(stream) || ticket_.LoadMe(stream) || received_.LoadMe(stream)) return;
        if (!answers_) return;
        answer_.SaveMe(stream);
        stream.Flush();
    }

    std::mutex mutex_;
    CZLTrek answer_;
    bool answers_;
    int exchanges_ = 0;
    Request request_;
    Ticket ticket_;
    CZLTrek received_;
    std::unique_ptr<LoopbackServer> server_;
};

}  // namespace hodomex
