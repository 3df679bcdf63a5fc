// The entry of the map server's two web programs, kxmapgend and kxmapgen.
// Started by a web server as a CGI, a program answers one request; started
// as a FastCGI responder, it answers one request after another
// (fastcgi/responder.h), each with objects of its own and the logs reset
// after it, so that every answer is the one a fresh process would give. A
// request whose answer throws gets a 500 answer and the responder goes on;
// one that runs out of memory gets a 500 answer and the process ends with
// status 1 (a web server starts another responder).
#pragma once

#include <functional>

#include "servers/mapgen/cgi_io.h"

namespace hodomex {

// Serves every request with `answer`, which reads the request (cgi_io.h) and
// answers what is to be written. Answers the process's exit code.
int RunMapgenProgram(const std::function<HttpAnswer()>& answer);

// What one request writes: `answer`'s answer, or the failure answers above.
// Exposed for tests; RunMapgenProgram writes it.
HttpAnswer GuardedAnswer(const std::function<HttpAnswer()>& answer, bool& outOfMemory);

}  // namespace hodomex
