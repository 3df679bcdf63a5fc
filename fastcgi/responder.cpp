#include "fastcgi/responder.h"

#include <fcgiapp.h>

#include <csignal>
#include <cstdio>

#include "fastcgi/request_streams.h"

namespace hodomex {

namespace {

// The request being answered, for FinishFastCgiRequestInHand.
FCGX_Request* requestInHand = nullptr;
RequestStreams* streamsInHand = nullptr;

void StopAccepting(int) { FCGX_ShutdownPending(); }

// SIGTERM ends the wait for the next request rather than the process, so
// that the request in hand is answered whole and the process ends normally.
void InstallStopSignal() {
    struct sigaction action {};
    action.sa_handler = StopAccepting;
    sigemptyset(&action.sa_mask);
    action.sa_flags = 0;  // no restart: the pending accept returns
    sigaction(SIGTERM, &action, nullptr);
    // A web server that drops a connection must fail a write, not end us.
    signal(SIGPIPE, SIG_IGN);
}

}  // namespace

bool StartedAsFastCgiResponder() { return FCGX_IsCGI() == 0; }

int ServeFastCgiRequests(const std::function<int()>& answer, std::size_t pageBufferBytes) {
    if (FCGX_Init() != 0) return 1;
    InstallStopSignal();
    FCGX_Request request;
    if (FCGX_InitRequest(&request, 0, FCGI_FAIL_ACCEPT_ON_INTR) != 0) return 1;
    RequestStreams streams(pageBufferBytes);
    while (FCGX_Accept_r(&request) >= 0) {
        streams.Bind(request);
        requestInHand = &request;
        streamsInHand = &streams;
        const int status = answer();
        streams.Unbind();
        requestInHand = nullptr;
        streamsInHand = nullptr;
        FCGX_SetExitStatus(status, request.out);
        FCGX_Finish_r(&request);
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
