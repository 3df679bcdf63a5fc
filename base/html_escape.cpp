#include "base/html_escape.h"

#include <string>
#include <string_view>

namespace hodomex {

String EscapeHtml(const String& text) {
    const std::string& in = text.str();
    std::string out;
    out.reserve(in.size());
    for (size_t i = 0; i < in.size(); ++i) {
        const char c = in[i];
        // Any case: a template engine must never see a tag start in a value.
        const bool startsTag = EqualsIgnoreCase(std::string_view(in).substr(i + 1, 4), "GEO_");
        switch (c) {
            case '&': out += "&amp;"; break;
            case '<': out += "&lt;"; break;
            case '>': out += "&gt;"; break;
            case '"': out += "&quot;"; break;
            case '\'': out += "&#39;"; break;
            case '$': out += startsTag ? "&#36;" : "$"; break;
            case '@': out += startsTag ? "&#64;" : "@"; break;
            default: out += c;
        }
    }
    return String(out);
}

}  // namespace hodomex
