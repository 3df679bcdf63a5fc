#include "fastcgi/request_streams.h"

#include <fcgiapp.h>
#include <stdio_ext.h>
#include <unistd.h>

#include <cerrno>

extern char** environ;

namespace hodomex {

// One standard stream's way to the request: its FastCGI stream while a
// request is bound, else the process's descriptor (-1: none, reads as empty).
struct RequestStreams::Channel {
    FCGX_Stream* stream = nullptr;
    int fallback = -1;
    FILE* file = nullptr;
};

namespace {

ssize_t ReadChannel(void* cookie, char* buffer, size_t size) {
    auto& channel = *static_cast<RequestStreams::Channel*>(cookie);
    if (channel.stream == nullptr) return 0;
    const int bytes = size > 65536 ? 65536 : static_cast<int>(size);
    const int got = FCGX_GetStr(buffer, bytes, channel.stream);
    return got < 0 ? -1 : got;
}

ssize_t WriteChannel(void* cookie, const char* buffer, size_t size) {
    auto& channel = *static_cast<RequestStreams::Channel*>(cookie);
    if (channel.stream != nullptr) {
        size_t written = 0;
        while (written < size) {
            const size_t piece = size - written > 65536 ? 65536 : size - written;
            if (FCGX_PutStr(buffer + written, static_cast<int>(piece), channel.stream) < 0) return -1;
            written += piece;
        }
        return static_cast<ssize_t>(size);
    }
    if (channel.fallback < 0) return static_cast<ssize_t>(size);
    size_t written = 0;
    while (written < size) {
        const ssize_t n = write(channel.fallback, buffer + written, size - written);
        if (n < 0 && errno == EINTR) continue;
        // A closed or broken descriptor between requests loses the text.
        if (n <= 0) return static_cast<ssize_t>(size);
        written += static_cast<size_t>(n);
    }
    return static_cast<ssize_t>(size);
}

FILE* OpenChannel(RequestStreams::Channel& channel, const char* mode) {
    const cookie_io_functions_t functions{ReadChannel, WriteChannel, nullptr, nullptr};
    channel.file = fopencookie(&channel, mode, functions);
    return channel.file;
}

}  // namespace

RequestStreams::RequestStreams(std::size_t pageBufferBytes)
    : input_(std::make_unique<Channel>()),
      output_(std::make_unique<Channel>()),
      errors_(std::make_unique<Channel>()),
      pageBuffer_(std::make_unique<char[]>(pageBufferBytes)),
      savedIn_(stdin),
      savedOut_(stdout),
      savedErr_(stderr),
      savedEnvironment_(environ) {
    fflush(stdout);
    fflush(stderr);
    output_->fallback = STDOUT_FILENO;
    errors_->fallback = STDERR_FILENO;
    stdin = OpenChannel(*input_, "r");
    stdout = OpenChannel(*output_, "w");
    stderr = OpenChannel(*errors_, "w");
    setvbuf(stdout, pageBuffer_.get(), _IOFBF, pageBufferBytes);
    // Each log line is written whole and flushed, as stderr is unbuffered.
    setvbuf(stderr, nullptr, _IONBF, 0);
}

RequestStreams::~RequestStreams() {
    Unbind();
    fclose(stdin);
    fclose(stdout);
    fclose(stderr);
    stdin = savedIn_;
    stdout = savedOut_;
    stderr = savedErr_;
}

void RequestStreams::Bind(FCGX_Request& request) {
    input_->stream = request.in;
    output_->stream = request.out;
    errors_->stream = request.err;
    clearerr(stdin);
    clearerr(stdout);
    clearerr(stderr);
    environ = request.envp;
}

void RequestStreams::Unbind() {
    fflush(stdout);
    fflush(stderr);
    __fpurge(stdin);
    clearerr(stdin);
    input_->stream = nullptr;
    output_->stream = nullptr;
    errors_->stream = nullptr;
    environ = savedEnvironment_;
}

}  // namespace hodomex
