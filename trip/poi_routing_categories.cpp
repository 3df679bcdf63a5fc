/*
 * Turns the numbered settings of one section into a table of names, identifiers and kinds, and
 * looks identifiers up by name. KindOf both parses an identifier and rejects an unusable one.
 */
#include "trip/poi_routing_categories.h"

#include <optional>
#include <string>

#include "services/colon_fields.h"

namespace hodomex {

namespace {

// The kind of an identifier, or nullopt for one outside both ranges (or
// text that is not a plain decimal number).
std::optional<int32_t> KindOf(const String& field, int32_t& identifier) {
    String text = field;
    text.Trim();
    const std::string& digits = text.str();
    if (digits.empty() || digits.size() > 3) return std::nullopt;
    for (const char c : digits) {
        if (c < '0' || c > '9') return std::nullopt;
    }
    identifier = text.ToInt();
    // A sign fails the digit check above, so the number cannot be negative and this range needs no
    // lower bound.
    if (identifier <= 30) return 0;
    if (identifier >= 101 && identifier <= 112) return 1;
    return std::nullopt;
}

}  // namespace

RoutePoiCategoryTable ReadRoutePOICategories(const ConfiguredProgram& config) {
    RoutePoiCategoryTable table;
    for (int n = 1; n <= kMaxRoutePoiCategories; ++n) {
        const std::string key = "PC" + std::to_string(n);
        String value;
        if (!config.GetString(key.c_str(), value, "ROUTEPOICATS")) break;
        // Exactly two fields: one ':'.
        if (value.Find(":") == String::npos || AfterFirstColon(value).Find(":") != String::npos) continue;
        RoutePoiCategory entry;
        // The identifier may be filled in even when the kind is missing, so the entry is stored
        // only after the check below.
        const std::optional<int32_t> kind = KindOf(ColonField(value, 1), entry.identifier);
        if (!kind) continue;
        entry.name = ColonField(value, 0);
        entry.kind = *kind;
        table.push_back(entry);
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
