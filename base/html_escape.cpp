#include "base/html_escape.h"

#include <string>
#include <string_view>

namespace hodomex {

namespace {

// Any case: a template engine must never see a tag start in a value.
bool StartsTag(std::string_view text, size_t at) { return EqualsIgnoreCase(text.substr(at + 1, 4), "GEO_"); }

// The entity of a character that needs one at `at`, or null.
const char* EntityAt(std::string_view text, size_t at) {
    switch (text[at]) {
        case '&': return "&amp;";
        case '<': return "&lt;";
        case '>': return "&gt;";
        case '"': return "&quot;";
        case '\'': return "&#39;";
        case '$': return StartsTag(text, at) ? "&#36;" : nullptr;
        case '@': return StartsTag(text, at) ? "&#64;" : nullptr;
        default: return nullptr;
    }
}

}  // namespace

String EscapeHtml(const String& text) {
    const std::string_view in = text.str();
    std::string out;
    out.reserve(in.size());
    // The characters between entities go over as whole runs.
    size_t copied = 0;
    for (size_t i = 0; i < in.size(); ++i) {
        const char* entity = EntityAt(in, i);
        if (!entity) continue;
        out.append(in, copied, i - copied);
        out += entity;
        copied = i + 1;
    }
    out.append(in, copied, in.size() - copied);
    return String(std::move(out));
}

}  // namespace hodomex
