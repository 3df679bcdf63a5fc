/*
 * Answers a named yes-or-no condition about the trip from the display flags, the trip's state and
 * its two ends. EvaluateTripCondition tries plain keys by direct comparison and keys that exist
 * for both ends through two tables, whose tests take the end as a number. A key that matches
 * nothing gives nullopt, which is different from an answer of false.
 */
#include "trip/trip_conditions.h"

#include <string_view>

#include "trip/end_checks.h"
#include "trip/end_near_miss.h"
#include "trip/geocode_quality.h"

namespace hodomex {

namespace {

using EndTest = bool (*)(const TripContext& context, int end);

// Keys that come in an origin and a destination form.
// The keys as views, so that trying one costs no strlen.
struct EndCondition {
    std::string_view originKey;
    std::string_view destinationKey;
    // Gets 0 for the origin and 1 for the destination, so one test serves both keys.
    EndTest test;
};

// Fetches the end's quality code and hands it to the given predicate, so the quality rows differ
// only in the predicate they name.
bool QualityIs(const TripContext& context, int end, bool (*test)(const String&)) {
    return test(EndQualityCode(context.trip, end));
}

// In the order the keys are tried (every key has one meaning, so the order
// only matters for speed).
constexpr EndCondition kAmbiguityConditions[] = {
    {"origin_block_ambig", "dest_block_ambig",
     [](const TripContext& c, int end) { return c.EndState(end).blockAmbiguous != 0; }},
    {"origin_street_ambig", "dest_street_ambig",
     [](const TripContext& c, int end) { return c.EndState(end).streetAmbiguous != 0; }},
    {"origin_zip_ambig", "dest_zip_ambig",
     [](const TripContext& c, int end) { return c.EndState(end).zipAmbiguous != 0; }},
    {"origin_poi_cat_selected", "dest_poi_cat_selected",
     [](const TripContext& c, int end) { return c.End(end).poiCategory != "null"; }},
    {"origin_poi_ambig", "dest_poi_ambig", IsEndPoiAmbiguous},
    {"origin_near_miss", "dest_near_miss", [](const TripContext& c, int end) { return IsEndNearMiss(c.trip, end); }},
    {"origin_ambig", "dest_ambig",
     [](const TripContext& c, int end) {
         // The general key: true when the city, the POI, the block or the street is ambiguous. An
         // ambiguous postal code or a near miss alone does not make it true; those have keys of
         // their own.
         return IsEndCityAmbiguous(c.trip, end) || IsEndPoiAmbiguous(c, end) || c.EndState(end).blockAmbiguous ||
                c.EndState(end).streetAmbiguous;
     }},
};

// Each row asks about one quality by its own predicate, except the first, which compares the end's
// error distance with the configured limit; a distance equal to the limit is not over it.
constexpr EndCondition kQualityConditions[] = {
    {"origin_error_maxed", "dest_error_maxed",
     [](const TripContext& c, int end) { return EndErrorDistance(c.trip, end) > MaxEndError(c.config, end); }},
    {"origin_address_quality", "dest_address_quality",
     [](const TripContext& c, int end) { return QualityIs(c, end, IsAddressQuality); }},
    {"origin_zip4_quality", "dest_zip4_quality",
     [](const TripContext& c, int end) { return QualityIs(c, end, IsZip4Quality); }},
    {"origin_zip2_quality", "dest_zip2_quality",
     [](const TripContext& c, int end) { return QualityIs(c, end, IsZip2Quality); }},
    {"origin_zip_quality", "dest_zip_quality",
     [](const TripContext& c, int end) { return QualityIs(c, end, IsZipQuality); }},
    {"origin_city_quality", "dest_city_quality",
     [](const TripContext& c, int end) { return QualityIs(c, end, IsCityQuality); }},
};

// N is deduced from the table, so tables of different lengths share this search.
template <size_t N>
std::optional<bool> EvaluateEndConditions(const String& key, const TripContext& context,
                                          const EndCondition (&table)[N]) {
    // "dest_zip_quality" passes four rows of the quality table, matches the second key of the
    // fifth, and runs that row's test with end 1.
    for (const EndCondition& condition : table) {
        if (EqualsIgnoreCase(key.str(), condition.originKey)) return condition.test(context, 0);
        if (EqualsIgnoreCase(key.str(), condition.destinationKey)) return condition.test(context, 1);
    }
    // Lets the caller go on to its remaining keys.
    return std::nullopt;
}

}  // namespace

std::optional<bool> EvaluateTripCondition(const String& key, const TripContext& context,
                                          const PoiDescriptorCheck& currentPoiDescriptorChecked) {
    // The display modes first: the directions ask one for every maneuver.
    if (key == "turn_results") return context.flags.displayMode == 2;
    if (key == "overview_results") return context.flags.displayMode == 1;
    if (key == "text_results") return context.flags.displayMode == 0;
    if (key == "addr2addr") return context.flags.doorToDoor != 0;
    if (key == "addr2addrFailed") return context.flags.routeFailed != 0;
    if (key == "route_service_failed") return context.flags.routeExchangeFailed != 0;
    if (key == "stops_reordered") return context.trip.stopsReordered;
    // The if asks whether the table knew the key, not what the answer was: an answer of false is
    // returned here too.
    if (std::optional<bool> answer = EvaluateEndConditions(key, context, kAmbiguityConditions)) return answer;
    // Holds for every trip, whatever its state.
    if (key == "glrd_routing") return true;
    if (std::optional<bool> answer = EvaluateEndConditions(key, context, kQualityConditions)) return answer;
    if (key == "isPOIRadEnglish") return context.trip.poiRadiusInMiles != 0;
    // The check is called only when this key is asked; with no check supplied the answer is false,
    // not nullopt.
    if (key == "isCurrentPOIDescChecked") return currentPoiDescriptorChecked && currentPoiDescriptorChecked();
    return std::nullopt;
}

}  // namespace hodomex
