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
// 0 or missing keeps the current receive time-out).
#pragma once

#include <cstdint>

#include "base/text_string.h"
#include "protocol/request.h"
#include "protocol/socket_stream.h"
#include "protocol/ticket.h"

namespace hodomex {

class ConfiguredProgram;

class ServerLink {
public:
    static constexpr int32_t kTicketRequestCode = 30;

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
};

}  // namespace hodomex
