// The C library's standard streams bound to the request a FastCGI responder
// is answering. The program writes its page to stdout, reads a POST body
// from stdin and logs to stderr, exactly as a CGI process does; while a
// responder runs, those three are streams of its own whose bytes go to (and
// come from) the current request's FastCGI streams, and the environment is
// the request's parameters, as the library's own stdio layer arranges it.
// Between requests stdin is empty and stdout and stderr write to the
// process's own descriptors 1 and 2.
#pragma once

#include <cstdio>
#include <memory>

struct FCGX_Request;

namespace hodomex {

class RequestStreams {
public:
    // Puts the three streams in place of stdin, stdout and stderr; the page
    // stream is fully buffered over `pageBufferBytes`.
    explicit RequestStreams(std::size_t pageBufferBytes);
    // Puts the process's own streams back.
    ~RequestStreams();
    RequestStreams(const RequestStreams&) = delete;
    RequestStreams& operator=(const RequestStreams&) = delete;

    // The streams and the environment now belong to `request`.
    void Bind(FCGX_Request& request);
    // Writes out what the request's page and log streams still hold, drops
    // whatever of its body was not read, and gives the process's own
    // environment back: the request can be finished.
    void Unbind();

    struct Channel;

private:
    std::unique_ptr<Channel> input_;
    std::unique_ptr<Channel> output_;
    std::unique_ptr<Channel> errors_;
    std::unique_ptr<char[]> pageBuffer_;
    FILE* savedIn_;
    FILE* savedOut_;
    FILE* savedErr_;
    char** savedEnvironment_;
};

}  // namespace hodomex
