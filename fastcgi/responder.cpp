#include "fastcgi/responder.h"

#include <fcgiapp.h>

#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>

#include "fastcgi/request_streams.h"

namespace hodomex {

namespace {

// The request being answered, for FinishFastCgiRequestInHand.
FCGX_Request* requestInHand = nullptr;
RequestStreams* streamsInHand = nullptr;

volatile std::sig_atomic_t stopRequested = 0;

void StopAccepting(int) {
    stopRequested = 1;
    FCGX_ShutdownPending();
}

// SIGTERM, the web server's way to stop a responder, ends the wait for the
// next request rather than the process: while waiting it interrupts the
// accept, and during a request it lets every call go on (a request must not
// see its reads interrupted) and takes effect once the request is answered.
void CatchStopSignal(bool waiting) {
    struct sigaction action {};
    action.sa_handler = StopAccepting;
    sigemptyset(&action.sa_mask);
    action.sa_flags = waiting ? 0 : SA_RESTART;
    sigaction(SIGTERM, &action, nullptr);
}

}  // namespace

// libfcgi's own test (FCGX_IsCGI): a web server that starts a responder
// gives it a listening socket as standard input, which has no peer; a CGI's
// standard input is a pipe, a file or a connected socket. The test is made
// here rather than through FCGX_IsCGI, which first starts the library and
// so would put its handlers of SIGTERM, SIGPIPE and SIGUSR1 into every CGI
// process (a CGI that its web server stops with SIGTERM must end).
bool StartedAsFastCgiResponder() {
    sockaddr_storage peer{};
    socklen_t length = sizeof peer;
    errno = 0;
    return getpeername(STDIN_FILENO, reinterpret_cast<sockaddr*>(&peer), &length) != 0 && errno == ENOTCONN;
}

int ServeFastCgiRequests(const std::function<int()>& answer, std::size_t pageBufferBytes) {
    if (FCGX_Init() != 0) return 1;
    // A web server that drops a connection must fail a write, not end us.
    signal(SIGPIPE, SIG_IGN);
    FCGX_Request request;
    if (FCGX_InitRequest(&request, 0, FCGI_FAIL_ACCEPT_ON_INTR) != 0) return 1;
    RequestStreams streams(pageBufferBytes);
    for (;;) {
        CatchStopSignal(true);
        if (stopRequested || FCGX_Accept_r(&request) < 0) break;
        CatchStopSignal(false);
        streams.Bind(request);
        requestInHand = &request;
        streamsInHand = &streams;
        const int status = answer();
        streams.Unbind();
        requestInHand = nullptr;
        streamsInHand = nullptr;
        FCGX_SetExitStatus(status, request.out);
        FCGX_Finish_r(&request);
        if (stopRequested) break;
    }
    FCGX_Free(&request, 1);
    return 0;
}

void FinishFastCgiRequestInHand(int status) noexcept {
    if (requestInHand == nullptr) return;
    streamsInHand->Unbind();
    FCGX_SetExitStatus(status, requestInHand->out);
    FCGX_Finish_r(requestInHand);
    requestInHand = nullptr;
    streamsInHand = nullptr;
}

}  // namespace hodomex
