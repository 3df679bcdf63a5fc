#include "servers/mapgen/cgi_io.h"

#include <cstdio>
#include <cstdlib>

namespace hodomex {

namespace {

const char* StatusText(int status) {
    switch (status) {
        case 200: return "OK";
        case 400: return "Bad Request";
        case 404: return "Not Found";
        case 405: return "Method Not Allowed";
        case 413: return "Payload Too Large";
        case 414: return "URI Too Long";
        case 500: return "Internal Server Error";
        case 503: return "Service Unavailable";
        case 507: return "Insufficient Storage";
        default: return "Error";
    }
}

// An unset variable reads as an empty one, so a missing CONTENT_LENGTH fails in ParseLength like
// an empty one.
const char* Environment(const char* name) {
    const char* value = getenv(name);
    return value ? value : "";
}

// CONTENT_LENGTH as digits only; false for anything else.
bool ParseLength(const std::string& text, size_t& length) {
    // Twelve digits at most keep the sum below far from overflowing a 64-bit size_t. Signs and
    // spaces are refused as well.
    if (text.empty() || text.size() > 12) return false;
    length = 0;
    for (const char c : text) {
        if (c < '0' || c > '9') return false;
        length = length * 10 + static_cast<size_t>(c - '0');
    }
    return true;
}

}  // namespace

HttpAnswer ErrorAnswer(int status, const std::string& reason) {
    return HttpAnswer{status, "text/plain", reason + "\n"};
}

std::string FormatCgiAnswer(const HttpAnswer& answer) {
    std::string out = "Status: " + std::to_string(answer.status) + " " + StatusText(answer.status) + "\r\n";
    out += "Content-Type: " + answer.contentType + "\r\n";
    out += "Content-Length: " + std::to_string(answer.body.size()) + "\r\n";
    // Map images differ only by their query; a browser may keep them.
    if (answer.status == 200 && answer.contentType == "image/png") out += "Cache-Control: max-age=86400\r\n";
    // The empty line ends the header block; the body follows unchanged.
    out += "\r\n";
    out += answer.body;
    return out;
}

void WriteCgiAnswer(const HttpAnswer& answer) {
    const std::string out = FormatCgiAnswer(answer);
    fwrite(out.data(), 1, out.size(), stdout);
    fflush(stdout);
}

bool ReadCgiInput(const CgiLimits& limits, CgiInput& input, HttpAnswer& error) {
    input.method = Environment("REQUEST_METHOD");
    input.query = Environment("QUERY_STRING");
    if (input.query.size() > limits.maxQuery) {
        error = ErrorAnswer(414, "The query is too long.");
        return false;
    }
    // Other methods are done here, and their standard input is left unread.
    if (input.method != "POST") return true;

    size_t length = 0;
    if (!ParseLength(Environment("CONTENT_LENGTH"), length)) {
        error = ErrorAnswer(400, "A POST needs a valid CONTENT_LENGTH.");
        return false;
    }
    // Tested before the resize, so the declared length cannot cause a larger allocation than the
    // limit.
    if (length > limits.maxBody) {
        error = ErrorAnswer(413, "The request body is too long.");
        return false;
    }
    input.body.resize(length);
    size_t got = 0;
    while (got < length) {
        const size_t n = fread(input.body.data() + got, 1, length - got, stdin);
        // End of input or a read error; `got` then stays short and the request is refused below.
        if (n == 0) break;
        got += n;
    }
    if (got != length) {
        error = ErrorAnswer(400, "The request body is shorter than CONTENT_LENGTH.");
        return false;
    }
    return true;
}

}  // namespace hodomex
