// CGI input and output of the map server's two programs (RFC 3875): the
// request comes from the environment and, for a POST, CONTENT_LENGTH bytes of
// standard input; the answer is a CGI header block and a body on standard
// output. Every input is read with a bound, and a request over it is refused
// whole rather than cut, so that a shortened text is never served as if it
// were the one sent.
#pragma once

#include <cstddef>
#include <string>

namespace hodomex {

struct HttpAnswer {
    int status = 200;
    std::string contentType = "text/plain";
    std::string body;
};

// A plain-text error answer; the text ends in a line feed.
HttpAnswer ErrorAnswer(int status, const std::string& reason);

// "Status: 200 OK", Content-Type and Content-Length lines, an empty line,
// then the body.
std::string FormatCgiAnswer(const HttpAnswer& answer);
void WriteCgiAnswer(const HttpAnswer& answer);

struct CgiInput {
    std::string method;
    std::string query;  // QUERY_STRING
    std::string body;   // the POST body
};

struct CgiLimits {
    size_t maxQuery;
    size_t maxBody;
};

// Reads this process's request. On failure answers false and sets `error`
// (400 for a malformed or short body, 413 for one over the bound, 414 for a
// query over the bound).
bool ReadCgiInput(const CgiLimits& limits, CgiInput& input, HttpAnswer& error);

}  // namespace hodomex
