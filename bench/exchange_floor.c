/* The floor of a trip page with its server exchanges: the floor's 2 KB page
 * plus the three loopback exchanges the trip page makes with
 * bench_stub_servers, and nothing else. Each exchange makes the page's own
 * calls in the page's order (socket; SO_LINGER off; the receive and connect
 * time-outs; connect; the connect time-out cleared; the request in the same
 * sends; receives of 4096 bytes until the answer is complete; close) with
 * the page's request bytes, recorded in bench/exchange_floor_bytes.h (but
 * for the port that each ticket names, recorded as 0, which the stub servers
 * do not read). Set against the floor it shows what the exchanges alone cost
 * a process; set against the trip page, what is left for the program's own
 * work.
 *
 *   exchange_floor [ROUTE_PORT SEARCH_PORT KEY_PORT]
 *
 * Without arguments the ports come from STUB_PORTS="ROUTE SEARCH KEY" (the
 * bench's way, as alternating_runs starts programs without arguments).
 * Every answer must be the recorded one in length and ends: otherwise the
 * program says which one failed and exits 1 without a page, so that a bench
 * cannot time a failed exchange as a fast one. Written in C and linked
 * statically, like the floor, so that both start alike. */
#include <arpa/inet.h>
#include <netinet/in.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/time.h>
#include <unistd.h>

#include "bench/exchange_floor_bytes.h"
#include "bench/floor_page.h"
#include "bench/recorded_exchange.h"

enum { kExchanges = sizeof kRecordedExchanges / sizeof kRecordedExchanges[0], kReceiveSize = 4096 };

static int Failed(const struct RecordedExchange* exchange, const char* what) {
    fputs("exchange_floor: ", stderr);
    fputs(exchange->name, stderr);
    fputs(": ", stderr);
    fputs(what, stderr);
    fputs("\n", stderr);
    return 1;
}

static int EndBytes(const struct RecordedExchange* exchange) {
    return exchange->answerSize < kRecordedEndBytes ? exchange->answerSize : kRecordedEndBytes;
}

/* Checks one received piece, which starts at offset `at` of the answer,
 * against the recorded first and last bytes that fall inside it. */
static int PieceMatches(const struct RecordedExchange* exchange, const char* piece, int at, int size) {
    const int ends = EndBytes(exchange);
    if (at + size > exchange->answerSize) return 0;
    for (int i = at; i < ends && i < at + size; ++i) {
        if (piece[i - at] != exchange->answerHead[i]) return 0;
    }
    const int tailStart = exchange->answerSize - ends;
    for (int i = at > tailStart ? at : tailStart; i < at + size; ++i) {
        if (piece[i - at] != exchange->answerTail[i - tailStart]) return 0;
    }
    return 1;
}

/* Answers 0, or 1 after saying what failed. */
static int ReceiveAnswer(int connection, const struct RecordedExchange* exchange) {
    char piece[kReceiveSize];
    int received = 0;
    for (;;) {
        if (!exchange->answerUntilClose && received == exchange->answerSize) return 0;
        const ssize_t got = recv(connection, piece, sizeof piece, 0);
        if (got < 0) return Failed(exchange, "the answer did not arrive");
        if (got == 0) break;
        if (!PieceMatches(exchange, piece, received, (int)got)) {
            return Failed(exchange, "the answer is not the recorded one (make exchange-floor-bytes records it anew)");
        }
        received += (int)got;
    }
    if (!exchange->answerUntilClose || received != exchange->answerSize) {
        return Failed(exchange, "the server closed before the whole answer");
    }
    /* The trip page's HTTP reader finds the end twice: the block read that
     * delivers the answer's last bytes asks once more, and so does the next. */
    if (recv(connection, piece, sizeof piece, 0) != 0) return Failed(exchange, "more after the end");
    return 0;
}

/* Answers 0, or 1 after saying what failed. */
static int Exchange(const struct RecordedExchange* exchange, unsigned short port) {
    const int connection = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
    if (connection < 0) return Failed(exchange, "no socket");
    const struct linger noLinger = {0, 0};
    const struct timeval limit = {exchange->timeoutSeconds, 0};
    const struct timeval noLimit = {0, 0};
    setsockopt(connection, SOL_SOCKET, SO_LINGER, &noLinger, sizeof noLinger);
    setsockopt(connection, SOL_SOCKET, SO_RCVTIMEO, &limit, sizeof limit);
    setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &limit, sizeof limit);
    struct sockaddr_in address;
    memset(&address, 0, sizeof address);
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    address.sin_port = htons(port);
    int failed = connect(connection, (const struct sockaddr*)&address, sizeof address) != 0
                     ? Failed(exchange, "cannot connect")
                     : 0;
    if (!failed) setsockopt(connection, SOL_SOCKET, SO_SNDTIMEO, &noLimit, sizeof noLimit);
    const char* request = exchange->request;
    for (int i = 0; !failed && i < exchange->sendCount; ++i) {
        const ssize_t size = exchange->sendSizes[i];
        if (send(connection, request, (size_t)size, MSG_NOSIGNAL) != size) failed = Failed(exchange, "send failed");
        request += size;
    }
    if (!failed) failed = ReceiveAnswer(connection, exchange);
    close(connection);
    return failed;
}

static int ReadPorts(int count, char** texts, unsigned short* ports) {
    char* end = NULL;
    for (int i = 0; i < count; ++i) {
        const long port = strtol(texts[i], &end, 10);
        if (*end != '\0' || port <= 0 || port > 65535) return 1;
        ports[i] = (unsigned short)port;
    }
    return 0;
}

/* STUB_PORTS="ROUTE SEARCH KEY". */
static int ReadPortsFromEnvironment(unsigned short* ports) {
    char* text = getenv("STUB_PORTS");
    if (text == NULL) return 1;
    for (int i = 0; i < kExchanges; ++i) {
        char* end = NULL;
        const long port = strtol(text, &end, 10);
        if (end == text || port <= 0 || port > 65535) return 1;
        ports[i] = (unsigned short)port;
        text = end;
    }
    return *text != '\0';
}

int main(int argc, char** argv) {
    unsigned short ports[kExchanges];
    const int portsMissing = argc == 1 + kExchanges ? ReadPorts(kExchanges, argv + 1, ports)
                             : argc == 1            ? ReadPortsFromEnvironment(ports)
                                                    : 1;
    if (portsMissing) {
        fputs("usage: exchange_floor [ROUTE_PORT SEARCH_PORT KEY_PORT] (else STUB_PORTS=\"ROUTE SEARCH KEY\")\n",
              stderr);
        return 2;
    }
    for (int i = 0; i < kExchanges; ++i) {
        if (Exchange(&kRecordedExchanges[i], ports[i])) return 1;
    }
    WriteFloorPage();
    return 0;
}
