#include "services/http_client.h"

#include <stdexcept>
#include <string>
#include <string_view>

#include "base/socket_library.h"
#include "protocol/socket_stream.h"
#include "services/http_url.h"

namespace hodomex {

namespace {

constexpr const char* kInvalidHeader = "Server did not respond with a valid HTTP header.";
constexpr int kBodyBlock = 511;

// The status code: the leading digits after the status line's first blank.
// A line without its second blank still gives the digits that follow the
// first one; a line without any blank gives 0.
int32_t StatusCode(const std::string& header) {
    const size_t lineEnd = header.find("\r\n");
    const std::string line = header.substr(0, lineEnd);
    const size_t blank = line.find(' ');
    return blank == std::string::npos ? 0 : LeadingDecimal(line, blank + 1);
}

}  // namespace

HttpClient::HttpClient(String url) : url_(std::move(url)), stream_(std::make_unique<SocketStream>()) {
    stream_->SetReceiveTimeout(kDefaultTimeout);
    // The request leaves whole when the header read begins.
    stream_->SetBuffering(true);
    // The body runs to the end of the connection: a peer that closes ends a
    // read with what has arrived.
    stream_->SetEndOfDataFails(false);
}

HttpClient::~HttpClient() {
    stream_.reset();
    for (; libraryStarts_ > 0; --libraryStarts_) SocketLibrary::Cleanup();
}

void HttpClient::SetTimeout(int32_t seconds) {
    if (seconds < 0) throw std::out_of_range("Invalid socket timeout value: " + std::to_string(seconds));
    timeout_ = seconds;
    stream_->SetReceiveTimeout(seconds);
}

String HttpClient::HostAndPort() const { return host_ + ":" + String(static_cast<int>(port_)); }

int32_t HttpClient::Execute() {
    if (connected_) throw CKXEnterpriseException("Already connected to " + HostAndPort());
    if (url_.str().rfind("http://", 0) != 0) throw CKXEnterpriseException("The URL must use the HTTP protocol.");

    HttpUrl parts = SplitUrl(url_);
    host_ = std::move(parts.host);
    port_ = parts.port;
    path_ = std::move(parts.path);
    if (!parts.query.IsEmpty()) body_ = std::move(parts.query);

    // BSD sockets need no start-up; the count stays balanced with the
    // destructor's clean-up.
    SocketLibrary::Startup();
    ++libraryStarts_;

    if (stream_->OpenHost(host_.c_str(), static_cast<uint16_t>(port_)) != 0) {
        Disconnect();
        if (stream_->TimedOut()) throw CKXEnterpriseException("Server connection timed out.");
        throw CKXEnterpriseException("Unable to connect to " + HostAndPort());
    }

    // Put together in one text: a key request's body is kilobytes long.
    std::string request;
    if (body_.IsEmpty()) {
        request.append("GET ").append(path_.str()).append(" HTTP/1.0\r\n\r\n");
    } else {
        constexpr std::string_view kType = "Content-Type: application/x-www-form-urlencoded\r\n";
        request.reserve(64 + path_.str().size() + kType.size() + body_.str().size());
        request.append("POST ").append(path_.str()).append(" HTTP/1.0\r\nContent-Length: ");
        request.append(std::to_string(body_.Length())).append("\r\n").append(kType).append("\r\n");
        request.append(body_.str());
    }
    // A failed send shows up as a failed header read.
    stream_->Write(request.data(), static_cast<int>(request.size()));
    connected_ = true;
    bodyBytesRead_ = 0;

    try {
        return ReadResponseHeader();
    } catch (const CKXEnterpriseException&) {
        Disconnect();
        throw;
    }
}

int32_t HttpClient::ReadResponseHeader() {
    char start[5] = {};
    const int got = stream_->Read(start, sizeof start);
    if (got == 0) {
        throw CKXEnterpriseException(stream_->TimedOut() ? "Socket connection with server timed out." : kInvalidHeader);
    }
    if (got < 5 || std::string(start, 5) != "HTTP/") throw CKXEnterpriseException(kInvalidHeader);

    std::string header(start, 5);
    constexpr std::string_view kEnd = "\r\n\r\n";
    while (header.size() < kMaxHeaderBytes) {
        // What is read ahead is looked through where it lies and only the
        // header taken from it; a byte is read when nothing is read ahead.
        const std::string_view ahead = stream_->ReadAheadView();
        const size_t before = header.size();
        if (ahead.empty()) {
            char c = 0;
            if (stream_->Read(&c, 1) == 0) break;
            header += c;
        } else {
            header.append(ahead.substr(0, kMaxHeaderBytes - before));
        }
        // The blank line may begin up to three bytes before what was added.
        const size_t end = header.find(kEnd, before >= kEnd.size() - 1 ? before - (kEnd.size() - 1) : 0);
        const size_t headerSize = end == std::string::npos ? header.size() : end + kEnd.size();
        if (!ahead.empty()) stream_->TakeReadAhead(static_cast<int>(headerSize - before));
        if (end != std::string::npos) {
            header.resize(headerSize);
            return StatusCode(header);
        }
    }
    // Silent, closed or endless before the blank line.
    throw CKXEnterpriseException(kInvalidHeader);
}

int HttpClient::ReadBlock(char* buffer, int length) {
    if (!connected_) throw CKXEnterpriseException("Not connected to HTTP server.");
    const int wanted = std::min(length, kMaxBodyBytes - bodyBytesRead_);
    const int got = wanted > 0 ? stream_->Read(buffer, wanted) : 0;
    if (got != 0) {
        bodyBytesRead_ += got;
        return got;
    }
    Disconnect();
    if (wanted > 0 && stream_->TimedOut()) {
        throw CKXEnterpriseException("Socket connection with server timed out during read operation.");
    }
    return 0;
}

int HttpClient::ReadBody(String& text) {
    char block[kBodyBlock + 1];
    for (int got; (got = ReadBlock(block, kBodyBlock)) != 0;) {
        block[got] = '\0';
        text += block;
    }
    return 0;
}

void HttpClient::Disconnect() {
    connected_ = false;
    stream_->CloseStream();
}

}  // namespace hodomex
