// The HTTP response reader and the map key reply parser on the answer of a
// hostile key service. A server thread on 127.0.0.1 answers every connection
// with the fuzz input and closes; the program's key client asks it for the
// keys of two long map texts between two short ones that go direct.
//
// Whatever the answer, the exchange either succeeds or throws the client's
// CKXEnterpriseException; direct texts keep their own text, and a key holds
// no ';' or line feed.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <mutex>
#include <string>
#include <thread>

#include "base/log.h"
#include "maps/map_key_client.h"
#include "services/enterprise_exception.h"

namespace {

class ReplyServer {
public:
    ReplyServer() {
        listener_ = socket(AF_INET, SOCK_STREAM, 0);
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        socklen_t length = sizeof address;
        if (listener_ < 0 || bind(listener_, reinterpret_cast<sockaddr*>(&address), length) != 0 ||
            listen(listener_, 16) != 0 || getsockname(listener_, reinterpret_cast<sockaddr*>(&address), &length) != 0) {
            abort();
        }
        port_ = ntohs(address.sin_port);
        std::thread([this] { Serve(); }).detach();
    }
    uint16_t Port() const { return port_; }
    void SetReply(std::string reply) {
        std::lock_guard<std::mutex> guard(lock_);
        reply_ = std::move(reply);
    }

private:
    void Serve() {
        for (;;) {
            const int connection = accept(listener_, nullptr, nullptr);
            if (connection < 0) continue;
            std::string reply;
            {
                std::lock_guard<std::mutex> guard(lock_);
                reply = reply_;
            }
            for (size_t sent = 0; sent < reply.size();) {
                const ssize_t n = send(connection, reply.data() + sent, reply.size() - sent, MSG_NOSIGNAL);
                if (n <= 0) break;
                sent += static_cast<size_t>(n);
            }
            shutdown(connection, SHUT_WR);
            // Read the request away until the client closes, so that closing
            // never resets the connection under an answer not yet read.
            char sink[4096];
            while (recv(connection, sink, sizeof sink, 0) > 0) {
            }
            close(connection);
        }
    }

    int listener_ = -1;
    uint16_t port_ = 0;
    std::mutex lock_;
    std::string reply_;
};

bool HoldsKeyStop(const hodomex::String& key) {
    return key.str().find(';') != std::string::npos || key.str().find('\n') != std::string::npos;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    static ReplyServer server;
    hodomex::SetLogFile(hodomex::LogKind::Error, "");
    server.SetReply(std::string(reinterpret_cast<const char*>(data), size));

    const hodomex::String texts[] = {"short", "KXMap:405000,-752500,,,,,,,6,400,300,;KXClientID:1&x=1",
                                     "KXMap:1,2,,,,,,,3,40,30,LOW;KXClientID:2", "s2"};
    hodomex::CKXMapKeyClient client;
    client.SetKeyServer("127.0.0.1", server.Port());
    client.SetMaxUrlLength(12);
    for (const hodomex::String& text : texts) client.AddRequest(text);
    try {
        client.RunExchange();
    } catch (const hodomex::CKXEnterpriseException&) {
        return 0;
    }
    for (int index : {0, 3}) {
        if (client.IsKey(index) || !client.ResultAt(index).EqualsExactly(texts[index])) abort();
    }
    for (int index : {1, 2}) {
        if (client.IsKey(index) ? HoldsKeyStop(client.ResultAt(index)) : !client.ResultAt(index).IsEmpty()) abort();
    }
    return 0;
}
