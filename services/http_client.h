// HttpClient: one HTTP/1.0 exchange for one URL (RFC 1945).
//
//   no query   "GET PATH HTTP/1.0\r\n\r\n"
//   a query    "POST PATH HTTP/1.0\r\n"
//              "Content-Length: N\r\n"
//              "Content-Type: application/x-www-form-urlencoded\r\n"
//              "\r\n" QUERY            (the query as it stands in the URL)
//
// No other header line is sent. Execute checks that the reply begins with
// "HTTP/", consumes the header up to its blank line and answers the status
// code; any status is a successful exchange. The body is whatever arrives
// until the server closes the connection: no length, chunking or encoding is
// honoured. What is read from the peer is bounded: a header longer than
// 64 KiB is not a valid header, and the body ends after 4 MiB.
//
// Every failure is thrown as a CKXEnterpriseException; SetTimeout throws
// std::out_of_range for a negative value. The client logs nothing itself;
// the socket stream logs its own connect and read failures.
#pragma once

#include <cstdint>
#include <memory>

#include "base/text_string.h"
#include "services/enterprise_exception.h"

namespace hodomex {

class SocketStream;

class HttpClient {
public:
    static constexpr int kMaxHeaderBytes = 64 * 1024;
    static constexpr int kMaxBodyBytes = 4 * 1024 * 1024;
    static constexpr int kDefaultTimeout = 60;

    // Stores the URL; no network activity.
    explicit HttpClient(String url);
    ~HttpClient();
    HttpClient(const HttpClient&) = delete;
    HttpClient& operator=(const HttpClient&) = delete;

    // Receive (and connect) time-out in seconds; 0 waits without limit.
    void SetTimeout(int32_t seconds);
    int32_t GetTimeout() const { return timeout_; }

    // Connects, writes the request and reads the response header; answers
    // the status code.
    int32_t Execute();
    // Up to `length` bytes of the body; 0 at its end.
    int ReadBlock(char* buffer, int length);
    // Appends the rest of the body to `text`, as text: a zero byte ends what
    // is appended of its block. Answers 0.
    int ReadBody(String& text);
    void Disconnect();

    bool IsConnected() const { return connected_; }
    const String& Url() const { return url_; }
    const String& Host() const { return host_; }
    int32_t Port() const { return port_; }
    const String& Path() const { return path_; }
    const String& Body() const { return body_; }

private:
    int32_t ReadResponseHeader();
    String HostAndPort() const;

    String url_;
    String host_;
    int32_t port_ = 80;
    String path_;
    String body_;
    bool connected_ = false;
    int32_t timeout_ = kDefaultTimeout;
    std::unique_ptr<SocketStream> stream_;
    int libraryStarts_ = 0;
    int bodyBytesRead_ = 0;
};

}  // namespace hodomex
