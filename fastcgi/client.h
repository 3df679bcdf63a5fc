// The web server's side of the FastCGI protocol, as far as the project's
// tests and benchmarks need it: one responder request per connection over a
// Unix socket (parameters, standard input), and its answer (standard output,
// standard error, application status).
//
// Every record starts with an 8-byte header: version 1, type, request id
// (2 bytes, big-endian), content length (2 bytes), padding length, a
// reserved byte. A request is BEGIN_REQUEST (role 1, responder; flags 0: the
// responder closes the connection), the PARAMS stream and the STDIN stream,
// each ended by an empty record; the answer is the STDOUT and STDERR streams
// and END_REQUEST (application status, 4 bytes, and protocol status).
// Parameters are name-value pairs, each length 1 byte below 128, else 4
// bytes with the top bit set.
#pragma once

#include <map>
#include <string>

namespace hodomex {

struct FastCgiReply {
    // False when the responder closed the connection or did not answer in
    // time before END_REQUEST; the streams then hold what came.
    bool complete = false;
    int applicationStatus = -1;
    std::string output;
    std::string errors;
};

// The bytes of one whole request with id 1.
std::string EncodeFastCgiRequest(const std::map<std::string, std::string>& parameters, const std::string& input);

// Sends the request to the responder listening at `socketPath` and reads
// its answer, giving up after `timeoutMs` without progress.
FastCgiReply ExchangeFastCgiRequest(const std::string& socketPath,
                                    const std::map<std::string, std::string>& parameters,
                                    const std::string& input, int timeoutMs = 60000);

}  // namespace hodomex
