// ClientConnection: one accepted client on the daemon's event loop, over a
// non-blocking socket. Its life:
//   Receiving  bytes are read as they arrive until the request is whole
//              (request_trial.h), within a deadline counted from the
//              accept, which a client that sends a byte now and then
//              cannot extend, and within the byte limit;
//   Ready      the request is whole: the event loop hands it to a worker
//              (or answers a status request itself);
//   Answering  a worker has it;
//   Sending    the answer leaves as the client takes it, within the
//              deadline of the whole exchange;
//   Draining   our side is shut and what the client may still send is read
//              and dropped for a short bounded while: closing with unread
//              bytes would reset the connection and could destroy the
//              answer before the client has read it;
//   Closed     the event loop writes the exchange's line and lets it go.
// A connection closed before its first byte is a probe: no exchange, no line.
// Nor is the status request counted or logged.
#pragma once

#include <sys/epoll.h>

#include <chrono>
#include <cstdint>
#include <string>

#include "servers/daemon/daemon_settings.h"
#include "servers/daemon/exchange_handler.h"
#include "servers/daemon/request_budget.h"
#include "servers/daemon/request_trial.h"

namespace hodomex {

class ClientConnection {
public:
    using Clock = std::chrono::steady_clock;
    enum class Phase { Receiving, Ready, Answering, Sending, Draining, Closed };

    // Takes ownership of the connected, non-blocking socket. The budget
    // (shared by every connection of the loop) must outlive it.
    ClientConnection(int socket, std::string peer, uint32_t address, ExchangeHandler& handler,
                     const ClientLimits& limits, RequestBudget& budget, Clock::time_point now);
    ~ClientConnection();
    ClientConnection(const ClientConnection&) = delete;
    ClientConnection& operator=(const ClientConnection&) = delete;

    int Socket() const { return socket_; }
    uint32_t Address() const { return address_; }
    Phase CurrentPhase() const { return phase_; }
    ExchangeHandler& Handler() const { return handler_; }
    // The epoll events this phase waits for (0: none).
    uint32_t WantedEvents() const;

    void OnEvents(uint32_t events, Clock::time_point now);
    // Deadlines and put-off request checks that are due.
    void OnTime(Clock::time_point now);
    // When OnTime next has something to do.
    Clock::time_point NextDue() const;
    // The daemon is stopping: a request still arriving gets a second more.
    void CutRequestTime(Clock::time_point now);

    // Ready: whether it is the status request, and the request's bytes
    // (the phase becomes Answering).
    bool IsStatusRequest() const { return status_; }
    std::string TakeRequest();
    ExchangeReport& Report() { return report_; }
    // The answer to send (empty: none); the phase becomes Sending.
    void Answer(std::string answer, ExchangeReport report, Clock::time_point now);

    // Closed: whether a line is due, and its parts. A probe gets none, nor
    // a status request: the broker asks one of every back-end each second.
    bool IsExchange() const { return !probe_ && !status_; }
    int64_t BytesReceived() const { return bytesIn_; }
    std::chrono::milliseconds Age(Clock::time_point now) const {
        return std::chrono::duration_cast<std::chrono::milliseconds>(now - accepted_);
    }

private:
    void Receive(Clock::time_point now);
    void CheckRequest(Clock::time_point now);
    void Send(Clock::time_point now);
    void Drain(Clock::time_point now);
    void CloseWith(const std::string& outcome);
    void NoteAnswerLost();

    int socket_;
    uint32_t address_;
    ExchangeHandler& handler_;
    ClientLimits limits_;
    RequestBudget& budget_;
    // Bytes of the budget this connection's request holds.
    int64_t budgeted_ = 0;
    Phase phase_ = Phase::Receiving;
    Clock::time_point accepted_;
    Clock::time_point requestDeadline_;
    Clock::time_point exchangeDeadline_;
    Clock::time_point drainDeadline_{};
    // Set while a check of a large request waits for more of it to arrive.
    Clock::time_point checkDue_ = Clock::time_point::max();
    std::string received_;
    size_t checkedSize_ = 0;
    bool clientEnded_ = false;
    bool status_ = false;
    bool probe_ = false;
    std::string answer_;
    size_t sent_ = 0;
    int64_t drained_ = 0;
    int64_t bytesIn_ = 0;
    ExchangeReport report_;
};

}  // namespace hodomex
