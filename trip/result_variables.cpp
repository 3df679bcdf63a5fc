/*
 * Answers the result page's $GEO_ variables by place, a variable's fixed position in one table
 * that is joined at compile time from four lists. A name is turned into its place through a static
 * index. The place then selects either a handler that another layer provided or the table's own
 * function, which reads the request and trip state through the ResultVariables object it is given.
 * Both the index and the array of provided handlers rely on this one order, so an entry's position
 * is its identity. Layers plug in their handlers before the page asks; until then a null entry
 * yields an empty text.
 */
#include "trip/result_variables.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <string>
#include <utility>

#include "trip/end_checks.h"
#include "trip/narrative.h"
#include "trip/nolink_url.h"
#include "trip/option_controls.h"
#include "trip/poi_category_name.h"
#include "trip/route_options.h"
#include "trip/share_query.h"
#include "trip/static_name_index.h"

namespace hodomex {

namespace {

// The longest int32_t, -2147483648, takes 11 characters, so to_chars cannot run out of room and
// its error code is not looked at.
String FormatInt(int32_t number) {
    char digits[16];
    const auto end = std::to_chars(digits, digits + sizeof digits, number).ptr;
    // to_chars writes no terminating zero, so the length has to come from the end pointer.
    return String(std::string_view(digits, static_cast<size_t>(end - digits)));
}

// printf's "%.1f" or "%.2f" followed by `suffix`, without a format string
// (the page prints many distances). The product with 10 or 100 is within
// 5e-7 of the exact one below 2^32, so away from a halfway case it rounds
// as the exact value does; halfway cases, negative, huge and non-finite
// values are left to printf.
String FormatFixed(double value, int decimals, const char* suffix) {
    // Any count of decimals other than 1 is treated as 2, here and in the printf format below, so
    // both paths agree.
    const uint64_t scale = decimals == 1 ? 10 : 100;
    const double scaled = value * static_cast<double>(scale);
    // The comparison value >= 0 is false for NaN, and the bound on the product turns infinity
    // away. The signbit test is needed for -0.0, which passes the comparison but which printf
    // writes with a minus sign. The bound also keeps the cast to uint64_t below within range.
    if (value >= 0 && !std::signbit(value) && scaled < 4294967296.0) {
        // Truncation is the floor of a value that is not negative, without
        // the library call that std::floor is on processors without SSE4.1.
        const double whole = static_cast<double>(static_cast<uint64_t>(scaled));
        const double fraction = scaled - whole;
        // Only a fraction close to one half can be rounded wrongly by the small error of the
        // product. An error that crosses a whole number does no harm: 122.9999999 rounds up to 123
        // and 123.0000001 rounds down to 123.
        if (std::fabs(fraction - 0.5) > 1e-6) {
            // Rounding is done on the scaled integer, so a carry reaches the whole part by itself:
            // 9.97 with one decimal is 99.7, becomes 100 units and is written as "10.0".
            const uint64_t units = static_cast<uint64_t>(whole) + (fraction > 0.5 ? 1 : 0);
            // Room for any 64-bit whole part (20 digits), the point, two
            // decimals and the suffix.
            char digits[48];
            // The units are split by integer division: 12.34 with one decimal gives 123 units, so
            // 12 is written here and the remainder 3 after the point.
            char* end = std::to_chars(digits, digits + 20, units / scale).ptr;
            *end++ = '.';
            // The remainder is written digit by digit from the highest place so that leading zeros
            // are kept: 0.05 with two decimals leaves 5, which gives '0' at place 10 and '5' at
            // place 1, hence "0.05".
            uint64_t rest = units % scale;
            for (uint64_t place = scale / 10; place > 0; place /= 10) {
                *end++ = static_cast<char>('0' + rest / place);
                // Drops the digit just written; without it the next quotient could exceed 9 and
                // give a character that is not a digit.
                rest %= place;
            }
            // The suffix is a blank or nothing: put into the digits, so the
            // text is made once.
            for (const char* c = suffix; *c != '\0' && end < digits + sizeof digits; ++c) *end++ = *c;
            return String(std::string_view(digits, static_cast<size_t>(end - digits)));
        }
    }
    // Reached by the values that the fast path turned away, among them the -1 that stands for a
    // missing error distance, which comes out as "-1.00".
    String text;
    text.Format(decimals == 1 ? "%.1f%s" : "%.2f%s", value, suffix);
    return text;
}

// The own answers are captureless lambdas below, so that the whole list is
// made when the program is compiled.
using ResultVariable = ResultVariableEntry;

// The table's functions capture nothing, so the variables object they are handed is their only way
// to the request state.
const ResultPageSources& From(const ResultVariables& v) { return v.Sources(); }

// The place fields, the maps, the maneuver, the route POIs and descriptors
// and the totals.
constexpr ResultVariable kTripVariables[] = {
    {"$GEO_ORIGIN_ADDRESS",
     [](const ResultVariables& v, TemplateValue& value) { value.SetOutsideText(From(v).origin.place.address1); }},
    {"$GEO_ORIGIN_CITY",
     [](const ResultVariables& v, TemplateValue& value) { value.SetOutsideText(From(v).origin.place.city); }},
    {"$GEO_ORIGIN_STATE",
     [](const ResultVariables& v, TemplateValue& value) { value.SetOutsideText(From(v).origin.place.state); }},
    {"$GEO_ORIGIN_ZIP",
     [](const ResultVariables& v, TemplateValue& value) { value.SetOutsideText(From(v).origin.place.postalCode); }},
    {"$GEO_ORIGIN_NAME",
     [](const ResultVariables& v, TemplateValue& value) { value.SetOutsideText(From(v).origin.poiName); }},
    {"$GEO_DEST_ADDRESS",
     [](const ResultVariables& v, TemplateValue& value) { value.SetOutsideText(From(v).destination.place.address1); }},
    {"$GEO_DEST_NAME",
     [](const ResultVariables& v, TemplateValue& value) { value.SetOutsideText(From(v).destination.poiName); }},
    {"$GEO_DEST_CITY",
     [](const ResultVariables& v, TemplateValue& value) { value.SetOutsideText(From(v).destination.place.city); }},
    {"$GEO_DEST_STATE",
     [](const ResultVariables& v, TemplateValue& value) { value.SetOutsideText(From(v).destination.place.state); }},
    {"$GEO_DEST_ZIP",
     [](const ResultVariables& v, TemplateValue& value) {
         value.SetOutsideText(From(v).destination.place.postalCode);
     }},
    {"$GEO_DEST_POICAT_NAME",
     [](const ResultVariables& v, TemplateValue& value) {
         // The second argument picks the end of the trip, here and in the quality and error
         // distance entries: 0 is the origin, 1 the destination.
         value.SetOutsideText(EndPoiCategoryName(From(v).fields, 1));
     }},
    {"$GEO_ORIGIN_POICAT_NAME",
     [](const ResultVariables& v, TemplateValue& value) {
         value.SetOutsideText(EndPoiCategoryName(From(v).fields, 0));
     }},
    {"$GEO_ORIGIN_QUALITY",
     [](const ResultVariables& v, TemplateValue& value) { value.SetOutsideText(EndQualityCode(From(v).trip, 0)); }},
    {"$GEO_DESTINATION_QUALITY",
     [](const ResultVariables& v, TemplateValue& value) { value.SetOutsideText(EndQualityCode(From(v).trip, 1)); }},
    {"$GEO_ORIGIN_ERROR",
     [](const ResultVariables& v, TemplateValue& value) {
         value.SetText(ResultVariables::FormatErrorDistance(EndErrorDistance(From(v).trip, 0)));
     }},
    {"$GEO_DESTINATION_ERROR",
     [](const ResultVariables& v, TemplateValue& value) {
         value.SetText(ResultVariables::FormatErrorDistance(EndErrorDistance(From(v).trip, 1)));
     }},
    {"$GEO_ORIGIN_ERROR_KM",
     [](const ResultVariables& v, TemplateValue& value) {
         // The missing distance is not tested for: -1 times 1.609 is -1.609, which is written as
         // "-1.61".
         value.SetText(ResultVariables::FormatErrorDistance(EndErrorDistance(From(v).trip, 0) * kKilometresPerMile));
     }},
    {"$GEO_DESTINATION_ERROR_KM",
     [](const ResultVariables& v, TemplateValue& value) {
         value.SetText(ResultVariables::FormatErrorDistance(EndErrorDistance(From(v).trip, 1) * kKilometresPerMile));
     }},
    {"$GEO_FIRST_STREET",
     [](const ResultVariables& v, TemplateValue& value) {
         value.SetOutsideText(FirstStreetName(From(v).trip.maneuvers));
     }},
    // The images and their URLs come with the trip maps.
    {"$GEO_OVERVIEW_MAP", nullptr},
    {"$GEO_ORIGIN_MAP", nullptr},
    {"$GEO_DESTINATION_MAP", nullptr},
    {"$GEO_OVERVIEW_MAP_URL", nullptr},
    {"$GEO_ORIGIN_MAP_URL", nullptr},
    {"$GEO_DESTINATION_MAP_URL", nullptr},
    {"$GEO_TRIP_MAP_HEIGHT",
     [](const ResultVariables& v, TemplateValue& value) { value.SetText(FormatInt(From(v).mapSizes.tripHeight)); }},
    {"$GEO_TRIP_MAP_WIDTH",
     [](const ResultVariables& v, TemplateValue& value) { value.SetText(FormatInt(From(v).mapSizes.tripWidth)); }},
    {"$GEO_THUMBNAIL_HEIGHT",
     [](const ResultVariables& v, TemplateValue& value) {
         value.SetText(FormatInt(From(v).mapSizes.thumbnailHeight));
     }},
    {"$GEO_THUMBNAIL_WIDTH",
     [](const ResultVariables& v, TemplateValue& value) { value.SetText(FormatInt(From(v).mapSizes.thumbnailWidth)); }},
    // The current item of the "trip_directions" loop, "" before it ran.
    {"$GEO_MANEUVER_NUM",
     [](const ResultVariables& v, TemplateValue& value) {
         const DirectionsLoop& directions = From(v).directions;
         // Current() is null before the loop has run, so it is tested before the number is asked
         // for; otherwise the page would show a number that belongs to no maneuver.
         value.SetText(directions.Current() ? FormatInt(directions.CurrentNumber()) : String());
     }},
    {"$GEO_MANEUVER_TEXT",
     [](const ResultVariables& v, TemplateValue& value) {
         // An empty text made once, on the first call, that stands in for the narrative while
         // there is no current maneuver.
         static const String kNone;
         const DirectionsLoop& directions = From(v).directions;
         value.SetOutsideText(directions.Current() ? directions.Current()->GetNarrative() : kNone);
     }},
    {"$GEO_MANEUVER_DIST",
     [](const ResultVariables& v, TemplateValue& value) {
         const DirectionsLoop& directions = From(v).directions;
         value.SetText(directions.Current() ? ResultVariables::FormatDistance(directions.Current()->GetDistance())
                                            : String());
     }},
    {"$GEO_MANEUVER_DIST_KM",
     [](const ResultVariables& v, TemplateValue& value) {
         const DirectionsLoop& directions = From(v).directions;
         // The factor is applied inside the branch, since without a current maneuver there is no
         // distance to convert and the text must stay empty rather than become "0.0 ".
         value.SetText(directions.Current()
                           ? ResultVariables::FormatDistance(directions.Current()->GetDistance() * kKilometresPerMile)
                           : String());
     }},
    {"$GEO_MANEUVER_TIME", [](const ResultVariables&, TemplateValue& value) { value.SetText(String()); }},
    // The n-th maneuver map's URL comes with the trip maps.
    {"$GEO_MANEUVER_THUMBNAIL", nullptr},
    // The current POI of "maneuver_poi_nested_loop" and the current
    // descriptor of "map_poi_descriptors_loop" come with the route POIs.
    {"$GEO_MVR_POI_NUMBER", nullptr},
    {"$GEO_MVR_POI_NAME", nullptr},
    {"$GEO_MVR_POI_ADDRESS1", nullptr},
    {"$GEO_MVR_POI_ADDRESS2", nullptr},
    {"$GEO_MVR_POI_CITY", nullptr},
    {"$GEO_MVR_POI_COUNTY", nullptr},
    {"$GEO_MVR_POI_STATE", nullptr},
    {"$GEO_MVR_POI_ZIP", nullptr},
    {"$GEO_MVR_POI_COUNTRY", nullptr},
    {"$GEO_MVR_POI_PHONE", nullptr},
    {"$GEO_MVR_POI_VAR1", nullptr},
    {"$GEO_MVR_POI_VAR2", nullptr},
    {"$GEO_MVR_POI_VAR3", nullptr},
    {"$GEO_MVR_POI_VAR4", nullptr},
    {"$GEO_POIDESC_ID", nullptr},
    {"$GEO_POIDESC_NAME", nullptr},
    {"$GEO_POI_RAD",
     [](const ResultVariables& v, TemplateValue& value) { value.SetText(String(From(v).trip.poiRadius)); }},
    {"$GEO_TOTAL_TRIP_TIME",
     [](const ResultVariables& v, TemplateValue& value) { value.SetText(From(v).trip.totalTimeText); }},
    {"$GEO_TOTAL_TRIP_DIST",
     [](const ResultVariables& v, TemplateValue& value) {
         value.SetText(ResultVariables::FormatDistance(From(v).trip.pageDistance));
     }},
    {"$GEO_TOTAL_TRIP_DIST_KM",
     [](const ResultVariables& v, TemplateValue& value) {
         // Converts the unrounded miles, not the text shown for them: 10.04 miles appear as "10.0
         // " and as "16.2 " kilometres, whereas 10.0 miles would have given "16.1 ".
         value.SetText(ResultVariables::FormatDistance(From(v).trip.pageDistance * kKilometresPerMile));
     }},
};

// The avoid check boxes and their request fields.
constexpr std::pair<std::string_view, const char*> kAvoidBoxes[] = {
    {"$GEO_AVOID_MJ_HWY", "avoid_mj_hwy"},     {"$GEO_AVOID_MN_HWY", "avoid_mn_hwy"},
    {"$GEO_AVOID_THRUWAYS", "avoid_thruways"}, {"$GEO_AVOID_LOCAL", "avoid_local"},
    {"$GEO_AVOID_FRONTAGE", "avoid_frontage"}, {"$GEO_AVOID_RAMPS", "avoid_ramps"},
    {"$GEO_AVOID_ALLFIRE", "avoid_allfire"},   {"$GEO_AVOID_FERRY", "avoid_ferry"},
    {"$GEO_AVOID_WALK", "avoid_walk"},         {"$GEO_AVOID_TOLLS", "avoid_toll_roads"},
    {"$GEO_AVOID_LMTD_ACCESS", kAvoidLimitedAccessField},
};

// A table entry holds a plain function pointer, which cannot carry an index. The index is
// therefore a template argument, and each check box gets a function of its own that knows its
// request field.
template <size_t I>
void AvoidBox(const ResultVariables& v, TemplateValue& value) {
    value.SetText(AvoidCheckBox(kAvoidBoxes[I].second, From(v).trip.trek));
}

// The other form elements and the link back.
constexpr ResultVariable kFormVariables[] = {
    {"$GEO_FASTEST_ROUTE",
     [](const ResultVariables& v, TemplateValue& value) { value.SetText(RouteTypeRadio("fastest", From(v).trip.trek)); }},
    {"$GEO_SHORTEST_ROUTE",
     [](const ResultVariables& v, TemplateValue& value) {
         value.SetText(RouteTypeRadio("shortest", From(v).trip.trek));
     }},
    {"$GEO_USE_DETAILED_NARR",
     [](const ResultVariables& v, TemplateValue& value) { value.SetText(DetailedNarrativeCheckBox(From(v).trip.trek)); }},
    {"$GEO_TRIP_DOOR", [](const ResultVariables& v, TemplateValue& value) { value.SetText(TripDoorRadio(From(v).fields)); }},
    {"$GEO_TRIP_CITY", [](const ResultVariables& v, TemplateValue& value) { value.SetText(TripCityRadio(From(v).fields)); }},
    {"$GEO_RESULTS_TEXT",
     [](const ResultVariables& v, TemplateValue& value) {
         value.SetText(ResultsDisplayRadio(kDisplayText, From(v).flags.displayMode));
     }},
    {"$GEO_RESULTS_OVERVIEW",
     [](const ResultVariables& v, TemplateValue& value) {
         value.SetText(ResultsDisplayRadio(kDisplayOverview, From(v).flags.displayMode));
     }},
    {"$GEO_RESULTS_TURNS",
     [](const ResultVariables& v, TemplateValue& value) {
         value.SetText(ResultsDisplayRadio(kDisplayTurns, From(v).flags.displayMode));
     }},
    {"$GEO_NOLINK_URL", [](const ResultVariables& v, TemplateValue& value) { value.SetText(v.NoLinkQuery()); }},
};

// The site's own additions, after the program's table: the trip time in
// the words of the page's dictionary (the driver, which holds the
// dictionary, answers it).
constexpr ResultVariable kSiteVariables[] = {
    {"$GEO_TOTAL_TRIP_TIME_WORDS", nullptr},
    // The query of the trip's share link and downloads (share_query.h); ""
    // when it would be too long, and the page then offers neither.
    {"$GEO_SHARE_QUERY",
     [](const ResultVariables& v, TemplateValue& value) {
         // The query carries values from the request, so it is set as outside text and reaches the
         // page HTML-escaped.
         const ResultPageSources& sources = From(v);
         value.SetOutsideText(ShareQuery(sources.fields, sources.origin, sources.destination, sources.trip.stops,
                                              sources.flags.displayMode));
     }},
};

// All of them in order: the trip's, the avoid boxes, the other form elements.
template <size_t... Avoid>
constexpr std::array<ResultVariable, kResultVariableCount> JoinVariables(std::index_sequence<Avoid...>) {
    // The array starts out empty and is filled by assignment, because the four lists differ in
    // length and one of them has another element type.
    std::array<ResultVariable, kResultVariableCount> all{};
    // The running place. With 55 trip variables, the 11 avoid boxes take places 55 to 65, the 9
    // form variables 66 to 74 and the site's two 75 and 76.
    size_t at = 0;
    for (const ResultVariable& variable : kTripVariables) all[at++] = variable;
    // The pack expands to one entry for each avoid box. An ordinary loop counter would not do,
    // since the argument of AvoidBox must be a constant.
    for (const ResultVariable& variable : {ResultVariable{kAvoidBoxes[Avoid].first, &AvoidBox<Avoid>}...}) {
        all[at++] = variable;
    }
    for (const ResultVariable& variable : kFormVariables) all[at++] = variable;
    for (const ResultVariable& variable : kSiteVariables) all[at++] = variable;
    return all;
}

// Ties the declared count to the lists: whoever adds or removes a variable must change
// kResultVariableCount too. With too few entries, the array would end in nameless ones that still
// take part in the index.
static_assert(std::size(kTripVariables) + std::size(kAvoidBoxes) + std::size(kFormVariables) + std::size(kSiteVariables) ==
              kResultVariableCount);
constexpr std::array<ResultVariable, kResultVariableCount> kVariables =
    JoinVariables(std::make_index_sequence<std::size(kAvoidBoxes)>());

// The views point at string literals, so they stay valid for the whole run of the program.
constexpr std::array<std::string_view, kResultVariableCount> NamesOf(
    const std::array<ResultVariable, kResultVariableCount>& variables) {
    std::array<std::string_view, kResultVariableCount> names{};
    for (size_t i = 0; i < variables.size(); ++i) names[i] = variables[i].name;
    return names;
}

// Built from the same array as the entries, so the position that Find gives is also the place in
// kResultVariableEntries and in provided_.
constexpr StaticNameIndex<kResultVariableCount> kIndex{NamesOf(kVariables)};

}  // namespace

// The header's inline ResolveAt needs a definition with external linkage, which the constexpr
// array above lacks. constinit guarantees that it is filled before any dynamic initialisation
// runs, so code in other files cannot see it half made.
constinit const std::array<ResultVariableEntry, kResultVariableCount> kResultVariableEntries = kVariables;

// Copies only references, so the objects behind the sources must outlive this one. sources_ has to
// stay declared before noLinkQuery_, whose initialiser reads its fields.
ResultVariables::ResultVariables(const ResultPageSources& sources) : sources_(sources) {}

std::optional<size_t> ResultVariables::PlaceOf(std::string_view name) { return kIndex.Find(name); }

// The handler is stored by place and replaces an earlier one. Providing an empty handler brings
// back the variable's own answer, because ResolveAt tests the stored handler before calling it.
bool ResultVariables::Provide(std::string_view name, Handler handler) {
    const std::optional<size_t> place = PlaceOf(name);
    if (!place) return false;
    provided_[*place] = std::move(handler);
    return true;
}

// The index is not checked; it must be below Size().
String ResultVariables::NameAt(size_t index) { return String(kVariables[index].name); }

void ResultVariables::RegisterIn(VariableTable& table) const {
    for (size_t i = 0; i < Size(); ++i) {
        // The place is captured along with this object, so a call through the table needs no
        // second lookup by name. Handlers provided after the registration still take effect,
        // because ResolveAt looks at provided_ on every call.
        table.Register(NameAt(i), [this, i](const String& name, TemplateValue& value) { ResolveAt(i, name, value); });
    }
}

// The table must not be one that RegisterIn filled from this same object: its entries forward to
// ResolveAt, which would then find the entry itself as the provided handler and call it without
// end.
int ResultVariables::ProvideFrom(const VariableTable& table) {
    int taken = 0;
    for (size_t i = 0; i < Size(); ++i) {
        if (const Handler* handler = table.Find(NameAt(i))) {
            // The handler is copied and the table keeps its own, so whatever the handler refers to
            // must outlive this object's use of it. Names that the table lacks keep the handler
            // they had.
            provided_[i] = *handler;
            ++taken;
        }
    }
    return taken;
}

// The trailing blank is part of the result: 12.34 gives "12.3 ".
String ResultVariables::FormatDistance(double miles) { return FormatFixed(miles, 1, " "); }

String ResultVariables::FormatErrorDistance(double miles) { return FormatFixed(miles, 2, ""); }

}  // namespace hodomex
