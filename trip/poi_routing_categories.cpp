#include "trip/poi_routing_categories.h"

#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace hodomex {

namespace {

// The text without the blanks, tabs, line feeds and carriage returns at
// its ends (what String::Trim removes).
std::string_view TrimWhite(std::string_view text) {
    const auto white = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && white(text.front())) text.remove_prefix(1);
    while (!text.empty() && white(text.back())) text.remove_suffix(1);
    return text;
}

// The kind of an identifier, or nullopt for one outside both ranges (or
// text that is not a plain decimal number).
std::optional<int32_t> KindOf(std::string_view field, int32_t& identifier) {
    const std::string_view digits = TrimWhite(field);
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    int32_t number = 0;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
        number = number * 10 + (c - '0');
    }
    identifier = number;
    if (identifier <= 30) return 0;
    if (identifier >= 101 && identifier <= 112) return 1;
    return std::nullopt;
}

}  // namespace

RoutePoiCategoryTable ReadRoutePOICategories(const ConfiguredProgram& config) {
    RoutePoiCategoryTable table;
    for (int n = 1; n <= kMaxRoutePoiCategories; ++n) {
        const std::string key = "PC" + std::to_string(n);
        const std::optional<std::string_view> value = config.GetStringView(key.c_str(), "ROUTEPOICATS");
        if (!value) break;
        // Exactly two fields: one ':'.
        const size_t colon = value->find(':');
        if (colon == std::string_view::npos || value->find(':', colon + 1) != std::string_view::npos) continue;
        RoutePoiCategory entry;
        const std::optional<int32_t> kind = KindOf(value->substr(colon + 1), entry.identifier);
        if (!kind) continue;
        entry.name = String(value->substr(0, colon));
        entry.kind = *kind;
        table.push_back(std::move(entry));
    }
    return table;
}

int32_t FindRoutePOICategoryId(const RoutePoiCategoryTable& table, const String& name) {
    for (const RoutePoiCategory& entry : table) {
        // When two entries share a name, the one with the lower key wins.
        if (entry.name == name) return entry.identifier;
    }
    return -1;
}

}  // namespace hodomex
