// One program, two ways to be started. A web server that runs the program as
// a CGI starts one process per request; one that runs it as a FastCGI
// responder starts it once with a listening socket as its standard input and
// sends it one request after another. The program tells the two apart as
// libfcgi does, with no setting, and answers every request with the same
// code: standard input, output and error and the environment are the
// request's (request_streams.h) while `answer` runs.
#pragma once

#include <cstddef>
#include <functional>

namespace hodomex {

// True when the process was started as a FastCGI responder. Changes
// nothing in the process.
bool StartedAsFastCgiResponder();

// Accepts requests until the web server closes the socket or sends SIGTERM
// (then the request in hand is finished first). Each request is answered by
// `answer`, whose result is the request's application status. The page
// stream is fully buffered over `pageBufferBytes`. Answers the process's
// exit code.
int ServeFastCgiRequests(const std::function<int()>& answer, std::size_t pageBufferBytes);

// Sends what the request in hand has written and ends it with `status`, for
// a responder that must exit in the middle of a request (out of memory).
// Allocates nothing; does nothing outside a request.
void FinishFastCgiRequestInHand(int status) noexcept;

}  // namespace hodomex
