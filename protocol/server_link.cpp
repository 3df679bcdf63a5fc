/*
 * Runs the exchanges with one server over a single socket stream. Init must come first, since it
 * loads the hosts, ports and time-outs that the rest uses. Exchange then drives one or two
 * attempts: each goes through OpenExchange, which calls LocateServer for a ticket and connects to
 * the host it names, and then sends the body and hands the stream to the caller's reader. The
 * broker and the server share stream_, one after the other, so ticketTaken_ records which of them
 * a failure text belongs to.
 */
#include "protocol/server_link.h"

#include <algorithm>

#include "base/configured_program.h"
#include "base/log.h"

namespace hodomex {

int ServerLink::Init() {
    const char* section = section_.c_str();
    int result = 0;
    useBroker_ = configuration_.GetBool("UseBroker", section);
    int16_t port = 0;
    if (useBroker_) {
        if (!configuration_.GetString("BrokerIPName", brokerHost_, section)) {
            LogError("Error getting BrokerIPName from config file");
            result = 1;
        }
        if (configuration_.GetShort("BrokerPort", port, section)) {
            // The setting is read as a signed short, and the cast maps a negative value to the
            // upper half of the port range: -25536 becomes 40000.
            brokerPort_ = static_cast<uint16_t>(port);
        } else {
            LogError("Error getting Broker port from config file");
            result = 1;
        }
    } else {
        if (!configuration_.GetString("ServerIPName", serverHost_, section)) {
            LogError("Error getting ServerIPName from config file");
            result = 1;
        }
        if (configuration_.GetShort("ServerPort", port, section)) {
            serverPort_ = static_cast<uint16_t>(port);
        } else {
            LogError("Error getting ServerPort from config file");
            result = 1;
        }
    }
    int32_t timeout = 0;
    if (configuration_.GetInt("ClientTimeout", timeout, section) && timeout != 0) {
        stream_.SetReceiveTimeout(timeout);
    }
    int32_t retryTimeout = retryReceiveTimeout_;
    configuration_.GetInt("RetryReceiveTimeout", retryTimeout, section);
    // A negative setting is stored as 0, which turns the second attempt off.
    retryReceiveTimeout_ = retryTimeout > 0 ? retryTimeout : 0;
    return result;
}

int ServerLink::LocateServer() {
    ticket_.Reset();
    if (!useBroker_) {
        ticket_.host = serverHost_;
        ticket_.port = serverPort_;
        return 0;
    }
    // The broker is asked with the version text alone, without client id.
    const Request request(kTicketRequestCode, 0);
    if (stream_.OpenHost(brokerHost_.c_str(), brokerPort_)) return 1;
    // A nonzero result means failure, so the ticket is read only after the request went out.
    const int failed = request.SaveMe(stream_) || ticket_.LoadMe(stream_);
    stream_.CloseStream();
    return failed ? 1 : 0;
}

SocketStream* ServerLink::OpenExchange(Request& request, bool withTicket) {
    request.SetClientId(clientId_);
    // Cleared before the broker is asked, so that a broker failure does not count as a lost server
    // connection and start a second attempt.
    ticketTaken_ = false;
    if (LocateServer()) return nullptr;
    ticketTaken_ = true;
    if (stream_.OpenHost(ticket_.host.c_str(), ticket_.port)) return nullptr;
    {
        // The header and the ticket leave in one send.
        ScopedBuffering buffering(stream_);
        if (request.SaveMe(stream_)) {
            stream_.Close();
            return nullptr;
        }
        if (withTicket) {
            if (!useBroker_) ticket_.number = 0;
            if (ticket_.SaveMe(stream_)) {
                stream_.Close();
                return nullptr;
            }
        }
    }
    return &stream_;
}

namespace {

int AttemptExchange(ServerLink& link, Request& request, const std::string& body,
                    const std::function<int(SocketStream&)>& readAnswer) {
    SocketStream* stream = nullptr;
    {
        // Header, ticket and body leave in one send.
        ScopedBuffering oneSend(link.GetStream());
        stream = link.OpenExchange(request, true);
        if (!stream) return 1;
        if (stream->Write(body.data(), static_cast<int>(body.size())) != static_cast<int>(body.size())) {
            stream->CloseStream();
            return 1;
        }
    }
    const int result = readAnswer(*stream);
    stream->CloseStream();
    return result;
}

}  // namespace

int ServerLink::Exchange(Request& request, const std::string& body,
                         const std::function<int(SocketStream&)>& readAnswer) {
    const int fullTimeout = stream_.GetReceiveTimeout();
    const bool mayRetry = retryReceiveTimeout_ > 0;
    if (mayRetry) {
        // With a retry time-out of 2, a full time-out of 5 gives 2 and one of 1 stays 1. A full
        // time-out of 0 also gives 2, as min would pick the 0.
        stream_.SetReceiveTimeout(fullTimeout > 0 ? std::min(retryReceiveTimeout_, fullTimeout) : retryReceiveTimeout_);
    }
    int result = AttemptExchange(*this, request, body, readAnswer);
    stream_.SetReceiveTimeout(fullTimeout);
    // An answer that arrived but could not be read leaves no failure text, so it is not asked for
    // again.
    if (result == 0 || !mayRetry || !ServerConnectionFailed()) return result;

    LogError("%s exchange tried again with a fresh ticket: %s", section_.c_str(), stream_.FailureText().c_str());
    return AttemptExchange(*this, request, body, readAnswer);
}

}  // namespace hodomex
