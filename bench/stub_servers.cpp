// The benchmark's stand-in for the program's servers on 127.0.0.1: a route
// server, a search server and a map key service that answer every
// connection at once with recorded answers (canned_trip.h), so that a
// whole-process figure of the trip page leaves the servers' own work out.
//
//   bench_stub_servers ROUTE_PORT SEARCH_PORT KEY_PORT
//
// The route server reads the request header, the ticket and the route
// record and answers the 50-maneuver route; the search server reads the
// request, ticket, search record and its points and answers the 10 places;
// the key service reads one HTTP request (header and body) and answers one
// key for each KXMapKeyRequestN it holds. Runs until SIGTERM or SIGINT.
#include <arpa/inet.h>
#include <netinet/in.h>
#include <pthread.h>
#include <signal.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <string>
#include <thread>
#include <vector>

#include "base/memory_stream.h"
#include "bench/canned_trip.h"
#include "protocol/lat_lng_array.h"
#include "protocol/request.h"
#include "protocol/response.h"
#include "protocol/search_client.h"
#include "protocol/socket_stream.h"
#include "protocol/ticket.h"
#include "protocol/trovanel.h"
#include "servers/daemon/status_request.h"

namespace hodomex {
namespace {

std::atomic<bool> stopping{false};

int Listen(uint16_t port) {
    const int listener = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    const int yes = 1;
    setsockopt(listener, SOL_SOCKET, SO_REUSEADDR, &yes, sizeof yes);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    if (listener < 0 || bind(listener, reinterpret_cast<sockaddr*>(&address), sizeof address) != 0 ||
        listen(listener, 128) != 0) {
        std::fprintf(stderr, "bench_stub_servers: cannot listen on port %u\n", port);
        std::exit(1);
    }
    return listener;
}

// Serving threads per port, started once: a connection is answered by a
// thread already waiting for it, without starting one per connection (which
// would add the stub's own start-up to every exchange of the page), and a
// slow client holds up only its own thread.
constexpr int kServersPerPort = 8;
constexpr int kSilentClientSeconds = 5;

// Accepts and serves until stopped. The threads wait in accept itself,
// where the kernel wakes one of them per connection; threads waiting in
// poll would all be woken, on the client's time, by every connect.
void AcceptLoop(int listener, const std::function<void(int)>& serve) {
    while (!stopping) {
        const int connection = accept4(listener, nullptr, nullptr, SOCK_CLOEXEC);
        if (connection < 0) continue;
        // A client that goes silent frees its thread after a while.
        timeval limit{kSilentClientSeconds, 0};
        setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
        serve(connection);
    }
}

// The broker asks each back-end for its status (a request without a
// ticket) and names only those that answer in its tickets.
bool AnsweredStatus(const Request& request, SocketStream& stream, const char* kind) {
    if (request.GetCode() != kStatusRequestCode) return false;
    Response response;
    response.text1 = String(kind);
    const std::string answer = Encode(response);
    stream.Write(answer.data(), static_cast<int>(answer.size()));
    stream.Flush();
    return true;
}

void ServeRoute(int connection, const std::string& answer) {
    SocketStream stream;
    stream.AttachSocket(connection);
    Request request;
    Ticket ticket;
    CZLTrek asked;
    if (request.LoadMe(stream) || AnsweredStatus(request, stream, "route")) return;
    if (ticket.LoadMe(stream) || asked.LoadMe(stream)) return;
    stream.Write(answer.data(), static_cast<int>(answer.size()));
    stream.Flush();
}

void ServeSearch(int connection, const std::string& answer) {
    SocketStream stream;
    stream.AttachSocket(connection);
    Request request;
    Ticket ticket;
    Trovanel search;
    if (request.LoadMe(stream) || AnsweredStatus(request, stream, "search")) return;
    if (ticket.LoadMe(stream) || search.LoadMe(stream)) return;
    if (request.GetParameter() & SearchClient::kExtraRecordBit) {
        CZLLatLngArray points;
        if (points.LoadMe(stream)) return;
    }
    stream.Write(answer.data(), static_cast<int>(answer.size()));
    stream.Flush();
}

void SendAll(int connection, const std::string& text) {
    for (size_t sent = 0; sent < text.size();) {
        const ssize_t n = send(connection, text.data() + sent, text.size() - sent, MSG_NOSIGNAL);
        if (n <= 0) return;
        sent += static_cast<size_t>(n);
    }
}

// The request's header and its Content-Length bytes of body.
std::string ReadHttpRequest(int connection) {
    std::string request;
    char buffer[16384];
    size_t wanted = std::string::npos;
    while (request.size() < wanted) {
        const ssize_t n = recv(connection, buffer, sizeof buffer, 0);
        if (n <= 0) break;
        request.append(buffer, static_cast<size_t>(n));
        const size_t headerEnd = request.find("\r\n\r\n");
        if (wanted == std::string::npos && headerEnd != std::string::npos) {
            const size_t field = request.find("Content-Length: ");
            const size_t body = field < headerEnd ? std::strtoul(request.c_str() + field + 16, nullptr, 10) : 0;
            wanted = headerEnd + 4 + body;
        }
    }
    return request;
}

void ServeKeys(int connection) {
    const std::string request = ReadHttpRequest(connection);
    std::string body = "SUCCESS\n";
    int keys = 0;
    for (size_t at = request.find("KXMapKeyRequest"); at != std::string::npos;
         at = request.find("KXMapKeyRequest", at + 1)) {
        ++keys;
        body += "KXReturnMapKey" + std::to_string(keys) + ",benchkey" + std::to_string(keys) + ";\n";
    }
    SendAll(connection, "HTTP/1.0 200 OK\r\nContent-Type: text/plain\r\nContent-Length: " +
                            std::to_string(body.size()) + "\r\n\r\n" + body);
    close(connection);
}

uint16_t PortArgument(const char* text) {
    const long port = std::strtol(text, nullptr, 10);
    if (port <= 0 || port > 65535) {
        std::fprintf(stderr, "bench_stub_servers: bad port %s\n", text);
        std::exit(2);
    }
    return static_cast<uint16_t>(port);
}

}  // namespace
}  // namespace hodomex

int main(int argc, char** argv) {
    using namespace hodomex;
    if (argc != 4) {
        std::fprintf(stderr, "usage: bench_stub_servers ROUTE_PORT SEARCH_PORT KEY_PORT\n");
        return 2;
    }
    signal(SIGPIPE, SIG_IGN);
    // The stop signals are taken by this thread alone, in sigwait below;
    // the serving threads inherit the mask.
    sigset_t stopSignals;
    sigemptyset(&stopSignals);
    sigaddset(&stopSignals, SIGTERM);
    sigaddset(&stopSignals, SIGINT);
    pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);

    // Encoded once: every exchange only copies the bytes.
    const std::string route = Encode(CannedRoute());
    const std::string places = Encode(CannedPlacesAlongRoute());
    const std::function<void(int)> serveRoute = [&route](int c) { ServeRoute(c, route); };
    const std::function<void(int)> serveSearch = [&places](int c) { ServeSearch(c, places); };
    const std::function<void(int)> serveKeys = ServeKeys;
    const int listeners[] = {Listen(PortArgument(argv[1])), Listen(PortArgument(argv[2])),
                             Listen(PortArgument(argv[3]))};
    std::vector<std::thread> loops;
    for (int i = 0; i < kServersPerPort; ++i) {
        loops.emplace_back(AcceptLoop, listeners[0], std::cref(serveRoute));
        loops.emplace_back(AcceptLoop, listeners[1], std::cref(serveSearch));
        loops.emplace_back(AcceptLoop, listeners[2], std::cref(serveKeys));
    }
    int received = 0;
    sigwait(&stopSignals, &received);
    stopping = true;
    // Shutting a listener down ends the accepts waiting on it.
    for (const int listener : listeners) shutdown(listener, SHUT_RDWR);
    for (std::thread& loop : loops) loop.join();
    for (const int listener : listeners) close(listener);
    return 0;
}
