/*
 * Runs one request inside a catch-all, turns an exception into a logged reason and a closing page
 * text, and for a responder clears the process afterwards.
 */
#include "driver/guarded_request.h"

#include <cstdio>
#include <exception>

#include "base/log.h"
#include "driver/process_state.h"

namespace hodomex {

namespace {

void EndFailedPage(const TripApplication* application, const char* reason) {
    LogError("request failed: %s", reason);
    // Without an application no page can have started, so the header is still due.
    if (application == nullptr || !application->HeaderSent()) fputs(kRequestFailedHeader, stdout);
    fputs(kRequestFailedText, stdout);
}

}  // namespace

std::unique_ptr<TripApplication> ServeGuarded(const ApplicationMaker& make) {
    std::unique_ptr<TripApplication> application;
    try {
        application = make();
        application->Run();
    } catch (const std::exception& failure) {
        EndFailedPage(application.get(), failure.what());
    } catch (...) {
        EndFailedPage(application.get(), "unknown exception");
    }
    return application;
}

int AnswerResponderRequest(const ApplicationMaker& make) {
    // Destroyed before the reset, while the process-wide objects still hold this request's state.
    ServeGuarded(make).reset();
    fflush(stdout);
    ResetProcessState();
    return 0;
}

}  // namespace hodomex
