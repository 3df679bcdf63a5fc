/*
 * Carries one client from its first byte to the closed socket, driven by socket events, by time
 * and by the answer handed in. Receive gathers bytes and CheckRequest decides when they make a
 * request; TakeRequest then gives them away, and Answer starts Send, which leads into Drain. No
 * step waits: each returns when the socket has nothing to give or take, and phase_ tells where to
 * resume. Early or late, an ending goes through CloseWith, which returns the budget and closes the
 * socket.
 */
#include "servers/daemon/client_connection.h"

#include <sys/socket.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

namespace hodomex {

namespace {

constexpr auto kDrainTime = std::chrono::seconds(1);
// Whichever of the two drain limits is reached first ends the draining.
constexpr int64_t kDrainBytes = 64 * 1024;
constexpr auto kStopGrace = std::chrono::seconds(1);
// A request is checked whenever bytes arrive while it is small; past this,
// only once it has grown by an eighth or stopped growing for a moment, so
// that a large request arriving in many pieces is not read again for each.
constexpr size_t kAlwaysCheckBelow = 64 * 1024;
constexpr auto kQuietBeforeCheck = std::chrono::milliseconds(5);

}  // namespace

ClientConnection::ClientConnection(int socket, std::string peer, uint32_t address, ExchangeHandler& handler,
                                   const ClientLimits& limits, RequestBudget& budget, Clock::time_point now)
    : socket_(socket),
      address_(address),
      handler_(handler),
      limits_(limits),
      budget_(budget),
      accepted_(now),
      requestDeadline_(now + std::chrono::seconds(limits.requestSeconds)),
      exchangeDeadline_(now + std::chrono::seconds(limits.exchangeSeconds)) {
    report_.peer = std::move(peer);
}

// After CloseWith the socket is -1 and budgeted_ is 0, so nothing is closed or given back twice.
// This covers a connection dropped in an earlier phase.
ClientConnection::~ClientConnection() {
    if (socket_ >= 0) close(socket_);
    budget_.Give(budgeted_);
}

uint32_t ClientConnection::WantedEvents() const {
    switch (phase_) {
        case Phase::Receiving:
        case Phase::Draining:
            return EPOLLIN;
        case Phase::Sending:
            return EPOLLOUT;
        default:
            return 0;
    }
}

// Hang-ups and errors go to the same steps as ordinary events, since the recv or send there finds
// out what happened. In Ready and Answering they are ignored.
void ClientConnection::OnEvents(uint32_t events, Clock::time_point now) {
    if (phase_ == Phase::Receiving && (events & (EPOLLIN | EPOLLHUP | EPOLLERR))) Receive(now);
    if (phase_ == Phase::Sending && (events & (EPOLLOUT | EPOLLHUP | EPOLLERR))) Send(now);
    if (phase_ == Phase::Draining && (events & (EPOLLIN | EPOLLHUP | EPOLLERR))) Drain(now);
}

void ClientConnection::Receive(Clock::time_point now) {
    char block[64 * 1024];
    for (;;) {
        const ssize_t n = recv(socket_, block, sizeof block, 0);
        if (n > 0) {
            // The budget is asked before the block is stored, and budgeted_ grows only after it
            // agrees, so what is given back later is what was granted.
            if (!budget_.Take(n)) {
                CloseWith("request too large: the daemon holds as many bytes of requests as it may (MaxBufferedBytes)");
                return;
            }
            budgeted_ += n;
            received_.append(block, static_cast<size_t>(n));
            bytesIn_ += n;
            // A request of exactly maxBytes passes: with a limit of 4096, byte 4097 closes the
            // connection.
            if (static_cast<int64_t>(received_.size()) > limits_.maxBytes) {
                CloseWith("request too large");
                return;
            }
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) break;
        // The client ended its side (or the connection broke): what came is
        // all there is.
        clientEnded_ = true;
        if (received_.empty()) {
            probe_ = true;
            CloseWith("");
            return;
        }
        break;
    }
    // With 80000 bytes checked, the next immediate check comes at 90000 (80000 + 10000); at 85000
    // it is put off instead.
    const bool grownEnough = received_.size() < kAlwaysCheckBelow || received_.size() >= checkedSize_ + checkedSize_ / 8;
    if (received_.size() != checkedSize_ && (grownEnough || clientEnded_)) {
        CheckRequest(now);
    } else if (received_.size() != checkedSize_) {
        // Each further small arrival moves the check another 5 ms away; requestDeadline_ still
        // bounds the wait.
        checkDue_ = now + kQuietBeforeCheck;
    }
}

void ClientConnection::CheckRequest(Clock::time_point now) {
    (void)now;
    checkDue_ = Clock::time_point::max();
    checkedSize_ = received_.size();
    // The qualified name is needed because this method hides the free function of the same name.
    switch (hodomex::CheckRequest(handler_, received_, clientEnded_)) {
        case RequestState::Incomplete:
            return;
        case RequestState::Status:
            status_ = true;
            report_.outcome = "status";
            phase_ = Phase::Ready;
            return;
        case RequestState::Whole:
            phase_ = Phase::Ready;
            return;
        case RequestState::Unreadable:
            CloseWith("unreadable request header");
            return;
    }
}

void ClientConnection::OnTime(Clock::time_point now) {
    // The put-off check runs before the deadline test, so a request that is already whole is not
    // reported as timed out.
    if (phase_ == Phase::Receiving && now >= checkDue_) CheckRequest(now);
    if (phase_ == Phase::Receiving && now >= requestDeadline_) {
        CloseWith(received_.empty() ? "no request before the time-out" : "timed out before the request was whole");
    }
    if (phase_ == Phase::Sending && now >= exchangeDeadline_) {
        NoteAnswerLost();
        CloseWith(report_.outcome);
    }
    if (phase_ == Phase::Draining && now >= drainDeadline_) CloseWith(report_.outcome);
}

ClientConnection::Clock::time_point ClientConnection::NextDue() const {
    switch (phase_) {
        case Phase::Receiving:
            return std::min(checkDue_, requestDeadline_);
        case Phase::Sending:
            return exchangeDeadline_;
        case Phase::Draining:
            return drainDeadline_;
        default:
            return Clock::time_point::max();
    }
}

void ClientConnection::CutRequestTime(Clock::time_point now) {
    // Taking the earlier time means a stop can shorten the deadline but never extend it.
    requestDeadline_ = std::min(requestDeadline_, now + kStopGrace);
}

// The bytes leave, but their share of the budget stays taken until the connection closes, so
// requests held by workers still count.
std::string ClientConnection::TakeRequest() {
    phase_ = Phase::Answering;
    return std::move(received_);
}

// The given report replaces the whole of report_, including the peer set by the constructor, so it
// must carry the peer itself.
void ClientConnection::Answer(std::string answer, ExchangeReport report, Clock::time_point now) {
    report_ = std::move(report);
    answer_ = std::move(answer);
    sent_ = 0;
    if (now >= exchangeDeadline_) {
        if (!answer_.empty()) NoteAnswerLost();
        CloseWith(report_.outcome);
        return;
    }
    phase_ = Phase::Sending;
    // Tries at once instead of waiting for EPOLLOUT. An empty answer skips the loop in Send and
    // goes straight to draining.
    Send(now);
}

void ClientConnection::Send(Clock::time_point now) {
    while (sent_ < answer_.size()) {
        // MSG_NOSIGNAL makes a vanished client an error here; otherwise SIGPIPE could end the
        // process.
        const ssize_t n = send(socket_, answer_.data() + sent_, answer_.size() - sent_, MSG_NOSIGNAL);
        if (n > 0) {
            sent_ += static_cast<size_t>(n);
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        NoteAnswerLost();
        CloseWith(report_.outcome);
        return;
    }
    answer_.clear();
    answer_.shrink_to_fit();
    // Shuts the sending side only: the client sees the end of the answer while we can still read.
    shutdown(socket_, SHUT_WR);
    phase_ = Phase::Draining;
    drainDeadline_ = now + kDrainTime;
    Drain(now);
}

void ClientConnection::Drain(Clock::time_point now) {
    (void)now;
    char sink[4096];
    for (;;) {
        const ssize_t n = recv(socket_, sink, sizeof sink, 0);
        if (n > 0) {
            drained_ += n;
            bytesIn_ += n;
            // At 4096 bytes a read, 16 full reads reach the limit, so a client that keeps sending
            // cannot hold the loop here.
            if (drained_ >= kDrainBytes) break;
            continue;
        }
        if (n < 0 && errno == EINTR) continue;
        if (n < 0 && (errno == EAGAIN || errno == EWOULDBLOCK)) return;
        break;  // the client closed (or reset): done
    }
    CloseWith(report_.outcome);
}

// Adds the note at most once, and keeps the handler's outcome in front of it.
void ClientConnection::NoteAnswerLost() {
    if (report_.outcome.find("answer not sent") == std::string::npos) {
        report_.outcome = report_.outcome.empty() ? "answer not sent" : report_.outcome + ", answer not sent";
    }
}

void ClientConnection::CloseWith(const std::string& outcome) {
    budget_.Give(budgeted_);
    budgeted_ = 0;
    report_.outcome = outcome;
    phase_ = Phase::Closed;
    if (socket_ >= 0) close(socket_);
    socket_ = -1;
}

}  // namespace hodomex
