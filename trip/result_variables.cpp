#include "trip/result_variables.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>

#include "trip/end_checks.h"
#include "trip/narrative.h"
#include "trip/nolink_url.h"
#include "trip/option_controls.h"
#include "trip/poi_category_name.h"
#include "trip/route_options.h"

namespace hodomex {

namespace {

using Handler = ResultVariables::Handler;

// The sources are small lambdas taken as they are, so that each handler
// holds its source in place instead of in a second function object.
template <typename Source>
Handler Outside(Source source) {
    return [source = std::move(source)](const String&, TemplateValue& value) { value.SetOutsideText(source()); };
}

template <typename Source>
Handler Own(Source source) {
    return [source = std::move(source)](const String&, TemplateValue& value) { value.SetText(source()); };
}

String FormatInt(int32_t number) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    return String(std::string_view(digits, static_cast<size_t>(end - digits)));
}

// printf's "%.1f" or "%.2f" followed by `suffix`, without a format string
// (the page prints many distances). The product with 10 or 100 is within
// 5e-7 of the exact one below 2^32, so away from a halfway case it rounds
// as the exact value does; halfway cases, negative, huge and non-finite
// values are left to printf.
String FormatFixed(double value, int decimals, const char* suffix) {
    const uint64_t scale = decimals == 1 ? 10 : 100;
    const double scaled = value * static_cast<double>(scale);
    if (value >= 0 && !std::signbit(value) && scaled < 4294967296.0) {
        // Truncation is the floor of a value that is not negative, without
        // the library call that std::floor is on processors without SSE4.1.
        const double whole = static_cast<double>(static_cast<uint64_t>(scaled));
        const double fraction = scaled - whole;
        if (std::fabs(fraction - 0.5) > 1e-6) {
            const uint64_t units = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
            // Room for any 64-bit whole part (20 digits), the point, two
            // decimals and the suffix.
            char digits[48];
            char* end = std::to_chars(digits, digits + 20, units / scale).ptr;
            *end++ = '.';
            uint64_t rest = units % scale;
            for (uint64_t place = scale / 10; place > 0; place /= 10) {
                *end++ = static_cast<char>('0' + rest / place);
                rest %= place;
            }
            // The suffix is a blank or nothing: put into the digits, so the
            // text is made once.
            for (const char* c = suffix; *c != '\0' && end < digits + sizeof digits; ++c) *end++ = *c;
            return String(std::string_view(digits, static_cast<size_t>(end - digits)));
        }
    }
    String text;
    text.Format(decimals == 1 ? "%.1f%s" : "%.2f%s", value, suffix);
    return text;
}

}  // namespace

ResultVariables::ResultVariables(const ResultPageSources& sources) : sources_(sources) {
    slots_.Reserve(kResultVariableCount);
    AddPlaceFields();
    AddMapVariables();
    AddManeuverVariables();
    AddPoiVariables();
    AddTotals();
    AddFormElements();
    Add("$GEO_NOLINK_URL", Own([this]() -> const String& { return noLinkQuery_.Query(); }));
}

void ResultVariables::RegisterIn(VariableTable& table) const {
    for (size_t i = 0; i < slots_.Size(); ++i) {
        table.Register(slots_.NameAt(i), [this, i](const String& name, TemplateValue& value) {
            ResolveWith(slots_.HandlerAt(i), name, value);
        });
    }
}

int ResultVariables::ProvideFrom(const VariableTable& table) {
    int taken = 0;
    for (size_t i = 0; i < slots_.Size(); ++i) {
        if (const Handler* handler = table.Find(slots_.NameAt(i))) {
            slots_.Provide(slots_.NameAt(i), *handler);
            ++taken;
        }
    }
    return taken;
}

String ResultVariables::FormatDistance(double miles) { return FormatFixed(miles, 1, " "); }

String ResultVariables::FormatErrorDistance(double miles) { return FormatFixed(miles, 2, ""); }

void ResultVariables::AddPlaceFields() {
    const LocationInput& origin = sources_.origin;
    const LocationInput& destination = sources_.destination;
    Add("$GEO_ORIGIN_ADDRESS", Outside([&origin]() -> const String& { return origin.place.address1; }));
    Add("$GEO_ORIGIN_CITY", Outside([&origin]() -> const String& { return origin.place.city; }));
    Add("$GEO_ORIGIN_STATE", Outside([&origin]() -> const String& { return origin.place.state; }));
    Add("$GEO_ORIGIN_ZIP", Outside([&origin]() -> const String& { return origin.place.postalCode; }));
    Add("$GEO_ORIGIN_NAME", Outside([&origin]() -> const String& { return origin.poiName; }));
    Add("$GEO_DEST_ADDRESS", Outside([&destination]() -> const String& { return destination.place.address1; }));
    Add("$GEO_DEST_NAME", Outside([&destination]() -> const String& { return destination.poiName; }));
    Add("$GEO_DEST_CITY", Outside([&destination]() -> const String& { return destination.place.city; }));
    Add("$GEO_DEST_STATE", Outside([&destination]() -> const String& { return destination.place.state; }));
    Add("$GEO_DEST_ZIP", Outside([&destination]() -> const String& { return destination.place.postalCode; }));
    Add("$GEO_DEST_POICAT_NAME", Outside([this] { return EndPoiCategoryName(sources_.fields, 1); }));
    Add("$GEO_ORIGIN_POICAT_NAME", Outside([this] { return EndPoiCategoryName(sources_.fields, 0); }));
    Add("$GEO_ORIGIN_QUALITY", Outside([this] { return EndQualityCode(sources_.trip, 0); }));
    Add("$GEO_DESTINATION_QUALITY", Outside([this] { return EndQualityCode(sources_.trip, 1); }));
    Add("$GEO_ORIGIN_ERROR", Own([this] { return FormatErrorDistance(EndErrorDistance(sources_.trip, 0)); }));
    Add("$GEO_DESTINATION_ERROR", Own([this] { return FormatErrorDistance(EndErrorDistance(sources_.trip, 1)); }));
    Add("$GEO_ORIGIN_ERROR_KM",
        Own([this] { return FormatErrorDistance(EndErrorDistance(sources_.trip, 0) * kKilometresPerMile); }));
    Add("$GEO_DESTINATION_ERROR_KM",
        Own([this] { return FormatErrorDistance(EndErrorDistance(sources_.trip, 1) * kKilometresPerMile); }));
    Add("$GEO_FIRST_STREET", Outside([this] { return FirstStreetName(sources_.trip.maneuvers); }));
}

void ResultVariables::AddMapVariables() {
    // The images and their URLs come with the trip maps.
    for (const char* name : {"$GEO_OVERVIEW_MAP", "$GEO_ORIGIN_MAP", "$GEO_DESTINATION_MAP", "$GEO_OVERVIEW_MAP_URL",
                             "$GEO_ORIGIN_MAP_URL", "$GEO_DESTINATION_MAP_URL"}) {
        Add(name);
    }
    const ResultMapSizes& sizes = sources_.mapSizes;
    Add("$GEO_TRIP_MAP_HEIGHT", Own([&sizes] { return FormatInt(sizes.tripHeight); }));
    Add("$GEO_TRIP_MAP_WIDTH", Own([&sizes] { return FormatInt(sizes.tripWidth); }));
    Add("$GEO_THUMBNAIL_HEIGHT", Own([&sizes] { return FormatInt(sizes.thumbnailHeight); }));
    Add("$GEO_THUMBNAIL_WIDTH", Own([&sizes] { return FormatInt(sizes.thumbnailWidth); }));
}

void ResultVariables::AddManeuverVariables() {
    const DirectionsLoop& directions = sources_.directions;
    Add("$GEO_MANEUVER_NUM", Own([&directions] {
            return directions.Current() ? FormatInt(directions.CurrentNumber()) : String();
        }));
    Add("$GEO_MANEUVER_TEXT", Outside([&directions]() -> const String& {
            static const String kNone;
            return directions.Current() ? directions.Current()->GetNarrative() : kNone;
        }));
    Add("$GEO_MANEUVER_DIST", Own([&directions] {
            return directions.Current() ? FormatDistance(directions.Current()->GetDistance()) : String();
        }));
    Add("$GEO_MANEUVER_DIST_KM", Own([&directions] {
            return directions.Current()
                       ? FormatDistance(directions.Current()->GetDistance() * kKilometresPerMile)
                       : String();
        }));
    Add("$GEO_MANEUVER_TIME", Own([] { return String(); }));
    // The n-th maneuver map's URL comes with the trip maps.
    Add("$GEO_MANEUVER_THUMBNAIL");
}

void ResultVariables::AddPoiVariables() {
    // The current POI of "maneuver_poi_nested_loop" and the current
    // descriptor of "map_poi_descriptors_loop" come with the route POIs.
    for (const char* name :
         {"$GEO_MVR_POI_NUMBER", "$GEO_MVR_POI_NAME", "$GEO_MVR_POI_ADDRESS1", "$GEO_MVR_POI_ADDRESS2",
          "$GEO_MVR_POI_CITY", "$GEO_MVR_POI_COUNTY", "$GEO_MVR_POI_STATE", "$GEO_MVR_POI_ZIP",
          "$GEO_MVR_POI_COUNTRY", "$GEO_MVR_POI_PHONE", "$GEO_MVR_POI_VAR1", "$GEO_MVR_POI_VAR2",
          "$GEO_MVR_POI_VAR3", "$GEO_MVR_POI_VAR4", "$GEO_POIDESC_ID", "$GEO_POIDESC_NAME"}) {
        Add(name);
    }
    Add("$GEO_POI_RAD", Own([this] { return String(sources_.trip.poiRadius); }));
}

void ResultVariables::AddTotals() {
    const TripState& trip = sources_.trip;
    Add("$GEO_TOTAL_TRIP_TIME", Own([&trip]() -> const String& { return trip.totalTimeText; }));
    Add("$GEO_TOTAL_TRIP_DIST", Own([&trip] { return FormatDistance(trip.pageDistance); }));
    Add("$GEO_TOTAL_TRIP_DIST_KM", Own([&trip] { return FormatDistance(trip.pageDistance * kKilometresPerMile); }));
}

void ResultVariables::AddFormElements() {
    const CZLTrek& trek = sources_.trip.trek;
    static constexpr std::pair<const char*, const char*> kAvoidBoxes[] = {
        {"$GEO_AVOID_MJ_HWY", "avoid_mj_hwy"},     {"$GEO_AVOID_MN_HWY", "avoid_mn_hwy"},
        {"$GEO_AVOID_THRUWAYS", "avoid_thruways"}, {"$GEO_AVOID_LOCAL", "avoid_local"},
        {"$GEO_AVOID_FRONTAGE", "avoid_frontage"}, {"$GEO_AVOID_RAMPS", "avoid_ramps"},
        {"$GEO_AVOID_ALLFIRE", "avoid_allfire"},   {"$GEO_AVOID_FERRY", "avoid_ferry"},
        {"$GEO_AVOID_WALK", "avoid_walk"},         {"$GEO_AVOID_TOLLS", "avoid_toll_roads"},
        {"$GEO_AVOID_LMTD_ACCESS", kAvoidLimitedAccessField},
    };
    for (const auto& [name, field] : kAvoidBoxes) Add(name, Own([&trek, field = field] { return AvoidCheckBox(field, trek); }));
    Add("$GEO_FASTEST_ROUTE", Own([&trek] { return RouteTypeRadio("fastest", trek); }));
    Add("$GEO_SHORTEST_ROUTE", Own([&trek] { return RouteTypeRadio("shortest", trek); }));
    Add("$GEO_USE_DETAILED_NARR", Own([&trek] { return DetailedNarrativeCheckBox(trek); }));

    const FormFields& fields = sources_.fields;
    Add("$GEO_TRIP_DOOR", Own([&fields] { return TripDoorRadio(fields); }));
    Add("$GEO_TRIP_CITY", Own([&fields] { return TripCityRadio(fields); }));
    const RequestFlags& flags = sources_.flags;
    Add("$GEO_RESULTS_TEXT", Own([&flags] { return ResultsDisplayRadio(kDisplayText, flags.displayMode); }));
    Add("$GEO_RESULTS_OVERVIEW", Own([&flags] { return ResultsDisplayRadio(kDisplayOverview, flags.displayMode); }));
    Add("$GEO_RESULTS_TURNS", Own([&flags] { return ResultsDisplayRadio(kDisplayTurns, flags.displayMode); }));
}

}  // namespace hodomex
