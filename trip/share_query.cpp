/*
 * Assembles the share link's query in a single string and in a fixed order: the ends, the numbered
 * stops, then the options. The ends and stops come from the resolved inputs, while the options are
 * read from the request's fields. The pairs pass through QueryBuilder, which drops empty values,
 * places the separators and encodes the values. The length is checked once, after the last pair,
 * because encoding can make a value longer than what was typed.
 */
#include "trip/share_query.h"

#include "trip/stop_fields.h"

#include <string_view>

#include "base/poi_place_field.h"
#include "base/url_encode.h"
#include "trip/end_field_names.h"
#include "trip/hidden_fields.h"
#include "trip/route_options.h"

namespace hodomex {

namespace {

// The largest MPOICAT number a request can carry.
constexpr int kMostPoiCategories = 64;

// Collects name=value pairs; the order of the Add calls is the order in the query.
class QueryBuilder {
public:
    // An empty value is left out: the program reads it as an absent field.
    void Add(std::string_view name, std::string_view value) {
        if (value.empty()) return;
        if (!query_.empty()) query_ += '&';
        query_ += name;  // the program's own names, which need no encoding
        query_ += '=';
        AppendShareEncoded(query_, value);
    }
    void Add(std::string_view name, const String& value) { Add(name, std::string_view(value.str())); }
    void Add(std::string_view name, const char* value) { Add(name, std::string_view(value)); }
    // An absent field adds nothing, and a field present but empty is dropped by Add.
    void CopyField(const FormFields& fields, const char* name) {
        String value;
        if (fields.GetField(name, value)) Add(name, value);
    }
    // Not const, so that ShareQuery can move the finished text out.
    std::string& Text() { return query_; }

private:
    std::string query_;
};

void AddEnd(QueryBuilder& query, const EndFieldNames& names, const LocationInput& end) {
    if (end.isStatic) query.Add(names.isStatic, "1");
    // "null" is the value that stands for no category. A chosen POI carries its address and
    // position inside the one place field, so the separate address fields are skipped.
    if (end.poiCategory != "null") {
        // A copy, because the end is const and the POI's name is kept apart from its place.
        Place poi = end.place;
        poi.name = end.poiName;
        query.Add(names.category, end.poiCategory);
        query.Add(names.poiPlace, WritePoiPlaceField(poi));
        return;
    }
    query.Add(names.address, end.place.address1);
    query.Add(names.city, end.place.city);
    query.Add(names.state, end.place.state);
    query.Add(names.postalCode, end.place.postalCode);
    query.Add(names.country, end.place.country);
    if (HasGivenPosition(end)) query.Add(names.position, PositionField(end.place.position));
}

}  // namespace

void AppendShareEncoded(std::string& out, std::string_view value) {
    std::string encoded;
    AppendUrlEncoded(encoded, value);
    // A second pass over text already encoded: '%' goes through unchanged, so no escape is encoded
    // twice. "A,B" becomes "A%2cB".
    for (const char c : encoded) {
        if (c == ',') out += "%2c";
        else if (c == '\'') out += "%27";
        else out += c;
    }
}

String ShareQuery(const FormFields& fields, const LocationInput& origin, const LocationInput& destination,
                  int displayMode) {
    return ShareQuery(fields, origin, destination, {}, displayMode);
}

String ShareQuery(const FormFields& fields, const LocationInput& origin, const LocationInput& destination,
                  const std::vector<std::unique_ptr<TripStop>>& stops, int displayMode) {
    QueryBuilder query;
    query.Add("link", "trip");
    AddEnd(query, kOriginFieldNames, origin);
    AddEnd(query, kDestinationFieldNames, destination);
    for (size_t i = 0; i < stops.size(); ++i) {
        for (const auto& [name, value] : StopCarriedFields(stops[i]->input, static_cast<int>(i) + 1)) {
            query.Add(name, value);
        }
    }
    query.CopyField(fields, "LangOpt");
    // Only the field's presence counts: "on" is written as "1" too.
    if (fields.HasField("DetailedNarr")) query.Add("DetailedNarr", "1");
    query.CopyField(fields, "style");
    // Fastest is what a request without a route type gets.
    String routeType;
    if (fields.GetField("route_type", routeType) && routeType == "shortest") query.Add("route_type", "shortest");
    // Each run sets the avoid options from the fields alone, so the fields
    // the request has are the options it routed with.
    for (const AvoidOption& option : kAvoidOptions) {
        if (fields.HasField(option.field)) query.Add(option.field, "1");
    }
    if (fields.HasField(kAvoidLimitedAccessField)) query.Add(kAvoidLimitedAccessField, "1");
    if (fields.HasField(kBestStopOrderField)) query.Add(kBestStopOrderField, "1");
    // Mode 1 is what a request without the field gets.
    if (displayMode != 1) query.CopyField(fields, "results_display_mode");
    for (int i = 1; i <= kMostPoiCategories; ++i) {
        const std::string name = "MPOICAT" + std::to_string(i);
        query.CopyField(fields, name.c_str());
    }
    // The '&' makes this match a field name only: "link=trip" always comes first, so a category
    // name follows a separator, and an '&' inside a value has been escaped. Without a category the
    // radius has no use.
    if (query.Text().find("&MPOICAT") != std::string::npos) {
        query.CopyField(fields, "POIRad");
        query.CopyField(fields, "POIRadUnits");
    }
    // The limit applies to the encoded text, and exactly kShareQueryLimit bytes still pass.
    if (query.Text().size() > kShareQueryLimit) return String();
    return String(std::move(query.Text()));
}

}  // namespace hodomex
