#include "services/http_url.h"

#include <limits>
#include <string>
#include <string_view>

namespace hodomex {

int32_t LeadingDecimal(const std::string& text, size_t from) {
    int64_t value = 0;
    for (size_t i = from; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + (text[i] - '0');
        // Stopping here also protects the 64-bit sum: before each step the value is at most
        // 2147483647, so ten times that plus a digit fits, however many digits follow.
        if (value > std::numeric_limits<int32_t>::max()) return std::numeric_limits<int32_t>::max();
    }
    return static_cast<int32_t>(value);
}

HttpUrl SplitUrl(const String& url) {
    // Looked at in place: a key service URL carries kilobytes of query.
    const std::string_view text = url.str();
    const size_t scheme = text.find("://");
    const std::string_view rest = scheme == std::string_view::npos ? text : text.substr(scheme + 3);

    HttpUrl parts;
    const size_t slash = rest.find('/');
    const size_t colon = rest.find(':');
    if (slash != std::string_view::npos) {
        if (colon != std::string_view::npos && colon < slash) {
            parts.host = rest.substr(0, colon);
            parts.port = LeadingDecimal(std::string(rest.substr(0, slash)), colon + 1);
        } else {
            parts.host = rest.substr(0, slash);
            parts.port = 80;
        }
        const size_t question = rest.find('?', slash);
        if (question != std::string_view::npos) {
            parts.path = rest.substr(slash, question - slash);
            parts.query = rest.substr(question + 1);
        } else {
            parts.path = rest.substr(slash);
        }
    } else {
        if (colon != std::string_view::npos) {
            parts.host = rest.substr(0, colon);
            parts.port = LeadingDecimal(std::string(rest), colon + 1);
        } else {
            parts.host = rest;
            parts.port = 80;
        }
        parts.path = "/";
    }
    return parts;
}

}  // namespace hodomex
