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

bool IsHexDigit(char c) { return (c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F'); }

// A field name as it goes into the query: see the header.
void AppendUrlEncodedName(std::string& out, std::string_view name) {
    size_t plain = 0;  // the bytes from here on are not yet appended
    for (size_t at = 0; at < name.size(); ++at) {
        const bool escape = name[at] == '%' && at + 2 < name.size() && IsHexDigit(name[at + 1]) && IsHexDigit(name[at + 2]);
        if (!escape && name[at] != ' ') continue;
        AppendUrlEncoded(out, name.substr(plain, at - plain));
        if (escape) {
            out.append(name, at, 3);
            at += 2;
        } else {
            out += '+';
        }
        plain = at + 1;
    }
    AppendUrlEncoded(out, name.substr(plain));
}

}  // namespace

String NoLinkQuery(const FormFields& fields) {
    // Room for the whole query at once (a name or value grows at most
    // threefold by URL encoding), instead of regrowing it field by field.
    size_t room = 0;
    size_t longestValue = 0;
    for (const auto& [name, value] : fields.Fields()) {
        room += 3 * name.size() + 3 * value.str().size() + 2;
        longestValue = std::max(longestValue, std::max(name.size(), value.str().size()));
    }
    room = std::min(room, kNoLinkQueryLimit);
    std::string query;
    query.reserve(room);
    std::string encoded;  // each pair's, in one buffer
    encoded.reserve(std::min(3 * longestValue, kNoLinkQueryLimit));
    for (const auto& [name, value] : fields.Fields()) {
        if (EqualsIgnoreCase(name, "link") || EqualsIgnoreCase(name, "linktype")) continue;
        const size_t pairStart = query.size();
        if (!query.empty()) query += '&';
        encoded.clear();
        AppendUrlEncodedName(encoded, name);
        AppendEscaped(query, encoded);
        query += '=';
        encoded.clear();
        AppendUrlEncoded(encoded, value.str());
        AppendEscaped(query, encoded);
        if (query.size() > kNoLinkQueryLimit) query.resize(pairStart);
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
