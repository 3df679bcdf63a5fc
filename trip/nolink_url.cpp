#include "trip/nolink_url.h"

#include <algorithm>
#include <array>
#include <string>
#include <string_view>
#include <utility>

#include "base/html_escape.h"
#include "base/url_encode.h"

namespace hodomex {

namespace {

// The characters that HTML escaping may change.
constexpr std::array<bool, 256> MakeEscapedTable() {
    std::array<bool, 256> escaped{};
    for (const char c : std::string_view("&<>\"'$@")) escaped[static_cast<unsigned char>(c)] = true;
    return escaped;
}
constexpr std::array<bool, 256> kMayBeEscaped = MakeEscapedTable();

bool NeedsEscaping(std::string_view text) {
    for (const char c : text) {
        if (kMayBeEscaped[static_cast<unsigned char>(c)]) return true;
    }
    return false;
}

// Appends `text` HTML-escaped. Most names and encoded values hold none of
// the characters that escaping changes, and go in without a copy.
void AppendEscaped(std::string& query, std::string_view text) {
    if (!NeedsEscaping(text)) {
        query += text;
    } else {
        query += EscapeHtml(String(text)).str();
    }
}

}  // namespace

String NoLinkQuery(const FormFields& fields) {
    // Room for the whole query at once (a value grows at most threefold by
    // URL encoding), instead of regrowing it field by field.
    size_t room = 0;
    size_t longestValue = 0;
    for (const auto& [name, value] : fields.Fields()) {
        room += name.size() + 3 * value.str().size() + 2;
        longestValue = std::max(longestValue, value.str().size());
    }
    std::string query;
    query.reserve(room);
    std::string encoded;  // each value's, in one buffer
    encoded.reserve(3 * longestValue);
    for (const auto& [name, value] : fields.Fields()) {
        if (EqualsIgnoreCase(name, "link") || EqualsIgnoreCase(name, "linktype")) continue;
        if (!query.empty()) query += '&';
        AppendEscaped(query, name);
        query += '=';
        encoded.clear();
        AppendUrlEncoded(encoded, value.str());
        AppendEscaped(query, encoded);
    }
    return String(std::move(query));
}

const String& NoLinkQueryCache::Query() const {
    if (!made_ || generation_ != fields_.Generation()) {
        query_ = NoLinkQuery(fields_);
        generation_ = fields_.Generation();
        made_ = true;
    }
    return query_;
}

}  // namespace hodomex
