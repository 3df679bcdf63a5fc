// One request served so that its failure stays its own. The application
// object is made fresh for the request and serves it; an exception from
// either is caught here, its text goes to the error log, and the page ends
// with kRequestFailedText (behind a header when none has gone out yet), so
// that a responder goes on to the next request and a CGI process still
// answers.
#pragma once

#include <functional>
#include <memory>

#include "driver/trip_application.h"

namespace hodomex {

// Ends the page of a request that failed.
inline constexpr const char* kRequestFailedText = "<B>The request could not be completed.</B>\n";
// Goes first when the page had not started.
inline constexpr const char* kRequestFailedHeader = "Status: 500 Internal Server Error\nContent-type: text/html\n\n";

using ApplicationMaker = std::function<std::unique_ptr<TripApplication>()>;

// Makes the application and runs it. Answers the object (null when making
// it failed) so that the caller decides whether to destroy it: a CGI
// process leaves that to its exit.
std::unique_ptr<TripApplication> ServeGuarded(const ApplicationMaker& make);

// A responder's request: ServeGuarded, the application destroyed, then every
// process-wide object reset (process_state.h). Answers the request's status, 0.
int AnswerResponderRequest(const ApplicationMaker& make);

}  // namespace hodomex
