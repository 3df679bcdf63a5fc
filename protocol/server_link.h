// ServerLink: everything needed to reach one kind of server (route, POI
// routing, search): its INI section, whether a broker is asked first, where
// the broker or the server is, the client id and the ticket.
//
// Every exchange opens a new TCP connection: OpenExchange finds the server
// (through the broker, which answers a code-30 request with a Ticket naming
// host and port, or from the configuration), connects, and sends the Request
// header and, for most exchanges, the Ticket. The caller writes the body,
// reads the answer and closes the stream.
//
// INI keys of the section: UseBroker (flag); BrokerIPName and BrokerPort
// with a broker, ServerIPName and ServerPort without; ClientTimeout (seconds,
// 0 or missing keeps the current receive time-out); RetryReceiveTimeout
// (seconds, default 2, 0 for no retry): how long the first attempt of an
// Exchange waits for the server before the exchange is tried once more.
#pragma once

#include <cstdint>
#include <functional>
#include <string>

#include "base/text_string.h"
#include "protocol/request.h"
#include "protocol/socket_stream.h"
#include "protocol/ticket.h"

namespace hodomex {

class ConfiguredProgram;

class ServerLink {
public:
    static constexpr int32_t kTicketRequestCode = 30;
    // A stopped server keeps completing connections in the kernel, and the
    // broker passes it over within about 1.5 s of its stop: a retry after 2 s
    // gets a ticket for a server that runs.
    static constexpr int kDefaultRetryReceiveTimeout = 2;

    // The configuration is not owned and must outlive the link.
    explicit ServerLink(const ConfiguredProgram& configuration) : configuration_(configuration) {}
    ServerLink(const ServerLink&) = delete;
    ServerLink& operator=(const ServerLink&) = delete;

    void SetSectionName(const String& section) { section_ = section; }
    const String& GetSectionName() const { return section_; }
    void SetClientId(const String& clientId) { clientId_ = clientId; }

    // Reads the section's settings. Answers 0, or 1 when a required one is
    // missing (each logged, and reading goes on).
    int Init();

    // Receive (and connect) time-out of every exchange, in seconds.
    void SetReceiveTimeout(int seconds) { stream_.SetReceiveTimeout(seconds); }
    int GetReceiveTimeout() const { return stream_.GetReceiveTimeout(); }

    // Fills the ticket: from the broker when one is used (any failure
    // answers 1), else with the configured server host and port.
    int LocateServer();
    // An open stream with the request (and ticket) sent, or null.
    SocketStream* OpenExchange(Request& request, bool withTicket);

    // The whole exchange: header, ticket and the body's bytes in one send,
    // then readAnswer (0 when the answer was read). The first attempt waits
    // at most the retry time-out for each receive; when it fails by a
    // time-out or a lost connection to the server (not when the server
    // answered, nor when no ticket came), the exchange is tried once more
    // with a fresh ticket and the full receive time-out, and one line is
    // logged. Only for requests that change nothing on the server, since the
    // first server may still be working on the first attempt. Answers 0 or 1.
    int Exchange(Request& request, const std::string& body, const std::function<int(SocketStream&)>& readAnswer);
    void SetRetryReceiveTimeout(int seconds) { retryReceiveTimeout_ = seconds; }
    int GetRetryReceiveTimeout() const { return retryReceiveTimeout_; }
    // True when the last OpenExchange got its ticket and the connection to
    // the server then failed (connecting, sending or receiving).
    bool ServerConnectionFailed() const { return ticketTaken_ && !stream_.FailureText().empty(); }

    const Ticket& GetTicket() const { return ticket_; }
    SocketStream& GetStream() { return stream_; }
    bool UsesBroker() const { return useBroker_; }

private:
    Ticket ticket_;
    SocketStream stream_;
    const ConfiguredProgram& configuration_;
    String section_ = "CLIENT";
    String brokerHost_;
    uint16_t brokerPort_ = 0;
    String serverHost_;
    uint16_t serverPort_ = 0;
    bool useBroker_ = false;
    String clientId_;
    int retryReceiveTimeout_ = kDefaultRetryReceiveTimeout;
    bool ticketTaken_ = false;
};

}  // namespace hodomex
